// Clips shown by buttons, gotos past the end and across timelines, class registration.
#include "player/Player.h"
#include "tests/support/ScriptTestSupport.h"
#include "tools/ActionAssembler.h"
#include "tools/SwfWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <tuple>
#include <string>
#include <vector>

using swfwriter::ActionAssembler;
using swfwriter::BitWriter;
using swfwriter::PushValue;
using swfwriter::SwfWriter;

namespace {

using Lines = std::vector<std::string>;

using scripttest::actions;

Lines run(const swfwriter::Bytes& swf, int frames)
{
    return scripttest::runMovie(swf, frames);
}

// trace(eval(expr)) where expr is a dotted variable path such as "this._parent".
void traceValue(ActionAssembler& a, const std::string& path)
{
    a.push(path).op(0x1C).op(0x26);
}

// DefineButton2 with one record per (states, character, depth) and no actions.
uint16_t defineButton(SwfWriter& w, const std::vector<std::tuple<uint8_t, uint16_t, uint16_t>>& records)
{
    std::vector<swfwriter::ButtonRecord> list;
    for (const auto& [states, id, depth] : records)
        list.push_back({states, id, depth, {}});
    return w.defineButton2(list, {});
}

// A sprite whose only frame runs `script`.
uint16_t scriptSprite(SwfWriter& w, const std::function<void(ActionAssembler&)>& script)
{
    swfwriter::TagList body;
    body.doAction(actions(script));
    body.showFrame();
    return w.defineSprite(body);
}

void placeNamed(SwfWriter& w, uint16_t id, uint16_t depth, const std::string& name)
{
    swfwriter::TagList::Place p;
    p.depth = depth;
    p.character = id;
    p.name = name;
    w.placeObject2(p);
}

}  // namespace

TEST(Avm1ClipButton, ClipsOfTheShownStateRunTheirScriptsUnderTheButton)
{
    struct Case {
        uint8_t version;
        Lines expected;
    } cases[] = {
        // From SWF 6 on the button is an object: the clip's parent, holding it by name.
        {6, {"_level0.btn.instance1", "_level0.btn", "_level0.btn.instance1"}},
        // Before, scripts meet the button's clip in its place.
        {5, {"_level0.btn.instance1", "_level0", "undefined"}},
    };
    for (const Case& c : cases) {
        SwfWriter w(c.version, {0, 2000, 0, 2000}, 12);
        uint16_t shown = scriptSprite(w, [](ActionAssembler& a) {
            traceValue(a, "this");
            traceValue(a, "_parent");
            a.push("_parent").op(0x1C).push("instance1").op(0x4E).op(0x26);
        });
        uint16_t hitOnly = scriptSprite(w, [](ActionAssembler& a) { a.trace("hit area clip ran"); });
        uint16_t btn = defineButton(w, {{0x01, shown, 1}, {0x08, hitOnly, 2}});
        placeNamed(w, btn, 1, "btn");
        w.showFrame();
        EXPECT_EQ(run(w.finish(), 2), c.expected) << "SWF " << int(c.version);
    }
}

TEST(Avm1ClipButton, ClipsOfAButtonRunNewestFirstAndGoWithIt)
{
    SwfWriter w(6, {0, 2000, 0, 2000}, 12);
    uint16_t shown = scriptSprite(w, [](ActionAssembler& a) {
        a.push("this").op(0x1C).push("onEnterFrame");
        a.defineFunction("", {}, [](ActionAssembler& f) {
            f.push("enterFrame ").push({PushValue::str(""), PushValue::num(13)}).op(0x22).op(0x47).op(0x26);
        });
        a.op(0x4F);
    });
    uint16_t btn = defineButton(w, {{0x01, shown, 1}, {0x01, shown, 2}});
    placeNamed(w, btn, 1, "btn");
    w.showFrame();
    w.showFrame();
    w.removeObject2(1);
    w.doAction(actions([](ActionAssembler& a) { a.op(0x07); }));
    w.showFrame();
    // Frame 2: the later clip first; frame 3: the button and its clips are gone.
    EXPECT_EQ(run(w.finish(), 4), (Lines {"enterFrame instance2", "enterFrame instance1"}));
}

TEST(Avm1ClipButton, GotoPastTheEndStopsOnTheLastFrameWithoutItsActions)
{
    struct Case {
        double frame;
        Lines expected;
    } cases[] = {
        {3, {"3", "frame 3 actions"}},
        {99, {"3"}},
    };
    for (const Case& c : cases) {
        SwfWriter w(6, {0, 2000, 0, 2000}, 12);
        w.doAction(actions([&](ActionAssembler& a) {
            a.push({PushValue::num(c.frame), PushValue::num(1), PushValue::str("_root")}).op(0x1C);
            a.push("gotoAndStop").op(0x52).op(0x17);
            a.push({PushValue::str("/"), PushValue::num(4)}).op(0x22).op(0x26);
        }));
        w.showFrame();
        w.showFrame();
        w.doAction(actions([](ActionAssembler& a) { a.trace("frame 3 actions"); }));
        w.showFrame();
        EXPECT_EQ(run(w.finish(), 2), c.expected) << c.frame;
    }
}

TEST(Avm1ClipButton, GotoAndStopWithAPathMovesThatTimeline)
{
    SwfWriter w(6, {0, 2000, 0, 2000}, 12);
    uint16_t child = scriptSprite(w, [](ActionAssembler& a) {
        a.push({PushValue::str("/:3"), PushValue::num(1), PushValue::str("this")}).op(0x1C);
        a.push("gotoAndStop").op(0x52).op(0x17);
        a.push({PushValue::str("/"), PushValue::num(4)}).op(0x22).op(0x26);
    });
    placeNamed(w, child, 1, "child");
    w.showFrame();
    w.doAction(actions([](ActionAssembler& a) { a.trace("frame 2"); }));
    w.showFrame();
    w.doAction(actions([](ActionAssembler& a) { a.trace("frame 3"); }));
    w.showFrame();
    EXPECT_EQ(run(w.finish(), 1), (Lines {"3", "frame 3"}));
}

TEST(Avm1ClipButton, RegisterClassAcceptsFunctionsAndNullOnly)
{
    SwfWriter w(6, {0, 2000, 0, 2000}, 12);
    w.doAction(actions([](ActionAssembler& a) {
        auto reg = [&](std::initializer_list<PushValue> args) {
            for (auto it = std::rbegin(args); it != std::rend(args); ++it)
                a.push({*it});
            a.push(static_cast<double>(args.size()));
            a.push("Object").op(0x1C).push("registerClass").op(0x52).op(0x26);
        };
        reg({PushValue::str("sym")});
        reg({PushValue::str("sym"), PushValue::num(12)});
        reg({PushValue::str("sym"), PushValue::str("Foo")});
        reg({PushValue::str("sym"), PushValue::null()});
        // registerClass("sym", new Object()) and registerClass("sym", function () {})
        a.push({PushValue::num(0), PushValue::str("Object")}).op(0x40);
        a.push("sym").push(2.0).push("Object").op(0x1C).push("registerClass").op(0x52).op(0x26);
        a.defineFunction("", {}, [](ActionAssembler&) {});
        a.push("sym").push(2.0).push("Object").op(0x1C).push("registerClass").op(0x52).op(0x26);
    }));
    w.showFrame();
    EXPECT_EQ(run(w.finish(), 1), (Lines {"false", "false", "false", "true", "false", "true"}));
}

TEST(Avm1ClipButton, InitObjectPropertiesComeBeforeTheClassConstructor)
{
    SwfWriter w(6, {0, 2000, 0, 2000}, 12);
    swfwriter::TagList body;
    body.showFrame();
    uint16_t sprite = w.defineSprite(body);
    BitWriter exports;
    exports.u16(1);
    exports.u16(sprite);
    for (char ch : std::string("sym"))
        exports.u8(static_cast<uint8_t>(ch));
    exports.u8(0);
    w.tag(56, exports.data());
    w.doAction(actions([](ActionAssembler& a) {
        // Object.registerClass("sym", c) with c = function () { trace(this.source); }
        // and c.prototype.source = "class"
        a.push("c");
        a.defineFunction("", {}, [](ActionAssembler& f) { traceValue(f, "this.source"); });
        a.op(0x1D);
        a.push("c").op(0x1C).push("prototype").op(0x4E).push({PushValue::str("source"), PushValue::str("class")}).op(0x4F);
        a.push("c").op(0x1C);
        a.push("sym").push(2.0).push("Object").op(0x1C).push("registerClass").op(0x52).op(0x17);
        // attachMovie("sym", "a", 1, {source: "init"})
        a.push({PushValue::str("source"), PushValue::str("init"), PushValue::num(1)}).op(0x43);
        a.push({PushValue::num(1), PushValue::str("a"), PushValue::str("sym"), PushValue::num(4)});
        a.push("_root").op(0x1C).push("attachMovie").op(0x52).op(0x17);
        // Without an init object the class prototype's value shows.
        a.push({PushValue::num(2), PushValue::str("b"), PushValue::str("sym"), PushValue::num(3)});
        a.push("_root").op(0x1C).push("attachMovie").op(0x52).op(0x17);
    }));
    w.showFrame();
    EXPECT_EQ(run(w.finish(), 1), (Lines {"init", "class"}));
}

TEST(Avm1ClipButton, WaitForFrameCountsEveryFrameUpTo16000InAMovieLoadedWhole)
{
    struct Case {
        PushValue frame;  // WaitForFrame2's 1-based frame
        bool loaded;
    } cases[] = {
        {PushValue::num(2), true},             // past the one frame, within the limit
        {PushValue::num(16001), true},
        {PushValue::num(16002), false},
        {PushValue::num(2147483648.0), false}, // wraps to the most negative, one back is the largest
        {PushValue::num(2147483649.0), true},  // wraps below the first frame
        {PushValue::str("abc"), true},         // no such label: nothing to wait for
    };
    for (const Case& c : cases) {
        SwfWriter w(6, {0, 2000, 0, 2000}, 12);
        w.doAction(actions([&](ActionAssembler& a) {
            a.push({c.frame}).op(0x8D, {2});
            a.trace("loaded");
            // WaitForFrame (0-based frame in the tag): 16000 is there, 16001 is not.
            a.op(0x8A, {0x80, 0x3E, 2});
            a.trace("16000");
            a.op(0x8A, {0x81, 0x3E, 2});
            a.trace("16001");
        }));
        w.showFrame();
        Lines want = c.loaded ? Lines {"loaded", "16000"} : Lines {"16000"};
        EXPECT_EQ(run(w.finish(), 1), want);
    }
}

TEST(Avm1ClipButton, APlacementOnAnOccupiedDepthIsRefusedWithAWarning)
{
    SwfWriter w(6, {0, 2000, 0, 2000}, 12);
    uint16_t first = scriptSprite(w, [](ActionAssembler& a) { a.trace("first"); });
    uint16_t second = scriptSprite(w, [](ActionAssembler& a) { a.trace("second"); });
    placeNamed(w, first, 1, "a");
    placeNamed(w, second, 1, "b");
    w.showFrame();
    EXPECT_EQ(run(w.finish(), 1), (Lines {"Warning: Failed to place object at depth 1.", "first"}));
}

TEST(Avm1ClipButton, AFieldOfAButtonKeepsItsVariableOnTheClipHoldingTheButton)
{
    SwfWriter w(6, {0, 2000, 0, 2000}, 12);
    swfwriter::EditText e;
    e.bounds = {0, 2000, 0, 400};
    e.fontId = swfwriter::defineDeviceFont(w, "_sans");
    e.variableName = "label";
    e.initialText = "first";
    const uint16_t field = swfwriter::defineEditText(w, e);
    const uint16_t button = defineButton(w, {{0x0F, field, 1}});
    swfwriter::TagList body;
    swfwriter::TagList::Place p;
    p.depth = 1;
    p.character = button;
    p.name = "btn";
    body.placeObject2(p);
    body.showFrame();
    placeNamed(w, w.defineSprite(body), 1, "holder");
    w.doAction(actions([](ActionAssembler& a) {
        traceValue(a, "holder.label");
        traceValue(a, "holder.btn.label");
        a.push({scripttest::S("holder")}).op(0x1C).push({scripttest::S("label"), scripttest::S("second")}).op(0x4F);
    }));
    w.showFrame();
    w.doAction(actions([](ActionAssembler& a) { traceValue(a, "holder.label"); }));
    w.showFrame();
    EXPECT_EQ(run(w.finish(), 2), (Lines {"first", "undefined", "second"}));
}
