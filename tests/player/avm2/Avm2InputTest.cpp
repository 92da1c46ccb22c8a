// The user's input to ActionScript 3 movies through the Player: the pointer
// it shows over buttons, Sprites in button mode and text, and what scripts
// change of it (useHandCursor, enabled, Mouse.hide, Mouse.cursor).

#include "player/Player.h"
#include "tests/support/As3TestScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using player::MouseCursor;

// `name` = a new object of `cls` with a 100 x 100 pixel square drawn in its graphics at (0, 0).
std::string makeSquare(const std::string& name, const std::string& cls)
{
    return "findproperty " + name + "\nfindpropstrict " + cls + "\nconstructprop " + cls + ", 0\nsetproperty " + name
        + "\ngetlex " + name + "\ngetproperty graphics\npushuint 0xFF0000\ncallpropvoid beginFill, 1\ngetlex "
        + name + "\ngetproperty graphics\npushbyte 0\npushbyte 0\npushshort 100\npushshort 100\n"
        + "callpropvoid drawRect, 4\n";
}

std::string addToStage(const std::string& name) { return "getlocal0\ngetlex " + name + "\ncallpropvoid addChild, 1\n"; }

std::string setFlag(const std::string& name, const std::string& prop, bool on)
{
    return "getlex " + name + "\n" + (on ? "pushtrue" : "pushfalse") + "\nsetproperty " + prop + "\n";
}

// A SimpleButton `b` whose four states are one square Shape `sq`.
const std::string kButton = makeSquare("sq", "flash.display::Shape") + R"(
findproperty b
findpropstrict flash.display::SimpleButton
getlex sq
getlex sq
getlex sq
getlex sq
constructprop flash.display::SimpleButton, 4
setproperty b
)" + addToStage("b");

const std::string kModeSprite = makeSquare("box", "flash.display::Sprite") + setFlag("box", "buttonMode", true)
    + addToStage("box");

struct CursorCase {
    const char* what;
    std::string body;
    MouseCursor overSquare;
};

class Avm2Cursor : public ::testing::TestWithParam<CursorCase> { };

TEST_P(Avm2Cursor, PlayerReportsThePointerOverTheSquareAndTheArrowAwayFromIt)
{
    const CursorCase& c = GetParam();
    as3test::Script s;
    swfwriter::As3MovieOptions o;
    o.documentClass = true;
    o.stage = { 0, 200 * 20, 0, 200 * 20 };
    swfwriter::Bytes movie = s.movie(c.body, o);
    player::Player p;
    ASSERT_TRUE(p.loadBytes(movie.data(), movie.size()));
    p.stepFrame();
    std::vector<uint8_t> px(200 * 200 * 4);
    p.render(px.data(), 200, 200, 200 * 4);
    EXPECT_EQ(p.cursor(), MouseCursor::Arrow) << "before the mouse came";
    p.mouseMove(50, 50);
    EXPECT_EQ(p.cursor(), c.overSquare) << c.what;
    p.mouseMove(150, 150);
    const bool fixed = c.overSquare == MouseCursor::Hidden || std::string(c.what).find("Mouse.cursor") == 0;
    EXPECT_EQ(p.cursor(), fixed ? c.overSquare : MouseCursor::Arrow) << c.what << ", away";
}

INSTANTIATE_TEST_SUITE_P(Objects, Avm2Cursor,
    ::testing::Values(CursorCase { "a SimpleButton", kButton, MouseCursor::Hand },
        CursorCase { "a SimpleButton without the hand", kButton + setFlag("b", "useHandCursor", false),
            MouseCursor::Arrow },
        CursorCase { "a disabled SimpleButton", kButton + setFlag("b", "enabled", false), MouseCursor::Arrow },
        CursorCase { "a Sprite in button mode", kModeSprite, MouseCursor::Hand },
        CursorCase { "a Sprite in button mode without the hand", kModeSprite + setFlag("box", "useHandCursor", false),
            MouseCursor::Arrow },
        CursorCase { "a plain Sprite", makeSquare("box", "flash.display::Sprite") + addToStage("box"),
            MouseCursor::Arrow },
        CursorCase { "a Sprite inside a Sprite in button mode",
            makeSquare("inner", "flash.display::Sprite") + "findproperty box\nfindpropstrict flash.display::Sprite\n"
                + "constructprop flash.display::Sprite, 0\nsetproperty box\n" + setFlag("box", "buttonMode", true)
                + "getlex box\ngetlex inner\ncallpropvoid addChild, 1\n" + addToStage("box"),
            MouseCursor::Hand },
        CursorCase { "a button under Mouse.hide()",
            kModeSprite + "getlex flash.ui::Mouse\ncallpropvoid hide, 0\n", MouseCursor::Hidden },
        CursorCase { "Mouse.cursor = ibeam",
            kModeSprite + "getlex flash.ui::Mouse\npushstring \"ibeam\"\nsetproperty cursor\n", MouseCursor::IBeam },
        CursorCase { "Mouse.cursor = hand",
            makeSquare("box", "flash.display::Sprite") + addToStage("box")
                + "getlex flash.ui::Mouse\npushstring \"hand\"\nsetproperty cursor\n",
            MouseCursor::Hand }));

TEST(Avm2Cursor, ASelectableTextFieldShowsTheTextCursor)
{
    as3test::Script s;
    swfwriter::As3MovieOptions o;
    o.documentClass = true;
    o.stage = { 0, 200 * 20, 0, 200 * 20 };
    const std::string body = R"(
findproperty t
findpropstrict flash.text::TextField
constructprop flash.text::TextField, 0
setproperty t
getlex t
pushshort 100
setproperty width
getlex t
pushshort 100
setproperty height
getlex t
pushstring "words"
setproperty text
)" + addToStage("t");
    for (bool selectable : { true, false }) {
        swfwriter::Bytes movie = s.movie(body + setFlag("t", "selectable", selectable), o);
        player::Player p;
        ASSERT_TRUE(p.loadBytes(movie.data(), movie.size()));
        p.stepFrame();
        std::vector<uint8_t> px(200 * 200 * 4);
        p.render(px.data(), 200, 200, 200 * 4);
        p.mouseMove(20, 20);
        EXPECT_EQ(p.cursor(), selectable ? MouseCursor::IBeam : MouseCursor::Arrow) << selectable;
    }
}

TEST(Avm2Cursor, MouseCursorTakesOnlyTheNamesOfMouseCursor)
{
    as3test::Script s;
    const std::string body = R"(
findpropstrict trace
getlex flash.ui::Mouse
getproperty cursor
callpropvoid trace, 1
getlex flash.ui::Mouse
pushstring "button"
setproperty cursor
findpropstrict trace
getlex flash.ui::Mouse
getproperty cursor
callpropvoid trace, 1
getlex flash.ui::Mouse
pushstring "pointer"
setproperty cursor
)";
    std::vector<std::string> lines = s.run(body);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "auto");
    EXPECT_EQ(lines[1], "button");
    EXPECT_NE(lines[2].find("ArgumentError: Error #2008"), std::string::npos) << lines[2];
}

}  // namespace
