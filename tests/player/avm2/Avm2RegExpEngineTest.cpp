#include "player/avm2/Avm2RegExpEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using player::Avm2RegExpEngine;

namespace {

const char* const kUnset = "<unset>";

std::string narrow(std::u16string_view s)
{
    std::string out;
    for (char16_t c : s)
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

std::unique_ptr<Avm2RegExpEngine> compiled(std::u16string_view pattern, std::u16string_view flags = u"")
{
    auto r = Avm2RegExpEngine::compile(pattern, Avm2RegExpEngine::parseFlags(flags));
    EXPECT_TRUE(r.program) << narrow(pattern) << ": " << narrow(r.error);
    return std::move(r.program);
}

// The texts of the whole match and each group, kUnset for a group that took no part.
std::vector<std::string> groupTexts(const Avm2RegExpEngine& re, std::u16string_view input,
    const Avm2RegExpEngine::Match& m)
{
    std::vector<std::string> out;
    for (size_t g = 0; g <= re.groupCount(); ++g) {
        if (!m.matched(g))
            out.push_back(kUnset);
        else
            out.push_back(narrow(input.substr(static_cast<size_t>(m.start(g)),
                static_cast<size_t>(m.end(g) - m.start(g)))));
    }
    return out;
}

struct Case {
    std::u16string_view pattern;
    std::u16string_view flags;
    std::u16string_view input;
    int index;  // where the match starts, -1 for none
    std::vector<std::string> groups;
};

void expectCases(const std::vector<Case>& cases)
{
    for (const auto& c : cases) {
        auto re = compiled(c.pattern, c.flags);
        if (!re)
            continue;
        auto m = re->exec(c.input, 0);
        std::string what = "/" + narrow(c.pattern) + "/" + narrow(c.flags) + " on \"" + narrow(c.input) + "\"";
        EXPECT_FALSE(m.gaveUp) << what;
        if (c.index < 0) {
            EXPECT_FALSE(m.found) << what;
            continue;
        }
        ASSERT_TRUE(m.found) << what;
        EXPECT_EQ(m.start(0), c.index) << what;
        EXPECT_EQ(groupTexts(*re, c.input, m), c.groups) << what;
    }
}

}  // namespace

TEST(Avm2RegExpEngine, MatchesAsTheLanguageDefinitionsExamples)
{
    expectCases({
        {u"a|ab", u"", u"abc", 0, {"a"}},
        {u"((a)|(ab))((c)|(bc))", u"", u"abc", 0, {"abc", "a", "a", kUnset, "bc", kUnset, "bc"}},
        {u"a[a-z]{2,4}", u"", u"abcdefghi", 0, {"abcde"}},
        {u"a[a-z]{2,4}?", u"", u"abcdefghi", 0, {"abc"}},
        {u"(aa|aabaac|ba|b|c)*", u"", u"aabaac", 0, {"aaba", "ba"}},
        // Each round of a repeat starts with its groups undefined.
        {u"(z)((a+)?(b+)?(c))*", u"", u"zaacbbbcac", 0, {"zaacbbbcac", "z", "ac", "a", kUnset, "c"}},
        // A round that matches nothing ends the repeat.
        {u"(a*)*", u"", u"b", 0, {"", kUnset}},
        {u"(a*)b\\1+", u"", u"baaaac", 0, {"b", ""}},
        {u"(?=(a+))", u"", u"baaabac", 1, {"", "aaa"}},
        {u"(?=(a+))a*b\\1", u"", u"baaabac", 3, {"aba", "a"}},
        {u"(.*?)a(?!(a+)b\\2c)\\2(.*)", u"", u"baaabaac", 0, {"baaabaac", "ba", kUnset, "abaac"}},
        // A reference to a group that took no part matches the empty text.
        {u"(?:(a)|b)\\1c", u"", u"bc", 0, {"bc", kUnset}},
        {u"\\1(a)", u"", u"aa", 0, {"a", "a"}},
        {u"(a)\\1", u"", u"xaa", 1, {"aa", "a"}},
        {u"a|", u"", u"b", 0, {""}},
        {u"", u"", u"", 0, {""}},
    });
}

TEST(Avm2RegExpEngine, QuantifiersAnchorsAndClasses)
{
    expectCases({
        {u"x{2}", u"", u"xxx", 0, {"xx"}},
        {u"x{2,}", u"", u"xxxx", 0, {"xxxx"}},
        {u"a{0}b", u"", u"ab", 1, {"b"}},
        {u"a{,2}", u"", u"a{,2}", 0, {"a{,2}"}},
        {u"<.+?>", u"", u"<a><b>", 0, {"<a>"}},
        {u"a*?", u"", u"aaa", 0, {""}},
        {u"a+?b", u"", u"aaab", 0, {"aaab"}},
        {u"(ab){2,3}", u"", u"abababab", 0, {"ababab", "ab"}},
        {u"(?:ab)+?c", u"", u"ababc", 0, {"ababc"}},
        {u"\\bfoo\\b", u"", u"afoo foo", 5, {"foo"}},
        {u"\\Boo", u"", u"oo foo", 4, {"oo"}},
        {u"^abc$", u"m", u"x\nabc\ny", 2, {"abc"}},
        {u"^abc$", u"", u"x\nabc", -1, {}},
        {u"abc$", u"m", u"abc\r\n", -1, {}},
        {u"\\Aa", u"m", u"b\na", -1, {}},
        {u"a\\Z", u"", u"a\n", 0, {"a"}},
        {u"a\\z", u"", u"a\n", -1, {}},
        {u"a.c", u"", u"a\nc", -1, {}},
        {u"a.c", u"s", u"a\nc", 0, {"a\nc"}},
        {u"a.c", u"", u"a\rc", 0, {"a\rc"}},
        {u"[a-c]+", u"", u"xxbcad", 2, {"bca"}},
        {u"[^a-c]+", u"", u"abxyc", 2, {"xy"}},
        {u"[\\d-]+", u"", u"x12-3", 1, {"12-3"}},
        {u"[a-]+", u"", u"b-a-", 1, {"-a-"}},
        {u"[]a]", u"", u"a", -1, {}},
        {u"[^]", u"", u"\n", 0, {"\n"}},
        {u"[\\b]", u"", u"a\bb", 1, {"\b"}},
        {u"\\d\\D\\w\\W\\s\\S", u"", u"1-a! x", 0, {"1-a! x"}},
        {u"\\s", u"", u"a\u00a0", 1, {"?"}},
        {u"\\S", u"", u"\u001c", 0, {"\x1c"}},
        {u"\\x41\\u0042\\103", u"", u"ABC", 0, {"ABC"}},
        {u"\\cJ\\t", u"", u"\n\t", 0, {"\n\t"}},
        {u"a\\12", u"", u"a\n", 0, {"a\n"}},
        {u"a\\2 # no group here: (\n", u"x", u"a\x02", 0, {"a\x02"}},
        {u"\\0", u"", std::u16string_view(u"a\0", 2), 1, {std::string(1, '\0')}},
        {u"\\p{Lu}+", u"", u"abcDEF", 3, {"DEF"}},
        {u"\\P{L}", u"", u"ab1", 2, {"1"}},
        {u"[\\pN]+", u"", u"ab12", 2, {"12"}},
    });
}

TEST(Avm2RegExpEngine, IgnoreCaseFoldsOnlyAsciiLetters)
{
    expectCases({
        {u"ABC", u"i", u"xabc", 1, {"abc"}},
        {u"[a-c]+", u"i", u"ABC", 0, {"ABC"}},
        {u"[^a]", u"i", u"A", -1, {}},
        {u"(a)\\1", u"i", u"aA", 0, {"aA", "a"}},
        {u"\u00e9", u"i", u"\u00c9", -1, {}},
        {u"[\u00e0-\u00ff]", u"i", u"\u00c9", -1, {}},
        {u"a(?i)b", u"", u"aB", 0, {"aB"}},
        {u"a(?i:b)c", u"", u"aBc", 0, {"aBc"}},
        {u"a(?i:b)c", u"", u"aBC", -1, {}},
        {u"(?i)a(?-i)b", u"", u"Ab", 0, {"Ab"}},
        {u"(?i)a(?-i)b", u"", u"AB", -1, {}},
        {u"(?s).", u"", u"\n", 0, {"\n"}},
        {u"(?m)^b", u"", u"a\nb", 2, {"b"}},
    });
}

TEST(Avm2RegExpEngine, ThePlayersAdditions)
{
    expectCases({
        // Extended: white space and # comments outside classes are ignored.
        {u" a b # a comment\n c ", u"x", u"abc", 0, {"abc"}},
        {u"a\\ b", u"x", u"a b", 0, {"a b"}},
        {u"[ ]", u"x", u"a b", 1, {" "}},
        {u"a +", u"x", u"aaa", 0, {"aaa"}},
        {u"a(?#note)b", u"", u"ab", 0, {"ab"}},
        {u"(?#comment) ((?P<protocol>[a-zA-Z]+: \\/\\/) (?P<host>[^:\\/]*) (:(?P<port>\\d+))?)? (?P<path>[^?]*)?",
            u"x", u"http://example.org:80/abc",
            0, {"http://example.org:80/abc", "http://example.org:80", "http://", "example.org", ":80", "80", "/abc"}},
        // Named groups and references to them.
        {u"(?P<year>\\d{4})-(?P<month>\\d\\d)", u"", u"on 2024-05", 3, {"2024-05", "2024", "05"}},
        {u"(?P<q>['\"]).*?(?P=q)", u"", u"say \"hi' there\" now", 4, {"\"hi' there\"", "\""}},
        {u"(?<w>o)\\k<w>", u"", u"foo", 1, {"oo", "o"}},
        // Lookbehind, fixed and variable.
        {u"(?<=\\$)\\d+", u"", u"cost $42", 6, {"42"}},
        {u"(?<!\\$)\\b\\d+", u"", u"$42 17", 4, {"17"}},
        {u"(?<=a+)b", u"", u"aaab", 3, {"b"}},
        {u"(?<=(a|bc))d", u"", u"bcd", 2, {"d", "bc"}},
        {u"(?<=^|,)x", u"", u"a,x", 2, {"x"}},
        // Atomic groups and possessive quantifiers give nothing back.
        {u"(?>a+)b", u"", u"aaab", 0, {"aaab"}},
        {u"(?>a+)ab", u"", u"aaab", -1, {}},
        {u"a++b", u"", u"aaab", 0, {"aaab"}},
        {u"a++ab", u"", u"aaab", -1, {}},
        {u"(?:ab)*+ab", u"", u"ababab", -1, {}},
    });
    auto re = compiled(u"(?P<year>\\d{4})-(?P<month>\\d\\d)(x)?");
    ASSERT_TRUE(re);
    EXPECT_EQ(re->groupCount(), 3u);
    EXPECT_EQ(re->groupNumber(u"year"), 1);
    EXPECT_EQ(re->groupNumber(u"month"), 2);
    EXPECT_EQ(re->groupNumber(u"day"), -1);
    EXPECT_EQ(narrow(re->groupName(2)), "month");
    EXPECT_TRUE(re->groupName(3).empty());
}

TEST(Avm2RegExpEngine, StartIndexAndAnchoredMatch)
{
    auto re = compiled(u"o");
    ASSERT_TRUE(re);
    EXPECT_EQ(re->exec(u"foo", 2).start(0), 2);
    EXPECT_FALSE(re->exec(u"foo", 3).found);
    EXPECT_FALSE(re->exec(u"foo", 9).found);
    EXPECT_FALSE(re->matchAt(u"foo", 0).found);
    EXPECT_TRUE(re->matchAt(u"foo", 1).found);
    auto start = compiled(u"^a");
    ASSERT_TRUE(start);
    EXPECT_FALSE(start->exec(u"aa", 1).found);
    EXPECT_TRUE(start->exec(u"aa", 0).found);
    auto empty = compiled(u"x*");
    ASSERT_TRUE(empty);
    auto m = empty->exec(u"ab", 2);
    ASSERT_TRUE(m.found);
    EXPECT_EQ(m.start(0), 2);
    EXPECT_EQ(m.end(0), 2);
}

TEST(Avm2RegExpEngine, BadPatternsAreSyntaxErrors)
{
    const std::u16string_view bad[] = {
        u"(", u")", u"a)", u"[a", u"a**", u"*a", u"+", u"?", u"{2}", u"a{3,1}", u"a{70000}", u"\\", u"[\\",
        u"(?<n>a)(?<n>b)", u"(?P=missing)", u"\\k<missing>", u"\\k", u"(?Q)", u"(?P>x)", u"\\p{Bogus}", u"[z-a]",
        u"^*", u"\\b+", u"(?<1a>x)", u"(?#open", u"(?i",
    };
    for (auto pattern : bad) {
        auto r = Avm2RegExpEngine::compile(pattern, {});
        EXPECT_FALSE(r.program) << narrow(pattern);
        EXPECT_FALSE(r.error.empty()) << narrow(pattern);
    }
    // Deep nesting stops with an error instead of running the stack out.
    std::u16string deep(100000, u'(');
    EXPECT_FALSE(Avm2RegExpEngine::compile(deep, {}).program);
    std::u16string deepest = std::u16string(390, u'(') + u"x" + std::u16string(390, u')');
    auto deepestRe = compiled(deepest);
    ASSERT_TRUE(deepestRe);
    EXPECT_TRUE(deepestRe->exec(u"x", 0).found);
    std::u16string nested;
    for (int i = 0; i < 200; ++i)
        nested += u"(";
    for (int i = 0; i < 200; ++i)
        nested += u"a)";
    nested += u"*";
    auto ok = compiled(nested);
    ASSERT_TRUE(ok);
    // The outer group needs 200 units: on five it repeats no times.
    auto m = ok->exec(u"aaaaa", 0);
    EXPECT_TRUE(m.found);
    EXPECT_EQ(m.end(0), 0);
    m = ok->exec(std::u16string(400, u'a'), 0);
    EXPECT_TRUE(m.found);
    EXPECT_EQ(m.end(0), 400);
    EXPECT_EQ(m.start(200), 200);  // the innermost group, in the second round
}

TEST(Avm2RegExpEngine, HostilePatternsGiveUpWithinTheBudget)
{
    struct Hostile {
        std::u16string_view pattern;
        std::u16string input;
    };
    const Hostile hostile[] = {
        {u"(a*)*b", std::u16string(40, u'a')},
        {u"(x+x+)+y", std::u16string(40, u'x')},
        {u"(a|aa)+$", std::u16string(60, u'a') + u"b"},
        {u"(?:a?){30}a{30}", std::u16string(30, u'a')},
        {u".*.*.*=.*;", std::u16string(5000, u'x')},
    };
    for (const auto& h : hostile) {
        auto re = compiled(h.pattern);
        ASSERT_TRUE(re);
        auto m = re->exec(h.input, 0, 200000);
        EXPECT_TRUE(m.gaveUp) << narrow(h.pattern);
        EXPECT_FALSE(m.found) << narrow(h.pattern);
    }
    // The same budget is plenty for an ordinary match.
    auto plain = compiled(u"(\\w+)@(\\w+)\\.com");
    ASSERT_TRUE(plain);
    auto m = plain->exec(u"write to someone@example.com today", 0, 200000);
    EXPECT_TRUE(m.found);
    EXPECT_FALSE(m.gaveUp);
    EXPECT_TRUE(plain->exec(u"someone@example.com", 0, 5).gaveUp);
}

TEST(Avm2RegExpEngine, TheBudgetCountsPerStartPosition)
{
    // A scan over many start positions that each fail at once is no hostile
    // pattern, though all the positions together take more steps than one may.
    std::u16string text(100000, u'a');
    text += u'y';
    auto re = compiled(u"[xy]");
    ASSERT_TRUE(re);
    auto m = re->exec(text, 0, 100000);
    EXPECT_TRUE(m.found);
    EXPECT_EQ(m.start(0), 100000);
    // But the whole search has its limit too.
    auto slow = compiled(u"a{1,20}b");
    ASSERT_TRUE(slow);
    EXPECT_TRUE(slow->exec(text.substr(0, 100000), 0, 100000).gaveUp);
}

TEST(Avm2RegExpEngine, LongInputsNeedNoDeepStack)
{
    std::u16string text(200000, u'a');
    for (size_t i = 1; i < text.size(); i += 3)
        text[i] = u'b';
    auto re = compiled(u"(a|b)*");
    ASSERT_TRUE(re);
    auto m = re->exec(text, 0);
    ASSERT_TRUE(m.found);
    EXPECT_FALSE(m.gaveUp);
    EXPECT_EQ(m.end(0), static_cast<int32_t>(text.size()));
    EXPECT_EQ(m.start(1), static_cast<int32_t>(text.size() - 1));
    auto lazy = compiled(u"[ab]*?$");
    ASSERT_TRUE(lazy);
    EXPECT_EQ(lazy->exec(text, 0).end(0), static_cast<int32_t>(text.size()));
    auto behind = compiled(u"(?<=b)a(?=a)");
    ASSERT_TRUE(behind);
    EXPECT_EQ(behind->exec(text, 0).start(0), 2);
}

TEST(Avm2RegExpEngine, FlagsReadAndWriteAsTheConstructorDoes)
{
    auto f = Avm2RegExpEngine::parseFlags(u"sxgim");
    EXPECT_TRUE(f.global && f.ignoreCase && f.multiline && f.dotAll && f.extended);
    EXPECT_EQ(narrow(Avm2RegExpEngine::flagLetters(f)), "gimsx");
    auto none = Avm2RegExpEngine::parseFlags(u"|%?-/.\u3042aSXGIM");
    EXPECT_EQ(narrow(Avm2RegExpEngine::flagLetters(none)), "");
    EXPECT_EQ(narrow(Avm2RegExpEngine::flagLetters(Avm2RegExpEngine::parseFlags(u"ssgg"))), "gs");
    auto re = compiled(u"a", u"mi");
    ASSERT_TRUE(re);
    EXPECT_TRUE(re->flags().multiline);
    EXPECT_TRUE(re->flags().ignoreCase);
    EXPECT_FALSE(re->flags().global);
}
