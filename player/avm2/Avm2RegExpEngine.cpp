// Avm2RegExpEngine: the flags and the backtracking matcher (the reading of a
// pattern is in Avm2RegExpEngineCompile.cpp).

#include "player/avm2/Avm2RegExpEngine.h"

#include <algorithm>

namespace player {

namespace {

// The matcher's choice points and undo records together stay below this
// many entries (16 bytes each); beyond it the match gives up.
constexpr size_t kMaxFrames = size_t(1) << 22;
// A search over many start positions stops after this many times one position's steps.
constexpr uint64_t kSearchFactor = 16;

// Tests ASCII letters, digits and the underscore only, so an accented letter such as 0xE9 counts
// as a non-word unit and a word boundary falls between it and a plain letter.
bool isWordUnit(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
}

// Sets bit 0x20 to turn an ASCII capital into its small letter, for example 0x4B becomes 0x6B. The
// range check matters because the bit would change other units too: 0x40 would turn into 0x60.
char16_t foldAscii(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c | 0x20) : c;
}

using Ranges = std::vector<std::pair<char16_t, char16_t>>;

// Rough Unicode categories for \p{..}: the common scripts' letters, digits,
// spaces, controls, punctuation, symbols and combining marks.
const Ranges kUpper = {{u'A', u'Z'}, {0xC0, 0xD6}, {0xD8, 0xDE}, {0x391, 0x3A9}, {0x410, 0x42F}};
const Ranges kLower = {{u'a', u'z'}, {0xB5, 0xB5}, {0xDF, 0xF6}, {0xF8, 0xFF}, {0x3B1, 0x3C9}, {0x430, 0x44F}};
const Ranges kLetters = {{u'A', u'Z'}, {u'a', u'z'}, {0xAA, 0xAA}, {0xB5, 0xB5}, {0xBA, 0xBA}, {0xC0, 0xD6},
    {0xD8, 0xF6}, {0xF8, 0x2C1}, {0x370, 0x373}, {0x376, 0x3FF}, {0x400, 0x481}, {0x48A, 0x52F}, {0x531, 0x587},
    {0x5D0, 0x5EA}, {0x620, 0x64A}, {0x904, 0x939}, {0xE01, 0xE30}, {0x1E00, 0x1FFF}, {0x3041, 0x3096},
    {0x30A1, 0x30FA}, {0x3400, 0x4DBF}, {0x4E00, 0x9FFF}, {0xAC00, 0xD7A3}, {0xF900, 0xFAFF}, {0xFF21, 0xFF3A},
    {0xFF41, 0xFF5A}};
const Ranges kNumbers = {{u'0', u'9'}, {0xB2, 0xB3}, {0xB9, 0xB9}, {0xBC, 0xBE}, {0x660, 0x669}, {0x966, 0x96F},
    {0x2070, 0x2079}, {0x2080, 0x2089}, {0x2160, 0x2188}, {0xFF10, 0xFF19}};
const Ranges kSeparators = {{0x20, 0x20}, {0xA0, 0xA0}, {0x1680, 0x1680}, {0x2000, 0x200A}, {0x2028, 0x2029},
    {0x202F, 0x202F}, {0x205F, 0x205F}, {0x3000, 0x3000}};
const Ranges kControls = {{0x00, 0x1F}, {0x7F, 0x9F}, {0xAD, 0xAD}, {0x200B, 0x200F}, {0x202A, 0x202E},
    {0x2060, 0x2064}, {0xD800, 0xF8FF}, {0xFEFF, 0xFEFF}, {0xFFF9, 0xFFFB}};
const Ranges kPunctuation = {{u'!', u'#'}, {u'%', u'*'}, {u',', u'/'}, {u':', u';'}, {u'?', u'@'}, {u'[', u']'},
    {u'_', u'_'}, {u'{', u'{'}, {u'}', u'}'}, {0xA1, 0xA1}, {0xA7, 0xA7}, {0xAB, 0xAB}, {0xB6, 0xB7},
    {0xBB, 0xBB}, {0xBF, 0xBF}, {0x2010, 0x2027}, {0x2030, 0x205E}, {0x3001, 0x3003}, {0x3008, 0x3011}};
const Ranges kSymbols = {{u'$', u'$'}, {u'+', u'+'}, {u'<', u'>'}, {u'^', u'^'}, {u'`', u'`'}, {u'|', u'|'},
    {u'~', u'~'}, {0xA2, 0xA6}, {0xA8, 0xA9}, {0xAC, 0xAC}, {0xAE, 0xB1}, {0xB4, 0xB4}, {0xB8, 0xB8},
    {0xD7, 0xD7}, {0xF7, 0xF7}, {0x20A0, 0x20CF}, {0x2100, 0x214F}, {0x2190, 0x23FF}, {0x2500, 0x27BF}};
const Ranges kMarks = {{0x300, 0x36F}, {0x483, 0x489}, {0x591, 0x5BD}, {0x64B, 0x65F}, {0x20D0, 0x20FF}};

}  // namespace

// Fills out with the ranges for a category name and returns true, or returns false and leaves out
// untouched when the name is unknown. The letter, number, separator and control names must match
// exactly, while a name starting with P, S or M is judged by that first letter alone. Several
// subcategories share one table, so the result is wider than the name asks for.
bool Avm2RegExpEngine::categoryRanges(std::u16string_view name, Ranges& out)
{
    if (name == u"L" || name == u"L&")
        out = kLetters;
    else if (name == u"Lu" || name == u"Lt")
        out = kUpper;
    else if (name == u"Ll")
        out = kLower;
    else if (name == u"Lo" || name == u"Lm")
        out = kLetters;
    else if (name == u"N" || name == u"Nd" || name == u"Nl" || name == u"No")
        out = name == u"Nd" ? Ranges {{u'0', u'9'}, {0x660, 0x669}, {0x966, 0x96F}, {0xFF10, 0xFF19}} : kNumbers;
    else if (name == u"Z" || name == u"Zs" || name == u"Zl" || name == u"Zp")
        out = kSeparators;
    else if (name == u"C" || name == u"Cc" || name == u"Cf" || name == u"Co" || name == u"Cs" || name == u"Cn")
        out = kControls;
    else if (!name.empty() && name[0] == u'P')
        out = kPunctuation;
    else if (!name.empty() && name[0] == u'S')
        out = kSymbols;
    else if (!name.empty() && name[0] == u'M')
        out = kMarks;
    else if (name == u"Any")
        out = {{0, 0xFFFF}};
    else
        return false;
    return true;
}

bool Avm2RegExpEngine::CharClass::contains(char16_t c) const
{
    // Ranges are sorted and apart: find the last one starting at or before c.
    auto it = std::upper_bound(ranges.begin(), ranges.end(), c,
        [](char16_t v, const std::pair<char16_t, char16_t>& r) { return v < r.first; });
    // When c lies before the first range, or there are no ranges, the search returns begin and
    // std::prev must not be called; the first test guards that. With ranges a-f and x-z, the unit
    // h finds x-z, steps back to a-f and fails h <= f, so it is outside.
    bool in = it != ranges.begin() && c <= std::prev(it)->second;
    // Negation flips the answer, so a negated class with no ranges accepts every unit.
    return in != negated;
}

// Letters outside the five known ones are skipped without an error, and a repeated letter has no
// further effect.
Avm2RegExpEngine::Flags Avm2RegExpEngine::parseFlags(std::u16string_view letters)
{
    Flags f;
    for (char16_t c : letters) {
        switch (c) {
        case u'g': f.global = true; break;
        case u'i': f.ignoreCase = true; break;
        case u'm': f.multiline = true; break;
        case u's': f.dotAll = true; break;
        case u'x': f.extended = true; break;
        default: break;
        }
    }
    return f;
}

// Writes the letters in the fixed order g, i, m, s, x, whatever order they were given in: flags
// parsed from "xg" come back as "gx".
std::u16string Avm2RegExpEngine::flagLetters(const Flags& flags)
{
    std::u16string out;
    if (flags.global)
        out += u'g';
    if (flags.ignoreCase)
        out += u'i';
    if (flags.multiline)
        out += u'm';
    if (flags.dotAll)
        out += u's';
    if (flags.extended)
        out += u'x';
    return out;
}

// Returns the number of the first group with this name, or -1. The search starts at 1, passing
// over entry 0, and groups without a name hold an empty string, which is skipped so that an empty
// name never finds one.
int Avm2RegExpEngine::groupNumber(std::u16string_view name) const
{
    for (size_t g = 1; g < names_.size(); ++g)
        if (!names_[g].empty() && names_[g] == name)
            return static_cast<int>(g);
    return -1;
}

// One attempt to match from a start position, its choices on an explicit stack.
class Avm2RegExpEngine::Matcher {
public:
    // The per-position budget is multiplied by kSearchFactor to get the limit for the whole
    // search; a product that would overflow is held at UINT64_MAX instead of wrapping to a small
    // number.
    Matcher(const Avm2RegExpEngine& re, std::u16string_view input, uint64_t budget)
        : re_(re), in_(input), n_(static_cast<int32_t>(input.size())), perStart_(budget),
          total_(budget > UINT64_MAX / kSearchFactor ? UINT64_MAX : budget * kSearchFactor)
    {
        // Group g keeps its start in slot 2g and its end in slot 2g + 1, counting group 0, so a
        // pattern with two groups has six slots.
        slots_.resize(2 * (re.groupCount_ + 1));
        registers_.resize(static_cast<size_t>(re.registerCount_));
    }

    enum class Outcome { Matched, Failed, GaveUp };

    // Runs the compiled instructions from one start position. An instruction either moves pc and
    // pos on or clears ok, and then backtrack() picks the next state to try. The slots hold the
    // result only after Matched and only until the next call.
    Outcome run(int32_t start)
    {
        // steps_ is not reset between start positions, so the limit is set relative to it. With
        // 1000 steps per position and 300 already used, this attempt may run to 1300, but never
        // past total_.
        budget_ = std::min(steps_ + perStart_, total_);
        std::fill(slots_.begin(), slots_.end(), -1);
        std::fill(registers_.begin(), registers_.end(), 0);
        stack_.clear();
        int32_t pc = 0;
        int32_t pos = start;
        const std::vector<Inst>& code = re_.code_;
        for (;;) {
            // Each instruction costs a step, jumps and zero-width tests included, so even a loop
            // that consumes no input ends here.
            if (++steps_ > budget_)
                return Outcome::GaveUp;
            const Inst& in = code[static_cast<size_t>(pc)];
            bool ok = true;
            switch (in.op) {
            case Op::Char:
            case Op::CharFold:
            case Op::Any:
            case Op::Class:
                ok = pos < n_ && atomMatches(in, in_[static_cast<size_t>(pos)]);
                if (ok) {
                    // The position moves only on success. Many other cases advance pc even when
                    // they fail, which is harmless because backtrack() overwrites both pc and pos
                    // whenever it returns true.
                    ++pos;
                    ++pc;
                }
                break;
            case Op::LineStart:
                // The test for position 0 comes first so that pos - 1 is never read before the
                // input. With the flag set, only a line feed starts a new line; a carriage return
                // does not.
                ok = pos == 0 || (in.flag && in_[static_cast<size_t>(pos - 1)] == u'\n');
                ++pc;
                break;
            case Op::LineEnd:
                ok = pos == n_ || (in.flag && in_[static_cast<size_t>(pos)] == u'\n');
                ++pc;
                break;
            case Op::InputStart:
                ok = pos == 0;
                ++pc;
                break;
            case Op::InputEnd:
                ok = pos == n_;
                ++pc;
                break;
            case Op::InputEndOrNewline:
                // Accepts the very end or the place just before one final line feed: in "abc\n",
                // of length 4, positions 3 and 4 both pass.
                ok = pos == n_ || (pos == n_ - 1 && in_[static_cast<size_t>(pos)] == u'\n');
                ++pc;
                break;
            case Op::WordBoundary:
            case Op::NotWordBoundary: {
                // Both ends of the input count as non-word, so a word unit at position 0 has a
                // boundary before it and empty input has none.
                bool before = pos > 0 && isWordUnit(in_[static_cast<size_t>(pos - 1)]);
                bool after = pos < n_ && isWordUnit(in_[static_cast<size_t>(pos)]);
                ok = (before != after) == (in.op == Op::WordBoundary);
                ++pc;
                break;
            }
            case Op::Save:
                // The old slot value is recorded before it is overwritten, so backtracking past
                // this point brings it back. If the push fails, the slot is still written, but the
                // full stack then ends the attempt as GaveUp, so the value is not used.
                ok = push(Frame::RestoreSlot, in.a, 0, slots_[static_cast<size_t>(in.a)]);
                slots_[static_cast<size_t>(in.a)] = pos;
                ++pc;
                break;
            case Op::Split:
                // Goes on at a first and keeps b, with the present position, for when that path
                // fails. The order of the two targets therefore decides which alternative is
                // preferred.
                ok = push(Frame::Choice, in.b, pos, 0);
                pc = in.a;
                break;
            case Op::Jump:
                pc = in.a;
                break;
            case Op::BackReference:
                ok = backReference(in, pos);
                ++pc;
                break;
            case Op::SetRegister:
                ok = setRegister(in.a, 0);
                ++pc;
                break;
            // Decides whether to run another round, from the count of finished rounds. For a
            // greedy {2,4}, counts 0 and 1 enter the body with no choice, 2 and 3 enter it but
            // leave the exit as a choice, and 4 leaves. Without the flag the preference is
            // reversed: exit first, with the body as the choice.
            case Op::Loop: {
                uint32_t count = static_cast<uint32_t>(registers_[static_cast<size_t>(in.a)]);
                if (count < in.min) {
                    pc = in.b;
                } else if (count >= in.max) {
                    pc = in.c;
                } else if (in.flag) {
                    ok = push(Frame::Choice, in.c, pos, 0);
                    pc = in.b;
                } else {
                    ok = push(Frame::Choice, in.b, pos, 0);
                    pc = in.c;
                }
                break;
            }
            case Op::BodyStart:
                // Remembers where the round began, which BodyEnd compares with the end position to
                // notice a round that consumed nothing.
                ok = setRegister(in.a, pos);
                // Each round starts with its groups undefined again.
                for (int32_t s = in.b; ok && s < in.c; ++s) {
                    if (slots_[static_cast<size_t>(s)] >= 0) {
                        ok = push(Frame::RestoreSlot, s, 0, slots_[static_cast<size_t>(s)]);
                        slots_[static_cast<size_t>(s)] = -1;
                    }
                }
                ++pc;
                break;
            case Op::BodyEnd: {
                int32_t count = registers_[static_cast<size_t>(in.a)];
                // A round that matched nothing once the minimum is met ends the repeat as a failure.
                if (static_cast<uint32_t>(count) >= in.min && pos == registers_[static_cast<size_t>(in.b)]) {
                    ok = false;
                    break;
                }
                ok = setRegister(in.a, count + 1);
                pc = in.c;
                break;
            }
            case Op::RepeatOne:
                ok = repeatOne(pc, pos);
                break;
            case Op::LookStart:
                // The register saves the position to return to, and its undo record goes below the
                // barrier so that it outlives the body's choices. The barrier keeps the kind of
                // group and, for a negative assertion, where to continue once the body has failed.
                ok = setRegister(in.b, pos) && push(Frame::Barrier, in.c, pos, in.a);
                if (ok && (in.a == kBehind || in.a == kNotBehind)) {
                    // The body must end here: try its starts from the nearest
                    // its shortest match allows back to its longest.
                    int32_t nearest = pos - static_cast<int32_t>(std::min<uint32_t>(in.min, 0x7FFFFFFF));
                    int32_t farthest = in.max >= static_cast<uint32_t>(pos) ? 0 : pos - static_cast<int32_t>(in.max);
                    // With pos 5 and a body of 1 to 3 units, the first start is 4 and the record
                    // then offers 3 and 2. If even the shortest body would begin before the input,
                    // ok is cleared and backtracking reaches the barrier, where a negative
                    // lookbehind holds.
                    ok = nearest >= 0 && push(Frame::BehindNext, pc + 1, nearest - 1, farthest);
                    pos = nearest;
                }
                ++pc;
                break;
            case Op::LookEnd: {
                int32_t target = registers_[static_cast<size_t>(in.b)];
                // A lookbehind body must end exactly where the assertion stands. Failing here,
                // before the cut, leaves the body's own choices and its earlier starts to be
                // tried.
                if ((in.a == kBehind || in.a == kNotBehind) && pos != target) {
                    ok = false;
                    break;
                }
                // The cut comes before the negative test on purpose: otherwise the failure below
                // would go back into the body, or reach the barrier and be taken for a body that
                // could not match.
                cutToBarrier();
                if (in.a == kNotAhead || in.a == kNotBehind) {
                    ok = false;  // the body matched: the negative assertion fails
                    break;
                }
                // An atomic group keeps the text it consumed, while a lookaround goes back to the
                // position where it began.
                if (in.a != kAtomic)
                    pos = target;
                ++pc;
                break;
            }
            case Op::Succeed:
                return Outcome::Matched;
            }
            if (ok)
                continue;
            // A failed push and an ordinary mismatch both clear ok; a full stack is what tells
            // them apart, and it must be checked before backtrack() pops anything.
            if (stack_.size() >= kMaxFrames)
                return Outcome::GaveUp;
            if (!backtrack(pc, pos))
                return steps_ > budget_ ? Outcome::GaveUp : Outcome::Failed;
        }
    }

    const std::vector<int32_t>& slots() const { return slots_; }

private:
    // One entry of the backtracking stack, either a choice to resume or an old value to put back.
    // The meaning of value depends on the kind: the old content for the two restore kinds, the
    // group kind for Barrier, the lowest position for GreedyRepeat, the units still allowed for
    // LazyRepeat and the farthest start for BehindNext.
    struct Frame {
        enum Kind : uint8_t { Choice, RestoreSlot, RestoreRegister, Barrier, GreedyRepeat, LazyRepeat, BehindNext };
        uint8_t kind;
        int32_t pc;   // where to go on, or the slot or register to restore
        int32_t pos;
        int32_t value;
    };

    bool push(Frame::Kind kind, int32_t pc, int32_t pos, int32_t value)
    {
        if (stack_.size() >= kMaxFrames)
            return false;
        stack_.push_back(Frame {kind, pc, pos, value});
        return true;
    }

    // Every register change during an attempt goes through here, so that backtracking restores
    // loop counts and saved positions along with the groups.
    bool setRegister(int32_t r, int32_t value)
    {
        if (!push(Frame::RestoreRegister, r, 0, registers_[static_cast<size_t>(r)]))
            return false;
        registers_[static_cast<size_t>(r)] = value;
        return true;
    }

    bool atomMatches(const Inst& in, char16_t c) const
    {
        switch (in.op) {
        case Op::Char:
            return c == in.a;
        case Op::CharFold:
            return c == in.a || c == in.b;
        case Op::Any:
            return in.flag || c != u'\n';
        case Op::Class:
            return re_.classes_[static_cast<size_t>(in.a)].contains(c);
        default:
            return false;
        }
    }

    // Compares the text of group in.a with the input at pos and moves pos past it on success. Case
    // folding covers ASCII letters only.
    bool backReference(const Inst& in, int32_t& pos)
    {
        int32_t start = slots_[static_cast<size_t>(2 * in.a)];
        int32_t end = slots_[static_cast<size_t>(2 * in.a + 1)];
        if (start < 0 || end < 0)
            return true;  // a group that took no part matches the empty text
        int32_t length = end - start;
        if (length > n_ - pos)
            return false;
        // The length is charged as steps, because a long comparison inside a repeat would
        // otherwise cost no more than a single unit.
        steps_ += static_cast<uint64_t>(length);
        for (int32_t k = 0; k < length; ++k) {
            char16_t a = in_[static_cast<size_t>(start + k)];
            char16_t b = in_[static_cast<size_t>(pos + k)];
            if (a != b && !(in.flag && foldAscii(a) == foldAscii(b)))
                return false;
        }
        pos += length;
        return true;
    }

    // x*, x+?, x{2,5} of a single-unit x: run over the units, leaving one
    // compact choice to give them back (greedy) or take more (lazy).
    bool repeatOne(int32_t& pc, int32_t& pos)
    {
        const Inst& rep = re_.code_[static_cast<size_t>(pc)];
        const Inst& atom = re_.code_[static_cast<size_t>(pc + 1)];
        int32_t start = pos;
        uint32_t count = 0;
        // A greedy repeat takes as many units as it can up to max, a lazy one only the required
        // min.
        uint32_t limit = rep.flag ? rep.max : rep.min;
        while (count < limit && pos < n_ && atomMatches(atom, in_[static_cast<size_t>(pos)])) {
            ++pos;
            ++count;
        }
        steps_ += count;
        if (count < rep.min)
            return false;
        // The single-unit instruction sits right after the repeat and is read directly, never run
        // by itself, so matching goes on two instructions further.
        int32_t next = pc + 2;
        if (rep.flag) {
            int32_t least = start + static_cast<int32_t>(rep.min);
            // For x{2,5} on "xxxxx" from position 0, pos is 5 and least is 2, so one record stands
            // for the later tries at 4, 3 and 2. Nothing is pushed when only the minimum was
            // taken.
            if (pos > least && !push(Frame::GreedyRepeat, next, pos, least))
                return false;
        } else if (rep.max > rep.min) {
            uint32_t more = rep.max - rep.min;
            // Stores the repeat's own pc, not the next one, because backtrack() needs the unit
            // after it. The cap makes the count fit the signed field and loses nothing, since the
            // input is shorter than that.
            if (!push(Frame::LazyRepeat, pc, pos, static_cast<int32_t>(std::min<uint32_t>(more, 0x7FFFFFFF))))
                return false;
        }
        pc = next;
        return true;
    }

    // Ends a lookaround or atomic group that matched: its choices go, its undo records stay.
    void cutToBarrier()
    {
        size_t b = stack_.size();
        while (b > 0 && stack_[b - 1].kind != Frame::Barrier)
            --b;
        if (b == 0)
            return;
        // Writing starts on the barrier's own place, so the barrier goes too: Barrier, Choice,
        // RestoreSlot becomes just RestoreSlot, in unchanged order.
        size_t write = b - 1;
        for (size_t k = b; k < stack_.size(); ++k) {
            uint8_t kind = stack_[k].kind;
            if (kind == Frame::RestoreSlot || kind == Frame::RestoreRegister)
                stack_[write++] = stack_[k];
        }
        steps_ += stack_.size() - b + 1;
        stack_.resize(write);
    }

    // Undoes back to the latest choice and takes it; false when none is left.
    bool backtrack(int32_t& pc, int32_t& pos)
    {
        while (!stack_.empty()) {
            Frame f = stack_.back();
            stack_.pop_back();
            // Popped records cost steps as well, so unwinding a deep stack also counts against the
            // budget.
            if (++steps_ > budget_)
                return false;
            switch (f.kind) {
            case Frame::Choice:
                pc = f.pc;
                pos = f.pos;
                return true;
            case Frame::RestoreSlot:
                slots_[static_cast<size_t>(f.pc)] = f.value;
                break;
            case Frame::RestoreRegister:
                registers_[static_cast<size_t>(f.pc)] = f.value;
                break;
            case Frame::Barrier:
                // Reaching the barrier means every choice in the body is used up and its group
                // changes are already undone. For a lookahead, positive lookbehind or atomic group
                // this is a plain failure, and the unwinding goes on outwards.
                if (f.value == kNotAhead || f.value == kNotBehind) {
                    // The body cannot match: the negative assertion holds.
                    pc = f.pc;
                    pos = f.pos;
                    return true;
                }
                break;
            case Frame::GreedyRepeat:
                pos = f.pos - 1;
                // Gives back one unit and keeps the record only while more can be given. Pushing
                // directly is within the limit because one entry has just been popped.
                if (pos > f.value)
                    stack_.push_back(Frame {Frame::GreedyRepeat, f.pc, pos, f.value});
                pc = f.pc;
                return true;
            case Frame::LazyRepeat: {
                const Inst& atom = re_.code_[static_cast<size_t>(f.pc + 1)];
                // Takes one more unit if the input allows it; if not, the record is dropped, since
                // a longer run would have to pass the same unit.
                if (f.pos < n_ && atomMatches(atom, in_[static_cast<size_t>(f.pos)])) {
                    pos = f.pos + 1;
                    if (f.value > 1)
                        stack_.push_back(Frame {Frame::LazyRepeat, f.pc, pos, f.value - 1});
                    pc = f.pc + 2;
                    return true;
                }
                break;
            }
            case Frame::BehindNext:
                // The lookbehind's body, from one unit further back.
                if (f.pos >= f.value) {
                    pos = f.pos;
                    // The record goes back under the new try, one start further left, so a failing
                    // body finds it again until the farthest start has been used.
                    stack_.push_back(Frame {Frame::BehindNext, f.pc, f.pos - 1, f.value});
                    pc = f.pc;
                    return true;
                }
                break;
            }
        }
        return false;
    }

    const Avm2RegExpEngine& re_;
    std::u16string_view in_;
    int32_t n_;
    uint64_t perStart_;
    uint64_t total_;
    uint64_t budget_ = 0;
    // Counts across all start positions of one search; run() derives each budget_ from it.
    uint64_t steps_ = 0;
    std::vector<int32_t> slots_;
    std::vector<int32_t> registers_;
    std::vector<Frame> stack_;
};

// Tries the start positions from from to to, both included, and returns the first match. Without
// one, found stays false and every span is -1; gaveUp is set when a limit stopped the search.
Avm2RegExpEngine::Match Avm2RegExpEngine::run(std::u16string_view input, size_t from, size_t to, uint64_t budget) const
{
    Match m;
    m.spans.assign(2 * (groupCount_ + 1), -1);
    // Positions are held as int32_t in the matcher, so longer input is reported as no match, as is
    // a start beyond the end.
    if (input.size() > 0x7FFFFFF0u || from > input.size())
        return m;
    // An anchored pattern can match only at position 0, so with from above 0 the loop does not run
    // at all.
    if (anchoredAtStart_)
        to = std::min<size_t>(to, 0);
    Matcher matcher(*this, input, budget);
    // s may equal the input size, so that a pattern matching empty text can still match at the
    // very end.
    for (size_t s = from; s <= to && s <= input.size(); ++s) {
        if (firstUnit_ >= 0) {
            // Every match starts with this unit: skip to the next one.
            while (s < input.size() && input[s] != static_cast<char16_t>(firstUnit_) && s < to)
                ++s;
            if (s >= input.size() || input[s] != static_cast<char16_t>(firstUnit_))
                return m;
        }
        Matcher::Outcome outcome = matcher.run(static_cast<int32_t>(s));
        // One position that gives up ends the whole search: going on could return a later match
        // although an earlier one was left undecided.
        if (outcome == Matcher::Outcome::GaveUp) {
            m.gaveUp = true;
            return m;
        }
        if (outcome == Matcher::Outcome::Matched) {
            m.found = true;
            m.spans = matcher.slots();
            return m;
        }
    }
    return m;
}

// Searches every start from startIndex to the end of the input, the end itself included.
Avm2RegExpEngine::Match Avm2RegExpEngine::exec(std::u16string_view input, size_t startIndex, uint64_t stepBudget) const
{
    return run(input, startIndex, input.size(), stepBudget);
}

// Uses the same index as first and last start, so the match must begin exactly there.
Avm2RegExpEngine::Match Avm2RegExpEngine::matchAt(std::u16string_view input, size_t index, uint64_t stepBudget) const
{
    return run(input, index, index, stepBudget);
}

}  // namespace player
