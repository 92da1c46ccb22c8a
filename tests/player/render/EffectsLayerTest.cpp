// Blend modes, filters and cached bitmaps through the whole player, on movies
// made with the project's SWF writer.

#include "tests/support/EffectsTestMovies.h"

#include <gtest/gtest.h>

using namespace effectstest;
using swfwriter::Filter;
using swfwriter::Matrix;
using swfwriter::Place3;
using swfwriter::SwfWriter;
using swfwriter::TagList;

namespace {

SwfWriter stage100()
{
    SwfWriter w(8, px(0, 0, 100, 100), 12);
    w.setBackground({ 255, 255, 255, 255 });
    return w;
}

void place(TagList& t, uint16_t depth, uint16_t id, Matrix m = {})
{
    TagList::Place p;
    p.depth = depth;
    p.character = id;
    p.matrix = m;
    t.placeObject2(p);
}

Place3 place3(uint16_t depth, uint16_t id, Matrix m = {})
{
    Place3 p;
    p.place.depth = depth;
    p.place.character = id;
    p.place.matrix = m;
    return p;
}

Filter blur(double amount, int passes = 1)
{
    Filter f;
    f.kind = Filter::Blur;
    f.blurX = f.blurY = amount;
    f.passes = passes;
    return f;
}

}  // namespace

TEST(EffectsLayer, MultiplyBlendsWithWhatIsBelow)
{
    SwfWriter w = stage100();
    const uint16_t ground = rectShape(w, px(0, 0, 100, 100), { 200, 100, 50, 255 });
    const uint16_t square = spriteOf(w, rectShape(w, px(20, 20, 60, 60), { 128, 128, 128, 255 }));
    place(w, 1, ground);
    Place3 p = place3(2, square);
    p.blendMode = 3;
    swfwriter::placeObject3(w, p);
    w.showFrame();
    for (const char* quality : { "Low", "High" }) {
        Picture pic = renderMovie(w.finish(), 100, 100, quality);
        ASSERT_EQ(pic.width, 100);
        EXPECT_TRUE(near(pic.at(40, 40), { 100, 50, 25, 255 })) << quality << " " << str(pic.at(40, 40));
        EXPECT_TRUE(near(pic.at(80, 80), { 200, 100, 50, 255 })) << quality;
    }
}

TEST(EffectsLayer, EveryModeDrawsItsOwnResult)
{
    // The same grey square over the same orange ground: each mode gives its colour
    // where they meet and leaves the ground alone elsewhere.
    struct Case {
        uint8_t mode;
        Rgba want;
    };
    const Case cases[] = { { 1, { 128, 128, 128, 255 } }, { 2, { 128, 128, 128, 255 } }, { 3, { 100, 50, 25, 255 } },
        { 4, { 228, 178, 153, 255 } }, { 5, { 200, 128, 128, 255 } }, { 6, { 128, 100, 50, 255 } },
        { 7, { 72, 28, 78, 255 } }, { 8, { 255, 228, 178, 255 } }, { 9, { 72, 0, 0, 255 } },
        { 10, { 55, 155, 205, 255 } }, { 13, { 200, 100, 50, 255 } }, { 14, { 200, 100, 50, 255 } } };
    for (const Case& c : cases) {
        SwfWriter w = stage100();
        const uint16_t ground = rectShape(w, px(0, 0, 100, 100), { 200, 100, 50, 255 });
        const uint16_t square = spriteOf(w, rectShape(w, px(20, 20, 60, 60), { 128, 128, 128, 255 }));
        place(w, 1, ground);
        Place3 p = place3(2, square);
        p.blendMode = c.mode;
        swfwriter::placeObject3(w, p);
        w.showFrame();
        Picture pic = renderMovie(w.finish(), 100, 100, "Low");
        EXPECT_TRUE(near(pic.at(40, 40), c.want)) << int(c.mode) << ": " << str(pic.at(40, 40));
        EXPECT_TRUE(near(pic.at(80, 80), { 200, 100, 50, 255 })) << int(c.mode);
    }
}

TEST(EffectsLayer, LayerModeFadesTheGroupAsAWhole)
{
    for (bool layered : { false, true }) {
        SwfWriter w = stage100();
        const uint16_t a = rectShape(w, px(10, 10, 50, 50), { 255, 0, 0, 255 });
        const uint16_t b = rectShape(w, px(30, 30, 70, 70), { 255, 0, 0, 255 });
        TagList body;
        place(body, 1, a);
        place(body, 2, b);
        body.showFrame();
        const uint16_t group = w.defineSprite(body);
        Place3 p = place3(1, group);
        p.place.cxform = swfwriter::ColorTransform {};
        p.place.cxform->am = 128;
        if (layered)
            p.blendMode = 2;
        swfwriter::placeObject3(w, p);
        w.showFrame();
        Picture pic = renderMovie(w.finish(), 100, 100, "Low");
        const Rgba single = pic.at(20, 20), both = pic.at(40, 40);
        EXPECT_TRUE(near(single, { 255, 127, 127, 255 })) << str(single);
        if (layered)
            EXPECT_TRUE(near(both, single)) << str(both);
        else
            EXPECT_LT(both.g, single.g - 40) << str(both);
    }
}

TEST(EffectsLayer, EraseAndAlphaCutIntoTheirLayer)
{
    // A blue group and a quarter-opaque square cutting into it.
    struct Case {
        uint8_t mode;
        bool layeredParent;
        Rgba inside;  // where the cutting square lies, over the white stage
    };
    const Case cases[] = {
        { 12, true, { 64, 64, 255, 255 } },     // erase keeps three quarters of the group
        { 11, true, { 191, 191, 255, 255 } },   // alpha keeps a quarter
        { 12, false, { 0, 0, 255, 255 } },      // without a layer below, nothing to cut
        { 11, false, { 0, 0, 255, 255 } },
    };
    for (const Case& c : cases) {
        SwfWriter w = stage100();
        const uint16_t blue = rectShape(w, px(0, 0, 100, 100), { 0, 0, 255, 255 });
        const uint16_t cutter = spriteOf(w, rectShape(w, px(40, 40, 60, 60), { 0, 0, 0, 64 }));
        TagList body;
        place(body, 1, blue);
        Place3 cut = place3(2, cutter);
        cut.blendMode = c.mode;
        swfwriter::placeObject3(body, cut);
        body.showFrame();
        const uint16_t group = w.defineSprite(body);
        Place3 p = place3(1, group);
        if (c.layeredParent)
            p.blendMode = 2;
        swfwriter::placeObject3(w, p);
        w.showFrame();
        Picture pic = renderMovie(w.finish(), 100, 100, "Low");
        EXPECT_TRUE(near(pic.at(50, 50), c.inside)) << int(c.mode) << " " << str(pic.at(50, 50));
        EXPECT_TRUE(near(pic.at(10, 10), { 0, 0, 255, 255 })) << int(c.mode) << " " << str(pic.at(10, 10));
        EXPECT_TRUE(near(pic.at(38, 50), { 0, 0, 255, 255 })) << int(c.mode) << " " << str(pic.at(38, 50));
    }
}

TEST(EffectsLayer, BlurSpreadsWithTheStageScale)
{
    SwfWriter w = stage100();
    const uint16_t square = spriteOf(w, rectShape(w, px(40, 40, 60, 60), { 0, 0, 0, 255 }));
    Place3 p = place3(1, square);
    p.filters = swfwriter::encodeFilterList({ blur(10) });
    swfwriter::placeObject3(w, p);
    w.showFrame();
    const swfwriter::Bytes movie = w.finish();
    Picture one = renderMovie(movie, 100, 100, "Low");
    EXPECT_LT(one.at(61, 50).r, 255);  // blurred beyond the edge
    EXPECT_EQ(one.at(65, 50).r, 255);  // a nine-pixel box reaches four pixels out
    EXPECT_EQ(one.at(50, 50).r, 0);    // the middle stays black
    Picture two = renderMovie(movie, 200, 200, "Low");
    EXPECT_LT(two.at(128, 100).r, 255);  // twice the stage: twice the reach
    EXPECT_EQ(two.at(130, 100).r, 255);
}

TEST(EffectsLayer, DropShadowFallsAtItsDistance)
{
    SwfWriter w = stage100();
    const uint16_t square = spriteOf(w, rectShape(w, px(20, 20, 40, 40), { 255, 0, 0, 255 }));
    Filter shadow;
    shadow.kind = Filter::DropShadow;
    shadow.color = { 0, 0, 0, 255 };
    shadow.blurX = shadow.blurY = 0;
    shadow.angle = 0;
    shadow.distance = 10;
    Place3 p = place3(1, square);
    p.filters = swfwriter::encodeFilterList({ shadow });
    swfwriter::placeObject3(w, p);
    w.showFrame();
    Picture pic = renderMovie(w.finish(), 100, 100, "Low");
    EXPECT_TRUE(near(pic.at(30, 30), { 255, 0, 0, 255 })) << str(pic.at(30, 30));
    EXPECT_TRUE(near(pic.at(45, 30), { 0, 0, 0, 255 })) << str(pic.at(45, 30));
    EXPECT_TRUE(near(pic.at(55, 30), { 255, 255, 255, 255 })) << str(pic.at(55, 30));
    EXPECT_TRUE(near(pic.at(15, 30), { 255, 255, 255, 255 })) << str(pic.at(15, 30));
}

TEST(EffectsLayer, CachedBitmapLooksLikeTheObject)
{
    swfwriter::Bytes movies[2];
    for (int cached = 0; cached < 2; ++cached) {
        SwfWriter w = stage100();
        swfwriter::ShapeBuilder b;
        b.moveTo(10 * kTw, 10 * kTw).curveTo(50 * kTw, 0, 90 * kTw, 10 * kTw).lineTo(50 * kTw, 90 * kTw).lineTo(
            10 * kTw, 10 * kTw);
        const uint16_t shape = w.defineShape(3, px(10, 0, 90, 90), { swfwriter::FillStyle::solid({ 0, 128, 0, 200 }) },
            {}, b.fill1(1));
        const uint16_t sprite = spriteOf(w, shape);
        Matrix m;
        m.tx = 37;  // a fraction of a pixel
        m.ty = 13;
        Place3 p = place3(1, sprite, m);
        if (cached)
            p.cacheAsBitmap = true;
        swfwriter::placeObject3(w, p);
        w.showFrame();
        movies[cached] = w.finish();
    }
    Picture plain = renderMovie(movies[0], 100, 100), cached = renderMovie(movies[1], 100, 100);
    int differing = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            differing += !near(plain.at(x, y), cached.at(x, y), 1);
    EXPECT_EQ(differing, 0);
}

TEST(EffectsLayer, ChangedObjectIsDrawnAgain)
{
    // A glowing square that moves and changes colour: each frame shows it where
    // and as it is then, not as it was kept.
    SwfWriter w = stage100();
    const uint16_t square = spriteOf(w, rectShape(w, px(10, 40, 30, 60), { 255, 255, 255, 255 }));
    Filter glow;
    glow.kind = Filter::Glow;
    glow.color = { 255, 0, 0, 255 };
    glow.blurX = glow.blurY = 6;
    glow.strength = 2;
    Place3 p = place3(1, square);
    p.filters = swfwriter::encodeFilterList({ glow });
    swfwriter::placeObject3(w, p);
    w.showFrame();
    w.showFrame();  // unchanged
    TagList::Place move;
    move.depth = 1;
    move.move = true;
    move.matrix = Matrix::translate(50 * kTw, 0);
    w.placeObject2(move);
    w.showFrame();
    move.matrix = Matrix::translate(50 * kTw + 7, 0);
    move.cxform = swfwriter::ColorTransform {};
    move.cxform->rm = 0;  // the square turns cyan
    w.placeObject2(move);
    w.showFrame();
    const swfwriter::Bytes movie = w.finish();
    player::Player pl;
    ASSERT_TRUE(pl.loadBytes(movie.data(), movie.size()));
    Picture pic;
    pic.width = pic.height = 100;
    pic.px.assign(100 * 100 * 4, 0);
    auto frame = [&] { pl.render(pic.px.data(), 100, 100, 400); };
    frame();
    EXPECT_TRUE(near(pic.at(20, 50), { 255, 255, 255, 255 }));
    EXPECT_LT(pic.at(8, 50).g, 200);  // glow left of the square
    pl.stepFrame();
    frame();
    EXPECT_TRUE(near(pic.at(20, 50), { 255, 255, 255, 255 }));
    pl.stepFrame();
    frame();
    EXPECT_TRUE(near(pic.at(20, 50), { 255, 255, 255, 255 })) << str(pic.at(20, 50));  // left behind: stage
    EXPECT_TRUE(near(pic.at(8, 50), { 255, 255, 255, 255 })) << str(pic.at(8, 50));
    EXPECT_TRUE(near(pic.at(70, 50), { 255, 255, 255, 255 }));
    EXPECT_LT(pic.at(58, 50).g, 200);
    pl.stepFrame();
    frame();
    EXPECT_TRUE(near(pic.at(70, 50), { 0, 255, 255, 255 })) << str(pic.at(70, 50));
}

TEST(EffectsLayer, MaskClipsAFilteredObject)
{
    SwfWriter w = stage100();
    const uint16_t mask = rectShape(w, px(0, 0, 50, 100), { 0, 0, 0, 255 });
    const uint16_t square = spriteOf(w, rectShape(w, px(30, 30, 70, 70), { 0, 0, 255, 255 }));
    TagList::Place m;
    m.depth = 1;
    m.character = mask;
    m.matrix = Matrix {};
    m.clipDepth = 2;
    w.placeObject2(m);
    Place3 p = place3(2, square);
    p.filters = swfwriter::encodeFilterList({ blur(4) });
    swfwriter::placeObject3(w, p);
    w.showFrame();
    Picture pic = renderMovie(w.finish(), 100, 100, "Low");
    EXPECT_TRUE(near(pic.at(40, 50), { 0, 0, 255, 255 })) << str(pic.at(40, 50));
    EXPECT_TRUE(near(pic.at(60, 50), { 255, 255, 255, 255 })) << str(pic.at(60, 50));
}

TEST(EffectsLayer, NestedLayersCompose)
{
    // A blurred group holding a multiplied square: both effects apply.
    SwfWriter w = stage100();
    const uint16_t ground = rectShape(w, px(0, 0, 100, 100), { 255, 255, 0, 255 });
    const uint16_t inner = spriteOf(w, rectShape(w, px(30, 30, 70, 70), { 0, 255, 255, 255 }));
    TagList body;
    Place3 ip = place3(1, inner);
    ip.blendMode = 3;
    swfwriter::placeObject3(body, ip);
    body.showFrame();
    const uint16_t group = w.defineSprite(body);
    place(w, 1, ground);
    Place3 gp = place3(2, group);
    gp.filters = swfwriter::encodeFilterList({ blur(6) });
    swfwriter::placeObject3(w, gp);
    w.showFrame();
    Picture pic = renderMovie(w.finish(), 100, 100, "Low");
    // Inside the group the square multiplies with nothing below it in its layer:
    // it keeps its own colour, then lies over the yellow ground blurred.
    EXPECT_TRUE(near(pic.at(50, 50), { 0, 255, 255, 255 })) << str(pic.at(50, 50));
    EXPECT_GT(pic.at(29, 50).b, 0);
    EXPECT_LT(pic.at(29, 50).b, 255);
}

TEST(EffectsLayer, HostileFiltersStayBounded)
{
    // The largest blur with the most passes, a 15 × 15 convolution and bevels on a
    // stage-filling object: the frame finishes and keeps the middle of the object.
    SwfWriter w = stage100();
    const uint16_t big = spriteOf(w, rectShape(w, px(-50, -50, 150, 150), { 0, 0, 0, 255 }));
    Filter conv;
    conv.kind = Filter::Convolution;
    conv.matrixX = conv.matrixY = 15;
    conv.matrix.assign(225, 1.f);
    conv.divisor = 225;
    Filter bevel;
    bevel.kind = Filter::Bevel;
    bevel.blurX = bevel.blurY = 255;
    bevel.passes = 15;
    bevel.distance = 4000;
    Place3 p = place3(1, big);
    p.filters = swfwriter::encodeFilterList({ blur(255, 15), conv, bevel, blur(255, 15) });
    p.blendMode = 7;
    swfwriter::placeObject3(w, p);
    w.showFrame();
    Picture pic = renderMovie(w.finish(), 400, 400, "Low");
    ASSERT_EQ(pic.width, 400);
    EXPECT_EQ(pic.at(200, 200).a, 255);
}

TEST(EffectsLayer, BitmapsOfFilteredOrCachedObjectsSitOnWholePixels)
{
    // A square placed 0.4 pixel right of a pixel edge: drawn directly its edges are
    // partly covered pixels; kept as a bitmap (a filter that changes nothing, or
    // cacheAsBitmap) it moves to the nearest whole pixel and its edges are crisp.
    Filter identity;
    identity.kind = Filter::ColorMatrix;
    identity.colorMatrix = { 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0 };
    for (int variant = 0; variant < 3; ++variant) {
        SwfWriter w = stage100();
        const uint16_t square = spriteOf(w, rectShape(w, px(0, 0, 20, 20), { 0, 0, 0, 255 }));
        Place3 p = place3(1, square, Matrix::translate(30 * kTw + 8, 30 * kTw + 8));
        if (variant == 1)
            p.filters = swfwriter::encodeFilterList({ identity });
        if (variant == 2)
            p.cacheAsBitmap = true;
        swfwriter::placeObject3(w, p);
        w.showFrame();
        Picture pic = renderMovie(w.finish(), 100, 100, "High");
        if (variant == 0) {
            EXPECT_GT(pic.at(30, 40).r, 100) << str(pic.at(30, 40));  // 60 % covered
            EXPECT_LT(pic.at(50, 40).r, 200) << str(pic.at(50, 40));  // 40 % covered
        } else {
            EXPECT_TRUE(near(pic.at(30, 40), { 0, 0, 0, 255 }, 0)) << variant << ": " << str(pic.at(30, 40));
            EXPECT_TRUE(near(pic.at(49, 49), { 0, 0, 0, 255 }, 0)) << variant << ": " << str(pic.at(49, 49));
            EXPECT_TRUE(near(pic.at(50, 40), { 255, 255, 255, 255 }, 0)) << variant << ": " << str(pic.at(50, 40));
            EXPECT_TRUE(near(pic.at(40, 50), { 255, 255, 255, 255 }, 0)) << variant << ": " << str(pic.at(40, 50));
        }
    }
}
