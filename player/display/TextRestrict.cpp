#include "player/display/TextRestrict.h"

namespace player {

TextRestrict::TextRestrict(const std::u32string& p)
{
    // A setting that starts by refusing accepts everything else.
    acceptAll_ = !p.empty() && p[0] == U'^';
    bool accept = true;
    bool havePending = false;
    char32_t pending = 0;
    auto flush = [&]() {
        if (havePending)
            items_.push_back({pending, pending, accept});
        havePending = false;
    };
    const size_t n = p.size();
    size_t i = 0;
    while (i < n) {
        char32_t c = p[i];
        if (c == U'^') {
            flush();
            accept = !accept;
            ++i;
            continue;
        }
        if (c == U'-') {
            // A run of dashes joins the character before it (or the lowest
            // one) to the character after it; with nothing after, it is ignored.
            size_t j = i;
            while (j < n && p[j] == U'-')
                ++j;
            if (j >= n || p[j] == U'^') {
                i = j;
                continue;
            }
            char32_t hi = p[j];
            if (hi == U'\\') {
                if (j + 1 >= n) {
                    i = j + 1;
                    continue;
                }
                hi = p[j + 1];
                ++j;
            }
            char32_t lo = havePending ? pending : 0;
            havePending = false;
            items_.push_back({lo, hi, accept});
            if (lo > hi)
                items_.push_back({lo, lo, accept});  // a reversed range keeps its first character
            i = j + 1;
            continue;
        }
        if (c == U'\\') {
            if (i + 1 >= n)
                break;  // a trailing backslash escapes nothing
            c = p[i + 1];
            ++i;
        }
        flush();
        pending = c;
        havePending = true;
        ++i;
    }
    flush();
}

bool TextRestrict::allows(char32_t c) const
{
    bool ok = acceptAll_;
    for (const Item& it : items_)
        if (c >= it.lo && c <= it.hi)
            ok = it.accept;
    return ok;
}

char32_t TextRestrict::filter(char32_t c) const
{
    if (allows(c))
        return c;
    char32_t other = 0;
    if (c >= U'a' && c <= U'z')
        other = c - U'a' + U'A';
    else if (c >= U'A' && c <= U'Z')
        other = c - U'A' + U'a';
    return other && allows(other) ? other : 0;
}

}  // namespace player
