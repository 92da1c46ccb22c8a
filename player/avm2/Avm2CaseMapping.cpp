#include "player/avm2/Avm2CaseMapping.h"

namespace player {

namespace {

/// A block where upper and lower letters alternate (upper on even or odd code units).
struct PairRange {
    char16_t first, last;
    bool upperEven;
};

constexpr PairRange kPairs[] = {
    { 0x0100, 0x012F, true }, { 0x0132, 0x0137, true }, { 0x0139, 0x0148, false }, { 0x014A, 0x0177, true },
    { 0x0179, 0x017E, false }, { 0x0182, 0x0185, true }, { 0x01A0, 0x01A5, true }, { 0x01CD, 0x01DC, false },
    { 0x01DE, 0x01EF, true }, { 0x01F8, 0x021F, true }, { 0x0222, 0x0233, true }, { 0x0246, 0x024F, true },
    { 0x03D8, 0x03EF, true }, { 0x0460, 0x0481, true }, { 0x048A, 0x04BF, true }, { 0x04C1, 0x04CE, false },
    { 0x04D0, 0x052F, true }, { 0x1E00, 0x1E95, true }, { 0x1EA0, 0x1EFF, true }, { 0x2C80, 0x2CE3, true },
    { 0xA640, 0xA66D, true }, { 0xA680, 0xA69B, true }, { 0xA722, 0xA72F, true }, { 0xA732, 0xA76F, true },
};

/// A block of upper letters whose lower letters sit `delta` code units later.
struct ShiftRange {
    char16_t first, last;
    int delta;
};

constexpr ShiftRange kShifts[] = {
    { 0x0041, 0x005A, 32 }, { 0x00C0, 0x00D6, 32 }, { 0x00D8, 0x00DE, 32 }, { 0x0391, 0x03A1, 32 },
    { 0x03A3, 0x03AB, 32 }, { 0x0388, 0x038A, 37 }, { 0x038E, 0x038F, 63 }, { 0x0410, 0x042F, 32 },
    { 0x0400, 0x040F, 80 }, { 0x0531, 0x0556, 48 }, { 0x10A0, 0x10C5, 48 }, { 0x1F08, 0x1F0F, -8 },
    { 0x1F18, 0x1F1D, -8 }, { 0x1F28, 0x1F2F, -8 }, { 0x1F38, 0x1F3F, -8 }, { 0x1F48, 0x1F4D, -8 },
    { 0x1F68, 0x1F6F, -8 }, { 0x2160, 0x216F, 16 }, { 0x24B6, 0x24CF, 26 }, { 0x2C00, 0x2C2E, 48 },
    { 0xFF21, 0xFF3A, 32 },
};

struct Single {
    char16_t upper, lower;
};

constexpr Single kSingles[] = {
    { 0x0178, 0x00FF }, { 0x0386, 0x03AC }, { 0x038C, 0x03CC }, { 0x0187, 0x0188 }, { 0x018B, 0x018C },
    { 0x0191, 0x0192 }, { 0x0198, 0x0199 }, { 0x01A7, 0x01A8 }, { 0x01AC, 0x01AD }, { 0x01AF, 0x01B0 },
    { 0x01B3, 0x01B4 }, { 0x01B5, 0x01B6 }, { 0x01B8, 0x01B9 }, { 0x01BC, 0x01BD }, { 0x01C4, 0x01C6 },
    { 0x01C7, 0x01C9 }, { 0x01CA, 0x01CC }, { 0x01F1, 0x01F3 }, { 0x01F4, 0x01F5 }, { 0x0181, 0x0253 },
    { 0x0186, 0x0254 }, { 0x0189, 0x0256 }, { 0x018A, 0x0257 }, { 0x018E, 0x01DD }, { 0x018F, 0x0259 },
    { 0x0190, 0x025B }, { 0x0193, 0x0260 }, { 0x0194, 0x0263 }, { 0x0196, 0x0269 }, { 0x0197, 0x0268 },
    { 0x019C, 0x026F }, { 0x019D, 0x0272 }, { 0x019F, 0x0275 }, { 0x01A6, 0x0280 }, { 0x01A9, 0x0283 },
    { 0x01AE, 0x0288 }, { 0x01B1, 0x028A }, { 0x01B2, 0x028B }, { 0x01B7, 0x0292 }, { 0x01F6, 0x0195 },
    { 0x01F7, 0x01BF }, { 0x0220, 0x019E },
};

bool inPairs(char16_t c, bool wantUpper, char16_t& out)
{
    for (const auto& r : kPairs) {
        if (c < r.first || c > r.last)
            continue;
        bool isUpper = ((c & 1) == 0) == r.upperEven;
        if (wantUpper && !isUpper) {
            out = static_cast<char16_t>(c - 1);
            return true;
        }
        if (!wantUpper && isUpper && c + 1 <= r.last) {
            out = static_cast<char16_t>(c + 1);
            return true;
        }
        return false;
    }
    return false;
}

}  // namespace

char16_t Avm2CaseMapping::upper(char16_t c)
{
    if (c < 0x80)
        return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
    // The player's tables keep the micro sign and the small Georgian letters as they are.
    if (c == 0x00B5 || (c >= 0x10D0 && c <= 0x10F5))
        return c;
    if (c == 0x0131)
        return u'I';
    if (c == 0x017F)
        return u'S';
    if (c == 0x03C2)
        return 0x03A3;
    for (const auto& r : kShifts)
        if (c >= r.first + r.delta && c <= r.last + r.delta)
            return static_cast<char16_t>(c - r.delta);
    for (const auto& s : kSingles)
        if (s.lower == c)
            return s.upper;
    char16_t out;
    if (inPairs(c, true, out))
        return out;
    return c;
}

char16_t Avm2CaseMapping::lower(char16_t c)
{
    if (c < 0x80)
        return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
    if (c == 0x0130)
        return u'i';
    for (const auto& r : kShifts)
        if (c >= r.first && c <= r.last)
            return static_cast<char16_t>(c + r.delta);
    for (const auto& s : kSingles)
        if (s.upper == c)
            return s.lower;
    char16_t out;
    if (inPairs(c, false, out))
        return out;
    return c;
}

std::u16string Avm2CaseMapping::upper(std::u16string_view s)
{
    std::u16string out(s);
    for (auto& c : out)
        c = upper(c);
    return out;
}

std::u16string Avm2CaseMapping::lower(std::u16string_view s)
{
    std::u16string out(s);
    for (auto& c : out)
        c = lower(c);
    return out;
}

}  // namespace player
