#include "browse/NamePattern.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <random>
#include <string>
#include <vector>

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

// A plain table-filling matcher for ASCII texts, to hold the fast one against.
bool matchesByTable(const std::string& pattern, const std::string& name)
{
    const size_t p = pattern.size(), n = name.size();
    std::vector<std::vector<char>> m(p + 1, std::vector<char>(n + 1, 0));
    m[0][0] = 1;
    for (size_t i = 1; i <= p; ++i) {
        const char c = pattern[i - 1];
        for (size_t j = 0; j <= n; ++j) {
            if (c == '*')
                m[i][j] = m[i - 1][j] || (j > 0 && m[i][j - 1]);
            else if (j > 0)
                m[i][j] = m[i - 1][j - 1]
                    && (c == '?' || std::tolower(static_cast<unsigned char>(c)) == std::tolower(static_cast<unsigned char>(name[j - 1])));
        }
    }
    return m[p][n];
}

TEST(NamePattern, AgreesWithATableMatcherOnRandomTexts)
{
    std::mt19937 random(61);
    const std::string patternLetters = "aAb.*?";
    const std::string nameLetters = "aAbB.";
    auto randomText = [&](const std::string& letters, size_t longest) {
        std::string text(random() % (longest + 1), ' ');
        for (char& c : text)
            c = letters[random() % letters.size()];
        return text;
    };
    for (int i = 0; i < 20000; ++i) {
        const std::string pattern = randomText(patternLetters, 8);
        const std::string name = randomText(nameLetters, 10);
        ASSERT_EQ(NamePattern(pattern).Matches(name), matchesByTable(pattern, name)) << pattern << " vs " << name;
    }
}

TEST(NamePattern, SurvivesAnyBytes)
{
    std::mt19937 random(62);
    for (int i = 0; i < 5000; ++i) {
        std::string pattern(random() % 12, ' '), name(random() % 16, ' ');
        for (char& c : pattern)
            c = static_cast<char>(random() % 4 == 0 ? "*?"[random() % 2] : random() % 256);
        for (char& c : name)
            c = static_cast<char>(random() % 256);
        const NamePattern compiled(pattern);
        compiled.Matches(name);
        // Every text matches itself once its wildcards stand for themselves.
        EXPECT_TRUE(NamePattern(name.find_first_of("*?") == std::string::npos ? name : "*").Matches(name));
    }
}

}  // namespace
