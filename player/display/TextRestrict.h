#pragma once
// The characters an input field accepts (its restrict setting): single
// characters and ranges ("a-z"), "^" switching between accepting and refusing
// what follows, "\" taking the next character as it stands. A letter the
// setting refuses is taken in its other case when that one is accepted.

#include <string>
#include <vector>

namespace player {

class TextRestrict {
public:
    explicit TextRestrict(const std::u32string& pattern);
    /// The character as the field takes it, or 0 when it is refused.
    char32_t filter(char32_t c) const;
    bool allows(char32_t c) const;

private:
    struct Item {
        char32_t lo, hi;
        bool accept;
    };
    bool acceptAll_ = false;
    std::vector<Item> items_;
};

}  // namespace player
