// Time of a script-heavy frame: loops, calls, objects, arrays and strings.
#include "player/avm1/Avm1Interpreter.h"
#include "tools/ActionAssembler.h"

#include "player/Player.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace player;
using swfwriter::ActionAssembler;
using swfwriter::PushValue;

static void BM_ScriptFrame(benchmark::State& state)
{
    Avm1Interpreter vm(8);
    ActionAssembler a;
    // function f(x) { var o = {v: x}; return o.v + 1; }  for (i = 0; i < 2000; i++) s = f(i) + ":" + s.length;
    a.defineFunction2("f", 3, 0x02 | 0x08 | 0x20, {{1, "x"}}, [](ActionAssembler& b) {
        b.push({PushValue::str("v"), PushValue::reg(1), PushValue::num(1)}).op(0x43).storeRegister(2).op(0x17);
        b.push({PushValue::reg(2), PushValue::str("v")}).op(0x4E).push({PushValue::num(1)}).op(0x47).op(0x3E);
    });
    a.push({PushValue::str("i"), PushValue::num(0)}).op(0x1D);
    a.push({PushValue::str("s"), PushValue::str("")}).op(0x1D);
    a.label("loop");
    a.push({PushValue::str("i")}).op(0x1C).push({PushValue::num(2000)}).op(0x48).op(0x12).branchIfTrue("end");
    a.push({PushValue::str("s"), PushValue::str("i")}).op(0x1C).push({PushValue::num(1), PushValue::str("f")}).op(0x3D);
    a.push({PushValue::str(":")}).op(0x47).push({PushValue::str("s")}).op(0x1C).push({PushValue::str("length")});
    a.op(0x4E).op(0x47).op(0x1D);
    a.push({PushValue::str("i"), PushValue::str("i")}).op(0x1C).op(0x50).op(0x1D);
    a.jump("loop");
    a.label("end");
    auto code = std::make_shared<Avm1Code>();
    code->bytes = a.finish();
    code->swfVersion = 8;
    for (auto _ : state) {
        vm.runActions(code, nullptr);
        vm.collectGarbage();
    }
    state.SetLabel("one frame = 2000 calls");
}
BENCHMARK(BM_ScriptFrame)->Unit(benchmark::kMillisecond);

// Script-heavy movies: every test.swf under $KELVANE_AVM1_MOVIES, 30 frames each.
static void BM_MovieSetFrames(benchmark::State& state)
{
    const char* root = std::getenv("KELVANE_AVM1_MOVIES");
    if (!root) {
        state.SkipWithError("set KELVANE_AVM1_MOVIES to a folder of movies");
        return;
    }
    std::vector<std::string> movies;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->path().extension() == ".swf")
            movies.push_back(it->path().string());
    int64_t frames = 0;
    for (auto _ : state) {
        for (const auto& m : movies) {
            player::Player p;
            if (!p.load(m))
                continue;
            for (int i = 1; i < 30; ++i)
                p.stepFrame();
            frames += 30;
        }
    }
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["per_frame"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MovieSetFrames)->Unit(benchmark::kSecond)->Iterations(1);

BENCHMARK_MAIN();
