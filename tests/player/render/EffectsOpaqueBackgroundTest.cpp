// Opaque backgrounds and the colour transform of cached bitmaps, on movies made
// with the project's SWF writer.

#include "tests/support/EffectsTestMovies.h"
#include "tests/support/ScriptTestSupport.h"
#include "tools/ActionAssembler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace effectstest;
using swfwriter::ActionAssembler;
using swfwriter::Matrix;
using swfwriter::Place3;
using swfwriter::PushValue;
using swfwriter::SwfWriter;
using swfwriter::TagList;

namespace {

// A sprite holding two small red squares in opposite corners of 20..80 px.
uint16_t twoSquares(SwfWriter& w)
{
    const uint16_t a = rectShape(w, px(20, 20, 30, 30), { 255, 0, 0, 255 });
    const uint16_t b = rectShape(w, px(70, 70, 80, 80), { 255, 0, 0, 255 });
    TagList body;
    for (uint16_t i = 0; i < 2; ++i) {
        TagList::Place p;
        p.depth = static_cast<uint16_t>(i + 1);
        p.character = i == 0 ? a : b;
        p.matrix = Matrix {};
        body.placeObject2(p);
    }
    body.showFrame();
    return w.defineSprite(body);
}

}  // namespace

TEST(EffectsOpaqueBackground, FillsTheObjectsBoundsUnderIt)
{
    // With and without a cached bitmap: the space between the squares takes the
    // background colour, the squares stay on top, outside stays the stage's.
    for (bool cached : { false, true }) {
        SwfWriter w(8, px(0, 0, 100, 100), 12);
        w.setBackground({ 255, 255, 255, 255 });
        Place3 p;
        p.place.depth = 1;
        p.place.character = twoSquares(w);
        p.place.matrix = Matrix {};
        p.opaqueBackground = swfwriter::Rgba { 0, 255, 0, 255 };
        if (cached)
            p.cacheAsBitmap = true;
        swfwriter::placeObject3(w, p);
        w.showFrame();
        Picture pic = renderMovie(w.finish(), 100, 100, "Low");
        EXPECT_TRUE(near(pic.at(50, 50), { 0, 255, 0, 255 }, 0)) << cached << " " << str(pic.at(50, 50));
        EXPECT_TRUE(near(pic.at(25, 25), { 255, 0, 0, 255 }, 0)) << cached << " " << str(pic.at(25, 25));
        EXPECT_TRUE(near(pic.at(75, 75), { 255, 0, 0, 255 }, 0)) << cached << " " << str(pic.at(75, 75));
        EXPECT_TRUE(near(pic.at(10, 50), { 255, 255, 255, 255 }, 0)) << cached << " " << str(pic.at(10, 50));
        EXPECT_TRUE(near(pic.at(50, 85), { 255, 255, 255, 255 }, 0)) << cached << " " << str(pic.at(50, 85));
    }
}

TEST(EffectsOpaqueBackground, CachedBitmapAlphaIsRounded)
{
    // _alpha 30 is a multiplier of 76/256: a cached opaque square keeps 76 of 255
    // (rounded), where a shape's own colour keeps 75 (cut).
    for (bool cached : { false, true }) {
        SwfWriter w(8, px(0, 0, 100, 100), 12);
        w.setBackground({ 255, 255, 255, 255 });
        const uint16_t square = rectShape(w, px(10, 10, 90, 90), { 0, 0, 255, 255 });
        Place3 p;
        p.place.depth = 1;
        p.place.character = spriteOf(w, square);
        p.place.matrix = Matrix {};
        swfwriter::ColorTransform cx;
        cx.am = 76;
        p.place.cxform = cx;
        if (cached)
            p.cacheAsBitmap = true;
        swfwriter::placeObject3(w, p);
        w.showFrame();
        Picture pic = renderMovie(w.finish(), 100, 100, "Low");
        const uint8_t level = cached ? 255 - 76 : 255 - 75;
        EXPECT_TRUE(near(pic.at(50, 50), { level, level, 255, 255 }, 0)) << cached << " " << str(pic.at(50, 50));
    }
}

TEST(EffectsOpaqueBackground, ScriptsReadAndSetTheCachingProperties)
{
    auto lines = scripttest::runScript(8, [](ActionAssembler& a) {
        a.push({ PushValue::num(1), PushValue::str("box"), PushValue::num(2), PushValue::str("createEmptyMovieClip") });
        a.op(0x3D).storeRegister(1).op(0x17);  // CallFunction; keep the clip in r1
        auto trace = [&a](const char* prop) { a.push({ PushValue::reg(1), PushValue::str(prop) }).op(0x4E).op(0x26); };
        auto set = [&a](const char* prop, PushValue v) { a.push({ PushValue::reg(1), PushValue::str(prop), v }).op(0x4F); };
        trace("opaqueBackground");
        set("opaqueBackground", PushValue::num(0x100FF00));  // only the low 24 bits count
        trace("opaqueBackground");
        set("opaqueBackground", PushValue::null());
        trace("opaqueBackground");
        trace("cacheAsBitmap");
        set("cacheAsBitmap", PushValue::num(1));
        trace("cacheAsBitmap");
    });
    EXPECT_EQ(lines, (std::vector<std::string> { "undefined", "65280", "undefined", "false", "true" }));
}
