// Timeline control from scripts: goto rules and tellTarget addressing.
#include "player/Player.h"
#include "tests/support/EngineTestMovies.h"
#include "tests/support/ScriptTestSupport.h"
#include "tools/ActionAssembler.h"
#include "tools/SwfWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using swfwriter::ActionAssembler;
using swfwriter::PushValue;
using swfwriter::SwfWriter;

namespace {

using Lines = std::vector<std::string>;

using scripttest::actions;

Lines run(const swfwriter::Bytes& swf, int frames)
{
    return scripttest::runMovie(swf, frames);
}

void traceCurrentFrame(ActionAssembler& a)
{
    a.push({PushValue::str(""), PushValue::num(4)}).op(0x22).op(0x26);  // GetProperty _currentframe, Trace
}

// _root.<method>(arg)
void callRoot(ActionAssembler& a, const std::string& method, PushValue arg)
{
    a.push({arg, PushValue::num(1), PushValue::str("_root")}).op(0x1C);
    a.push(method).op(0x52).op(0x17);
}

// A three-frame movie whose first frame runs `script`, then stops wherever it is.
swfwriter::Bytes threeFrames(uint8_t version, const std::function<void(ActionAssembler&)>& script)
{
    SwfWriter w(version, {0, 2000, 0, 2000}, 12);
    w.doAction(actions([&](ActionAssembler& a) {
        script(a);
        a.op(0x07);
    }));
    w.showFrame();
    w.showFrame();
    w.showFrame();
    return w.finish();
}

}  // namespace

TEST(Avm1Clip, GotoMethodsTakeFrameNumbersAsWrappingIntegersAndStopAtTheLastFrame)
{
    struct Case {
        double frame;
        std::string expected;
    } cases[] = {
        {999, "3"},          // past the end: the last frame
        {0, "1"},            // nowhere
        {-5, "1"},           // nowhere
        {4294967298.0, "2"}, // wraps to 2
        {-2147483648.0, "3"},  // one below wraps past the end
    };
    for (const Case& c : cases) {
        auto swf = threeFrames(8, [&](ActionAssembler& a) {
            callRoot(a, "gotoAndStop", PushValue::num(c.frame));
            traceCurrentFrame(a);
        });
        EXPECT_EQ(run(swf, 1), (Lines{c.expected})) << c.frame;
    }
}

TEST(Avm1Clip, GotoFrame2ReadsWholeNumbersAsFramesAndOtherValuesAsLabels)
{
    struct Case {
        PushValue frame;
        std::string expected;
    } cases[] = {
        {PushValue::num(2), "2"},
        {PushValue::num(0), "1"},
        {PushValue::num(-100), "1"},
        {PushValue::num(2.5), "1"},        // not a frame number, and no such label
        {PushValue::str("3"), "3"},
        {PushValue::str("there"), "2"},    // a label
        {PushValue::boolean(false), "3"},  // read as the label "false"
        {PushValue::num(99), "3"},         // past the end: the last frame
    };
    for (const Case& c : cases) {
        SwfWriter w(8, {0, 2000, 0, 2000}, 12);
        w.doAction(actions([&](ActionAssembler& a) {
            a.push({c.frame}).op(0x9F, {0});  // GotoFrame2, stop
            traceCurrentFrame(a);
            a.op(0x07);
        }));
        w.showFrame();
        w.frameLabel("there");
        w.showFrame();
        w.frameLabel("false");
        w.showFrame();
        EXPECT_EQ(run(w.finish(), 1), (Lines{c.expected}));
    }
}

TEST(Avm1Clip, GotoFramePastTheEndOnlyStops)
{
    auto swf = threeFrames(8, [](ActionAssembler& a) {
        a.op(0x06);  // Play
        a.gotoFrame(40);
        traceCurrentFrame(a);
    });
    EXPECT_EQ(run(swf, 3), (Lines{"1"}));
}

TEST(Avm1Clip, TellTargetOfAMissingClip)
{
    // Timeline actions reach the root; from SWF 7 on the clip's properties and
    // variables read as those of a clip that is not there.
    struct Case {
        uint8_t version;
        Lines expected;
    } cases[] = {
        {6, {"", "x", "2"}},
        {7, {"undefined", "x", "2"}},
    };
    for (const Case& c : cases) {
        auto swf = threeFrames(c.version, [](ActionAssembler& a) {
            a.push({PushValue::str("v"), PushValue::str("x")}).op(0x1D);  // v = "x" on the root
            a.setTarget("nothing_here");
            a.push({PushValue::str(""), PushValue::num(13)}).op(0x22).op(0x26);  // _name
            a.push({PushValue::str("w"), PushValue::str("x")}).op(0x3C);       // var w = "x"
            a.traceVariable("w");
            a.op(0x04);  // NextFrame
            a.setTarget("");
            traceCurrentFrame(a);
        });
        EXPECT_EQ(run(swf, 1), c.expected) << int(c.version);
    }
}

TEST(Avm1Clip, TellTargetOfAClipGoesByItsPath)
{
    // Two clips with one name: telling the second one reaches the first.
    auto lines = scripttest::runScript(7, [](ActionAssembler& a) {
        for (int depth : {1, 2}) {
            a.push({PushValue::num(depth), PushValue::str("twin"), PushValue::num(2), PushValue::str("createEmptyMovieClip")});
            a.op(0x3D);  // CallFunction
            a.storeRegister(1).op(0x17);
            a.push({PushValue::reg(1), PushValue::str("x"), PushValue::str(depth == 1 ? "first" : "second")}).op(0x4F);
        }
        a.push({PushValue::reg(1)}).op(0x20);  // SetTarget2 the second clip
        a.traceVariable("x");
        a.setTarget("");
    });
    EXPECT_EQ(lines, (Lines{"first"}));
}

TEST(Avm1Clip, TargetPathsMixSlashesColonsAndDots)
{
    // _root.a.b is a clip; _root.a also holds a variable "b" text and the root a
    // variable "a": paths step through children before variables.
    struct Case {
        std::string path;
        std::string expected;
    } cases[] = {
        {"a.b", "a variable"},     // the last name is a variable of a
        {"a:b", "a variable"},
        {"a/b", "_level0.a.b"},
        {"/a/b", "_level0.a.b"},
        {"a:b:v", "deep"},
        {"a/b:v", "deep"},
        {"a:b/.v", "deep"},        // the variable follows the last '.'
        {"/a.b:v", "undefined"},   // after a '/', dots are part of names
        {"a/b.c:v", "undefined"},
        {"a/b/:v", "deep"},         // a closing slash is allowed
        {"a/b//:v", "undefined"},  // an empty name between slashes is not
        {"a.b/v", "undefined"},    // the last '.' splits even before a '/': "b/v" of a
        {"a/b/..", "undefined"},   // an empty variable after the last '.'
        {"a/b/...b", "a variable"},  // b of the parent of a/b
        {"::a::b:v", "deep"},      // colons in front of a name are skipped
        {"a:b:::v", "undefined"},  // but not in front of an empty one
        {"a/q", "plain name"},     // a slash path without a variable is first a variable's name
    };
    for (const Case& c : cases) {
        auto lines = scripttest::runScript(7, [&](ActionAssembler& a) {
            a.push({PushValue::num(1), PushValue::str("a"), PushValue::num(2), PushValue::str("createEmptyMovieClip")});
            a.op(0x3D).storeRegister(1).op(0x17);
            a.push({PushValue::num(1), PushValue::str("b"), PushValue::num(2), PushValue::reg(1),
                    PushValue::str("createEmptyMovieClip")});
            a.op(0x52).storeRegister(2).op(0x17);
            a.push({PushValue::reg(2), PushValue::str("v"), PushValue::str("deep")}).op(0x4F);
            a.push({PushValue::reg(1), PushValue::str("b"), PushValue::str("a variable")}).op(0x4F);
            a.push({PushValue::str("a"), PushValue::str("root variable")}).op(0x1D);
            a.push("_root").op(0x1C);
            a.push({PushValue::str("a/q"), PushValue::str("plain name")}).op(0x4F);
            a.push(c.path).op(0x1C).op(0x26);  // trace(eval(path))
        });
        EXPECT_EQ(lines, (Lines{c.expected})) << c.path;
    }
}

TEST(Avm1Clip, TellTargetPathsNameClipsOnly)
{
    // tellTarget(path) { trace(_name); } with _root.a.b a clip.
    struct Case {
        std::string path;
        std::string expected;
    } cases[] = {
        {"a:b", "b"},
        {"::a::b", "b"},
        {"a/b/", "b"},
        {"a/b:", "b"},
        {"a/b::", "undefined"},   // an empty name after the last colon
        {"a/b/..", "a"},
        {"a:b:..", "a"},
        {"a:b:...b", "undefined"},  // "..." is no parent step
        {"a:b...b", "undefined"},
        {"this.a", "undefined"},  // "this" is a variable, not a clip name
        {"this/a", "undefined"},
    };
    for (const Case& c : cases) {
        auto lines = scripttest::runScript(7, [&](ActionAssembler& a) {
            a.push({PushValue::num(1), PushValue::str("a"), PushValue::num(2), PushValue::str("createEmptyMovieClip")});
            a.op(0x3D).storeRegister(1).op(0x17);
            a.push({PushValue::num(1), PushValue::str("b"), PushValue::num(2), PushValue::reg(1),
                    PushValue::str("createEmptyMovieClip")});
            a.op(0x52).op(0x17);
            a.push(c.path).op(0x20);  // SetTarget2
            a.push({PushValue::str(""), PushValue::num(13)}).op(0x22).op(0x26);  // trace(_name)
            a.setTarget("");
        });
        EXPECT_EQ(lines, (Lines{c.expected})) << c.path;
    }
}

TEST(Avm1Clip, ThisInsideTellTargetIsTheCodesOwnClip)
{
    auto lines = scripttest::runScript(7, [](ActionAssembler& a) {
        a.push({PushValue::num(1), PushValue::str("a"), PushValue::num(2), PushValue::str("createEmptyMovieClip")});
        a.op(0x3D).op(0x17);
        a.setTarget("a");
        a.push("this").op(0x1C).op(0x26);
        a.push({PushValue::str(""), PushValue::num(11)}).op(0x22).op(0x26);  // _target
        a.setTarget("");
    });
    EXPECT_EQ(lines, (Lines{"_level0", "/a"}));
}

TEST(Avm1Clip, AVariableNamedThisOutsideFunctionsIsAnOrdinaryVariable)
{
    auto lines = scripttest::runScript(7, [](ActionAssembler& a) {
        a.push({PushValue::str("this")}).op(0x1C).op(0x26);
        a.push({PushValue::str("this"), PushValue::str("text")}).op(0x1D);
        a.push({PushValue::str("this")}).op(0x1C).op(0x26);
    });
    EXPECT_EQ(lines, (Lines{"_level0", "text"}));
}

TEST(Avm1Clip, ClipsShowTheHandCursorUntilTold)
{
    auto lines = scripttest::runScript(7, [](ActionAssembler& a) {
        a.push({PushValue::str("_root")}).op(0x1C).push("useHandCursor").op(0x4E).op(0x26);
        a.push({PushValue::str("Button")}).op(0x1C).push("prototype").op(0x4E).push("useHandCursor").op(0x4E).op(0x26);
    });
    EXPECT_EQ(lines, (Lines{"true", "true"}));
}

TEST(Avm1Clip, PropertyPathsAreClipPathsFromTheTargetOrFromTheTimelineOnceItIsGone)
{
    auto lines = scripttest::runScript(7, [](ActionAssembler& a) {
        for (const char* name : {"told", "other"}) {
            a.push({PushValue::num(name[0] == 't' ? 1 : 2), PushValue::str(name), PushValue::num(2),
                    PushValue::str("createEmptyMovieClip")});
            a.op(0x3D).op(0x17);
        }
        a.push({PushValue::str("other"), PushValue::num(0), PushValue::num(42)}).op(0x23);  // other._x = 42
        a.push({PushValue::str("alias"), PushValue::str("other")}).op(0x1C).op(0x1D);       // alias = other
        a.setTarget("told");
        a.push({PushValue::str("other"), PushValue::num(0)}).op(0x22).op(0x26);  // not a child of told
        a.push({PushValue::str("alias"), PushValue::num(0)}).op(0x22).op(0x26);  // variables do not count
        a.push({PushValue::num(0), PushValue::str("_root")}).op(0x1C).push("told").op(0x4E);
        a.push("removeMovieClip").op(0x52).op(0x17);
        a.push({PushValue::str("other"), PushValue::num(0)}).op(0x22).op(0x26);  // from the timeline now
        a.setTarget("");
    });
    EXPECT_EQ(lines, (Lines{"undefined", "undefined", "42"}));
}

TEST(Avm1Clip, SettingTheWidthOfAClipWithoutSizeChangesNothing)
{
    auto lines = scripttest::runScript(7, [](ActionAssembler& a) {
        a.push({PushValue::num(1), PushValue::str("c"), PushValue::num(2), PushValue::str("createEmptyMovieClip")});
        a.op(0x3D).op(0x17);
        a.push({PushValue::str("c"), PushValue::num(8), PushValue::num(100)}).op(0x23);  // _width = 100
        a.push({PushValue::str("c"), PushValue::num(2)}).op(0x22).op(0x26);              // _xscale
    });
    EXPECT_EQ(lines, (Lines{"100"}));
}

TEST(Avm1Clip, ADottedPathThatLeadsNowhereFromTheTimelineIsTriedFromTheGlobals)
{
    // _global.a.b.c = "global"; the timeline's a.b holds no c (first a text, then an
    // object without it): the path reads the global one.
    for (bool timelineObject : {false, true}) {
        auto lines = scripttest::runScript(7, [&](ActionAssembler& a) {
            a.push({PushValue::str("_global")}).op(0x1C);
            a.push({PushValue::str("a"), PushValue::str("b"), PushValue::str("c"), PushValue::str("global"),
                    PushValue::num(1)}).op(0x43);  // {c: "global"}
            a.push({PushValue::num(1)}).op(0x43).op(0x4F);  // _global.a = {b: ...}
            a.push({PushValue::str("a"), PushValue::str("b")});
            if (timelineObject)
                a.push({PushValue::num(0)}).op(0x43);
            else
                a.push("text");
            a.push({PushValue::num(1)}).op(0x43).op(0x1D);  // a = {b: ...}
            a.push({PushValue::str("a.b.c")}).op(0x1C).op(0x26);
        });
        EXPECT_EQ(lines, (Lines{"global"})) << timelineObject;
    }
}

TEST(Avm1Clip, CodeOfARemovedClipReadsAndWritesVariablesOnTheRoot)
{
    SwfWriter w(8, {0, 2000, 0, 2000}, 12);
    swfwriter::TagList body;
    body.doAction(actions([](ActionAssembler& a) {
        a.setTarget("_root");
        a.gotoFrame(1);  // the root's second frame removes this clip
        a.setTarget("");
        a.traceVariable("foo");
        a.push({PushValue::str("bar"), PushValue::str("set after removal")}).op(0x1D);
        a.op(0x07);
    }));
    body.showFrame();
    uint16_t sprite = w.defineSprite(body);
    w.doAction(actions([](ActionAssembler& a) {
        a.push({PushValue::str("foo"), PushValue::str("root foo")}).op(0x1D);
        a.op(0x07);
    }));
    swfwriter::TagList::Place place;
    place.depth = 1;
    place.character = sprite;
    place.name = std::string("child");
    w.placeObject2(place);
    w.showFrame();
    w.removeObject2(1);
    w.doAction(actions([](ActionAssembler& a) {
        a.traceVariable("bar");
        a.op(0x07);
    }));
    w.showFrame();
    EXPECT_EQ(run(w.finish(), 2), (Lines{"root foo", "set after removal"}));
}

TEST(Avm1Clip, AReferenceToARemovedClipReachesTheClipNowAtThePathItWasMadeWith)
{
    // c = createEmptyMovieClip("first", 1); c._name = "renamed"; c.removeMovieClip();
    // a new clip "first" takes the old path: c reads as it, and c.v is its v.
    auto lines = scripttest::runScript(8, [](ActionAssembler& a) {
        a.push({PushValue::num(1), PushValue::str("first"), PushValue::num(2), PushValue::str("createEmptyMovieClip")});
        a.op(0x3D).storeRegister(1).op(0x17);
        a.push({PushValue::reg(1), PushValue::str("_name"), PushValue::str("renamed")}).op(0x4F);
        a.push({PushValue::reg(1)}).op(0x26);
        a.push({PushValue::num(0), PushValue::reg(1), PushValue::str("removeMovieClip")}).op(0x52).op(0x17);
        a.push({PushValue::reg(1)}).op(0x26);  // nothing there yet
        a.push({PushValue::num(2), PushValue::str("first"), PushValue::num(2), PushValue::str("createEmptyMovieClip")});
        a.op(0x3D).storeRegister(2).op(0x17);
        a.push({PushValue::reg(2), PushValue::str("v"), PushValue::str("new clip")}).op(0x4F);
        a.push({PushValue::reg(1)}).op(0x26);
        a.push({PushValue::reg(1), PushValue::str("v")}).op(0x4E).op(0x26);
    });
    EXPECT_EQ(lines, (Lines{"_level0.renamed", "", "_level0.first", "new clip"}));
}

TEST(Avm1Clip, AFunctionWhoseClipIsGoneRunsOnTheClipAtItsPathOrOnItsThisOrOnTheRoot)
{
    // The clip "definer" stores _root.f = function () { trace(_target); }, then
    // leaves the stage; a new clip of that name comes back later.
    SwfWriter w(8, {0, 2000, 0, 2000}, 12);
    swfwriter::TagList body;
    body.doAction(actions([](ActionAssembler& a) {
        a.push("_root").op(0x1C).push("f");
        a.defineFunction("", {}, [](ActionAssembler& fn) {
            fn.push({PushValue::str(""), PushValue::num(11)}).op(0x22).op(0x26);  // trace(_target)
        });
        a.op(0x4F);
        a.op(0x07);
    }));
    body.showFrame();
    uint16_t sprite = w.defineSprite(body);
    swfwriter::TagList::Place place;
    place.depth = 1;
    place.character = sprite;
    place.name = std::string("definer");
    w.placeObject2(place);
    w.showFrame();
    w.removeObject2(1);
    w.doAction(actions([](ActionAssembler& a) {
        auto callF = [&](uint8_t on) {
            a.push({PushValue::num(0), PushValue::reg(on), PushValue::str("f")}).op(0x52).op(0x17);
        };
        a.push({PushValue::num(1), PushValue::str("a"), PushValue::num(2), PushValue::str("createEmptyMovieClip")});
        a.op(0x3D).storeRegister(1).op(0x17);
        a.push({PushValue::reg(1), PushValue::str("f"), PushValue::str("f")}).op(0x1C).op(0x4F);
        a.push({PushValue::str("f"), PushValue::str("f")}).op(0x1C);
        a.push({PushValue::num(1)}).op(0x43).storeRegister(2).op(0x17);  // {f: f}
        callF(1);  // on the clip it is called on
        callF(2);  // on the root
        a.push({PushValue::num(2), PushValue::str("definer"), PushValue::num(2), PushValue::str("createEmptyMovieClip")});
        a.op(0x3D).op(0x17);
        callF(2);  // on the new clip at its old path
        a.op(0x07);
    }));
    w.showFrame();
    EXPECT_EQ(run(w.finish(), 2), (Lines{"/a", "/", "/definer"}));
}

TEST(Avm1Clip, FrameCallsAfterTheToldClipOrTheCodesOwnClipLeftTheStage)
{
    // A two-frame clip "s" tells a new clip _root.t, removes it and calls frame 2:
    // its own frame runs. Then it sends the root to frame 2, which removes "s",
    // and calls frame 2 again: the root's frame runs and the script ends there.
    SwfWriter w(8, {0, 2000, 0, 2000}, 12);
    swfwriter::TagList body;
    body.doAction(actions([](ActionAssembler& a) {
        a.push({PushValue::num(1), PushValue::str("t"), PushValue::num(2), PushValue::str("_root")}).op(0x1C);
        a.push("createEmptyMovieClip").op(0x52).op(0x17);
        a.setTarget("/t");
        a.push("/t").op(0x25);   // RemoveSprite
        a.push(2.0).op(0x9E, {});  // Call
        a.setTarget("");
        a.setTarget("/");
        a.gotoFrame(1);
        a.setTarget("");
        a.trace("own clip removed");
        a.push("this").op(0x1C).op(0x26);
        a.push(2.0).op(0x9E, {});
        a.trace("not reached");
        a.op(0x07);
    }));
    body.showFrame();
    body.doAction(actions([](ActionAssembler& a) { a.trace("frame 2 of s"); }));
    body.showFrame();
    uint16_t sprite = w.defineSprite(body);
    swfwriter::TagList::Place place;
    place.depth = 1;
    place.character = sprite;
    place.name = std::string("s");
    w.placeObject2(place);
    w.doAction(actions([](ActionAssembler& a) { a.op(0x07); }));
    w.showFrame();
    w.removeObject2(1);
    w.doAction(actions([](ActionAssembler& a) {
        a.trace("frame 2 of the root");
        a.op(0x07);
    }));
    w.showFrame();
    EXPECT_EQ(run(w.finish(), 2), (Lines{"frame 2 of s", "own clip removed", "", "frame 2 of the root", "frame 2 of the root"}));
}

TEST(Avm1Clip, OnlyTheDigitsAfterLevelNameTheLevel)
{
    struct Case {
        std::string path;
        std::string expected;
    } cases[] = {
        {"_level0", "_level0"},
        {"_level0undefined", "_level0"},
        {"_level00x.a", "_level0.a"},
        {"_levelx", "undefined"},
        {"_level", "undefined"},
    };
    for (const Case& c : cases) {
        auto lines = scripttest::runScript(8, [&](ActionAssembler& a) {
            a.push({PushValue::num(1), PushValue::str("a"), PushValue::num(2), PushValue::str("createEmptyMovieClip")});
            a.op(0x3D).op(0x17);
            a.push(c.path).op(0x1C).op(0x26);  // trace(eval(path))
        });
        EXPECT_EQ(lines, (Lines{c.expected})) << c.path;
    }
}

TEST(Avm1Clip, TheRootHasNoParentEvenWhenThePrototypeSaysSo)
{
    auto lines = scripttest::runScript(7, [](ActionAssembler& a) {
        a.push({PushValue::str("MovieClip")}).op(0x1C).push("prototype").op(0x4E);
        a.push({PushValue::str("_parent"), PushValue::str("from the prototype")}).op(0x4F);
        a.push({PushValue::str("_parent")}).op(0x1C).op(0x26);
    });
    EXPECT_EQ(lines, (Lines{"undefined"}));
}

TEST(Avm1Clip, PositionsAndTextFieldSizesAreKeptInWholeTwips)
{
    auto lines = scripttest::runScript(8, [](ActionAssembler& a) {
        // _root._x = 3.94; _root._y = 2.1; trace(_root._x); trace(_root._y);
        a.push({PushValue::str(""), PushValue::num(0), PushValue::num(3.94)}).op(0x23);
        a.push({PushValue::str(""), PushValue::num(1), PushValue::num(2.1)}).op(0x23);
        a.push({PushValue::str(""), PushValue::num(0)}).op(0x22).op(0x26);
        a.push({PushValue::str(""), PushValue::num(1)}).op(0x22).op(0x26);
        // t = createTextField("t", 1, 0, 0, 10, 10); t._height = 3.94; trace(t._height);
        a.push({PushValue::num(10), PushValue::num(10), PushValue::num(0), PushValue::num(0), PushValue::num(1),
                PushValue::str("t"), PushValue::num(6), PushValue::str("_root")})
            .op(0x1C)
            .push("createTextField")
            .op(0x52)
            .op(0x17);
        a.push({PushValue::str("t"), PushValue::num(9), PushValue::num(3.94)}).op(0x23);
        a.push({PushValue::str("t"), PushValue::num(9)}).op(0x22).op(0x26);
    });
    EXPECT_EQ(lines, (Lines{"3.9", "2.1", "3.9"}));
}

TEST(Avm1Clip, MirroredClipsReadPositiveScalesAndAHalfTurn)
{
    // A clip placed mirrored left to right reads _xscale 100, _yscale 100 and
    // _rotation 180: the Flash Player reports mirroring as rotation.
    SwfWriter w(8, {0, 2000, 0, 2000}, 12);
    swfwriter::TagList empty;
    empty.showFrame();
    uint16_t sprite = w.defineSprite(empty);
    SwfWriter::Place p;
    p.character = sprite;
    p.depth = 1;
    p.name = "m";
    swfwriter::Matrix mirror;
    mirror.sx = -1;
    p.matrix = mirror;
    w.placeObject2(p);
    w.doAction(actions([](ActionAssembler& a) {
        for (int prop : {2, 3, 10})  // _xscale, _yscale, _rotation
            a.push({PushValue::str("m"), PushValue::num(prop)}).op(0x22).op(0x26);
    }));
    w.showFrame();
    EXPECT_EQ(run(w.finish(), 1), (Lines{"100", "100", "180"}));
}

TEST(Avm1Clip, MousePositionsInScaledClipsUseTheInverseWithAWholeTwipTranslation)
{
    // A clip placed at a fractional pixel is drawn at the nearest whole one; the
    // mouse is measured against that placement through its inverse, whose
    // translation the Flash Player keeps in whole twips before mapping the point.
    struct Case {
        double scale;
        int32_t tx, ty;         // twips
        double mouseX, mouseY;  // pixels of a window the size of the stage
        Lines expected;
    };
    const Case cases[] = {
        {0.42, 7286, 2842, 308, 340, {"-133.3", "471.45"}},
        {1.33, 7285, 5422, 309, 307, {"-41.35", "27.1"}},
        {1, 2510, 6405, 308, 340, {"182", "20"}},
    };
    for (const Case& c : cases) {
        SwfWriter w(8, {0, 11000, 0, 8000}, 12);
        swfwriter::TagList empty;
        empty.showFrame();
        uint16_t sprite = w.defineSprite(empty);
        SwfWriter::Place p;
        p.character = sprite;
        p.depth = 1;
        p.name = "m";
        swfwriter::Matrix m = swfwriter::Matrix::translate(c.tx, c.ty);
        m.sx = m.sy = c.scale;
        p.matrix = m;
        w.placeObject2(p);
        w.showFrame();
        w.doAction(actions([](ActionAssembler& a) {
            for (const char* prop : {"_xmouse", "_ymouse"})
                a.push({PushValue::str("m")}).op(0x1C).push(prop).op(0x4E).op(0x26);
            a.op(0x07);
        }));
        w.showFrame();
        auto swf = w.finish();

        scripttest::TraceLines host;
        player::Player player;
        player.setHost(&host);
        ASSERT_TRUE(player.loadBytes(swf.data(), swf.size()));
        std::vector<uint8_t> pixels(550 * 400 * 4);
        player.render(pixels.data(), 550, 400, 550 * 4);
        player.mouseMove(c.mouseX, c.mouseY);
        player.stepFrame();
        EXPECT_EQ(host.lines, c.expected) << "scale " << c.scale;
    }
}

TEST(Avm1Clip, LocalToGlobalKeepsEachParentStepInWholeTwips)
{
    // inner sits at (200, 200) in clip, which is turned 25 degrees at a quarter
    // size and placed at (200, 200) on a root moved to x -10 and turned 5 degrees.
    // Going up one parent at a time with the translation in whole twips lands
    // the point on y 281.6; the exact product of the matrices would give 281.55.
    SwfWriter w(8, {0, 11000, 0, 8000}, 12);
    swfwriter::TagList empty;
    empty.showFrame();
    uint16_t innerSprite = w.defineSprite(empty);
    swfwriter::TagList holder;
    SwfWriter::Place inner;
    inner.character = innerSprite;
    inner.name = "inner";
    inner.matrix = swfwriter::Matrix::translate(4000, 4000);
    holder.placeObject2(inner);
    holder.showFrame();
    uint16_t holderSprite = w.defineSprite(holder);
    SwfWriter::Place clip;
    clip.character = holderSprite;
    clip.name = "clip";
    swfwriter::Matrix turned = swfwriter::Matrix::translate(4000, 4000);
    turned.sx = turned.sy = 0.2265777587890625;
    turned.r0 = 0.10565185546875;
    turned.r1 = -0.10565185546875;
    clip.matrix = turned;
    w.placeObject2(clip);
    w.doAction(actions([](ActionAssembler& a) {
        a.push({PushValue::str(""), PushValue::num(0), PushValue::num(-10)}).op(0x23);  // _x
        a.push({PushValue::str(""), PushValue::num(10), PushValue::num(5)}).op(0x23);   // _rotation
        a.push({PushValue::str("p"), PushValue::str("x"), PushValue::num(-10), PushValue::str("y"),
                PushValue::num(-10), PushValue::num(2)})
            .op(0x43)
            .op(0x1D);
        a.push({PushValue::str("p")}).op(0x1C);
        a.push({PushValue::num(1), PushValue::str("clip")}).op(0x1C).push("inner").op(0x4E);
        a.push("localToGlobal").op(0x52).op(0x17);
        for (const char* member : {"x", "y"})
            a.push({PushValue::str("p")}).op(0x1C).push(member).op(0x4E).op(0x26);
    }));
    w.showFrame();
    EXPECT_EQ(run(w.finish(), 1), (Lines{"189.2", "281.6"}));
}

TEST(Avm1Clip, GetBoundsMeasuresNestedContentPieceByPieceAndFollowsPathsFromTheClip)
{
    // p holds a clip named "undefined" turned 45 degrees, which holds a 100 px
    // square turned back by 45 degrees: in p's space the square is upright.
    SwfWriter w(8, {0, 11000, 0, 8000}, 12);
    uint16_t square = enginetest::solidRect(w, {0, 2000, 0, 2000}, {255, 0, 0, 255});
    const double k = 0.70710678118654757;
    swfwriter::Matrix back;
    back.sx = back.sy = k;
    back.r0 = -k;
    back.r1 = k;
    swfwriter::TagList inner;
    inner.placeObject(square, 1, back);
    inner.showFrame();
    uint16_t turnedBack = w.defineSprite(inner);
    swfwriter::TagList outer;
    SwfWriter::Place c;
    c.character = turnedBack;
    c.name = "undefined";
    swfwriter::Matrix turn;
    turn.sx = turn.sy = k;
    turn.r0 = k;
    turn.r1 = -k;
    c.matrix = turn;
    outer.placeObject2(c);
    outer.showFrame();
    SwfWriter::Place p;
    p.character = w.defineSprite(outer);
    p.name = "p";
    w.placeObject2(p);
    auto traceWidth = [](ActionAssembler& a, std::vector<PushValue> args) {
        // b = p.getBounds(args...); trace(b.xMax - b.xMin)
        for (auto it = args.rbegin(); it != args.rend(); ++it)
            a.push({*it});
        a.push({PushValue::num(static_cast<double>(args.size())), PushValue::str("p")}).op(0x1C);
        a.push("getBounds").op(0x52).storeRegister(1).op(0x17);
        a.push({PushValue::reg(1)}).push("xMax").op(0x4E);
        a.push({PushValue::reg(1)}).push("xMin").op(0x4E).op(0x0B).op(0x26);
    };
    w.doAction(actions([&](ActionAssembler& a) {
        traceWidth(a, {});                        // the square itself, not the box around the turned box
        traceWidth(a, {PushValue::undefined()});  // the path "undefined" from p: its child
        traceWidth(a, {PushValue::str("undefined")});
        a.push({PushValue::str(""), PushValue::num(1), PushValue::str("p")}).op(0x1C);
        a.push("getBounds").op(0x52).op(0x26);  // an empty path names nothing
    }));
    w.showFrame();
    EXPECT_EQ(run(w.finish(), 1), (Lines{"100", "141.4", "141.4", "undefined"}));
}

namespace {

// _root.createEmptyMovieClip(name, depth)
void createEmpty(ActionAssembler& a, const std::string& name, int depth)
{
    a.push({PushValue::num(depth), PushValue::str(name), PushValue::num(2), PushValue::str("_root")}).op(0x1C);
    a.push("createEmptyMovieClip").op(0x52).op(0x17);
}

// _root.getInstanceAtDepth(depth), left on the stack
void instanceAt(ActionAssembler& a, int depth)
{
    a.push({PushValue::num(depth), PushValue::num(1), PushValue::str("_root")}).op(0x1C);
    a.push("getInstanceAtDepth").op(0x52);
}

}  // namespace

TEST(Avm1Clip, GoingBackClearsTheTimelineDepthsOfScriptClipsToo)
{
    SwfWriter w(8, {0, 2000, 0, 2000}, 12);
    w.doAction(actions([](ActionAssembler& a) {
        instanceAt(a, -100);
        a.op(0x26);
        instanceAt(a, 5);
        a.op(0x26);
    }));
    w.showFrame();
    w.doAction(actions([](ActionAssembler& a) {
        createEmpty(a, "low", -100);
        createEmpty(a, "high", 5);
        a.gotoFrame(0).op(0x07);
    }));
    w.showFrame();
    EXPECT_EQ(run(w.finish(), 2), (Lines{"undefined", "undefined", "undefined", "_level0.high"}));
}

TEST(Avm1Clip, ClipsOfOneNameInOnePlaceAreStrictlyEqual)
{
    auto lines = scripttest::runScript(8, [](ActionAssembler& a) {
        createEmpty(a, "twin", 1);
        createEmpty(a, "twin", 2);
        createEmpty(a, "other", 3);
        instanceAt(a, 1);
        instanceAt(a, 2);
        a.op(0x66).op(0x26);
        instanceAt(a, 1);
        instanceAt(a, 3);
        a.op(0x66).op(0x26);
    });
    EXPECT_EQ(lines, (Lines{"true", "false"}));
}
