// The String methods as the player runs them: search and match read a text
// pattern as a regular expression, the global walks, split's empty matches and
// limit, replace's $ forms, substr's negative counts and the null texts.

#include "tests/support/As3ScriptRun.h"

#include <gtest/gtest.h>

namespace {

/// Traces subject.method(args...) for each case; args are in the text form.
std::string call(const std::string& subject, const std::string& method, const std::string& args, int argc)
{
    return "findpropstrict trace\npushstring \"" + subject + "\"\n" + args + "callproperty " + method + ", "
        + std::to_string(argc) + "\ncallpropvoid trace, 1\n";
}

std::string regexp(const std::string& source, const std::string& flags)
{
    return "getlex RegExp\npushstring \"" + source + "\"\npushstring \"" + flags + "\"\nconstruct 2\n";
}

}  // namespace

TEST(Avm2StringPatterns, MethodsWithRegularExpressions)
{
    struct Case {
        std::string code;
        const char* want;
    };
    const Case cases[] = {
        // A text pattern of search and match is a regular expression.
        { call("AAA", "search", "pushstring \"(.)*\"\n", 1), "0" },
        { call("a.b", "search", "pushstring \".b\"\n", 1), "1" },
        { call("AAA", "match", "pushstring \"(A)(A)\"\n", 1), "AA,A,A" },
        // A global match with none is an empty array; the walk stops at the end.
        { call("abc", "match", regexp("x", "g"), 1), "" },
        { call("AAA", "match", regexp("(...)*", "g"), 1), "AAA" },
        // replace goes on to the end, empty matches included.
        { call("aaa", "replace", regexp("", "g") + "pushstring \"x\"\n", 2), "xaxaxax" },
        { call("12 12", "replace", regexp(".*", "g") + "pushstring \"x\"\n", 2), "xx" },
        { call("abc", "replace", regexp("(b)", "") + "pushstring \"<$01>\"\n", 2), "a<b1>c" },
        { call("abc", "replace", regexp("(b)", "") + "pushstring \"<$10>\"\n", 2), "a<b0>c" },
        { call("abc", "replace", regexp("(b)", "") + "pushstring \"<$2>\"\n", 2), "a<$2>c" },
        // Only the empty pattern splits between characters.
        { call("abc", "split", regexp("", "") , 1), "a,b,c" },
        { call("abc", "split", regexp("x*", ""), 1), "abc" },
        { call("abbcbbd", "split", regexp("(b)b", "") + "pushbyte 2\n", 2), "a,b,c" },
        // substr counts a negative length back from the end.
        { call("abcdefg", "substr", "pushbyte 1\npushbyte -2\n", 2), "bcdef" },
        { call("abcdefg", "substr", "pushbyte 2\npushbyte -2\n", 2), "" },
        { call("abcdefg", "substr", "pushbyte 2\npushundefined\n", 2), "" },
        { call("a null", "indexOf", "pushnull\n", 1), "-1" },
    };
    for (const Case& c : cases) {
        auto lines = as3run::runText(c.code);
        ASSERT_EQ(lines.size(), 1u) << c.code;
        EXPECT_EQ(lines[0], c.want) << c.code;
    }
}

TEST(Avm2StringPatterns, ReplaceLeavesLastIndexAlone)
{
    auto lines = as3run::runText(regexp("a", "g") + "dup\npushbyte 1\nsetproperty lastIndex\nsetlocal1\n"
        + call("aaaa", "replace", "getlocal1\npushstring \"x\"\n", 2)
        + "findpropstrict trace\ngetlocal1\ngetproperty lastIndex\ncallpropvoid trace, 1\n");
    std::vector<std::string> want = { "xxxx", "1" };
    EXPECT_EQ(lines, want);
}
