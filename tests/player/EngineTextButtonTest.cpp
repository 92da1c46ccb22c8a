// Fonts, static text, edit text and buttons with mouse input.

#include "player/display/ButtonObject.h"
#include "player/display/EditTextObject.h"
#include "player/display/Movie.h"
#include "tests/support/EngineTestMovies.h"

#include <gtest/gtest.h>

using namespace enginetest;
using swfwriter::BitWriter;

TEST(EngineText, StaticTextDrawsGlyphsAtTheirAdvances)
{
    auto w = stage100();
    uint16_t font = boxFont(w);
    BitWriter t;
    swfwriter::writeRect(t, { 0, 2000, 0, 2000 });
    swfwriter::writeMatrix(t, {});
    t.u8(1);   // glyph bits
    t.u8(11);  // advance bits
    t.u8(0x8F);
    t.u16(font);
    t.u8(kBlue.r);
    t.u8(kBlue.g);
    t.u8(kBlue.b);
    t.u16(200);   // x
    t.u16(1000);  // baseline y
    t.u16(400);   // height: 600 units → 234 twips wide
    t.u8(2);
    t.ub(0, 1);
    t.sb(600, 11);
    t.ub(1, 1);
    t.sb(600, 11);
    t.align();
    t.u8(0);
    uint16_t text = w.defineTag(11, t.data());
    place(w, text, 1);
    w.showFrame();
    Picture pic = renderMovie(w.finish(), 100, 100);
    EXPECT_TRUE(near(pic.at(15, 45), kBlue)) << str(pic.at(15, 45));
    EXPECT_TRUE(near(pic.at(30, 45), kWhite));
    EXPECT_TRUE(near(pic.at(45, 45), kBlue));
    EXPECT_TRUE(near(pic.at(15, 52), kWhite)) << "nothing below the baseline";
}

namespace {
Bytes editTextMovie(const std::string& text, bool html, uint8_t align = 0)
{
    auto w = stage100();
    uint16_t font = boxFont(w);
    BitWriter e;
    swfwriter::writeRect(e, { 0, 2000, 0, 1000 });
    e.u8(0x80 | 0x04 | 0x01);                   // has text, colour, font
    e.u8(0x20 | 0x08 | 0x01 | (html ? 0x02 : 0));  // layout, border, outlines
    e.u16(font);
    e.u16(400);
    e.u8(kRed.r);
    e.u8(kRed.g);
    e.u8(kRed.b);
    e.u8(255);
    e.u8(align);
    e.u16(0);
    e.u16(0);
    e.u16(0);
    e.u16(0);
    e.text("");
    e.text(text);
    uint16_t id = w.defineTag(37, e.data());
    swfwriter::TagList::Place p;
    p.depth = 1;
    p.character = id;
    p.name = "field";
    w.placeObject2(p);
    w.showFrame();
    return w.finish();
}
}  // namespace

TEST(EngineText, EditTextLaysOutInsideItsBorder)
{
    Picture pic = renderMovie(editTextMovie("AB", false), 100, 100);
    // Baseline at 2 px gutter + ascent 800 × 400/1024 twips = 17.6 px; glyph A spans x 2..13.7 px.
    EXPECT_TRUE(near(pic.at(8, 12), kRed)) << str(pic.at(8, 12));
    EXPECT_TRUE(near(pic.at(8, 19), kWhite));
    EXPECT_TRUE(near(pic.at(20, 12), kRed)) << "second glyph at the advance";
    EXPECT_TRUE(near(pic.at(0, 30), kBlack)) << "border";
    EXPECT_TRUE(near(pic.at(2, 30), kWhite)) << "background";
}

TEST(EngineText, HtmlColourAndAlignment)
{
    Picture pic = renderMovie(editTextMovie("<p align=\"right\"><font color=\"#0000FF\">A</font></p>", true), 100, 100);
    // One glyph against the right gutter: x from 100 - 2 - 13.7 px.
    EXPECT_TRUE(near(pic.at(90, 12), kBlue)) << str(pic.at(90, 12));
    EXPECT_TRUE(near(pic.at(8, 12), kWhite));
}

TEST(EngineText, ScriptCanReplaceTheText)
{
    Bytes b = editTextMovie("A", false);
    auto def = std::make_shared<player::MovieDef>();
    ASSERT_TRUE(def->load(b.data(), b.size()));
    player::Movie movie(def);
    movie.start();
    auto* field = dynamic_cast<player::EditTextObject*>(movie.root().childByName("field"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), "A");
    EXPECT_EQ(field->layout().size(), 1u);
    field->setText("ABAB");
    EXPECT_EQ(field->layout().size(), 4u);
    EXPECT_LT(field->layout()[0].x, field->layout()[1].x);
}

namespace {

struct ButtonScript : player::ScriptHost {
    std::vector<uint32_t> conditions;
    void buttonEvent(player::ButtonObject&, uint32_t cond, const std::vector<uint8_t>& actions) override
    {
        // Transitions without an action record come too (for script handlers).
        if (!actions.empty())
            conditions.push_back(cond);
    }
};

Bytes buttonMovie()
{
    auto w = stage100();
    uint16_t red = solidRect(w, { 0, 1000, 0, 1000 }, kRed);
    uint16_t green = solidRect(w, { 0, 1000, 0, 1000 }, kGreen);
    const auto at = swfwriter::Matrix::translate(500, 500);
    uint16_t id = w.defineButton2({ { 1, red, 1, at }, { 2 | 4, green, 1, at }, { 8, red, 2, at } },
        { { 0x0008, { 0x07 } } });  // Stop on release
    place(w, id, 1);
    w.showFrame();
    return w.finish();
}

}  // namespace

TEST(EngineButton, MouseMovesThroughTheStatesAndFiresActions)
{
    Bytes b = buttonMovie();
    auto def = std::make_shared<player::MovieDef>();
    ASSERT_TRUE(def->load(b.data(), b.size()));
    player::Movie movie(def);
    auto script = std::make_unique<ButtonScript>();
    ButtonScript* rec = script.get();
    movie.setScriptHost(std::move(script));
    movie.start();
    std::vector<uint8_t> px(100 * 100 * 4);
    auto pixel = [&](int x, int y) {
        movie.render(px.data(), 100, 100, 400, player::Quality::High);
        const uint8_t* p = &px[(y * 100 + x) * 4];
        return Rgba { p[0], p[1], p[2], p[3] };
    };
    EXPECT_TRUE(near(pixel(50, 50), kRed));
    movie.mouseMove(50, 50);
    EXPECT_TRUE(near(pixel(50, 50), kGreen)) << "over";
    movie.mouseButton(true, 50, 50);
    movie.mouseButton(false, 50, 50);
    ASSERT_EQ(rec->conditions.size(), 1u);
    EXPECT_EQ(rec->conditions[0], player::buttoncond::OverDownToOverUp);
    movie.mouseMove(5, 5);
    EXPECT_TRUE(near(pixel(50, 50), kRed)) << "back to up";
    // Pressing outside and releasing over the button is not a click.
    movie.mouseButton(true, 5, 5);
    movie.mouseMove(50, 50);
    movie.mouseButton(false, 50, 50);
    EXPECT_EQ(rec->conditions.size(), 1u);
}

TEST(EngineButton, PlayerForwardsMouseInTargetCoordinates)
{
    Bytes b = buttonMovie();
    player::Player p;
    ASSERT_TRUE(p.loadBytes(b.data(), b.size()));
    // A 200 x 200 target doubles the stage: the button covers 50..150.
    EXPECT_TRUE(near(render(p, 200, 200).at(100, 100), kRed));
    p.mouseMove(100, 100);
    EXPECT_TRUE(p.needsRender());
    EXPECT_TRUE(near(render(p, 200, 200).at(100, 100), kGreen));
    p.mouseMove(190, 190);
    EXPECT_TRUE(near(render(p, 200, 200).at(100, 100), kRed));
}
