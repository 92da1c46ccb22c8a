// The mouse wheel over a text field scrolls its lines; the field shows the
// line scrolled to at its top, also when the field is kept as a filtered bitmap.

#include "player/display/EditTextObject.h"
#include "player/display/Movie.h"
#include "player/display/ScriptHost.h"
#include "tests/support/EngineTestMovies.h"
#include "tests/support/ScriptTestSupport.h"
#include "tools/ActionAssembler.h"

#include <gtest/gtest.h>

using namespace enginetest;
using swfwriter::BitWriter;

namespace player {
std::unique_ptr<ScriptHost> makeScriptHost(Movie& movie);
}

namespace {

// A 100 x 25 px bordered field of the box font, 400 twips high (lines 19.5 px
// apart): three lines "A", "AA", "A"; only the first fits. With `shadow` the
// field carries a drop shadow, so it is drawn offscreen and kept.
Bytes scrollMovie(bool shadow, const swfwriter::Bytes& script = {})
{
    auto w = stage100();
    uint16_t font = boxFont(w);
    BitWriter e;
    swfwriter::writeRect(e, { 0, 2000, 0, 500 });
    e.u8(0x80 | 0x20 | 0x04 | 0x01);  // has text, multiline, colour, font
    e.u8(0x20 | 0x08 | 0x01);  // layout, border, outlines
    e.u16(font);
    e.u16(400);
    e.u8(kRed.r);
    e.u8(kRed.g);
    e.u8(kRed.b);
    e.u8(255);
    e.u8(0);
    e.u16(0);
    e.u16(0);
    e.u16(0);
    e.u16(0);
    e.text("");
    e.text("A\rAA\rA");
    uint16_t id = w.defineTag(37, e.data());
    swfwriter::TagList::Place p;
    p.depth = 1;
    p.character = id;
    p.name = "field";
    if (shadow) {
        swfwriter::Filter f;
        f.kind = swfwriter::Filter::DropShadow;
        f.color = kBlue;
        f.blurX = f.blurY = 1;
        f.distance = 2;
        swfwriter::Place3 p3;
        p3.place = p;
        p3.filters = swfwriter::encodeFilterList({ f });
        swfwriter::placeObject3(w, p3);
    } else {
        w.placeObject2(p);
    }
    if (!script.empty())
        w.doAction(script);
    w.showFrame();
    return w.finish();
}

struct Loaded {
    std::shared_ptr<player::MovieDef> def = std::make_shared<player::MovieDef>();
    std::unique_ptr<player::Movie> movie;
    player::EditTextObject* field = nullptr;
    explicit Loaded(const Bytes& b)
    {
        if (!def->load(b.data(), b.size()))
            return;
        movie = std::make_unique<player::Movie>(def);
        movie->setScriptHost(player::makeScriptHost(*movie));
        movie->start();
        field = dynamic_cast<player::EditTextObject*>(movie->root().childByName("field"));
    }
    Picture render()
    {
        Picture pic;
        pic.width = pic.height = 100;
        pic.px.assign(100 * 100 * 4, 0);
        movie->render(pic.px.data(), 100, 100, 400, player::Quality::High);
        return pic;
    }
};

}  // namespace

TEST(TextWheelScroll, TurningTheWheelDownShowsLaterLines)
{
    for (bool shadow : { false, true }) {
        Loaded m(scrollMovie(shadow));
        ASSERT_NE(m.field, nullptr);
        // The second glyph column (x 16..27 px) is empty on line 1, filled on line 2.
        EXPECT_TRUE(near(m.render().at(20, 10), kWhite)) << shadow;
        EXPECT_TRUE(near(m.render().at(8, 10), kRed)) << shadow;
        m.movie->mouseMove(50, 10);
        m.movie->mouseWheel(-1);
        EXPECT_EQ(m.field->scroll, 2) << shadow;
        EXPECT_TRUE(near(m.render().at(20, 10), kRed)) << shadow << " " << str(m.render().at(20, 10));
        // Up again: back to the first line.
        m.movie->mouseWheel(1);
        EXPECT_EQ(m.field->scroll, 1) << shadow;
        EXPECT_TRUE(near(m.render().at(20, 10), kWhite)) << shadow;
    }
}

TEST(TextWheelScroll, ScrollStaysWithinTheLines)
{
    Loaded m(scrollMovie(false));
    ASSERT_NE(m.field, nullptr);
    m.render();
    m.movie->mouseMove(50, 10);
    m.movie->mouseWheel(-40);
    EXPECT_EQ(m.field->scroll, 3);
    m.movie->mouseWheel(1000000);
    EXPECT_EQ(m.field->scroll, 1);
}

TEST(TextWheelScroll, OnlyAFieldUnderThePointerThatTakesTheWheelScrolls)
{
    Loaded m(scrollMovie(false));
    ASSERT_NE(m.field, nullptr);
    m.render();
    m.movie->mouseMove(50, 80);  // below the field
    m.movie->mouseWheel(-1);
    EXPECT_EQ(m.field->scroll, 1);
    m.movie->mouseMove(50, 10);
    m.field->mouseWheelEnabled = false;
    m.movie->mouseWheel(-1);
    EXPECT_EQ(m.field->scroll, 1);
}

TEST(TextWheelScroll, MouseListenersHearTheWheel)
{
    // o = {}; o.onMouseWheel = function (d, t) { trace(d); trace(t._name); }; Mouse.addListener(o);
    swfwriter::ActionAssembler a;
    a.push("o").pushInt(0).push("Object").op(0x40).op(0x1D);
    a.push("o").op(0x1C).push("onMouseWheel");
    a.defineFunction("", { "d", "t" }, [](swfwriter::ActionAssembler& f) {
        f.push("d").op(0x1C).op(0x26);
        f.push("t").op(0x1C).push("_name").op(0x4E).op(0x26);
    });
    a.op(0x4F);
    a.push("o").op(0x1C).pushInt(1).push("Mouse").op(0x1C).push("addListener").op(0x52).op(0x17);
    Bytes swf = scrollMovie(false, a.finish());
    scripttest::TraceLines host;
    player::Player p;
    p.setHost(&host);
    ASSERT_TRUE(p.loadBytes(swf.data(), swf.size()));
    render(p, 100, 100);
    p.mouseMove(50, 10);
    p.mouseWheel(-3);
    EXPECT_EQ(host.lines, (std::vector<std::string> { "-3", "field" }));
}

TEST(TextWheelScroll, HorizontalScrollMovesTheTextLeftByPixels)
{
    Loaded m(scrollMovie(false));
    ASSERT_NE(m.field, nullptr);
    // The first glyph spans x 2..13.7 px.
    EXPECT_TRUE(near(m.render().at(8, 10), kRed));
    m.field->hscroll = 10;
    m.movie->invalidate();
    const Picture pic = m.render();
    EXPECT_TRUE(near(pic.at(2, 10), kRed)) << str(pic.at(2, 10));
    EXPECT_TRUE(near(pic.at(8, 10), kWhite)) << str(pic.at(8, 10));
}
