// Where timeline placements meet scripts: the order of frame actions around the
// clips a frame places, the stack the blocks of a frame share, Sound objects
// bound to a clip by object or by path, and named non-clip objects on a timeline.
#include "player/Player.h"
#include "tests/support/ScriptTestSupport.h"
#include "tools/ActionAssembler.h"
#include "tools/SwfWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using swfwriter::ActionAssembler;
using swfwriter::PushValue;
using swfwriter::SwfWriter;
using swfwriter::TagList;
using scripttest::actions;
using Lines = std::vector<std::string>;

namespace {

// These actions take their operands from the top of the stack. A method call takes the name, the
// object, the argument count and then the arguments, first one nearest the top. A plain call or a
// construction takes the name, the count and the arguments. So the pushes below list arguments
// last to first.
constexpr uint8_t kPop = 0x17, kGetVar = 0x1C, kSetVar = 0x1D, kTrace = 0x26, kCall = 0x3D, kNew = 0x40,
                  kInitObject = 0x43, kGetMember = 0x4E, kCallMethod = 0x52, kEnumerate2 = 0x55;

void place(TagList& tags, uint16_t character, uint16_t depth, const std::string& name)
{
    TagList::Place p;
    p.depth = depth;
    p.character = character;
    // An empty name leaves the field unset, so the placement carries no name at all rather than an
    // empty one.
    if (!name.empty())
        p.name = name;
    tags.placeObject2(p);
}

// A sprite whose one frame traces `text`.
uint16_t tracingSprite(SwfWriter& w, const std::string& text)
{
    TagList body;
    body.doAction(actions([&](ActionAssembler& a) { a.trace(text); }));
    body.showFrame();
    return w.defineSprite(body);
}

// for (k in <object on the stack>) trace(k)
void traceKeys(ActionAssembler& a)
{
    // Enumerating leaves a null on the stack with the names above it. The loop takes names off
    // until it meets that null.
    a.op(kEnumerate2);
    a.label("next");
    // The top value is doubled because the comparison uses up one copy and the trace needs the
    // other.
    a.op(0x4C).push({PushValue::null()}).op(0x49).branchIfTrue("done");
    a.op(kTrace).jump("next");
    a.label("done");
    // Removes the null that ended the list. The blocks of a frame share their stack, so a value
    // left here would be met by whatever runs next.
    a.op(kPop);
}

// trace(<name>.getVolume())
void traceVolume(ActionAssembler& a, const std::string& name)
{
    a.push({PushValue::num(0), PushValue::str(name)}).op(kGetVar).push("getVolume").op(kCallMethod).op(kTrace);
}

// <name>.setVolume(v)
void setVolume(ActionAssembler& a, const std::string& name, double v)
{
    // The name goes through a variable lookup, so a path such as "_root.byPath" works too. The
    // result is popped to leave the stack as it was.
    a.push({PushValue::num(v), PushValue::num(1), PushValue::str(name)}).op(kGetVar).push("setVolume")
        .op(kCallMethod).op(kPop);
}

}  // namespace

TEST(Avm1PlacementOrder, FrameActionsRunWhereTheirTagsStandAmongThePlacements)
{
    // Each entry: which tags the root's first frame holds, in order; "A" and "B"
    // are DoAction blocks tracing their letter, "clip" places a sprite tracing "clip".
    struct Case {
        std::vector<std::string> tags;
        Lines expected;
    };
    // The rows rule out simpler orders between them. Running the root's blocks before the clips'
    // would turn the first row into A, B, clip, and running clips first would turn the third into
    // clip, A, B.
    const Case cases[] = {
        {{"A", "clip", "B"}, {"A", "clip", "B"}},
        {{"clip", "A", "B"}, {"clip", "A", "B"}},
        {{"A", "B", "clip"}, {"A", "B", "clip"}},
        {{"clip", "clip", "A"}, {"clip", "clip", "A"}},
    };
    for (const Case& c : cases) {
        SwfWriter w(8, {0, 2000, 0, 2000}, 12);
        uint16_t sprite = tracingSprite(w, "clip");
        // Goes up with each clip, so the fourth row's two clips stand at depths 1 and 2 and do not
        // compete for one place.
        uint16_t depth = 1;
        for (const std::string& t : c.tags) {
            if (t == "clip")
                place(w, sprite, depth++, "");
            else
                w.doAction(actions([&](ActionAssembler& a) { a.trace(t); }));
        }
        w.showFrame();
        EXPECT_EQ(scripttest::runMovie(w.finish()), c.expected) << c.tags.front() << c.tags.back();
    }
}

TEST(Avm1PlacementOrder, BlocksOfOneFrameShareTheStackButTheNextFrameStartsEmpty)
{
    SwfWriter w(8, {0, 2000, 0, 2000}, 12);
    // A block that leaves a value behind, and blocks that trace whatever is on top.
    auto leave = [](const std::string& v) { return actions([&](ActionAssembler& a) { a.push(v); }); };
    auto traceTop = actions([](ActionAssembler& a) { a.op(kTrace); });
    w.doAction(leave("left in frame 1"));
    // A block of its own, so it finds a value on top only if the stack outlives the block before
    // it. The trace uses that value up.
    w.doAction(traceTop);
    // Nothing in this frame takes this value. If the stack were carried over, the next frame would
    // trace "left again" instead of "undefined".
    w.doAction(leave("left again"));
    w.showFrame();
    w.doAction(traceTop);
    w.doAction(actions([](ActionAssembler& a) { a.op(0x07); }));
    w.showFrame();
    EXPECT_EQ(scripttest::runMovie(w.finish(), 2), (Lines{"left in frame 1", "undefined"}));
}

TEST(Avm1SoundTarget, AnObjectTargetIsReadAsTextOnceAndAPathCountsFromTheCallingClip)
{
    auto lines = scripttest::runScript(8, [](ActionAssembler& a) {
        // createEmptyMovieClip("mc", 1); mc.createEmptyMovieClip("inner", 1)
        a.push({PushValue::num(1), PushValue::str("mc"), PushValue::num(2), PushValue::str("createEmptyMovieClip")})
            .op(kCall).op(kPop);
        a.push({PushValue::num(1), PushValue::str("inner"), PushValue::num(2), PushValue::str("mc")}).op(kGetVar)
            .push("createEmptyMovieClip").op(kCallMethod).op(kPop);
        // o = {toString: function () { trace("toString"); return "mc"; }}
        a.push({PushValue::str("o"), PushValue::str("toString")});
        // Tracing inside toString makes the number of reads visible. The expected lines hold
        // "toString" once, ahead of the first volume, so later calls on the Sound must not read
        // the object again.
        a.defineFunction("", {}, [](ActionAssembler& f) {
            f.trace("toString");
            f.push("mc").op(0x3E);
        });
        // The variable's name was pushed before the member's, so it stays beneath while the one
        // pair becomes an object, and is then ready for the assignment.
        a.push({PushValue::num(1)}).op(kInitObject).op(kSetVar);
        // byObject = new Sound(o); byObject.setVolume(40); trace(byObject.getVolume())
        a.push({PushValue::str("byObject"), PushValue::str("o")}).op(kGetVar)
            .push({PushValue::num(1), PushValue::str("Sound")}).op(kNew).op(kSetVar);
        // The object gave the text "mc", so 40 is set on that clip. Reading back 40 shows the text
        // was used as a path.
        setVolume(a, "byObject", 40);
        traceVolume(a, "byObject");
        // byPath = new Sound("inner"): no "inner" under the root, but one under mc.
        a.push({PushValue::str("byPath"), PushValue::str("inner"), PushValue::num(1), PushValue::str("Sound")})
            .op(kNew).op(kSetVar);
        // The calling clip is the root, where "inner" names nothing, so there is no volume to
        // report.
        traceVolume(a, "byPath");
        // From here the script acts from mc, where the same stored path finds mc.inner. That is
        // why one Sound object reads "undefined" before this line and takes the value 70 after it.
        // The variable itself lives on the root, hence "_root." in front of its name.
        a.setTarget("mc");
        setVolume(a, "_root.byPath", 70);
        a.push({PushValue::num(0), PushValue::str("_root.byPath")}).op(kGetVar).push("getVolume").op(kCallMethod)
            .op(kTrace);
        // Back to the root, so that the next Sound is made and stored there.
        a.setTarget("");
        // The clip itself keeps its level; the root's did not change.
        a.push({PushValue::str("whole"), PushValue::num(0), PushValue::str("Sound")}).op(kNew).op(kSetVar);
        // Still 100: neither the 40 set through byObject nor the 70 set through byPath has reached
        // this level.
        traceVolume(a, "whole");
    });
    EXPECT_EQ(lines, (Lines{"toString", "40", "undefined", "70", "100"}));
}

TEST(Avm1SoundTarget, AnObjectWhoseTextThrowsStopsTheConstruction)
{
    auto lines = scripttest::runScript(8, [](ActionAssembler& a) {
        // o = {toString: function () { throw "no text"; }}
        a.push({PushValue::str("o"), PushValue::str("toString")});
        // The exception is raised while the constructor turns its argument into text, and nothing
        // in the script catches it.
        a.defineFunction("", {}, [](ActionAssembler& f) { f.push("no text").op(0x2A); });
        a.push({PushValue::num(1)}).op(kInitObject).op(kSetVar);
        a.push({PushValue::str("s"), PushValue::str("o")}).op(kGetVar)
            .push({PushValue::num(1), PushValue::str("Sound")}).op(kNew).op(kSetVar);
        // Stands after the construction in the same block, so its absence shows that the exception
        // ended the whole block and not just the new expression.
        a.trace("not reached");
    });
    ASSERT_FALSE(lines.empty());
    // Looks for the thrown text within the first line, which leaves the wording around it open.
    EXPECT_NE(lines.front().find("no text"), std::string::npos);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "not reached"), 0);
}

TEST(Avm1NamedObjects, PlacedVideosAreDisplayObjectsAndNamedShapesStandForTheirClip)
{
    SwfWriter w(8, {0, 2000, 0, 2000}, 12);
    uint16_t shape = w.defineShape(1, {0, 200, 0, 200}, {swfwriter::FillStyle::solid({255, 0, 0, 255})}, {},
        swfwriter::ShapeBuilder().rect({0, 200, 0, 200}, 1));
    uint16_t bitmap = w.defineBitsLossless2(2, 2, std::vector<swfwriter::Rgba>(4, {0, 0, 255, 255}));
    uint16_t video = w.defineVideoStream(0, 16, 16, 0, false, 2);
    place(w, shape, 1, "box");
    place(w, bitmap, 2, "picture");
    place(w, video, 3, "screen");
    // A placement without a name must not add a key to the list traced below.
    place(w, shape, 4, "");
    w.doAction(actions([](ActionAssembler& a) {
        // traceKeys takes its object from the stack, so the root is pushed ahead of the call.
        a.push("_root").op(kGetVar);
        traceKeys(a);
        for (const char* name : {"screen", "box", "picture"}) {
            // trace(String(_root[name])); trace(_root[name]._name)
            a.push("_root").op(kGetVar).push(name).op(kGetMember).op(0x4B).op(kTrace);
            a.push("_root").op(kGetVar).push(name).op(kGetMember).push("_name").op(kGetMember).op(kTrace);
        }
    }));
    w.showFrame();
    // The keys come in the reverse of the placing order: screen, picture, box. The video then
    // reads as itself, with its own path and name. The shape and the bitmap give back the clip
    // that holds them, so their text is "_level0" and their name is the root's empty one.
    EXPECT_EQ(scripttest::runMovie(w.finish()),
        (Lines{"screen", "picture", "box", "_level0.screen", "screen", "_level0", "", "_level0", ""}));
}

namespace {

// PlaceObject2 of `character` named `name` at `depth` with one clip action list
// run on `events` (the 32-bit event flags of SWF 6 and later); `all` is the
// header's union of events (by default the record's own).
swfwriter::Bytes placeWithClipActions(uint16_t character, uint16_t depth, const std::string& name, uint32_t events,
    const swfwriter::Bytes& code, std::optional<uint32_t> all = {})
{
    swfwriter::BitWriter b;
    b.u8(0x80 | 0x20 | 0x02);  // clip actions, name, character
    b.u16(depth);
    b.u16(character);
    b.text(name);
    b.u16(0);
    // The header's union is written separately from the record's own events, so a test can make
    // the two disagree. Left out, it equals them.
    b.u32(all.value_or(events));
    b.u32(events);
    // Counts the code alone. A record for a key press event would also need a key code byte, which
    // is not written here, so such events cannot be passed.
    b.u32(static_cast<uint32_t>(code.size()));
    b.bytes(code);
    // A zero event word ends the list of records.
    b.u32(0);
    return b.data();
}

}  // namespace

TEST(Avm1ClassRegistration, AClassRegisteredAfterThePlacementStillBuildsTheInstance)
{
    constexpr uint32_t kConstructEvent = 0x00040000;
    SwfWriter w(8, {0, 2000, 0, 2000}, 12);
    TagList body;
    body.showFrame();
    uint16_t sprite = w.defineSprite(body);
    // Exports the sprite under the name "Widget": a count of one, the id with its low byte first,
    // then the text with a closing zero. registerClass later uses this name to tie the class to
    // the sprite.
    w.tag(56, swfwriter::Bytes{1, 0, uint8_t(sprite), uint8_t(sprite >> 8), 'W', 'i', 'd', 'g', 'e', 't', 0});
    // The instance's construct event sets a parameter: value = "param".
    w.tag(26, placeWithClipActions(sprite, 1, "w", kConstructEvent, actions([](ActionAssembler& a) {
        a.push({PushValue::str("value"), PushValue::str("param")}).op(kSetVar);
    })));
    // Init actions after the placement define and register the class:
    //   Widget = function () { trace("built with " + this._value); };
    //   Widget.prototype = new MovieClip();
    //   Widget.prototype.addProperty("value", function () { return this._value; },
    //                                function (v) { trace("setter"); this._value = v; });
    //   Object.registerClass("Widget", Widget);
    swfwriter::Bytes init = {uint8_t(sprite), uint8_t(sprite >> 8)};
    swfwriter::Bytes code = actions([](ActionAssembler& a) {
        a.push("Widget");
        a.defineFunction("", {}, [](ActionAssembler& f) {
            f.push({PushValue::str("built with "), PushValue::str("this")}).op(kGetVar).push("_value").op(kGetMember)
                .op(0x47).op(kTrace);
        });
        a.op(kSetVar);
        // Leaves the object and the member name on the stack, so the new MovieClip that follows is
        // stored as Widget.prototype. This must come before addProperty, or the property would go
        // on the prototype that is being replaced.
        a.push({PushValue::str("Widget")}).op(kGetVar).push("prototype");
        a.push({PushValue::num(0), PushValue::str("MovieClip")}).op(kNew).op(0x4F);
        // The setter is pushed before the getter because arguments go on last to first:
        // addProperty takes the name, the getter and then the setter.
        a.defineFunction("", {"v"}, [](ActionAssembler& f) {
            f.trace("setter");
            f.push({PushValue::str("this")}).op(kGetVar).push({PushValue::str("_value"), PushValue::str("v")})
                .op(kGetVar).op(0x4F);
        });
        a.defineFunction("", {}, [](ActionAssembler& f) {
            f.push({PushValue::str("this")}).op(kGetVar).push("_value").op(kGetMember).op(0x3E);
        });
        a.push({PushValue::str("value"), PushValue::num(3), PushValue::str("Widget")}).op(kGetVar)
            .push("prototype").op(kGetMember).push("addProperty").op(kCallMethod).op(kPop);
        // The class is the second argument, so its value is pushed first, followed by the exported
        // name and the count 2.
        a.push({PushValue::str("Widget")}).op(kGetVar).push({PushValue::str("Widget"), PushValue::num(2),
            PushValue::str("Object")}).op(kGetVar).push("registerClass").op(kCallMethod).op(kPop);
    });
    // The tag's body starts with the id of the sprite it belongs to, low byte first, and the code
    // comes after those two bytes.
    init.insert(init.end(), code.begin(), code.end());
    w.tag(59, init);
    w.doAction(actions([](ActionAssembler& a) { a.trace("frame script"); }));
    w.showFrame();
    // "setter" shows that the class's prototype was already in place when the construct event
    // assigned value. "built with param" shows that the constructor ran after the event. Both
    // happen before the frame's own script, although the class was registered after the placement.
    EXPECT_EQ(scripttest::runMovie(w.finish()), (Lines{"setter", "built with param", "frame script"}));
}

TEST(Avm1PlacementOrder, OnlyAClosedCompleteSpriteLoops)
{
    // The sprite's tags: "1" and "2" are frames (a DoAction tracing the number and
    // a ShowFrame), "open" a DoAction tracing "open" with no ShowFrame after it,
    // "end" the End tag.
    struct Case {
        std::vector<std::string> tags;
        Lines expected;  // over four frames of the root
    };
    // The first two rows differ in the End tag alone: with it the two frames repeat, without it
    // the sprite stays on its last one. In the third row the End is there but the second frame has
    // no ShowFrame, so its script runs once and the sprite does not loop.
    const Case cases[] = {
        {{"1", "2", "end"}, {"1", "2", "1", "2"}},
        {{"1", "2"}, {"1", "2"}},
        {{"1", "open", "end"}, {"1", "open"}},
        {{"1", "open"}, {"1", "open"}},
    };
    for (const Case& c : cases) {
        SwfWriter w(8, {0, 2000, 0, 2000}, 12);
        TagList body;
        for (const std::string& t : c.tags) {
            if (t == "end") {
                body.end();
                continue;
            }
            body.doAction(actions([&](ActionAssembler& a) { a.trace(t); }));
            if (t != "open")
                body.showFrame();
        }
        // The sprite's body is assembled by hand from these bytes, which keeps the presence of an
        // End tag under the control of the row.
        const swfwriter::Bytes& tags = body.bytes();
        // The bytes start out as zero, so setting the first one gives the 16-bit frame count 2. It
        // says 2 even for the rows with a single ShowFrame.
        swfwriter::Bytes sprite(2 + tags.size(), 0);
        sprite[0] = 2;  // declared frame count
        std::copy(tags.begin(), tags.end(), sprite.begin() + 2);
        place(w, w.defineTag(39, sprite), 1, "s");
        // The root gets as many frames as are played, so it does not loop itself and the sprite is
        // the one clip whose repeats are counted.
        for (int i = 0; i < 4; ++i)
            w.showFrame();
        EXPECT_EQ(scripttest::runMovie(w.finish(), 4), c.expected) << c.tags.size() << c.tags.back();
    }
}

TEST(Avm1MovieSettings, QualityBufferTimeAndLevelNameTakeScriptValuesAsThePlayerDoes)
{
    // setProperty("_level0", <property>, <value>); trace(getProperty("_level0", <property>)), in order.
    struct Step {
        uint8_t property;  // property index: 13 _name, 16 _highquality, 19 _quality, 18 _soundbuftime
        PushValue value;
        std::string expected;
    };
    const double nan = std::nan("");
    // The rows run in one movie and build on each other, so their order matters. "fast" reads back
    // as LOW because the row before set it. Writing "x" to _quality changes nothing and shows what
    // _highquality did: 1.5 is cut to 1 and gives HIGH, 7 is held at 2 and gives BEST.
    // Not-a-number and undefined leave the 2 in place, while -5 becomes 1.
    const Step steps[] = {
        {19, PushValue::str("low"), "LOW"},
        {19, PushValue::str("fast"), "LOW"},  // no quality of that name
        {16, PushValue::num(1.5), "1"},
        {19, PushValue::str("x"), "HIGH"},
        {16, PushValue::num(7), "2"},
        {19, PushValue::str("x"), "BEST"},
        {16, PushValue::num(nan), "2"},
        {16, PushValue::undefined(), "2"},
        {16, PushValue::num(-5), "1"},
        {16, PushValue::boolean(false), "0"},
        {18, PushValue::num(-1.5), "-1"},
        {18, PushValue::num(1e10), "-2147483648"},
        {18, PushValue::str("12"), "12"},
        {18, PushValue::str("12x"), "12"},
        {13, PushValue::num(2), "2"},
        {13, PushValue::str("root"), "root"},
    };
    auto lines = scripttest::runScript(6, [&](ActionAssembler& a) {
        for (const Step& s : steps) {
            // Pushed as target, property index and value. The read that follows asks for the same
            // index, so each row adds exactly one line to the output.
            a.push({PushValue::str("_level0"), PushValue::num(s.property), s.value}).op(0x23);
            a.push({PushValue::str("_level0"), PushValue::num(s.property)}).op(0x22).op(kTrace);
        }
        // The level is still found by its place.
        a.push({PushValue::str("_level0")}).op(kGetVar).op(0x4B).op(kTrace);
    });
    Lines expected;
    for (const Step& s : steps)
        expected.push_back(s.expected);
    // By now the last row has renamed the level to "root". The variable _level0 must still find
    // it, and its text must not take up the new name.
    expected.push_back("_level0");
    EXPECT_EQ(lines, expected);
}

TEST(Avm1ClassRegistration, OnlyEventsInTheHeadersUnionAreHeard)
{
    constexpr uint32_t kInitialize = 0x00000200, kConstruct = 0x00040000;
    SwfWriter w(8, {0, 2000, 0, 2000}, 12);
    TagList body;
    body.showFrame();
    uint16_t sprite = w.defineSprite(body);
    // Each clip has one record for initialize and construct tracing its name; the
    // headers name both events, only initialize, or none.
    const std::pair<const char*, uint32_t> clips[] = {
        {"both", kInitialize | kConstruct}, {"init", kInitialize}, {"none", 0}};
    uint16_t depth = 1;
    for (const auto& [name, all] : clips) {
        const std::string n = name;
        // The record asks for both events whatever the row, so a difference between the clips can
        // come from the header alone.
        w.tag(26, placeWithClipActions(sprite, depth++, n, kInitialize | kConstruct,
            actions([&](ActionAssembler& a) { a.trace(n); }), all));
    }
    w.showFrame();
    // "both" is heard twice, once per event, "init" once, and "none" stays silent. Its second
    // trace comes after that of "init", so the events are not finished clip by clip.
    EXPECT_EQ(scripttest::runMovie(w.finish()), (Lines{"both", "init", "both"}));
}

TEST(Avm1PlacementOrder, CodeOfARemovedClipStopsAtItsNextCallOnAnObject)
{
    struct Case {
        std::function<void(ActionAssembler&)> script;  // the sprite's frame script
        Lines expected;
    };
    const Case cases[] = {
        // _parent.gotoAndStop(2) takes the sprite away: nothing after the call runs.
        {[](ActionAssembler& a) {
             a.trace("before");
             // The argument 2 and the count 1 lie below the parent object. Frame numbers of this
             // method start at 1, so it means the root's second frame, where the sprite is
             // removed.
             a.push({PushValue::num(2), PushValue::num(1), PushValue::str("_parent")}).op(kGetVar)
                 .push("gotoAndStop").op(kCallMethod).op(kPop);
             a.trace("after");
         },
            {"before", "root 2"}},
        // A timeline action takes it away: plain actions and calls on undefined go on,
        // a call of a function stops the code.
        {[](ActionAssembler& a) {
             // This action counts frames from 0, so 1 is the same second frame that gotoAndStop(2)
             // reaches. The target is set back at once, so the lines after it belong to the
             // removed sprite again.
             a.setTarget("_root").gotoFrame(1).setTarget("");
             a.trace("goes on");
             // The variable does not exist, so the method call has no object to work on and does
             // not end the script.
             a.push({PushValue::num(0), PushValue::str("nothing")}).op(kGetVar).push("f").op(kCallMethod).op(kPop);
             a.trace("still");
             // "bogus" is not defined either, yet the attempt to call it is enough to end the code
             // of the removed clip.
             a.push({PushValue::num(0), PushValue::str("bogus")}).op(kCall).op(kPop);
             a.trace("stopped");
         },
            {"goes on", "still", "root 2"}},
    };
    for (const Case& c : cases) {
        SwfWriter w(8, {0, 2000, 0, 2000}, 12);
        TagList body;
        body.doAction(actions(c.script));
        body.showFrame();
        place(w, w.defineSprite(body), 1, "s");
        w.showFrame();
        // Comes before the second frame's script in the tags. Reaching this frame is what takes
        // the sprite away while its own script is still running.
        w.removeObject2(1);
        w.doAction(actions([](ActionAssembler& a) { a.trace("root 2").op(0x07); }));
        w.showFrame();
        // In the second case the jump comes first in the script but "root 2" is traced last: the
        // new frame's script waits for the running one to end.
        EXPECT_EQ(scripttest::runMovie(w.finish(), 2), c.expected);
    }
}

TEST(Avm1SuperText, SuperReadsAsTheObjectThroughTheClassAbove)
{
    // Reads super from register 1, where the flag 0x10 of both functions below puts it. Two
    // registers are asked for, numbers 0 and 1.
    auto traceSuper = [](ActionAssembler& f) { f.push({PushValue::reg(1)}).op(kTrace); };
    auto lines = scripttest::runScript(8, [&](ActionAssembler& a) {
        // o = {}; o.f = function () { trace(super); }; o.f()
        a.push({PushValue::str("o"), PushValue::num(0)}).op(kInitObject).op(kSetVar);
        a.push({PushValue::str("o")}).op(kGetVar).push("f");
        a.defineFunction2("", 2, 0x10, {}, traceSuper);
        a.op(0x4F);
        a.push({PushValue::num(0), PushValue::str("o")}).op(kGetVar).push("f").op(kCallMethod).op(kPop);
        // C = function () {}; C.prototype.g = function () { trace(super); }; new C().g()
        a.push("C");
        a.defineFunction("", {}, [](ActionAssembler&) {});
        a.op(kSetVar);
        a.push({PushValue::str("C")}).op(kGetVar).push("prototype").op(kGetMember).push("g");
        a.defineFunction2("", 2, 0x10, {}, traceSuper);
        a.op(0x4F);
        // The first 0 is the argument count of g and the second that of the constructor. Pushing
        // g's count ahead of the construction leaves it beneath the new object, where the method
        // call looks for it.
        a.push({PushValue::num(0), PushValue::num(0), PushValue::str("C")}).op(kNew).push("g").op(kCallMethod)
            .op(kPop);
    });
    // A method of the object itself has no class above with a toString; one
    // from C.prototype reaches Object.prototype's.
    EXPECT_EQ(lines, (Lines{"[type Object]", "[object Object]"}));
}

TEST(Avm1ClassRegistration, AnAttachedClipsConstructorSeesItsFirstFrameAndItsClass)
{
    SwfWriter w(8, {0, 2000, 0, 2000}, 12);
    TagList inner;
    inner.showFrame();
    uint16_t child = w.defineSprite(inner);
    TagList body;
    // Placed in the sprite's own first frame and not in the movie's, so "box" exists only once
    // that frame has been built.
    place(body, child, 1, "box");
    body.showFrame();
    uint16_t sprite = w.defineSprite(body);
    // The export name that attachMovie and registerClass both refer to. The class variable in the
    // script has the same name but is a separate thing.
    w.tag(56, swfwriter::Bytes{1, 0, uint8_t(sprite), uint8_t(sprite >> 8), 'W', 0});
    w.doAction(actions([](ActionAssembler& a) {
        // W = function () { trace(this.box); trace(this.__constructor__ === W); };
        a.push("W");
        a.defineFunction("", {}, [](ActionAssembler& f) {
            // Traces a path if the child is there and "undefined" if the constructor runs too
            // early.
            f.push({PushValue::str("this")}).op(kGetVar).push("box").op(kGetMember).op(kTrace);
            f.push({PushValue::str("this")}).op(kGetVar).push("__constructor__").op(kGetMember);
            f.push({PushValue::str("W")}).op(kGetVar).op(0x66).op(kTrace);
        });
        a.op(kSetVar);
        // W.prototype = new MovieClip(); Object.registerClass("W", W); attachMovie("W", "w", 1)
        a.push({PushValue::str("W")}).op(kGetVar).push("prototype");
        a.push({PushValue::num(0), PushValue::str("MovieClip")}).op(kNew).op(0x4F);
        a.push({PushValue::str("W")}).op(kGetVar).push({PushValue::str("W"), PushValue::num(2),
            PushValue::str("Object")}).op(kGetVar).push("registerClass").op(kCallMethod).op(kPop);
        // From the top these are the arguments "W", "w" and 1: the exported name, the new clip's
        // name and its depth.
        a.push({PushValue::num(1), PushValue::str("w"), PushValue::str("W"), PushValue::num(3),
            PushValue::str("attachMovie")}).op(kCall).op(kPop);
    }));
    w.showFrame();
    // The first line shows that the clip had its name, its place under the root and the contents
    // of its first frame when the constructor ran. The second shows that __constructor__ was set
    // by then as well.
    EXPECT_EQ(scripttest::runMovie(w.finish()), (Lines{"_level0.w.box", "true"}));
}

TEST(Avm1ClassRegistration, AClipAScriptMakesHearsOnConstructAtOnce)
{
    auto lines = scripttest::runScript(8, [](ActionAssembler& a) {
        // MovieClip.prototype.onConstruct = function () { trace(this._name); throw "oops"; };
        a.push({PushValue::str("MovieClip")}).op(kGetVar).push("prototype").op(kGetMember).push("onConstruct");
        // The handler goes on the shared prototype because the clip hears the event while it is
        // being made, before the script could give it a handler of its own.
        a.defineFunction("", {}, [](ActionAssembler& f) {
            f.push({PushValue::str("this")}).op(kGetVar).push("_name").op(kGetMember).op(kTrace);
            f.push("oops").op(0x2A);
        });
        a.op(0x4F);
        // createEmptyMovieClip("made", 1); trace("after");
        a.push({PushValue::num(1), PushValue::str("made"), PushValue::num(2), PushValue::str("createEmptyMovieClip")})
            .op(kCall).op(kPop);
        // Traced last, after the handler's line and the report of its exception. So the event runs
        // inside the call that makes the clip, and the exception does not end the calling script.
        a.trace("after");
    });
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "made");
    EXPECT_NE(lines[1].find("oops"), std::string::npos);  // reported, not passed on
    EXPECT_EQ(lines[2], "after");
}

TEST(Avm1ClassRegistration, DuplicatesTakeTheirDepthAsTheActionOrTheMethodGivesIt)
{
    auto lines = scripttest::runScript(8, [](ActionAssembler& a) {
        a.push({PushValue::num(1), PushValue::str("src"), PushValue::num(2), PushValue::str("createEmptyMovieClip")})
            .op(kCall).op(kPop);
        // The CloneSprite action counts from the bottom of the script depths.
        a.push({PushValue::str("src"), PushValue::str("byAction"), PushValue::num(16384 + 5)}).op(0x24);
        // Depth 16384 + 5 given to the action reads back as 5, so the action's numbers lie 16384
        // above those that getDepth gives.
        a.push({PushValue::num(0), PushValue::str("byAction")}).op(kGetVar).push("getDepth").op(kCallMethod)
            .op(kTrace);
        // The method reads its name before its depth:
        // src.duplicateMovieClip({toString: ...}, {valueOf: ...})
        a.push({PushValue::str("valueOf")});
        // The depth is the second argument and so is built first on the stack. The order of the
        // traces therefore comes from the method and not from the order of the pushes. Its value 7
        // is not traced.
        a.defineFunction("", {}, [](ActionAssembler& f) { f.trace("depth read").push(7.0).op(0x3E); });
        a.push({PushValue::num(1)}).op(kInitObject);
        a.push({PushValue::str("toString")});
        a.defineFunction("", {}, [](ActionAssembler& f) { f.trace("name read").push("byMethod").op(0x3E); });
        a.push({PushValue::num(1)}).op(kInitObject);
        a.push({PushValue::num(2), PushValue::str("src")}).op(kGetVar).push("duplicateMovieClip").op(kCallMethod)
            .op(kTrace);
    });
    // The last line is the result of duplicateMovieClip: the new clip, under the name that
    // toString returned.
    EXPECT_EQ(lines, (Lines{"5", "name read", "depth read", "_level0.byMethod"}));
}

TEST(Avm1ClassRegistration, ScriptsRemoveOnlyObjectsInTheRemovableDepths)
{
    struct Case {
        double depth;
        bool removed;
    };
    // The first two rows are the ends of the range, both inside it. The last two are the nearest
    // depths outside, one above and one below.
    const Case cases[] = {{0, true}, {2130690031, true}, {2130690032, false}, {-1, false}};
    for (const Case& c : cases) {
        // A new movie is run for each depth, so a clip that survives cannot show up under the same
        // name in the next row.
        auto lines = scripttest::runScript(8, [&](ActionAssembler& a) {
            a.push({PushValue::num(c.depth), PushValue::str("mc"), PushValue::num(2),
                PushValue::str("createEmptyMovieClip")}).op(kCall).op(kPop);
            a.push({PushValue::num(0), PushValue::str("mc")}).op(kGetVar).push("removeMovieClip").op(kCallMethod)
                .op(kPop);
            a.push({PushValue::str("mc")}).op(kGetVar).op(0x44).op(kTrace);  // typeof mc
        });
        // After a removal the name finds nothing and reads as "undefined". A clip outside the
        // range is still there and reads as "movieclip".
        EXPECT_EQ(lines, (Lines{c.removed ? "undefined" : "movieclip"})) << c.depth;
    }
    // A text field is removed through the clip method applied to it.
    auto lines = scripttest::runScript(8, [](ActionAssembler& a) {
        // From the top, the arguments are the name "t", depth 3, position 0, 0 and size 10 by 10.
        a.push({PushValue::num(10), PushValue::num(10), PushValue::num(0), PushValue::num(0), PushValue::num(3),
            PushValue::str("t"), PushValue::num(6), PushValue::str("createTextField")}).op(kCall).op(kPop);
        // MovieClip.prototype.removeMovieClip.apply(t)
        a.push({PushValue::str("t")}).op(kGetVar);
        // The text field pushed just before is the one argument, and the method itself is the
        // object that apply is called on.
        a.push({PushValue::num(1), PushValue::str("MovieClip")}).op(kGetVar).push("prototype").op(kGetMember)
            .push("removeMovieClip").op(kGetMember).push("apply").op(kCallMethod).op(kPop);
        a.push({PushValue::str("t")}).op(kGetVar).op(0x44).op(kTrace);
    });
    EXPECT_EQ(lines, (Lines{"undefined"}));
}

TEST(Avm1ClassRegistration, SwapDepthsTradesOnlyWithObjectsOfTheSameParent)
{
    auto lines = scripttest::runScript(8, [](ActionAssembler& a) {
        auto make = [&](const char* parent, const char* name, double depth) {
            a.push({PushValue::num(depth), PushValue::str(name), PushValue::num(2), PushValue::str(parent)})
                .op(kGetVar).push("createEmptyMovieClip").op(kCallMethod).op(kPop);
        };
        auto swap = [&](const char* clip, const PushValue& with) {
            // Takes a ready value, so the same helper covers undefined and a path. A clip object
            // has to come from the stack, which is why the last swap is written out by hand.
            a.push({with, PushValue::num(1), PushValue::str(clip)}).op(kGetVar).push("swapDepths").op(kCallMethod)
                .op(kPop);
        };
        auto traceDepth = [&](const char* clip) {
            a.push({PushValue::num(0), PushValue::str(clip)}).op(kGetVar).push("getDepth").op(kCallMethod).op(kTrace);
        };
        // The depths are all different, so the final numbers tell a trade from a refusal: a starts
        // at 1, b at 2 and a's child at 3.
        make("_root", "a", 1);
        make("_root", "b", 2);
        make("a", "inner", 3);
        swap("a", PushValue::undefined());  // no depth: stays
        traceDepth("a");
        swap("a", PushValue::str("../b"));  // a path from a to its sibling
        traceDepth("a");
        traceDepth("b");
        a.push({PushValue::str("a")}).op(kGetVar).push("inner").op(kGetMember);  // another parent's child
        // The child fetched above is already on the stack as the argument, so just the count and
        // the clip b are added.
        a.push({PushValue::num(1), PushValue::str("b")}).op(kGetVar).push("swapDepths").op(kCallMethod).op(kPop);
        traceDepth("b");
    });
    // a stays at 1 for the undefined depth. The trade then gives a 2 and b 1. b keeps that 1 after
    // the last swap, where taking the child's depth would have made it 3.
    EXPECT_EQ(lines, (Lines{"1", "2", "1", "1"}));
}

TEST(Avm1SuperText, PreloadAndSuppressTogetherLeaveThisAndSuperEmptyButPreloadArguments)
{
    auto lines = scripttest::runScript(8, [](ActionAssembler& a) {
        // C = function () {}; C.prototype.m = function2 (flags 0x3f) { trace(r1); trace(r2); trace(r3); }
        a.push("C");
        a.defineFunction("", {}, [](ActionAssembler&) {});
        a.op(kSetVar);
        a.push({PushValue::str("C")}).op(kGetVar).push("prototype").op(kGetMember).push("m");
        // 0x3f asks for this, arguments and super to be both preloaded and suppressed. They still
        // take registers 1, 2 and 3 in that order, so four registers are needed with number 0, and
        // the loop reads all three.
        a.defineFunction2("", 4, 0x3f, {}, [](ActionAssembler& f) {
            for (uint8_t r = 1; r <= 3; ++r)
                f.push({PushValue::reg(r)}).op(kTrace);
        });
        a.op(0x4F);
        // C.prototype.n = function2 (super in a register) { trace("super: " + r1); }
        a.push({PushValue::str("C")}).op(kGetVar).push("prototype").op(kGetMember).push("n");
        // Super is preloaded here without being suppressed. That makes this the counterpart to m:
        // the same class and object, with super present in its register.
        a.defineFunction2("", 2, 0x10, {}, [](ActionAssembler& f) {
            f.push({PushValue::str("super: "), PushValue::reg(1)}).op(0x47).op(kTrace);
        });
        a.op(0x4F);
        a.push({PushValue::str("c"), PushValue::num(0), PushValue::str("C")}).op(kNew).op(kSetVar);
        // The argument 7 gives the arguments object some text to show, so a filled register 2 can
        // be told from an empty one.
        a.push({PushValue::num(7), PushValue::num(1), PushValue::str("c")}).op(kGetVar).push("m").op(kCallMethod)
            .op(kPop);
        a.push({PushValue::num(0), PushValue::str("c")}).op(kGetVar).push("n").op(kCallMethod).op(kPop);
    });
    EXPECT_EQ(lines, (Lines{"undefined", "7", "undefined", "super: [object Object]"}));
}
