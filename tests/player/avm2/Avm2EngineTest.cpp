// The ActionScript 3 engine inside the player: ABC of each frame, the
// document class as the root's class, frame scripts and timeline control,
// the script time limit, the memory budget and the collector.

#include "player/avm2/Avm2Vm.h"
#include "tests/support/Avm2TestAbc.h"
#include "tests/support/ScriptTestSupport.h"

#include <gtest/gtest.h>

using namespace player;
using namespace avm2test;

namespace {

enum : uint8_t {
    getlocal0 = 0xD0, pushscope = 0x30, popscope = 0x1D, returnvoid = 0x47, getlex = 0x60, newclass = 0x58,
    initproperty = 0x68, getscopeobject = 0x65, constructsuper = 0x49, callpropvoid = 0x4F, getproperty = 0x66,
    jump = 0x10, label = 0x09, pushnull = 0x20, newarray = 0x56, setlocal1 = 0xD5, getlocal1 = 0xD1,
    pushint = 0x2D, increment_i = 0xC0, iflt = 0x15, pushstring = 0x2C, add = 0xA0,
};

/// class Main extends MovieClip: its constructor registers frame scripts
/// for frames 1 and 2; frame 1 traces and frame 2 traces, stops and reads currentFrame.
Bytes documentClassFile()
{
    Abc a;
    uint32_t pub = a.pkg("");
    uint32_t display = a.pkg("flash.display");
    uint32_t mcName = a.qname(display, "MovieClip");
    uint32_t mainName = a.qname(pub, "Main");
    auto method = [&](const std::function<void(Code&)>& fill) {
        Body b;
        b.initScope = 4;
        b.code.op(getlocal0).op(pushscope);
        fill(b.code);
        return a.method({}, 0, std::move(b));
    };
    uint32_t frame1 = method([&](Code& c) {
        traceString(a, c, "frame 1");
        c.op(returnvoid);
    });
    uint32_t frame2 = method([&](Code& c) {
        c.op(getlocal0).op(callpropvoid, a.pub("stop"), 0);
        c.op(pushstring, a.str("frame 2, currentFrame ")).op(getlocal0).op(getproperty, a.pub("currentFrame")).op(add);
        traceTop(a, c);
        c.op(returnvoid);
    });
    uint32_t init = method([&](Code& c) {
        c.op(getlocal0).op(constructsuper, 0);
        c.op(getlocal0).pushbyte(0).op(getlocal0).op(getproperty, a.pub("frame1"));
        c.pushbyte(1).op(getlocal0).op(getproperty, a.pub("frame2"));
        c.op(callpropvoid, a.pub("addFrameScript"), 4);
        traceString(a, c, "constructed");
        c.op(returnvoid);
    });
    uint32_t cinit = method([](Code& c) { c.op(returnvoid); });
    Trait f1 { a.pub("frame1"), 1, 0, 0, frame1 }, f2 { a.pub("frame2"), 1, 0, 0, frame2 };
    a.klass(mainName, mcName, 0, init, { f1, f2 }, cinit, {});
    Body s;
    s.code.op(getlocal0).op(pushscope).op(getscopeobject, 0).op(getlex, mcName).op(pushscope).op(getlex, mcName);
    s.code.op(newclass, 0).op(popscope).op(initproperty, mainName).op(returnvoid);
    Trait cls { mainName, 4, 1, 0, 0 };
    a.script(a.method({}, 0, std::move(s)), { cls });
    return a.finish();
}

}  // namespace

TEST(Avm2Engine, DocumentClassRunsAndItsFrameScriptsFollowThePlayhead)
{
    auto lines = scripttest::runMovie(movie({ documentClassFile(), {}, {} }, "Main"), 5);
    std::vector<std::string> want = { "constructed", "frame 1", "frame 2, currentFrame 2" };
    EXPECT_EQ(lines, want);
}

TEST(Avm2Engine, ScriptsOfLaterFramesLoadWhenTheirFrameComes)
{
    Bytes first = scriptFile([](Abc& a, Code& c) { traceString(a, c, "one"); });
    Bytes third = scriptFile([](Abc& a, Code& c) { traceString(a, c, "three"); });
    auto lines = scripttest::runMovie(movie({ first, {}, third }), 2);
    EXPECT_EQ(lines, std::vector<std::string>({ "one" }));
    lines = scripttest::runMovie(movie({ first, {}, third }), 3);
    EXPECT_EQ(lines, std::vector<std::string>({ "one", "three" }));
}

TEST(Avm2Engine, AScriptPastTheTimeLimitStopsTheMoviesScriptsForGood)
{
    // The player's line for the timeout is printed; no later script runs (the
    // next one of the frame included), and the timeline plays on.
    Bytes forever = scriptFile([](Abc&, Code& c) { c.label("top").op(label).branch(jump, "top"); });
    Bytes after = scriptFile([](Abc& a, Code& c) { traceString(a, c, "after"); });
    scripttest::TraceLines host;
    Player p;
    p.setHost(&host);
    p.setScriptTimeLimit(0.2);
    Bytes swf = movie({ forever, after });
    ASSERT_TRUE(p.loadBytes(swf.data(), swf.size()));
    p.stepFrame();
    ASSERT_EQ(host.lines.size(), 1u);
    EXPECT_EQ(host.lines[0], "Error: Error #1502: A script has executed for longer than the default timeout period of 15 seconds.");
    EXPECT_TRUE(p.scriptsStopped());
    EXPECT_FALSE(p.halted());
}

TEST(Avm2Engine, GarbageIsCollectedWhileAScriptRuns)
{
    // for (i = 0; i < 400000; i++) o = [i, "x" + i];
    Bytes f = scriptFile([](Abc& a, Code& c) {
        c.pushbyte(0).op(0xD6);  // setlocal2: i
        c.label("loop").op(0xD2).op(pushstring, a.str("x")).op(0xD2).op(add).op(newarray, 2).op(setlocal1);
        c.op(0xD2).op(increment_i).op(0xD6);
        c.op(0xD2).op(pushint, a.intConst(400000)).branch(iflt, "loop");
        traceString(a, c, "done");
    });
    Avm2Vm vm(10);
    std::vector<std::string> lines;
    vm.setTraceSink([&](const std::string& l) { lines.push_back(l); });
    vm.loadAbc(f.data(), f.size(), false);
    EXPECT_EQ(lines, std::vector<std::string>({ "done" }));
    EXPECT_GT(vm.heap().collections(), 0u);
    vm.collect();
    EXPECT_LT(vm.heap().bytesInUse(), size_t(16) << 20);
}

TEST(Avm2Engine, AScriptThatKeepsAllocatingIsStoppedByTheMemoryBudget)
{
    // var a = null; while (true) a = [a, "...."];
    Bytes f = scriptFile([](Abc& a, Code& c) {
        c.op(pushnull).op(setlocal1);
        c.label("loop").op(label).op(getlocal1).op(pushstring, a.str("payload")).op(newarray, 2).op(setlocal1);
        c.branch(jump, "loop");
    });
    Avm2Vm vm(10);
    vm.limits().maxHeapBytes = size_t(24) << 20;
    std::vector<std::string> lines;
    vm.setTraceSink([&](const std::string& l) { lines.push_back(l); });
    vm.loadAbc(f.data(), f.size(), false);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Error: Error #1000: The system is out of memory.");
    vm.collect();
    EXPECT_LT(vm.heap().bytesInUse(), size_t(24) << 20);
}

TEST(Avm2Engine, DamagedCodeIsRefusedAndTheMovieGoesOn)
{
    Bytes damaged = scriptFile([](Abc& a, Code& c) { traceString(a, c, "never"); });
    damaged.resize(damaged.size() / 2);
    Bytes fine = scriptFile([](Abc& a, Code& c) { traceString(a, c, "fine"); });
    auto lines = scripttest::runMovie(movie({ damaged, fine }), 2);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "VerifyError: Error #1107: The ABC data is corrupt, attempt to read out of bounds.");
    EXPECT_EQ(lines[1], "fine");
}
