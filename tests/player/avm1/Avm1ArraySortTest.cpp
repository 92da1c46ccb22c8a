// Array.prototype.sort and sortOn as the Flash Player runs them: its quicksort
// (the order of the comparisons and where equal elements end up), how the
// arguments name a comparison function and flags, and what sortOn reads.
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

enum : uint8_t {
    kGetVariable = 0x1C, kSetVariable = 0x1D, kTrace = 0x26, kGetMember = 0x4E, kSetMember = 0x4F,
    kInitObject = 0x43, kInitArray = 0x42, kCallMethod = 0x52, kPop = 0x17, kAdd2 = 0x47,
    kSubtract = 0x0B, kReturn = 0x3E, kNewObject = 0x40,
};

using scripttest::S;
using scripttest::N;
PushValue U() { return PushValue::undefined(); }

struct Machine {
    Machine() : vm(8) { vm.setTraceSink([this](const std::string& l) { lines.push_back(l); }); }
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

// a = [items...]
void makeArray(ActionAssembler& a, const std::vector<PushValue>& items)
{
    a.push({S("a")});
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        a.push({*it});
    a.push({N(static_cast<double>(items.size()))}).op(kInitArray).op(kSetVariable);
}

// Leaves a.<method>(args...) on the stack; `pushArgs` pushes the arguments last-first.
void callOnA(ActionAssembler& a, const std::string& method, size_t count, const std::function<void()>& pushArgs)
{
    pushArgs();
    a.push({N(static_cast<double>(count)), S("a")}).op(kGetVariable).push({S(method)}).op(kCallMethod);
}

// trace(a.sort(args...)); trace(a);
Lines sortWith(const std::vector<PushValue>& items, const std::vector<PushValue>& args)
{
    Machine m;
    ActionAssembler a;
    makeArray(a, items);
    callOnA(a, "sort", args.size(), [&] {
        for (auto it = args.rbegin(); it != args.rend(); ++it)
            a.push({*it});
    });
    a.op(kTrace);
    a.push({S("a")}).op(kGetVariable).op(kTrace);
    m.run(a);
    return m.lines;
}

}  // namespace

TEST(Avm1ArraySort, ComparisonsComeInTheOrderOfThePlayersQuicksort)
{
    // The first element of a range is the pivot and the first argument; the left
    // scan passes what the pivot comes after, the right scan what it does not.
    Machine m;
    ActionAssembler a;
    makeArray(a, {N(3), N(1), N(2)});
    callOnA(a, "sort", 1, [&] {
        a.defineFunction("", {"x", "y"}, [](ActionAssembler& f) {
            f.push({S("x")}).op(kGetVariable).push({S(":")}).op(kAdd2).push({S("y")}).op(kGetVariable).op(kAdd2).op(kTrace);
            f.push({S("x")}).op(kGetVariable).push({S("y")}).op(kGetVariable).op(kSubtract).op(kReturn);
        });
    });
    a.op(kTrace);
    m.run(a);
    EXPECT_EQ(m.lines, (Lines{"3:1", "3:2", "2:1", "1,2,3"}));
}

TEST(Avm1ArraySort, EqualElementsLandWhereThePlayersQuicksortPutsThem)
{
    const int caseInsensitive = 1;
    struct Case {
        std::vector<PushValue> items;
        std::string sorted;
    } cases[] = {
        // Not kept in order: the pivot swaps the last "hy" in front of "hy".
        {{S("Tx"), S("hy"), S("HY"), S("tx")}, "HY,hy,Tx,tx"},
        {{S("hy"), S("HY"), S("Tx"), S("tx")}, "hy,HY,Tx,tx"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sortWith(c.items, {N(caseInsensitive)}).front(), c.sorted) << c.sorted;
}

TEST(Avm1ArraySort, ArgumentsNameACompareFunctionAndFlags)
{
    const int descending = 2, numeric = 16;
    struct Case {
        const char* what;
        std::vector<PushValue> args;
        Lines expected;
    } cases[] = {
        {"a second number gives the flags", {N(descending), N(numeric)}, {"1,2,10", "1,2,10"}},
        {"an undefined second leaves the first", {N(descending | numeric), U()}, {"10,2,1", "10,2,1"}},
        {"an object sorts by text", {S("o")}, {"1,10,2", "1,10,2"}},
        {"a boolean sorts nothing", {PushValue::boolean(true)}, {"undefined", "2,10,1"}},
        {"null sorts nothing", {PushValue::null(), N(0)}, {"undefined", "2,10,1"}},
    };
    for (const Case& c : cases) {
        Machine m;
        ActionAssembler a;
        a.push({S("o"), N(0)}).op(kInitObject).op(kSetVariable);
        makeArray(a, {N(2), N(10), N(1)});
        callOnA(a, "sort", c.args.size(), [&] {
            for (auto it = c.args.rbegin(); it != c.args.rend(); ++it) {
                a.push({*it});
                if (it->kind == PushValue::Kind::String)
                    a.op(kGetVariable);
            }
        });
        a.op(kTrace);
        a.push({S("a")}).op(kGetVariable).op(kTrace);
        m.run(a);
        EXPECT_EQ(m.lines, c.expected) << c.what;
    }
}

TEST(Avm1ArraySort, NumericOrderHoldsBetweenNumbersOnly)
{
    // "22" meets the numbers as text: after "2", before "3".
    EXPECT_EQ(sortWith({S("22"), N(3), N(2)}, {N(16)}).front(), "2,22,3");
    EXPECT_EQ(sortWith({N(22), N(3), N(2)}, {N(16)}).front(), "2,3,22");
}

TEST(Avm1ArraySort, SortOnReadsOwnPlainValuesOnly)
{
    // a = [{name: "p", order: <inherited 1>}, {name: "q", order: <getter 0>}, {name: "r", order: 2}]
    Machine m;
    ActionAssembler a;
    a.push({S("p"), S("name"), S("p"), N(1)}).op(kInitObject).op(kSetVariable);
    a.push({S("p")}).op(kGetVariable).push({S("__proto__"), S("order"), N(1), N(1)}).op(kInitObject).op(kSetMember);
    a.push({S("q"), S("name"), S("q"), N(1)}).op(kInitObject).op(kSetVariable);
    a.push({PushValue::null()});
    a.defineFunction("", {}, [](ActionAssembler& f) { f.trace("getter"); f.push({N(0)}).op(kReturn); });
    a.push({S("order"), N(3), S("q")}).op(kGetVariable).push({S("addProperty")}).op(kCallMethod).op(kPop);
    a.push({S("r"), S("name"), S("r"), S("order"), N(2), N(2)}).op(kInitObject).op(kSetVariable);
    a.push({S("a"), S("r")}).op(kGetVariable).push({S("q")}).op(kGetVariable).push({S("p")}).op(kGetVariable);
    a.push({N(3)}).op(kInitArray).op(kSetVariable);
    // a.sortOn("order", Array.NUMERIC | Array.DESCENDING): undefined sorts as text, after numbers.
    callOnA(a, "sortOn", 2, [&] { a.push({N(18), S("order")}); });
    a.op(kPop);
    for (int i = 0; i < 3; ++i)
        a.push({S("a")}).op(kGetVariable).push({N(i)}).op(kGetMember).push({S("name")}).op(kGetMember).op(kTrace);
    // No arguments sort nothing.
    callOnA(a, "sortOn", 0, [] {});
    a.op(kTrace);
    m.run(a);
    EXPECT_EQ(m.lines, (Lines{"p", "q", "r", "undefined"}));
}
