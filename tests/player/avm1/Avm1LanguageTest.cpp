// Conversions, comparisons and operators of the ActionScript 1/2 machine as the
// Flash Player shows them, per SWF version.
#include "tests/support/ScriptTestSupport.h"
#include "player/avm1/Avm1Interpreter.h"
#include "tools/ActionAssembler.h"

#include <gtest/gtest.h>

#include <cmath>

#include <memory>
#include <string>
#include <vector>

using namespace player;
using swfwriter::ActionAssembler;
using swfwriter::PushValue;

namespace {

enum : uint8_t {
    kAdd = 0x0A, kEquals = 0x0E, kLess = 0x0F, kAdd2 = 0x47, kLess2 = 0x48, kEquals2 = 0x49,
    kStrictEquals = 0x66, kGetVariable = 0x1C, kSetVariable = 0x1D, kTrace = 0x26, kSetMember = 0x4F,
    kInitObject = 0x43, kReturn = 0x3E, kGetMember = 0x4E, kCallMethod = 0x52, kCallFunction = 0x3D,
    kNewObject = 0x40, kPop = 0x17, kTypeOf = 0x44, kDelete = 0x3A, kInitArray = 0x42,
};

using scripttest::S;
using scripttest::N;
PushValue U() { return PushValue::undefined(); }

struct Machine {
    explicit Machine(int version = 8) : vm(version)
    {
        vm.setTraceSink([this](const std::string& l) { lines.push_back(l); });
    }
    void run(ActionAssembler& a)
    {
        auto code = std::make_shared<Avm1Code>();
        code->bytes = a.finish();
        code->swfVersion = vm.swfVersion();
        vm.runActions(code, nullptr);
    }
    Avm1Interpreter vm;
    std::vector<std::string> lines;
};

using Lines = std::vector<std::string>;

// obj = {name: <name>, valueOf: function() { trace(<name>); return <result>; }}
void defineNoisyObject(ActionAssembler& a, const std::string& name, const PushValue& result)
{
    a.push({S(name), S("valueOf")});
    a.defineFunction("", {}, [&](ActionAssembler& f) {
        f.trace(name);
        f.push({result}).op(kReturn);
    });
    a.push({N(1)}).op(kInitObject).op(kSetVariable);
}

}  // namespace

TEST(Avm1Language, ObjectsWhoseValueOfGivesAnObjectAddAsNaN)
{
    Machine m(8);
    ActionAssembler a;
    a.push({S("obj"), N(0)}).op(kInitObject).op(kSetVariable);
    a.push({S("obj")}).op(kGetVariable).push({N(1)}).op(kAdd2).op(kTrace);
    a.push({S("obj")}).op(kGetVariable).push({S("x")}).op(kAdd2).op(kTrace);
    m.run(a);
    EXPECT_EQ(m.lines, (Lines{"NaN", "[object Object]x"}));
}

TEST(Avm1Language, Add2ConvertsTheRightOperandFirst)
{
    Machine m(8);
    ActionAssembler a;
    defineNoisyObject(a, "left", N(1));
    defineNoisyObject(a, "right", N(2));
    a.push({S("left")}).op(kGetVariable).push({S("right")}).op(kGetVariable).op(kAdd2).op(kTrace);
    m.run(a);
    EXPECT_EQ(m.lines, (Lines{"right", "left", "3"}));
}

TEST(Avm1Language, NaNEqualsItself)
{
    Machine m(7);
    ActionAssembler a;
    a.push({S("NaN")}).op(kGetVariable).push({S("NaN")}).op(kGetVariable).op(kEquals2).op(kTrace);
    a.push({S("NaN")}).op(kGetVariable).push({S("NaN")}).op(kGetVariable).op(kStrictEquals).op(kTrace);
    m.run(a);
    EXPECT_EQ(m.lines, (Lines{"true", "true"}));
}

TEST(Avm1Language, LessThanAPlainObjectIsFalseWithoutLookingFurther)
{
    Machine m(7);
    ActionAssembler a;
    defineNoisyObject(a, "noisy", N(1));
    a.push({S("plain"), N(0)}).op(kInitObject).op(kSetVariable);
    a.push({S("plain")}).op(kGetVariable).push({N(0)}).op(kLess2).op(kTrace);
    a.push({S("plain")}).op(kGetVariable).push({S("noisy")}).op(kGetVariable).op(kLess2).op(kTrace);
    a.push({S("noisy")}).op(kGetVariable).push({S("plain")}).op(kGetVariable).op(kLess2).op(kTrace);
    a.push({S("x")}).push({N(0)}).op(kLess2).op(kTrace);
    m.run(a);
    EXPECT_EQ(m.lines, (Lines{"false", "false", "noisy", "false", "undefined"}));
}

TEST(Avm1Language, BareObjectEqualsUndefined)
{
    for (int version : {5, 6, 7}) {
        Machine m(version);
        ActionAssembler a;
        a.push({S("a"), N(0)}).op(kInitObject).op(kSetVariable);
        a.push({S("a")}).op(kGetVariable).push({S("__proto__"), U()}).op(kSetMember);
        a.push({S("a")}).op(kGetVariable).push({U()}).op(kEquals2).op(kTrace);
        m.run(a);
        EXPECT_EQ(m.lines, (Lines{"true"})) << "version " << version;
    }
}

TEST(Avm1Language, TextToNumberFormsDependOnVersion)
{
    struct Case {
        int version;
        const char* a;
        const char* b;
        uint8_t op;
        const char* expected;
    } cases[] = {
        {5, "0x10", "16", kEquals, "false"},
        {5, "010", "10", kEquals, "true"},
        {5, "100", "100ABC", kEquals, "false"},
        {5, " 12", "12", kEquals, "true"},
        {5, "12 ", "12", kEquals, "false"},
        {5, "0x10", "16", kLess, "false"},
        {5, "300", "0x96", kAdd, "NaN"},
        {5, "300", "150", kAdd, "450"},
        {6, "0x10", "16", kEquals, "true"},
        {6, "010", "8", kEquals, "true"},
        {6, " 010", "10", kEquals, "true"},
        {6, "-010", "-8", kEquals, "true"},
        {6, "037777777777", "-1", kEquals, "true"},
        {6, "-037777777777", "1", kEquals, "true"},
        {6, "0x1999999981ffffff", "-2113929217", kEquals, "true"},
        {6, "0xhello", "0", kAdd, "NaN"},
        {7, "Infinity", "0", kAdd, "NaN"},
        {7, "  5  ", "0", kAdd, "NaN"},
    };
    for (const Case& c : cases) {
        Machine m(c.version);
        ActionAssembler a;
        a.push({S(c.a), S(c.b)}).op(c.op).op(kTrace);
        m.run(a);
        EXPECT_EQ(m.lines, (Lines{c.expected})) << "version " << c.version << ": " << c.a << " op " << int(c.op) << " " << c.b;
    }
}

TEST(Avm1Language, Swf4MoviesHaveNoGlobals)
{
    Machine m(4);
    ActionAssembler a;
    a.push({S("NaN")}).op(kGetVariable).push({N(0)}).op(kEquals).op(kTrace);
    a.push({S("_global")}).op(kGetVariable).push({N(0)}).op(kEquals).op(kTrace);
    m.run(a);
    EXPECT_EQ(m.lines, (Lines{"1", "1"}));
}

TEST(Avm1Language, Swf5ComparesTwoObjectsByValue)
{
    for (int version : {5, 6}) {
        Machine m(version);
        ActionAssembler a;
        a.push({S("a"), N(1), N(1), S("Object")}).op(kCallFunction).op(kSetVariable);
        a.push({S("b"), N(1), N(1), S("Object")}).op(kCallFunction).op(kSetVariable);
        a.push({S("a")}).op(kGetVariable).push({S("b")}).op(kGetVariable).op(kEquals2).op(kTrace);
        m.run(a);
        EXPECT_EQ(m.lines, (Lines{version == 5 ? "true" : "false"})) << "version " << version;
    }
}

TEST(Avm1Language, ParseFloatReadsLikeThePlayer)
{
    struct Case {
        const char* text;
        double expected;
    } cases[] = {
        {"1.2345.678", 1.2345678},      // later points are skipped
        {"1.2345.6e50", 1.23456},       // and then no exponent follows
        {"1e4294967297", 10},           // the exponent wraps at 32 bits
        {"10e-", 10},
        {".2E20E1", 2e19},
        {"  -034.1+e20", -34.1},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(avm1::parseFloatPrefix(c.text), c.expected) << c.text;
    // The fraction adds up digit by digit, which is not the nearest double.
    EXPECT_EQ(avm1::parseFloatPrefix(".1499999"), 0.14999990000000005);
    EXPECT_TRUE(std::isnan(avm1::parseFloatPrefix("Infinity")));
    EXPECT_TRUE(std::isnan(avm1::parseFloatPrefix("e10")));
}

// Calls a global function with the given pushed arguments and traces the result.
void callGlobal(ActionAssembler& a, const std::string& fn, std::initializer_list<PushValue> args)
{
    std::vector<PushValue> reversed(args);
    for (auto it = reversed.rbegin(); it != reversed.rend(); ++it)
        a.push({*it});
    a.push({N(static_cast<double>(reversed.size())), S(fn)}).op(kCallFunction).op(kTrace);
}

TEST(Avm1Language, GlobalFunctionsWithOddArguments)
{
    Machine m(6);
    ActionAssembler a;
    callGlobal(a, "parseInt", {S("-0x100"), N(36)});
    callGlobal(a, "parseInt", {S("-0x100")});
    callGlobal(a, "parseInt", {S("0x-100")});
    callGlobal(a, "parseFloat", {});
    callGlobal(a, "isNaN", {});
    callGlobal(a, "isFinite", {});
    callGlobal(a, "Boolean", {});
    callGlobal(a, "Object", {});
    m.run(a);
    EXPECT_EQ(m.lines, (Lines{"1540944", "NaN", "-256", "undefined", "true", "false", "undefined", "[type Object]"}));
}

TEST(Avm1Language, ToStringAnsweringNonTextGivesTheTypeName)
{
    Machine m(7);
    ActionAssembler a;
    a.push({S("o"), S("toString")});
    a.defineFunction("", {}, [](ActionAssembler& f) { f.push({N(4)}).op(kReturn); });
    a.push({N(1)}).op(kInitObject).op(kSetVariable);
    a.push({S("o")}).op(kGetVariable).op(kTrace);
    a.push({S("x")}).push({S("o")}).op(kGetVariable).op(kAdd2).op(kTrace);
    m.run(a);
    EXPECT_EQ(m.lines, (Lines{"[type Object]", "x[type Object]"}));
}

TEST(Avm1Language, MathConvertsTwoArgumentsInOrder)
{
    Machine m(6);
    ActionAssembler a;
    defineNoisyObject(a, "one", N(1));
    defineNoisyObject(a, "two", N(2));
    defineNoisyObject(a, "three", N(3));
    for (const char* fn : {"abs", "pow"}) {
        a.push({S("three")}).op(kGetVariable).push({S("two")}).op(kGetVariable).push({S("one")}).op(kGetVariable);
        a.push({N(3), S("Math")}).op(kGetVariable).push({S(fn)}).op(kCallMethod).op(kTrace);
    }
    m.run(a);
    EXPECT_EQ(m.lines, (Lines{"one", "two", "1", "one", "two", "1"}));
}

TEST(Avm1Language, VersionHiddenPropertiesStayOwnAndEnumerable)
{
    Machine m(6);
    ActionAssembler a;
    a.push({S("o"), S("p"), N(5), N(1)}).op(kInitObject).op(kSetVariable);
    // ASSetPropFlags(o, "p", 0x100): hidden from SWF 6 only.
    a.push({N(256), S("p"), S("o")}).op(kGetVariable).push({N(3), S("ASSetPropFlags")}).op(kCallFunction).op(kPop);
    a.push({S("o")}).op(kGetVariable).push({S("p")}).op(kGetMember).op(kTrace);
    a.push({S("p"), N(1), S("o")}).op(kGetVariable).push({S("hasOwnProperty")}).op(kCallMethod).op(kTrace);
    // Assignments to the empty name are dropped.
    a.push({S("o")}).op(kGetVariable).push({S(""), N(1)}).op(kSetMember);
    a.push({S(""), N(1), S("o")}).op(kGetVariable).push({S("hasOwnProperty")}).op(kCallMethod).op(kTrace);
    m.run(a);
    EXPECT_EQ(m.lines, (Lines{"undefined", "true", "false"}));
}

namespace {
// Traces the for..in names of the variable `a` joined with commas.
void traceKeys(ActionAssembler& a)
{
    a.push({S("keys"), S("")}).op(0x3C);  // DefineLocal keys = ""
    a.push({S("a")}).op(kGetVariable).op(0x55);  // Enumerate2
    a.label("loop");
    a.op(0x4C).push({PushValue::null()}).op(kEquals2).branchIfTrue("done");
    a.push({S("k")}).op(0x4D).op(kSetVariable);  // StackSwap: k = name
    a.push({S("keys"), S("keys")}).op(kGetVariable).push({S("k")}).op(kGetVariable).op(kAdd2);
    a.push({S(",")}).op(kAdd2).op(kSetVariable);
    a.jump("loop");
    a.label("done");
    a.op(kPop);
    a.push({S("keys")}).op(kGetVariable).op(kTrace);
}

void callOnA(ActionAssembler& a, const std::string& method, std::initializer_list<PushValue> args)
{
    std::vector<PushValue> list(args);
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        a.push({*it});
    a.push({N(static_cast<double>(list.size())), S("a")}).op(kGetVariable).push({S(method)}).op(kCallMethod).op(kPop);
}
}  // namespace

TEST(Avm1Language, ArrayMethodsRecreateElementsInThePlayersOrder)
{
    struct Case {
        const char* method;
        std::vector<PushValue> args;
        const char* keys;
    } cases[] = {
        {"reverse", {}, "3,1,4,0,2,"},
        {"shift", {}, "3,2,1,0,"},
        {"unshift", {N(9)}, "0,1,2,3,4,5,"},
    };
    for (const Case& c : cases) {
        Machine m(7);
        ActionAssembler a;
        a.push({N(5), N(4), N(3), N(2), N(1), N(5)}).op(kInitArray);
        a.push({S("a")}).op(0x4D).op(kSetVariable);
        std::vector<PushValue> args = c.args;
        for (auto it = args.rbegin(); it != args.rend(); ++it)
            a.push({*it});
        a.push({N(static_cast<double>(args.size())), S("a")}).op(kGetVariable).push({S(c.method)}).op(kCallMethod).op(kPop);
        traceKeys(a);
        m.run(a);
        EXPECT_EQ(m.lines, (Lines{c.keys})) << c.method;
    }
}

TEST(Avm1Language, ArrayLengthIsA32BitIntegerThatWraps)
{
    Machine m(7);
    ActionAssembler a;
    a.push({S("a"), N(0)}).op(kInitArray).op(kSetVariable);
    a.push({S("a")}).op(kGetVariable).push({S("1"), S("x")}).op(kSetMember);
    a.push({S("a")}).op(kGetVariable).push({S("2147483648"), S("x")}).op(kSetMember);
    a.push({S("a")}).op(kGetVariable).push({S("length")}).op(kGetMember).op(kTrace);
    // 2^31 - 1 makes the length wrap negative, which drops the elements.
    a.push({S("a")}).op(kGetVariable).push({S("2147483647"), S("x")}).op(kSetMember);
    a.push({S("a")}).op(kGetVariable).push({S("length")}).op(kGetMember).op(kTrace);
    traceKeys(a);
    // splice with an undefined or negative count leaves the array alone.
    callOnA(a, "splice", {N(0), N(-1)});
    a.push({S("a")}).op(kGetVariable).push({S("length")}).op(kGetMember).op(kTrace);
    m.run(a);
    EXPECT_EQ(m.lines, (Lines{"2", "-2147483648", "2147483647,2147483648,", "-2147483648"}));
}

TEST(Avm1Language, StringMethodsWithOddArguments)
{
    struct Case {
        int version;
        const char* method;
        std::vector<PushValue> args;
        const char* expected;
    } cases[] = {
        {7, "substr", {N(3), N(-4)}, "lo worl"},
        {7, "substr", {N(3), N(-3)}, ""},  // reaching the end gives nothing
        {7, "substr", {N(4), N(-5)}, "o worl"},
        {7, "charAt", {N(4294967297.0)}, "e"},  // positions wrap at 32 bits
        {7, "indexOf", {}, "undefined"},
        {7, "slice", {}, "undefined"},
        {5, "charCodeAt", {N(20)}, "0"},
        {7, "charCodeAt", {N(20)}, "NaN"},
    };
    for (const Case& c : cases) {
        Machine m(c.version);
        ActionAssembler a;
        for (auto it = c.args.rbegin(); it != c.args.rend(); ++it)
            a.push({*it});
        a.push({N(static_cast<double>(c.args.size())), S("hello world")}).push({S(c.method)}).op(kCallMethod).op(kTrace);
        m.run(a);
        EXPECT_EQ(m.lines, (Lines{c.expected})) << c.method << " in version " << c.version;
    }
}

TEST(Avm1Language, SplitLimitsAndMissingSeparators)
{
    struct Case {
        int version;
        std::vector<PushValue> args;
        const char* expected;
    } cases[] = {
        {7, {S(","), N(-100)}, "0"},
        {7, {S(","), PushValue::null()}, "0"},
        {7, {U(), N(0)}, "1"},
        {5, {}, "3"},  // SWF 5 splits at commas without a separator
        {7, {}, "1"},
    };
    for (const Case& c : cases) {
        Machine m(c.version);
        ActionAssembler a;
        for (auto it = c.args.rbegin(); it != c.args.rend(); ++it)
            a.push({*it});
        a.push({N(static_cast<double>(c.args.size())), S("a,b,c")}).push({S("split")}).op(kCallMethod);
        a.push({S("length")}).op(kGetMember).op(kTrace);
        m.run(a);
        EXPECT_EQ(m.lines, (Lines{c.expected})) << "version " << c.version;
    }
}

TEST(Avm1Language, Swf6StringActionsCountUtf16Units)
{
    Machine m(6);
    ActionAssembler a;
    const std::string emoji = "\xF0\x9F\x98\x8B";  // one character, two UTF-16 units
    a.push({S(emoji + "ab")}).op(0x14).op(kTrace);                 // StringLength
    a.push({S(emoji)}).op(0x32).op(kTrace);                       // CharToAscii: lone half
    a.push({N(65616)}).op(0x33).op(kTrace);                       // AsciiToChar wraps at 16 bits
    a.push({S(emoji + "ab"), N(3), N(1)}).op(0x15).op(kTrace);    // StringExtract
    a.push({S("0x-10"), N(0)}).op(kAdd).op(kTrace);               // signed hexadecimal
    m.run(a);
    EXPECT_EQ(m.lines, (Lines{"4", "65533", "P", "a", "-16"}));
}

TEST(Avm1Language, TextComparesByCodePoint)
{
    Machine m(7);
    ActionAssembler a;
    // U+FF61 against U+10002 written as a surrogate pair of three-byte forms.
    a.push({S("\xEF\xBD\xA1"), S("\xED\xA0\x80\xED\xB0\x82")}).op(kLess2).op(kTrace);
    m.run(a);
    EXPECT_EQ(m.lines, (Lines{"true"}));
}

TEST(Avm1Language, InitArrayWithAnImpossibleCountLeavesTheStack)
{
    Machine m(8);
    ActionAssembler a;
    a.push({S("a"), S("b"), N(4294967297.0)}).op(kInitArray).op(kTrace).op(kTrace).op(kTrace);
    m.run(a);
    EXPECT_EQ(m.lines, (Lines{"undefined", "b", "a"}));
}

TEST(Avm1Language, PrototypesAndLengthsResistDelete)
{
    Machine m(7);
    ActionAssembler a;
    a.defineFunction("F", {}, [](ActionAssembler&) {});
    a.push({S("F")}).op(kGetVariable).push({S("prototype")}).op(kDelete).op(kTrace);
    a.push({S("s"), S("abc"), N(1), S("String")}).op(kNewObject).op(kSetVariable);
    a.push({S("s")}).op(kGetVariable).push({S("length")}).op(kDelete).op(kTrace);
    a.push({S("s")}).op(kGetVariable).push({S("length")}).op(kGetMember).op(kTrace);
    m.run(a);
    EXPECT_EQ(m.lines, (Lines{"false", "false", "3"}));
}

TEST(Avm1Language, Delete2FollowsPaths)
{
    Machine m(7);
    ActionAssembler a;
    a.push({S("o"), S("c"), S("d"), N(1), N(1)}).op(kInitObject).push({N(1)}).op(kInitObject).op(kSetVariable);
    a.push({S("o:c.d")}).op(0x3B).op(kTrace);
    a.push({S("o")}).op(kGetVariable).push({S("c")}).op(kGetMember).push({S("d")}).op(kGetMember).op(kTrace);
    a.push({S("t"), S("text")}).op(kSetVariable);
    a.push({S("t.y")}).op(0x3B).op(kTrace);
    m.run(a);
    EXPECT_EQ(m.lines, (Lines{"true", "undefined",
                              "Parameters of primitive types are no longer coerced into the required type - Object.",
                              "false"}));
}

TEST(Avm1Language, PrimitivePrototypesReadBack)
{
    Machine m(7);
    ActionAssembler a;
    a.push({S("o"), N(0)}).op(kInitObject).op(kSetVariable);
    a.push({S("o")}).op(kGetVariable).push({S("__proto__"), N(123)}).op(kSetMember);
    a.push({S("o")}).op(kGetVariable).push({S("__proto__")}).op(kGetMember).op(kTypeOf).op(kTrace);
    a.push({S("o")}).op(kGetVariable).push({S("toString")}).op(kGetMember).op(kTrace);
    m.run(a);
    EXPECT_EQ(m.lines, (Lines{"number", "undefined"}));
}

TEST(Avm1Language, RegistersPastAFunctionsCountAreTheTopLevelOnes)
{
    Machine m(7);
    ActionAssembler a;
    a.push({N(3)}).storeRegister(3).op(kPop);
    // function f() with 2 registers: r3 is the top-level register.
    a.defineFunction2("f", 2, 0x02 | 0x08 | 0x20, {}, [](ActionAssembler& b) {
        b.push({PushValue::reg(3)}).op(kTrace);
        b.push({N(9)}).storeRegister(3).op(kPop);
    });
    a.push({N(0), S("f")}).op(kCallFunction).op(kPop);
    a.push({PushValue::reg(3)}).op(kTrace);
    m.run(a);
    EXPECT_EQ(m.lines, (Lines{"3", "9"}));
}

TEST(Avm1Language, BroadcastersMatchListenersLoosely)
{
    Machine m(7);
    ActionAssembler a;
    a.push({S("b"), N(0)}).op(kInitObject).op(kSetVariable);
    a.push({S("b")}).op(kGetVariable);
    a.push({N(1), S("AsBroadcaster")}).op(kGetVariable).push({S("initialize")}).op(kCallMethod).op(kPop);
    // addListener(undefined) then addListener(null): null replaces the equal undefined.
    a.push({U(), N(1), S("b")}).op(kGetVariable).push({S("addListener")}).op(kCallMethod).op(kPop);
    a.push({PushValue::null(), N(1), S("b")}).op(kGetVariable).push({S("addListener")}).op(kCallMethod).op(kPop);
    a.push({S("b")}).op(kGetVariable).push({S("_listeners")}).op(kGetMember).push({S("length")}).op(kGetMember).op(kTrace);
    a.push({U(), N(1), S("b")}).op(kGetVariable).push({S("removeListener")}).op(kCallMethod).op(kTrace);
    // System.IME shares AsBroadcaster's methods.
    a.push({S("System")}).op(kGetVariable).push({S("IME")}).op(kGetMember).push({S("addListener")}).op(kGetMember);
    a.push({S("AsBroadcaster")}).op(kGetVariable).push({S("addListener")}).op(kGetMember).op(kEquals2).op(kTrace);
    m.run(a);
    EXPECT_EQ(m.lines, (Lines{"1", "true", "true"}));
}

TEST(Avm1Language, AddPropertyNeedsASetterArgumentAndKeepsTheOldValueForWatchers)
{
    Machine m(7);
    ActionAssembler a;
    a.push({S("o"), S("x"), N(3), N(1)}).op(kInitObject).op(kSetVariable);
    a.push({S("x")});
    a.defineFunction("", {}, [](ActionAssembler& f) { f.push({N(10)}).op(kReturn); });
    a.push({N(2), S("o")}).op(kGetVariable).push({S("addProperty")}).op(kCallMethod).op(kTrace);
    a.push({PushValue::null()});
    a.defineFunction("", {}, [](ActionAssembler& f) { f.push({N(10)}).op(kReturn); });
    a.push({S("x"), N(3), S("o")}).op(kGetVariable).push({S("addProperty")}).op(kCallMethod).op(kTrace);
    // watch("x", function(n, old, v) { trace(old); return v; })
    a.defineFunction("", {"n", "old", "v"}, [](ActionAssembler& f) {
        f.push({S("old")}).op(kGetVariable).op(kTrace);
        f.push({S("v")}).op(kGetVariable).op(kReturn);
    });
    a.push({S("x"), N(2), S("o")}).op(kGetVariable).push({S("watch")}).op(kCallMethod).op(kPop);
    a.push({S("o")}).op(kGetVariable).push({S("x"), N(4)}).op(kSetMember);
    a.push({S("o")}).op(kGetVariable).push({S("x")}).op(kGetMember).op(kTrace);
    m.run(a);
    EXPECT_EQ(m.lines, (Lines{"false", "true", "3", "10"}));
}

TEST(Avm1Language, SuperCallsABuiltInConstructorOnThisInstance)
{
    Machine m(8);
    ActionAssembler a;
    // o = {}; o.__proto__ = {__proto__: Number.prototype, __constructor__: Number};
    a.push({S("o"), N(0)}).op(kInitObject).op(kSetVariable);
    a.push({S("o")}).op(kGetVariable).push({S("__proto__")});
    a.push({S("__proto__"), S("Number")}).op(kGetVariable).push({S("prototype")}).op(kGetMember);
    a.push({S("__constructor__"), S("Number")}).op(kGetVariable).push({N(2)}).op(kInitObject).op(kSetMember);
    // o.f = function() { return super(5); }   (super read by name)
    a.push({S("o")}).op(kGetVariable).push({S("f")});
    a.defineFunction("", {}, [](ActionAssembler& f) {
        f.push({N(5), N(1), S("super")}).op(kGetVariable).push({U()}).op(kCallMethod).op(kReturn);
    });
    a.op(kSetMember);
    a.push({N(0), S("o")}).op(kGetVariable).push({S("f")}).op(kCallMethod).op(kTrace);
    a.push({S("o")}).op(kGetVariable).push({N(1)}).op(kAdd2).op(kTrace);
    m.run(a);
    EXPECT_EQ(m.lines, (Lines{"5", "6"}));
}

namespace {
// Pushes `new flash.geom.<cls>(args...)`.
void newGeom(ActionAssembler& a, const std::string& cls, std::initializer_list<double> args)
{
    std::vector<double> list(args);
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        a.push({N(*it)});
    a.push({N(static_cast<double>(list.size())), S("flash")}).op(kGetVariable).push({S("geom")}).op(kGetMember);
    a.push({S(cls)}).op(0x53);  // NewMethod
}
}  // namespace

TEST(Avm1Language, RectangleEdgesMoveAndTestsAnswerUndefinedForNaN)
{
    Machine m(8);
    ActionAssembler a;
    a.push({S("r")});
    newGeom(a, "Rectangle", {1, 3, 5, 7});
    a.op(kSetVariable);
    a.push({S("r")}).op(kGetVariable).push({S("top"), N(0)}).op(kSetMember);
    a.push({S("r")}).op(kGetVariable).push({S("height")}).op(kGetMember).op(kTrace);
    a.push({S("r")}).op(kGetVariable).push({S("right"), N(100)}).op(kSetMember);
    a.push({S("r")}).op(kGetVariable).push({S("width")}).op(kGetMember).op(kTrace);
    a.push({N(2), N(1), S("r")}).op(kGetVariable).push({S("contains")}).op(kCallMethod).op(kTrace);  // contains(2)
    a.push({N(5), N(2), N(2), S("r")}).op(kGetVariable).push({S("contains")}).op(kCallMethod).op(kTrace);
    // equals() wants a Rectangle, not a look-alike object.
    a.push({S("x"), N(1), S("y"), N(0), S("width"), N(99), S("height"), N(10), N(4)}).op(kInitObject);
    a.push({N(1), S("r")}).op(kGetVariable).push({S("equals")}).op(kCallMethod).op(kTrace);
    m.run(a);
    EXPECT_EQ(m.lines, (Lines{"10", "99", "undefined", "true", "false"}));
}

TEST(Avm1Language, PointDistanceGoesThroughTheFirstPointsMethods)
{
    Machine m(8);
    ActionAssembler a;
    newGeom(a, "Point", {100, 200});
    newGeom(a, "Point", {-100, 200});
    a.push({N(2), S("flash")}).op(kGetVariable).push({S("geom")}).op(kGetMember).push({S("Point")}).op(kGetMember);
    a.push({S("distance")}).op(kCallMethod).op(kTrace);
    newGeom(a, "Point", {100, 200});
    a.push({S("x"), N(-100), S("y"), N(200), N(2)}).op(kInitObject);
    a.push({N(2), S("flash")}).op(kGetVariable).push({S("geom")}).op(kGetMember).push({S("Point")}).op(kGetMember);
    a.push({S("distance")}).op(kCallMethod).op(kTrace);
    m.run(a);
    EXPECT_EQ(m.lines, (Lines{"200", "undefined"}));
}

namespace {
// Pushes `new XML(text)`.
void newXml(ActionAssembler& a, const std::string& text)
{
    a.push({S(text), N(1), S("XML")}).op(kNewObject);
}
}  // namespace

TEST(Avm1Language, XmlTreesKeepTheirChildNodesArrayAndMoveNodesLikeThePlayer)
{
    Machine m(8);
    ActionAssembler a;
    a.push({S("x")});
    newXml(a, "<lst><a/><b/></lst>");
    a.op(kSetVariable);
    // kids = x.firstChild.childNodes; kids.push("junk"); x.firstChild.appendChild(x.createElement("c"))
    a.push({S("kids"), S("x")}).op(kGetVariable).push({S("firstChild")}).op(kGetMember).push({S("childNodes")});
    a.op(kGetMember).op(kSetVariable);
    a.push({S("junk"), N(1), S("kids")}).op(kGetVariable).push({S("push")}).op(kCallMethod).op(kPop);
    a.push({S("c"), N(1), S("x")}).op(kGetVariable).push({S("createElement")}).op(kCallMethod);
    a.push({N(1), S("x")}).op(kGetVariable).push({S("firstChild")}).op(kGetMember).push({S("appendChild")});
    a.op(kCallMethod).op(kPop);
    a.push({S("kids")}).op(kGetVariable).op(kTrace);
    // Appending a node that is already a child of the same parent changes nothing.
    a.push({S("x")}).op(kGetVariable).push({S("firstChild")}).op(kGetMember).push({S("firstChild")}).op(kGetMember);
    a.push({N(1), S("x")}).op(kGetVariable).push({S("firstChild")}).op(kGetMember).push({S("appendChild")});
    a.op(kCallMethod).op(kPop);
    a.push({S("x")}).op(kGetVariable).op(kTrace);
    m.run(a);
    EXPECT_EQ(m.lines, (Lines{"<a />,<b />,<c />", "<lst><a /><b /><c /></lst>"}));
}

TEST(Avm1Language, XmlAttributesEntitiesNamespacesAndIds)
{
    Machine m(8);
    ActionAssembler a;
    a.push({S("x")});
    newXml(a, "<p:n xmlns:p='urn:a' id='first' b='2' a='&&amp;'/>");
    a.op(kSetVariable);
    a.push({S("x")}).op(kGetVariable).op(kTrace);  // document order is kept
    a.push({S("x")}).op(kGetVariable).push({S("firstChild")}).op(kGetMember).push({S("namespaceURI")});
    a.op(kGetMember).op(kTrace);
    a.push({S("urn:a"), N(1), S("x")}).op(kGetVariable).push({S("firstChild")}).op(kGetMember);
    a.push({S("getPrefixForNamespace")}).op(kCallMethod).op(kTrace);
    a.push({S("x")}).op(kGetVariable).push({S("idMap")}).op(kGetMember).push({S("first")}).op(kGetMember);
    a.push({S("x")}).op(kGetVariable).push({S("firstChild")}).op(kGetMember).op(kStrictEquals).op(kTrace);
    m.run(a);
    EXPECT_EQ(m.lines, (Lines{"<p:n xmlns:p=\"urn:a\" id=\"first\" b=\"2\" a=\"&amp;&amp;\" />", "urn:a", "p", "true"}));
}

TEST(Avm1Language, GettersNestAtMost65Deep)
{
    Machine m(7);
    ActionAssembler a;
    // o.addProperty("v", function() { trace("g"); return this.v; }, null)
    a.push({S("o"), N(0)}).op(kInitObject).op(kSetVariable);
    a.push({PushValue::null()});
    a.defineFunction("", {}, [](ActionAssembler& f) {
        f.trace("g");
        f.push({S("this")}).op(kGetVariable).push({S("v")}).op(kGetMember).op(kReturn);
    });
    a.push({S("v"), N(3), S("o")}).op(kGetVariable).push({S("addProperty")}).op(kCallMethod).op(kPop);
    a.push({S("o")}).op(kGetVariable).push({S("v")}).op(kGetMember).op(kTrace);
    m.run(a);
    ASSERT_EQ(m.lines.size(), 66u);
    EXPECT_EQ(m.lines.front(), "g");
    EXPECT_EQ(m.lines.back(), "undefined");
}

TEST(Avm1Language, LoadVarsWritesVariablesNewestFirst)
{
    Machine m(7);
    ActionAssembler a;
    a.push({S("lv"), N(0), S("LoadVars")}).op(kNewObject).op(kSetVariable);
    a.push({S("lv")}).op(kGetVariable).push({S("a"), S("1")}).op(kSetMember);
    a.push({S("lv")}).op(kGetVariable).push({S("b"), S("x y")}).op(kSetMember);
    a.push({N(0), S("lv")}).op(kGetVariable).push({S("toString")}).op(kCallMethod).op(kTrace);
    a.push({N(0), S("lv")}).op(kGetVariable).push({S("getBytesLoaded")}).op(kCallMethod).op(kTrace);
    m.run(a);
    EXPECT_EQ(m.lines, (Lines{"b=x%20y&a=1", "undefined"}));
}

TEST(Avm1Language, UncaughtExceptionsAreReported)
{
    Machine m(7);
    ActionAssembler a;
    a.push({S("Oh no!")}).op(0x2A);  // Throw
    a.trace("not reached");
    m.run(a);
    EXPECT_EQ(m.lines, (Lines{"Warning: Uncaught exception, Oh no!"}));
}

TEST(Avm1Language, TimersNeedAnInterval)
{
    Machine m(8);
    ActionAssembler a;
    a.defineFunction("tick", {}, [](ActionAssembler&) {});
    a.push({U(), S("tick")}).op(kGetVariable).push({N(2), S("setInterval")}).op(kCallFunction).op(kTrace);
    a.push({PushValue::null(), S("tick")}).op(kGetVariable).push({N(2), S("setTimeout")}).op(kCallFunction);
    a.op(kTypeOf).op(kTrace);
    m.run(a);
    EXPECT_EQ(m.lines, (Lines{"undefined", "number"}));
}

TEST(Avm1Language, DefineLocalInWithSkipsPrototypeProperties)
{
    Machine m(7);
    ActionAssembler a;
    // n = {__proto__: {d: 20}, b: 20}; with (n) { var b = 10; var d = 10; }
    a.push({S("n"), S("__proto__"), S("d"), N(20), N(1)}).op(kInitObject);
    a.push({S("b"), N(20), N(2)}).op(kInitObject).op(kSetVariable);
    a.push({S("n")}).op(kGetVariable);
    a.with([](ActionAssembler& w) {
        w.push({S("b"), N(10)}).op(0x3C);
        w.push({S("d"), N(10)}).op(0x3C);
    });
    a.push({S("n")}).op(kGetVariable).push({S("b")}).op(kGetMember).op(kTrace);
    a.push({S("n")}).op(kGetVariable).push({S("__proto__")}).op(kGetMember).push({S("d")}).op(kGetMember).op(kTrace);
    m.run(a);
    EXPECT_EQ(m.lines, (Lines{"10", "20"}));
}

TEST(Avm1Language, PreloadedGlobalRegister)
{
    Machine m(7);
    ActionAssembler a;
    // function f() with preloaded parent (none here, so no register) and _global.
    a.defineFunction2("f", 3, 0x100 | 0x80 | 0x20 | 0x08 | 0x02, {}, [](ActionAssembler& b) {
        b.push({PushValue::reg(1)}).op(kTrace);
        b.push({PushValue::reg(2)}).op(kTrace);
    });
    a.push({N(0), S("f")}).op(kCallFunction).op(kPop);
    m.run(a);
    EXPECT_EQ(m.lines, (Lines{"[type Object]", "undefined"}));
}

TEST(Avm1Language, ResolveAnswersMissingMembers)
{
    Machine m(8);
    ActionAssembler a;
    // o = {__resolve: function(n) { return "got " + n; }}
    a.push({S("o"), S("__resolve")});
    a.defineFunction("", {"n"}, [](ActionAssembler& f) {
        f.push({S("got "), S("n")}).op(kGetVariable).op(kAdd2).op(kReturn);
    });
    a.push({N(1)}).op(kInitObject).op(kSetVariable);
    a.push({S("o")}).op(kGetVariable).push({S("missing")}).op(kGetMember).op(kTrace);
    // A non-function object as __resolve answers undefined.
    a.push({S("o")}).op(kGetVariable).push({S("__resolve"), N(0)}).op(kInitObject).op(kSetMember);
    a.push({S("o")}).op(kGetVariable).push({S("missing")}).op(kGetMember).op(kTrace);
    m.run(a);
    EXPECT_EQ(m.lines, (Lines{"got missing", "undefined"}));
}

TEST(Avm1Language, EndlessPrototypeChainStopsTheScript)
{
    Machine m(6);
    ActionAssembler a;
    a.push({S("a"), N(0)}).op(kInitObject).op(kSetVariable);
    a.push({S("a")}).op(kGetVariable).push({S("__proto__"), S("a")}).op(kGetVariable).op(kSetMember);
    a.push({S("a")}).op(kGetVariable).push({S("foo")}).op(kGetMember).op(kTrace);
    a.trace("not reached");
    m.run(a);
    EXPECT_TRUE(m.lines.empty());
}

TEST(Avm1Language, ColorTransformFieldsAreNumbersBehindAccessors)
{
    Machine m(8);
    ActionAssembler a;
    a.push({S("ct")});
    newGeom(a, "ColorTransform", {});
    a.op(kSetVariable);
    a.push({S("ct")}).op(kGetVariable).push({S("redMultiplier"), S("Test123")}).op(kSetMember);
    a.push({S("ct")}).op(kGetVariable).push({S("redMultiplier")}).op(kGetMember).op(kTrace);
    a.push({S("ct")}).op(kGetVariable).push({S("redMultiplier")}).op(0x3A).op(kTrace);  // Delete
    // concat() without a ColorTransform changes nothing.
    a.push({N(0), S("ct")}).op(kGetVariable).push({S("concat")}).op(kCallMethod).op(kPop);
    a.push({S("ct")}).op(kGetVariable).push({S("greenMultiplier")}).op(kGetMember).op(kTrace);
    m.run(a);
    EXPECT_EQ(m.lines, (Lines{"NaN", "false", "1"}));
}

TEST(Avm1Language, SetPropFlagsReadsANameObjectAsTextAfterBothFlags)
{
    Machine m(8);
    ActionAssembler a;
    // names = {toString: function() { trace("names"); return "x,y"; }}, and
    // flags whose valueOf traces too.
    a.push({S("names"), S("toString")});
    a.defineFunction("", {}, [](ActionAssembler& f) { f.trace("names"); f.push({S("x,y")}).op(kReturn); });
    a.push({N(1)}).op(kInitObject).op(kSetVariable);
    defineNoisyObject(a, "set", N(1));
    defineNoisyObject(a, "clear", N(0));
    a.push({S("a"), S("x"), N(1), S("y"), N(2), S("z"), N(3), N(3)}).op(kInitObject).op(kSetVariable);
    // ASSetPropFlags(a, names, set, clear)
    a.push({S("clear")}).op(kGetVariable).push({S("set")}).op(kGetVariable).push({S("names")}).op(kGetVariable);
    a.push({S("a")}).op(kGetVariable).push({N(4), S("ASSetPropFlags")}).op(kCallFunction).op(kPop);
    traceKeys(a);
    m.run(a);
    EXPECT_EQ(m.lines, (Lines{"set", "clear", "names", "z,"}));
}

namespace {
// _global.Number = function(v) { trace("boxing " + v); }
void replaceNumberClass(ActionAssembler& a)
{
    a.push({S("_global")}).op(kGetVariable).push({S("Number")});
    a.defineFunction("", {"v"}, [](ActionAssembler& f) {
        f.push({S("boxing "), S("v")}).op(kGetVariable).op(kAdd2).op(kTrace);
    });
    a.op(kSetMember);
}
}  // namespace

TEST(Avm1Language, PrimitivesAreBoxedByTheClassScriptsPutInTheBuiltInsPlace)
{
    Machine m(8);
    ActionAssembler a;
    // With the built-in class a number reads its prototype without boxing.
    a.push({S("Number")}).op(kGetVariable).push({S("prototype")}).op(kGetMember).push({S("tag"), S("built-in")}).op(kSetMember);
    a.push({N(7), S("tag")}).op(kGetMember).op(kTrace);
    replaceNumberClass(a);
    // (7).tag: the script class makes the object, which has no tag.
    a.push({N(7), S("tag")}).op(kGetMember).op(kTrace);
    // f.call(7): `this` is the boxed number.
    a.push({S("f")});
    a.defineFunction("", {}, [](ActionAssembler& f) { f.push({S("this")}).op(kGetVariable).op(kTypeOf).op(kTrace); });
    a.op(kSetVariable);
    a.push({N(7), N(1), S("f")}).op(kGetVariable).push({S("call")}).op(kCallMethod).op(kPop);
    // Something that is no function of the movie boxes nothing: members read undefined.
    a.push({S("_global")}).op(kGetVariable).push({S("Number"), S("text")}).op(kSetMember);
    a.push({N(7), S("tag")}).op(kGetMember).op(kTrace);
    m.run(a);
    EXPECT_EQ(m.lines, (Lines{"built-in", "boxing 7", "undefined", "boxing 7", "object", "undefined"}));
}

TEST(Avm1Language, InstanceOfBoxesPrimitiveClassesAndReadsOnlyAnOwnPrototype)
{
    Machine m(8);
    ActionAssembler a;
    replaceNumberClass(a);
    a.push({S("o"), N(0)}).op(kInitObject).op(kSetVariable);
    // o instanceof 5: the class is boxed (and matches nothing).
    a.push({S("o")}).op(kGetVariable).push({N(5)}).op(0x54).op(kTrace);
    // 5 instanceof Object: a primitive is no instance and is not boxed.
    a.push({N(5), S("Object")}).op(kGetVariable).op(0x54).op(kTrace);
    // o instanceof {__proto__: Object}: an inherited prototype does not count.
    a.push({S("o")}).op(kGetVariable).push({S("__proto__"), S("Object")}).op(kGetVariable).push({N(1)}).op(kInitObject).op(0x54).op(kTrace);
    // o instanceof {prototype: Object.prototype}
    a.push({S("o")}).op(kGetVariable).push({S("prototype"), S("Object")}).op(kGetVariable).push({S("prototype")}).op(kGetMember);
    a.push({N(1)}).op(kInitObject).op(0x54).op(kTrace);
    m.run(a);
    EXPECT_EQ(m.lines, (Lines{"boxing 5", "false", "false", "false", "true"}));
}

TEST(Avm1Language, StartDragTakesAnObjectFlagOnlyWhenItsValueIsOne)
{
    // StartDrag pops the target, the lock flag and the constraint flag, and the four
    // edges only when the constraint holds; an object flag holds when its value
    // compares equal to true.
    struct Case {
        const char* name;
        PushValue value;  // answered by the constraint object's valueOf
        Lines expected;
    };
    const std::vector<Case> cases = {
        {"text one", S("1"), {"lock", "constraint", "below"}},
        {"number one", N(1), {"lock", "constraint", "below"}},
        {"true", PushValue::boolean(true), {"lock", "constraint", "below"}},
        {"text seven", S("7"), {"lock", "constraint", "bottom edge"}},
        {"number seven", N(7), {"lock", "constraint", "bottom edge"}},
        {"zero", N(0), {"lock", "constraint", "bottom edge"}},
    };
    for (const Case& c : cases) {
        Machine m;
        ActionAssembler a;
        defineNoisyObject(a, "lock", N(1));
        defineNoisyObject(a, "constraint", c.value);
        a.push({S("below"), S("left edge"), S("top edge"), S("right edge"), S("bottom edge")});
        a.push({S("constraint")}).op(kGetVariable).push({S("lock")}).op(kGetVariable).push({S("nowhere")});
        a.op(0x27).op(kTrace);  // StartDrag, then show what it left on the stack
        m.run(a);
        EXPECT_EQ(m.lines, c.expected) << c.name;
    }
}

TEST(Avm1Language, XmlParseStatusNamesTheFirstFault)
{
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"<a><b/></a>", "0"},
        {"<a><![CDATA[x", "-2"},
        {"<?xml version='1.0'", "-3"},
        {"<!DOCTYPE a", "-4"},
        {"<a><!-- x", "-5"},
        {"<a", "-6"},
        {"<a b='1></a>", "-8"},
        {"<a><b>", "-9"},       // a start tag without its end tag
        {"</a>", "-10"},        // an end tag without its start tag
        {"<a></b></a>", "-10"}, // an end tag that closes nothing open
    };
    for (const auto& [text, status] : cases) {
        Machine m;
        ActionAssembler a;
        // trace(new XML(text).status)
        a.push({S(text), N(1), S("XML")}).op(kNewObject).push({S("status")}).op(kGetMember).op(kTrace);
        m.run(a);
        EXPECT_EQ(m.lines, Lines{status}) << text;
    }
}

TEST(Avm1Language, ImplementsIsDeclaredOnceAndKeepsTheInterfacesPrototypes)
{
    Machine m;
    ActionAssembler a;
    auto function = [&a](const char* name) {
        a.push({S(name)});
        a.defineFunction("", {}, [](ActionAssembler&) { });
        a.op(kSetVariable);
    };
    auto implements = [&a](const char* cls, std::vector<const char*> ifaces) {
        for (const char* i : ifaces)
            a.push({S(i)}).op(kGetVariable);
        a.push({N(static_cast<double>(ifaces.size())), S(cls)}).op(kGetVariable).op(0x2C);
    };
    auto check = [&a](const char* obj, const char* cls) {
        a.push({S(obj)}).op(kGetVariable).push({S(cls)}).op(kGetVariable).op(0x54).op(kTrace);
    };
    for (const char* f : {"MyClass", "IA", "IB", "Nested", "Other", "IC"})
        function(f);
    a.push({S("obj"), N(0), S("MyClass")}).op(kNewObject).op(kSetVariable);
    a.push({S("obj2"), N(0), S("Other")}).op(kNewObject).op(kSetVariable);
    // fake = {prototype: IA.prototype}
    a.push({S("fake"), S("prototype"), S("IA")}).op(kGetVariable).push({S("prototype")}).op(kGetMember);
    a.push({N(1)}).op(kInitObject).op(kSetVariable);
    implements("MyClass", {});
    check("obj", "IA");  // naming none declares nothing
    implements("MyClass", {"IA"});
    check("obj", "IA");
    check("obj", "fake");  // the same prototype
    implements("MyClass", {"IB"});
    check("obj", "IB");  // a second declaration is ignored
    implements("IA", {"Nested"});
    check("obj", "Nested");  // an interface's own interfaces count
    implements("Other", {"IC"});
    a.push({S("IC")}).op(kGetVariable).push({S("prototype"), N(0)}).op(kInitObject).op(kSetMember);
    check("obj2", "IC");  // the prototype IC had when it was declared
    m.run(a);
    EXPECT_EQ(m.lines, (Lines{"false", "true", "true", "false", "true", "false"}));
}
