// The yellow focus rectangle drawn around a clip the keyboard (or a script)
// gave the focus: three stage pixels wide inside the clip's bounds, gone when
// _focusrect is false or the mouse is used (any use before version 9, a press
// of its button from then on).
#include "player/Player.h"
#include "tests/support/EngineTestMovies.h"
#include "tools/ActionAssembler.h"
#include "tools/SwfWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using swfwriter::ActionAssembler;
using swfwriter::PushValue;
using namespace enginetest;

namespace {

constexpr Rgba kYellow { 255, 255, 0, 255 };
constexpr Rgba kPink { 255, 0, 255, 255 };

// A 40 x 40 pixel pink clip "c" at (20, 20) that can take the focus; `script`
// runs after it is placed.
Bytes movie(const std::function<void(ActionAssembler&)>& script, uint8_t version)
{
    auto w = stage100(version);
    uint16_t square = solidRect(w, {0, 800, 0, 800}, kPink);
    swfwriter::TagList body;
    place(body, square, 1);
    uint16_t sprite = w.defineSprite(body);
    swfwriter::TagList::Place p;
    p.depth = 1;
    p.character = sprite;
    p.matrix = swfwriter::Matrix::translate(400, 400);
    p.name = "c";
    w.placeObject2(p);
    ActionAssembler a;
    a.push({PushValue::str("c")}).op(0x1C).push({PushValue::str("focusEnabled"), PushValue::boolean(true)}).op(0x4F);
    script(a);
    w.doAction(a.finish());
    w.showFrame();
    return w.finish();
}

// Selection.setFocus(c)
void focusClip(ActionAssembler& a)
{
    a.push({PushValue::str("c"), PushValue::num(1), PushValue::str("Selection")}).op(0x1C);
    a.push({PushValue::str("setFocus")}).op(0x52).op(0x17);
}

}  // namespace

TEST(FocusRect, FramesTheFocusedClipUnlessTurnedOffOrTheMouseMoves)
{
    enum Mouse { None, Move, Press };
    struct Case {
        const char* name;
        std::function<void(ActionAssembler&)> script;
        uint8_t version;
        Mouse mouse;
        bool framed;
    };
    const Case cases[] = {
        {"focused by a script", focusClip, 8, None, true},
        {"no focus", [](ActionAssembler&) {}, 8, None, false},
        {"_focusrect off",
         [](ActionAssembler& a) {
             a.push({PushValue::str("_focusrect"), PushValue::boolean(false)}).op(0x1D);
             focusClip(a);
         },
         8, None, false},
        {"the mouse moved (version 8)", focusClip, 8, Move, false},
        {"the mouse moved (version 9)", focusClip, 9, Move, true},
        {"the button pressed (version 9)", focusClip, 9, Press, false},
    };
    for (const Case& c : cases) {
        Bytes swf = movie(c.script, c.version);
        player::Player p;
        ASSERT_TRUE(p.loadBytes(swf.data(), swf.size()));
        Picture pic = render(p, 100, 100);
        if (c.mouse != None) {
            if (c.mouse == Move)
                p.mouseMove(90, 90);
            else
                p.mouseDown(90, 90);
            pic = render(p, 100, 100);
        }
        // Inside the clip's edge, three pixels deep; the middle keeps its colour.
        for (int x : {20, 22})
            EXPECT_TRUE(near(pic.at(x, 40), c.framed ? kYellow : kPink)) << c.name << " at " << x << ": "
                                                                         << str(pic.at(x, 40));
        EXPECT_TRUE(near(pic.at(23, 40), kPink)) << c.name;
        EXPECT_TRUE(near(pic.at(59, 59), c.framed ? kYellow : kPink)) << c.name;
        EXPECT_TRUE(near(pic.at(40, 40), kPink)) << c.name;
        EXPECT_TRUE(near(pic.at(19, 40), kWhite)) << c.name;
    }
}

TEST(FocusRect, AButtonIsFramedAroundItsHitArea)
{
    // The button shows a pink square at (20, 20)-(60, 60); it takes the mouse
    // over (40, 40)-(80, 80). Tab gives it the focus.
    auto w = stage100(8);
    uint16_t shown = solidRect(w, {400, 1200, 400, 1200}, kPink);
    uint16_t hit = solidRect(w, {800, 1600, 800, 1600}, kPink);
    uint16_t button = w.defineButton2({{0x01 | 0x02 | 0x04, shown, 1, {}}, {0x08, hit, 2, {}}}, {});
    place(w, button, 1);
    w.showFrame();
    Bytes swf = w.finish();
    player::Player p;
    ASSERT_TRUE(p.loadBytes(swf.data(), swf.size()));
    render(p, 100, 100);
    p.keyDown(9, 9);
    Picture pic = render(p, 100, 100);
    EXPECT_TRUE(near(pic.at(41, 50), kYellow)) << str(pic.at(41, 50));
    EXPECT_TRUE(near(pic.at(79, 79), kYellow)) << str(pic.at(79, 79));
    EXPECT_TRUE(near(pic.at(21, 30), kPink)) << "not around what it shows: " << str(pic.at(21, 30));
}
