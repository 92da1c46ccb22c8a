// Avm2RegExpEngine: reading a pattern into a tree and writing the program.

#include "player/avm2/Avm2RegExpEngine.h"

#include <algorithm>
#include <string>

namespace player {

namespace {

// Parentheses nest no deeper than this (the reader and writer recurse per level).
constexpr int kMaxDepth = 400;
// Counted repeats go no higher, as in the player.
constexpr uint32_t kMaxCount = 65535;
// Sentinel for a repeat with no upper limit. It is larger than kMaxCount, so range checks on max
// must exempt it first, and width() uses it as its saturation value.
constexpr uint32_t kUnbounded = 0xFFFFFFFFu;

using Range = std::pair<char16_t, char16_t>;
using Ranges = std::vector<Range>;

// Ranges are inclusive at both ends. These tables stay constant; classEscape() copies them, or
// their complement, into the class being built.
const Ranges kDigits = {{u'0', u'9'}};
const Ranges kWordUnits = {{u'0', u'9'}, {u'A', u'Z'}, {u'_', u'_'}, {u'a', u'z'}};
const Ranges kSpaces = {{0x09, 0x0D}, {0x20, 0x20}, {0xA0, 0xA0}, {0x1680, 0x1680}, {0x180E, 0x180E},
    {0x2000, 0x200A}, {0x2028, 0x2029}, {0x202F, 0x202F}, {0x205F, 0x205F}, {0x3000, 0x3000}, {0xFEFF, 0xFEFF}};

// Appends without sorting or merging, so the result may overlap until normalized() runs. The two
// arguments must be different vectors, since inserting a vector's own range into itself is not
// allowed.
void add(Ranges& to, const Ranges& from)
{
    to.insert(to.end(), from.begin(), from.end());
}

// Sorts the ranges and merges those that overlap or touch, so a-f, d-k and l become the single
// range a-l. An empty list stays empty.
Ranges normalized(Ranges r)
{
    std::sort(r.begin(), r.end());
    Ranges out;
    for (const auto& range : r) {
        // The sum is done in 32 bits so that a range ending at 0xFFFF gives 0x10000 instead of
        // wrapping to 0.
        if (!out.empty() && static_cast<uint32_t>(range.first) <= static_cast<uint32_t>(out.back().second) + 1)
            out.back().second = std::max(out.back().second, range.second);
        else
            out.push_back(range);
    }
    return out;
}

// Collects the gaps between the sorted ranges. For 0-9 (0x30 to 0x39) the result is 0x0000-0x002F
// and 0x003A-0xFFFF; an empty list gives the whole range of units.
Ranges complement(const Ranges& r)
{
    Ranges sorted = normalized(r);
    Ranges out;
    // The lowest unit not yet covered. It is wider than a unit because it becomes 0x10000 after a
    // range ending at 0xFFFF, which is how the tail below is left out.
    uint32_t next = 0;
    for (const auto& range : sorted) {
        if (range.first > next)
            out.push_back({static_cast<char16_t>(next), static_cast<char16_t>(range.first - 1)});
        next = static_cast<uint32_t>(range.second) + 1;
    }
    if (next <= 0xFFFF)
        out.push_back({static_cast<char16_t>(next), char16_t(0xFFFF)});
    return out;
}

// Adds the other case of the ASCII letters in the ranges.
void foldAscii(Ranges& r)
{
    // Gathered apart from r, because growing r inside the loop over it would invalidate the
    // iteration.
    Ranges extra;
    for (const auto& range : r) {
        for (char16_t base : {u'A', u'a'}) {
            // Clips the range to one alphabet, then flips bit 0x20 to get the other case. The
            // range X-c gives X-Z, added as x-z, and a-c, added as A-C; the punctuation between
            // the alphabets is not touched.
            char16_t lo = std::max<char16_t>(range.first, base);
            char16_t hi = std::min<char16_t>(range.second, static_cast<char16_t>(base + 25));
            if (lo <= hi)
                extra.push_back({static_cast<char16_t>(lo ^ 0x20), static_cast<char16_t>(hi ^ 0x20)});
        }
    }
    add(r, extra);
}

bool isAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// The value 0 to 15 of a hex digit, or -1. The U+0000 that peek() gives past the end also yields
// -1, so an escape cut short is seen as having no digit.
int hexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

}  // namespace

// Reads the pattern into a tree of nodes, then writes the program from it.
class Avm2RegExpEngine::Compiler {
public:
    // The flags are only the starting mode. Inline flags change mode_ while reading, so nodes must
    // take their settings from mode_ and not from the flags.
    Compiler(std::u16string_view pattern, const Flags& flags, Avm2RegExpEngine& out)
        : p_(pattern), out_(out)
    {
        mode_.ignoreCase = flags.ignoreCase;
        mode_.multiline = flags.multiline;
        mode_.dotAll = flags.dotAll;
        mode_.extended = flags.extended;
    }

    std::u16string compile()
    {
        // Must run before reading starts, because escape() compares a number such as \12 with this
        // total, which includes groups further to the right.
        totalGroups_ = countGroups();
        // Entry 0 stands for the whole match and has no name; capture() extends the list by one
        // entry as each group opens.
        out_.names_.assign(1, std::u16string());
        int root = alternation(0);
        // alternation() stops at a ")" it did not open, so input left over without an error means
        // an extra closing parenthesis.
        if (error_.empty() && i_ < p_.size())
            fail(u"unmatched parentheses");
        // Names are resolved only now, when all groups are known, so a reference may stand before
        // the group it names.
        for (auto& [node, name] : namedReferences_) {
            int group = out_.groupNumber(name);
            if (group < 0)
                fail(u"reference to a group that does not exist");
            nodes_[static_cast<size_t>(node)].a = group;
        }
        // Numbers were accepted against the quick count of countGroups(); this checks them against
        // the groups the reader really opened, so no reference goes past the slots of the program.
        for (const Node& n : nodes_)
            if (n.kind == Kind::BackReference && n.a > groups_)
                fail(u"reference to non-existent subpattern");
        // After an error the tree may be incomplete, so nothing is generated from it.
        if (!error_.empty())
            return error_;
        out_.groupCount_ = static_cast<size_t>(groups_);
        out_.names_.resize(out_.groupCount_ + 1);
        // Slots 0 and 1 hold the bounds of the whole match. This Save is always instruction 0, so
        // instruction 1 is the first one of the pattern itself; for an empty pattern that is the
        // closing Save.
        emit(Inst {Op::Save, false, 0});
        generate(root, 0);
        emit(Inst {Op::Save, false, 1});
        emit(Inst {Op::Succeed});
        const Inst& first = out_.code_[1];
        // A plain Char here is required by every match, since choices start with Split and repeats
        // with RepeatOne, SetRegister or LookStart. For abc the unit is a; for a|b or a* it stays
        // -1. Any new instruction that makes what follows optional must keep coming before the
        // optional code.
        if (first.op == Op::Char)
            out_.firstUnit_ = first.a;
        // A multiline "^" also matches after a newline, so only the form without that flag ties
        // the pattern to the start of the input.
        out_.anchoredAtStart_ = first.op == Op::InputStart || (first.op == Op::LineStart && !first.flag);
        return u"";
    }

private:
    // Group covers both capturing and plain groups, and Look covers atomic groups as well as
    // lookaround. Only Atom matches exactly one unit, which repeat() relies on.
    enum class Kind { Empty, Atom, Sequence, Alternation, Group, Repeat, Assertion, BackReference, Look };

    // Nodes live in nodes_ and name their children by index, because pointers would dangle when
    // that vector grows during reading.
    struct Node {
        explicit Node(Kind k) : kind(k) { }
        Kind kind;
        Inst atom {Op::Char};  // an Atom's or Assertion's instruction
        int a = 0;             // Group: its number (0 for none); Look: its kind; BackReference: group
        bool fold = false;
        uint32_t min = 0, max = 0;
        bool greedy = true, possessive = false;
        int firstGroup = 0, lastGroup = 0;  // groups inside a Repeat
        std::vector<int> kids;
    };

    // The settings in force at the current reading position. They are copied into instructions as
    // these are created, so a later change does not affect what was already read.
    struct Mode {
        bool ignoreCase, multiline, dotAll, extended;
    };

    // --- Reading -------------------------------------------------------------

    void fail(const char16_t* message)
    {
        // The first error wins; later ones are often just its consequences while the reader
        // unwinds.
        if (error_.empty())
            error_ = message;
    }

    bool more() const { return i_ < p_.size(); }
    // Past the end this gives U+0000, which equals no syntax character. A loop that accepts
    // arbitrary units must test more() as well, since U+0000 may also occur in the pattern.
    char16_t peek(size_t ahead = 0) const { return i_ + ahead < p_.size() ? p_[i_ + ahead] : u'\0'; }

    // Returns the index of the new node. Indexes are never negative, which leaves -1 free as the
    // reader's sign of failure. Adding a node may move the others, so no reference to a node may
    // be held across this call.
    int node(Node n)
    {
        nodes_.push_back(std::move(n));
        return static_cast<int>(nodes_.size() - 1);
    }

    int atom(Inst inst)
    {
        Node n {Kind::Atom};
        n.atom = inst;
        return node(std::move(n));
    }

    // With ignoreCase a letter carries both of its cases: k gives a = 0x6B and b = 0x4B. Other
    // units, digits for example, stay a plain Char even then.
    int unit(char16_t c)
    {
        if (mode_.ignoreCase && isAsciiLetter(c))
            return atom(Inst {Op::CharFold, false, static_cast<int32_t>(c | 0x20), static_cast<int32_t>(c & ~0x20)});
        return atom(Inst {Op::Char, false, c});
    }

    int charClass(Ranges ranges, bool negated)
    {
        // Folding works on the listed ranges before negation is applied, so [^a] with ignoreCase
        // excludes both a and A.
        if (mode_.ignoreCase)
            foldAscii(ranges);
        CharClass cc;
        cc.ranges = normalized(std::move(ranges));
        cc.negated = negated;
        out_.classes_.push_back(std::move(cc));
        return atom(Inst {Op::Class, false, static_cast<int32_t>(out_.classes_.size() - 1)});
    }

    // Capturing groups in the whole pattern, so that \12 can tell a reference from an octal escape.
    int countGroups() const
    {
        int count = 0;
        bool inClass = false;
        for (size_t k = 0; k < p_.size(); ++k) {
            char16_t c = p_[k];
            // Skips the escaped unit, so \( is not counted as a group and \] does not end a class.
            if (c == u'\\') {
                ++k;
            } else if (c == u'#' && mode_.extended && !inClass) {
                while (k + 1 < p_.size() && p_[k + 1] != u'\n')
                    ++k;
            } else if (inClass) {
                // The first "]" ends the class even directly after "[", as in bracket(). The two
                // must agree, or parentheses inside classes would be counted wrongly.
                inClass = c != u']';
            } else if (c == u'[') {
                inClass = true;
            } else if (c == u'(') {
                // A "(" captures unless "?" follows, and the named forms capture too. In
                // (a)(?:b)(?<n>c)(?=d) the count is 2; (?P=n) is a reference and (?<= and (?<! are
                // lookbehinds, so these do not count.
                if (k + 1 >= p_.size() || p_[k + 1] != u'?')
                    ++count;
                else if (k + 2 < p_.size() && (p_[k + 2] == u'P' || p_[k + 2] == u'\'')
                    && (k + 3 >= p_.size() || p_[k + 3] != u'='))
                    ++count;
                else if (k + 3 < p_.size() && p_[k + 2] == u'<' && p_[k + 3] != u'=' && p_[k + 3] != u'!')
                    ++count;
            }
        }
        return count;
    }

    // White space and # comments, skipped in extended mode.
    void skipLayout()
    {
        // Tests the current mode, so an inline (?x) or (?-x) switches layout skipping from that
        // point on.
        if (!mode_.extended)
            return;
        while (more()) {
            char16_t c = peek();
            if (c == u' ' || (c >= 0x09 && c <= 0x0D)) {
                ++i_;
            } else if (c == u'#') {
                while (more() && peek() != u'\n')
                    ++i_;
            } else {
                break;
            }
        }
    }

    int alternation(int depth)
    {
        // Each parenthesis level recurses through sequence(), term(), group() and closeGroup()
        // back to here, so this one check bounds them all. An Empty node is returned so that the
        // caller still gets a valid index.
        if (depth > kMaxDepth) {
            fail(u"parentheses nested too deeply");
            return node(Node {Kind::Empty});
        }
        std::vector<int> branches {sequence(depth)};
        while (error_.empty() && peek() == u'|' && more()) {
            ++i_;
            branches.push_back(sequence(depth));
        }
        // A lone branch is returned bare, so a pattern without "|" gets no Alternation node and no
        // Split.
        if (branches.size() == 1)
            return branches[0];
        Node n {Kind::Alternation};
        n.kids = std::move(branches);
        return node(std::move(n));
    }

    // Leaves the "|" or ")" that ends it unread for alternation() or closeGroup(). With no items
    // at all it yields a Sequence without children, which matches the empty string, as for the
    // second branch of a|.
    int sequence(int depth)
    {
        Node n {Kind::Sequence};
        for (;;) {
            skipLayout();
            if (!more() || peek() == u'|' || peek() == u')' || !error_.empty())
                break;
            // Taken before the item is read, so that quantified() knows which groups lie inside
            // it. In (a)((b)c)* the second item starts with 1 group and ends with 3, so its repeat
            // owns groups 2 and 3.
            int groupsBefore = groups_;
            int a = term(depth);
            if (a < 0)
                break;
            a = quantified(a, groupsBefore);
            n.kids.push_back(a);
        }
        return node(std::move(n));
    }

    // Reads {n}, {n,} or {n,m} at i_ without moving when it is not one.
    bool braces(uint32_t& min, uint32_t& max)
    {
        size_t k = i_ + 1;
        auto number = [&](uint32_t& v) {
            size_t start = k;
            uint64_t n = 0;
            while (k < p_.size() && p_[k] >= u'0' && p_[k] <= u'9') {
                // The cap of 2 to the 40th keeps a long run of digits from overflowing: ten times
                // the cap plus a digit still fits in 64 bits.
                n = std::min<uint64_t>(n * 10 + (p_[k] - u'0'), uint64_t(1) << 40);
                ++k;
            }
            // Anything over the limit becomes 65536, just enough for quantified() to recognise and
            // reject it.
            v = n > kMaxCount ? kMaxCount + 1 : static_cast<uint32_t>(n);
            return k > start;
        };
        // A minimum is required, so {,5} is not a quantifier and is read as ordinary text.
        if (!number(min))
            return false;
        max = min;
        if (k < p_.size() && p_[k] == u',') {
            ++k;
            if (!number(max))
                max = kUnbounded;
        }
        if (k >= p_.size() || p_[k] != u'}')
            return false;
        // The position moves only on success. After a failure such as {2x the caller reads the
        // brace again as a literal.
        i_ = k + 1;
        return true;
    }

    int quantified(int a, int groupsBefore)
    {
        // In extended mode white space may stand between an item and its quantifier.
        skipLayout();
        uint32_t min = 0, max = 0;
        char16_t c = peek();
        if (!more())
            return a;
        if (c == u'*') {
            min = 0, max = kUnbounded, ++i_;
        } else if (c == u'+') {
            min = 1, max = kUnbounded, ++i_;
        } else if (c == u'?') {
            // A "{" that opens no valid count is left unread; the next term() takes it as an
            // ordinary character.
            min = 0, max = 1, ++i_;
        } else if (c != u'{' || !braces(min, max)) {
            return a;
        }
        if ((max != kUnbounded && max > kMaxCount) || min > kMaxCount) {
            fail(u"number too big in {} quantifier");
            return a;
        }
        // {3,2} fails here, while {3,} passes because kUnbounded is larger than any permitted
        // minimum.
        if (max < min) {
            fail(u"numbers out of order in {} quantifier");
            return a;
        }
        // Simple assertions such as ^ and \b cannot be repeated. Lookarounds have their own kind
        // and may be.
        Kind k = nodes_[static_cast<size_t>(a)].kind;
        if (k == Kind::Assertion || k == Kind::Repeat) {
            fail(u"nothing to repeat");
            return a;
        }
        Node n {Kind::Repeat};
        n.min = min;
        n.max = max;
        // A second "?" makes the repeat lazy and a "+" makes it possessive, so a+? and a++ are
        // each read as one repeat.
        if (peek() == u'?' && more()) {
            n.greedy = false;
            ++i_;
        } else if (peek() == u'+' && more()) {
            n.possessive = true;
            ++i_;
        }
        // When the item holds no groups, firstGroup is one more than lastGroup, which repeat()
        // turns into an empty range of slots.
        n.firstGroup = groupsBefore + 1;
        n.lastGroup = groups_;
        n.kids = {a};
        return node(std::move(n));
    }

    // One atom or assertion, or -1 at a character that ends the sequence.
    int term(int depth)
    {
        // The caller must have checked that a character remains; sequence() does so before each
        // call.
        char16_t c = p_[i_++];
        switch (c) {
        case u'^': {
            Node n {Kind::Assertion};
            n.atom = Inst {Op::LineStart, mode_.multiline};
            return node(std::move(n));
        }
        case u'$': {
            Node n {Kind::Assertion};
            n.atom = Inst {Op::LineEnd, mode_.multiline};
            return node(std::move(n));
        }
        case u'.':
            return atom(Inst {Op::Any, mode_.dotAll});
        case u'(':
            return group(depth);
        case u'[':
            return bracket();
        case u'\\':
            return escape();
        case u'*':
        case u'+':
        case u'?':
            fail(u"nothing to repeat");
            return -1;
        case u'{': {
            uint32_t min, max;
            // braces() expects the position at the "{", so it steps back. A well-formed count here
            // has nothing before it to repeat; otherwise the position is restored and the brace is
            // a literal.
            --i_;
            if (braces(min, max)) {
                fail(u"nothing to repeat");
                return -1;
            }
            ++i_;
            return unit(c);
        }
        default:
            return unit(c);
        }
    }

    // Reads a name up to and including its closing character. Names start with a letter or
    // underscore, digits may follow, and an empty or unclosed name is an error.
    std::u16string groupNameUntil(char16_t close)
    {
        std::u16string name;
        while (more() && peek() != close) {
            char16_t c = p_[i_++];
            bool digit = c >= u'0' && c <= u'9';
            if (!(isAsciiLetter(c) || c == u'_' || (digit && !name.empty()))) {
                fail(u"syntax error in subpattern name");
                return name;
            }
            name += c;
        }
        if (!more() || name.empty()) {
            fail(u"syntax error in subpattern name");
            return name;
        }
        ++i_;
        return name;
    }

    int capture(int depth, std::u16string name)
    {
        // The number is taken before the body is read, so groups count by their opening
        // parentheses: in ((a)b) the outer group is 1 and the inner one 2.
        int number = ++groups_;
        if (!name.empty()) {
            if (out_.groupNumber(name) >= 0)
                fail(u"two named subpatterns have the same name");
        }
        out_.names_.resize(static_cast<size_t>(number) + 1);
        // Stored before the body is read, so a nested group with the same name is found to be a
        // duplicate.
        out_.names_[static_cast<size_t>(number)] = std::move(name);
        Node n {Kind::Group};
        n.a = number;
        n.kids = {closeGroup(depth)};
        return node(std::move(n));
    }

    // The alternatives of a group up to its ")", in the group's own mode.
    int closeGroup(int depth)
    {
        // Restoring the mode ends the effect of an inline (?i) at the group's ")". Within the
        // group it carries on across "|", so in (a(?i)b|c) the c is folded too.
        Mode saved = mode_;
        int body = alternation(depth + 1);
        mode_ = saved;
        if (peek() != u')' || !more()) {
            fail(u"missing )");
            return body;
        }
        ++i_;
        return body;
    }

    // Atomic groups come through here as well, with kAtomic as the kind, since they share the
    // start and end instructions of lookaround.
    int look(int depth, int kind)
    {
        Node n {Kind::Look};
        n.a = kind;
        n.kids = {closeGroup(depth)};
        return node(std::move(n));
    }

    int group(int depth)
    {
        if (peek() != u'?')
            return capture(depth, u"");
        ++i_;
        char16_t c = peek();
        ++i_;
        switch (c) {
        case u':': {
            Node n {Kind::Group};
            n.kids = {closeGroup(depth)};
            return node(std::move(n));
        }
        case u'=':
            return look(depth, kAhead);
        case u'!':
            return look(depth, kNotAhead);
        case u'>':
            return look(depth, kAtomic);
        case u'#':
            while (more() && peek() != u')')
                ++i_;
            if (!more())
                fail(u"missing ) after comment");
            ++i_;
            return node(Node {Kind::Empty});
        case u'<':
            if (peek() == u'=' || peek() == u'!') {
                int kind = peek() == u'=' ? kBehind : kNotBehind;
                ++i_;
                return look(depth, kind);
            }
            return capture(depth, groupNameUntil(u'>'));
        case u'\'':
            return capture(depth, groupNameUntil(u'\''));
        case u'P':
            if (peek() == u'<') {
                ++i_;
                return capture(depth, groupNameUntil(u'>'));
            }
            if (peek() == u'=') {
                ++i_;
                return namedReference(groupNameUntil(u')'));
            }
            fail(u"unrecognized character after (?P");
            return -1;
        default:
            // Steps back so that inlineFlags() reads this character as its first flag. For a
            // pattern ending in "(?" it also brings the position back to the end, where the
            // missing ")" is reported.
            --i_;
            return inlineFlags(depth);
        }
    }

    // (?i), (?-m), (?s:...) and the like.
    int inlineFlags(int depth)
    {
        bool on = true;
        Mode changed = mode_;
        while (more() && peek() != u')' && peek() != u':') {
            char16_t c = p_[i_++];
            // Flags after the dash are switched off, so (?im-s) sets i and m and clears s. A
            // second dash falls through to the error.
            if (c == u'-' && on)
                on = false;
            else if (c == u'i')
                changed.ignoreCase = on;
            else if (c == u'm')
                changed.multiline = on;
            else if (c == u's')
                changed.dotAll = on;
            else if (c == u'x')
                changed.extended = on;
            else {
                fail(u"unrecognized character after (? or (?-");
                return -1;
            }
        }
        if (!more()) {
            fail(u"missing )");
            return -1;
        }
        if (p_[i_++] == u')') {
            mode_ = changed;  // for the rest of the enclosing group
            return node(Node {Kind::Empty});
        }
        // closeGroup() saves and restores the changed mode, not the one from before this group, so
        // the outer mode has to be kept here.
        Mode saved = mode_;
        mode_ = changed;
        Node n {Kind::Group};
        n.kids = {closeGroup(depth)};
        mode_ = saved;
        return node(std::move(n));
    }

    // The group number stays 0 until compile() looks the name up at the end of reading.
    int namedReference(std::u16string name)
    {
        Node n {Kind::BackReference};
        n.fold = mode_.ignoreCase;
        int id = node(std::move(n));
        namedReferences_.emplace_back(id, std::move(name));
        return id;
    }

    int reference(int group)
    {
        Node n {Kind::BackReference};
        n.a = group;
        n.fold = mode_.ignoreCase;
        return node(std::move(n));
    }

    // \p{Lu}, \pL, \P{N}: the rough categories above.
    bool property(Ranges& into, bool negated)
    {
        std::u16string name;
        if (peek() == u'{') {
            ++i_;
            while (more() && peek() != u'}')
                name += p_[i_++];
            if (!more()) {
                fail(u"malformed \\P or \\p sequence");
                return false;
            }
            ++i_;
        } else if (more()) {
            name = p_[i_++];
        }
        // A leading "^" inverts once more, so \p{^Lu} means the same as \P{Lu}.
        if (!name.empty() && name[0] == u'^') {
            negated = !negated;
            name.erase(0, 1);
        }
        Ranges r;
        if (!categoryRanges(name, r)) {
            fail(u"unknown property name after \\P or \\p");
            return false;
        }
        // The complement is taken before adding, so a negated property can join other members of
        // one class without negating them.
        add(into, negated ? complement(r) : r);
        return true;
    }

    // A class escape (\d \w \s, their negations, \p): adds to `into`, true when it was one.
    bool classEscape(char16_t c, Ranges& into)
    {
        // Negated escapes are added as explicit complement ranges, which lets [\D5] be one
        // positive list. For \p and \P the answer is true even when property() fails; the recorded
        // error then stops the reader.
        switch (c) {
        case u'd': add(into, kDigits); return true;
        case u'D': add(into, complement(kDigits)); return true;
        case u'w': add(into, kWordUnits); return true;
        case u'W': add(into, complement(kWordUnits)); return true;
        case u's': add(into, kSpaces); return true;
        case u'S': add(into, complement(kSpaces)); return true;
        case u'p': property(into, false); return true;
        case u'P': property(into, true); return true;
        default: return false;
        }
    }

    // The unit of a character escape after the backslash and c (already read).
    char16_t characterEscape(char16_t c)
    {
        switch (c) {
        case u't': return 0x09;
        case u'n': return 0x0A;
        case u'v': return 0x0B;
        case u'f': return 0x0C;
        case u'r': return 0x0D;
        case u'e': return 0x1B;
        case u'a': return 0x07;
        case u'c':
            // The remainder by 32 gives the same control unit for both cases: \cA and \ca are both
            // 1.
            if (isAsciiLetter(peek()) && more())
                return static_cast<char16_t>(p_[i_++] % 32);
            // Without a letter the backslash stands for itself and the c is put back to be read
            // next, so \c1 matches a backslash, c and 1.
            --i_;
            return u'\\';
        case u'x': {
            if (peek() == u'{') {
                size_t k = i_ + 1;
                uint32_t v = 0;
                // Testing v before each further digit stops the value well before 32 bits
                // overflow; a value above 0xFFFF is refused below. \x{41} gives 0x41.
                while (k < p_.size() && hexValue(p_[k]) >= 0 && v <= 0xFFFF)
                    v = v * 16 + static_cast<uint32_t>(hexValue(p_[k++]));
                if (k < p_.size() && p_[k] == u'}' && k > i_ + 1 && v <= 0xFFFF) {
                    i_ = k + 1;
                    return static_cast<char16_t>(v);
                }
                // The position has not moved, so the x is a literal and the brace and what follows
                // are read as ordinary pattern text.
                return u'x';
            }
            int h = hexValue(peek()), l = hexValue(peek(1));
            if (h < 0 || l < 0 || i_ + 1 >= p_.size())
                return u'x';
            i_ += 2;
            return static_cast<char16_t>(h * 16 + l);
        }
        case u'u': {
            if (i_ + 3 >= p_.size())
                return u'u';
            int v = 0;
            for (size_t k = 0; k < 4; ++k) {
                int h = hexValue(p_[i_ + k]);
                if (h < 0)
                    return u'u';
                v = v * 16 + h;
            }
            i_ += 4;
            return static_cast<char16_t>(v);
        }
        case u'0': {
            // \0 and up to two more octal digits.
            int v = 0;
            // \012 gives 1 * 8 + 2 = 10, a line feed; a third digit after the zero would be a
            // separate character.
            for (int k = 0; k < 2 && peek() >= u'0' && peek() <= u'7' && more(); ++k)
                v = v * 8 + (p_[i_++] - u'0');
            return static_cast<char16_t>(v);
        }
        default:
            return c;
        }
    }

    int escape()
    {
        if (!more()) {
            fail(u"\\ at end of pattern");
            return -1;
        }
        char16_t c = p_[i_++];
        auto assertion = [&](Op op) {
            Node n {Kind::Assertion};
            n.atom = Inst {op};
            return node(std::move(n));
        };
        switch (c) {
        case u'b': return assertion(Op::WordBoundary);
        case u'B': return assertion(Op::NotWordBoundary);
        case u'A': return assertion(Op::InputStart);
        case u'z': return assertion(Op::InputEnd);
        case u'Z': return assertion(Op::InputEndOrNewline);
        case u'k': {
            char16_t open = peek();
            char16_t close = open == u'<' ? u'>' : open == u'{' ? u'}' : open == u'\'' ? u'\'' : 0;
            if (!close) {
                fail(u"\\k is not followed by a name");
                return -1;
            }
            ++i_;
            return namedReference(groupNameUntil(close));
        }
        default:
            break;
        }
        Ranges ranges;
        if (classEscape(c, ranges))
            return charClass(std::move(ranges), false);
        if (c >= u'1' && c <= u'9') {
            // Remembers the first digit, because the number has to be read again in another way if
            // it is not a group.
            size_t start = i_ - 1;
            int n = c - u'0';
            while (more() && peek() >= u'0' && peek() <= u'9') {
                // Capped so that a long run of digits cannot overflow the int.
                n = std::min(n * 10 + (p_[i_] - u'0'), 100000);
                ++i_;
            }
            // Uses the total of the whole pattern, so a reference may point to a group that opens
            // later.
            if (n <= totalGroups_)
                return reference(n);
            // No such group: an octal escape, or the digit itself.
            i_ = start;
            if (c >= u'8')
                return unit(p_[i_++]);
            int v = 0;
            // Stops before the value exceeds 255. With no such group, \12 is 1 * 8 + 2 = 10, and
            // \777 becomes 63 followed by a literal 7, because 63 * 8 + 7 = 511 is too big.
            for (int k = 0; k < 3 && more() && peek() >= u'0' && peek() <= u'7' && v * 8 + (peek() - u'0') <= 0377; ++k)
                v = v * 8 + (p_[i_++] - u'0');
            return unit(static_cast<char16_t>(v));
        }
        return unit(characterEscape(c));
    }

    // [...] after the "[".
    int bracket()
    {
        bool negated = false;
        if (peek() == u'^' && more()) {
            negated = true;
            ++i_;
        }
        Ranges ranges;
        for (;;) {
            if (!more()) {
                fail(u"missing terminating ] for character class");
                return -1;
            }
            // Also closes directly after the opening, so [] is a class without ranges and [^] is
            // the negation of one.
            if (peek() == u']') {
                ++i_;
                break;
            }
            int lo = classAtom(ranges);
            // The error has to be tested by itself, because -1 from classAtom() is also the normal
            // result of a class escape.
            if (!error_.empty())
                return -1;
            // A dash just before "]" forms no range; in [a-] the next round reads it as a plain
            // unit.
            if (peek() == u'-' && i_ + 1 < p_.size() && p_[i_ + 1] != u']') {
                ++i_;
                Ranges escapes;
                int hi = classAtom(escapes);
                if (!error_.empty())
                    return -1;
                if (lo < 0 || hi < 0) {
                    // A class escape at either end: the dash is itself.
                    add(ranges, escapes);
                    // In [\d-z] the class ends up with the digits, the dash and z.
                    ranges.push_back({u'-', u'-'});
                    if (lo >= 0)
                        ranges.push_back({static_cast<char16_t>(lo), static_cast<char16_t>(lo)});
                    if (hi >= 0)
                        ranges.push_back({static_cast<char16_t>(hi), static_cast<char16_t>(hi)});
                    continue;
                }
                if (lo > hi) {
                    fail(u"range out of order in character class");
                    return -1;
                }
                ranges.push_back({static_cast<char16_t>(lo), static_cast<char16_t>(hi)});
            } else if (lo >= 0) {
                ranges.push_back({static_cast<char16_t>(lo), static_cast<char16_t>(lo)});
            }
        }
        return charClass(std::move(ranges), negated);
    }

    // One unit of a class (its value), or a class escape added to `into` (-1).
    int classAtom(Ranges& into)
    {
        char16_t c = p_[i_++];
        if (c != u'\\')
            return c;
        if (!more()) {
            fail(u"\\ at end of pattern");
            return -1;
        }
        c = p_[i_++];
        if (classEscape(c, into))
            return -1;
        // Inside a class \b is a backspace; the word boundary exists only outside.
        if (c == u'b')
            return 0x08;
        // References have no meaning inside a class, so digits 1 to 7 always start an octal escape
        // of up to three digits: [\101] holds unit 65, the letter A.
        if (c >= u'1' && c <= u'7') {
            int v = c - u'0';
            for (int k = 0; k < 2 && more() && peek() >= u'0' && peek() <= u'7'; ++k)
                v = v * 8 + (p_[i_++] - u'0');
            return v;
        }
        return characterEscape(c);
    }

    // --- Writing ------------------------------------------------------------------

    int32_t here() const { return static_cast<int32_t>(out_.code_.size()); }

    // Returns the index of the new instruction, so that its targets can be filled in once the code
    // after it has been written.
    int32_t emit(Inst inst)
    {
        out_.code_.push_back(inst);
        return here() - 1;
    }

    // The reference holds only until the next emit(), which may move the code. Callers therefore
    // keep the index and call this again.
    Inst& at(int32_t pc) { return out_.code_[static_cast<size_t>(pc)]; }

    // Every look and every counted loop gets registers of its own, so nested ones do not overwrite
    // each other.
    int32_t newRegister() { return out_.registerCount_++; }

    // Writes the code of one node and its children in matching order. No nodes are added in this
    // phase, so the reference to the node stays valid through the recursion.
    void generate(int id, int depth)
    {
        // The tree is as deep as the parentheses, which the reader bounded.
        const Node& n = nodes_[static_cast<size_t>(id)];
        switch (n.kind) {
        case Kind::Empty:
            break;
        case Kind::Atom:
        case Kind::Assertion:
            emit(n.atom);
            break;
        case Kind::Sequence:
            for (int kid : n.kids)
                generate(kid, depth + 1);
            break;
        case Kind::Alternation: {
            std::vector<int32_t> jumps;
            for (size_t k = 0; k < n.kids.size(); ++k) {
                int32_t split = -1;
                // Each branch but the last has a Split before it and a Jump after it. For a|b|c: 0
                // Split 1,3; 1 a; 2 Jump 7; 3 Split 4,6; 4 b; 5 Jump 7; 6 c. Earlier branches are
                // the first choice, which gives them priority.
                if (k + 1 < n.kids.size())
                    split = emit(Inst {Op::Split, false, 0, 0});
                if (split >= 0)
                    at(split).a = here();
                generate(n.kids[k], depth + 1);
                if (k + 1 < n.kids.size()) {
                    jumps.push_back(emit(Inst {Op::Jump}));
                    at(split).b = here();
                }
            }
            for (int32_t j : jumps)
                at(j).a = here();
            break;
        }
        case Kind::Group:
            // Group n uses slots 2n and 2n + 1, the same layout as Match::spans. Plain groups have
            // number 0 and save nothing.
            if (n.a > 0)
                emit(Inst {Op::Save, false, 2 * n.a});
            generate(n.kids[0], depth + 1);
            if (n.a > 0)
                emit(Inst {Op::Save, false, 2 * n.a + 1});
            break;
        case Kind::BackReference:
            emit(Inst {Op::BackReference, n.fold, n.a});
            break;
        case Kind::Look: {
            int32_t reg = newRegister();
            Inst look {Op::LookStart, false, n.a, reg};
            // Stores the fewest and most units the body can match in the instruction. For a
            // lookbehind this bounds how far back the body can begin: (?<=ab|c) gets 1 and 2.
            width(n.kids[0], look.min, look.max);
            int32_t start = emit(look);
            generate(n.kids[0], depth + 1);
            emit(Inst {Op::LookEnd, false, n.a, reg});
            // The continuation lies after LookEnd, so it can be set only once the body has been
            // written.
            at(start).c = here();
            break;
        }
        case Kind::Repeat:
            repeat(n, depth);
            break;
        }
    }

    // The fewest and most units a node can match (kUnbounded: no limit).
    void width(int id, uint32_t& least, uint32_t& most) const
    {
        // Sums and products are formed in 64 bits and then cut to kUnbounded, so large nested
        // counts cannot wrap to a small width.
        auto saturate = [](uint64_t v) { return v >= kUnbounded ? kUnbounded : static_cast<uint32_t>(v); };
        const Node& n = nodes_[static_cast<size_t>(id)];
        least = most = 0;
        switch (n.kind) {
        case Kind::Atom:
            least = most = 1;
            break;
        case Kind::BackReference:
            // The length of the captured text is known only while matching, so it can be anything
            // from nothing upward.
            most = kUnbounded;
            break;
        case Kind::Group:
            width(n.kids[0], least, most);
            break;
        case Kind::Sequence:
            for (int kid : n.kids) {
                uint32_t l, m;
                width(kid, l, m);
                least = saturate(uint64_t(least) + l);
                most = saturate(uint64_t(most) + m);
            }
            break;
        case Kind::Alternation:
            // Starts at the largest value so that the first branch replaces it.
            least = kUnbounded;
            for (int kid : n.kids) {
                uint32_t l, m;
                width(kid, l, m);
                least = std::min(least, l);
                most = std::max(most, m);
            }
            break;
        case Kind::Repeat: {
            uint32_t l, m;
            width(n.kids[0], l, m);
            least = saturate(uint64_t(l) * n.min);
            // A body of width zero stays zero however often it repeats, so that case comes before
            // the unbounded one. For (?:ab|c){2,3} the widths are 1 * 2 = 2 and 2 * 3 = 6.
            most = m == 0 ? 0 : (n.max == kUnbounded ? kUnbounded : saturate(uint64_t(m) * n.max));
            break;
        }
        default:
            break;
        }
    }

    void repeat(const Node& n, int depth)
    {
        // A repeat of {0} writes no code. Groups inside it keep their numbers but are never saved.
        if (n.max == 0)
            return;
        int32_t atomic = -1, atomicReg = 0;
        // A possessive repeat is written as an atomic group around the plain one, so a*+ gets the
        // same shape as (?>a*).
        if (n.possessive) {
            atomicReg = newRegister();
            atomic = emit(Inst {Op::LookStart, false, kAtomic, atomicReg});
        }
        const Node& body = nodes_[static_cast<size_t>(n.kids[0])];
        // A single unit needs no counter, position or captures to clear, so it takes the short
        // form. The atom must come directly after RepeatOne, which has no operand pointing to it.
        if (body.kind == Kind::Atom) {
            Inst r {Op::RepeatOne, n.greedy};
            r.min = n.min;
            r.max = n.max;
            emit(r);
            emit(body.atom);
        } else if (n.min == 1 && n.max == 1) {
            generate(n.kids[0], depth + 1);
        } else {
            // The layout is SetRegister, Loop, BodyStart, the body, BodyEnd. The counter is reset
            // on each entry from outside, while BodyEnd leads back to the Loop instruction and so
            // past the reset.
            int32_t counter = newRegister();
            int32_t position = newRegister();
            emit(Inst {Op::SetRegister, false, counter});
            Inst loop {Op::Loop, n.greedy, counter};
            loop.min = n.min;
            loop.max = n.max;
            int32_t loopPc = emit(loop);
            at(loopPc).b = here();
            // The slots of the groups inside are cleared for each round, so captures of an earlier
            // round do not linger. The end is exclusive: groups 2 and 3 give 4 to 8, and a body
            // without groups gives an empty range.
            emit(Inst {Op::BodyStart, false, position, 2 * n.firstGroup, 2 * (n.lastGroup + 1)});
            generate(n.kids[0], depth + 1);
            Inst end {Op::BodyEnd, false, counter, position, loopPc};
            end.min = n.min;
            emit(end);
            // The exit is the first instruction after BodyEnd, known only now.
            at(loopPc).c = here();
        }
        if (atomic >= 0) {
            // Comes after the loop's exit, so both ways out of the repeat pass through the end of
            // the atomic part.
            emit(Inst {Op::LookEnd, false, kAtomic, atomicReg});
            at(atomic).c = here();
        }
    }

    std::u16string_view p_;
    // Index of the next unread unit; reading is over once it reaches the pattern's length.
    size_t i_ = 0;
    Avm2RegExpEngine& out_;
    Mode mode_;
    std::vector<Node> nodes_;
    std::vector<std::pair<int, std::u16string>> namedReferences_;
    // Groups opened so far, in contrast to totalGroups_, which is counted ahead for the whole
    // pattern. Both are needed while reading.
    int groups_ = 0;
    int totalGroups_ = 0;
    // Empty as long as reading goes well; the reading loops test it in order to stop early.
    std::u16string error_;
};

Avm2RegExpEngine::Compiled Avm2RegExpEngine::compile(std::u16string_view pattern, const Flags& flags)
{
    // The constructor is private, so std::make_unique could not call it. Ownership starts at once,
    // and a program left half written by a failed compile is freed on return.
    std::unique_ptr<Avm2RegExpEngine> program(new Avm2RegExpEngine());
    program->flags_ = flags;
    Compiler compiler(pattern, flags, *program);
    std::u16string error = compiler.compile();
    if (!error.empty())
        return {nullptr, error};
    return {std::move(program), u""};
}

}  // namespace player
