// Time of a script-heavy frame: loops, calls, objects, arrays and strings;
// member reads on clips and text fields.
#include "player/avm1/Avm1Interpreter.h"
#include "tools/ActionAssembler.h"
#include "tools/SwfWriter.h"

#include "player/Player.h"
#include "player/display/PlayerHost.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace player;
using swfwriter::ActionAssembler;
using swfwriter::PushValue;
using swfwriter::SwfWriter;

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

// Member reads on a clip, a text field and (for comparison) a plain object:
// each frame, onEnterFrame reads one member 5000 times from an object held in
// a register, then traces what it read once (checked before timing).
static void BM_ClipMemberRead(benchmark::State& state)
{
    static const struct {
        const char* object;
        const char* member;
        const char* expected;
    } kReads[] = {{"mc", "_x", "12"},           {"mc", "_currentframe", "1"}, {"mc", "v", "5"},
                  {"mc", "child", "_level0.mc.child"}, {"tf", "text", "hello"},     {"mc", "blendMode", "normal"},
                  {"o", "v", "5"}};
    const auto& read = kReads[state.range(0)];
    auto call = [](ActionAssembler& a, const char* object, const char* method,
                   std::initializer_list<PushValue> argsLastFirst, double count) {
        a.push(argsLastFirst).push({PushValue::num(count), PushValue::str(object)}).op(0x1C);
        a.push(method).op(0x52).op(0x17);
    };
    auto setMember = [](ActionAssembler& a, const char* object, const char* name, PushValue v) {
        a.push({PushValue::str(object)}).op(0x1C).push({PushValue::str(name), v}).op(0x4F);
    };
    ActionAssembler a;
    call(a, "_root", "createEmptyMovieClip", {PushValue::num(1), PushValue::str("mc")}, 2);
    call(a, "mc", "createEmptyMovieClip", {PushValue::num(1), PushValue::str("child")}, 2);
    call(a, "_root", "createTextField",
         {PushValue::num(20), PushValue::num(100), PushValue::num(0), PushValue::num(0), PushValue::num(2),
          PushValue::str("tf")}, 6);
    setMember(a, "mc", "v", PushValue::num(5));
    setMember(a, "mc", "_x", PushValue::num(12));
    setMember(a, "tf", "text", PushValue::str("hello"));
    a.push({PushValue::str("o"), PushValue::num(0), PushValue::str("Object")}).op(0x40).op(0x1D);
    setMember(a, "o", "v", PushValue::num(5));
    a.push("onEnterFrame");
    a.defineFunction2("", 3, 0, {}, [&](ActionAssembler& b) {
        b.push({PushValue::str(read.object)}).op(0x1C).storeRegister(2).op(0x17);
        b.push({PushValue::num(0)}).storeRegister(1).op(0x17);
        b.label("loop");
        b.push({PushValue::reg(1), PushValue::num(500)}).op(0x48).op(0x12).branchIfTrue("end");
        for (int i = 0; i < 10; ++i)
            b.push({PushValue::reg(2), PushValue::str(read.member)}).op(0x4E).op(0x17);
        b.push({PushValue::reg(1)}).op(0x50).storeRegister(1).op(0x17);
        b.jump("loop");
        b.label("end");
        b.push({PushValue::reg(2), PushValue::str(read.member)}).op(0x4E).op(0x26);  // Trace
    });
    a.op(0x1D);
    a.op(0x07);  // Stop
    SwfWriter w(8, {0, 11000, 0, 8000}, 24);
    w.doAction(a.finish());
    w.showFrame();
    const auto swf = w.finish();
    struct LastTrace : PlayerHost {
        std::string line;
        void trace(const std::string& l) override { line = l; }
    } host;
    Player p;
    p.setHost(&host);
    if (!p.loadBytes(swf.data(), swf.size())) {
        state.SkipWithError("the movie did not load");
        return;
    }
    p.stepFrame();
    if (host.line != read.expected) {
        state.SkipWithError(("read " + host.line + ", expected " + read.expected).c_str());
        return;
    }
    for (auto _ : state)
        p.stepFrame();
    state.SetLabel(std::string(read.object) + "." + read.member + ", 5000 reads a frame");
}
BENCHMARK(BM_ClipMemberRead)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);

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
