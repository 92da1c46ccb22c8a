#include "tests/support/ScriptTestSupport.h"
#include "player/avm1/Avm1Interpreter.h"
#include "tools/ActionAssembler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace player;
using swfwriter::ActionAssembler;
using swfwriter::PushValue;

namespace {

// Action codes used by the tests.
enum : uint8_t {
    kAdd2 = 0x47, kGetVariable = 0x1C, kSetVariable = 0x1D, kTrace = 0x26, kCallFunction = 0x3D,
    kCallMethod = 0x52, kGetMember = 0x4E, kSetMember = 0x4F, kNewObject = 0x40, kReturn = 0x3E,
    kInitObject = 0x43, kInitArray = 0x42, kThrow = 0x2A, kLess2 = 0x48, kIncrement = 0x50,
    kDefineLocal = 0x3C, kEquals2 = 0x49, kNot = 0x12, kExtends = 0x69, kInstanceOf = 0x54,
    kTypeOf = 0x44, kPop = 0x17, kEnumerate2 = 0x55, kStrictEquals = 0x66,
};

using scripttest::S;
using scripttest::N;

// Runs assembled actions in a stage-less machine and returns the trace lines.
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

}  // namespace

TEST(Avm1Interpreter, UndefinedTextAndCaseDependOnVersion)
{
    for (int version : {6, 7}) {
        Machine m(version);
        ActionAssembler a;
        a.push({S("Value"), N(1)}).op(kSetVariable);
        a.push({S("x"), PushValue::undefined()}).op(kAdd2).op(kTrace);
        a.traceVariable("value");
        m.run(a);
        if (version == 6)
            EXPECT_EQ(m.lines, (Lines{"x", "1"}));
        else
            EXPECT_EQ(m.lines, (Lines{"xundefined", "undefined"}));
    }
}

TEST(Avm1Interpreter, Add2ConcatenatesWhenEitherSideIsText)
{
    Machine m;
    ActionAssembler a;
    a.push({N(1), N(2)}).op(kAdd2).op(kTrace);
    a.push({S("1"), N(2)}).op(kAdd2).op(kTrace);
    a.push({N(0.1), N(0.2)}).op(kAdd2).op(kTrace);
    m.run(a);
    EXPECT_EQ(m.lines, (Lines{"3", "12", "0.3"}));
}

TEST(Avm1Interpreter, Swf4BooleansPrintAsDigits)
{
    Machine m(4);
    ActionAssembler a;
    a.push({N(1), N(1)}).op(0x0E).op(kTrace);
    a.push({N(2), N(1)}).op(0x0F).op(kTrace);
    m.run(a);
    EXPECT_EQ(m.lines, (Lines{"1", "0"}));
}

TEST(Avm1Interpreter, DefineFunction2UsesRegistersAndPreloads)
{
    Machine m;
    ActionAssembler a;
    // function f(a, b) { return a + b + arguments.length; } with a in r2, b in r3, arguments preloaded in r1
    a.defineFunction2("f", 4, 0x04 | 0x02, {{2, "a"}, {3, "b"}}, [](ActionAssembler& b) {
        b.push({PushValue::reg(2), PushValue::reg(3)}).op(kAdd2);
        b.push({PushValue::reg(1), S("length")}).op(kGetMember).op(kAdd2).op(kReturn);
    });
    a.push({N(20), N(10), N(2), S("f")}).op(kCallFunction).op(kTrace);
    m.run(a);
    EXPECT_EQ(m.lines, (Lines{"32"}));
}

TEST(Avm1Interpreter, ClosuresKeepTheirDefiningScope)
{
    Machine m;
    ActionAssembler a;
    // function outer() { var n = 5; return function() { return n; }; } trace(outer()());
    a.defineFunction("outer", {}, [](ActionAssembler& b) {
        b.push({S("n"), N(5)}).op(kDefineLocal);
        b.defineFunction("", {}, [](ActionAssembler& c) { c.push(std::string("n")).op(kGetVariable).op(kReturn); });
        b.op(kReturn);
    });
    a.push({N(0), S("outer")}).op(kCallFunction);
    a.push({N(0)}).op(0x4D);  // StackSwap: count below the function
    a.push({PushValue::undefined()}).op(kCallMethod).op(kTrace);
    m.run(a);
    EXPECT_EQ(m.lines, (Lines{"5"}));
}

TEST(Avm1Interpreter, TryCatchFinallyOrderAndRethrowAcrossCalls)
{
    Machine m;
    ActionAssembler a;
    a.defineFunction("boom", {}, [](ActionAssembler& b) { b.push(std::string("bad")).op(kThrow); });
    ActionAssembler::Body tryBody = [](ActionAssembler& b) {
        b.trace("try");
        b.push({N(0), S("boom")}).op(kCallFunction);
        b.trace("not reached");
    };
    ActionAssembler::Body catchBody = [](ActionAssembler& b) {
        b.push({S("caught "), S("e")}).op(kGetVariable).op(kAdd2).op(kTrace);
    };
    ActionAssembler::Body finallyBody = [](ActionAssembler& b) { b.trace("finally"); };
    a.tryBlock(tryBody, "e", &catchBody, &finallyBody);
    a.trace("after");
    m.run(a);
    EXPECT_EQ(m.lines, (Lines{"try", "caught bad", "finally", "after"}));
}

TEST(Avm1Interpreter, UncaughtThrowEndsOnlyThatBlock)
{
    Machine m;
    ActionAssembler a;
    a.push(std::string("x")).op(kThrow);
    a.trace("not reached");
    m.run(a);
    ActionAssembler b;
    b.trace("next block");
    m.run(b);
    EXPECT_EQ(m.lines, (Lines{"Warning: Uncaught exception, x", "next block"}));
}

TEST(Avm1Interpreter, EndlessRecursionStopsAtTheLimit)
{
    Machine m;
    ActionAssembler a;
    a.defineFunction("r", {}, [](ActionAssembler& b) { b.push({N(0), S("r")}).op(kCallFunction).op(kReturn); });
    a.push({N(0), S("r")}).op(kCallFunction);
    a.trace("not reached");
    m.run(a);
    EXPECT_TRUE(m.lines.empty());
    EXPECT_EQ(m.vm.callDepth(), 0);
    ActionAssembler b;
    b.trace("alive");
    m.run(b);
    EXPECT_EQ(m.lines, (Lines{"alive"}));
}

TEST(Avm1Interpreter, EndlessLoopStopsAtTheTimeBudgetAndTheScriptsStayStopped)
{
    Machine m;
    Avm1Limits limits;
    limits.maxRunSeconds = 0.05;
    m.vm.setLimits(limits);
    ActionAssembler b;
    b.trace("alive");
    m.run(b);
    ActionAssembler a;
    a.label("top").jump("top");
    m.run(a);
    EXPECT_TRUE(m.vm.stopped());
    EXPECT_EQ(m.vm.stopReason(), "a script ran longer than 0.05 seconds: the movie's scripts were stopped");
    // As when a Flash Player user stops a slow script: none runs again.
    m.run(b);
    EXPECT_EQ(m.lines, (Lines{"alive"}));
}

TEST(Avm1Interpreter, RunawayRecursionEndsTheRunOnly)
{
    Machine m;
    ActionAssembler a;
    // function f() { f(); } f();
    a.defineFunction("f", {}, [](ActionAssembler& b) { b.push({N(0), S("f")}).op(kCallFunction).op(kPop); });
    a.push({N(0), S("f")}).op(kCallFunction).op(kPop);
    m.run(a);
    EXPECT_FALSE(m.vm.stopped());
    ActionAssembler b;
    b.trace("alive");
    m.run(b);
    EXPECT_EQ(m.lines, (Lines{"alive"}));
}

TEST(Avm1Interpreter, AScriptThatAllocatesWithoutEndIsStoppedAtItsMemoryBudget)
{
    Machine m;
    Avm1Limits limits;
    limits.maxMemoryBytes = size_t(48) << 20;
    m.vm.setLimits(limits);
    ActionAssembler a;
    // s = "xxxx..." (30 KB); a = []; while (true) a.push(s + a.length);
    a.push({S("s"), S(std::string(30000, 'x'))}).op(kSetVariable);
    a.push({S("a"), N(0)}).op(kInitArray).op(kSetVariable);
    a.label("top");
    a.push({S("s")}).op(kGetVariable).push({S("a")}).op(kGetVariable).push(std::string("length")).op(kGetMember);
    a.op(kAdd2).push({N(1), S("a")}).op(kGetVariable).push(std::string("push")).op(kCallMethod).op(kPop);
    a.jump("top");
    m.run(a);
    EXPECT_TRUE(m.vm.stopped());
    EXPECT_EQ(m.vm.stopReason(), "the movie's scripts took more memory than a movie may have and were stopped");
}

TEST(Avm1Interpreter, PrototypesAddPropertyAndPropFlags)
{
    Machine m(7);
    ActionAssembler a;
    // o = {}; o.addProperty("v", function(){ return 7; }, null); trace(o.v);
    a.push({S("o"), N(0)}).op(kInitObject).op(kSetVariable);
    a.push({PushValue::null()});
    a.defineFunction("", {}, [](ActionAssembler& b) { b.push(7.0).op(kReturn); });
    a.push({S("v"), N(3), S("o")}).op(kGetVariable).push(std::string("addProperty")).op(kCallMethod).op(kPop);
    a.push({S("o")}).op(kGetVariable).push(std::string("v")).op(kGetMember).op(kTrace);
    // A read-only accessor keeps its value on assignment.
    a.push({S("o")}).op(kGetVariable).push({S("v"), N(1)}).op(kSetMember);
    a.push({S("o")}).op(kGetVariable).push(std::string("v")).op(kGetMember).op(kTrace);
    // o.w = 1; ASSetPropFlags(o, "w", 1); for (k in o) trace(k);
    a.push({S("o")}).op(kGetVariable).push({S("w"), N(1)}).op(kSetMember);
    a.push({N(1), S("w"), S("o")}).op(kGetVariable).push({N(3), S("ASSetPropFlags")}).op(kCallFunction).op(kPop);
    a.push({S("o")}).op(kGetVariable).op(kEnumerate2);
    a.label("loop").op(0x4C).push({PushValue::undefined()}).op(kStrictEquals).branchIfTrue("done");
    a.op(kTrace).jump("loop");
    a.label("done").op(kPop);
    m.run(a);
    EXPECT_EQ(m.lines, (Lines{"7", "7", "v"}));
}

TEST(Avm1Interpreter, ExtendsInstanceOfAndSuperConstructor)
{
    Machine m;
    ActionAssembler a;
    // function A() { this.a = 1; }  function B() { super(); this.b = 2; }  B extends A
    a.defineFunction("A", {}, [](ActionAssembler& b) {
        b.push({S("this")}).op(kGetVariable).push({S("a"), N(1)}).op(kSetMember);
    });
    a.defineFunction2("B", 3, 0x01 | 0x10, {}, [](ActionAssembler& b) {
        b.push({N(0), PushValue::reg(2), PushValue::undefined()}).op(kCallMethod).op(kPop);
        b.push({PushValue::reg(1), S("b"), N(2)}).op(kSetMember);
    });
    a.push({S("B")}).op(kGetVariable).push({S("A")}).op(kGetVariable).op(kExtends);
    a.push({S("x"), N(0), S("B")}).op(kNewObject).op(kSetVariable);
    a.push({S("x")}).op(kGetVariable).push({S("a")}).op(kGetMember);
    a.push({S("x")}).op(kGetVariable).push({S("b")}).op(kGetMember).op(kAdd2).op(kTrace);
    a.push({S("x")}).op(kGetVariable).push({S("A")}).op(kGetVariable).op(kInstanceOf).op(kTrace);
    a.push({S("x")}).op(kGetVariable).op(kTypeOf).op(kTrace);
    m.run(a);
    EXPECT_EQ(m.lines, (Lines{"3", "true", "object"}));
}

TEST(Avm1Interpreter, ArraySortFlags)
{
    Machine m;
    ActionAssembler a;
    a.push({N(3), N(10), N(2), N(3)}).op(kInitArray).push(std::string("arr")).op(0x4D).op(kSetVariable);
    // arr.sort(Array.NUMERIC | Array.DESCENDING)
    a.push({N(18), N(1), S("arr")}).op(kGetVariable).push(std::string("sort")).op(kCallMethod).op(kTrace);
    // default sort compares as text
    a.push({N(0), S("arr")}).op(kGetVariable).push(std::string("sort")).op(kCallMethod).op(kTrace);
    // RETURNINDEXEDARRAY leaves the array alone
    a.push({N(24), N(1), S("arr")}).op(kGetVariable).push(std::string("sort")).op(kCallMethod).op(kTrace);
    m.run(a);
    EXPECT_EQ(m.lines, (Lines{"10,3,2", "10,2,3", "1,2,0"}));
}

TEST(Avm1Interpreter, IntervalsFireFromTheHostClock)
{
    Machine m;
    ActionAssembler a;
    a.defineFunction("tick", {}, [](ActionAssembler& b) { b.trace("tick"); });
    a.push({N(100), S("tick")}).op(kGetVariable).push({N(2), S("setInterval")}).op(kCallFunction);
    a.push(std::string("id")).op(0x4D).op(kSetVariable);
    m.run(a);
    m.vm.runTimers(50);
    EXPECT_TRUE(m.lines.empty());
    m.vm.runTimers(100);
    m.vm.runTimers(200);
    EXPECT_EQ(m.lines, (Lines{"tick", "tick"}));
    ActionAssembler b;
    b.push({S("id")}).op(kGetVariable).push({N(1), S("clearInterval")}).op(kCallFunction);
    m.run(b);
    m.vm.runTimers(300);
    EXPECT_EQ(m.lines.size(), 2u);
}

TEST(Avm1Interpreter, DamagedActionBytesDoNotCrash)
{
    Machine m;
    const std::vector<std::vector<uint8_t>> damaged = {
        {0x96, 0xff, 0xff, 0x00},             // push longer than the block
        {0x96, 0x02, 0x00, 0x06},             // truncated double
        {0x9B, 0x05, 0x00, 'f', 0},           // function header cut short
        {0x99, 0x00, 0x80},                   // jump far before the start
        {0x8F, 0x07, 0x00, 1, 0xff, 0xff, 0, 0, 0, 0},  // try sizes past the end
        {0x8E, 0x00, 0x00},                   // empty function2
        {0x4E, 0x4F, 0x52, 0x3D, 0x40, 0x53}, // calls on an empty stack
    };
    for (const auto& bytes : damaged) {
        auto code = std::make_shared<Avm1Code>();
        code->bytes = bytes;
        code->swfVersion = 8;
        m.vm.runActions(code, nullptr);
    }
    ActionAssembler a;
    a.trace("alive");
    m.run(a);
    EXPECT_EQ(m.lines.back(), "alive");
}

TEST(Avm1Interpreter, GarbageCollectionKeepsReachableObjects)
{
    Machine m;
    ActionAssembler a;
    a.push({S("keep"), N(0)}).op(kInitObject).op(kSetVariable);
    a.push({S("keep")}).op(kGetVariable).push({S("v"), S("kept")}).op(kSetMember);
    for (int i = 0; i < 100; ++i)
        a.push({N(0)}).op(kInitObject).op(kPop);
    m.run(a);
    size_t before = m.vm.liveObjects();
    m.vm.collectGarbage();
    EXPECT_LT(m.vm.liveObjects(), before - 90);
    ActionAssembler b;
    b.push({S("keep")}).op(kGetVariable).push({S("v")}).op(kGetMember).op(kTrace);
    m.run(b);
    EXPECT_EQ(m.lines, (Lines{"kept"}));
}
