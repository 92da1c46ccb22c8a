// JSON: parse with its grammar's errors and a reviver, stringify with
// replacers, indents, toJSON, sealed objects and cycles.

#include "tests/support/As3ScriptRun.h"

#include <gtest/gtest.h>

using as3run::AbcAssembler;
using as3run::AbcCode;
using as3run::errorLine;

namespace {

/// Traces JSON.stringify(JSON.parse(text)) (or the error of parsing it).
std::vector<std::string> roundTrip(const std::string& text)
{
    return as3run::run([&](AbcAssembler&, AbcCode& c) {
        c.findpropstrict("trace").getlex("JSON").getlex("JSON").pushstring(text);
        c.callproperty("parse", 1).callproperty("stringify", 1).callpropvoid("trace", 1);
    }, 13);
}

}  // namespace

TEST(Avm2Json, ParsesTheGrammarAndNothingElse)
{
    struct Case {
        const char* text;
        const char* want;
    };
    const std::string bad = "SyntaxError: Error #1132: Invalid JSON parse input.";
    const Case cases[] = {
        { R"({"a": [1, 2.5, -0.5e1, true, null], "b": {"c": "x\u0041\/"}})",
            R"({"a":[1,2.5,-5,true,null],"b":{"c":"xA/"}})" },
        { " \t\r\n 7 ", "7" },
        { R"("tab\there")", R"("tab\there")" },
        { "-", bad.c_str() },
        { "1.", bad.c_str() },
        { "01", bad.c_str() },
        { "[1,]", bad.c_str() },
        { R"({"a" 1})", bad.c_str() },
        { R"("\z")", bad.c_str() },
        { R"("\u00G0")", bad.c_str() },
        { "\"a\nb\"", bad.c_str() },
        { "nul", bad.c_str() },
        { "\v1", bad.c_str() },
        { "", bad.c_str() },
    };
    for (const Case& c : cases) {
        auto lines = roundTrip(c.text);
        ASSERT_EQ(lines.size(), 1u) << c.text;
        EXPECT_EQ(errorLine(lines[0]), c.want) << c.text;
    }
}

TEST(Avm2Json, DeepNestingIsAnErrorNotACrash)
{
    std::string deep(100000, '[');
    auto lines = roundTrip(deep);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(errorLine(lines[0]), "Error: Error #1023: Stack overflow occurred.");
}

TEST(Avm2Json, ReviverSeesChildrenFirstAndDeletesUndefined)
{
    auto lines = as3run::run([](AbcAssembler& a, AbcCode& c) {
        // function (k, v) { trace(k); return k == "b" ? undefined : v }
        AbcCode f(a);
        f.text("findpropstrict trace\ngetlocal1\ncallpropvoid trace, 1\n"
               "getlocal1\npushstring \"b\"\nifne keep\npushundefined\nreturnvalue\nkeep:\ngetlocal2\nreturnvalue\n");
        uint32_t reviver = a.method({ .params = { 0, 0 } }, f);
        c.text("findpropstrict trace\ngetlex JSON\ngetlex JSON\n"
               "pushstring \"{\\\"a\\\":[5],\\\"b\\\":1}\"\nnewfunction " + std::to_string(reviver)
            + "\ncallproperty parse, 2\ncallproperty stringify, 1\ncallpropvoid trace, 1\n");
    }, 13);
    std::vector<std::string> want = { "0", "a", "b", "", "{\"a\":[5]}" };
    EXPECT_EQ(lines, want);
}

TEST(Avm2Json, StringifyTakesReplacersIndentsAndToJson)
{
    auto lines = as3run::run([](AbcAssembler& a, AbcCode& c) {
        // The object {x: 1, y: "q", f: <a function>, t: {toJSON: function () { return [2] }}}.
        AbcCode toJson(a);
        toJson.text("pushbyte 2\nnewarray 1\nreturnvalue\n");
        uint32_t toJsonFn = a.method({}, toJson);
        std::string object = "pushstring \"x\"\npushbyte 1\npushstring \"y\"\npushstring \"q\"\n"
                             "pushstring \"f\"\nnewfunction " + std::to_string(toJsonFn) + "\n"
                             "pushstring \"t\"\npushstring \"toJSON\"\nnewfunction " + std::to_string(toJsonFn)
            + "\nnewobject 1\nnewobject 4\nsetlocal1\n";
        c.text(object
            + "findpropstrict trace\ngetlex JSON\ngetlocal1\ncallproperty stringify, 1\ncallpropvoid trace, 1\n"
              // A list of names keeps those, in its order.
              "findpropstrict trace\ngetlex JSON\ngetlocal1\npushstring \"y\"\npushstring \"x\"\nnewarray 2\n"
              "callproperty stringify, 2\ncallpropvoid trace, 1\n"
              // A number indent; a string one is cut to ten characters.
              "findpropstrict trace\ngetlex JSON\ngetlocal1\npushnull\npushbyte 2\n"
              "callproperty stringify, 3\ncallpropvoid trace, 1\n"
              "findpropstrict trace\ngetlex JSON\npushbyte 1\nnewarray 1\npushnull\n"
              "pushstring \"0123456789abc\"\ncallproperty stringify, 3\ncallpropvoid trace, 1\n"
              // A replacer that is neither function nor array.
              "getlex JSON\ngetlocal1\npushbyte 3\ncallpropvoid stringify, 2\n");
    }, 13);
    std::vector<std::string> want = {
        // An object literal lists its properties last-written first.
        "{\"t\":[2],\"y\":\"q\",\"x\":1}",
        "{\"y\":\"q\",\"x\":1}",
        "{\n  \"t\": [\n    2\n  ],\n  \"y\": \"q\",\n  \"x\": 1\n}",
        "[\n01234567891\n]",
        "TypeError: Error #1131: Replacer argument to JSON stringifier must be an array or a two parameter function.",
    };
    ASSERT_EQ(lines.size(), want.size());
    for (size_t i = 0; i + 1 < want.size(); ++i)
        EXPECT_EQ(lines[i], want[i]) << i;
    EXPECT_EQ(errorLine(lines.back()), want.back());
}

TEST(Avm2Json, AnObjectLiteralListsItsPropertiesLastWrittenFirstAndKeepsTheLastValueOfAName)
{
    // {a: 1, b: true, c: "s", a: 2}
    auto lines = as3run::runText("findpropstrict trace\ngetlex JSON\n"
                                 "pushstring \"a\"\npushbyte 1\npushstring \"b\"\npushtrue\n"
                                 "pushstring \"c\"\npushstring \"s\"\npushstring \"a\"\npushbyte 2\nnewobject 4\n"
                                 "callproperty stringify, 1\ncallpropvoid trace, 1\n", 13);
    EXPECT_EQ(lines, (std::vector<std::string> { "{\"a\":2,\"c\":\"s\",\"b\":true}" }));
}

TEST(Avm2Json, CyclesAreTypeErrors)
{
    auto lines = as3run::runText("newobject 0\nsetlocal1\ngetlocal1\ngetlocal1\nsetproperty me\n"
                                 "getlex JSON\ngetlocal1\ncallpropvoid stringify, 1\n", 13);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(errorLine(lines[0]), "TypeError: Error #1129: Cyclic structure cannot be converted to JSON string.");
}

TEST(Avm2Json, OnlyFromSwf13)
{
    auto lines = as3run::runText("getlex JSON\npop\n", 12);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(errorLine(lines[0]), "ReferenceError: Error #1065: Variable JSON is not defined.");
}
