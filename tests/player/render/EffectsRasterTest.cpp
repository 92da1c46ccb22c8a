// The rasteriser's sampling rules that decide single pixels: winding sampled at
// pixel centres without anti-aliasing (points held to 1/256 pixel, centres on an
// edge going to its right), thin outlines with filled corners, and curves cut
// into chords by their curvature.

#include "player/render/Rasterizer.h"
#include "player/render/Shape.h"
#include "tests/support/EffectsTestMovies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

using namespace effectstest;

namespace {

// A pass of the rasteriser on a transparent w × h picture without anti-aliasing.
struct Canvas {
    int w, h;
    std::vector<uint8_t> px;
    player::Rasterizer ras;
    Canvas(int width, int height) : w(width), h(height), px(static_cast<size_t>(width) * height * 4, 0)
    {
        ras.begin({ 0, 0, w, h }, false);
    }
    // A closed polygon filled with style 0 on its inside (walked clockwise, y down).
    void polygon(const std::vector<double>& pts, int right = 0, int left = -1)
    {
        const size_t n = pts.size() / 2;
        for (size_t i = 0; i < n; ++i) {
            const size_t j = (i + 1) % n;
            ras.addLine(pts[2 * i], pts[2 * i + 1], pts[2 * j], pts[2 * j + 1], left, right);
        }
    }
    void fill(const std::vector<player::Paint>& paints)
    {
        player::RasterTarget t { px.data(), w, h, w * 4, false };
        ras.fill(t, paints, false);
        ras.begin({ 0, 0, w, h }, false);
    }
    uint8_t alpha(int x, int y) const { return px[(static_cast<size_t>(y) * w + x) * 4 + 3]; }
    uint8_t red(int x, int y) const { return px[(static_cast<size_t>(y) * w + x) * 4]; }
};

const player::Paint kRed = player::Paint::solid({ 255, 0, 0, 255 });
const player::Paint kBlue = player::Paint::solid({ 0, 0, 255, 255 });

}  // namespace

TEST(EffectsRaster, CentresOnAnEdgeBelongToTheFillRightOfIt)
{
    // A rectangle from x = 2.5 to 5.5: the centre of pixel 2 lies on its left edge
    // and is inside, that of pixel 5 lies on its right edge and is outside.
    // Rows the same way: centre on the top edge inside, on the bottom edge outside.
    Canvas c(10, 10);
    c.polygon({ 2.5, 1.5, 5.5, 1.5, 5.5, 4.5, 2.5, 4.5 });
    c.fill({ kRed });
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            const bool inside = x >= 2 && x <= 4 && y >= 1 && y <= 3;
            EXPECT_EQ(c.alpha(x, y), inside ? 255 : 0) << x << "," << y;
        }
    }
}

TEST(EffectsRaster, SharedSlantedEdgeGivesEveryPixelToExactlyOneFill)
{
    // Two fills meeting along lines through many pixel centres (slopes 1 and 1/2):
    // every pixel is painted once, by one of them, without gaps or double paint.
    for (const double run : { 8.0, 16.0 }) {
        Canvas c(16, 8);
        // Edge from (0, 0) to (run, 8); red on its left (below-left), blue on its right.
        c.polygon({ 0, 0, run, 8, 0, 8 }, 0);  // red: the triangle below the edge
        c.polygon({ 0, 0, 16, 0, 16, 8, run, 8 }, 1);  // blue: the rest
        c.fill({ kRed, kBlue });
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 16; ++x) {
                EXPECT_EQ(c.alpha(x, y), 255) << run << ": " << x << "," << y;
                // Red exactly where the centre lies strictly left of the edge.
                const double edgeX = (y + 0.5) * run / 8;
                EXPECT_EQ(c.red(x, y), x + 0.5 < edgeX ? 255 : 0) << run << ": " << x << "," << y;
            }
        }
    }
}

TEST(EffectsRaster, PointsAreHeldToA256thOfAPixel)
{
    // This edge crosses the centre of pixel row 63 at x = 261.49976 exactly, but at
    // 261.50093 once its ends are held to 1/256 pixel: pixel 261 lies left of it.
    // Moved by whole pixels into a small canvas.
    // The shape lies right of the edge.
    Canvas c(8, 24);
    const double dx = -2.0, dy = 0.0;  // move the case into the canvas
    c.polygon({ 261.85 - 258 + dx, 61.15 - 61 + dy, 7.5, 61.15 - 61 + dy, 7.5, 81.95 - 61 + dy,
        258.75 - 258 + dx, 81.95 - 61 + dy });
    c.fill({ kRed });
    // Row 2 has its centre at y = 2.5, i.e. 63.5 before the move; pixel 1 was 261.
    EXPECT_EQ(c.alpha(1, 2), 0);
    EXPECT_EQ(c.alpha(2, 2), 255);
}

namespace {

// A movie with one hairline square outline drawn at whole pixel centres.
swfwriter::Bytes hairlineSquare()
{
    auto w = swfwriter::SwfWriter(8, { 0, 40 * 20, 0, 40 * 20 }, 12);
    w.setBackground({ 255, 255, 255, 255 });
    swfwriter::ShapeBuilder b;
    b.line(1).moveTo(10 * 20 + 10, 10 * 20 + 10).lineTo(30 * 20 + 10, 10 * 20 + 10).lineTo(30 * 20 + 10, 30 * 20 + 10)
        .lineTo(10 * 20 + 10, 30 * 20 + 10).lineTo(10 * 20 + 10, 10 * 20 + 10);
    swfwriter::LineStyle ls;
    ls.width = 0;
    ls.color = { 0, 0, 0, 255 };
    const uint16_t id = w.defineShape(1, { 0, 40 * 20, 0, 40 * 20 }, {}, { ls }, b);
    swfwriter::TagList::Place p;
    p.depth = 1;
    p.character = id;
    p.matrix = swfwriter::Matrix {};
    w.placeObject2(p);
    w.showFrame();
    return w.finish();
}

}  // namespace

TEST(EffectsRaster, ThinOutlinesWithoutAntialiasingFillTheirCorners)
{
    const Picture pic = renderMovie(hairlineSquare(), 40, 40, "Low");
    ASSERT_EQ(pic.width, 40);
    const Rgba black { 0, 0, 0, 255 }, white { 255, 255, 255, 255 };
    for (const auto& [x, y] : std::vector<std::pair<int, int>> { { 10, 10 }, { 30, 10 }, { 30, 30 }, { 10, 30 } })
        EXPECT_TRUE(near(pic.at(x, y), black, 0)) << x << "," << y << ": " << str(pic.at(x, y));
    // One pixel wide along the sides.
    EXPECT_TRUE(near(pic.at(20, 10), black, 0));
    EXPECT_TRUE(near(pic.at(20, 9), white, 0));
    EXPECT_TRUE(near(pic.at(20, 11), white, 0));
    EXPECT_TRUE(near(pic.at(31, 20), white, 0));
    EXPECT_TRUE(near(pic.at(20, 20), white, 0));
}

TEST(EffectsRaster, CurvesAreCutByCurvature)
{
    // A flat quadratic (control point 1.5 pixels off the chord at 1:1) needs two
    // chords for a tenth of a pixel; a sharp one needs many more, all within reach.
    player::Shape flat;
    flat.layers.push_back({});
    flat.edges.push_back({});
    player::ShapeEdge& e = flat.edges.back();
    e.x0 = 162;
    e.y0 = -903;
    e.cx = 199;
    e.cy = -934;
    e.x1 = 241;
    e.y1 = -935;
    e.curve = true;
    e.fill1 = 1;
    flat.layers.back().firstEdge = 0;
    flat.layers.back().endEdge = 1;
    const player::FlatShape& f = flat.flattened(0.05);
    ASSERT_EQ(f.layers.size(), 1u);
    EXPECT_EQ(f.layers[0].fills.size(), 2u);
    // The cut sits where the curve bends most, not at t = 1/2: its y is below the
    // middle point of the curve's y at t = 1/2 (-926.5).
    EXPECT_LT(f.layers[0].fills[0].y1, -926.5f);

    // A curve whose control point is within 0.2 pixel of the chord's line stays within
    // a tenth of a pixel of the chord: a single piece.
    player::Shape gentle(flat);
    gentle.edges[0] = { 7755, 6025, 7714, 5801, 7705, 5775, true, false, 0, 1, 0 };
    EXPECT_EQ(gentle.flattened(0.05).layers[0].fills.size(), 1u);
    player::Shape bent(gentle);
    bent.edges[0].cx = 7720;  // 0.48 pixel off the line: cut
    EXPECT_EQ(bent.flattened(0.05).layers[0].fills.size(), 2u);

    player::Shape sharp(flat);
    sharp.edges[0].cx = 5000;
    sharp.edges[0].cy = 5000;
    const player::FlatShape& g = sharp.flattened(1.0);
    EXPECT_GT(g.layers[0].fills.size(), 8u);
    EXPECT_LE(g.layers[0].fills.size(), 64u);
    // Every chord stays within a tenth of a pixel (here a twip is a pixel) of the curve.
    const player::ShapeEdge& s = sharp.edges[0];
    auto distanceToCurve = [&](double x, double y) {
        auto at = [&](double t) {
            const double u = 1 - t;
            return std::hypot(u * u * s.x0 + 2 * u * t * s.cx + t * t * s.x1 - x,
                u * u * s.y0 + 2 * u * t * s.cy + t * t * s.y1 - y);
        };
        int bi = 0;
        for (int i = 0; i <= 2000; ++i)
            bi = at(i / 2000.0) < at(bi / 2000.0) ? i : bi;
        double lo = std::max(0.0, (bi - 1) / 2000.0), hi = std::min(1.0, (bi + 1) / 2000.0);
        for (int k = 0; k < 100; ++k) {
            const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
            (at(m1) < at(m2) ? hi : lo) = at(m1) < at(m2) ? m2 : m1;
        }
        return at((lo + hi) / 2);
    };
    for (const player::FlatLine& l : g.layers[0].fills) {
        EXPECT_LT(distanceToCurve(l.x0, l.y0), 0.01);
        EXPECT_LT(distanceToCurve((l.x0 + l.x1) / 2, (l.y0 + l.y1) / 2), 0.12);
    }
}

TEST(EffectsRaster, LevelEdgesOfARotatedShapeStillBound)
{
    // A square turned 45 degrees: its top and bottom sides slope on the device and
    // close the diamond; nothing spreads sideways from it.
    auto w = swfwriter::SwfWriter(8, { 0, 100 * 20, 0, 100 * 20 }, 12);
    w.setBackground({ 255, 255, 255, 255 });
    const uint16_t id = rectShape(w, { 0, 40 * 20, 0, 40 * 20 }, { 255, 0, 0, 255 });
    swfwriter::TagList::Place p;
    p.depth = 1;
    p.character = id;
    swfwriter::Matrix m;
    m.sx = m.sy = std::sqrt(0.5);
    m.r0 = std::sqrt(0.5);
    m.r1 = -std::sqrt(0.5);
    m.tx = 50 * 20;
    m.ty = 20 * 20;
    p.matrix = m;
    w.placeObject2(p);
    w.showFrame();
    for (const char* quality : { "Low", "High" }) {
        const Picture pic = renderMovie(w.finish(), 100, 100, quality);
        EXPECT_TRUE(near(pic.at(50, 48), { 255, 0, 0, 255 }, 0)) << quality << ": " << str(pic.at(50, 48));
        EXPECT_TRUE(near(pic.at(95, 48), { 255, 255, 255, 255 }, 0)) << quality << ": " << str(pic.at(95, 48));
        EXPECT_TRUE(near(pic.at(5, 48), { 255, 255, 255, 255 }, 0)) << quality << ": " << str(pic.at(5, 48));
        EXPECT_TRUE(near(pic.at(50, 90), { 255, 255, 255, 255 }, 0)) << quality << ": " << str(pic.at(50, 90));
    }
}

TEST(EffectsRaster, StretchedShapesStretchTheirLines)
{
    // An L of 2-pixel lines in a shape scaled 1 across and 3 down: the upright line
    // stays 2 pixels wide, the level one becomes 6 pixels tall.
    auto w = swfwriter::SwfWriter(8, { 0, 100 * 20, 0, 100 * 20 }, 12);
    w.setBackground({ 255, 255, 255, 255 });
    swfwriter::ShapeBuilder b;
    b.line(1).moveTo(20 * 20, 2 * 20).lineTo(20 * 20, 20 * 20).lineTo(80 * 20, 20 * 20);
    swfwriter::LineStyle ls;
    ls.width = 2 * 20;
    ls.color = { 0, 0, 0, 255 };
    const uint16_t id = w.defineShape(1, { 0, 100 * 20, 0, 30 * 20 }, {}, { ls }, b);
    swfwriter::TagList::Place p;
    p.depth = 1;
    p.character = id;
    swfwriter::Matrix m;
    m.sy = 3;
    p.matrix = m;
    w.placeObject2(p);
    w.showFrame();
    const Picture pic = renderMovie(w.finish(), 100, 100, "Low");
    auto dark = [&](int x, int y) { return pic.at(x, y).r < 128; };
    // Upright line around x = 20, from y = 6 to 60.
    EXPECT_TRUE(dark(19, 30) && dark(20, 30));
    EXPECT_FALSE(dark(17, 30) || dark(22, 30));
    // Level line around y = 60: three times as tall.
    int rows = 0;
    for (int y = 50; y < 70; ++y)
        rows += dark(50, y);
    EXPECT_EQ(rows, 6);
}

namespace {

// A movie with one text field showing 'A' of a font whose only glyph is an arch: a
// quadratic from (0, 0) over (512, -1536) to (1024, 0) and the baseline back, in
// 1024ths of the em; the field's text is 80 px high at (0, 0) on a white stage.
Bytes archTextMovie()
{
    swfwriter::SwfWriter w(8, { 0, 120 * 20, 0, 100 * 20 }, 12);
    w.setBackground({ 255, 255, 255, 255 });
    swfwriter::ShapeBuilder g;
    g.fill1(1).moveTo(0, 0).curveTo(512, -1536, 1024, 0).lineTo(0, 0);
    const Bytes glyph = g.encode(1, {}, {}, false);
    swfwriter::BitWriter b;
    b.u8(0x80);  // layout, narrow offsets and codes
    b.u8(0);
    b.u8(4);
    b.bytes({ 'A', 'r', 'c', 'h' });
    b.u16(1);
    b.u16(4);  // offset of the glyph, then of the code table
    b.u16(static_cast<uint16_t>(4 + glyph.size()));
    b.bytes(glyph);
    b.u8('A');
    b.u16(800);   // ascent
    b.u16(200);   // descent
    b.u16(0);     // leading
    b.u16(1100);  // advance
    swfwriter::writeRect(b, { 0, 1024, -768, 0 });
    b.u16(0);
    const uint16_t font = w.defineTag(48, b.data());
    swfwriter::EditText e;
    e.bounds = { 0, 120 * 20, 0, 100 * 20 };
    e.fontId = font;
    e.fontHeight = 80 * 20;
    e.color = Rgba { 0, 0, 0, 255 };
    e.initialText = "A";
    placeAt(w, swfwriter::defineEditText(w, e));
    w.showFrame();
    return w.finish();
}

}  // namespace

TEST(EffectsRaster, LowQualityGlyphsFollowTheirCurvesClosely)
{
    // Without anti-aliasing a pixel shows a glyph exactly when its centre lies inside
    // the glyph's true outline: chords a tenth of a pixel inside the curve would drop
    // pixels all along the arch.
    const Picture pic = renderMovie(archTextMovie(), 120, 100, "Low");
    // The pen starts at the 2 px gutter; the baseline lies at the gutter plus the
    // ascent, 800/1024 of 80 px. The arch spans 80 px and rises 240 t (1 - t) px.
    const double x0 = 2, base = 2 + 62.5;
    int wrong = 0, inside = 0;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 120; ++x) {
            const double t = (x + 0.5 - x0) / 80, cy = y + 0.5;
            const bool in = t >= 0 && t < 1 && cy < base && cy >= base - 240 * t * (1 - t);
            inside += in;
            wrong += in != (pic.at(x, y).r < 128);
        }
    }
    EXPECT_GT(inside, 2500);
    EXPECT_LE(wrong, 1);
}

TEST(EffectsRaster, OverlappingFillsOfOnePassAddUpWithoutAntialiasing)
{
    // Two half-transparent fills of one pass laid over each other: where both
    // cover a pixel their colours are summed before the pixel is written, as the
    // anti-aliased sweep does; elsewhere each is written alone.
    const player::Paint halfRed = player::Paint::solid({ 255, 0, 0, 128 });
    const player::Paint halfBlue = player::Paint::solid({ 0, 0, 255, 128 });
    Canvas c(10, 4);
    c.polygon({ 0, 0, 6, 0, 6, 4, 0, 4 }, 0);
    c.polygon({ 4, 0, 10, 0, 10, 4, 4, 4 }, 1);
    c.fill({ halfRed, halfBlue });
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 10; ++x) {
            const uint8_t* p = &c.px[(static_cast<size_t>(y) * 10 + x) * 4];
            const bool red = x < 6, blue = x >= 4;
            EXPECT_EQ(p[0], red ? 128 : 0) << x << "," << y;
            EXPECT_EQ(p[2], blue ? 128 : 0) << x << "," << y;
            EXPECT_EQ(p[3], red && blue ? 255 : 128) << x << "," << y;
        }
    }
}

TEST(EffectsRaster, APassOverSomeRowsDrawsThemAsTheWholePassDoes)
{
    // A slanted star crossing the whole target, drawn once whole and once a band
    // of rows at a time: the bands put together are the whole, at both qualities.
    for (bool antialias : { false, true }) {
        const std::vector<double> star { 1.3, 0.2, 18.7, 13.9, 0.4, 19.6, 9.9, -3.1, 17.2, 21.4 };
        auto draw = [&](int from, int to, std::vector<uint8_t>& px) {
            player::Rasterizer ras;
            ras.begin({ 0, 0, 20, 20 }, antialias, from, to);
            for (size_t i = 0; i < 5; ++i) {
                const size_t j = (i + 1) % 5;
                ras.addLine(star[2 * i], star[2 * i + 1], star[2 * j], star[2 * j + 1], -1, 0);
            }
            player::RasterTarget t { px.data(), 20, 20, 80, false };
            ras.fill(t, { kRed }, true);
        };
        std::vector<uint8_t> whole(20 * 20 * 4, 0), bands(20 * 20 * 4, 0);
        draw(INT_MIN, INT_MAX, whole);
        for (int y = 0; y < 20; y += 3)
            draw(y, y + 3, bands);
        EXPECT_EQ(bands, whole) << (antialias ? "anti-aliased" : "aliased");
        // A band leaves the rows outside it alone.
        std::vector<uint8_t> one(20 * 20 * 4, 0);
        draw(5, 9, one);
        for (int y = 0; y < 20; ++y) {
            const bool inside = y >= 5 && y < 9;
            const auto row = one.begin() + y * 80;
            if (inside)
                EXPECT_TRUE(std::equal(row, row + 80, whole.begin() + y * 80)) << y;
            else
                EXPECT_TRUE(std::all_of(row, row + 80, [](uint8_t v) { return v == 0; })) << y;
        }
    }
}

TEST(EffectsRaster, AntialiasedCoverageCountsSixteenSamplesAPixel)
{
    // Samples sit at the centres of a pixel's sixteenths; one on an edge belongs
    // to the fill right of (or below) it.
    struct Case {
        const char* name;
        std::vector<double> polygon;  // clockwise, y down
        int x, y;
        int samples;  // of 16 inside
    } cases[] = {
        // The lower-left half of pixel (1, 1): its diagonal runs through four samples.
        { "diagonal", { 1, 1, 2, 2, 1, 2 }, 1, 1, 6 },
        { "upper diagonal", { 1, 1, 2, 1, 2, 2 }, 1, 1, 10 },
        // Left edges at 0.3 and 0.375 of the pixel: the second runs through a sample column.
        { "left 0.3", { 1.3, 0, 3, 0, 3, 3, 1.3, 3 }, 1, 1, 12 },
        { "left 0.375", { 1.375, 0, 3, 0, 3, 3, 1.375, 3 }, 1, 1, 12 },
        { "left 0.4", { 1.4, 0, 3, 0, 3, 3, 1.4, 3 }, 1, 1, 8 },
        // A top edge through a sample row keeps it; a bottom edge there loses it.
        { "top 0.625", { 0, 1.625, 3, 1.625, 3, 3, 0, 3 }, 1, 1, 8 },
        { "bottom 0.625", { 0, 0, 3, 0, 3, 1.625, 0, 1.625 }, 1, 1, 8 },
        { "half", { 0, 0, 3, 0, 3, 1.5, 0, 1.5 }, 1, 1, 8 },
    };
    for (const Case& k : cases) {
        Canvas c(4, 4);
        c.ras.begin({ 0, 0, 4, 4 }, true);
        c.polygon(k.polygon);
        c.fill({ kRed });
        EXPECT_NEAR(c.alpha(k.x, k.y), k.samples * 255.0 / 16, 0.6) << k.name;
    }
}
