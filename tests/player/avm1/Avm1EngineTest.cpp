#include "player/Player.h"
#include "tests/support/ScriptTestSupport.h"
#include "tools/ActionAssembler.h"
#include "tools/SwfWriter.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <pthread.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using swfwriter::ActionAssembler;
using swfwriter::PushValue;
using swfwriter::SwfWriter;
using swfwriter::TagList;
using scripttest::MovieFolder;
using scripttest::TraceLines;

namespace {

std::vector<uint8_t> actions(const std::function<void(ActionAssembler&)>& build)
{
    ActionAssembler a;
    build(a);
    return a.finish();
}

// Runs a movie for `frames` frames and returns its trace lines.
std::vector<std::string> run(const swfwriter::Bytes& swf, int frames)
{
    TraceLines host;
    player::Player p;
    p.setHost(&host);
    EXPECT_TRUE(p.loadBytes(swf.data(), swf.size()));
    for (int i = 1; i < frames; ++i)
        p.stepFrame();
    return host.lines;
}

using Lines = std::vector<std::string>;

// l = new Object(); l[handler] = function () { body }; broadcaster.addListener(l);
void addListener(ActionAssembler& a, const char* broadcaster, const char* handler,
                 const std::function<void(ActionAssembler&)>& body)
{
    a.push({PushValue::str("l"), PushValue::num(0), PushValue::str("Object")}).op(0x40).op(0x3C);
    a.push({PushValue::str("l")}).op(0x1C).push(handler);
    a.defineFunction("", {}, body);
    a.op(0x4F);
    a.push({PushValue::str("l")}).op(0x1C);
    a.push({PushValue::num(1), PushValue::str(broadcaster)}).op(0x1C).push("addListener").op(0x52).op(0x17);
}

}  // namespace

TEST(Avm1Engine, FrameScriptsRunAndStopHoldsThePlayhead)
{
    SwfWriter w(8, {0, 11000, 0, 8000}, 24);
    w.doAction(actions([](ActionAssembler& a) { a.trace("frame 1"); }));
    w.showFrame();
    w.doAction(actions([](ActionAssembler& a) {
        a.trace("frame 2");
        a.op(0x07);  // Stop
    }));
    w.showFrame();
    w.doAction(actions([](ActionAssembler& a) { a.trace("frame 3"); }));
    w.showFrame();
    EXPECT_EQ(run(w.finish(), 5), (Lines{"frame 1", "frame 2"}));
}

TEST(Avm1Engine, AChildPlacedBeforeTheFrameScriptRunsItsFirstFrameFirst)
{
    SwfWriter w(8, {0, 11000, 0, 8000}, 24);
    TagList sprite;
    sprite.doAction(actions([](ActionAssembler& a) {
        a.push({PushValue::str("child "), PushValue::str("this")}).op(0x1C).op(0x47).op(0x26);
    }));
    sprite.showFrame();
    uint16_t id = w.defineSprite(sprite);
    TagList::Place place;
    place.depth = 1;
    place.character = id;
    place.name = std::string("kid");
    w.placeObject2(place);
    w.doAction(actions([](ActionAssembler& a) {
        a.push({PushValue::str("root sees "), PushValue::str("kid")}).op(0x1C).op(0x47).op(0x26);
    }));
    w.showFrame();
    // The actions queue in tag order: the placement comes first.
    EXPECT_EQ(run(w.finish(), 1), (Lines{"child _level0.kid", "root sees _level0.kid"}));
}

TEST(Avm1Engine, ScriptsMoveClipsAndReadTheirProperties)
{
    SwfWriter w(8, {0, 11000, 0, 8000}, 24);
    w.doAction(actions([](ActionAssembler& a) {
        // createEmptyMovieClip("m", 1); m._x = 12.5; trace(m._x); trace(m.getDepth());
        a.push({PushValue::num(1), PushValue::str("m"), PushValue::num(2), PushValue::str("this")}).op(0x1C);
        a.push(std::string("createEmptyMovieClip")).op(0x52).op(0x17);
        a.push({PushValue::str("m")}).op(0x1C).push({PushValue::str("_x"), PushValue::num(12.5)}).op(0x4F);
        a.push({PushValue::str("m")}).op(0x1C).push(std::string("_x")).op(0x4E).op(0x26);
        a.push({PushValue::num(0), PushValue::str("m")}).op(0x1C).push(std::string("getDepth")).op(0x52).op(0x26);
        // removeMovieClip then the name no longer resolves
        a.push({PushValue::num(0), PushValue::str("m")}).op(0x1C).push(std::string("removeMovieClip")).op(0x52);
        a.op(0x17);
        a.push({PushValue::str("m")}).op(0x1C).op(0x44).op(0x26);
    }));
    w.showFrame();
    EXPECT_EQ(run(w.finish(), 1), (Lines{"12.5", "1", "undefined"}));
}

TEST(Avm1Engine, IntervalsFollowTheFrameClock)
{
    SwfWriter w(8, {0, 11000, 0, 8000}, 10);
    w.doAction(actions([](ActionAssembler& a) {
        a.defineFunction("tick", {}, [](ActionAssembler& b) { b.trace("tick"); });
        a.push({PushValue::num(250), PushValue::str("tick")}).op(0x1C).push({PushValue::num(2), PushValue::str("setInterval")});
        a.op(0x3D).op(0x17);
        a.op(0x07);
    }));
    w.showFrame();
    // 10 frames a second: frames 1-6 cover 600 ms, enough for two ticks of 250 ms.
    EXPECT_EQ(run(w.finish(), 6), (Lines{"tick", "tick"}));
}

TEST(Avm1Engine, IntervalsOnARemovedClipCallTheClipNowAtItsPath)
{
    for (const bool replaced : {true, false}) {
        SwfWriter w(8, {0, 11000, 0, 8000}, 10);
        w.doAction(actions([replaced](ActionAssembler& a) {
            // c = createEmptyMovieClip("c", 1); c.foo = function() { trace(<what>) }
            auto makeClip = [&a](const char* says) {
                a.push({PushValue::str("c"), PushValue::num(1), PushValue::str("c"), PushValue::num(2),
                        PushValue::str("this")}).op(0x1C).push({PushValue::str("createEmptyMovieClip")}).op(0x52).op(0x1D);
                a.push({PushValue::str("c")}).op(0x1C).push({PushValue::str("foo")});
                a.defineFunction("", {}, [says](ActionAssembler& b) { b.trace(says); });
                a.op(0x4F);
            };
            makeClip("removed clip");
            // setInterval(c, "foo", 80); c.removeMovieClip()
            a.push({PushValue::num(80), PushValue::str("foo"), PushValue::str("c")}).op(0x1C);
            a.push({PushValue::num(3), PushValue::str("setInterval")}).op(0x3D).op(0x17);
            a.push({PushValue::num(0), PushValue::str("c")}).op(0x1C).push({PushValue::str("removeMovieClip")}).op(0x52).op(0x17);
            if (replaced)
                makeClip("clip now there");
            a.op(0x07);
        }));
        w.showFrame();
        // However often the interval came due, each call found the clip at the path (or nothing).
        const Lines got = run(w.finish(), 3);
        if (replaced) {
            EXPECT_FALSE(got.empty());
            EXPECT_EQ(std::count(got.begin(), got.end(), "clip now there"), static_cast<long>(got.size()));
        } else {
            EXPECT_TRUE(got.empty());
        }
    }
}

namespace {

// A two-frame sprite that traces its own path on frame 2 and stops there.
uint16_t tracingSprite(SwfWriter& w, bool traceFirstFrame)
{
    TagList sprite;
    if (traceFirstFrame)
        sprite.doAction(actions([](ActionAssembler& a) { a.push({PushValue::str("this")}).op(0x1C).op(0x26); }));
    sprite.showFrame();
    sprite.doAction(actions([](ActionAssembler& a) {
        a.push({PushValue::str("this")}).op(0x1C).op(0x26);
        a.op(0x07);
    }));
    sprite.showFrame();
    return w.defineSprite(sprite);
}

void placeNamed(TagList& tags, uint16_t character, uint16_t depth, const std::string& name)
{
    TagList::Place place;
    place.depth = depth;
    place.character = character;
    place.name = name;
    tags.placeObject2(place);
}

}  // namespace

TEST(Avm1Engine, ClipsRunTheirFramesNewestFirstAndBeforeTheirParent)
{
    // The clip placed later sits at the lower depth: the order follows creation, not depth.
    SwfWriter w(8, {0, 11000, 0, 8000}, 24);
    uint16_t id = tracingSprite(w, false);
    placeNamed(w, id, 5, "older");
    placeNamed(w, id, 1, "newer");
    w.showFrame();
    w.doAction(actions([](ActionAssembler& a) {
        a.trace("root 2");
        a.op(0x07);
    }));
    w.showFrame();
    EXPECT_EQ(run(w.finish(), 2), (Lines{"_level0.newer", "_level0.older", "root 2"}));
}

TEST(Avm1Engine, AGotoPlacesTheFramesPassedOverInTagOrderBeforeTheTargetActions)
{
    SwfWriter w(8, {0, 11000, 0, 8000}, 24);
    uint16_t id = tracingSprite(w, true);
    w.doAction(actions([](ActionAssembler& a) {
        a.gotoFrame(2);
        a.op(0x07);
    }));
    w.showFrame();
    placeNamed(w, id, 9, "first");
    placeNamed(w, id, 2, "second");
    w.showFrame();
    w.doAction(actions([](ActionAssembler& a) { a.trace("target frame"); }));
    w.showFrame();
    EXPECT_EQ(run(w.finish(), 1), (Lines{"_level0.first", "_level0.second", "target frame"}));
}

TEST(Avm1Engine, AGotoPastTheLastFrameIsIgnored)
{
    SwfWriter w(8, {0, 11000, 0, 8000}, 24);
    w.doAction(actions([](ActionAssembler& a) {
        a.gotoFrame(40);
        a.trace("after goto");
    }));
    w.showFrame();
    w.doAction(actions([](ActionAssembler& a) {
        a.trace("frame 2");
        a.op(0x07);
    }));
    w.showFrame();
    // Not clamped to the last frame: that frame's script does not run.
    EXPECT_EQ(run(w.finish(), 1), (Lines{"after goto"}));
}

namespace {

std::vector<std::string> runFile(const std::string& file, int frames)
{
    TraceLines host;
    player::Player p;
    p.setHost(&host);
    EXPECT_TRUE(p.load(file));
    for (int i = 1; i < frames; ++i)
        p.stepFrame();
    return host.lines;
}

}  // namespace

TEST(Avm1Engine, MovieClipLoaderShowsAMovieFromTheSameFolderOnTheNextFrame)
{
    MovieFolder dir;
    ASSERT_FALSE(dir.path.empty());
    SwfWriter child(8, {0, 11000, 0, 8000}, 24);
    child.doAction(actions([](ActionAssembler& a) {
        a.push({PushValue::str("child runs in "), PushValue::str("this")}).op(0x1C).op(0x47).op(0x26);
    }));
    child.showFrame();
    dir.write("child.swf", child.finish());

    // var l = new MovieClipLoader(); l.onLoadX = trace; l.loadClip("child.swf", createEmptyMovieClip("box", 1));
    SwfWriter w(8, {0, 11000, 0, 8000}, 24);
    w.doAction(actions([](ActionAssembler& a) {
        a.push({PushValue::str("l"), PushValue::num(0), PushValue::str("MovieClipLoader")}).op(0x40).op(0x3C);
        for (const char* ev : {"onLoadStart", "onLoadInit", "onLoadError"}) {
            std::string name = ev;
            a.push({PushValue::str("l")}).op(0x1C).push(name);
            a.defineFunction("", {"target"}, [name](ActionAssembler& f) {
                f.push({PushValue::str(name + " "), PushValue::str("target")}).op(0x1C).op(0x47).op(0x26);
            });
            a.op(0x4F);
        }
        // Arguments go on the stack last first.
        a.push({PushValue::str("_root"), PushValue::str("missing.swf"), PushValue::num(2), PushValue::str("l")})
            .op(0x1C)
            .push("loadClip")
            .op(0x52)
            .op(0x17);
        a.push({PushValue::num(1), PushValue::str("box"), PushValue::num(2), PushValue::str("this")})
            .op(0x1C)
            .push("createEmptyMovieClip")
            .op(0x52);
        a.push({PushValue::str("child.swf"), PushValue::num(2), PushValue::str("l")})
            .op(0x1C)
            .push("loadClip")
            .op(0x52)
            .op(0x17);
        a.trace("requested");
    }));
    w.showFrame();
    w.showFrame();
    dir.write("main.swf", w.finish());

    // A file that is not there fails at once: its loader hears it when the frame's scripts are done.
    EXPECT_EQ(runFile(dir.path + "/main.swf", 1), (Lines{"requested", "onLoadError _level0"}));
    EXPECT_EQ(runFile(dir.path + "/main.swf", 2),
              (Lines{"requested", "onLoadError _level0", "onLoadStart _level0.box", "child runs in _level0.box",
                     "onLoadInit _level0.box"}));
}

TEST(Avm1Engine, LoadingRefusesFilesOutsideTheMoviesFolder)
{
    MovieFolder dir;
    ASSERT_FALSE(dir.path.empty());
    SwfWriter w(8, {0, 11000, 0, 8000}, 24);
    w.doAction(actions([](ActionAssembler& a) {
        a.push({PushValue::str("l"), PushValue::num(0), PushValue::str("MovieClipLoader")}).op(0x40).op(0x3C);
        a.push({PushValue::str("l")}).op(0x1C).push("onLoadError");
        a.defineFunction("", {"target", "code"}, [](ActionAssembler& f) {
            f.push({PushValue::str("error "), PushValue::str("code")}).op(0x1C).op(0x47).op(0x26);
        });
        a.op(0x4F);
        a.push({PushValue::str("_root"), PushValue::str("../main.swf"), PushValue::num(2), PushValue::str("l")})
            .op(0x1C)
            .push("loadClip")
            .op(0x52)
            .op(0x17);
    }));
    w.showFrame();
    w.showFrame();
    dir.write("main.swf", w.finish());
    EXPECT_EQ(runFile(dir.path + "/main.swf", 2), (Lines{"error URLNotFound"}));
}

TEST(Avm1Engine, SoundObjectsAttachExportedSoundsAndKeepTheOwnersVolume)
{
    SwfWriter w(8, {0, 11000, 0, 8000}, 24);
    // One second of 16-bit mono silence at 44.1 kHz, exported as "beep".
    uint16_t sound = w.defineSound(3, 3, true, false, 44100, swfwriter::Bytes(44100 * 2, 0));
    swfwriter::Bytes exp = {1, 0, uint8_t(sound), uint8_t(sound >> 8), 'b', 'e', 'e', 'p', 0};
    w.tag(56, exp);
    w.doAction(actions([](ActionAssembler& a) {
        auto traceCall = [&](const char* object, const char* method) {
            a.push({PushValue::num(0), PushValue::str(object)}).op(0x1C).push(method).op(0x52).op(0x26);
        };
        a.push({PushValue::str("s"), PushValue::num(0), PushValue::str("Sound")}).op(0x40).op(0x3C);
        traceCall("s", "getDuration");
        a.push({PushValue::str("beep"), PushValue::num(1), PushValue::str("s")})
            .op(0x1C).push("attachSound").op(0x52).op(0x17);
        traceCall("s", "getDuration");
        a.push({PushValue::num(40), PushValue::num(1), PushValue::str("s")})
            .op(0x1C).push("setVolume").op(0x52).op(0x17);
        // Another Sound of the whole movie sees the same volume.
        a.push({PushValue::str("t"), PushValue::num(0), PushValue::str("Sound")}).op(0x40).op(0x3C);
        traceCall("t", "getVolume");
        // A Sound of a clip that does not exist has no volume.
        a.push({PushValue::str("u"), PushValue::str("nowhere"), PushValue::num(1), PushValue::str("Sound")})
            .op(0x40).op(0x3C);
        traceCall("u", "getVolume");
    }));
    w.showFrame();
    EXPECT_EQ(run(w.finish(), 1), (Lines{"undefined", "1000", "40", "undefined"}));
}

TEST(Avm1Engine, ALoadedMovieGetsTheVariablesOfItsAddressQuery)
{
    MovieFolder dir;
    ASSERT_FALSE(dir.path.empty());
    SwfWriter child(8, {0, 11000, 0, 8000}, 24);
    child.doAction(actions([](ActionAssembler& a) {
        a.traceVariable("greeting");
        a.traceVariable("n");
    }));
    child.showFrame();
    dir.write("child.swf", child.finish());

    // createEmptyMovieClip("box", 1); loadMovie("child.swf?greeting=hi+there%21&n=7", "box");
    SwfWriter w(8, {0, 11000, 0, 8000}, 24);
    w.doAction(actions([](ActionAssembler& a) {
        a.push({PushValue::num(1), PushValue::str("box"), PushValue::num(2), PushValue::str("this")})
            .op(0x1C)
            .push("createEmptyMovieClip")
            .op(0x52)
            .op(0x17);
        a.push({PushValue::str("child.swf?greeting=hi+there%21&n=7"), PushValue::str("box")}).op(0x9A, {0x40});
    }));
    w.showFrame();
    w.showFrame();
    dir.write("main.swf", w.finish());
    EXPECT_EQ(runFile(dir.path + "/main.swf", 2), (Lines{"hi there!", "7"}));
}

TEST(Avm1Engine, UnnamedClipsAreNumberedAndShapesAnswerWithTheirClip)
{
    SwfWriter w(8, {0, 11000, 0, 8000}, 24);
    TagList empty;
    empty.showFrame();
    uint16_t sprite = w.defineSprite(empty);
    swfwriter::ShapeBuilder sb;
    sb.fill1(1).moveTo(0, 0).lineTo(200, 0).lineTo(200, 200).lineTo(0, 200).lineTo(0, 0);
    swfwriter::FillStyle red;
    red.color = {255, 0, 0, 255};
    uint16_t shape = w.defineShape(1, {0, 200, 0, 200}, {red}, {}, sb);
    w.placeObject(shape, 1, {});
    TagList::Place p;
    p.depth = 2;
    p.character = sprite;
    w.placeObject2(p);
    p.depth = 3;
    w.placeObject2(p);
    w.doAction(actions([](ActionAssembler& a) {
        for (int depth : {1, 2, 3}) {
            a.push({PushValue::num(depth - 16384), PushValue::num(1), PushValue::str("_root")})
                .op(0x1C)
                .push("getInstanceAtDepth")
                .op(0x52)
                .op(0x26);
        }
    }));
    w.showFrame();
    EXPECT_EQ(run(w.finish(), 1), (Lines{"_level0", "_level0.instance1", "_level0.instance2"}));
}

TEST(Avm1Engine, StageAlignKeepsTheEdgeLettersInOrder)
{
    SwfWriter w(8, {0, 11000, 0, 8000}, 24);
    w.doAction(actions([](ActionAssembler& a) {
        for (const char* v : {"br", "xyz", "TllB"}) {
            a.push({PushValue::str("Stage")}).op(0x1C).push("align").push(v).op(0x4F);
            a.push({PushValue::str("Stage")}).op(0x1C).push("align").op(0x4E).op(0x26);
        }
        a.push({PushValue::str("Stage")}).op(0x1C).push("scaleMode").push("NOSCALE").op(0x4F);
        a.push({PushValue::str("Stage")}).op(0x1C).push("scaleMode").op(0x4E).op(0x26);
    }));
    w.showFrame();
    EXPECT_EQ(run(w.finish(), 1), (Lines{"RB", "", "LTB", "noScale"}));
}

TEST(Avm1Engine, BlendModeTakesNamesAndNumbersAndIgnoresTheRest)
{
    SwfWriter w(8, {0, 11000, 0, 8000}, 24);
    w.doAction(actions([](ActionAssembler& a) {
        a.push({PushValue::str("mc"), PushValue::num(1), PushValue::str("mc"), PushValue::num(2),
                PushValue::str("this")})
            .op(0x1C)
            .push("createEmptyMovieClip")
            .op(0x52)
            .op(0x3C);
        auto setAndTrace = [&](PushValue v) {
            a.push({PushValue::str("mc")}).op(0x1C).push("blendMode");
            a.push({v}).op(0x4F);
            a.push({PushValue::str("mc")}).op(0x1C).push("blendMode").op(0x4E).op(0x26);
        };
        setAndTrace(PushValue::str("screen"));
        setAndTrace(PushValue::str("SCREEN"));  // names are exact: ignored
        setAndTrace(PushValue::num(259));       // 259 & 255 = 3
        setAndTrace(PushValue::num(-1));        // out of range: ignored
        setAndTrace(PushValue::null());
    }));
    w.showFrame();
    EXPECT_EQ(run(w.finish(), 1), (Lines{"screen", "screen", "multiply", "multiply", "normal"}));
}

TEST(Avm1Engine, KeyListenersHearKeysAndToggledStatesFlipOnEachPress)
{
    // Key.addListener({onKeyDown: function () { trace(Key.isToggled(20)); }});
    SwfWriter w(8, {0, 11000, 0, 8000}, 24);
    w.doAction(actions([](ActionAssembler& a) {
        addListener(a, "Key", "onKeyDown", [](ActionAssembler& f) {
            f.push({PushValue::num(20), PushValue::num(1), PushValue::str("Key")})
                .op(0x1C)
                .push("isToggled")
                .op(0x52)
                .op(0x26);
        });
    }));
    w.showFrame();
    w.showFrame();
    auto swf = w.finish();
    TraceLines host;
    player::Player p;
    p.setHost(&host);
    ASSERT_TRUE(p.loadBytes(swf.data(), swf.size()));
    p.keyDown(20, 0);
    p.keyUp(20, 0);
    p.keyDown(20, 0);
    EXPECT_EQ(host.lines, (Lines{"true", "false"}));
}

TEST(Avm1Engine, MiddleAndRightMouseButtonsShowAsKeysWithoutMouseEvents)
{
    // Key.addListener({onKeyDown: function () { trace(Key.isDown(4)); trace(Key.isDown(2)); }});
    // Mouse.addListener({onMouseDown: function () { trace("mouse"); }});
    SwfWriter w(8, {0, 11000, 0, 8000}, 24);
    w.doAction(actions([](ActionAssembler& a) {
        addListener(a, "Key", "onKeyDown", [](ActionAssembler& f) {
            for (double code : {4.0, 2.0})
                f.push({PushValue::num(code), PushValue::num(1), PushValue::str("Key")})
                    .op(0x1C)
                    .push("isDown")
                    .op(0x52)
                    .op(0x26);
        });
        addListener(a, "Mouse", "onMouseDown", [](ActionAssembler& f) { f.push("mouse").op(0x26); });
    }));
    w.showFrame();
    w.showFrame();
    auto swf = w.finish();
    TraceLines host;
    player::Player p;
    p.setHost(&host);
    ASSERT_TRUE(p.loadBytes(swf.data(), swf.size()));
    p.otherMouseButton(4, true);
    p.keyDown(65, 97);
    p.otherMouseButton(2, true);
    p.otherMouseButton(4, false);
    p.keyDown(66, 98);
    p.otherMouseButton(2, false);
    p.otherMouseButton(7, true);  // no such button: ignored
    p.keyDown(67, 99);
    EXPECT_EQ(host.lines, (Lines{"true", "false", "false", "true", "false", "false"}));
}

TEST(Avm1Engine, RunawayRecursionStopsAtTheCallLimitWithinAModestStack)
{
    // function r(n) { trace(n); r(n + 1); } r(1);  then the next frame traces "alive".
    SwfWriter w(8, {0, 11000, 0, 8000}, 24);
    w.doAction(actions([](ActionAssembler& a) {
        a.defineFunction("r", {"n"}, [](ActionAssembler& f) {
            f.push("n").op(0x1C).op(0x26);
            f.push("n").op(0x1C).push({PushValue::num(1)}).op(0x47);
            f.push({PushValue::num(1), PushValue::str("r")}).op(0x3D).op(0x17);
        });
        a.push({PushValue::num(1), PushValue::num(1), PushValue::str("r")}).op(0x3D).op(0x17);
    }));
    w.showFrame();
    w.doAction(actions([](ActionAssembler& a) { a.trace("alive"); }));
    w.showFrame();
    struct Job {
        swfwriter::Bytes swf;
        Lines lines;
    } job{w.finish(), {}};
    // A player may run on a worker thread: the whole call limit must fit in
    // a stack much smaller than the usual 8 MB.
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 1024 * 1024);
    pthread_t thread;
    auto body = [](void* arg) -> void* {
        auto* j = static_cast<Job*>(arg);
        j->lines = run(j->swf, 2);
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attr, body, &job), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    ASSERT_GE(job.lines.size(), 3u);
    EXPECT_EQ(job.lines.back(), "alive");
    EXPECT_EQ(job.lines.front(), "1");
    const int deepest = std::atoi(job.lines[job.lines.size() - 2].c_str());
    EXPECT_GE(deepest, 200);
    EXPECT_LE(deepest, 256);
}

TEST(Avm1Engine, ScriptDepthsStayWithinTheFlashPlayersRange)
{
    SwfWriter w(8, {0, 11000, 0, 8000}, 24);
    w.doAction(actions([](ActionAssembler& a) {
        // createEmptyMovieClip("a", 1)
        a.push({PushValue::num(1), PushValue::str("a"), PushValue::num(2), PushValue::str("this")})
            .op(0x1C)
            .push("createEmptyMovieClip")
            .op(0x52)
            .op(0x17);
        // trace(a.duplicateMovieClip(name, depth)) for depths at and past both ends
        const std::pair<const char*, double> cases[] = {
            {"top", 2130690044}, {"over", 2130690045}, {"bottom", -16384}, {"under", -16385}};
        for (const auto& [name, depth] : cases) {
            a.push({PushValue::num(depth), PushValue::str(name), PushValue::num(2), PushValue::str("a")})
                .op(0x1C)
                .push("duplicateMovieClip")
                .op(0x52)
                .op(0x26);
        }
        // a.swapDepths(2130690045) is refused: trace(a.getDepth())
        a.push({PushValue::num(2130690045), PushValue::num(1), PushValue::str("a")}).op(0x1C).push("swapDepths").op(0x52).op(0x17);
        a.push({PushValue::num(0), PushValue::str("a")}).op(0x1C).push("getDepth").op(0x52).op(0x26);
    }));
    w.showFrame();
    EXPECT_EQ(run(w.finish(), 1), (Lines{"_level0.top", "undefined", "_level0.bottom", "undefined", "1"}));
}

TEST(Avm1Engine, Flash4ScriptsReachNoClipThroughAVariable)
{
    // A placed clip "a": from version 5 its name and path are variables that hold
    // it; a Flash 4 script finds no variable there, while its properties stay
    // readable by path.
    for (const int version : {4, 5}) {
        SwfWriter w(version, {0, 11000, 0, 8000}, 10);
        TagList empty;
        empty.showFrame();
        placeNamed(w, w.defineSprite(empty), 1, "a");
        w.doAction(actions([](ActionAssembler& a) {
            a.push({PushValue::str("a")}).op(0x1C).op(0x44).op(0x26);   // trace(typeof a)
            a.push({PushValue::str("/a")}).op(0x1C).op(0x44).op(0x26);  // trace(typeof eval("/a"))
            a.push({PushValue::str("/a"), PushValue::num(13)}).op(0x22).op(0x26);  // trace(getProperty("/a", _name))
            a.op(0x07);
        }));
        w.showFrame();
        const Lines expected = version < 5 ? Lines{"undefined", "undefined", "a"} : Lines{"movieclip", "movieclip", "a"};
        EXPECT_EQ(run(w.finish(), 1), expected) << version;
    }
}

TEST(Avm1Engine, SwappedClipsLeaveTheTimelinesMovesButNotItsRemovals)
{
    // Frame 1: "a" at depth 1, "b" at 3, "c" at 5; b.swapDepths(a) puts b at 1 and
    // a at 3; c.swapDepths(c.getDepth()) stays. Frame 2 removes depth 1 and moves
    // depths 3 and 5: the clip now at the removed depth goes, a clip that called
    // swapDepths is no longer moved, the other one is.
    SwfWriter w(8, {0, 11000, 0, 8000}, 10);
    TagList empty;
    empty.showFrame();
    const uint16_t id = w.defineSprite(empty);
    placeNamed(w, id, 1, "a");
    placeNamed(w, id, 3, "b");
    placeNamed(w, id, 5, "c");
    w.doAction(actions([](ActionAssembler& a) {
        a.push({PushValue::str("a")}).op(0x1C).push({PushValue::num(1), PushValue::str("b")}).op(0x1C);
        a.push({PushValue::str("swapDepths")}).op(0x52).op(0x17);
        a.push({PushValue::num(0), PushValue::str("c")}).op(0x1C).push({PushValue::str("getDepth")}).op(0x52);
        a.push({PushValue::num(1), PushValue::str("c")}).op(0x1C).push({PushValue::str("swapDepths")}).op(0x52).op(0x17);
    }));
    w.showFrame();
    w.removeObject2(1);
    for (const uint16_t depth : {3, 5}) {
        TagList::Place move;
        move.depth = depth;
        move.move = true;
        move.matrix = swfwriter::Matrix::translate(1000, 0);
        w.placeObject2(move);
    }
    w.doAction(actions([](ActionAssembler& a) {
        a.push({PushValue::str("a")}).op(0x1C).push({PushValue::str("_x")}).op(0x4E).op(0x26);
        a.push({PushValue::str("b")}).op(0x1C).op(0x44).op(0x26);
        a.push({PushValue::str("c")}).op(0x1C).push({PushValue::str("_x")}).op(0x4E).op(0x26);
        a.op(0x07);
    }));
    w.showFrame();
    EXPECT_EQ(run(w.finish(), 2), (Lines{"50", "undefined", "0"}));
}

TEST(Avm1Engine, CallTakesItsFrameAsA32BitNumber)
{
    const std::vector<std::pair<double, Lines>> cases = {
        {3, {"frame 3"}},
        {4294967299.0, {"frame 3"}},  // 2^32 + 3 wraps around to 3
        {1234, {}},
    };
    for (const auto& [frame, expected] : cases) {
        SwfWriter w(8, {0, 11000, 0, 8000}, 10);
        const double n = frame;
        w.doAction(actions([n](ActionAssembler& a) {
            a.op(0x07);
            a.push({PushValue::num(n)});
            a.op(0x9E, {});
        }));
        w.showFrame();
        w.showFrame();
        w.doAction(actions([](ActionAssembler& a) { a.trace("frame 3"); }));
        w.showFrame();
        EXPECT_EQ(run(w.finish(), 1), expected) << frame;
    }
}

TEST(Avm1Engine, UrlIsTheAddressTheMovieCameFrom)
{
    // _url: "file://" and the movie's absolute path when loaded by path, the
    // address a program gives instead when it gives one, and nothing known for bytes.
    scripttest::MovieFolder folder;
    const auto movie = scripttest::scriptFrames(8, {[](ActionAssembler& a) {
        a.push({PushValue::str("_root")}).op(0x1C).push({PushValue::str("_url")}).op(0x4E).op(0x26);
    }});
    folder.write("movie.swf", movie);
    const std::string path = folder.path + "/movie.swf";
    for (const std::string given : {"", "file:///shown/here.swf"}) {
        scripttest::TraceLines host;
        player::Player p;
        p.setHost(&host);
        p.setUrl(given);
        ASSERT_TRUE(p.load(path));
        const std::string expected = given.empty() ? "file://" + std::filesystem::absolute(path).string() : given;
        EXPECT_EQ(host.lines, Lines{expected});
    }
    EXPECT_EQ(run(movie, 1), Lines{""});
}

TEST(Avm1Engine, AFrameCallingItselfEndsLikeEndlessRecursion)
{
    SwfWriter w(8, {0, 11000, 0, 8000}, 10);
    w.doAction(actions([](ActionAssembler& a) {
        a.op(0x07);
        a.trace("in");
        a.push({PushValue::num(1)});
        a.op(0x9E, {});
        a.trace("after");
    }));
    w.showFrame();
    const Lines got = run(w.finish(), 2);
    // Each level ran until the limit stopped the script: no level came back to trace "after".
    EXPECT_LE(std::count(got.begin(), got.end(), "in"), 257);
    EXPECT_GE(std::count(got.begin(), got.end(), "in"), 200);
    EXPECT_EQ(std::count(got.begin(), got.end(), "after"), 0);
}

TEST(Avm1Engine, AClipAskedToLoadAMissingMovieReportsItsAddress)
{
    // The failure is known once the frame's scripts have run: from then on the
    // clip's _url is the address it was asked to load. Unloading, done at the
    // next frame as loads are, gives it back and leaves the clip without frames.
    auto traceUrl = [](ActionAssembler& a) {
        a.push({PushValue::str("c")}).op(0x1C).push({PushValue::str("_url")}).op(0x4E).op(0x26);
    };
    const auto movie = scripttest::scriptFrames(8, {[&](ActionAssembler& a) {
        // c = createEmptyMovieClip("c", 1); c.loadMovie("missing.swf"); trace(c._url)
        a.push({PushValue::str("c"), PushValue::num(1), PushValue::str("c"), PushValue::num(2),
                PushValue::str("_root")}).op(0x1C).push({PushValue::str("createEmptyMovieClip")}).op(0x52).op(0x1D);
        a.push({PushValue::str("missing.swf"), PushValue::num(1), PushValue::str("c")}).op(0x1C);
        a.push({PushValue::str("loadMovie")}).op(0x52).op(0x17);
        traceUrl(a);
    }, [&](ActionAssembler& a) {
        traceUrl(a);
        a.push({PushValue::num(0), PushValue::str("c")}).op(0x1C).push({PushValue::str("unloadMovie")}).op(0x52).op(0x17);
        traceUrl(a);
    }, [&](ActionAssembler& a) {
        traceUrl(a);
        for (const char* prop : {"_framesloaded", "_totalframes"})
            a.push({PushValue::str("c")}).op(0x1C).push({PushValue::str(prop)}).op(0x4E).op(0x26);
        a.op(0x07);
    }});
    scripttest::TraceLines host;
    player::Player p;
    p.setHost(&host);
    p.setUrl("file:///shown/here.swf");
    ASSERT_TRUE(p.loadBytes(movie.data(), movie.size()));
    p.stepFrame();
    p.stepFrame();
    EXPECT_EQ(host.lines, (Lines{"file:///shown/here.swf", "file:///shown/missing.swf", "file:///shown/missing.swf",
                                 "file:///shown/here.swf", "0", "0"}));
}

TEST(Avm1Engine, AClipWhoseLoadFailedHoldsNoMovie)
{
    const auto movie = scripttest::scriptFrames(8, {[](ActionAssembler& a) {
        a.push({PushValue::str("c"), PushValue::num(1), PushValue::str("c"), PushValue::num(2),
                PushValue::str("_root")}).op(0x1C).push({PushValue::str("createEmptyMovieClip")}).op(0x52).op(0x1D);
        a.push({PushValue::str("missing.swf"), PushValue::num(1), PushValue::str("c")}).op(0x1C);
        a.push({PushValue::str("loadMovie")}).op(0x52).op(0x17);
    }, [](ActionAssembler& a) {
        for (const char* prop : {"_framesloaded", "_totalframes"})
            a.push({PushValue::str("c")}).op(0x1C).push({PushValue::str(prop)}).op(0x4E).op(0x26);
        for (const char* method : {"getBytesTotal", "getBytesLoaded", "getSWFVersion"})
            a.push({PushValue::num(0), PushValue::str("c")}).op(0x1C).push({PushValue::str(method)}).op(0x52).op(0x26);
        a.op(0x07);
    }});
    EXPECT_EQ(run(movie, 2), (Lines{"-1", "0", "-1", "0", "-1"}));
}

TEST(Avm1Engine, ALoadedPictureShowsInTheClipAtItsOrigin)
{
    MovieFolder dir;
    ASSERT_FALSE(dir.path.empty());
    // A 10 x 10 red picture, loaded into a clip at (20, 30).
    std::vector<uint8_t> rgba(10 * 10 * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = 255;
        rgba[i + 3] = 255;
    }
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = 10;
    img.height = 10;
    img.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    ASSERT_TRUE(png_image_write_to_memory(&img, nullptr, &size, 0, rgba.data(), 0, nullptr));
    std::vector<uint8_t> png(size);
    ASSERT_TRUE(png_image_write_to_memory(&img, png.data(), &size, 0, rgba.data(), 0, nullptr));
    png.resize(size);
    dir.write("pic.png", png);

    // createEmptyMovieClip("box", 1); box._x = 20; box._y = 30; loadMovie("pic.png", "box");
    SwfWriter w(8, {0, 2000, 0, 2000}, 24);
    w.doAction(actions([](ActionAssembler& a) {
        a.push({PushValue::num(1), PushValue::str("box"), PushValue::num(2), PushValue::str("this")})
            .op(0x1C)
            .push("createEmptyMovieClip")
            .op(0x52)
            .op(0x17);
        a.push({PushValue::str("box"), PushValue::num(0), PushValue::num(20)}).op(0x23);
        a.push({PushValue::str("box"), PushValue::num(1), PushValue::num(30)}).op(0x23);
        a.push({PushValue::str("pic.png"), PushValue::str("box")}).op(0x9A, {0x40});
    }));
    w.showFrame();
    w.showFrame();
    dir.write("main.swf", w.finish());
    player::Player p;
    ASSERT_TRUE(p.load(dir.path + "/main.swf"));
    p.stepFrame();
    std::vector<uint8_t> px(100 * 100 * 4);
    p.render(px.data(), 100, 100, 100 * 4);
    auto at = [&](int x, int y) { return &px[(static_cast<size_t>(y) * 100 + x) * 4]; };
    struct Case {
        int x, y;
        bool red;
    } cases[] = {{21, 31, true}, {29, 39, true}, {19, 35, false}, {25, 41, false}, {5, 5, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(at(c.x, c.y)[0], 255) << c.x << "," << c.y;
        EXPECT_EQ(at(c.x, c.y)[1] == 0, c.red) << c.x << "," << c.y;
    }
}
