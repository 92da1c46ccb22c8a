// A movie's scripts are kept inside their time and memory: past either, they
// stop for the rest of the run (the timeline plays on), and looking up a member
// through a prototype chain that loops back on itself is safe from anywhere.

#include "player/Player.h"
#include "tools/AbcMovie.h"
#include "tools/ActionAssembler.h"
#include "tools/SwfWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using swfwriter::ActionAssembler;
using swfwriter::Bytes;
using swfwriter::PushValue;

struct Lines : player::PlayerHost {
    std::vector<std::string> lines;
    void trace(const std::string& s) override { lines.push_back(s); }
};

constexpr uint8_t kGetVariable = 0x1C, kSetVariable = 0x1D, kSetMember = 0x4F, kInitObject = 0x43,
                  kInitArray = 0x42, kGetMember = 0x4E, kAdd2 = 0x47, kCallMethod = 0x52, kPop = 0x17,
                  kCall = 0x9E;

/// A movie of `frames` frames: frame 0 runs `first`, every frame traces its number.
Bytes Movie(const std::vector<uint8_t>& first, int frames = 4)
{
    using namespace swfwriter;
    SwfWriter w(8, Rect { 0, 40 * 20, 0, 30 * 20 }, 12.0);
    for (int i = 0; i < frames; ++i) {
        if (i == 0 && !first.empty())
            w.doAction(first);
        w.doAction(ActionAssembler().trace("frame " + std::to_string(i)).finish());
        w.showFrame();
    }
    w.end();
    return w.finish();
}

TEST(PlayerScriptLimits, AScriptPastTheTimeLimitStopsTheMoviesScriptsForGood)
{
    ActionAssembler loop;
    loop.label("top").jump("top");
    const Bytes movie = Movie(loop.finish());
    Lines host;
    player::Player p;
    p.setHost(&host);
    p.setScriptTimeLimit(0.2);
    ASSERT_TRUE(p.loadBytes(movie.data(), movie.size()));
    EXPECT_TRUE(p.scriptsStopped());
    EXPECT_EQ(p.stopReason(), "a script ran longer than 0.2 seconds: the movie's scripts were stopped");
    EXPECT_FALSE(p.halted());
    // The timeline plays on; no script of it runs again.
    for (int i = 0; i < 3; ++i)
        p.stepFrame();
    EXPECT_EQ(p.currentFrame(), 3);
    EXPECT_EQ(host.lines, std::vector<std::string> {});
}

TEST(PlayerScriptLimits, AMovieThatAllocatesWithoutEndIsStoppedAtItsBudget)
{
    // s = 30 KB of text; a = []; while (true) a.push(s + a.length);
    ActionAssembler a;
    a.push({ PushValue::str("s"), PushValue::str(std::string(30000, 'x')) }).op(kSetVariable);
    a.push({ PushValue::str("a"), PushValue::num(0) }).op(kInitArray).op(kSetVariable);
    a.label("top");
    a.push({ PushValue::str("s") }).op(kGetVariable).push({ PushValue::str("a") }).op(kGetVariable);
    a.push(std::string("length")).op(kGetMember).op(kAdd2);
    a.push({ PushValue::num(1), PushValue::str("a") }).op(kGetVariable).push(std::string("push")).op(kCallMethod);
    a.op(kPop).jump("top");
    const Bytes movie = Movie(a.finish());
    Lines host;
    player::Player p;
    p.setHost(&host);
    p.setScriptMemoryLimit(size_t(32) << 20);
    ASSERT_TRUE(p.loadBytes(movie.data(), movie.size()));
    EXPECT_TRUE(p.scriptsStopped());
    EXPECT_EQ(p.stopReason(), "the movie's scripts took more memory than a movie may have and were stopped");
    p.stepFrame();
    EXPECT_EQ(host.lines, std::vector<std::string> {});
}

/// An ActionScript 3 movie of `frames` frames whose document class traces
/// "frame" each enterFrame, then runs `listenerTail` (after the trace).
Bytes As3Movie(const std::string& constructorCode, const std::string& listenerTail)
{
    using namespace swfwriter;
    AbcAssembler abc;
    AbcCode listener(abc);
    listener.text("findpropstrict trace\npushstring \"frame\"\ncallpropvoid trace, 1\n" + listenerTail + "returnvoid\n");
    const uint32_t onFrame = abc.method({ .params = { 0 } }, listener);
    As3MovieOptions options;
    options.documentClass = true;
    addDocumentClass(
        abc,
        [&](AbcCode& c) {
            c.text(constructorCode + "getlocal0\npushstring \"enterFrame\"\nnewfunction " + std::to_string(onFrame)
                + "\ncallpropvoid addEventListener, 2\n");
        },
        options);
    return as3Movie(abc.finish(), options.className, options);
}

TEST(PlayerScriptLimits, As3ScriptsPastALimitStopForGood)
{
    // An enterFrame listener that never ends, and one that grows an array of texts without end.
    const std::string forever = "top:\njump top\n";
    const std::string grow = "newarray 0\nsetlocal2\npushstring \"" + std::string(30000, 'x')
        + "\"\nsetlocal3\nmore:\ngetlocal2\ngetlocal3\ngetlocal2\ngetproperty length\nadd\n"
          "callpropvoid push, 1\njump more\n";
    struct Case {
        const char* name;
        std::string tail;
        std::string reason;
    } cases[] = {
        { "time", forever, "a script ran longer than 0.2 seconds: the movie's scripts were stopped" },
        { "memory", grow, "the movie's scripts took more memory than a movie may have and were stopped" },
    };
    for (const Case& c : cases) {
        const Bytes movie = As3Movie("", c.tail);
        Lines host;
        player::Player p;
        p.setHost(&host);
        p.setScriptTimeLimit(0.2);
        p.setScriptMemoryLimit(size_t(32) << 20);
        ASSERT_TRUE(p.loadBytes(movie.data(), movie.size())) << c.name;
        // The listener first hears the second frame's enterFrame.
        p.stepFrame();
        EXPECT_TRUE(p.scriptsStopped()) << c.name;
        EXPECT_EQ(p.stopReason(), c.reason) << c.name;
        EXPECT_FALSE(p.halted()) << c.name;
        // No listener runs again: one "frame" and the player's own line for the abort.
        const size_t lines = host.lines.size();
        for (int i = 0; i < 3; ++i)
            p.stepFrame();
        EXPECT_EQ(host.lines.size(), lines) << c.name;
        ASSERT_FALSE(host.lines.empty()) << c.name;
        EXPECT_EQ(host.lines.front(), "frame") << c.name;
    }
}

TEST(PlayerScriptLimits, APrototypeChainThatLoopsIsSafeToLookThrough)
{
    // o = {}; o.__proto__ = o; _root.__proto__ = o; then the mouse and the
    // frames make the player look for handlers (onMouseDown, onEnterFrame ...)
    // on _root from outside any script.
    ActionAssembler a;
    a.push({ PushValue::str("o"), PushValue::num(0) }).op(kInitObject).op(kSetVariable);
    a.push({ PushValue::str("o") }).op(kGetVariable).push(std::string("__proto__"));
    a.push({ PushValue::str("o") }).op(kGetVariable).op(kSetMember);
    a.push({ PushValue::str("_root") }).op(kGetVariable).push(std::string("__proto__"));
    a.push({ PushValue::str("o") }).op(kGetVariable).op(kSetMember);
    // Reading a member through it inside a script ends that run only.
    a.push({ PushValue::str("o") }).op(kGetVariable).push(std::string("missing")).op(kGetMember).op(kPop);
    const Bytes movie = Movie(a.finish());
    Lines host;
    player::Player p;
    p.setHost(&host);
    ASSERT_TRUE(p.loadBytes(movie.data(), movie.size()));
    p.mouseMove(5, 5);
    p.mouseDown(5, 5);
    p.mouseUp(5, 5);
    p.keyDown(65, 'a');
    p.stepFrame();
    p.stepFrame();
    EXPECT_FALSE(p.scriptsStopped()) << p.stopReason();
    EXPECT_EQ(host.lines, (std::vector<std::string> { "frame 0", "frame 1", "frame 2" }));
}

TEST(PlayerScriptLimits, TheCallActionIgnoresFrameNumbersNoFrameHas)
{
    // call(n) for numbers no int holds, negative and fractional: nothing runs,
    // nothing breaks, the script goes on.
    ActionAssembler a;
    for (double n : { 1e300, -1e300, 4294967297.0, -5.0, 0.5, 1e10 })
        a.push({ PushValue::num(n) }).op(kCall, {});
    a.trace("went on");
    const Bytes movie = Movie(a.finish(), 2);
    Lines host;
    player::Player p;
    p.setHost(&host);
    ASSERT_TRUE(p.loadBytes(movie.data(), movie.size()));
    EXPECT_EQ(host.lines, (std::vector<std::string> { "went on", "frame 0" }));
}

}  // namespace
