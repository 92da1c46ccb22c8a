/*
 * Turns doubles into decimal or radix text and reads text back into doubles, following the
 * player's quirks. A double is split into mantissa and power of two, expanded to exact digits with
 * small big-integer helpers, rounded or cut as decimal digits, then laid out plainly or with an
 * exponent. Reading goes the other way: a scanner marks out the literal, and its digits are
 * converted with a single rounding. Functions keep no shared mutable state; formatters report a
 * bad digit count or radix through an error id and leave the throwing to the caller.
 */
#include "player/avm2/Avm2NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace player::avm2numbertext {

namespace {

// ---------------------------------------------------------------------------
// Unsigned big integers, 32-bit limbs, lowest first: the exact digits of a
// double and the exact value of a long run of digits.

using Limbs = std::vector<uint32_t>;

// Drops zero limbs at the top. bitLength and limbDigits rely on this form: the last limb is
// nonzero and zero is the empty vector.
void trim(Limbs& a)
{
    while (!a.empty() && a.back() == 0)
        a.pop_back();
}

Limbs fromU64(uint64_t v)
{
    Limbs a;
    while (v) {
        a.push_back(static_cast<uint32_t>(v));
        v >>= 32;
    }
    return a;
}

// Computes a = a * factor + add in place. On an empty vector a nonzero `add` becomes the first
// limb, which is how a number is built up digit by digit from nothing.
void mulAdd(Limbs& a, uint32_t factor, uint32_t add)
{
    uint64_t carry = add;
    for (auto& limb : a) {
        // This cannot overflow: the largest product plus the largest carry is (2^32 - 1) * 2^32,
        // still below 2^64.
        uint64_t v = static_cast<uint64_t>(limb) * factor + carry;
        limb = static_cast<uint32_t>(v);
        carry = v >> 32;
    }
    if (carry)
        a.push_back(static_cast<uint32_t>(carry));
}

// Divides in place from the top limb down and returns the remainder.
uint32_t divSmall(Limbs& a, uint32_t divisor)
{
    uint64_t rem = 0;
    for (size_t i = a.size(); i-- > 0;) {
        // The remainder is below the divisor, so the quotient fits in one limb.
        uint64_t cur = (rem << 32) | a[i];
        a[i] = static_cast<uint32_t>(cur / divisor);
        rem = cur % divisor;
    }
    trim(a);
    return static_cast<uint32_t>(rem);
}

void shiftLeft(Limbs& a, int bits)
{
    if (a.empty() || bits <= 0)
        return;
    // Whole limbs go in as zeros at the low end; the loop below moves the remaining 0 to 31 bits.
    a.insert(a.begin(), static_cast<size_t>(bits / 32), 0u);
    int s = bits % 32;
    // A zero `s` must skip the loop, because shifting a 32-bit limb by 32 is undefined.
    if (s) {
        uint32_t carry = 0;
        for (auto& limb : a) {
            uint32_t next = limb >> (32 - s);
            limb = (limb << s) | carry;
            carry = next;
        }
        if (carry)
            a.push_back(carry);
    }
}

void shiftRight(Limbs& a, int bits)
{
    size_t whole = static_cast<size_t>(bits / 32);
    // Everything is shifted out, and the erase below would run past the end.
    if (whole >= a.size()) {
        a.clear();
        return;
    }
    a.erase(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(whole));
    int s = bits % 32;
    if (s) {
        for (size_t i = 0; i < a.size(); ++i) {
            // The low bits of the next limb fill the gap at the top. Going upwards works because
            // a[i + 1] has not been changed yet.
            uint32_t high = i + 1 < a.size() ? a[i + 1] << (32 - s) : 0;
            a[i] = (a[i] >> s) | high;
        }
    }
    trim(a);
}

int bitLength(const Limbs& a)
{
    if (a.empty())
        return 0;
    uint32_t top = a.back();
    int bits = 0;
    while (top) {
        ++bits;
        top >>= 1;
    }
    return static_cast<int>((a.size() - 1) * 32) + bits;
}

// Digits of a in the radix, most significant first ("0" for zero).
std::string limbDigits(Limbs a, int radix)
{
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    if (a.empty())
        return "0";
    // Peel off as many digits at once as fit in 32 bits.
    uint32_t chunk = static_cast<uint32_t>(radix);
    int perChunk = 1;
    // For radix 10 this stops at chunk = 10^9 with 9 digits per division; for radix 16 at 16^7
    // with 7 digits, since 16^8 is one past the limit.
    while (static_cast<uint64_t>(chunk) * static_cast<uint32_t>(radix) <= 0xFFFFFFFFu) {
        chunk *= static_cast<uint32_t>(radix);
        ++perChunk;
    }
    std::string reversed;
    while (!a.empty()) {
        uint32_t rem = divSmall(a, chunk);
        for (int i = 0; i < perChunk; ++i) {
            // The last chunk ends at its top nonzero digit, so no leading zeros appear. Earlier
            // chunks must give their full width: 5000000007 peels off 000000007 and then 5.
            if (a.empty() && rem == 0)
                break;
            reversed += kDigits[rem % static_cast<uint32_t>(radix)];
            rem /= static_cast<uint32_t>(radix);
        }
    }
    return std::string(reversed.rbegin(), reversed.rend());
}

// The nearest double to a big integer, ties to even.
double limbsToDouble(const Limbs& a)
{
    int bits = bitLength(a);
    if (bits <= 64) {
        uint64_t v = 0;
        for (size_t i = a.size(); i-- > 0;)
            v = (v << 32) | a[i];
        return static_cast<double>(v);
    }
    // Keeps the top 64 bits, more than the 53 a double holds, so the conversion below does the one
    // and only rounding.
    int shift = bits - 64;
    Limbs top = a;
    shiftRight(top, shift);
    uint64_t v = 0;
    for (size_t i = top.size(); i-- > 0;)
        v = (v << 32) | top[i];
    // Any bit below the 64 kept decides a tie: fold it into the lowest bit.
    bool sticky = false;
    for (int i = 0; i < shift && !sticky; ++i)
        sticky = (a[static_cast<size_t>(i / 32)] >> (i % 32)) & 1u;
    if (sticky)
        v |= 1;
    return std::ldexp(static_cast<double>(v), shift);
}

// ---------------------------------------------------------------------------
// Exact digits of a double.

struct Binary {
    uint64_t mantissa;  // value = mantissa * 2^exponent
    int exponent;
};

// Ignores the sign, so callers format it themselves, and expects a finite value. For 1.0 the
// biased exponent is 1023, giving 2^52 * 2^-52.
Binary decompose(double x)
{
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    int biased = static_cast<int>((bits >> 52) & 0x7FF);
    uint64_t fraction = bits & ((uint64_t(1) << 52) - 1);
    // Subnormals have no hidden bit and share the exponent of the smallest normal numbers.
    if (biased == 0)
        return {fraction, -1074};
    return {fraction | (uint64_t(1) << 52), biased - 1075};
}

// A positive number as 0.DIGITS x 10^point, every digit exact (no trailing zeros).
struct Decimal {
    std::string digits;
    int point = 0;
};

// Needs x > 0: callers deal with zero before coming here. For 0.5 the result is digits "5" with
// point 0.
Decimal exactDecimal(double x)
{
    Binary b = decompose(x);
    Limbs n = fromU64(b.mantissa);
    Decimal d;
    if (b.exponent >= 0) {
        shiftLeft(n, b.exponent);
        d.digits = limbDigits(n, 10);
        d.point = static_cast<int>(d.digits.size());
    } else {
        // m * 2^-k = m * 5^k / 10^k
        int k = -b.exponent;
        // 5^13 is the largest power of five that fits in 32 bits, so the multiplication goes in
        // steps of 13 with a shorter last one.
        for (int i = 0; i < k; i += 13)
            mulAdd(n, static_cast<uint32_t>(std::pow(5.0, std::min(13, k - i))), 0);
        d.digits = limbDigits(n, 10);
        d.point = static_cast<int>(d.digits.size()) - k;
    }
    // Dropping zeros at the end leaves `point` valid, because it is counted from the front of the
    // digits.
    while (d.digits.size() > 1 && d.digits.back() == '0')
        d.digits.pop_back();
    return d;
}

// The first `count` digits of d rounded half up (count may be 0 or less: the
// whole number is then below the last kept place). The result holds exactly
// max(count, 0) digits, or "1" carried one place up; point follows the carry.
Decimal roundDecimal(const Decimal& d, int count)
{
    Decimal r;
    r.point = d.point;
    if (count < 0) {
        r.digits.clear();
        return r;
    }
    size_t keep = static_cast<size_t>(count);
    if (keep >= d.digits.size()) {
        r.digits = d.digits;
        r.digits.append(keep - d.digits.size(), '0');
        return r;
    }
    r.digits = d.digits.substr(0, keep);
    // One digit decides, since the digits are exact. 1.005 is really 1.00499..., so keeping three
    // digits gives "100", while 2.5 kept to one digit gives "3".
    if (d.digits[keep] >= '5') {
        size_t i = keep;
        while (i > 0 && r.digits[i - 1] == '9') {
            r.digits[i - 1] = '0';
            --i;
        }
        // The carry ran through every kept digit. "999" kept to 2 becomes "00", then "100", then
        // "10" with point one higher. With nothing kept, the lone "1" stays.
        if (i == 0) {
            r.digits.insert(r.digits.begin(), '1');
            if (!r.digits.empty() && keep > 0)
                r.digits.pop_back();
            r.point += 1;
        } else {
            r.digits[i - 1]++;
        }
    }
    return r;
}

// Plain layout of 0.DIGITS x 10^point with exactly `fraction` digits after the point.
std::string plainLayout(const Decimal& d, int fraction)
{
    std::string out;
    // Positions outside the digits read as '0'. This supplies the zeros after the point for small
    // numbers: digits "5" with point -1 and fraction 2 give "0.05".
    auto digitAt = [&](int index) -> char {
        return index >= 0 && index < static_cast<int>(d.digits.size()) ? d.digits[static_cast<size_t>(index)]
                                                                       : '0';
    };
    if (d.point > 0) {
        for (int i = 0; i < d.point; ++i)
            out += digitAt(i);
    } else {
        out = "0";
    }
    if (fraction > 0) {
        out += '.';
        for (int i = 0; i < fraction; ++i)
            out += digitAt(d.point + i);
    }
    return out;
}

// `digits` must not be empty. The exponent has a sign but no padding, as in "1.5e+7".
std::string exponentLayout(const std::string& digits, int exponent)
{
    std::string out(1, digits[0]);
    if (digits.size() > 1) {
        out += '.';
        out.append(digits, 1, std::string::npos);
    }
    out += exponent < 0 ? "e-" : "e+";
    out += std::to_string(exponent < 0 ? -exponent : exponent);
    return out;
}

std::u16string widen(const std::string& s)
{
    return std::u16string(s.begin(), s.end());
}

std::string unsignedText(uint64_t v)
{
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string nonFinite(double n)
{
    if (std::isnan(n))
        return "NaN";
    return n > 0 ? "Infinity" : "-Infinity";
}

// Reads back DIGITS x 10^(exponent - digits + 1).
double readScientific(const std::string& digits, int exponent)
{
    std::string text = digits.substr(0, 1) + "." + digits.substr(1) + "e" + std::to_string(exponent);
    double v = 0;
    // If the text is out of range v stays 0, which cannot equal the positive x it is compared
    // with.
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

// The shortest digits that read back as x (> 0): DIGITS with the first at 10^exponent.
std::string shortestDigits(double x, int& exponent)
{
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
    std::string sci(buf, r.ptr);
    size_t e = sci.find('e');
    // A single digit has no point, as in "5e-324", so there the fraction part is skipped.
    std::string digits = sci.substr(0, 1) + (e > 2 ? sci.substr(2, e - 2) : "");
    exponent = std::atoi(sci.c_str() + e + 1);
    // Where x lies exactly halfway between two equally short endings that both
    // read back, the player takes the larger one; the standard library takes
    // the even one. Such halves only occur at 16 and 17 digits.
    if (digits.size() >= 16) {
        // Twenty-one digits are a quick filter for a trailing 5 followed by zeros. They are
        // themselves rounded, so a hit is confirmed against the exact expansion below.
        r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 20);
        std::string wide(buf, r.ptr);
        size_t we = wide.find('e');
        std::string wideDigits = wide.substr(0, 1) + wide.substr(2, we - 2);
        size_t k = digits.size();
        bool half = std::atoi(wide.c_str() + we + 1) == exponent && wideDigits.compare(0, k, digits) == 0
            && wideDigits[k] == '5' && wideDigits.find_first_not_of('0', k + 1) == std::string::npos;
        if (half) {
            Decimal exact = exactDecimal(x);
            // Decimal places its point before the first digit and `exponent` counts from that
            // digit, hence the difference of one.
            if (exact.digits == digits + "5" && exact.point == exponent + 1) {
                std::string up = digits;
                int upExponent = exponent;
                size_t i = up.size();
                while (i > 0 && up[i - 1] == '9') {
                    up[i - 1] = '0';
                    --i;
                }
                if (i == 0) {
                    up.insert(up.begin(), '1');
                    up.pop_back();
                    ++upExponent;
                } else {
                    up[i - 1]++;
                }
                // The larger ending is taken only if it still reads back as x; otherwise the
                // library's digits stay.
                if (readScientific(up, upExponent) == x) {
                    digits = up;
                    exponent = upExponent;
                }
            }
        }
    }
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    return digits;
}

std::string numberText(double n)
{
    if (!std::isfinite(n))
        return nonFinite(n);
    // Catches negative zero too, which prints without a sign.
    if (n == 0)
        return "0";
    std::string sign = n < 0 ? "-" : "";
    double x = std::fabs(n);
    // Whole numbers below 2^53 are exact in 64 bits and skip the search for shortest digits.
    if (x < 9007199254740992.0 && x == std::floor(x))
        return sign + unsignedText(static_cast<uint64_t>(x));
    int exponent = 0;
    std::string digits = shortestDigits(x, exponent);
    // The largest double has the digits 17976931348623157 and prints as 1.79769313486231e+308.
    // Shorter results such as 5e-324 are left alone.
    if ((x >= 1e21 || x < 1e-100) && digits.size() > 15) {
        // Far from one the player keeps fifteen of those digits, cut rather than rounded.
        digits.resize(15);
        while (digits.size() > 1 && digits.back() == '0')
            digits.pop_back();
    }
    int k = static_cast<int>(digits.size());
    int point = exponent + 1;
    std::string out;
    // `point` is the number of digits before the decimal point. 1e20 has point 21 and is written
    // out in full, 1e21 becomes "1e+21"; 0.000001 has point -5 and stays plain, 1e-7 becomes
    // "1e-7".
    if (k <= point && point <= 21) {
        out = digits + std::string(static_cast<size_t>(point - k), '0');
    } else if (0 < point && point <= 21) {
        out = digits.substr(0, static_cast<size_t>(point)) + "." + digits.substr(static_cast<size_t>(point));
    } else if (-6 < point && point <= 0) {
        out = "0." + std::string(static_cast<size_t>(-point), '0') + digits;
    } else {
        out = exponentLayout(digits, exponent);
    }
    return sign + out;
}

// --- toFixed of numbers from 2^53 up -------------------------------------

// Compares two digit strings without leading zeros as numbers.
int compareDigits(const std::string& a, const std::string& b)
{
    // The longer string is the larger number, which holds only without leading zeros. That is why
    // distances pass through stripLeadingZeros first.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

std::string stripLeadingZeros(const std::string& s)
{
    // Zero comes back as an empty string, which wideFixed uses as its test for an exact hit.
    size_t i = s.find_first_not_of('0');
    return i == std::string::npos ? std::string() : s.substr(i);
}

// 10^j minus a j-digit number.
std::string complementDigits(const std::string& low)
{
    // Nines' complement plus one: "970" becomes "029", then "030". The width is kept, so leading
    // zeros can remain.
    std::string out = low;
    for (auto& c : out)
        c = static_cast<char>('9' - (c - '0'));
    size_t i = out.size();
    while (i > 0 && out[i - 1] == '9') {
        out[i - 1] = '0';
        --i;
    }
    if (i == 0)
        out.insert(out.begin(), '1');
    else
        out[i - 1]++;
    return out;
}

std::string powerOfTwoDigits(int exponent)
{
    Limbs p = fromU64(1);
    shiftLeft(p, exponent);
    return limbDigits(p, 10);
}

// The player's toFixed of a whole number x >= 2^53: the fewest digits whose
// distance from x, scaled up by 10^fraction, stays within half the gap to
// x's neighbours (the gap below is half as wide at a power of two).
std::string wideFixed(double x, int fraction)
{
    Binary b = decompose(x);
    Limbs n = fromU64(b.mantissa);
    shiftLeft(n, b.exponent);
    std::string digits = limbDigits(n, 10);
    // The gap between x and the next double up is 2^exponent, so half of it is one power lower.
    std::string halfUp = powerOfTwoDigits(b.exponent - 1);
    bool lowerIsCloser = b.mantissa == (uint64_t(1) << 52) && b.exponent > -1074;
    std::string halfDown = lowerIsCloser ? powerOfTwoDigits(b.exponent - 2) : halfUp;
    // With an even mantissa a value exactly halfway to a neighbour still reads back as x, so
    // equality is allowed.
    bool inclusive = (b.mantissa & 1) == 0;
    std::string scale(static_cast<size_t>(fraction), '0');
    int length = static_cast<int>(digits.size());
    std::string result = digits;
    // Tries the longest run of trailing zeros first. 2^60 is 1152921504606846976 with a half gap
    // of 128 above: four zeros miss by 3024, three by 24, so fraction 0 gives 1152921504606847000.
    // With fraction 2 the distance counts as 2400, no shorter form fits, and the exact digits
    // stay.
    for (int j = length; j >= 1; --j) {
        size_t cut = static_cast<size_t>(length - j);
        std::string low = digits.substr(cut);
        bool up = low[0] >= '5';
        std::string distance = stripLeadingZeros(up ? complementDigits(low) : low);
        // The last j digits are already zeros, so the exact digits are the answer.
        if (distance.empty()) {
            result = digits;
            break;
        }
        int c = compareDigits(distance + scale, up ? halfUp : halfDown);
        if (c < 0 || (c == 0 && inclusive)) {
            std::string head = digits.substr(0, cut);
            if (up) {
                // Rounding up adds one to the head, carrying through nines. An empty head, when
                // the whole number is rounded away, becomes "1".
                size_t i = head.size();
                while (i > 0 && head[i - 1] == '9') {
                    head[i - 1] = '0';
                    --i;
                }
                if (i == 0)
                    head.insert(head.begin(), '1');
                else
                    head[i - 1]++;
            }
            result = head + std::string(static_cast<size_t>(j), '0');
            break;
        }
    }
    if (fraction > 0)
        result += "." + std::string(static_cast<size_t>(fraction), '0');
    return result;
}

// --- Reading numbers -------------------------------------------------------

int digitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'z')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'Z')
        return c - u'A' + 10;
    // Larger than any radix, so one comparison with the radix rejects it.
    return 99;
}

// The exact value of digits in a radix, rounded once. Values beyond every
// double stop growing early: they read as Infinity whatever follows.
double radixDigitsValue(std::u16string_view digits, int radix)
{
    if (radix == 10) {
        size_t first = 0;
        while (first + 1 < digits.size() && digits[first] == u'0')
            ++first;
        // The largest double has 309 digits before the point, so more than 400 significant digits
        // are beyond it. Leading zeros were skipped so they do not count.
        if (digits.size() - first > 400)
            return std::numeric_limits<double>::infinity();
        std::string text;
        for (size_t i = first; i < digits.size(); ++i)
            text += static_cast<char>(digits[i]);
        double v = 0;
        auto r = std::from_chars(text.data(), text.data() + text.size(), v);
        if (r.ec == std::errc::result_out_of_range)
            return std::numeric_limits<double>::infinity();
        return v;
    }
    Limbs n;
    for (char16_t c : digits) {
        mulAdd(n, static_cast<uint32_t>(radix), static_cast<uint32_t>(digitValue(c)));
        trim(n);
        // Doubles end below 2^1024. Stopping here also keeps the big integer small however long
        // the text is.
        if (bitLength(n) > 1100)
            return std::numeric_limits<double>::infinity();
    }
    return limbsToDouble(n);
}

// A decimal literal's parts: digits before and after the point and the exponent.
struct DecimalLiteral {
    // The views point into the scanned text, which must outlive this struct.
    std::u16string_view whole;
    std::u16string_view fraction;
    long long exponent = 0;
    size_t length = 0;  // characters taken from the text
    bool signWithoutExponent = false;  // "1e-": the player rejects the whole number
};

// An exponent's digits as the player reads them: in 32 bits, wrapping around.
long long wrappedExponent(std::u16string_view digits, bool negative)
{
    // "4294967297" is 2^32 + 1 and wraps to 1, so "1e4294967297" reads as 10. Unsigned arithmetic
    // makes the wrapping well defined.
    uint32_t e = 0;
    for (char16_t c : digits)
        e = e * 10u + static_cast<uint32_t>(c - u'0');
    if (negative)
        e = 0u - e;
    return static_cast<int32_t>(e);
}

// The longest decimal literal (without sign) at the start of s; length 0 when none.
DecimalLiteral scanDecimal(std::u16string_view s)
{
    DecimalLiteral lit;
    size_t i = 0;
    while (i < s.size() && s[i] >= u'0' && s[i] <= u'9')
        ++i;
    lit.whole = s.substr(0, i);
    if (i < s.size() && s[i] == u'.') {
        size_t start = i + 1;
        size_t j = start;
        while (j < s.size() && s[j] >= u'0' && s[j] <= u'9')
            ++j;
        // A digit on either side is enough: "5." and ".5" are taken, a lone "." is not.
        if (!lit.whole.empty() || j > start) {
            lit.fraction = s.substr(start, j - start);
            i = j;
        }
    }
    if (lit.whole.empty() && lit.fraction.empty())
        return lit;
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
        size_t j = i + 1;
        bool negative = false;
        bool sign = false;
        if (j < s.size() && (s[j] == u'+' || s[j] == u'-')) {
            negative = s[j] == u'-';
            sign = true;
            ++j;
        }
        size_t start = j;
        while (j < s.size() && s[j] >= u'0' && s[j] <= u'9')
            ++j;
        // Without exponent digits the "e" is left out of the length: "1e" is taken as "1" with
        // length 1. The flag covers "1e+" as well as "1e-".
        if (j > start) {
            lit.exponent = wrappedExponent(s.substr(start, j - start), negative);
            i = j;
        } else if (sign) {
            lit.signWithoutExponent = true;
        }
    }
    lit.length = i;
    return lit;
}

double decimalValue(const DecimalLiteral& lit)
{
    // All the digits as one run, the point after `point` of them.
    std::u16string digits(lit.whole);
    digits += lit.fraction;
    long long point = static_cast<long long>(lit.whole.size());
    size_t first = digits.find_first_not_of(u'0');
    if (first == std::u16string::npos)
        return 0;
    size_t last = digits.find_last_not_of(u'0');
    // Leading zeros move the point left. "0.0012e3" has digits "00012" and point 1; skipping three
    // zeros gives "12" with point -2, and the exponent makes the magnitude 1, so 0.12 x 10^1 =
    // 1.2.
    point -= static_cast<long long>(first);
    std::u16string_view significant = std::u16string_view(digits).substr(first, last - first + 1);
    long long magnitude = point + lit.exponent;  // value is 0.SIGNIFICANT x 10^magnitude
    // Both limits lie beyond the range of doubles, about 10^308 and 10^-324; closer cases are left
    // to from_chars.
    if (magnitude > 400)
        return std::numeric_limits<double>::infinity();
    if (magnitude < -400)
        return 0;
    std::string text = "0.";
    // The midpoint between two neighbouring doubles has fewer than 780 significant digits, so
    // digits after that matter only by not being zero. The extra '1' below stands for them.
    size_t keep = std::min<size_t>(significant.size(), 780);
    for (size_t i = 0; i < keep; ++i)
        text += static_cast<char>(significant[i]);
    if (keep < significant.size())
        text += '1';  // the dropped digits are not all zero (trailing zeros went first)
    text += "e" + std::to_string(magnitude);
    double v = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars leaves v untouched for both overflow and underflow, so the magnitude has to tell
    // them apart.
    if (r.ec == std::errc::result_out_of_range)
        return magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return v;
}

bool startsWith(std::u16string_view s, std::u16string_view prefix)
{
    return s.size() >= prefix.size() && s.substr(0, prefix.size()) == prefix;
}

std::u16string_view skipWhiteSpace(std::u16string_view s)
{
    size_t i = 0;
    while (i < s.size() && isWhiteSpace(s[i]))
        ++i;
    return s.substr(i);
}

}  // namespace

std::u16string toString(double n)
{
    return widen(numberText(n));
}

FormattedNumber toRadixString(double n, int radix)
{
    if (radix < 2 || radix > 36)
        return {u"", kRadixOutOfRange};
    if (radix == 10 || !std::isfinite(n))
        return {toString(n), 0};
    double whole = std::trunc(std::fabs(n));
    Limbs limbs;
    // Below 2^64 the cast is defined. From there up the mantissa is shifted instead, and its
    // exponent is at least 12.
    if (whole < 18446744073709551616.0) {
        limbs = fromU64(static_cast<uint64_t>(whole));
    } else {
        Binary b = decompose(whole);
        limbs = fromU64(b.mantissa);
        shiftLeft(limbs, b.exponent);
    }
    std::string text = limbDigits(std::move(limbs), radix);
    if (n < 0)
        text.insert(text.begin(), '-');
    return {widen(text), 0};
}

FormattedNumber toFixed(double n, int digits)
{
    if (digits < 0 || digits > 20)
        return {u"", kDigitsOutOfRange};
    if (!std::isfinite(n))
        return {widen(nonFinite(n)), 0};
    std::string sign = n < 0 ? "-" : "";
    double x = std::fabs(n);
    // Zero has no first significant digit for exactDecimal to find, so it is laid out directly.
    if (x == 0)
        return {widen(plainLayout(Decimal {"0", 1}, digits)), 0};
    if (x >= 9007199254740992.0)
        return {widen(sign + wideFixed(x, digits)), 0};
    Decimal exact = exactDecimal(x);
    // `point` digits stand before the decimal point, so this count ends at the last wanted place.
    // 9.99 with one digit keeps two, carries to "10" with point 2, and prints "10.0".
    Decimal rounded = roundDecimal(exact, exact.point + digits);
    return {widen(sign + plainLayout(rounded, digits)), 0};
}

FormattedNumber toPrecision(double n, int precision)
{
    if (precision < 1 || precision > 21)
        return {u"", kDigitsOutOfRange};
    if (!std::isfinite(n))
        return {widen(nonFinite(n)), 0};
    if (n == 0)
        return {widen("0." + std::string(static_cast<size_t>(precision), '0')), 0};
    std::string sign = n < 0 ? "-" : "";
    Decimal rounded = roundDecimal(exactDecimal(std::fabs(n)), precision);
    // Taken after rounding, because a carry can change the layout: 99.9 to two digits becomes "10"
    // with exponent 2 and prints "1.0e+2".
    int exponent = rounded.point - 1;
    if (exponent >= precision)
        return {widen(sign + exponentLayout(rounded.digits, exponent)), 0};
    // The exponent is below the precision here, so the fraction count is at least 0. Small numbers
    // stay plain: 0.00012 to one digit is "0.0001".
    return {widen(sign + plainLayout(rounded, precision - rounded.point)), 0};
}

FormattedNumber toExponential(double n, int digits)
{
    if (digits < 0 || digits > 20)
        return {u"", kDigitsOutOfRange};
    if (!std::isfinite(n))
        return {widen(nonFinite(n)), 0};
    if (n == 0) {
        if (digits == 0)
            return {u"1e-15", 0};
        return {widen("0." + std::string(static_cast<size_t>(digits), '0') + "e-16"), 0};
    }
    std::string sign = n < 0 ? "-" : "";
    Decimal exact = exactDecimal(std::fabs(n));
    // The digits are cut, not rounded: 2.75 with one digit gives "2.7e+0". With no carry, the
    // exponent of the exact digits still holds.
    std::string kept = exact.digits.substr(0, static_cast<size_t>(digits) + 1);
    // The cut leaves at most digits + 1 characters, so the subtraction cannot wrap around.
    kept.append(static_cast<size_t>(digits) + 1 - kept.size(), '0');
    return {widen(sign + exponentLayout(kept, exact.point - 1)), 0};
}

bool isWhiteSpace(char16_t c)
{
    switch (c) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20: case 0xA0:
    case 0x1680: case 0x180E: case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200B;
    }
}

double toNumber(std::u16string_view s)
{
    s = skipWhiteSpace(s);
    size_t end = s.size();
    while (end > 0 && isWhiteSpace(s[end - 1]))
        --end;
    s = s.substr(0, end);
    // Empty or blank text is 0 here, whereas parseInt and parseFloat give NaN for it.
    if (s.empty())
        return 0;
    bool negative = false;
    std::u16string_view body = s;
    if (body[0] == u'+' || body[0] == u'-') {
        negative = body[0] == u'-';
        body.remove_prefix(1);
    }
    double value;
    // The sign is already off, so "-0x10" is -16. A bare "0x" goes on to the decimal scan, which
    // takes just the "0" and so ends in NaN.
    if (body.size() > 2 && body[0] == u'0' && (body[1] == u'x' || body[1] == u'X')) {
        std::u16string_view hex = body.substr(2);
        for (char16_t c : hex)
            if (digitValue(c) >= 16)
                return std::numeric_limits<double>::quiet_NaN();
        value = radixDigitsValue(hex, 16);
    } else if (body == u"Infinity") {
        value = std::numeric_limits<double>::infinity();
    } else {
        DecimalLiteral lit = scanDecimal(body);
        // The literal must fill the whole text: "12px" is NaN here but 12 in parseInt and
        // parseFloat.
        if (lit.length == 0 || lit.length != body.size())
            return std::numeric_limits<double>::quiet_NaN();
        value = decimalValue(lit);
    }
    return negative ? -value : value;
}

double parseInt(std::u16string_view s, int radix)
{
    s = skipWhiteSpace(s);
    bool negative = false;
    if (!s.empty() && (s[0] == u'+' || s[0] == u'-')) {
        negative = s[0] == u'-';
        s.remove_prefix(1);
    }
    bool hexPrefixAllowed = true;
    if (radix != 0) {
        if (radix < 2 || radix > 36)
            return std::numeric_limits<double>::quiet_NaN();
        // A prefix is skipped for radix 16 and for a radix of 0, where it switches from 10 to 16.
        // With radix 8, "0x1F" stops at the "x" and gives 0.
        hexPrefixAllowed = radix == 16;
    } else {
        radix = 10;
    }
    if (hexPrefixAllowed && (startsWith(s, u"0x") || startsWith(s, u"0X"))) {
        s.remove_prefix(2);
        radix = 16;
    }
    size_t count = 0;
    while (count < s.size() && digitValue(s[count]) < radix)
        ++count;
    // Also reached by "0x" with nothing valid after it, since the prefix is gone by now.
    if (count == 0)
        return std::numeric_limits<double>::quiet_NaN();
    double value = radixDigitsValue(s.substr(0, count), radix);
    return negative ? -value : value;
}

double parseFloat(std::u16string_view s)
{
    s = skipWhiteSpace(s);
    bool negative = false;
    if (!s.empty() && (s[0] == u'+' || s[0] == u'-')) {
        negative = s[0] == u'-';
        s.remove_prefix(1);
    }
    DecimalLiteral lit = scanDecimal(s);
    // "1e-" is NaN as a whole, while "1e" reads as 1 and "3.5abc" as 3.5.
    if (lit.signWithoutExponent)
        return std::numeric_limits<double>::quiet_NaN();
    double value;
    if (lit.length > 0) {
        value = decimalValue(lit);
    } else {
        // No digits: the player passes over a lone point and an exponent and
        // white space, then takes "Infinity" when nothing but white space
        // follows it directly.
        size_t i = 0;
        if (i < s.size() && s[i] == u'.')
            ++i;
        if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
            size_t j = i + 1;
            if (j < s.size() && (s[j] == u'+' || s[j] == u'-'))
                ++j;
            size_t start = j;
            while (j < s.size() && s[j] >= u'0' && s[j] <= u'9')
                ++j;
            // The exponent is passed over only when it has digits; otherwise the "e" stays in
            // front and the Infinity test fails.
            if (j > start)
                i = j;
        }
        std::u16string_view rest = skipWhiteSpace(s.substr(i));
        // The size test guards rest[8], the character after the word: "Infinity x" is accepted,
        // "Infinityx" is NaN.
        if (!startsWith(rest, u"Infinity") || (rest.size() > 8 && !isWhiteSpace(rest[8])))
            return std::numeric_limits<double>::quiet_NaN();
        value = std::numeric_limits<double>::infinity();
    }
    return negative ? -value : value;
}

}  // namespace player::avm2numbertext
