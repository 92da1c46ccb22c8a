// Vector.<T>: elements converted to the type, range errors at the end, fixed
// vectors, the classes the player makes for each T and the methods that keep
// the type, on scripts the ABC assembler writes.

#include "tests/support/As3ScriptRun.h"

#include <gtest/gtest.h>

using as3run::AbcAssembler;
using as3run::AbcCode;
using as3run::errorLine;
using as3run::ref;

namespace {

/// Code that leaves `new Vector.<param>(args)` in register 1; param "" is `*`.
std::string newVector(const std::string& param, const std::string& args = "", int argc = 0)
{
    std::string t = param.empty() ? "pushnull\n" : "getlex " + param + "\n";
    return "getlex __AS3__.vec::Vector\n" + t + "applytype 1\n" + args + "construct " + std::to_string(argc)
        + "\nsetlocal1\n";
}

const char* const kTraceVector = "findpropstrict trace\ngetlocal1\ncallpropvoid trace, 1\n";

}  // namespace

TEST(Avm2Vector, ElementsTakeTheTypeOfTheVector)
{
    struct Case {
        const char* param;
        const char* want;
    };
    const Case cases[] = {
        { "int", "3,1,0,-2" },
        { "uint", "3,1,0,4294967294" },
        { "Number", "3.7,1,NaN,-2.5" },
        { "String", "3.7,true,x,-2.5" },
        { "Boolean", "true,true,true,true" },
        { "", "3.7,true,x,-2.5" },
    };
    for (const Case& c : cases) {
        auto lines = as3run::runText(newVector(c.param)
            + "getlocal1\npushstring \"3.7\"\npushtrue\npushstring \"x\"\npushdouble -2.5\ncallpropvoid push, 4\n"
            + kTraceVector);
        ASSERT_EQ(lines.size(), 1u) << c.param;
        EXPECT_EQ(lines[0], c.want) << c.param;
    }
}

TEST(Avm2Vector, NewElementsStartAtZeroOrNull)
{
    auto lines = as3run::run([](AbcAssembler& a, AbcCode& c) {
        std::string rt = ref(a.multinameL(a.nsSet({ a.packageNs() })));
        c.text(newVector("int", "pushbyte 2\n", 1) + kTraceVector + newVector("Boolean", "pushbyte 2\n", 1)
            + "findpropstrict trace\ngetlocal1\npushbyte 1\ngetproperty " + rt + "\ncallpropvoid trace, 1\n"
            + "getlocal1\npushbyte 3\nsetproperty length\n" + kTraceVector);
    });
    std::vector<std::string> want = { "0,0", "null", "null,null,null" };
    EXPECT_EQ(lines, want);
}

TEST(Avm2Vector, ReadsAndWritesPastTheEndAreRangeErrors)
{
    struct Case {
        const char* code;  // after register 1 holds an empty Vector.<int> and register 2 the element name
        const char* want;
    };
    const Case cases[] = {
        { "getlocal1\npushbyte 0\nget\npop\n", "RangeError: Error #1125: The index 0 is out of range 0." },
        { "getlocal1\npushbyte 1\npushbyte 5\nset\n", "RangeError: Error #1125: The index 1 is out of range 0." },
        { "getlocal1\npushstring \"-1\"\nget\npop\n", "RangeError: Error #1125: The index -1 is out of range 0." },
        { "getlocal1\npushdouble 2.5\npushbyte 5\nset\n", "RangeError: Error #1125: The index 2.5 is out of range 0." },
        { "getlocal1\npushstring \"foo\"\nget\npop\n",
            "ReferenceError: Error #1069: Property foo not found on __AS3__.vec.Vector.<int> and there is no default value." },
        { "getlocal1\npushbyte 0\npushbyte 5\nset\nfindpropstrict trace\ngetlocal1\ncallpropvoid trace, 1\n", "5" },
    };
    for (const Case& c : cases) {
        auto lines = as3run::run([&](AbcAssembler& a, AbcCode& code) {
            std::string rt = ref(a.multinameL(a.nsSet({ a.packageNs() })));
            std::string body = c.code;
            for (auto [from, to] : { std::pair<std::string, std::string> { "get\n", "getproperty " + rt + "\n" },
                     { "set\n", "setproperty " + rt + "\n" } }) {
                for (size_t at = body.find(from); at != std::string::npos; at = body.find(from, at + to.size()))
                    body.replace(at, from.size(), to);
            }
            code.text(newVector("int") + body);
        });
        ASSERT_EQ(lines.size(), 1u) << c.code;
        EXPECT_EQ(errorLine(lines[0]), c.want) << c.code;
    }
}

TEST(Avm2Vector, FixedVectorsKeepTheirLength)
{
    const char* const changes[] = {
        "getlocal1\npushbyte 1\ncallpropvoid push, 1\n",
        "getlocal1\ncallpropvoid push, 0\n",
        "getlocal1\ncallpropvoid pop, 0\n",
        "getlocal1\npushbyte 9\nsetproperty length\n",
    };
    for (const char* change : changes) {
        auto lines = as3run::runText(newVector("int", "pushbyte 2\npushtrue\n", 2) + change + kTraceVector);
        ASSERT_EQ(lines.size(), 1u) << change;
        EXPECT_EQ(errorLine(lines[0]), "RangeError: Error #1126: Cannot change the length of a fixed Vector.") << change;
    }
    // Elements of a fixed vector still change, and splice is let through as the player does.
    auto lines = as3run::run([](AbcAssembler& a, AbcCode& c) {
        std::string rt = ref(a.multinameL(a.nsSet({ a.packageNs() })));
        c.text(newVector("int", "pushbyte 3\npushtrue\n", 2) + "getlocal1\npushbyte 0\npushbyte 7\nsetproperty " + rt
            + "\ngetlocal1\npushbyte 1\npushbyte 1\ncallpropvoid splice, 2\n" + kTraceVector);
    });
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "7,0");
}

TEST(Avm2Vector, EachElementTypeHasOneClass)
{
    auto lines = as3run::runText(
        "findpropstrict flash.utils::getQualifiedClassName\n" + newVector("String") + "getlocal1\n"
        "callproperty flash.utils::getQualifiedClassName, 1\n"
        "findpropstrict trace\nswap\ncallpropvoid trace, 1\n"
        // Vector.<String> is a Vector.<*>; Vector.<int> is not.
        "findpropstrict trace\ngetlocal1\ngetlex __AS3__.vec::Vector\npushnull\napplytype 1\nistypelate\n"
        "callpropvoid trace, 1\n"
        + newVector("int") + "findpropstrict trace\ngetlocal1\ngetlex __AS3__.vec::Vector\npushnull\napplytype 1\n"
        "istypelate\ncallpropvoid trace, 1\n"
        // Applying the same type twice gives the same class.
        "findpropstrict trace\ngetlex __AS3__.vec::Vector\ngetlex String\napplytype 1\n"
        "getlex __AS3__.vec::Vector\ngetlex String\napplytype 1\nstrictequals\ncallpropvoid trace, 1\n"
        "findpropstrict trace\ngetlex __AS3__.vec::Vector\ngetlex int\napplytype 1\ncallpropvoid trace, 1\n");
    std::vector<std::string> want = { "__AS3__.vec::Vector.<String>", "true", "false", "true", "[class Vector.<int>]" };
    EXPECT_EQ(lines, want);
}

TEST(Avm2Vector, MethodsKeepTheType)
{
    auto lines = as3run::run([](AbcAssembler& a, AbcCode& c) {
        // function (x) { return x + "5" }: map's results go back to int.
        AbcCode f(a);
        f.text("getlocal1\npushstring \"5\"\nadd\nreturnvalue\n");
        uint32_t appendFive = a.method({ .params = { 0 } }, f);
        c.text(newVector("int")
            + "getlocal1\npushbyte 3\npushbyte 1\npushbyte 2\ncallpropvoid push, 3\n"
            // map: "35", "15", "25" as ints; the result is a Vector.<int> again.
            "findpropstrict trace\ngetlocal1\nnewfunction " + std::to_string(appendFive)
            + "\ncallproperty map, 1\ndup\nsetlocal2\ncallpropvoid trace, 1\n"
            "findpropstrict trace\ngetlocal2\ngetlex __AS3__.vec::Vector\ngetlex int\napplytype 1\nistypelate\n"
            "callpropvoid trace, 1\n"
            // sort(NUMERIC) sorts in place and answers the vector.
            "getlocal2\npushbyte 16\ncallpropvoid sort, 1\n"
            "findpropstrict trace\ngetlocal2\ncallpropvoid trace, 1\n"
            // splice(1, -1): a negative count counts from the end, so one element goes.
            "findpropstrict trace\ngetlocal2\npushbyte 1\npushbyte -1\ncallproperty splice, 2\ncallpropvoid trace, 1\n"
            "findpropstrict trace\ngetlocal2\ncallpropvoid trace, 1\n"
            // indexOf converts what it looks for to the element type.
            "findpropstrict trace\ngetlocal2\npushstring \"35\"\ncallproperty indexOf, 1\ncallpropvoid trace, 1\n"
            // Vector.<int>(array) converts; pop of an empty number vector is 0.
            "findpropstrict trace\ngetlex __AS3__.vec::Vector\ngetlex int\napplytype 1\n"
            "pushnull\npushstring \"7\"\npushdouble 8.9\nnewarray 2\ncall 1\ncallpropvoid trace, 1\n"
            + newVector("uint") + "findpropstrict trace\ngetlocal1\ncallproperty pop, 0\ncallpropvoid trace, 1\n"
            // concat of an int and a uint vector is a TypeError.
            + "getlocal2\ngetlocal1\ncallpropvoid concat, 1\n");
    });
    std::vector<std::string> want = { "35,15,25", "true", "15,25,35", "25", "15,35", "1", "7,8", "0" };
    ASSERT_EQ(lines.size(), want.size() + 1) << lines[0];
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(lines[i], want[i]) << i;
    EXPECT_EQ(errorLine(lines.back()).substr(0, 22), "TypeError: Error #1034");
}
