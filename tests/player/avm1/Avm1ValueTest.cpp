#include "player/avm1/Avm1Value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace player;

TEST(Avm1Value, NumberTextMatchesFlashPlayerLayout)
{
    struct Case {
        double n;
        const char* text;
    };
    const Case cases[] = {
        {0, "0"}, {-0.0, "0"}, {1, "1"}, {-42, "-42"}, {0.1, "0.1"}, {1.5, "1.5"},
        {1.0 / 3, "0.333333333333333"}, {123456789012345, "123456789012345"},
        {1e15, "1e+15"}, {1.5e20, "1.5e+20"}, {0.0001, "0.0001"}, {0.000001, "1e-6"},
        {5e-25, "5e-25"}, {4.94065645841247e-324, "4.94065645841247e-324"},
        {std::nan(""), "NaN"}, {std::numeric_limits<double>::infinity(), "Infinity"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"}, {-8.64e15, "-8.64e+15"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(avm1::numberToString(c.n), c.text) << c.n;
}

TEST(Avm1Value, TextToNumberFollowsVersionRules)
{
    EXPECT_EQ(avm1::stringToNumber("  12", 6), 12);
    EXPECT_EQ(avm1::stringToNumber("0x10", 6), 16);
    EXPECT_EQ(avm1::stringToNumber("010", 6), 8);
    EXPECT_EQ(avm1::stringToNumber("-1.5e2", 6), -150);
    EXPECT_TRUE(std::isnan(avm1::stringToNumber("", 6)));
    EXPECT_TRUE(std::isnan(avm1::stringToNumber("12abc", 6)));
    EXPECT_TRUE(std::isnan(avm1::stringToNumber("Infinity", 6)));
    // SWF 4 takes the leading number and reads garbage as 0.
    EXPECT_EQ(avm1::stringToNumber("12abc", 4), 12);
    EXPECT_EQ(avm1::stringToNumber("abc", 4), 0);
}

TEST(Avm1Value, IntegerConversionsWrapAt32Bits)
{
    EXPECT_EQ(avm1::toInt32(4294967295.0), -1);
    EXPECT_EQ(avm1::toInt32(2147483648.0), -2147483647 - 1);
    EXPECT_EQ(avm1::toInt32(-1.9), -1);
    EXPECT_EQ(avm1::toInt32(std::nan("")), 0);
    EXPECT_EQ(avm1::toUint32(-1), 4294967295u);
}

TEST(Avm1Value, RadixTextAndUtf16Lengths)
{
    EXPECT_EQ(avm1::numberToRadixString(255, 16), "ff");
    EXPECT_EQ(avm1::numberToRadixString(-5, 2), "-101");
    EXPECT_EQ(avm1::utf16Length("a\xc3\xa4\xf0\x9f\x98\x80"), 4u);
    EXPECT_EQ(avm1::fromUtf16(avm1::toUtf16("x\xe3\x81\x82")), "x\xe3\x81\x82");
}

TEST(Avm1Value, NamesMatchWithoutCaseInTheOlderUnicodeBlocks)
{
    struct Case {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"FoO", "foo", true},
        {"\xC3\x84", "\xC3\xA4", true},                      // Ä ä
        {"\xC5\xB8", "\xC3\xBF", true},                      // Ÿ ÿ
        {"\xD3\xA4", "\xD3\xA5", true},                      // Cyrillic Ӥ ӥ
        {"\xCE\x94", "\xCE\xB4", true},                      // Greek Δ δ
        {"\xC7\xB1\xC7\xB2", "\xC7\xB3\xC7\xB3", true},      // the three forms of the DZ digraph
        {"\xC8\xBA", "\xE2\xB1\xA5", false},                 // Ⱥ ⱥ: a later letter, no case
        {"\xCF\xB7", "\xCF\xB8", false},                     // Ϸ ϸ: likewise
        {"\xC3\xA4", "a", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(avm1::equalsIgnoreCase(c.a, c.b), c.same) << c.a << " " << c.b;
        EXPECT_EQ(avm1::foldCase(c.a) == avm1::foldCase(c.b), c.same) << c.a << " " << c.b;
    }
}
