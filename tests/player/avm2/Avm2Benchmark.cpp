// Speed of the ActionScript 3 interpreter in instructions per second:
// arithmetic loops, method calls, slot access, array work and string
// building, each a function a script defines and the benchmark calls.
#include "player/avm2/Avm2Vm.h"
#include "tests/support/Avm2TestAbc.h"

#include <benchmark/benchmark.h>

using namespace player;
using namespace avm2test;

namespace {

enum : uint8_t {
    getlocal0 = 0xD0, getlocal1 = 0xD1, getlocal2 = 0xD2, getlocal3 = 0xD3, setlocal1 = 0xD5, setlocal2 = 0xD6,
    setlocal3 = 0xD7, pushscope = 0x30, add = 0xA0, subtract = 0xA1, multiply = 0xA2, increment_i = 0xC0,
    iflt = 0x15, label = 0x09, returnvalue = 0x48, returnvoid = 0x47, pushint = 0x2D, pushstring = 0x2C,
    getproperty = 0x66, setproperty = 0x61, callproperty = 0x46, callpropvoid = 0x4F, newarray = 0x56,
    initproperty = 0x68, newfunction = 0x40, getscopeobject = 0x65, getlex = 0x60, newclass = 0x58, popscope = 0x1D,
    constructsuper = 0x49, findpropstrict = 0x5D, constructprop = 0x4A, pop = 0x29, coerce_a = 0x82,
};

constexpr int32_t kLoops = 1000000;

/// A VM holding a script whose global `run` is the function `body` builds
/// (locals: 1 loop counter, 2 accumulator, 3 scratch); `setup` adds classes first.
struct Bench {
    Avm2Vm vm { 10 };
    Avm2Value fn;

    Bench(const std::function<void(Abc&, Code&)>& body,
          const std::function<void(Abc&, Code&, std::vector<Trait>&)>& setup = {})
    {
        Abc a;
        Body f;
        f.locals = 6;
        f.code.op(getlocal0).op(pushscope);
        body(a, f.code);
        uint32_t run = a.method({}, 0, std::move(f));
        Body s;
        s.code.op(getlocal0).op(pushscope);
        std::vector<Trait> traits;
        if (setup)
            setup(a, s.code, traits);
        s.code.op(getscopeobject, 0).op(newfunction, run).op(initproperty, a.pub("run")).op(returnvoid);
        Trait t;
        t.name = a.pub("run");
        t.kind = 0;
        t.slotId = static_cast<uint32_t>(traits.size() + 1);
        traits.push_back(t);
        a.script(a.method({}, 0, std::move(s)), traits);
        Bytes abc = a.finish();
        vm.limits().maxRunSeconds = 1e9;
        vm.loadAbc(abc.data(), abc.size(), false);
        fn = vm.getDefinition(u"run");
    }
    void run() { vm.callTopLevel(fn, Avm2Value::null(), nullptr, 0); }
};

/// for (i = 0; i < kLoops; i++) { <step> }: the loop's own cost is 6 instructions.
void loop(Abc& a, Code& c, const std::function<void(Code&)>& step)
{
    c.pushbyte(0).op(setlocal1);
    c.label("top").op(label);
    step(c);
    c.op(getlocal1).op(increment_i).op(setlocal1);
    c.op(getlocal1).op(pushint, a.intConst(kLoops)).branch(iflt, "top");
}

void report(benchmark::State& state, int64_t perLoop)
{
    state.SetItemsProcessed(state.iterations() * kLoops * perLoop);
    state.SetLabel("items = instructions");
}

}  // namespace

static void BM_Avm2Arithmetic(benchmark::State& state)
{
    // acc = acc + i * 3 - 1
    Bench b([](Abc& a, Code& c) {
        c.pushbyte(0).op(setlocal2);
        loop(a, c, [](Code& s) { s.op(label).op(getlocal2).op(getlocal1).pushbyte(3).op(multiply).op(add).pushbyte(1).op(subtract).op(setlocal2); });
        c.op(getlocal2).op(returnvalue);
    });
    for (auto _ : state)
        b.run();
    report(state, 9 + 6);
}
BENCHMARK(BM_Avm2Arithmetic)->Unit(benchmark::kMillisecond);

static void BM_Avm2MethodCalls(benchmark::State& state)
{
    // class Counter { function inc(x) { return x + 1 } }; var c = new Counter(); acc = c.inc(acc)
    Bench b(
        [](Abc& a, Code& c) {
            c.op(findpropstrict, a.pub("Counter")).op(constructprop, a.pub("Counter"), 0).op(setlocal3);
            c.pushbyte(0).op(setlocal2);
            loop(a, c, [&](Code& s) { s.op(getlocal3).op(getlocal2).op(callproperty, a.pub("inc"), 1).op(setlocal2); });
            c.op(getlocal2).op(returnvalue);
        },
        [](Abc& a, Code& s, std::vector<Trait>& traits) {
            Body inc;
            inc.code.op(getlocal1).pushbyte(1).op(add).op(returnvalue);
            uint32_t m = a.method({ 0 }, 0, std::move(inc));
            Body init;
            init.code.op(getlocal0).op(constructsuper, 0).op(returnvoid);
            Body cinit;
            cinit.code.op(returnvoid);
            Trait t;
            t.name = a.pub("inc");
            t.kind = 1;
            t.index = m;
            a.klass(a.pub("Counter"), a.pub("Object"), 1, a.method({}, 0, std::move(init)), { t },
                a.method({}, 0, std::move(cinit)), {});
            s.op(getscopeobject, 0).op(getlex, a.pub("Object")).op(newclass, 0).op(initproperty, a.pub("Counter"));
            Trait c;
            c.name = a.pub("Counter");
            c.kind = 4;
            c.slotId = 1;
            c.index = 0;
            traits.push_back(c);
        });
    for (auto _ : state)
        b.run();
    // 4 in the caller, 4 in the callee, the loop's 6
    report(state, 14);
}
BENCHMARK(BM_Avm2MethodCalls)->Unit(benchmark::kMillisecond);

static void BM_Avm2PropertyAccess(benchmark::State& state)
{
    // var o = {n: 0}; o.n = o.n + i
    Bench b([](Abc& a, Code& c) {
        c.op(pushstring, a.str("n")).pushbyte(0).op(0x55, 1).op(setlocal3);
        loop(a, c, [&](Code& s) {
            s.op(getlocal3).op(getlocal3).op(getproperty, a.pub("n")).op(getlocal1).op(add).op(setproperty, a.pub("n"));
        });
        c.op(getlocal3).op(getproperty, a.pub("n")).op(returnvalue);
    });
    for (auto _ : state)
        b.run();
    report(state, 6 + 6);
}
BENCHMARK(BM_Avm2PropertyAccess)->Unit(benchmark::kMillisecond);

static void BM_Avm2ArrayWork(benchmark::State& state)
{
    // var a = []; a.push(i); then acc += a[i]
    Bench b([](Abc& a, Code& c) {
        c.op(newarray, 0).op(setlocal3);
        loop(a, c, [&](Code& s) { s.op(getlocal3).op(getlocal1).op(callpropvoid, a.pub("push"), 1); });
        c.pushbyte(0).op(setlocal2);
        uint32_t index = a.multinameL(a.nsset({ a.pkg("") }));
        Code& d = c;
        d.pushbyte(0).op(setlocal1);
        d.label("sum").op(label).op(getlocal2).op(getlocal3).op(getlocal1).op(getproperty, index).op(add).op(setlocal2);
        d.op(getlocal1).op(increment_i).op(setlocal1).op(getlocal1).op(pushint, a.intConst(kLoops)).branch(iflt, "sum");
        c.op(getlocal2).op(returnvalue);
    });
    for (auto _ : state)
        b.run();
    report(state, (3 + 6) + (6 + 6));
}
BENCHMARK(BM_Avm2ArrayWork)->Unit(benchmark::kMillisecond);

static void BM_Avm2StringBuilding(benchmark::State& state)
{
    // var s = ""; s += "ab"; then s.length
    Bench b([](Abc& a, Code& c) {
        c.op(pushstring, a.str("")).op(setlocal2);
        loop(a, c, [&](Code& s) { s.op(getlocal2).op(pushstring, a.str("ab")).op(add).op(setlocal2); });
        c.op(getlocal2).op(getproperty, a.pub("length")).op(returnvalue);
    });
    for (auto _ : state)
        b.run();
    report(state, 4 + 6);
}
BENCHMARK(BM_Avm2StringBuilding)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
