#pragma once
// Regular expressions of ActionScript 3 over UTF-16 text: the ECMAScript 3
// syntax and matching rules with the player's additions (the s and x flags,
// named groups, comments, inline flags, lookbehind, atomic groups and
// possessive quantifiers). A pattern compiles once into a program for a
// backtracking matcher that keeps its choices on an explicit stack and counts
// its steps, so a hostile pattern gives up after a bounded amount of work
// instead of hanging or running out of stack.
//
// Where the player narrows ECMAScript, this follows the player: ignoreCase
// folds only A-Z and a-z, and only "\n" ends a line for ".", "^" and "$".

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace player {

/// A compiled regular expression: compile() it, then exec() it on texts.
class Avm2RegExpEngine {
public:
    /// The five flags: g, i, m, s (dotall) and x (extended).
    struct Flags {
        bool global = false;
        bool ignoreCase = false;
        bool multiline = false;
        bool dotAll = false;
        bool extended = false;
    };

    /// Flags from their letters as RegExp's constructor reads them: g, i, m, s
    /// and x count (repeated or in any order), any other character is ignored.
    static Flags parseFlags(std::u16string_view letters);
    /// The letters of the flags in the player's order, "gimsx".
    static std::u16string flagLetters(const Flags& flags);

    /// A program, or the reason the pattern is not one (the engine raises a SyntaxError).
    struct Compiled {
        std::unique_ptr<Avm2RegExpEngine> program;
        std::u16string error;
    };

    /// Compiles a pattern with its flags.
    static Compiled compile(std::u16string_view pattern, const Flags& flags);

    /// The result of a match attempt.
    struct Match {
        /// True when the pattern matched.
        bool found = false;
        /// True when the matcher ran out of steps (or stack) before it could
        /// tell; found is then false.
        bool gaveUp = false;
        /// Start and end of the whole match (group 0) and of each group, two
        /// entries a group; -1 for a group that took no part.
        std::vector<int32_t> spans;

        int32_t start(size_t group) const { return spans[2 * group]; }
        int32_t end(size_t group) const { return spans[2 * group + 1]; }
        bool matched(size_t group) const { return spans[2 * group] >= 0; }
    };

    /// The steps a match from one start position may take before giving up,
    /// about what the player allows. A search over many start positions gives
    /// up once all of them together took sixteen times as many; a start that
    /// gives up ends the search.
    static constexpr uint64_t kDefaultStepBudget = 10000000;

    /// Looks for the first match starting at or after startIndex.
    Match exec(std::u16string_view input, size_t startIndex, uint64_t stepBudget = kDefaultStepBudget) const;
    /// Tries a match starting exactly at index (String.split's match).
    Match matchAt(std::u16string_view input, size_t index, uint64_t stepBudget = kDefaultStepBudget) const;

    /// The number of capturing groups.
    size_t groupCount() const { return groupCount_; }
    /// The name of a group, empty when it has none.
    const std::u16string& groupName(size_t group) const { return names_[group]; }
    /// The number of the group of that name, or -1.
    int groupNumber(std::u16string_view name) const;
    /// The flags the pattern was compiled with.
    const Flags& flags() const { return flags_; }

private:
    class Compiler;
    class Matcher;

    /// One instruction of a compiled program.
    enum class Op : uint8_t {
        Char,         // a: the unit
        CharFold,     // a, b: the unit in lower and upper case
        Any,          // flag: dotall
        Class,        // a: the class
        LineStart,    // flag: multiline
        LineEnd,      // flag: multiline
        InputStart,
        InputEnd,
        InputEndOrNewline,
        WordBoundary,
        NotWordBoundary,
        Save,         // a: slot
        Split,        // a: first choice, b: second choice
        Jump,         // a: target
        BackReference,  // a: group, flag: fold case
        SetRegister,  // a: register (to 0)
        Loop,         // a: counter, min, max, flag: greedy, b: body, c: exit
        BodyStart,    // a: position register, b..c: slots to clear
        BodyEnd,      // a: counter, b: position register, min, c: the loop
        RepeatOne,    // min, max, flag: greedy; the atom follows
        LookStart,    // a: kind, b: register, c: where the assertion continues
        LookEnd,      // a: kind, b: register
        Succeed,
    };

    /// An instruction: the operation and up to three operands and a repeat range.
    struct Inst {
        Op op;
        bool flag = false;
        int32_t a = 0;
        int32_t b = 0;
        int32_t c = 0;
        uint32_t min = 0;
        uint32_t max = 0;
    };

    /// A character class: ranges of units, matched or (negated) not.
    struct CharClass {
        std::vector<std::pair<char16_t, char16_t>> ranges;
        bool negated = false;
        bool contains(char16_t c) const;
    };

    /// The kinds of lookaround (LookStart and LookEnd's a).
    enum LookKind : int32_t { kAhead, kNotAhead, kBehind, kNotBehind, kAtomic };

    Avm2RegExpEngine() = default;

    Match run(std::u16string_view input, size_t from, size_t to, uint64_t budget) const;
    // The units of a Unicode category named in \p{..}, roughly; false for an unknown name.
    static bool categoryRanges(std::u16string_view name, std::vector<std::pair<char16_t, char16_t>>& out);

    std::vector<Inst> code_;
    std::vector<CharClass> classes_;
    std::vector<std::u16string> names_;
    size_t groupCount_ = 0;
    int32_t registerCount_ = 0;
    int32_t firstUnit_ = -1;  // a unit every match starts with, when there is one
    bool anchoredAtStart_ = false;
    Flags flags_;
};

}  // namespace player
