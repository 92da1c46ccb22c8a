// The language as the interpreter runs it: numbers, strings, exceptions,
// classes with inheritance, accessors and super calls, closures, rest and
// default parameters, interfaces, sealed objects and for-in.

#include "player/avm2/Avm2Vm.h"
#include "tests/support/Avm2TestAbc.h"

#include <gtest/gtest.h>

using namespace player;
using namespace avm2test;

namespace {

std::vector<std::string> runFile(const Bytes& abc, Avm2Vm* vmOut = nullptr)
{
    std::vector<std::string> lines;
    Avm2Vm vm(10);
    vm.setTraceSink([&](const std::string& l) { lines.push_back(l); });
    vm.loadAbc(abc.data(), abc.size(), false);
    (void)vmOut;
    return lines;
}

std::vector<std::string> runScript(const std::function<void(Abc&, Code&)>& body)
{
    return runFile(scriptFile(body));
}

// Opcodes the tests use.
enum : uint8_t {
    getlocal0 = 0xD0, getlocal1 = 0xD1, getlocal2 = 0xD2, setlocal1 = 0xD5, setlocal2 = 0xD6, pushscope = 0x30,
    pushint = 0x2D, pushdouble = 0x2F, pushstring = 0x2C, pushnull = 0x20, add = 0xA0, divide = 0xA3,
    multiply = 0xA2, subtract = 0xA1, returnvalue = 0x48, returnvoid = 0x47, getproperty = 0x66,
    setproperty = 0x61, initproperty = 0x68, findpropstrict = 0x5D, getlex = 0x60, callproperty = 0x46,
    callpropvoid = 0x4F, constructprop = 0x4A, constructsuper = 0x49, newclass = 0x58, newfunction = 0x40,
    call = 0x41, throw_ = 0x03, pop = 0x29, dup = 0x2A, swap = 0x2B, newarray = 0x56, newobject = 0x55,
    iflt = 0x15, jump = 0x10, increment_i = 0xC0, getscopeobject = 0x65, callsuper = 0x45, coerce_s = 0x85,
    hasnext2 = 0x32, nextname = 0x1E, iffalse = 0x12, kill = 0x08, newactivation = 0x57, getslot = 0x6C,
    setslot = 0x6D, pushundefined = 0x21,
};

}  // namespace

TEST(Avm2Language, NumbersKeepIntsUntilTheyOverflow)
{
    auto lines = runScript([](Abc& a, Code& c) {
        c.op(pushint, a.intConst(2147483647)).pushbyte(1).op(add);  // int + int past the int range
        traceTop(a, c);
        c.op(pushdouble, a.doubleConst(0.1)).op(pushdouble, a.doubleConst(0.2)).op(add);
        traceTop(a, c);
        c.pushbyte(7).pushbyte(2).op(divide);
        traceTop(a, c);
        c.op(pushdouble, a.doubleConst(1.5)).op(pushdouble, a.doubleConst(1.5)).op(add);
        c.op(0x95);  // typeof
        traceTop(a, c);
        c.pushbyte(-3).pushbyte(5).op(multiply).op(pushstring, a.str("x")).op(add);
        traceTop(a, c);
        c.op(pushdouble, a.doubleConst(1e21)).op(coerce_s);
        traceTop(a, c);
    });
    std::vector<std::string> want = { "2147483648", "0.30000000000000004", "3.5", "number", "-15x", "1e+21" };
    EXPECT_EQ(lines, want);
}

TEST(Avm2Language, UncaughtErrorsPrintTheirTextAndStack)
{
    auto lines = runScript([](Abc& a, Code& c) {
        traceString(a, c, "before");
        c.op(pushnull).op(getproperty, a.pub("x"));
        c.op(pop);
        traceString(a, c, "never");
    });
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "before");
    EXPECT_EQ(lines[1], "TypeError: Error #1009: Cannot access a property or method of a null object reference.\n"
                        "\tat global$init()");
}

TEST(Avm2Language, TypedCatchBlocksTakeOnlyTheirErrors)
{
    // try { null.x } catch (e:RangeError) { trace("range") } catch (e:TypeError) { trace("type " + e.errorID) }
    Abc a;
    Body b;
    Code& c = b.code;
    c.op(getlocal0).op(pushscope);
    size_t from = c.size();
    c.op(pushnull).op(getproperty, a.pub("x")).op(pop);
    size_t to = c.size();
    c.branch(jump, "end");
    size_t range = c.size();
    c.op(getlocal0).op(pushscope).op(pop);
    traceString(a, c, "range");
    c.branch(jump, "end");
    size_t type = c.size();
    c.op(getlocal0).op(pushscope).op(getproperty, a.pub("errorID"));
    c.op(pushstring, a.str("type ")).op(swap).op(add);
    traceTop(a, c);
    c.label("end").op(returnvoid);
    b.exceptions.push_back({ uint32_t(from), uint32_t(to), uint32_t(range), a.pub("RangeError"), 0 });
    b.exceptions.push_back({ uint32_t(from), uint32_t(to), uint32_t(type), a.pub("TypeError"), 0 });
    a.script(a.method({}, 0, std::move(b)), {});
    auto lines = runFile(a.finish());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "type 1009");
}

TEST(Avm2Language, ClassesInheritOverrideAndCallSuper)
{
    // class Base { var n = 1; function describe() { return "base" + n } function get twice() { return n * 2 } }
    // class Derived extends Base { function Derived() { super(); n = 5 } override function describe() { return "derived/" + super.describe() } }
    Abc a;
    uint32_t pub = a.pkg("");
    uint32_t baseName = a.qname(pub, "Base"), derivedName = a.qname(pub, "Derived");
    uint32_t n = a.pub("n"), describe = a.pub("describe"), twice = a.pub("twice");
    auto simple = [&](const std::function<void(Code&)>& fill) {
        Body b;
        b.initScope = 4;
        b.maxScope = 8;
        b.code.op(getlocal0).op(pushscope);
        fill(b.code);
        return a.method({}, 0, std::move(b));
    };
    uint32_t baseInit = simple([&](Code& c) { c.op(getlocal0).op(constructsuper, 0).op(returnvoid); });
    uint32_t baseDescribe = simple([&](Code& c) {
        c.op(pushstring, a.str("base")).op(getlocal0).op(getproperty, n).op(add).op(returnvalue);
    });
    uint32_t baseTwice = simple([&](Code& c) { c.op(getlocal0).op(getproperty, n).pushbyte(2).op(multiply).op(returnvalue); });
    uint32_t cinit = simple([&](Code& c) { c.op(returnvoid); });
    uint32_t derivedInit = simple([&](Code& c) {
        c.op(getlocal0).op(constructsuper, 0);
        c.op(getlocal0).pushbyte(5).op(setproperty, n).op(returnvoid);
    });
    uint32_t derivedDescribe = simple([&](Code& c) {
        c.op(pushstring, a.str("derived/")).op(getlocal0).op(callsuper, describe, 0).op(add).op(returnvalue);
    });
    Trait slotN { n, 0, 1, 0, a.intConst(1), 0x03 };
    Trait mDescribe { describe, 1, 0, 0, baseDescribe };
    Trait gTwice { twice, 2, 0, 0, baseTwice };
    a.klass(baseName, a.pub("Object"), 0, baseInit, { slotN, mDescribe, gTwice }, cinit, {});
    Trait oDescribe { describe, 1, 0, 0, derivedDescribe, 0, 0x2 };
    a.klass(derivedName, baseName, 0, derivedInit, { oDescribe }, simple([&](Code& c) { c.op(returnvoid); }), {});
    Body s;
    Code& c = s.code;
    c.op(getlocal0).op(pushscope);
    c.op(getscopeobject, 0).op(getlex, a.pub("Object")).op(pushscope).op(getlex, a.pub("Object"));
    c.op(newclass, 0).op(0x1D).op(initproperty, baseName);
    c.op(getscopeobject, 0).op(getlex, a.pub("Object")).op(pushscope).op(getlex, baseName).op(pushscope);
    c.op(getlex, baseName).op(newclass, 1).op(0x1D).op(0x1D).op(initproperty, derivedName);
    c.op(findpropstrict, derivedName).op(constructprop, derivedName, 0).op(setlocal1);
    c.op(getlocal1).op(callproperty, describe, 0);
    traceTop(a, c);
    c.op(getlocal1).op(getproperty, twice);
    traceTop(a, c);
    c.op(returnvoid);
    Trait cb { baseName, 4, 1, 0, 0 }, cd { derivedName, 4, 2, 0, 1 };
    a.script(a.method({}, 0, std::move(s)), { cb, cd });
    auto lines = runFile(a.finish());
    std::vector<std::string> want = { "derived/base5", "10" };
    EXPECT_EQ(lines, want);
}

TEST(Avm2Language, ClosuresRestAndDefaultParameters)
{
    // var f = function(a, b = "dflt", ...rest) { return a + "," + b + "," + rest.length };
    Abc a;
    Body fb;
    fb.code.op(getlocal1).op(pushstring, a.str(",")).op(add).op(getlocal2).op(add).op(pushstring, a.str(","));
    fb.code.op(add).op(0xD3).op(getproperty, a.pub("length")).op(add).op(returnvalue);
    uint32_t f = a.method({ 0, 0 }, 0x04, std::move(fb), { { a.str("dflt"), 0x01 } });
    Body s;
    Code& c = s.code;
    c.op(getlocal0).op(pushscope).op(newfunction, f).op(setlocal1);
    c.op(getlocal1).op(pushnull).pushbyte(1).op(call, 1);
    traceTop(a, c);
    c.op(getlocal1).op(pushnull).pushbyte(1).pushbyte(2).pushbyte(3).pushbyte(4).op(call, 4);
    traceTop(a, c);
    c.op(returnvoid);
    a.script(a.method({}, 0, std::move(s)), {});
    auto lines = runFile(a.finish());
    std::vector<std::string> want = { "1,dflt,0", "1,2,2" };
    EXPECT_EQ(lines, want);
}

TEST(Avm2Language, SealedObjectsRefuseNewPropertiesAndForInWalksDynamicOnes)
{
    auto lines = runScript([](Abc& a, Code& c) {
        // var o = {a: 1, b: 2}; for (k in o) trace(k)
        c.op(pushstring, a.str("a")).pushbyte(1).op(pushstring, a.str("b")).pushbyte(2).op(newobject, 2).op(setlocal1);
        c.pushbyte(0).op(setlocal2);
        c.label("loop").op(hasnext2, 1, 2);
        c.branch(iffalse, "done");
        c.op(getlocal1).op(getlocal2).op(nextname);
        traceTop(a, c);
        c.branch(jump, "loop");
        c.label("done");
        // (5).foo = 1 fails: numbers are sealed.
        c.pushbyte(5).pushbyte(1).op(setproperty, a.pub("foo"));
    });
    ASSERT_EQ(lines.size(), 3u);
    // An object literal lists its properties last-written first.
    EXPECT_EQ(lines[0], "b");
    EXPECT_EQ(lines[1], "a");
    EXPECT_EQ(lines[2].rfind("ReferenceError: Error #1056: Cannot create property foo on Number.", 0), 0u) << lines[2];
}

TEST(Avm2Language, ArraysSortAndJoin)
{
    auto lines = runScript([](Abc& a, Code& c) {
        c.pushbyte(10).pushbyte(9).pushbyte(100).pushbyte(1).op(newarray, 4).op(setlocal1);
        c.op(getlocal1).op(callpropvoid, a.pub("sort"), 0);
        c.op(getlocal1).op(callproperty, a.pub("join"), 0);
        traceTop(a, c);
        c.op(getlocal1).op(getlex, a.pub("Array")).op(getproperty, a.pub("NUMERIC")).op(callpropvoid, a.pub("sort"), 1);
        c.op(getlocal1).op(pushstring, a.str("-")).op(callproperty, a.pub("join"), 1);
        traceTop(a, c);
    });
    std::vector<std::string> want = { "1,10,100,9", "1-9-10-100" };
    EXPECT_EQ(lines, want);
}
