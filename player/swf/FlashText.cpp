#include "player/swf/FlashText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace player::flashtext {

std::string numberToString(double n)
{
    if (std::isnan(n))
        return "NaN";
    if (std::isinf(n))
        return n > 0 ? "Infinity" : "-Infinity";
    if (n == 0)
        return "0";
    if (std::fabs(n) < 1e15 && n == std::trunc(n)) {
        char buf[32];
        auto r = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(n));
        return std::string(buf, r.ptr);
    }
    // Fifteen significant digits, then the Flash Player's choice of layout.
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, n, std::chars_format::scientific, 14);
    std::string sci(buf, r.ptr);
    if (std::isinf(std::strtod(sci.c_str(), nullptr))) {
        // Rounding the largest numbers up would give a text that reads back as
        // Infinity; the player cuts the last digit instead.
        r = std::to_chars(buf, buf + sizeof buf, n, std::chars_format::scientific, 16);
        sci.assign(buf, r.ptr);
        size_t e = sci.find('e');
        sci.erase(e - 2, 2);
    }
    bool negative = sci[0] == '-';
    if (negative)
        sci.erase(0, 1);
    size_t ePos = sci.find('e');
    int exponent = std::atoi(sci.c_str() + ePos + 1);
    std::string digits;
    for (size_t i = 0; i < ePos; ++i)
        if (sci[i] != '.')
            digits += sci[i];
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    std::string out = negative ? "-" : "";
    if (exponent >= 15 || exponent < -5) {
        out += digits[0];
        if (digits.size() > 1) {
            out += '.';
            out.append(digits, 1, std::string::npos);
        }
        out += 'e';
        out += exponent >= 0 ? '+' : '-';
        out += std::to_string(std::abs(exponent));
    } else if (exponent < 0) {
        out += "0.";
        out.append(static_cast<size_t>(-exponent - 1), '0');
        out += digits;
    } else {
        size_t intLen = static_cast<size_t>(exponent) + 1;
        if (digits.size() <= intLen) {
            out += digits;
            out.append(intLen - digits.size(), '0');
        } else {
            out.append(digits, 0, intLen);
            out += '.';
            out.append(digits, intLen, std::string::npos);
        }
    }
    return out;
}

std::string numberToRadixString(double n, int radix)
{
    if (radix == 10 || radix < 2 || radix > 36)
        return numberToString(n);
    if (std::isinf(n))
        return n > 0 ? "Infinity" : "-Infinity";
    // Only the integer part is converted, as a 32-bit signed integer; NaN
    // becomes the most negative one.
    int32_t v = std::isnan(n) ? INT32_MIN : toInt32(n);
    if (v == INT32_MIN) {
        // Its negation overflows, so the player's digit loop runs on negative
        // remainders and writes characters below '0'.
        std::string out;
        int32_t w = v;
        do {
            int d = w % radix;
            out.insert(out.begin(), static_cast<char>(d < 10 ? '0' + d : 'a' + d - 10));
            w /= radix;
        } while (w);
        return "-" + out;
    }
    bool negative = v < 0;
    uint64_t u = negative ? static_cast<uint64_t>(-static_cast<int64_t>(v)) : static_cast<uint64_t>(v);
    std::string out;
    do {
        int d = static_cast<int>(u % static_cast<uint64_t>(radix));
        out.insert(out.begin(), static_cast<char>(d < 10 ? '0' + d : 'a' + d - 10));
        u /= static_cast<uint64_t>(radix);
    } while (u);
    if (negative)
        out.insert(out.begin(), '-');
    return out;
}

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Longest decimal number at the start of s (after the caller skipped what it
// must); returns the characters used, 0 when there is no number.
size_t scanDecimal(std::string_view s, double& out)
{
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    size_t digitsStart = i;
    bool any = false;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') { ++i; any = true; }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') { ++i; any = true; }
    }
    (void)digitsStart;
    if (!any)
        return 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            ++j;
        if (j < s.size() && s[j] >= '0' && s[j] <= '9') {
            while (j < s.size() && s[j] >= '0' && s[j] <= '9')
                ++j;
            i = j;
        }
    }
    std::string text(s.substr(0, i));
    if (text[0] == '+')
        text.erase(0, 1);
    double v = 0;
    const char* b = text.data();
    bool neg = false;
    if (*b == '-') { neg = true; ++b; }
    if (*b == '.') {
        std::string withZero;
        withZero.reserve(text.size() + 1);
        withZero.push_back('0');
        withZero.append(b, static_cast<size_t>(text.data() + text.size() - b));
        std::from_chars(withZero.data(), withZero.data() + withZero.size(), v);
    } else {
        auto r = std::from_chars(b, text.data() + text.size(), v);
        if (r.ec == std::errc::result_out_of_range)
            v = std::numeric_limits<double>::infinity();
    }
    out = neg ? -v : v;
    return i;
}

}  // namespace

double stringToNumber(std::string_view s, int swfVersion)
{
    if (swfVersion < 5)
        return stringToNumberSwf4(s);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    if (swfVersion >= 6) {
        // Octal needs the text to start right at the sign or the zero.
        std::string_view body = s;
        bool neg = false;
        if (!body.empty() && (body[0] == '-' || body[0] == '+')) {
            neg = body[0] == '-';
            body.remove_prefix(1);
        }
        if (body.size() > 1 && body[0] == '0' && body[1] != 'x' && body[1] != 'X') {
            uint32_t v = 0;
            bool octal = true;
            for (char ch : body) {
                if (ch < '0' || ch > '7') {
                    octal = false;
                    break;
                }
                v = v * 8 + static_cast<uint32_t>(ch - '0');
            }
            if (octal) {
                double n = static_cast<int32_t>(v);
                return neg ? -n : n;
            }
        }
    }
    size_t b = 0;
    while (b < s.size() && isSpace(s[b]))
        ++b;
    s.remove_prefix(b);
    if (s.empty())
        return nan;
    if (swfVersion >= 6 && s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        // Hexadecimal text is read as a 32-bit signed integer (higher digits wrap away).
        uint32_t v = 0;
        size_t start = 2;
        bool neg = false;
        if (start < s.size() && (s[start] == '-' || s[start] == '+'))  // "0x-10" is -16
            neg = s[start++] == '-';
        for (size_t i = start; i < s.size(); ++i) {
            char c = s[i];
            uint32_t d;
            if (c >= '0' && c <= '9') d = static_cast<uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f') d = static_cast<uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') d = static_cast<uint32_t>(c - 'A' + 10);
            else return nan;
            v = v * 16 + d;
        }
        if (s.size() == start)
            return nan;
        double n = static_cast<int32_t>(v);
        return neg ? -n : n;
    }
    double v = 0;
    size_t used = scanDecimal(s, v);
    // Anything after the number, blanks included, makes NaN.
    if (used == 0 || used != s.size())
        return nan;
    return v;
}

double stringToNumberSwf4(std::string_view s)
{
    size_t b = 0;
    while (b < s.size() && isSpace(s[b]))
        ++b;
    s.remove_prefix(b);
    double v = 0;
    if (scanDecimal(s, v) == 0)
        return 0;
    return v;
}

double parseFloatPrefix(std::string_view s)
{
    size_t i = 0;
    while (i < s.size() && isSpace(s[i]))
        ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        neg = s[i++] == '-';
    // Digits, where a second decimal point is skipped (and then no exponent
    // follows); the fraction adds up digit by digit as the player does.
    double whole = 0, fraction = 0, scale = 1;
    int dots = 0;
    bool any = false;
    for (; i < s.size(); ++i) {
        char c = s[i];
        if (c >= '0' && c <= '9') {
            any = true;
            if (dots == 0) {
                whole = whole * 10 + (c - '0');
            } else {
                scale /= 10;
                fraction += (c - '0') * scale;
            }
        } else if (c == '.') {
            ++dots;
        } else {
            break;
        }
    }
    if (!any)
        return std::numeric_limits<double>::quiet_NaN();
    double v = whole + fraction;
    if (dots < 2 && i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        bool expNeg = false;
        if (j < s.size() && (s[j] == '-' || s[j] == '+'))
            expNeg = s[j++] == '-';
        if (j < s.size() && s[j] >= '0' && s[j] <= '9') {
            // The exponent is a 32-bit integer that wraps.
            uint32_t e = 0;
            while (j < s.size() && s[j] >= '0' && s[j] <= '9')
                e = e * 10 + static_cast<uint32_t>(s[j++] - '0');
            int64_t exponent = static_cast<int32_t>(e);
            if (expNeg)
                exponent = -exponent;
            exponent = std::clamp<int64_t>(exponent, -1000, 1000);
            if (exponent < -300)
                v = v * 1e-300 * std::pow(10.0, static_cast<double>(exponent + 300));
            else
                v = v * std::pow(10.0, static_cast<double>(exponent));
        }
    }
    return neg ? -v : v;
}

int32_t toInt32(double n)
{
    if (!std::isfinite(n))
        return 0;
    double t = std::trunc(n);
    double m = std::fmod(t, 4294967296.0);
    if (m < 0)
        m += 4294967296.0;
    uint32_t u = static_cast<uint32_t>(m);
    return static_cast<int32_t>(u);
}

uint32_t toUint32(double n)
{
    return static_cast<uint32_t>(toInt32(n));
}

std::string encodeUtf8(uint32_t cp)
{
    std::string out;
    if (cp < 0x80) out += static_cast<char>(cp);
    else if (cp < 0x800) { out += static_cast<char>(0xc0 | (cp >> 6)); out += static_cast<char>(0x80 | (cp & 0x3f)); }
    else if (cp < 0x10000) {
        out += static_cast<char>(0xe0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    }
    return out;
}

std::string windows1252ToUtf8(const std::string& bytes)
{
    // 0x80-0x9F hold the code page's own letters and signs; the rest is Latin-1.
    static constexpr char16_t kHigh[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    std::string out;
    out.reserve(bytes.size());
    for (unsigned char b : bytes)
        out += encodeUtf8(b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : b);
    return out;
}

std::u16string toUtf16(std::string_view s)
{
    std::u16string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        uint8_t c = static_cast<uint8_t>(s[i]);
        uint32_t cp;
        size_t n;
        if (c < 0x80) { cp = c; n = 1; }
        else if ((c >> 5) == 6) { cp = c & 0x1f; n = 2; }
        else if ((c >> 4) == 14) { cp = c & 0x0f; n = 3; }
        else if ((c >> 3) == 30) { cp = c & 0x07; n = 4; }
        else { out.push_back(c); ++i; continue; }
        if (i + n > s.size()) { out.push_back(c); ++i; continue; }
        for (size_t k = 1; k < n; ++k)
            cp = (cp << 6) | (static_cast<uint8_t>(s[i + k]) & 0x3f);
        i += n;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xd800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xdc00 + (cp & 0x3ff)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string fromUtf16(std::u16string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        uint32_t cp = s[i];
        if (cp >= 0xd800 && cp < 0xdc00 && i + 1 < s.size() && s[i + 1] >= 0xdc00 && s[i + 1] < 0xe000) {
            cp = 0x10000 + ((cp - 0xd800) << 10) + (s[i + 1] - 0xdc00);
            ++i;
        }
        out += encodeUtf8(cp);
    }
    return out;
}

int compareText(std::string_view a, std::string_view b)
{
    if (a == b)
        return 0;
    std::u16string x = toUtf16(a), y = toUtf16(b);
    size_t i = 0, j = 0;
    auto next = [](const std::u16string& s, size_t& k) -> uint32_t {
        uint32_t c = s[k++];
        if (c >= 0xd800 && c < 0xdc00 && k < s.size() && s[k] >= 0xdc00 && s[k] < 0xe000)
            c = 0x10000 + ((c - 0xd800) << 10) + (s[k++] - 0xdc00);
        return c;
    };
    while (i < x.size() && j < y.size()) {
        uint32_t c = next(x, i), d = next(y, j);
        if (c != d)
            return c < d ? -1 : 1;
    }
    if (i < x.size())
        return 1;
    return j < y.size() ? -1 : 0;
}

size_t utf16Length(std::string_view s)
{
    size_t n = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        uint8_t c = static_cast<uint8_t>(s[i]);
        if ((c & 0xc0) != 0x80)
            n += (c >> 3) == 30 ? 2 : 1;
    }
    return n;
}

std::string lowerAscii(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

namespace {

// The upper-case letters the player knows outside ASCII (those of the older
// Unicode blocks) as runs: `count` letters from `first`, `step` apart, each
// `delta` away from its lower case. Later letters (such as U+023A or U+03F7)
// have no case for it.
struct CaseRun {
    char16_t first;
    uint16_t count;
    int16_t delta;
    uint8_t step;
};
constexpr CaseRun kCaseRuns[] = {
    {0xc0, 23, 32, 1}, {0xd8, 7, 32, 1}, {0x100, 24, 1, 2}, {0x132, 3, 1, 2}, {0x139, 8, 1, 2}, {0x14a, 23, 1, 2},
    {0x178, 1, -121, 1}, {0x179, 3, 1, 2}, {0x181, 1, 210, 1}, {0x182, 2, 1, 2}, {0x186, 1, 206, 1},
    {0x187, 1, 1, 1}, {0x189, 2, 205, 1}, {0x18b, 1, 1, 1}, {0x18e, 1, 79, 1}, {0x18f, 1, 202, 1},
    {0x190, 1, 203, 1}, {0x191, 1, 1, 1}, {0x193, 1, 205, 1}, {0x194, 1, 207, 1}, {0x196, 1, 211, 1},
    {0x197, 1, 209, 1}, {0x198, 1, 1, 1}, {0x19c, 1, 211, 1}, {0x19d, 1, 213, 1}, {0x19f, 1, 214, 1},
    {0x1a0, 3, 1, 2}, {0x1a6, 1, 218, 1}, {0x1a7, 1, 1, 1}, {0x1a9, 1, 218, 1}, {0x1ac, 1, 1, 1},
    {0x1ae, 1, 218, 1}, {0x1af, 1, 1, 1}, {0x1b1, 2, 217, 1}, {0x1b3, 2, 1, 2}, {0x1b7, 1, 219, 1},
    {0x1b8, 1, 1, 1}, {0x1bc, 1, 1, 1}, {0x1c4, 1, 2, 1}, {0x1c5, 1, 1, 1}, {0x1c7, 1, 2, 1}, {0x1c8, 1, 1, 1},
    {0x1ca, 1, 2, 1}, {0x1cb, 9, 1, 2}, {0x1de, 9, 1, 2}, {0x1f1, 1, 2, 1}, {0x1f2, 2, 1, 2}, {0x1f6, 1, -97, 1},
    {0x1f7, 1, -56, 1}, {0x1f8, 20, 1, 2}, {0x386, 1, 38, 1}, {0x388, 3, 37, 1}, {0x38c, 1, 64, 1},
    {0x38e, 2, 63, 1}, {0x391, 17, 32, 1}, {0x3a3, 9, 32, 1}, {0x3e2, 7, 1, 2}, {0x400, 16, 80, 1},
    {0x410, 32, 32, 1}, {0x460, 17, 1, 2}, {0x48a, 27, 1, 2}, {0x4c1, 7, 1, 2}, {0x4d0, 19, 1, 2},
    {0x4f8, 1, 1, 1}, {0x531, 38, 48, 1}, {0x1e00, 75, 1, 2}, {0x1ea0, 45, 1, 2}, {0xff21, 26, 32, 1}
};

char16_t foldLetter(char16_t c)
{
    for (const CaseRun& r : kCaseRuns) {
        if (c < r.first)
            break;
        unsigned off = c - r.first;
        if (off % r.step == 0 && off / r.step < r.count)
            return static_cast<char16_t>(c + r.delta);
    }
    return c;
}

bool isAscii(std::string_view s)
{
    for (char c : s)
        if (static_cast<uint8_t>(c) >= 0x80)
            return false;
    return true;
}

}  // namespace

std::string foldCase(std::string_view s)
{
    if (isAscii(s))
        return lowerAscii(s);
    std::u16string u = toUtf16(s);
    for (char16_t& c : u)
        c = c < 0x80 ? static_cast<char16_t>(c >= 'A' && c <= 'Z' ? c + 32 : c) : foldLetter(c);
    return fromUtf16(u);
}

bool equalsIgnoreCase(std::string_view a, std::string_view b)
{
    if (!isAscii(a) || !isAscii(b))
        return foldCase(a) == foldCase(b);
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

}  // namespace player::flashtext
