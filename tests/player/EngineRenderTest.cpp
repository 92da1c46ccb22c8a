// Rendering: fills, seams, winding rules, strokes, gradients, bitmaps, colour
// transforms, masks, quality and stage scaling, checked at chosen pixels.

#include "tests/support/EngineTestMovies.h"

#include <gtest/gtest.h>

using namespace enginetest;
using swfwriter::FillStyle;
using swfwriter::LineStyle;
using swfwriter::Matrix;
using swfwriter::ShapeBuilder;

TEST(EngineRender, SolidRectangleInsideAndOutside)
{
    auto w = stage100();
    uint16_t id = solidRect(w, { 400, 1600, 400, 1600 }, kRed);
    place(w, id, 1);
    w.showFrame();
    Picture pic = renderMovie(w.finish(), 100, 100);
    ASSERT_EQ(pic.width, 100);
    EXPECT_TRUE(near(pic.at(50, 50), kRed)) << str(pic.at(50, 50));
    EXPECT_TRUE(near(pic.at(10, 10), kWhite));
    EXPECT_TRUE(near(pic.at(90, 50), kWhite));
    // Edges on pixel boundaries are crisp.
    EXPECT_TRUE(near(pic.at(20, 50), kRed));
    EXPECT_TRUE(near(pic.at(19, 50), kWhite));
}

TEST(EngineRender, SharedEdgeLeavesNoSeam)
{
    // Two fills meet along a diagonal: fill 1 on one side, fill 2 on the other.
    auto w = stage100();
    ShapeBuilder sb;
    sb.moveTo(0, 0).fill1(1).fill0(0).lineTo(2000, 0).lineTo(2000, 2000).fill0(2).lineTo(0, 0);
    sb.fill1(2).fill0(0).moveTo(2000, 2000).lineTo(0, 2000).lineTo(0, 0);
    uint16_t id = w.defineShape(3, { 0, 2000, 0, 2000 }, { FillStyle::solid(kBlue), FillStyle::solid(kBlue) }, {}, sb);
    place(w, id, 1);
    w.showFrame();
    Picture pic = renderMovie(w.finish(), 100, 100);
    for (int i = 5; i < 95; i += 7)
        EXPECT_TRUE(near(pic.at(i, i), kBlue, 1)) << i << " " << str(pic.at(i, i));
}

TEST(EngineRender, EvenOddAndNonZeroWinding)
{
    // Two overlapping squares drawn the same way round: even-odd leaves the overlap
    // empty, DefineShape4 with the non-zero flag fills it.
    for (bool nonZero : { false, true }) {
        auto w = stage100();
        ShapeBuilder sb;
        sb.rect({ 200, 1200, 200, 1200 }, 1).rect({ 800, 1800, 800, 1800 }, 1);
        uint16_t id = w.defineShape(4, { 200, 1800, 200, 1800 }, { FillStyle::solid(kGreen) }, {}, sb, nonZero);
        place(w, id, 1);
        w.showFrame();
        Picture pic = renderMovie(w.finish(), 100, 100);
        EXPECT_TRUE(near(pic.at(20, 20), kGreen));
        EXPECT_TRUE(near(pic.at(50, 50), nonZero ? kGreen : kWhite)) << nonZero << " " << str(pic.at(50, 50));
    }
}

TEST(EngineRender, NewStylesLayerPaintsOver)
{
    auto w = stage100();
    ShapeBuilder sb;
    sb.rect({ 0, 2000, 0, 2000 }, 1);
    sb.newStyles({ FillStyle::solid(kRed) }, {});
    sb.rect({ 500, 1500, 500, 1500 }, 1);
    uint16_t id = w.defineShape(3, { 0, 2000, 0, 2000 }, { FillStyle::solid(kBlue) }, {}, sb);
    place(w, id, 1);
    w.showFrame();
    Picture pic = renderMovie(w.finish(), 100, 100);
    EXPECT_TRUE(near(pic.at(50, 50), kRed));
    EXPECT_TRUE(near(pic.at(10, 10), kBlue));
}

TEST(EngineRender, StrokeCoversItsWidth)
{
    auto w = stage100();
    ShapeBuilder sb;
    sb.line(1).moveTo(200, 1000).lineTo(1800, 1000);
    LineStyle ls;
    ls.width = 200;  // 10 px
    ls.color = kBlack;
    uint16_t id = w.defineShape(3, { 0, 2000, 0, 2000 }, {}, { ls }, sb);
    place(w, id, 1);
    w.showFrame();
    Picture pic = renderMovie(w.finish(), 100, 100);
    EXPECT_TRUE(near(pic.at(50, 50), kBlack));
    EXPECT_TRUE(near(pic.at(50, 46), kBlack));
    EXPECT_TRUE(near(pic.at(50, 40), kWhite));
    // Round caps reach half the width past the end.
    EXPECT_TRUE(near(pic.at(7, 50), kBlack));
    EXPECT_TRUE(near(pic.at(3, 50), kWhite));
}

TEST(EngineRender, LineStyle2CapsAndHairline)
{
    auto w = stage100();
    ShapeBuilder sb;
    sb.line(1).moveTo(400, 600).lineTo(1600, 600);
    sb.line(2).moveTo(400, 1400).lineTo(1600, 1400);
    LineStyle none;
    none.width = 200;
    none.color = kBlack;
    none.startCap = none.endCap = 1;  // no caps
    LineStyle hair;
    hair.width = 0;
    hair.color = kBlack;
    uint16_t id = w.defineShape(4, { 0, 2000, 0, 2000 }, {}, { none, hair }, sb);
    place(w, id, 1);
    w.showFrame();
    Picture pic = renderMovie(w.finish(), 100, 100);
    EXPECT_TRUE(near(pic.at(50, 30), kBlack));
    EXPECT_TRUE(near(pic.at(18, 30), kWhite)) << "no cap past the end";
    // A hairline stays one pixel wide: some ink on its row, none two rows away.
    Rgba h = pic.at(50, 70), h2 = pic.at(50, 69);
    EXPECT_TRUE(h.r < 200 || h2.r < 200);
    EXPECT_TRUE(near(pic.at(50, 72), kWhite));
}

TEST(EngineRender, LinearGradientRunsAcrossTheSquare)
{
    auto w = stage100();
    // The gradient square (-16384..16384) scaled to 2000 twips and centred.
    Matrix m;
    m.sx = m.sy = 2000.0 / 32768.0;
    m.tx = 1000;
    m.ty = 1000;
    ShapeBuilder sb;
    sb.rect({ 0, 2000, 0, 2000 }, 1);
    uint16_t id = w.defineShape(3, { 0, 2000, 0, 2000 },
        { FillStyle::linear(m, { { 0, kRed }, { 255, kBlue } }) }, {}, sb);
    place(w, id, 1);
    w.showFrame();
    Picture pic = renderMovie(w.finish(), 100, 100);
    Rgba l = pic.at(1, 50), mid = pic.at(50, 50), r = pic.at(98, 50);
    EXPECT_GT(l.r, 240);
    EXPECT_LT(l.b, 15);
    EXPECT_GT(r.b, 240);
    EXPECT_LT(r.r, 15);
    EXPECT_NEAR(mid.r, 128, 8);
    EXPECT_NEAR(mid.b, 128, 8);
    // Same colour down a column.
    EXPECT_TRUE(near(pic.at(30, 10), pic.at(30, 90), 1));
}

TEST(EngineRender, RadialAndFocalGradients)
{
    Matrix m;
    m.sx = m.sy = 2000.0 / 32768.0;
    m.tx = 1000;
    m.ty = 1000;
    for (int kind = 0; kind < 2; ++kind) {
        auto w = stage100();
        ShapeBuilder sb;
        sb.rect({ 0, 2000, 0, 2000 }, 1);
        std::vector<swfwriter::GradientRecord> g { { 0, kRed }, { 255, kBlue } };
        FillStyle f = kind == 0 ? FillStyle::radial(m, g) : FillStyle::focalRadial(m, g, 0.75);
        uint16_t id = w.defineShape(4, { 0, 2000, 0, 2000 }, { f }, {}, sb);
        place(w, id, 1);
        w.showFrame();
        Picture pic = renderMovie(w.finish(), 100, 100);
        if (kind == 0) {
            EXPECT_GT(pic.at(50, 50).r, 240);
            EXPECT_GT(pic.at(1, 1).b, 240) << "pad beyond the circle";
            EXPECT_TRUE(near(pic.at(25, 50), pic.at(75, 50), 6)) << "symmetric";
        } else {
            // The focal point sits right of centre: red is brightest there.
            EXPECT_GT(pic.at(86, 50).r, pic.at(14, 50).r + 60);
        }
    }
}

TEST(EngineRender, RepeatAndReflectSpread)
{
    Matrix m;  // gradient square squeezed to 500 twips (25 px) wide
    m.sx = 500.0 / 32768.0;
    m.sy = 1;
    m.tx = 250;
    for (uint8_t spread : { 1, 2 }) {
        auto w = stage100();
        ShapeBuilder sb;
        sb.rect({ 0, 2000, 0, 2000 }, 1);
        FillStyle f = FillStyle::linear(m, { { 0, kRed }, { 255, kBlue } });
        f.spread = spread;
        uint16_t id = w.defineShape(3, { 0, 2000, 0, 2000 }, { f }, {}, sb);
        place(w, id, 1);
        w.showFrame();
        Picture pic = renderMovie(w.finish(), 100, 100);
        // x = 26 px is just past the first period: red again when repeating, blue when reflecting.
        Rgba c = pic.at(26, 50);
        if (spread == 2)
            EXPECT_GT(c.r, 200) << str(c);
        else
            EXPECT_GT(c.b, 200) << str(c);
    }
}

TEST(EngineRender, LinearRgbInterpolationIsBrighterMidway)
{
    Matrix m;
    m.sx = m.sy = 2000.0 / 32768.0;
    m.tx = 1000;
    m.ty = 1000;
    int mid[2];
    for (int lin = 0; lin < 2; ++lin) {
        auto w = stage100();
        ShapeBuilder sb;
        sb.rect({ 0, 2000, 0, 2000 }, 1);
        FillStyle f = FillStyle::linear(m, { { 0, kBlack }, { 255, kWhite } });
        f.interpolation = static_cast<uint8_t>(lin);
        uint16_t id = w.defineShape(3, { 0, 2000, 0, 2000 }, { f }, {}, sb);
        place(w, id, 1);
        w.showFrame();
        mid[lin] = renderMovie(w.finish(), 100, 100).at(50, 50).g;
    }
    EXPECT_NEAR(mid[0], 128, 8);
    EXPECT_GT(mid[1], 170);
}

namespace {
// A 2 x 2 bitmap: red, green / blue, half-transparent white.
uint16_t checker(swfwriter::SwfWriter& w)
{
    return w.defineBitsLossless2(2, 2, { kRed, kGreen, kBlue, { 255, 255, 255, 128 } });
}
}  // namespace

TEST(EngineRender, BitmapFillMapsPixelsToTwips)
{
    auto w = stage100();
    uint16_t bm = checker(w);
    Matrix m;  // one bitmap pixel = 50 screen pixels = 1000 twips
    m.sx = m.sy = 1000;
    ShapeBuilder sb;
    sb.rect({ 0, 2000, 0, 2000 }, 1);
    uint16_t id = w.defineShape(3, { 0, 2000, 0, 2000 }, { FillStyle::bitmap(bm, m, true, false) }, {}, sb);
    place(w, id, 1);
    w.showFrame();
    Picture pic = renderMovie(w.finish(), 100, 100, "Medium");
    EXPECT_TRUE(near(pic.at(25, 25), kRed));
    EXPECT_TRUE(near(pic.at(75, 25), kGreen));
    EXPECT_TRUE(near(pic.at(25, 75), kBlue));
    // Half-transparent white over the white background stays white.
    EXPECT_TRUE(near(pic.at(75, 75), kWhite, 3));
}

TEST(EngineRender, BitmapRepeatsOrClampsOutsideItself)
{
    for (bool clipped : { false, true }) {
        auto w = stage100();
        uint16_t bm = checker(w);
        Matrix m;
        m.sx = m.sy = 250;  // 2 x 2 bitmap covers 25 x 25 px
        ShapeBuilder sb;
        sb.rect({ 0, 2000, 0, 2000 }, 1);
        uint16_t id = w.defineShape(3, { 0, 2000, 0, 2000 }, { FillStyle::bitmap(bm, m, clipped, false) }, {}, sb);
        place(w, id, 1);
        w.showFrame();
        Picture pic = renderMovie(w.finish(), 100, 100, "Medium");
        // (30, 5): the next tile's red when repeating, the edge pixel (green) when clamped.
        EXPECT_TRUE(near(pic.at(30, 5), clipped ? kGreen : kRed)) << clipped << " " << str(pic.at(30, 5));
    }
}

TEST(EngineRender, ColourTransformAppliesToSolidsAndBitmaps)
{
    auto w = stage100();
    uint16_t rect = solidRect(w, { 0, 1000, 0, 2000 }, { 200, 100, 50, 255 });
    uint16_t bm = checker(w);
    Matrix m;
    m.sx = m.sy = 500;
    m.tx = 1000;
    ShapeBuilder sb;
    sb.rect({ 1000, 2000, 0, 1000 }, 1);
    uint16_t bid = w.defineShape(3, { 1000, 2000, 0, 1000 }, { FillStyle::bitmap(bm, m, true, false) }, {}, sb);
    swfwriter::ColorTransform cx;
    cx.rm = 128;  // half red
    cx.ga = 50;   // plus 50 green
    for (uint16_t id : { rect, bid }) {
        swfwriter::TagList::Place p;
        p.depth = id;
        p.character = id;
        p.cxform = cx;
        w.placeObject2(p);
    }
    w.showFrame();
    Picture pic = renderMovie(w.finish(), 100, 100, "Medium");
    EXPECT_TRUE(near(pic.at(20, 50), { 100, 150, 50, 255 })) << str(pic.at(20, 50));
    // Bitmap pixel (0,0) is red: 255 * 128 / 256 = 127, green 0 + 50.
    EXPECT_TRUE(near(pic.at(55, 5), { 127, 50, 0, 255 })) << str(pic.at(55, 5));
}

TEST(EngineRender, AlphaBlendsOverBackground)
{
    auto w = stage100();
    uint16_t id = solidRect(w, { 0, 2000, 0, 2000 }, { 0, 0, 0, 128 });
    place(w, id, 1);
    w.showFrame();
    Picture pic = renderMovie(w.finish(), 100, 100);
    EXPECT_NEAR(pic.at(50, 50).r, 127, 2);
    EXPECT_EQ(pic.at(50, 50).a, 255);
}

TEST(EngineRender, ClipDepthMasksOnlyItsRange)
{
    auto w = stage100();
    uint16_t mask = solidRect(w, { 0, 1000, 0, 2000 }, kBlack);  // left half
    uint16_t red = solidRect(w, { 0, 2000, 0, 1000 }, kRed);     // top half
    uint16_t blue = solidRect(w, { 0, 2000, 1000, 2000 }, kBlue);  // bottom half
    swfwriter::TagList::Place p;
    p.depth = 1;
    p.character = mask;
    p.clipDepth = 2;
    w.placeObject2(p);
    place(w, red, 2);
    place(w, blue, 3);
    w.showFrame();
    Picture pic = renderMovie(w.finish(), 100, 100);
    EXPECT_TRUE(near(pic.at(25, 25), kRed));
    EXPECT_TRUE(near(pic.at(75, 25), kWhite)) << "masked away";
    EXPECT_TRUE(near(pic.at(75, 75), kBlue)) << "depth 3 is past the clip depth";
    EXPECT_TRUE(near(pic.at(25, 75), kBlue));
}

TEST(EngineRender, NestedMasksIntersect)
{
    auto w = stage100();
    uint16_t left = solidRect(w, { 0, 1000, 0, 2000 }, kBlack);
    uint16_t top = solidRect(w, { 0, 2000, 0, 1000 }, kBlack);
    uint16_t red = solidRect(w, { 0, 2000, 0, 2000 }, kRed);
    swfwriter::TagList::Place p;
    p.depth = 1;
    p.character = left;
    p.clipDepth = 10;
    w.placeObject2(p);
    p.depth = 2;
    p.character = top;
    p.clipDepth = 10;
    w.placeObject2(p);
    place(w, red, 3);
    w.showFrame();
    Picture pic = renderMovie(w.finish(), 100, 100);
    EXPECT_TRUE(near(pic.at(25, 25), kRed));
    EXPECT_TRUE(near(pic.at(75, 25), kWhite));
    EXPECT_TRUE(near(pic.at(25, 75), kWhite));
}

TEST(EngineRender, LowQualityHasNoAntialiasing)
{
    // An edge half way through pixel column 50.
    auto w = stage100();
    uint16_t id = solidRect(w, { 0, 1010, 0, 2000 }, kBlack);
    place(w, id, 1);
    w.showFrame();
    Bytes movie = w.finish();
    Picture low = renderMovie(movie, 100, 100, "Low");
    Picture med = renderMovie(movie, 100, 100, "Medium");
    EXPECT_TRUE(low.at(50, 50).r == 0 || low.at(50, 50).r == 255) << str(low.at(50, 50));
    EXPECT_NEAR(med.at(50, 50).r, 127, 10);
}

TEST(EngineRender, ShowAllKeepsAspectAndCentres)
{
    auto w = stage100();
    w.setBackground(kGreen);
    uint16_t id = solidRect(w, { 0, 2000, 0, 2000 }, kRed);
    place(w, id, 1);
    w.showFrame();
    Picture pic = renderMovie(w.finish(), 200, 100);
    EXPECT_TRUE(near(pic.at(100, 50), kRed));
    EXPECT_TRUE(near(pic.at(10, 50), kGreen)) << "border takes the background";
    EXPECT_TRUE(near(pic.at(190, 50), kGreen));
    EXPECT_TRUE(near(pic.at(55, 50), kRed));
}

TEST(EngineRender, RendersIntoAStridedBuffer)
{
    auto w = stage100();
    uint16_t id = solidRect(w, { 0, 2000, 0, 2000 }, kBlue);
    place(w, id, 1);
    w.showFrame();
    Bytes movie = w.finish();
    player::Player p;
    ASSERT_TRUE(p.loadBytes(movie.data(), movie.size()));
    const int stride = 10 * 4 + 8;
    std::vector<uint8_t> buf(stride * 10, 0xAB);
    p.render(buf.data(), 10, 10, stride);
    EXPECT_EQ(buf[stride * 5 + 5 * 4 + 2], 255);
    EXPECT_EQ(buf[stride * 5 + 40], 0xAB) << "padding between rows untouched";
}

TEST(EngineRender, BestQualityAveragesStronglyShrunkBitmaps)
{
    auto w = stage100();
    std::vector<Rgba> px(64 * 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            px[y * 64 + x] = ((x + y) & 1) ? kBlack : kWhite;
    uint16_t bm = w.defineBitsLossless2(64, 64, px);
    Matrix m;  // 64 bitmap pixels onto 20 screen pixels
    m.sx = m.sy = 400.0 / 64.0;
    ShapeBuilder sb;
    sb.rect({ 0, 400, 0, 400 }, 1);
    uint16_t id = w.defineShape(3, { 0, 400, 0, 400 }, { FillStyle::bitmap(bm, m, true, true) }, {}, sb);
    place(w, id, 1);
    w.showFrame();
    Bytes movie = w.finish();
    Rgba best = renderMovie(movie, 100, 100, "Best").at(10, 10);
    Rgba medium = renderMovie(movie, 100, 100, "Medium").at(10, 10);
    EXPECT_NEAR(best.r, 128, 20) << str(best);
    EXPECT_TRUE(medium.r < 10 || medium.r > 245) << "nearest neighbour picks one pixel: " << str(medium);
}

TEST(EngineRender, NestedPlacementKeepsWholeTwips)
{
    // A sprite scaled by 3/4 holds a bar placed one twip down: the bar's top lands at
    // 57.75 twips and its bottom, 752.25 twips lower, exactly on the centre of pixel
    // row 40 (810 twips). The Flash Player moves the bar to the whole twip 58, which
    // takes its bottom a quarter twip past that centre, so row 40 is the bar's last.
    auto w = stage100();
    uint16_t bar = solidRect(w, { 0, 2000, 0, 1003 }, kRed);
    swfwriter::TagList body;
    place(body, bar, 1, 0, 1);
    body.showFrame();
    uint16_t sprite = w.defineSprite(body);
    swfwriter::TagList::Place p;
    p.depth = 1;
    p.character = sprite;
    Matrix m = Matrix::translate(0, 57);
    m.sx = m.sy = 0.75;
    p.matrix = m;
    w.placeObject2(p);
    w.showFrame();
    Picture pic = renderMovie(w.finish(), 100, 100, "Low");
    EXPECT_EQ(str(pic.at(30, 2)), str(kWhite));
    EXPECT_EQ(str(pic.at(30, 3)), str(kRed));
    EXPECT_EQ(str(pic.at(30, 39)), str(kRed));
    EXPECT_EQ(str(pic.at(30, 40)), str(kRed));
    EXPECT_EQ(str(pic.at(30, 41)), str(kWhite));
    EXPECT_EQ(str(pic.at(80, 20)), str(kWhite));
}
