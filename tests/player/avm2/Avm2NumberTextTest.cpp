#include "player/avm2/Avm2NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace player::avm2numbertext;

namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

std::string narrow(const std::u16string& s)
{
    std::string out;
    for (char16_t c : s)
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

// Equal numbers, NaN equal to NaN and -0 told from +0.
void expectSameNumber(double expected, double actual, const std::string& what)
{
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(actual)) << what << " gave " << actual;
        return;
    }
    EXPECT_EQ(expected, actual) << what;
    EXPECT_EQ(std::signbit(expected), std::signbit(actual)) << what << " sign";
}

}  // namespace

TEST(Avm2NumberText, ToStringPrintsShortestDigitsInTheStandardLayout)
{
    struct Case {
        double n;
        const char* text;
    };
    const Case cases[] = {
        {0, "0"}, {-0.0, "0"}, {1, "1"}, {-42, "-42"}, {0.1, "0.1"}, {0.1 + 0.2, "0.30000000000000004"},
        {1.0 / 3, "0.3333333333333333"}, {-2.5e-3, "-0.0025"}, {123.15, "123.15"},
        {9007199254740992.0, "9007199254740992"}, {9007199254740994.0, "9007199254740994"},
        {1e20, "100000000000000000000"}, {1.2345678901234568e20, "123456789012345680000"},
        {0.000001, "0.000001"}, {1e-7, "1e-7"}, {1.5e-7, "1.5e-7"}, {1.2315987654321988e-8, "1.2315987654321988e-8"},
        {9.999999999999998e-99, "9.999999999999998e-99"}, {1e21, "1e+21"}, {1.2345e21, "1.2345e+21"},
        // Exactly between two 17-digit endings that both read back: the larger one.
        {135.738922119140625, "135.73892211914063"}, {0.007812500000000002, "0.007812500000000002"},
        // From 1e21 up the player keeps fifteen digits and cuts the rest.
        {1.2315987654321987e21, "1.23159876543219e+21"}, {1.2686556140109568e+24, "1.26865561401095e+24"},
        {std::numeric_limits<double>::max(), "1.79769313486231e+308"},
        {std::numeric_limits<double>::denorm_min(), "5e-324"},
        {kNaN, "NaN"}, {kInf, "Infinity"}, {-kInf, "-Infinity"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(narrow(toString(c.n)), c.text) << c.text;
}

TEST(Avm2NumberText, ShortestDigitsReadBackAsTheSameNumber)
{
    // A spread of magnitudes and digit patterns: every text reads back exactly.
    double n = 1.0e-90;
    for (int i = 0; i < 4000; ++i) {
        n *= 1.0 + 0.0731 * ((i % 13) + 1);
        if (n > 1e20)
            n /= 3.7e90;
        std::u16string text = toString(n);
        EXPECT_EQ(toNumber(text), n) << narrow(text);
    }
}

TEST(Avm2NumberText, RadixTextPrintsTheIntegerPart)
{
    struct Case {
        double n;
        int radix;
        const char* text;
    };
    const Case cases[] = {
        {255, 16, "ff"}, {-255, 16, "-ff"}, {35, 36, "z"}, {3, 2, "11"}, {3.14159, 16, "3"},
        {0.5, 2, "0"}, {0, 8, "0"}, {123.15, 5, "443"}, {123.15, 10, "123.15"}, {1e21, 10, "1e+21"},
        {4294967296.0, 16, "100000000"}, {-4294967297.0, 2, "-100000000000000000000000000000001"},
        {1e100, 16, "1249ad2594c37d0000000000000000000000000000000000000000000000000000000000000000000000"},
        {18446744073709551616.0, 8, "2000000000000000000000"},
        {kNaN, 2, "NaN"}, {kInf, 36, "Infinity"}, {-kInf, 3, "-Infinity"},
    };
    for (const auto& c : cases) {
        FormattedNumber r = toRadixString(c.n, c.radix);
        EXPECT_EQ(r.errorId, 0) << c.text;
        EXPECT_EQ(narrow(r.text), c.text) << c.n << " radix " << c.radix;
    }
    for (int radix : {-1, 0, 1, 37, 100})
        EXPECT_EQ(toRadixString(10, radix).errorId, kRadixOutOfRange) << radix;
}

TEST(Avm2NumberText, FixedRoundsTheExactValueHalfUp)
{
    struct Case {
        double n;
        int digits;
        const char* text;
    };
    const Case cases[] = {
        {123.15, 0, "123"}, {123.15, 1, "123.2"}, {123.15, 20, "123.15000000000000568434"},
        {1.2315e-8, 7, "0.0000000"}, {1.2315e-8, 8, "0.00000001"}, {1.2315e-8, 20, "0.00000001231500000000"},
        {0.5, 0, "1"}, {2.5, 0, "3"}, {-1.5, 0, "-2"}, {1.005, 2, "1.00"}, {0.95, 1, "0.9"}, {9.995, 2, "9.99"},
        {99.96, 1, "100.0"}, {0, 2, "0.00"}, {-0.0, 1, "0.0"}, {-0.0001, 2, "-0.00"}, {1, 20, "1.00000000000000000000"},
        {12315000000000000000.0, 2, "12315000000000000000.00"},
        // From 2^53 up: the fewest digits that still single the number out at a
        // grain ten to the digits finer than its neighbours.
        {1.2315e21, 0, "1231500000000000000000"}, {1.2315e21, 1, "1231500000000000130000.0"},
        {1.2315e21, 2, "1231500000000000130000.00"}, {1.2315e21, 3, "1231500000000000131000.000"},
        {1.2315e21, 4, "1231500000000000131070.0000"}, {1.2315e21, 5, "1231500000000000131072.00000"},
        {1.2315987654321988e19, 0, "12315987654321988000"}, {1.2315987654321988e19, 2, "12315987654321987580.00"},
        {kNaN, 2, "NaN"}, {kInf, 0, "Infinity"}, {-kInf, 20, "-Infinity"},
    };
    for (const auto& c : cases) {
        FormattedNumber r = toFixed(c.n, c.digits);
        EXPECT_EQ(r.errorId, 0) << c.text;
        EXPECT_EQ(narrow(r.text), c.text) << c.n << " to " << c.digits;
    }
    for (int digits : {-1, 21, 100})
        for (double n : {1.0, kNaN, -kInf})
            EXPECT_EQ(toFixed(n, digits).errorId, kDigitsOutOfRange) << digits;
}

TEST(Avm2NumberText, PrecisionRoundsAndTurnsToExponentsAtThePrecision)
{
    struct Case {
        double n;
        int precision;
        const char* text;
    };
    const Case cases[] = {
        {123, 1, "1e+2"}, {123, 2, "1.2e+2"}, {123, 3, "123"}, {123, 19, "123.0000000000000000"},
        {123.15, 4, "123.2"}, {123.15, 21, "123.150000000000005684"}, {1.2315e-8, 1, "0.00000001"},
        {1.2315e-8, 5, "0.000000012315"}, {1.2315e-8, 20, "0.000000012314999999999999763"},
        {16716550, 7, "1.671655e+7"}, {16716550, 8, "16716550"}, {16716550, 9, "16716550.0"},
        {1.2315e20, 20, "1.2315000000000000000e+20"}, {1.2315e20, 21, "123150000000000000000"},
        {1.2315e21, 20, "1.2315000000000001311e+21"}, {9.99, 2, "10"}, {99.9, 2, "1.0e+2"}, {-0.5, 1, "-0.5"},
        {0, 1, "0.0"}, {-0.0, 3, "0.000"}, {0, 21, "0.000000000000000000000"},
        {kNaN, 5, "NaN"}, {-kInf, 1, "-Infinity"},
    };
    for (const auto& c : cases) {
        FormattedNumber r = toPrecision(c.n, c.precision);
        EXPECT_EQ(r.errorId, 0) << c.text;
        EXPECT_EQ(narrow(r.text), c.text) << c.n << " to " << c.precision;
    }
    for (int precision : {0, -3, 22})
        for (double n : {1.0, kNaN, 0.0})
            EXPECT_EQ(toPrecision(n, precision).errorId, kDigitsOutOfRange) << precision;
}

TEST(Avm2NumberText, ExponentialCutsDigitsInsteadOfRounding)
{
    struct Case {
        double n;
        int digits;
        const char* text;
    };
    const Case cases[] = {
        {123, 0, "1e+2"}, {123, 3, "1.230e+2"}, {123.15, 3, "1.231e+2"}, {123.15, 20, "1.23150000000000005684e+2"},
        {16716550, 1, "1.6e+7"}, {1.2315e-8, 0, "1e-8"}, {1.2315e-8, 5, "1.23149e-8"}, {9.99, 0, "9e+0"},
        {-0.00625, 1, "-6.2e-3"}, {1.2315e21, 20, "1.23150000000000013107e+21"},
        {0, 0, "1e-15"}, {0, 1, "0.0e-16"}, {-0.0, 4, "0.0000e-16"},
        {kNaN, 3, "NaN"}, {kInf, 0, "Infinity"},
    };
    for (const auto& c : cases) {
        FormattedNumber r = toExponential(c.n, c.digits);
        EXPECT_EQ(r.errorId, 0) << c.text;
        EXPECT_EQ(narrow(r.text), c.text) << c.n << " to " << c.digits;
    }
    EXPECT_EQ(toExponential(1, 21).errorId, kDigitsOutOfRange);
    EXPECT_EQ(toExponential(1, -1).errorId, kDigitsOutOfRange);
}

TEST(Avm2NumberText, ToNumberReadsWholeTextsOnly)
{
    struct Case {
        std::u16string_view text;
        double n;
    };
    const Case cases[] = {
        {u"", 0}, {u"  \t\n", 0}, {u" 12 ", 12}, {u"013", 13}, {u"-0", -0.0}, {u"+7", 7}, {u".5", 0.5}, {u"5.", 5},
        {u"1e3", 1000}, {u"1E+3", 1000}, {u"2.5e-3", 0.0025}, {u"0x1F", 31}, {u"0X10", 16}, {u"-0x10", -16},
        {u"Infinity", kInf}, {u" -Infinity ", -kInf}, {u"+Infinity", kInf},
        {u"\u20001234\u2001", 1234}, {u"\u00a0\u3000\u2028 8 \u2029\u205f", 8},
        {u"0x1000000000000080", 1152921504606846976.0}, {u"0x1000000000000081", 1152921504606847232.0},
        {u"1e400", kInf}, {u"-1e400", -kInf}, {u"1e-400", 0}, {u"123456789012345678", 123456789012345680.0},
        {u"1e4294967297", 10},
        {u"infinity", kNaN}, {u"Infinit", kNaN}, {u"1e", kNaN}, {u"1e-", kNaN}, {u"0x", kNaN}, {u"0xg", kNaN},
        {u"1 2", kNaN}, {u"12abc", kNaN}, {u".", kNaN}, {u"+", kNaN}, {u"-0-", kNaN}, {u"0x1.8", kNaN},
        {std::u16string_view(u"1\0", 2), kNaN}, {u"\ufeff1", kNaN},
    };
    for (const auto& c : cases)
        expectSameNumber(c.n, toNumber(c.text), narrow(std::u16string(c.text)));
    // A very long run of digits is read exactly and rounded once.
    std::u16string longOne = u"1" + std::u16string(400, u'0');
    expectSameNumber(kInf, toNumber(longOne), "1 and 400 zeros");
    std::u16string tiny = u"0." + std::u16string(330, u'0') + u"1";
    expectSameNumber(0, toNumber(tiny), "330 zeros then 1");
    std::u16string nearMax = u"179769313486231570" + std::u16string(291, u'0');
    expectSameNumber(std::numeric_limits<double>::max(), toNumber(nearMax), "near the largest number");
}

TEST(Avm2NumberText, ParseIntReadsLeadingDigitsInTheRadix)
{
    struct Case {
        std::u16string_view text;
        int radix;
        double n;
    };
    const Case cases[] = {
        {u"123", 0, 123}, {u"  -077", 0, -77}, {u"077", 0, 77}, {u"0x1f", 0, 31}, {u"-0X10", 0, -16},
        {u"0x10", 16, 16}, {u"0x10", 10, 0}, {u"12aaa", 0, 12}, {u"1e2", 0, 1}, {u"1.999", 0, 1},
        {u"100", 2, 4}, {u"100", 36, 1296}, {u"yz", 35, 34}, {u"yz", 36, 1259}, {u"-77", 9, -70},
        {u"0x100", 36, 1540944}, {u"+0x123", 33, 0}, {u"0-100", 0, 0}, {u"-0", 0, -0.0},
        {u"\u2000123", 0, 123},
        {u"000000100000000100100011010001010110011110001001101010111101", 2, 9027215253084860.0},
        {u"000000100000000100100011010001010110011110001001101010111111", 2, 9027215253084864.0},
        {u"123456789012345678", 10, 123456789012345680.0},
        {u"100", 1, kNaN}, {u"100", 37, kNaN}, {u"100", -1, kNaN}, {u"", 0, kNaN}, {u"0x", 0, kNaN},
        {u"0x-100", 0, kNaN}, {u"++1", 0, kNaN}, {u"9", 8, kNaN}, {u"\u0131", 0, kNaN}, {u"z", 10, kNaN},
    };
    for (const auto& c : cases)
        expectSameNumber(c.n, parseInt(c.text, c.radix), narrow(std::u16string(c.text)));
    std::u16string huge = u"1" + std::u16string(320, u'0');
    expectSameNumber(kInf, parseInt(huge, 0), "1 and 320 zeros");
    std::u16string hugeHex = u"0x1" + std::u16string(300, u'0');
    expectSameNumber(kInf, parseInt(hugeHex, 0), "hexadecimal 1 and 300 zeros");
    expectSameNumber(kInf, parseInt(std::u16string(100000, u'z'), 36), "100000 digits");
}

TEST(Avm2NumberText, ParseFloatTakesTheLongestLeadingLiteral)
{
    struct Case {
        std::u16string_view text;
        double n;
    };
    const Case cases[] = {
        {u"12345", 12345}, {u"012345.67890", 12345.6789}, {u" \t\r\n99999.99999\t", 99999.99999},
        {u"-22222222222222222", -22222222222222224.0}, {u".0000000000000000000000005", 5e-25},
        {u"0000.12345GIBBERISH", 0.12345}, {u"9e99999", kInf}, {u"+100e-100", 1e-98},
        {u"-123.234E+66", -1.23234e68}, {u".2E20E1", 2e19}, {u"-034.1+e20", -34.1}, {u"10e", 10},
        {u"1.2345.678", 1.2345}, {u"0xff", 0}, {u"-0", -0.0},
        // Exponents wrap around in 32 bits.
        {u"1e4294967297", 10}, {u"1e2147483648", 0}, {u"1e-2147483648", 0},
        // An exponent sign without digits spoils the number.
        {u"10e-", kNaN}, {u"10e+x", kNaN},
        // Infinity only before white space or the end, even after a stray point or exponent.
        {u"Infinity", kInf}, {u"-Infinity", -kInf}, {u"+Infinity", kInf}, {u"Infinity   a", kInf},
        {u"Infinitya", kNaN}, {u".   Infinity", kInf}, {u"e10   Infinity", kInf}, {u".e10   Infinity", kInf},
        {u"1   Infinity", 1},
        {u"", kNaN}, {u"-", kNaN}, {u"BADBAD", kNaN}, {u"e10", kNaN}, {u".", kNaN}, {u"\u0131", kNaN},
    };
    for (const auto& c : cases)
        expectSameNumber(c.n, parseFloat(c.text), narrow(std::u16string(c.text)));
}

TEST(Avm2NumberText, WhiteSpaceIsTheScriptSet)
{
    for (char16_t c : {u'\t', u'\n', u'\v', u'\f', u'\r', u' ', u'\u00a0', u'\u1680', u'\u2000', u'\u200a',
             u'\u2028', u'\u2029', u'\u202f', u'\u205f', u'\u3000'})
        EXPECT_TRUE(isWhiteSpace(c)) << int(c);
    for (char16_t c : {u'\0', u'a', u'0', u'\u0085', u'\ufeff', u'\u2030', u'\u00ad'})
        EXPECT_FALSE(isWhiteSpace(c)) << int(c);
}
