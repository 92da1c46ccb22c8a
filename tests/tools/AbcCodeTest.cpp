// The ABC code builder: the instruction table, operand encodings, branch and
// switch offsets, the depths it computes, and the text form.

#include "tools/AbcAssembler.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

using swfwriter::AbcAssembler;
using swfwriter::AbcCode;
using swfwriter::AbcOpcode;
using swfwriter::AbcOperands;
using swfwriter::Bytes;

namespace {

Bytes codeOf(const AbcCode& code)
{
    return code.assemble().code;
}

TEST(AbcOpcode, TableHasOneEntryPerByteAndName)
{
    size_t count = 0;
    const AbcOpcode* all = AbcOpcode::all(&count);
    EXPECT_EQ(count, 167u);
    std::set<uint8_t> bytes;
    std::set<std::string_view> names;
    for (size_t i = 0; i < count; ++i) {
        EXPECT_TRUE(bytes.insert(all[i].code).second) << all[i].name;
        EXPECT_TRUE(names.insert(all[i].name).second) << all[i].name;
        EXPECT_EQ(AbcOpcode::byCode(all[i].code), &all[i]);
        EXPECT_EQ(AbcOpcode::byName(all[i].name), &all[i]);
        if (i > 0) {
            EXPECT_LT(all[i - 1].code, all[i].code);
        }
    }
    EXPECT_EQ(AbcOpcode::byCode(0x00), nullptr);
    EXPECT_EQ(AbcOpcode::byCode(0xFF), nullptr);
}

TEST(AbcOpcode, NamesAreFoundWithOrWithoutUnderscores)
{
    const std::pair<const char*, uint8_t> names[] = {
        { "getlocal_0", 0xD0 }, { "getlocal0", 0xD0 }, { "setlocal3", 0xD7 }, { "throw", 0x03 },
        { "not", 0x96 }, { "bitand", 0xA8 }, { "typeof", 0x95 }, { "CONVERT_S", 0x70 }, { "incrementi", 0xC0 },
        { "lookupswitch", 0x1B }, { "debugfile", 0xF1 }, { "in", 0xB4 },
    };
    for (const auto& [name, code] : names) {
        const AbcOpcode* op = AbcOpcode::byName(name);
        ASSERT_NE(op, nullptr) << name;
        EXPECT_EQ(op->code, code) << name;
    }
    EXPECT_EQ(AbcOpcode::byName("getlocal_9"), nullptr);
    EXPECT_EQ(AbcOpcode::byName("mark"), nullptr);
}

struct EncodingCase {
    const char* what;
    void (*write)(AbcCode&);
    Bytes bytes;
};

TEST(AbcCode, OperandsAreWrittenInTheirEncodings)
{
    const EncodingCase cases[] = {
        { "u30 register", [](AbcCode& c) { c.getlocal(200); }, { 0x62, 0xC8, 0x01 } },
        { "u8 signed byte", [](AbcCode& c) { c.pushbyte(-1); }, { 0x24, 0xFF } },
        { "u8 scope index", [](AbcCode& c) { c.getscopeobject(1); }, { 0x65, 0x01 } },
        { "short", [](AbcCode& c) { c.pushshort(1000); }, { 0x25, 0xE8, 0x07 } },
        { "negative short", [](AbcCode& c) { c.pushshort(-300); }, { 0x25, 0xD4, 0xFD, 0xFF, 0xFF, 0x03 } },
        { "two u30", [](AbcCode& c) { c.hasnext2(1, 2); }, { 0x32, 0x01, 0x02 } },
        { "index and count", [](AbcCode& c) { c.callmethod(130, 3); }, { 0x43, 0x82, 0x01, 0x03 } },
        { "name and count", [](AbcCode& c) { c.callproperty(5, 2); }, { 0x46, 0x05, 0x02 } },
        { "debug", [](AbcCode& c) { c.debug(1, 2, 3, 0); }, { 0xEF, 0x01, 0x02, 0x03, 0x00 } },
        { "no operands", [](AbcCode& c) { c.throw_().not_().bitand_().bitor_().typeof_().in(); },
            { 0x03, 0x96, 0xA8, 0xA9, 0x95, 0xB4 } },
        { "raw op", [](AbcCode& c) { c.op(0xFE, { 1, 300 }); }, { 0xFE, 0x01, 0xAC, 0x02 } },
        { "raw bytes", [](AbcCode& c) { c.bytes({ 0x10, 0x00 }); }, { 0x10, 0x00 } },
    };
    for (const EncodingCase& c : cases) {
        AbcAssembler abc;
        AbcCode code(abc);
        c.write(code);
        EXPECT_EQ(codeOf(code), c.bytes) << c.what;
    }
}

TEST(AbcCode, ValuesGoIntoThePools)
{
    AbcAssembler abc;
    AbcCode code(abc);
    code.pushstring("hi").pushint(-7).pushuint(7).pushdouble(2.5).pushstring("hi").getlex("flash.utils::getTimer");
    EXPECT_EQ(codeOf(code), (Bytes { 0x2C, 0x01, 0x2D, 0x01, 0x2E, 0x01, 0x2F, 0x01, 0x2C, 0x01, 0x60, 0x01 }));
    EXPECT_EQ(abc.string("hi"), 1u);
    EXPECT_EQ(abc.integer(-7), 1u);
    EXPECT_EQ(abc.qname(abc.packageNs("flash.utils"), "getTimer"), 1u);
}

TEST(AbcCode, TraceFindsTheGlobalFunctionAndCallsItWithOneArgument)
{
    AbcAssembler abc;
    AbcCode code(abc);
    code.trace("hello").pushbyte(3).traceTop();
    // trace is QName(PackageNamespace(""), "trace"): multiname 1; "hello" is string 3.
    EXPECT_EQ(codeOf(code),
        (Bytes { 0x5D, 0x01, 0x2C, 0x03, 0x4F, 0x01, 0x01, 0x24, 0x03, 0x5D, 0x01, 0x2B, 0x4F, 0x01, 0x01 }));
    EXPECT_EQ(abc.qname(abc.packageNs(""), "trace"), 1u);
    EXPECT_EQ(code.assemble().maxStack, 2u);
}

TEST(AbcCode, BranchOffsetsCountFromTheEndOfTheBranch)
{
    AbcAssembler abc;
    AbcCode forward(abc);
    forward.jump("over").nop().mark("over").returnvoid();
    EXPECT_EQ(codeOf(forward), (Bytes { 0x10, 0x01, 0x00, 0x00, 0x02, 0x47 }));

    AbcCode backward(abc);
    backward.mark("top").label().nop().pushtrue().iftrue("top").returnvoid();
    EXPECT_EQ(codeOf(backward), (Bytes { 0x09, 0x02, 0x26, 0x11, 0xF9, 0xFF, 0xFF, 0x47 }));

    AbcCode self(abc);
    self.mark("here").jump("here");
    EXPECT_EQ(codeOf(self), (Bytes { 0x10, 0xFC, 0xFF, 0xFF }));
}

TEST(AbcCode, LookupswitchOffsetsCountFromTheSwitchItself)
{
    AbcAssembler abc;
    AbcCode code(abc);
    code.pushbyte(0).lookupswitch("dflt", { "a", "b" });
    code.mark("a").returnvoid().mark("b").returnvoid().mark("dflt").returnvoid();
    // The switch starts at 2 and is 11 bytes long: a is at 13, b at 14, dflt at 15.
    EXPECT_EQ(codeOf(code),
        (Bytes { 0x24, 0x00, 0x1B, 0x0D, 0x00, 0x00, 0x01, 0x0B, 0x00, 0x00, 0x0C, 0x00, 0x00, 0x47, 0x47, 0x47 }));
}

TEST(AbcCode, LabelsMustBePlacedOnce)
{
    AbcAssembler abc;
    AbcCode code(abc);
    code.jump("nowhere");
    EXPECT_THROW(code.assemble(), std::invalid_argument);
    AbcCode twice(abc);
    twice.mark("x");
    EXPECT_THROW(twice.mark("x"), std::invalid_argument);
    AbcCode range(abc);
    range.mark("a").returnvoid().exception("a", "b", "a");
    EXPECT_THROW(range.assemble(), std::invalid_argument);
}

struct DepthCase {
    const char* code;
    uint32_t maxStack, scopeDepth, registers;
};

TEST(AbcCode, DepthsFollowEveryPath)
{
    const DepthCase cases[] = {
        { "getlocal0\npushscope\nreturnvoid", 1, 1, 1 },
        { "pushbyte 1\npushbyte 2\nadd\npushbyte 3\nmultiply\nreturnvalue", 2, 0, 0 },
        { "findpropstrict trace\npushstring \"a\"\npushstring \"b\"\ncallpropvoid trace, 2\nreturnvoid", 3, 0, 0 },
        { "pushstring \"k\"\npushbyte 1\npushstring \"j\"\npushbyte 2\nnewobject 2\npushnull\npushnull\npushnull\n"
          "pushnull\nreturnvalue",
            5, 0, 0 },
        { "pushnull\npushnull\npushnull\nnewarray 3\ndup\ndup\nreturnvalue", 3, 0, 0 },
        { "pushtrue\niffalse other\npushbyte 1\npushbyte 2\npop\njump end\nother:\npushbyte 3\nend:\nreturnvalue", 2, 0,
            0 },
        { "returnvoid\npushbyte 1\npushbyte 2\npushbyte 3\nreturnvoid", 0, 0, 0 },
        { "top:\nlabel\npushbyte 1\npushbyte 1\nifeq top\nreturnvoid", 2, 0, 0 },
        { "getlocal0\npushscope\ngetlocal0\npushwith\npopscope\npopscope\ngetlocal0\npushscope\nreturnvoid", 1, 2,
            1 },
        { "getlocal 5\nsetlocal_3\nhasnext2 7, 2\nkill 9\ninclocal_i 4\ndeclocal 1\npop\nreturnvoid", 1, 0, 10 },
        { "pushbyte 0\nlookupswitch d, c\nc:\npushbyte 1\npushbyte 1\npushbyte 1\nreturnvalue\nd:\nreturnvoid", 3, 0,
            0 },
        { "getlocal0\ngetlocal1\ngetlocal2\ncall 1\nconstruct 0\ncallmethod 1, 0\nreturnvalue", 3, 0, 3 },
        { "getlocal0\ngetlocal0\nconstructsuper 1\ngetlocal0\nconstructprop Foo, 0\nreturnvalue", 2, 0, 1 },
    };
    for (const DepthCase& c : cases) {
        AbcAssembler abc;
        AbcCode code(abc);
        code.text(c.code);
        const AbcCode::Assembled a = code.assemble();
        EXPECT_EQ(a.maxStack, c.maxStack) << c.code;
        EXPECT_EQ(a.scopeDepth, c.scopeDepth) << c.code;
        EXPECT_EQ(a.registers, c.registers) << c.code;
    }
}

TEST(AbcCode, RuntimeNamePartsArePopped)
{
    AbcAssembler abc;
    AbcCode code(abc);
    // getproperty of RTQNameL pops the object, the namespace and the name: one value is left.
    code.getlocal_0().pushnull().pushstring("x").getproperty(abc.rtqnameL());
    code.pushnull().pushnull().pushnull().pop().pop().pop().returnvalue();
    EXPECT_EQ(code.assemble().maxStack, 4u);

    AbcCode one(abc);
    one.getlocal_0().pushstring("x").getproperty(abc.multinameL(abc.nsSet({ abc.packageNs() })));
    one.pushnull().pushnull().pushnull().returnvalue();
    EXPECT_EQ(one.assemble().maxStack, 4u);
}

TEST(AbcCode, HandlersStartWithTheThrownValueAndNoScopes)
{
    AbcAssembler abc;
    AbcCode code(abc);
    code.getlocal_0().pushscope();
    code.mark("from").pushnull().throw_().mark("to");
    code.mark("catch").getlocal_0().pushscope().pushbyte(1).pushbyte(2).add().returnvalue();
    code.exception("from", "to", "catch");
    const AbcCode::Assembled a = code.assemble();
    EXPECT_EQ(a.maxStack, 3u);
    EXPECT_EQ(a.scopeDepth, 1u);
    ASSERT_EQ(a.exceptions.size(), 1u);
    EXPECT_EQ(a.exceptions[0].from, 2u);
    EXPECT_EQ(a.exceptions[0].to, 4u);
    EXPECT_EQ(a.exceptions[0].target, 4u);
}

TEST(AbcCode, TextGivesTheSameCodeAndPoolsAsCalls)
{
    AbcAssembler byCalls, byText;
    AbcCode calls(byCalls);
    calls.getlocal_0().pushscope().mark("loop").pushbyte(-3).pushshort(-300).pushint(100000).pushuint(4000000000u)
        .pushdouble(0.25).pushdouble(-1.5e3).pushstring("a \"b\"\n").findpropstrict("flash.utils::getTimer")
        .callproperty("flash.utils::getTimer", 0).getproperty(5).getlex("trace").getscopeobject(0).setlocal_1()
        .iflt("loop").lookupswitch("loop", { "end", "loop" }).mark("end").debugfile("f.as").debugline(12)
        .debug(1, byCalls.string("x"), 2, 0).convert_s().coerce_a().returnvoid();
    byCalls.method({}, calls);

    AbcCode text(byText);
    text.text("  getlocal0            ; names may drop their underscores\n"
              "pushscope\n"
              "loop: pushbyte -3\n"
              "pushshort -300\n"
              "pushint 100000\n"
              "pushuint 4000000000\n"
              "pushdouble 0.25, // a comment\n"
              "pushdouble -1.5e3\n"
              "pushstring \"a \\\"b\\\"\\n\"\n"
              "\n"
              "findpropstrict flash.utils::getTimer\n"
              "callproperty \"flash.utils::getTimer\", 0\n"
              "getproperty #5\n"
              "getlex trace\n"
              "getscopeobject 0\n"
              "setlocal_1\n"
              "iflt loop\n"
              "lookupswitch loop, end, loop\n"
              "end:\n"
              "debugfile \"f.as\"\n"
              "debugline 12\n"
              "debug 1, \"x\", 2, 0\n"
              "convert_s\n"
              "coerce_a\n"
              "returnvoid");
    byText.method({}, text);
    EXPECT_EQ(codeOf(text), codeOf(calls));
    EXPECT_EQ(byText.finish(), byCalls.finish());
}

TEST(AbcCode, TextTakesSpecialDoublesAndRawIndices)
{
    AbcAssembler abc;
    AbcCode code(abc);
    code.text("pushdouble NaN\npushdouble Infinity\npushdouble -Infinity\npushint #9\npushstring #4\n"
              "pushbyte 0xFF\ngetlocal 0x80");
    EXPECT_EQ(codeOf(code),
        (Bytes { 0x2F, 0x01, 0x2F, 0x02, 0x2F, 0x03, 0x2D, 0x09, 0x2C, 0x04, 0x24, 0xFF, 0x62, 0x80, 0x01 }));
}

TEST(AbcCode, TextItCannotReadNamesTheLine)
{
    const char* bad[] = {
        "nop\nfrobnicate",
        "getlocal",
        "getlocal 1, 2",
        "pushstring \"open",
        "pushstring 12",
        "jump 12",
        "lookupswitch only",
        "getlocal -1",
        "callproperty 5, 1",
        "pushint x",
        "nop @",
    };
    for (const char* text : bad) {
        AbcAssembler abc;
        AbcCode code(abc);
        try {
            code.text(text);
            ADD_FAILURE() << "accepted: " << text;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find("line "), std::string::npos) << e.what();
        }
    }
}

TEST(AbcCode, EveryInstructionHasItsCall)
{
    // Each call writes its instruction's byte first; the table and the calls agree.
    AbcAssembler abc;
    AbcCode code(abc);
#define KELVANE_ABC_CALL_None(m) code.m()
#define KELVANE_ABC_CALL_Index(m) code.m(1)
#define KELVANE_ABC_CALL_Local(m) code.m(1)
#define KELVANE_ABC_CALL_Count(m) code.m(1)
#define KELVANE_ABC_CALL_Name(m) code.m(1)
#define KELVANE_ABC_CALL_NameCount(m) code.m(1, 1)
#define KELVANE_ABC_CALL_IndexCount(m) code.m(1, 1)
#define KELVANE_ABC_CALL_LocalLocal(m) code.m(1, 1)
#define KELVANE_ABC_CALL_Byte(m) code.m(1)
#define KELVANE_ABC_CALL_Short(m) code.m(1)
#define KELVANE_ABC_CALL_String(m) code.m("s")
#define KELVANE_ABC_CALL_Int(m) code.m(1)
#define KELVANE_ABC_CALL_Uint(m) code.m(1u)
#define KELVANE_ABC_CALL_Double(m) code.m(1.0)
#define KELVANE_ABC_CALL_Branch(m) code.m("l")
#define KELVANE_ABC_CALL_Switch(m) code.m("l", { "l" })
#define KELVANE_ABC_CALL_Debug(m) code.m(1, 1, 1, 1)
#define KELVANE_ABC_CALL(method, byte, shape, pops, pushes, fx) \
    {                                                           \
        const size_t at = code.size();                          \
        KELVANE_ABC_CALL_##shape(method);                       \
        ASSERT_GT(code.size(), at) << #method;                  \
        EXPECT_EQ(codeOf(code)[at], byte) << #method;           \
    }
    code.mark("l");
    KELVANE_ABC_OPCODES(KELVANE_ABC_CALL)
#undef KELVANE_ABC_CALL
}

}  // namespace
