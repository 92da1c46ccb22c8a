// Which gradient table entry a pixel takes: without anti-aliasing the entry
// its position falls in, smoothed the one nearest its centre.

#include "player/render/Paint.h"

#include <gtest/gtest.h>

namespace {

using player::Gradient;
using player::Paint;

/// A black-to-white linear paint whose entry i is grey level i, placed so that
/// pixel x's centre is at x + 0.25 table entries.
Paint greyRamp(bool wholeEntries)
{
    Gradient g;
    g.stops = { { 0, { 0, 0, 0, 255 } }, { 255, { 255, 255, 255, 255 } } };
    Paint p;
    p.kind = Paint::Linear;
    p.table = player::makeGradientTable(g, player::ColorTransform {});
    // t = (u + 16384) / 32768 and t x 256 = x + 0.25 at the centre x + 0.5.
    p.inverse.a = 128;
    p.inverse.tx = -16384 - 0.25 * 128;
    p.wholeEntries = wholeEntries;
    return p;
}

TEST(PaintGradient, AliasedPixelsTakeTheEntryTheyFallInSmoothedOnesTheNearest)
{
    struct Case {
        bool wholeEntries;
        int x, grey;
    } cases[] = {
        { true, 0, 0 }, { true, 10, 10 }, { true, 200, 200 }, { true, 255, 255 },
        { false, 0, 0 }, { false, 10, 9 }, { false, 200, 199 }, { false, 255, 254 },
    };
    for (const Case& c : cases) {
        const Paint p = greyRamp(c.wholeEntries);
        float out[4];
        p.shade(c.x, c.x + 1, 0, out);
        EXPECT_FLOAT_EQ(out[0], float(c.grey)) << c.wholeEntries << " x " << c.x;
        EXPECT_FLOAT_EQ(out[3], 255.f) << c.wholeEntries << " x " << c.x;
    }
}

}  // namespace
