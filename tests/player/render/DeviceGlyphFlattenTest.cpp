// Desktop-font glyphs drawn without anti-aliasing are flattened to a fixed share of
// their em: at text sizes their chords cut round letters by up to that share (as the
// Flash Player draws device text), and a large glyph is still followed to a tenth of
// a pixel like any other shape.

#include "player/render/DrawList.h"
#include "player/render/Renderer.h"
#include "player/render/Shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// An arch like the bowl of a round letter, in glyph units (y down): a quadratic from
// (0, 0) over (width/2, -2 rise) to (width, 0), closed along the baseline.
std::shared_ptr<player::Shape> arch(float width, float rise, float glyphTolerance)
{
    auto s = std::make_shared<player::Shape>();
    s->isGlyph = true;
    s->nonZero = true;
    s->glyphTolerance = glyphTolerance;
    player::ShapeEdge curve;
    curve.x0 = 0;
    curve.y0 = 0;
    curve.cx = width / 2;
    curve.cy = -2 * rise;
    curve.x1 = width;
    curve.y1 = 0;
    curve.curve = true;
    curve.fill1 = 1;
    curve.runStart = true;
    player::ShapeEdge base;
    base.x0 = width;
    base.y0 = 0;
    base.x1 = 0;
    base.y1 = 0;
    base.fill1 = 1;
    s->edges = { curve, base };
    player::FillStyle fill;
    fill.color = { 0, 0, 0, 255 };
    player::ShapeLayer layer;
    layer.fills = { fill };
    layer.endEdge = s->edges.size();
    s->layers.push_back(layer);
    s->bounds = { 0, width, -rise, 0 };
    return s;
}

struct Case {
    float width, rise, glyphTolerance;
    double scale;  // glyph units to pixels
    double maxCut;  // deepest a drawn chord may cut into the arch, in pixels
};

// Draws the arch at `scale` without anti-aliasing, its baseline 2 px above the
// bottom, and sorts every pixel centre by its depth inside the true curve.
struct Result {
    int outsideDrawn = 0;  // centres outside the arch that were painted
    int deepMissed = 0;    // centres deeper than maxCut that were not painted
    int shallowMissed = 0; // centres inside the arch by less than maxCut, not painted
    int inside = 0;
};

Result drawArch(const Case& c)
{
    const std::shared_ptr<player::Shape> shape = arch(c.width, c.rise, c.glyphTolerance);
    const int w = static_cast<int>(std::ceil(c.width * c.scale)) + 4;
    const int h = static_cast<int>(std::ceil(c.rise * c.scale)) + 4;
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4, 0);
    const double ox = 2, oy = h - 2;
    player::DrawList list;
    list.fill(shape.get(), player::Matrix { c.scale, 0, 0, c.scale, ox, oy }, player::ColorTransform {}, 1);
    player::Renderer r;
    player::RenderSettings settings;
    settings.antialias = false;
    r.execute(list, { px.data(), w, h, w * 4, false }, settings);
    Result res;
    const double W = c.width * c.scale, R = c.rise * c.scale;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const double px0 = x + 0.5 - ox, py0 = oy - (y + 0.5);  // up from the baseline
            const bool drawn = px[(static_cast<size_t>(y) * w + x) * 4 + 3] > 0;
            // The arch's top is the parabola 4R u (1 - u), u = x / W; the depth below
            // it is measured along its normal.
            double depth = -1;
            if (px0 > 0 && px0 < W && py0 > 0) {
                const double u = px0 / W;
                const double top = 4 * R * u * (1 - u), slope = 4 * R * (1 - 2 * u) / W;
                depth = std::min((top - py0) / std::sqrt(1 + slope * slope), py0);
            }
            if (depth <= -0.005)
                res.outsideDrawn += drawn;
            if (depth > 0.005) {
                ++res.inside;
                if (!drawn && depth > c.maxCut + 0.005)
                    ++res.deepMissed;
                else if (!drawn)
                    ++res.shallowMissed;
            }
        }
    }
    return res;
}

}  // namespace

TEST(DeviceGlyphFlatten, TextSizedGlyphsAreCutByTheirEmShare)
{
    // Em 1000 units with 2 units of tolerance, at 29 px to the em: chords cut up to
    // 0.058 px into the bowl. A long, flat arch gathers enough centres near its edge.
    const Case c { 10000, 700, 2, 0.029, 0.058 };
    const Result r = drawArch(c);
    EXPECT_GT(r.inside, 2000);
    EXPECT_EQ(r.outsideDrawn, 0);
    EXPECT_EQ(r.deepMissed, 0);
    // Followed to a hundredth of a pixel instead, almost no centre would be missed.
    EXPECT_GE(r.shallowMissed, 3);
}

TEST(DeviceGlyphFlatten, OtherGlyphsAndLargeGlyphsFollowTheirCurvesClosely)
{
    const std::vector<Case> cases = {
        // An embedded font's glyph: a hundredth of a pixel.
        { 10000, 700, 0, 0.029, 0.012 },
        // A device glyph at 200 px to the em: its em share would be 4 px, but no shape
        // is followed more coarsely than a tenth of a pixel.
        { 1000, 700, 20, 0.2, 0.1 },
    };
    for (const Case& c : cases) {
        const Result r = drawArch(c);
        EXPECT_GT(r.inside, 2000) << c.glyphTolerance;
        EXPECT_EQ(r.outsideDrawn, 0) << c.glyphTolerance;
        EXPECT_EQ(r.deepMissed, 0) << c.glyphTolerance;
    }
}
