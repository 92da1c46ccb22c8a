#include "browse/NamePattern.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct MatchCase {
    const char* pattern;
    const char* name;
    bool expected;
};

void PrintTo(const MatchCase& c, std::ostream* os)
{
    *os << '"' << c.pattern << "\" against \"" << c.name << '"';
}

class NamePatternMatch : public testing::TestWithParam<MatchCase> {};

TEST_P(NamePatternMatch, DecidesAsTheFolderSearchDoes)
{
    const MatchCase& c = GetParam();
    EXPECT_EQ(NamePattern(c.pattern).Matches(c.name), c.expected) << c.pattern << " vs " << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, NamePatternMatch,
    testing::Values(
        // Letters ignore case, in the pattern and in the name.
        MatchCase { "*.swf", "intro.swf", true }, MatchCase { "*.swf", "INTRO.SWF", true },
        MatchCase { "*.SWF", "intro.Swf", true }, MatchCase { "*.swf", ".swf", true },
        MatchCase { "*.swf", "intro.swf.bak", false }, MatchCase { "*.swf", "swf", false },
        MatchCase { "*.swf", "intro.sw", false }, MatchCase { "*.swf", "intro_swf", false },
        // No wildcard: that exact name only, nothing around it.
        MatchCase { "zoo.swf", "zoo.swf", true }, MatchCase { "zoo.swf", "ZOO.SWF", true },
        MatchCase { "zoo.swf", "azoo.swf", false }, MatchCase { "zoo.swf", "zoo.swf.bak", false },
        MatchCase { "zoo.swf", "zoo.swff", false }, MatchCase { "zoo", "zoo.swf", false },
        // '?' is exactly one character.
        MatchCase { "a?.swf", "ab.swf", true }, MatchCase { "a?.swf", "a.swf", false },
        MatchCase { "a?.swf", "abc.swf", false }, MatchCase { "???", "abc", true },
        MatchCase { "???", "ab", false },
        // '*' takes any run, none included, anywhere; several stars back up correctly.
        MatchCase { "*", "", true }, MatchCase { "*", "anything.at.all", true },
        MatchCase { "a*b*c", "abc", true }, MatchCase { "a*b*c", "aXbYbZc", true },
        MatchCase { "a*b*c", "aXbYbZcd", false }, MatchCase { "*a*a*a*b", "aaaaaaaaaaaaaaaaaaaa", false },
        MatchCase { "**.swf", "x.swf", true }, MatchCase { "*?", "", false }, MatchCase { "*?", "x", true },
        MatchCase { "", "", true }, MatchCase { "", "x", false },
        // A name never holds a separator, so a pattern with one matches nothing.
        MatchCase { "sub/*.swf", "a.swf", false },
        // Characters past ASCII: '?' is one character, case folds beyond ASCII.
        MatchCase { "?.swf", "\xc3\xa9.swf", true }, MatchCase { "\xc3\x89t\xc3\xa9.swf", "\xc3\xa9T\xc3\x89.SWF", true },
        MatchCase { "??.swf", "\xc3\xa9.swf", false },
        // Bytes that are not UTF-8 stand for themselves and count as one character.
        MatchCase { "?.swf", "\xff.swf", true }, MatchCase { "\xff.swf", "\xff.swf", true },
        MatchCase { "\xfe.swf", "\xff.swf", false }, MatchCase { "*.swf", "\xe2\x82.swf", true }));

TEST(NamePattern, ReportsWildcards)
{
    EXPECT_TRUE(NamePattern("*.swf").HasWildcards());
    EXPECT_TRUE(NamePattern("a?").HasWildcards());
    EXPECT_FALSE(NamePattern("zoo.swf").HasWildcards());
}

}  // namespace
