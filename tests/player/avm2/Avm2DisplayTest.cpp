// flash.display in the ActionScript 3 engine: the child list with its
// errors and events, the order of a frame's steps, drawing with Graphics,
// Timer on the movie's clock and BitmapData pixels.

#include "player/Player.h"
#include "tests/support/As3TestScript.h"

#include <gtest/gtest.h>

namespace {

swfwriter::As3MovieOptions documentClass()
{
    swfwriter::As3MovieOptions o;
    o.documentClass = true;
    return o;
}

const char* const kTraceType = R"(findpropstrict trace
getlocal1
getproperty type
callpropvoid trace, 1)";

std::string makeSprite(const std::string& name)
{
    return "findproperty " + name + "\nfindpropstrict flash.display::Sprite\nconstructprop flash.display::Sprite, 0\n"
        + "setproperty " + name + "\n";
}

std::string traceExpr(const std::string& expr) { return "findpropstrict trace\n" + expr + "callpropvoid trace, 1\n"; }

}  // namespace

TEST(Avm2Display, ChildListOrderAndIndexes)
{
    as3test::Script s;
    std::string body = makeSprite("box") + makeSprite("a") + makeSprite("b") + makeSprite("c") + R"(
getlex box
getlex a
callpropvoid addChild, 1
getlex box
getlex b
callpropvoid addChild, 1
getlex box
getlex c
pushbyte 0
callpropvoid addChildAt, 2
)" + traceExpr("getlex box\ngetproperty numChildren\n")
        + traceExpr("getlex box\ngetlex a\ncallproperty getChildIndex, 1\n")
        + traceExpr("getlex box\npushbyte 0\ncallproperty getChildAt, 1\ngetlex c\nstrictequals\n") + R"(
getlex box
getlex c
pushbyte 2
callpropvoid setChildIndex, 2
)" + traceExpr("getlex box\ngetlex c\ncallproperty getChildIndex, 1\n") + R"(
getlex box
getlex a
callpropvoid removeChild, 1
)" + traceExpr("getlex box\ngetproperty numChildren\n") + traceExpr("getlex a\ngetproperty parent\n")
        + traceExpr("getlex b\ngetproperty parent\ngetlex box\nstrictequals\n");
    std::vector<std::string> want = { "3", "1", "true", "2", "2", "null", "true" };
    EXPECT_EQ(s.run(body), want);
}

struct ChildError {
    const char* code;
    const char* message;
};

class Avm2ChildErrors : public ::testing::TestWithParam<ChildError> { };

TEST_P(Avm2ChildErrors, AreThePlayersErrors)
{
    as3test::Script s;
    std::string body = makeSprite("box") + makeSprite("a") + GetParam().code;
    std::vector<std::string> lines = s.run(body);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().substr(0, lines.front().find('\n')), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(Calls, Avm2ChildErrors,
    ::testing::Values(
        ChildError { "getlex box\ngetlex a\ncallpropvoid removeChild, 1\n",
            "ArgumentError: Error #2025: The supplied DisplayObject must be a child of the caller." },
        ChildError { "getlex box\npushbyte 3\ncallpropvoid getChildAt, 1\n",
            "RangeError: Error #2006: The supplied index is out of bounds." },
        ChildError { "getlex box\ngetlex box\ncallpropvoid addChild, 1\n",
            "ArgumentError: Error #2024: An object cannot be added as a child of itself." },
        ChildError { "getlex box\npushnull\ncallpropvoid addChild, 1\n",
            "TypeError: Error #2007: Parameter child must be non-null." },
        ChildError { "getlex box\ngetlex a\npushbyte 5\ncallpropvoid addChildAt, 2\n",
            "RangeError: Error #2006: The supplied index is out of bounds." }));

TEST(Avm2Display, AddedAndRemovedBubbleToTheParentAndStageEventsFollowTheStage)
{
    as3test::Script s;
    s.fn("heard", R"(findpropstrict trace
getlocal1
getproperty type
pushstring " "
add
getlocal1
getproperty eventPhase
add
callpropvoid trace, 1)");
    std::string body = makeSprite("box") + makeSprite("a") + R"(
getlex box
pushstring "added"
newfunction {fn:heard}
callpropvoid addEventListener, 2
getlex box
pushstring "removed"
newfunction {fn:heard}
callpropvoid addEventListener, 2
getlex a
pushstring "addedToStage"
newfunction {fn:heard}
callpropvoid addEventListener, 2
getlex a
pushstring "removedFromStage"
newfunction {fn:heard}
callpropvoid addEventListener, 2
getlex box
getlex a
callpropvoid addChild, 1
getlocal0
getlex box
callpropvoid addChild, 1
getlex box
getlex a
callpropvoid removeChild, 1
)";
    // Off the stage the child hears no stage event; putting the box on the
    // stage tells the child it is on the stage now, and removing it that it leaves.
    std::vector<std::string> want = { "added 3", "added 2", "addedToStage 2", "removed 3", "removedFromStage 2" };
    EXPECT_EQ(s.run(body, 1, documentClass()), want);
}

TEST(Avm2Display, AFrameRunsEnterFrameConstructionFrameScriptsAndExitFrameInOrder)
{
    as3test::Script s;
    s.fn("t", kTraceType).fn("script", R"(findpropstrict trace
pushstring "frame script"
callpropvoid trace, 1)", 0);
    std::string body = R"(
findpropstrict trace
pushstring "constructed"
callpropvoid trace, 1
getlocal0
pushstring "enterFrame"
newfunction {fn:t}
callpropvoid addEventListener, 2
getlocal0
pushstring "frameConstructed"
newfunction {fn:t}
callpropvoid addEventListener, 2
getlocal0
pushstring "exitFrame"
newfunction {fn:t}
callpropvoid addEventListener, 2
getlocal0
pushbyte 0
newfunction {fn:script}
callpropvoid addFrameScript, 2
)";
    // The document class is made in the first frame's construct step (after
    // that frame's enterFrame); a movie of one frame enters no new frame later.
    std::vector<std::string> want = { "constructed", "frameConstructed", "frame script", "exitFrame", "enterFrame",
        "frameConstructed", "exitFrame" };
    EXPECT_EQ(s.run(body, 2, documentClass()), want);
}

TEST(Avm2Display, TimersFireOnTheMoviesClock)
{
    as3test::Script s;
    s.fn("tick", R"(findpropstrict trace
pushstring "tick "
getlex flash.utils::getTimer
pop
getlocal1
getproperty target
getproperty currentCount
add
callpropvoid trace, 1)")
        .fn("done", kTraceType);
    // 100 ms at 24 frames a second: a tick every third frame, twice.
    std::string body = R"(
findproperty t
findpropstrict flash.utils::Timer
pushbyte 100
pushbyte 2
constructprop flash.utils::Timer, 2
setproperty t
getlex t
pushstring "timer"
newfunction {fn:tick}
callpropvoid addEventListener, 2
getlex t
pushstring "timerComplete"
newfunction {fn:done}
callpropvoid addEventListener, 2
getlex t
callpropvoid start, 0
)";
    std::vector<std::string> want = { "tick 1", "tick 2", "timerComplete" };
    EXPECT_EQ(s.run(body, 12), want);
    std::vector<std::string> early = { "tick 1" };
    EXPECT_EQ(s.run(body, 4), early);
}

TEST(Avm2Display, BitmapDataKeepsPixelsPremultiplied)
{
    as3test::Script s;
    std::string body = R"(
findproperty bd
findpropstrict flash.display::BitmapData
pushbyte 4
pushbyte 4
pushtrue
pushint 0
constructprop flash.display::BitmapData, 4
setproperty bd
getlex bd
pushbyte 1
pushbyte 1
pushuint 0x80FF8040
callpropvoid setPixel32, 3
)" + traceExpr("getlex bd\npushbyte 1\npushbyte 1\ncallproperty getPixel32, 2\n")
        + traceExpr("getlex bd\npushbyte 0\npushbyte 0\ncallproperty getPixel32, 2\n") + R"(
getlex bd
findpropstrict flash.geom::Rectangle
pushbyte 0
pushbyte 0
pushbyte 2
pushbyte 2
constructprop flash.geom::Rectangle, 4
pushuint 0xFF00FF00
callpropvoid fillRect, 2
)" + traceExpr("getlex bd\npushbyte 1\npushbyte 1\ncallproperty getPixel, 2\n")
        + traceExpr("getlex bd\npushbyte 3\npushbyte 3\ncallproperty getPixel32, 2\n");
    // 0x80FF8040 is stored premultiplied (0x80804020) and reads back as 0x80FF7F40.
    std::vector<std::string> want = { "2164227904", "0", "65280", "0" };
    EXPECT_EQ(s.run(body), want);
}

TEST(Avm2Display, GraphicsDrawsOnTheStage)
{
    as3test::Script s;
    std::string body = makeSprite("box") + R"(
getlex box
getproperty graphics
pushuint 0xFF0000
callpropvoid beginFill, 1
getlex box
getproperty graphics
pushbyte 10
pushbyte 10
pushbyte 50
pushbyte 50
callpropvoid drawRect, 4
getlocal0
getlex box
callpropvoid addChild, 1
)";
    swfwriter::As3MovieOptions o = documentClass();
    o.stage = { 0, 100 * 20, 0, 100 * 20 };
    swfwriter::Bytes movie = s.movie(body, o);
    player::Player p;
    ASSERT_TRUE(p.loadBytes(movie.data(), movie.size()));
    p.stepFrame();
    std::vector<uint8_t> px(100 * 100 * 4);
    p.render(px.data(), 100, 100, 400);
    auto at = [&](int x, int y) { return &px[(static_cast<size_t>(y) * 100 + x) * 4]; };
    EXPECT_EQ(at(30, 30)[0], 255);
    EXPECT_EQ(at(30, 30)[1], 0);
    EXPECT_EQ(at(5, 5)[0], 255);
    EXPECT_EQ(at(5, 5)[1], 255);
    EXPECT_EQ(at(70, 70)[1], 255);
}
