// The user's input to ActionScript 3 movies through the Player: the pointer
// it shows over buttons, Sprites in button mode and text, and what scripts
// change of it (useHandCursor, enabled, Mouse.hide, Mouse.cursor).

#include "player/Player.h"
#include "tests/support/As3TestScript.h"
#include "tests/support/EngineTestMovies.h"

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

namespace {

// Four 50 x 50 squares named a (0, 0), b (100, 0), c (0, 100) and d (100, 100)
// in the tab order, each tracing its name when it gets the focus.
struct Square {
    const char* name;
    int x, y;
};

std::string fourSquares(const std::vector<Square>& squares = { { "a", 0, 0 }, { "b", 100, 0 }, { "c", 0, 100 },
                            { "d", 100, 100 } })
{
    std::string body;
    for (const auto& q : squares) {
        const std::string n = q.name;
        body += "findproperty " + n + "\nfindpropstrict flash.display::Sprite\nconstructprop flash.display::Sprite, 0\n"
            + "setproperty " + n + "\ngetlex " + n + "\ngetproperty graphics\npushuint 0xFF\ncallpropvoid beginFill, 1\n"
            + "getlex " + n + "\ngetproperty graphics\npushbyte 0\npushbyte 0\npushbyte 50\npushbyte 50\n"
            + "callpropvoid drawRect, 4\n" + "getlex " + n + "\npushshort " + std::to_string(q.x) + "\nsetproperty x\n"
            + "getlex " + n + "\npushshort " + std::to_string(q.y) + "\nsetproperty y\n" + setFlag(n, "tabEnabled", true)
            + "getlex " + n + "\npushstring \"" + n + "\"\nsetproperty name\n"
            + "getlex " + n + "\npushstring \"focusIn\"\nnewfunction {fn:said}\ncallpropvoid addEventListener, 2\n"
            + addToStage(n);
    }
    return body;
}

const char* const kSayTargetName = R"(findpropstrict trace
getlocal1
getproperty target
getproperty name
callpropvoid trace, 1)";

std::vector<std::string> pressKeys(const std::string& body, const std::vector<int>& keys)
{
    as3test::Script s;
    s.fn("said", kSayTargetName);
    swfwriter::As3MovieOptions o;
    o.documentClass = true;
    o.stage = { 0, 200 * 20, 0, 200 * 20 };
    swfwriter::Bytes movie = s.movie(body, o);
    scripttest::TraceLines host;
    player::Player p;
    p.setHost(&host);
    EXPECT_TRUE(p.loadBytes(movie.data(), movie.size()));
    p.stepFrame();
    // Shift (16) stays down once pressed.
    for (int k : keys) {
        p.keyDown(k, k == 9 ? 9 : 0);
        if (k != 16)
            p.keyUp(k, k == 9 ? 9 : 0);
    }
    return host.lines;
}

}  // namespace

TEST(Avm2Focus, TabWalksTheOrderAndArrowsGoToTheNearestObjectThatWay)
{
    struct Case {
        const char* what;
        std::vector<int> keys;
        std::vector<std::string> focused;
    };
    const Case cases[] = {
        { "Tab", { 9, 9, 9, 9, 9 }, { "a", "b", "c", "d", "a" } },
        { "down then right", { 9, 40, 39 }, { "a", "c", "d" } },
        { "up and left come back", { 9, 40, 39, 38, 37 }, { "a", "c", "d", "b", "a" } },
        { "nothing further that way", { 9, 37, 38 }, { "a" } },
        { "no arrows before anything has the focus", { 40, 39 }, {} },
    };
    for (const Case& c : cases)
        EXPECT_EQ(pressKeys(fourSquares(), c.keys), c.focused) << c.what;
}

TEST(Avm2Focus, ArrowsPreferObjectsInLineOverNearerOnesBeside)
{
    // From a, going down: c is in line 150 pixels below, e is beside it and nearer.
    std::string body = fourSquares() + R"(
getlex c
pushshort 150
setproperty y
getlex d
pushbyte 60
setproperty y
)";
    EXPECT_EQ(pressKeys(body, { 9, 40 }), (std::vector<std::string> { "a", "c" }));
}

TEST(Avm2Focus, TheStageKeepsTabChildrenAndHandsTheSettingToTheRoot)
{
    as3test::Script s;
    const std::string body = R"(
getlocal0
getproperty stage
pushfalse
setproperty tabChildren
findpropstrict trace
getlocal0
getproperty stage
getproperty tabChildren
callpropvoid trace, 1
findpropstrict trace
getlocal0
getproperty tabChildren
callpropvoid trace, 1
)";
    swfwriter::As3MovieOptions o;
    o.documentClass = true;
    EXPECT_EQ(s.run(body, 1, o), (std::vector<std::string> { "true", "false" }));
}

struct FocusRectCase {
    const char* value;
    const char* reads;
};

class Avm2FocusRect : public ::testing::TestWithParam<FocusRectCase> { };

TEST_P(Avm2FocusRect, KeepsBooleansAndNullAndTurnsTheRestOff)
{
    as3test::Script s;
    const std::string body = std::string("findproperty box\nfindpropstrict flash.display::Sprite\n")
        + "constructprop flash.display::Sprite, 0\nsetproperty box\ngetlex box\n" + GetParam().value
        + "\nsetproperty focusRect\nfindpropstrict trace\ngetlex box\ngetproperty focusRect\ncallpropvoid trace, 1\n";
    EXPECT_EQ(s.run(body), (std::vector<std::string> { GetParam().reads })) << GetParam().value;
}

INSTANTIATE_TEST_SUITE_P(Values, Avm2FocusRect,
    ::testing::Values(FocusRectCase { "pushtrue", "true" }, FocusRectCase { "pushfalse", "false" },
        FocusRectCase { "pushnull", "null" }, FocusRectCase { "pushundefined", "null" },
        FocusRectCase { "pushbyte 1", "false" }, FocusRectCase { "pushstring \"yes\"", "false" }));

TEST(Avm2SimpleButton, StatesStartNullAndOneObjectMayBeSeveralStates)
{
    as3test::Script s;
    const std::string body = makeSquare("sq", "flash.display::Shape") + R"(
findproperty b
findpropstrict flash.display::SimpleButton
constructprop flash.display::SimpleButton, 0
setproperty b
findpropstrict trace
getlex b
getproperty upState
callpropvoid trace, 1
getlex b
getlex sq
setproperty upState
getlex b
getlex sq
setproperty overState
getlex b
getlex sq
setproperty hitTestState
findpropstrict trace
getlex b
getproperty upState
getlex b
getproperty overState
strictequals
callpropvoid trace, 1
findpropstrict trace
getlex b
getproperty downState
callpropvoid trace, 1
)" + addToStage("b");
    swfwriter::As3MovieOptions o;
    o.documentClass = true;
    o.stage = { 0, 200 * 20, 0, 200 * 20 };
    swfwriter::Bytes movie = s.movie(body, o);
    scripttest::TraceLines host;
    player::Player p;
    p.setHost(&host);
    ASSERT_TRUE(p.loadBytes(movie.data(), movie.size()));
    p.stepFrame();
    EXPECT_EQ(host.lines, (std::vector<std::string> { "null", "true", "null" }));
    // The shape shows in the up state and takes the mouse as the hit area.
    std::vector<uint8_t> px(200 * 200 * 4);
    p.render(px.data(), 200, 200, 200 * 4);
    EXPECT_EQ(px[(50 * 200 + 50) * 4 + 0], 255);
    EXPECT_EQ(px[(50 * 200 + 50) * 4 + 1], 0);
    p.mouseMove(50, 50);
    EXPECT_EQ(p.cursor(), MouseCursor::Hand);
}

TEST(Avm2Mouse, TheSecondPressOfADoubleClickMakesADoubleClickInsteadOfAClick)
{
    struct Case {
        const char* what;
        bool enabled;
        std::vector<bool> presses;  // each press, whether the system called it the second of a double click
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        { "two single clicks", true, { false, false }, { "click", "click" } },
        { "a double click", true, { false, true }, { "click", "doubleClick" } },
        { "a triple click", true, { false, true, false }, { "click", "doubleClick", "click" } },
        { "doubleClickEnabled off", false, { false, true }, { "click", "click" } },
        { "no first click heard", true, { true }, { "click" } },
    };
    for (const Case& c : cases) {
        as3test::Script s;
        s.fn("heard", R"(findpropstrict trace
getlocal1
getproperty type
callpropvoid trace, 1)");
        std::string body = kModeSprite + setFlag("box", "doubleClickEnabled", c.enabled)
            + "getlex box\npushstring \"click\"\nnewfunction {fn:heard}\ncallpropvoid addEventListener, 2\n"
            + "getlex box\npushstring \"doubleClick\"\nnewfunction {fn:heard}\ncallpropvoid addEventListener, 2\n";
        swfwriter::As3MovieOptions o;
        o.documentClass = true;
        o.stage = { 0, 200 * 20, 0, 200 * 20 };
        swfwriter::Bytes movie = s.movie(body, o);
        scripttest::TraceLines host;
        player::Player p;
        p.setHost(&host);
        ASSERT_TRUE(p.loadBytes(movie.data(), movie.size()));
        p.stepFrame();
        std::vector<uint8_t> px(200 * 200 * 4);
        p.render(px.data(), 200, 200, 200 * 4);
        for (bool doubled : c.presses) {
            p.mouseDown(50, 50, doubled);
            p.mouseUp(50, 50);
        }
        EXPECT_EQ(host.lines, c.heard) << c.what;
    }
}

TEST(Avm2SimpleButton, ATimelineButtonsStatesAreItsRecordsNamedInOrderAndOnlyTheShownOneIsOnTheStage)
{
    // A button "btn" whose up state has two shapes, over state one, down state
    // none and hit state one: the states' objects are numbered first (up, over,
    // hit), the Sprite holding the up state's two after them.
    std::string body;
    auto traceOf = [&](const std::string& expr) { body += "findpropstrict trace\n" + expr + "callpropvoid trace, 1\n"; };
    traceOf("getlex btn\ngetproperty upState\n");
    traceOf("getlex btn\ngetproperty upState\ngetproperty name\n");
    traceOf("getlex btn\ngetproperty upState\npushbyte 0\ncallproperty getChildAt, 1\ngetproperty name\n");
    traceOf("getlex btn\ngetproperty upState\npushbyte 1\ncallproperty getChildAt, 1\ngetproperty name\n");
    traceOf("getlex btn\ngetproperty overState\ngetproperty name\n");
    traceOf("getlex btn\ngetproperty downState\n");
    traceOf("getlex btn\ngetproperty upState\ngetproperty parent\n");
    traceOf("getlex btn\ngetproperty upState\ngetproperty stage\n");
    traceOf("getlex btn\ngetproperty overState\ngetproperty stage\n");
    swfwriter::As3MovieOptions o;
    o.documentClass = true;
    // The document class finds the button by its name and keeps it in a global.
    swfwriter::AbcAssembler abc2;
    swfwriter::addDocumentClass(
        abc2,
        [&](swfwriter::AbcCode& code) {
            code.text("findproperty btn\ngetlocal0\npushstring \"btn\"\ncallproperty getChildByName, 1\n"
                      "setproperty btn\n"
                + body);
        },
        o);
    swfwriter::SwfWriter w(10, { 0, 2000, 0, 2000 }, 24);
    swfwriter::fileAttributes(w, swfwriter::fileattr::ActionScript3);
    const uint16_t a = enginetest::solidRect(w, { 0, 400, 0, 400 }, { 255, 0, 0, 255 });
    const uint16_t b = enginetest::solidRect(w, { 400, 800, 0, 400 }, { 0, 255, 0, 255 });
    const uint16_t c = enginetest::solidRect(w, { 0, 800, 0, 400 }, { 0, 0, 255, 255 });
    const uint16_t button
        = w.defineButton2({ { 1 | 8, a, 1, {} }, { 1, b, 2, {} }, { 2, c, 1, {} } }, {});
    swfwriter::doAbc2(w, swfwriter::doabc::LazyInitialize, "frame1", abc2.finish());
    swfwriter::symbolClass(w, { { 0, o.className } });
    swfwriter::SwfWriter::Place place;
    place.character = button;
    place.name = "btn";
    w.placeObject2(place);
    w.showFrame();
    swfwriter::Bytes movie = w.finish();
    EXPECT_EQ(scripttest::runMovie(movie),
        (std::vector<std::string> { "[object Sprite]", "instance5", "instance1", "instance2", "instance3", "null",
            "null", "[object Stage]", "null" }));
}

TEST(Avm2Keyboard, KeyEventsTellWhereTheKeyIsAndTheModifiersHeldDown)
{
    as3test::Script s;
    s.fn("heard", R"(findpropstrict trace
getlocal1
getproperty keyCode
pushstring " "
add
getlocal1
getproperty keyLocation
add
pushstring " "
add
getlocal1
getproperty shiftKey
add
pushstring " "
add
getlocal1
getproperty ctrlKey
add
pushstring " "
add
getlocal1
getproperty altKey
add
callpropvoid trace, 1)");
    const std::string body = "getlocal0\ngetproperty stage\npushstring \"keyDown\"\nnewfunction {fn:heard}\n"
                             "callpropvoid addEventListener, 2\n";
    swfwriter::As3MovieOptions o;
    o.documentClass = true;
    swfwriter::Bytes movie = s.movie(body, o);
    scripttest::TraceLines host;
    player::Player p;
    p.setHost(&host);
    ASSERT_TRUE(p.loadBytes(movie.data(), movie.size()));
    p.stepFrame();
    p.keyDown(16, 0, 2);   // the right Shift
    p.keyDown(97, 49, 3);  // 1 on the number pad, Shift held
    p.keyUp(16, 0, 2);
    p.keyDown(17, 0, 1);   // the left Control
    p.keyUp(17, 0, 1);
    p.keyDown(18, 0, 1);   // the left Alt
    p.keyDown(65, 97);
    EXPECT_EQ(host.lines,
        (std::vector<std::string> { "16 2 true false false", "97 3 true false false", "17 1 false true false",
            "18 1 false false true", "65 0 false false true" }));
}

TEST(Avm2Focus, TabOnTheOnlyStopAsksAgainAndLosingTheWindowTakesTheFocus)
{
    as3test::Script s;
    s.fn("heard", R"(findpropstrict trace
getlocal1
getproperty type
pushstring " "
add
getlocal1
getproperty target
getproperty name
add
callpropvoid trace, 1)");
    std::string body = kModeSprite + "getlex box\npushstring \"only\"\nsetproperty name\n";
    for (const char* type : { "keyFocusChange", "focusIn", "focusOut" })
        body += std::string("getlex box\npushstring \"") + type
            + "\"\nnewfunction {fn:heard}\ncallpropvoid addEventListener, 2\n";
    swfwriter::As3MovieOptions o;
    o.documentClass = true;
    swfwriter::Bytes movie = s.movie(body, o);
    scripttest::TraceLines host;
    player::Player p;
    p.setHost(&host);
    ASSERT_TRUE(p.loadBytes(movie.data(), movie.size()));
    p.stepFrame();
    p.keyDown(9, 9);
    p.keyDown(9, 9);
    p.windowFocus(false);
    p.windowFocus(true);
    EXPECT_EQ(host.lines,
        (std::vector<std::string> { "focusIn only", "keyFocusChange only", "focusOut only" }));
}

namespace {

bool yellowAt(const std::vector<uint8_t>& px, int width, int x, int y)
{
    const uint8_t* p = &px[(static_cast<size_t>(y) * width + x) * 4];
    return p[0] == 255 && p[1] == 255 && p[2] == 0;
}

}  // namespace

struct OutlineCase {
    const char* what;
    std::string settings;
    bool outlined;
};

class Avm2FocusOutline : public ::testing::TestWithParam<OutlineCase> { };

TEST_P(Avm2FocusOutline, TabOutlinesTheObjectAsItsFocusRectAndTheStagesSay)
{
    // The 100 x 100 square at (0, 0) of a 200 x 200 stage, in the tab order.
    as3test::Script s;
    std::string body = makeSquare("box", "flash.display::Sprite") + setFlag("box", "tabEnabled", true)
        + addToStage("box") + GetParam().settings;
    swfwriter::As3MovieOptions o;
    o.documentClass = true;
    o.stage = { 0, 200 * 20, 0, 200 * 20 };
    swfwriter::Bytes movie = s.movie(body, o);
    player::Player p;
    ASSERT_TRUE(p.loadBytes(movie.data(), movie.size()));
    p.stepFrame();
    p.keyDown(9, 9);
    std::vector<uint8_t> px(200 * 200 * 4);
    p.render(px.data(), 200, 200, 200 * 4);
    EXPECT_EQ(yellowAt(px, 200, 1, 50), GetParam().outlined) << GetParam().what;
    EXPECT_FALSE(yellowAt(px, 200, 50, 50)) << "the frame is inside the edges";
}

INSTANTIATE_TEST_SUITE_P(Settings, Avm2FocusOutline,
    ::testing::Values(OutlineCase { "by default", "", true },
        OutlineCase { "focusRect false", setFlag("box", "focusRect", false), false },
        OutlineCase { "stageFocusRect false",
            "getlocal0\ngetproperty stage\npushfalse\nsetproperty stageFocusRect\n", false },
        OutlineCase { "focusRect true over stageFocusRect false",
            "getlocal0\ngetproperty stage\npushfalse\nsetproperty stageFocusRect\n" + setFlag("box", "focusRect", true),
            true }));

TEST(Avm2ButtonOutline, AButtonIsOutlinedAtItsHitAreaAndEdgesPastThePictureAreLeftOut)
{
    // Shown: the 100 x 100 square at (150, 0), past the right edge of the
    // 200 x 200 stage; hit area: a 20 x 20 square inside it at (160, 40).
    as3test::Script s;
    std::string body = makeSquare("sq", "flash.display::Shape") + R"(
findproperty hit
findpropstrict flash.display::Shape
constructprop flash.display::Shape, 0
setproperty hit
getlex hit
getproperty graphics
pushuint 0xFF
callpropvoid beginFill, 1
getlex hit
getproperty graphics
pushbyte 10
pushbyte 40
pushbyte 20
pushbyte 20
callpropvoid drawRect, 4
findproperty b
findpropstrict flash.display::SimpleButton
getlex sq
getlex sq
getlex sq
getlex hit
constructprop flash.display::SimpleButton, 4
setproperty b
getlex b
pushshort 150
setproperty x
)" + addToStage("b");
    swfwriter::As3MovieOptions o;
    o.documentClass = true;
    o.stage = { 0, 200 * 20, 0, 200 * 20 };
    swfwriter::Bytes movie = s.movie(body, o);
    player::Player p;
    ASSERT_TRUE(p.loadBytes(movie.data(), movie.size()));
    p.stepFrame();
    p.keyDown(9, 9);
    std::vector<uint8_t> px(200 * 200 * 4);
    p.render(px.data(), 200, 200, 200 * 4);
    EXPECT_TRUE(yellowAt(px, 200, 161, 50)) << "the hit area's left edge";
    EXPECT_FALSE(yellowAt(px, 200, 151, 50)) << "not the shown state's";

    // The same button without a hit area of its own size: the frame's right
    // edge lies past the picture and is not drawn at its border.
    as3test::Script wide;
    std::string body2 = makeSquare("sq", "flash.display::Shape") + R"(
findproperty b
findpropstrict flash.display::SimpleButton
getlex sq
getlex sq
getlex sq
getlex sq
constructprop flash.display::SimpleButton, 4
setproperty b
getlex b
pushshort 150
setproperty x
)" + addToStage("b");
    swfwriter::Bytes movie2 = wide.movie(body2, o);
    player::Player p2;
    ASSERT_TRUE(p2.loadBytes(movie2.data(), movie2.size()));
    p2.stepFrame();
    p2.keyDown(9, 9);
    p2.render(px.data(), 200, 200, 200 * 4);
    EXPECT_TRUE(yellowAt(px, 200, 151, 50));
    EXPECT_FALSE(yellowAt(px, 200, 199, 50));
}

TEST(Avm2Host, FscommandGoesToTheProgramPlayingTheMovie)
{
    struct Commands : player::PlayerHost {
        std::vector<std::string> heard;
        void fsCommand(const std::string& command, const std::string& arguments) override
        {
            heard.push_back(command + "|" + arguments);
        }
    };
    as3test::Script s;
    const std::string body = R"(
findpropstrict flash.system::fscommand
pushstring "fullscreen"
pushstring "true"
callpropvoid flash.system::fscommand, 2
findpropstrict flash.system::fscommand
pushstring "quit"
callpropvoid flash.system::fscommand, 1
)";
    swfwriter::Bytes movie = s.movie(body);
    Commands host;
    player::Player p;
    p.setHost(&host);
    ASSERT_TRUE(p.loadBytes(movie.data(), movie.size()));
    p.stepFrame();
    EXPECT_EQ(host.heard, (std::vector<std::string> { "fullscreen|true", "quit|" }));
}

TEST(Avm2Drag, ADraggedSpriteFollowsTheMouseInsideItsBoundsUntilStopped)
{
    struct Case {
        const char* what;
        std::string arguments;  // startDrag's, pushed
        int argc;
        std::string position;  // where the Sprite is after the mouse went to (30, 40)
    };
    const Case cases[] = {
        // Grabbed at (10, 10): the Sprite keeps that offset from the pointer.
        { "where it was grabbed", "", 0, "20 30" },
        { "by its registration point", "pushtrue\n", 1, "30 40" },
        { "inside a rectangle",
            "pushtrue\nfindpropstrict flash.geom::Rectangle\npushbyte 0\npushbyte 0\npushbyte 25\npushbyte 25\n"
            "constructprop flash.geom::Rectangle, 4\n",
            2, "25 25" },
    };
    for (const Case& c : cases) {
        as3test::Script s;
        s.fn("where", R"(findpropstrict trace
getlex box
getproperty x
pushstring " "
add
getlex box
getproperty y
add
callpropvoid trace, 1)");
        s.fn("stop", "getlex box\ncallpropvoid stopDrag, 0\n");
        s.fn("begin", "getlex box\n" + c.arguments + "callpropvoid startDrag, " + std::to_string(c.argc) + "\n");
        auto listen = [](const char* type, const char* fn) {
            return std::string("getlocal0\ngetproperty stage\npushstring \"") + type + "\"\nnewfunction {fn:" + fn
                + "}\ncallpropvoid addEventListener, 2\n";
        };
        // A click starts the drag, the next press stops it; every move says where the Sprite is.
        std::string body = makeSquare("box", "flash.display::Sprite") + addToStage("box") + listen("mouseMove", "where")
            + listen("mouseDown", "stop") + listen("click", "begin");
        swfwriter::As3MovieOptions o;
        o.documentClass = true;
        o.stage = { 0, 200 * 20, 0, 200 * 20 };
        swfwriter::Bytes movie = s.movie(body, o);
        scripttest::TraceLines host;
        player::Player p;
        p.setHost(&host);
        ASSERT_TRUE(p.loadBytes(movie.data(), movie.size()));
        p.stepFrame();
        std::vector<uint8_t> px(200 * 200 * 4);
        p.render(px.data(), 200, 200, 200 * 4);
        p.mouseMove(10, 10);
        p.mouseDown(10, 10);
        p.mouseUp(10, 10);
        host.lines.clear();
        p.mouseMove(30, 40);
        p.mouseDown(30, 40);
        p.mouseMove(90, 90);
        EXPECT_EQ(host.lines, (std::vector<std::string> { c.position, c.position })) << c.what;
    }
}

TEST(Avm2Focus, ANewTextFieldIsDynamicAndOnlyInputFieldsAreInTheTabOrderByDefault)
{
    as3test::Script s;
    const std::string body = R"(
findproperty t
findpropstrict flash.text::TextField
constructprop flash.text::TextField, 0
setproperty t
findpropstrict trace
getlex t
getproperty type
callpropvoid trace, 1
findpropstrict trace
getlex t
getproperty tabEnabled
callpropvoid trace, 1
getlex t
pushstring "input"
setproperty type
findpropstrict trace
getlex t
getproperty tabEnabled
callpropvoid trace, 1
)";
    EXPECT_EQ(s.run(body), (std::vector<std::string> { "dynamic", "false", "true" }));
}

TEST(Avm2Focus, WithoutTabIndexesTabGoesInReadingOrderAndOnePlaceCountsOnce)
{
    // Drawn in the order a, b, c, d, e; read b (0, 0), a (100, 0), c (0, 100), d (100, 100);
    // e lies where b does.
    const std::string body
        = fourSquares({ { "a", 100, 0 }, { "b", 0, 0 }, { "c", 0, 100 }, { "d", 100, 100 }, { "e", 0, 0 } });
    EXPECT_EQ(pressKeys(body, { 9, 9, 9, 9, 9 }), (std::vector<std::string> { "b", "a", "c", "d", "b" }));
    // Shift+Tab goes the other way round.
    EXPECT_EQ(pressKeys(body, { 9, 16, 9, 9 }), (std::vector<std::string> { "b", "d", "c" }));
    // A line falling one pixel for six to the right: (60, 0) comes after (0, 10).
    EXPECT_EQ(pressKeys(fourSquares({ { "far", 70, 0 }, { "low", 0, 10 } }), { 9, 9 }),
        (std::vector<std::string> { "low", "far" }));
}
