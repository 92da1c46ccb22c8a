#pragma once
// A file-name pattern of the kind the folder search takes: '*' stands for any
// run of characters (none included), '?' for exactly one character, and
// letters match without regard to case. Nothing is added to the pattern, so a
// pattern without wildcards matches that one name only.

#include <string>
#include <string_view>
#include <vector>

class NamePattern {
public:
    /// `pattern` and the names matched against it are UTF-8 texts as the file
    /// system spells them; bytes that are not UTF-8 stand for themselves.
    explicit NamePattern(std::string_view pattern);

    /// True when the whole of `name` matches the whole pattern.
    bool Matches(std::string_view name) const;

    /// True when the pattern holds '*' or '?'.
    bool HasWildcards() const { return hasWildcards_; }

private:
    std::vector<char32_t> units_;  // folded characters, with the two wildcard markers
    bool hasWildcards_ = false;
};
