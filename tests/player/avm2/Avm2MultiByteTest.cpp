// flash.utils.escapeMultiByte and unescapeMultiByte, flash.crypto's
// generateRandomBytes, and the names of the flash.errors classes.

#include "tests/support/As3ScriptRun.h"

#include <gtest/gtest.h>

using as3run::AbcAssembler;
using as3run::AbcCode;

TEST(Avm2MultiByte, EscapesUtf8BytesAndBack)
{
    struct Case {
        const char* function;
        const char* text;
        const char* want;
    };
    const Case cases[] = {
        { "escapeMultiByte", "a b\xC3\xA9-9", "a%20b%C3%A9%2D9" },
        { "escapeMultiByte", "\xF0\x9F\x91\xBE", "%F0%9F%91%BE" },
        { "unescapeMultiByte", "%F0%9F%91%BE", "\xF0\x9F\x91\xBE" },
        { "unescapeMultiByte", "x%4fy", "xOy" },
        // Broken escapes: "%G" goes and what follows stays, "%AG" goes whole.
        { "unescapeMultiByte", "%GA", "A" },
        { "unescapeMultiByte", "%AGb", "b" },
        { "unescapeMultiByte", "%", "" },
    };
    for (const Case& c : cases) {
        auto lines = as3run::run([&](AbcAssembler&, AbcCode& code) {
            std::string fn = std::string("flash.utils::") + c.function;
            code.findpropstrict("trace").findpropstrict(fn).pushstring(c.text).callproperty(fn, 1);
            code.callpropvoid("trace", 1);
        });
        ASSERT_EQ(lines.size(), 1u) << c.text;
        EXPECT_EQ(lines[0], c.want) << c.function << " " << c.text;
    }
}

TEST(Avm2MultiByte, RandomBytesComeInTheLengthAsked)
{
    auto lines = as3run::runText("findpropstrict trace\nfindpropstrict flash.crypto::generateRandomBytes\npushbyte 7\n"
                                 "callproperty flash.crypto::generateRandomBytes, 1\ngetproperty length\n"
                                 "callpropvoid trace, 1\n");
    EXPECT_EQ(lines, std::vector<std::string> { "7" });
}

TEST(Avm2MultiByte, FlashErrorsAreNamedError)
{
    auto lines = as3run::runText(
        "findpropstrict trace\nfindpropstrict flash.errors::EOFError\npushstring \"end\"\npushbyte 3\n"
        "constructprop flash.errors::EOFError, 2\ncallpropvoid trace, 1\n"
        "findpropstrict trace\ngetlex flash.errors::StackOverflowError\ngetproperty prototype\ngetproperty name\n"
        "callpropvoid trace, 1\n");
    std::vector<std::string> want = { "Error: end", "StackOverflowError" };
    EXPECT_EQ(lines, want);
}
