#include "browse/NamePattern.h"

#include <QChar>

namespace {

// Markers for the wildcards, outside the range of characters and of the
// stand-ins for stray bytes, so that a name can never hold them.
constexpr char32_t kAnyRun = 0xFFFFFFFFu;
constexpr char32_t kAnyOne = 0xFFFFFFFEu;
// A byte that does not start a well-formed UTF-8 sequence stands for itself,
// moved past the last code point so it equals only the same stray byte.
constexpr char32_t kStrayByte = 0x110000u;

// Decodes one character at `pos` and advances past it.
char32_t nextUnit(std::string_view text, size_t& pos)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    int length = 0;
    char32_t value = 0;
    if (lead < 0x80) {
        ++pos;
        return lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
    }
    if (length == 0 || pos + length > text.size()) {
        ++pos;
        return kStrayByte + lead;
    }
    for (int i = 1; i < length; ++i) {
        const unsigned char next = byte(pos + i);
        if ((next & 0xC0) != 0x80) {
            ++pos;
            return kStrayByte + lead;
        }
        value = (value << 6) | (next & 0x3F);
    }
    // Over-long forms, surrogates and values past the last code point are not
    // characters; their lead byte stands for itself like any other stray byte.
    static constexpr char32_t smallest[5] = { 0, 0, 0x80, 0x800, 0x10000 };
    if (value < smallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        ++pos;
        return kStrayByte + lead;
    }
    pos += length;
    return value;
}

char32_t fold(char32_t unit)
{
    if (unit < 0x80)
        return (unit >= 'A' && unit <= 'Z') ? unit + ('a' - 'A') : unit;
    if (unit >= kStrayByte)
        return unit;
    return QChar::toCaseFolded(unit);
}

}  // namespace

NamePattern::NamePattern(std::string_view pattern)
{
    units_.reserve(pattern.size());
    for (size_t pos = 0; pos < pattern.size();) {
        const char32_t unit = nextUnit(pattern, pos);
        if (unit == '*') {
            hasWildcards_ = true;
            // A run of stars means no more than one star.
            if (units_.empty() || units_.back() != kAnyRun)
                units_.push_back(kAnyRun);
        } else if (unit == '?') {
            hasWildcards_ = true;
            units_.push_back(kAnyOne);
        } else {
            units_.push_back(fold(unit));
        }
    }
}

bool NamePattern::Matches(std::string_view name) const
{
    // Greedy matching that backs up to the last star only: every star after it
    // can absorb whatever an earlier star would have, so the walk stays linear
    // in practice and never worse than name length times pattern length.
    const size_t count = units_.size();
    size_t p = 0;
    size_t pos = 0;
    size_t starAt = count;  // no star seen yet
    size_t resumeAt = 0;    // byte offset in the name where the last star's run ends
    while (pos < name.size()) {
        size_t after = pos;
        const char32_t unit = fold(nextUnit(name, after));
        if (p < count && (units_[p] == kAnyOne || units_[p] == unit)) {
            ++p;
            pos = after;
        } else if (p < count && units_[p] == kAnyRun) {
            starAt = p++;
            resumeAt = pos;
        } else if (starAt != count) {
            // Let the last star take one more character and try again after it.
            p = starAt + 1;
            nextUnit(name, resumeAt);
            pos = resumeAt;
        } else {
            return false;
        }
    }
    while (p < count && units_[p] == kAnyRun)
        ++p;
    return p == count;
}
