// The numbered native tables (ASnative, ASSetNative, ASSetNativeAccessor, ASnew)
// and other language-core behaviour of the ActionScript 1/2 machine.
#include "tests/support/ScriptTestSupport.h"
#include "player/avm1/Avm1Interpreter.h"
#include "tools/ActionAssembler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace player;
using swfwriter::ActionAssembler;
using swfwriter::PushValue;

namespace {

// Action codes handed to ActionAssembler::op as raw bytes. What each one pops, from the top down,
// fixes the push order in the tests: InitObject takes the member count first, then value and name
// pairs, so {a: 1} is pushed as "a", 1, 1.
enum : uint8_t {
    kGetVariable = 0x1C, kSetVariable = 0x1D, kTrace = 0x26, kSetMember = 0x4F, kGetMember = 0x4E,
    kInitObject = 0x43, kCallMethod = 0x52, kCallFunction = 0x3D, kNewObject = 0x40, kPop = 0x17,
    kTypeOf = 0x44, kEnumerate2 = 0x55, kEquals2 = 0x49, kUnsignedShift = 0x65,
};

using scripttest::S;
using scripttest::N;

// An interpreter together with the trace lines its scripts wrote. Variables and changed built-ins
// live in vm, so a test that needs a clean start builds a new Machine for each case.
struct Machine {
    explicit Machine(int version) : vm(version)
    {
        // The sink holds this object's address, so a Machine has to stay where it was built for as
        // long as scripts run on it.
        vm.setTraceSink([this](const std::string& l) { lines.push_back(l); });
    }
    void run(ActionAssembler& a)
    {
        auto code = std::make_shared<Avm1Code>();
        code->bytes = a.finish();
        // The code block carries a version of its own besides the interpreter's. Setting both from
        // the constructor's number keeps the tests for version differences from mixing two sets of
        // rules.
        code->swfVersion = vm.swfVersion();
        vm.runActions(code, nullptr);
    }
    Avm1Interpreter vm;
    std::vector<std::string> lines;
};

using Lines = std::vector<std::string>;

/// Leaves name(args...) on the stack; arguments are pushed last-first.
void callGlobal(ActionAssembler& a, const std::string& name, const std::vector<PushValue>& args)
{
    for (auto it = args.rbegin(); it != args.rend(); ++it)
        a.push({*it});
    // CallFunction pops the name, then the count, then the arguments from first to last.
    // ASnative(200, 0) is therefore pushed as 0, 200, 2, "ASnative".
    a.push({N(static_cast<double>(args.size())), S(name)}).op(kCallFunction);
}

/// Calls the function value on top of the stack after pushing `args` beneath it.
void callTopWith(ActionAssembler& a, const std::vector<PushValue>& args, const std::function<void()>& pushFn)
{
    for (auto it = args.rbegin(); it != args.rend(); ++it)
        a.push({*it});
    a.push({N(static_cast<double>(args.size()))});
    // pushFn runs while the script is being assembled and must emit code that leaves exactly one
    // value, the function. It comes after the arguments and their count because CallMethod expects
    // the function above them.
    pushFn();
    a.push({S("")}).op(kCallMethod);
}

}  // namespace

TEST(Avm1NativeTables, NumberedFunctionsRunTheBuiltIns)
{
    struct Case {
        double table;
        // A double rather than an integer, so that a fractional index such as 4.5 can be passed to
        // ASnative too.
        double index;
        std::vector<PushValue> args;
        std::string expected;
    };
    const Case cases[] = {
        {100, 0, {S("&")}, "%26"},           // escape
        {100, 1, {S("%26")}, "&"},           // unescape
        {100, 2, {S("0x1F")}, "31"},         // parseInt
        {200, 0, {N(-3)}, "3"},              // Math.abs
        {200, 2, {N(4), N(9)}, "9"},         // Math.max
        {200, 17, {N(2), N(10)}, "1024"},    // Math.pow
        {200, 50, {N(1), N(2)}, "NaN"},      // past the end of the Math table
        {100, 4.5, {S("traced")}, "undefined"},  // trace: writes its line, returns nothing
    };
    for (const Case& c : cases) {
        Machine m(8);
        ActionAssembler a;
        // For table 200, index 17 this pushes 10, 2 and the count 2, then ASnative's own
        // arguments. The inner call swaps those for the pow function, and the outer call leaves
        // 1024 for the trace.
        callTopWith(a, c.args, [&] { callGlobal(a, "ASnative", {N(c.table), N(c.index)}); });
        a.op(kTrace);
        m.run(a);
        // Guards the back() and front() calls below, which need at least one line. A failure here
        // leaves the whole test, so the remaining cases do not run.
        ASSERT_FALSE(m.lines.empty());
        EXPECT_EQ(m.lines.back(), c.expected) << c.table << "," << c.index;
        // This case writes two lines: the built-in's own "traced" first, then the outer trace of
        // its undefined result. 4.5 is exact in binary, so comparing with == is reliable.
        if (c.index == 4.5) {
            EXPECT_EQ(m.lines.front(), "traced");
        }
    }
}

TEST(Avm1NativeTables, OnlyATableAndAnIndexGiveAFunction)
{
    Machine m(8);
    ActionAssembler a;
    callGlobal(a, "ASnative", {N(100), N(0)});
    a.op(kTypeOf).op(kTrace);
    callGlobal(a, "ASnative", {N(100)});
    a.op(kTypeOf).op(kTrace);
    // One argument too many is refused just like one too few: the result is undefined, not a
    // function with the extra argument ignored. The next call shows the same for a table that is
    // not a number.
    callGlobal(a, "ASnative", {N(100), N(0), N(0)});
    a.op(kTypeOf).op(kTrace);
    callGlobal(a, "ASnative", {S("onehundred"), N(0)});
    a.op(kTypeOf).op(kTrace);
    // The library's scratch variable is left behind as null.
    a.push({S("o")}).op(kGetVariable).op(kTypeOf).op(kTrace);
    m.run(a);
    EXPECT_EQ(m.lines, (Lines{"function", "undefined", "undefined", "undefined", "null"}));
}

TEST(Avm1NativeTables, NumbersStayBoundAfterAScriptReplacesTheBuiltIn)
{
    Machine m(8);
    ActionAssembler a;
    // Math.abs becomes the number 0, which cannot be called. Getting 7 from -7 afterwards shows
    // that entry 200, 0 does not look the function up through the Math object.
    a.push({S("Math")}).op(kGetVariable).push({S("abs"), N(0)}).op(kSetMember);
    callTopWith(a, {N(-7)}, [&] { callGlobal(a, "ASnative", {N(200), N(0)}); });
    a.op(kTrace);
    m.run(a);
    EXPECT_EQ(m.lines, (Lines{"7"}));
}

TEST(Avm1NativeTables, AsNewTellsAConstructorCallFromAPlainOne)
{
    Machine m(8);
    ActionAssembler a;
    a.defineFunction("F", {}, [&](ActionAssembler& f) {
        // The body has its own assembler, so the helpers must be given f here. Passing a would
        // place the call in the surrounding script, where the answer is false.
        callTopWith(f, {}, [&] { callGlobal(f, "ASnative", {N(2), N(0)}); });
        f.op(kTrace);
    });
    callGlobal(a, "F", {});
    a.op(kPop);
    // The same F now runs through new, and its trace gives the only "true". The created object is
    // popped since just the traced lines matter.
    a.push({N(0), S("F")}).op(kNewObject).op(kPop);
    // Outside any function there is no constructor call.
    callTopWith(a, {}, [&] { callGlobal(a, "ASnative", {N(2), N(0)}); });
    a.op(kTrace);
    m.run(a);
    EXPECT_EQ(m.lines, (Lines{"false", "true", "false"}));
}

TEST(Avm1NativeTables, SetNativeNumbersNamesInOrderAndHonoursVersionDigits)
{
    for (int version : {7, 8}) {
        ActionAssembler b;
        b.push({S("o"), N(0)}).op(kInitObject).op(kSetVariable);
        // Arguments go last-first, so this is ASSetNative(o, 200, ",min,8max"). The leading comma
        // uses up number 0, which puts min at 1 and max at 2. The digit 8 is not part of the name:
        // it keeps max undefined in the version 7 run.
        b.push({S(",min,8max"), N(200)}).push({S("o")}).op(kGetVariable);
        b.push({N(3), S("ASSetNative")}).op(kCallFunction).op(kPop);
        b.push({S("o")}).op(kGetVariable).push({S("min")}).op(kGetMember).op(kTypeOf).op(kTrace);
        b.push({S("o")}).op(kGetVariable).push({S("max")}).op(kGetMember).op(kTypeOf).op(kTrace);
        Machine m2(version);
        m2.run(b);
        EXPECT_EQ(m2.lines, (Lines{"function", version >= 8 ? "function" : "undefined"})) << version;
    }
}

TEST(Avm1NativeTables, SetNativeAccessorUsesTwoNumbersPerName)
{
    Machine m(8);
    ActionAssembler a;
    a.push({S("o"), N(0)}).op(kInitObject).op(kSetVariable);
    // "x" gets abs/min (0, 1), "y" gets max/sin (2, 3): reading y runs Math.max().
    a.push({S("x,y"), N(200)}).push({S("o")}).op(kGetVariable);
    a.push({N(3), S("ASSetNativeAccessor")}).op(kCallFunction).op(kPop);
    a.push({S("o")}).op(kGetVariable).push({S("y")}).op(kGetMember).op(kTrace);
    // Reading x runs its getter, number 0, which is abs. Without an argument that gives NaN, while
    // max without arguments gives -Infinity for y.
    a.push({S("o")}).op(kGetVariable).push({S("x")}).op(kGetMember).op(kTrace);
    m.run(a);
    EXPECT_EQ(m.lines, (Lines{"-Infinity", "NaN"}));
}

TEST(Avm1Language, ForInListsPrototypeNamesBeforeOwnNames)
{
    Machine m(8);
    ActionAssembler a;
    a.push({S("base"), S("b"), N(1), S("c"), N(2), N(2)}).op(kInitObject).op(kSetVariable);
    a.push({S("o"), S("a"), N(1), S("c"), N(3), N(2)}).op(kInitObject).op(kSetVariable);
    a.push({S("o")}).op(kGetVariable).push({S("__proto__"), S("base")}).op(kGetVariable).op(kSetMember);
    // Enumerate2 leaves a null below the names it pushes. The loop takes one name per turn and
    // stops at that null.
    a.push({S("o")}).op(kGetVariable).op(kEnumerate2);
    a.label("loop");
    // Equals2 consumes the name it compares, so a copy is kept in register 0 for the trace.
    a.storeRegister(0);
    a.push({PushValue::null()}).op(kEquals2).branchIfTrue("end");
    a.push({PushValue::reg(0)}).op(kTrace);
    a.jump("loop");
    a.label("end");
    m.run(a);
    // "c" is own (it hides the prototype's), so it is listed with the own names.
    ASSERT_EQ(m.lines.size(), 3u);
    // Only the prototype's b has a checked place. The order of the own names a and c is left open,
    // and the size of 3 shows that c is listed once.
    EXPECT_EQ(m.lines[0], "b");
}

TEST(Avm1Language, UnsignedShiftResultIsSignedInFlash8AndOlder)
{
    for (int version : {8, 9}) {
        Machine m(version);
        ActionAssembler a;
        // -1 >>> 0 has all 32 bits set: 4294967295 unsigned, -1 when read as signed. The next
        // line's -3 >>> 1 gives 2147483646, which fits a signed integer and so is the same in both
        // versions.
        a.push({N(-1), N(0)}).op(kUnsignedShift).op(kTrace);
        a.push({N(-3), N(1)}).op(kUnsignedShift).op(kTrace);
        m.run(a);
        EXPECT_EQ(m.lines, (Lines{version <= 8 ? "-1" : "4294967295", "2147483646"})) << version;
    }
}

namespace {

/// o = {}; o.watch("p", function(name, old, v) { trace("w"); o.p = "c"; return v; }); o.p = "b"
void watchThatAssignsAgain(ActionAssembler& a)
{
    a.push({S("o"), N(0)}).op(kInitObject).op(kSetVariable);
    a.defineFunction("", {"name", "old", "v"}, [](ActionAssembler& f) {
        f.trace("w");
        // This assignment to the watched property, made inside its own watcher, is what causes the
        // nesting. "w" is traced before it, so the number of "w" lines equals the depth reached.
        f.push({S("o")}).op(kGetVariable).push({S("p"), S("c")}).op(kSetMember);
        f.push({S("v")}).op(kGetVariable).op(0x3E /* Return */);
    });
    // The anonymous function is still on the stack from defineFunction and serves as the second
    // argument, making the call o.watch("p", function).
    a.push({S("p"), N(2), S("o")}).op(kGetVariable).push({S("watch")}).op(kCallMethod).op(kPop);
    a.push({S("o")}).op(kGetVariable).push({S("p"), S("b")}).op(kSetMember);
    a.push({S("o")}).op(kGetVariable).push({S("p")}).op(kGetMember).op(kTrace);
}

}  // namespace

TEST(Avm1Language, WatchersReenterFromFlash7UpToTheAccessorDepth)
{
    for (int version : {6, 7}) {
        Machine m(version);
        ActionAssembler a;
        watchThatAssignsAgain(a);
        m.run(a);
        // Flash 6 runs the watcher once; later versions nest it 65 deep. The
        // outermost watcher's result is written last either way.
        Lines expected(version == 6 ? 1 : 65, "w");
        expected.push_back("b");
        EXPECT_EQ(m.lines, expected) << version;
    }
}

TEST(Avm1Language, AccessorsTooDeepToRunReadTheLastAssignedValue)
{
    Machine m(7);
    ActionAssembler a;
    // o.addProperty("p", function() { return o.p; }, function() { o.p = "f"; }); o.p = "b"; trace(o.p)
    a.push({S("o"), N(0)}).op(kInitObject).op(kSetVariable);
    // The setter is assembled before the getter because addProperty("p", getter, setter) takes its
    // arguments last-first. Each accessor uses o.p itself and so re-enters until the depth limit.
    a.defineFunction("", {}, [](ActionAssembler& f) {
        f.push({S("o")}).op(kGetVariable).push({S("p"), S("f")}).op(kSetMember);
    });
    a.defineFunction("", {}, [](ActionAssembler& f) {
        f.push({S("o")}).op(kGetVariable).push({S("p")}).op(kGetMember).op(0x3E /* Return */);
    });
    a.push({S("p"), N(3), S("o")}).op(kGetVariable).push({S("addProperty")}).op(kCallMethod).op(kPop);
    a.push({S("o")}).op(kGetVariable).push({S("p"), S("b")}).op(kSetMember);
    a.push({S("o")}).op(kGetVariable).push({S("p")}).op(kGetMember).op(kTrace);
    m.run(a);
    // The value read is the "b" of the outermost assignment, not the "f" that the nested setter
    // calls assign.
    EXPECT_EQ(m.lines, (Lines{"b"}));
}

TEST(Avm1Language, PopGivesTheValueAnElementHeldBeforeItBecameAGetter)
{
    Machine m(8);
    ActionAssembler a;
    // o = [1, 2, 3]; o.addProperty("2", function() { return 10; }, null); trace(o[2]); trace(o.pop())
    a.push({S("o"), N(3), N(2), N(1), N(3)}).op(0x42 /* InitArray */).op(kSetVariable);
    // The null stands for the missing setter. It is pushed first because it is the last argument
    // of addProperty.
    a.push({PushValue::null()});
    a.defineFunction("", {}, [](ActionAssembler& f) { f.push({N(10)}).op(0x3E /* Return */); });
    a.push({S("2"), N(3), S("o")}).op(kGetVariable).push({S("addProperty")}).op(kCallMethod).op(kPop);
    a.push({S("o")}).op(kGetVariable).push({N(2)}).op(kGetMember).op(kTrace);
    // pop returns the stored 3, although the read just before went through the getter and gave 10.
    a.push({N(0), S("o")}).op(kGetVariable).push({S("pop")}).op(kCallMethod).op(kTrace);
    m.run(a);
    EXPECT_EQ(m.lines, (Lines{"10", "3"}));
}

TEST(Avm1Language, Flash4ArithmeticReadsOperandsInThePlayersOrder)
{
    struct Case {
        uint8_t op;
        Lines expected;
    };
    // left is 1 and right is 2. Each valueOf traces its name when the operand is converted, so the
    // first two lines show the reading order and the third the result, such as 1 - 2 = -1.
    const Case cases[] = {
        {0x0A, {"left", "right", "3"}},    // Add
        {0x0B, {"right", "left", "-1"}},   // Subtract
        {0x0C, {"left", "right", "2"}},    // Multiply
        {0x0D, {"right", "left", "0.5"}},  // Divide
    };
    for (const Case& c : cases) {
        Machine m(5);
        ActionAssembler a;
        for (auto [name, value] : {std::pair{"left", 1.0}, std::pair{"right", 2.0}}) {
            a.push({S(name), S("valueOf")});
            // The loop names are structured bindings, which C++17 lambdas cannot capture directly,
            // so they are copied into new captures.
            a.defineFunction("", {}, [&, name = std::string(name), value = value](ActionAssembler& f) {
                f.trace(name);
                f.push({N(value)}).op(0x3E /* Return */);
            });
            a.push({N(1)}).op(kInitObject).op(kSetVariable);
        }
        a.push({S("left")}).op(kGetVariable).push({S("right")}).op(kGetVariable).op(c.op).op(kTrace);
        m.run(a);
        EXPECT_EQ(m.lines, c.expected) << int(c.op);
    }
}

TEST(Avm1Language, RadixTextOfNaNRunsTheDigitLoopOnTheMostNegativeInteger)
{
    // The most negative integer is -2^31. In base 2 that is 31 zero digits and then a digit of -1,
    // and the character one below '0' is '/'. In base 16 it is seven zeros and a -8, eight below
    // '0', which is '('. Radix 10 does not go this way and gives "NaN".
    EXPECT_EQ(avm1::numberToRadixString(std::nan(""), 2), "-/0000000000000000000000000000000");
    EXPECT_EQ(avm1::numberToRadixString(std::nan(""), 16), "-(0000000");
    EXPECT_EQ(avm1::numberToRadixString(std::nan(""), 10), "NaN");
    EXPECT_EQ(avm1::numberToRadixString(-255, 16), "-ff");
}

// Folded to lower case, ö (0xF6) follows ä (0xE4), and both follow z. If accented capitals were
// not folded, Ö (0xD6) would come before ä and the last two would swap.
TEST(Avm1Language, CaseInsensitiveSortFoldsAccentedCapitals)
{
    Machine m(8);
    ActionAssembler a;
    // trace(["Ö", "z", "ä"].sort(Array.CASEINSENSITIVE))
    a.push({PushValue::num(1), PushValue::num(1)});
    a.push({S("ä"), S("z"), S("Ö"), N(3)}).op(0x42 /* InitArray */);
    a.push({S("sort")}).op(kCallMethod).op(kTrace);
    m.run(a);
    EXPECT_EQ(m.lines, (Lines{"z,ä,Ö"}));
}

TEST(Avm1Language, FunctionsInAFlash4MovieRunAsFlash5Code)
{
    Machine m(4);
    ActionAssembler a;
    // Booleans read as 1/0 and division by zero fails at the top level of a
    // Flash 4 movie, but not inside a function it defines.
    auto body = [](ActionAssembler& f) {
        f.push({N(1), N(1)}).op(kEquals2).op(kTrace);
        f.push({N(4), N(0)}).op(0x0D /* Divide */).op(kTrace);
    };
    body(a);
    // The argument count has to lie beneath the function for CallMethod, so it is pushed before
    // the function is defined.
    a.push({N(0)});
    a.defineFunction("", {}, body);
    a.push({S("")}).op(kCallMethod).op(kPop);
    m.run(a);
    EXPECT_EQ(m.lines, (Lines{"1", "#ERROR#", "true", "Infinity"}));
}

TEST(Avm1Language, GetterNestingIsCountedPerPropertyRecord)
{
    // g = function() { trace("g"); return (this == a ? b : a).p; }
    // Two objects each holding the getter nest 65 deep each; one record shared
    // through a prototype nests 65 deep in all.
    auto build = [](ActionAssembler& a, bool shared) {
        a.push({S("a"), N(0)}).op(kInitObject).op(kSetVariable);
        a.push({S("b"), N(0)}).op(kInitObject).op(kSetVariable);
        a.push({S("g")});
        a.defineFunction("", {}, [](ActionAssembler& f) {
            f.trace("g");
            f.push({S("this")}).op(kGetVariable).push({S("a")}).op(kGetVariable).op(kEquals2);
            // Taken when this is a, to read b.p. Otherwise the code reads a.p and returns before
            // the label, so the two objects' getters keep calling each other.
            f.branchIfTrue("isA");
            f.push({S("a")}).op(kGetVariable).push({S("p")}).op(kGetMember).op(0x3E);
            f.label("isA");
            f.push({S("b")}).op(kGetVariable).push({S("p")}).op(kGetMember).op(0x3E);
        });
        a.op(kSetVariable);
        // With a holder each, a and b have separate records and reach 65 apiece, 130 lines in all.
        // With base as the only holder, both reads land on one record and stop at 65.
        std::vector<std::string> holders = shared ? std::vector<std::string>{"base"}
                                                  : std::vector<std::string>{"a", "b"};
        if (shared) {
            a.push({S("base"), N(0)}).op(kInitObject).op(kSetVariable);
            for (const char* o : {"a", "b"})
                a.push({S(o)}).op(kGetVariable).push({S("__proto__"), S("base")}).op(kGetVariable).op(kSetMember);
        }
        for (const std::string& h : holders) {
            a.push({PushValue::null(), S("g")}).op(kGetVariable).push({S("p"), N(3), S(h)}).op(kGetVariable);
            a.push({S("addProperty")}).op(kCallMethod).op(kPop);
        }
        a.push({S("a")}).op(kGetVariable).push({S("p")}).op(kGetMember).op(kPop);
    };
    for (bool shared : {false, true}) {
        Machine m(7);
        ActionAssembler a;
        build(a, shared);
        m.run(a);
        EXPECT_EQ(m.lines.size(), shared ? 65u : 130u) << shared;
    }
}

TEST(Avm1Language, EachWatcherNestsToTheLimitOnItsOwn)
{
    // o.watch("a", function(n, old, v) { trace("a"); o.b = 1; return v; }) and the
    // same for "b" writing o.a: the two watchers call each other 65 times each.
    Machine m(7);
    ActionAssembler a;
    a.push({S("o"), N(0)}).op(kInitObject).op(kSetVariable);
    for (auto [name, other] : {std::pair{"a", "b"}, std::pair{"b", "a"}}) {
        std::string n = name, o = other;
        a.defineFunction("", {"n", "old", "v"}, [n, o](ActionAssembler& f) {
            f.trace(n);
            f.push({S("o")}).op(kGetVariable).push({S(o), N(1)}).op(kSetMember);
            f.push({S("v")}).op(kGetVariable).op(0x3E /* Return */);
        });
        a.push({S(n), N(2), S("o")}).op(kGetVariable).push({S("watch")}).op(kCallMethod).op(kPop);
    }
    // Starts the chain: the watcher on a writes o.b, whose watcher writes o.a, and so on. Each is
    // counted separately, which gives 65 + 65 = 130 lines.
    a.push({S("o")}).op(kGetVariable).push({S("a"), N(0)}).op(kSetMember);
    m.run(a);
    EXPECT_EQ(m.lines.size(), 130u);
}

TEST(Avm1Language, TextsOfFlash5MoviesAreInTheWindowsLatinCodePage)
{
    // trace(s); trace(s.length) for s = "A" 0xC5 0x80 "B": before Flash 6 each byte is a
    // letter (0x80 being the euro sign); from Flash 6 the bytes are UTF-8 and these are not.
    auto script = [](ActionAssembler& a) {
        // The literal is split before B because a hex escape takes in every hex digit that
        // follows, and B is one.
        a.push({S("s"), S("A\xC5\x80" "B")}).op(kSetVariable);
        a.push({S("s")}).op(kGetVariable).op(kTrace);
        a.push({S("s")}).op(kGetVariable).push({S("length")}).op(kGetMember).op(kTrace);
    };
    // Bytes 0xC5 and 0x80 are read as Å and the euro sign, traced as the UTF-8 sequences C3 85 and
    // E2 82 AC. The length is 4, one for each original byte.
    EXPECT_EQ(scripttest::runScript(5, script), (Lines{"A\xC3\x85\xE2\x82\xAC" "B", "4"}));
    EXPECT_EQ(scripttest::runScript(4, script)[0], "A\xC3\x85\xE2\x82\xAC" "B");
    // Read as UTF-8, C5 80 is a single character, so the text must differ. Only that difference is
    // checked here, not the exact output or the length.
    EXPECT_NE(scripttest::runScript(6, script)[0], "A\xC3\x85\xE2\x82\xAC" "B");
}
