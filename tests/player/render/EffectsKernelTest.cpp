// The filter kernels on small pictures made here: blur spreads, shadows, glows,
// bevels, colour matrices, convolutions, and the reading of FILTERLIST bytes.

#include "player/render/Filter.h"
#include "player/swf/FilterReader.h"
#include "player/swf/FilterWriter.h"
#include "player/render/FilterEffects.h"
#include "player/render/LayerCache.h"
#include "tools/SwfWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <tuple>
#include <vector>

using namespace player;

namespace {

// A transparent picture with opaque premultiplied pixels set by `paint`.
LayerImage picture(int w, int h)
{
    LayerImage img;
    img.reset(0, 0, w, h);
    return img;
}

void setPixel(LayerImage& img, int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    uint8_t* p = img.row(y) + x * 4;
    p[0] = r;
    p[1] = g;
    p[2] = b;
    p[3] = a;
}

void fillRect(LayerImage& img, int x0, int y0, int x1, int y1, uint8_t r, uint8_t g, uint8_t b)
{
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            setPixel(img, x, y, r, g, b, 255);
}

const uint8_t* px(const LayerImage& img, int x, int y) { return img.row(y) + x * 4; }

Filter blurFilter(double bx, double by, int passes)
{
    Filter f;
    f.kind = Filter::Blur;
    f.blurX = bx;
    f.blurY = by;
    f.passes = passes;
    return f;
}

Filter glowFilter(Rgba c, double blur)
{
    Filter f;
    f.kind = Filter::Glow;
    f.color = c;
    f.blurX = f.blurY = blur;
    return f;
}

}  // namespace

TEST(EffectsKernel, BoxWidthFollowsTheBlurAmount)
{
    // The box spans the blur amount, fractions included; 1 and less does not blur.
    const std::pair<double, double> cases[] = { { 0, 1 }, { 1, 1 }, { 1.5, 1.5 }, { 2, 2 }, { 4, 4 }, { 30, 30 },
        { std::nan(""), 1 }, { -5, 1 } };
    for (auto [blur, width] : cases)
        EXPECT_DOUBLE_EQ(FilterEffects::boxWidth(blur), width) << blur;
    EXPECT_LE(FilterEffects::boxWidth(1e12), 4097);
    // How far one pass spreads: half the box, a partly weighted outer sample counting whole.
    const std::pair<double, int> reaches[] = { { 1, 0 }, { 1.5, 1 }, { 3, 1 }, { 4, 2 }, { 5, 2 }, { 29, 14 },
        { 30, 15 }, { std::nan(""), 0 } };
    for (auto [width, reach] : reaches)
        EXPECT_EQ(FilterEffects::boxReach(width), reach) << width;
}

TEST(EffectsKernel, BoxWidthKeepsSixSignificantBits)
{
    // The fraction is cut to 1/32 below 2, 1/16 below 4, 1/8 below 8, 1/4 below
    // 16; from 32 on the width is whole.
    const std::pair<double, double> cases[] = { { 1.1, 1.09375 }, { 2.1, 2.0625 }, { 5.1, 5 }, { 5.2, 5.125 },
        { 5.6, 5.5 }, { 4.9 + 0.1, 5 }, { 8.2, 8 }, { 8.3, 8.25 }, { 20.3, 20 }, { 40.7, 40 } };
    for (auto [blur, width] : cases)
        EXPECT_DOUBLE_EQ(FilterEffects::boxWidth(blur), width) << blur;
    // A 5.1 box draws as a plain 5 box: nothing reaches the third sample out.
    std::vector<uint8_t> fine(11, 0), whole(11, 0);
    fine[5] = whole[5] = 255;
    FilterEffects::blurPlane(fine.data(), 11, 1, 5.1, 1, 1);
    FilterEffects::blurPlane(whole.data(), 11, 1, 5, 1, 1);
    EXPECT_EQ(fine, whole);
    EXPECT_EQ(fine[2], 0);
    EXPECT_EQ(fine[5], 51);
}

TEST(EffectsKernel, AnEvenBoxWeighsItsOuterSamplesByHalf)
{
    // A 4-wide box: three whole samples and half of each neighbour beyond, over 4;
    // means round down.
    std::vector<uint8_t> plane(11, 0);
    plane[5] = 255;
    FilterEffects::blurPlane(plane.data(), 11, 1, 4, 1, 1);
    const int want[11] = { 0, 0, 0, 31, 63, 63, 63, 31, 0, 0, 0 };
    for (int x = 0; x < 11; ++x)
        EXPECT_EQ(plane[x], want[x]) << x;
    // The same down a column.
    std::vector<uint8_t> column(11, 0);
    column[5] = 255;
    FilterEffects::blurPlane(column.data(), 1, 11, 1, 4, 1);
    for (int y = 0; y < 11; ++y)
        EXPECT_EQ(column[y], want[y]) << y;
    // A flat area stays flat where the box lies wholly inside it.
    std::vector<uint8_t> flat(9, 200);
    FilterEffects::blurPlane(flat.data(), 9, 1, 2.5, 1, 2);
    for (int x = 2; x < 7; ++x)
        EXPECT_EQ(flat[x], 200) << x;
    EXPECT_LT(flat[0], 200);
}

TEST(EffectsKernel, ABlurOfOneStaysSharpAtAnyScale)
{
    for (double scale : { 1.0, 2.0, 7.5 }) {
        LayerImage img = picture(9, 9);
        fillRect(img, 4, 4, 5, 5, 255, 255, 255);
        FilterEffects::apply(blurFilter(1, 1, 3), img, scale);
        EXPECT_EQ(px(img, 4, 4)[3], 255) << scale;
        EXPECT_EQ(px(img, 3, 4)[3], 0) << scale;
        EXPECT_EQ(filterPadding({ blurFilter(1, 1, 3) }, scale), FilterPadding {}) << scale;
    }
}

TEST(EffectsKernel, OnePassSpreadsAPixelOverItsBox)
{
    std::vector<uint8_t> plane(9 * 9, 0);
    plane[4 * 9 + 4] = 255;
    FilterEffects::blurPlane(plane.data(), 9, 9, 3, 3, 1);
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 9; ++x) {
            const bool inside = std::abs(x - 4) <= 1 && std::abs(y - 4) <= 1;
            EXPECT_EQ(plane[y * 9 + x], inside ? 255 / 9 : 0) << x << "," << y;
        }
    }
}

TEST(EffectsKernel, EachPassWidensTheSpread)
{
    // Two passes of a 3-box make a 5-wide tent: 1 2 3 2 1 (out of 9) along a row.
    std::vector<uint8_t> plane(11, 0);
    plane[5] = 252;
    FilterEffects::blurPlane(plane.data(), 11, 1, 3, 1, 2);
    const int want[11] = { 0, 0, 0, 28, 56, 84, 56, 28, 0, 0, 0 };
    for (int x = 0; x < 11; ++x)
        EXPECT_NEAR(plane[x], want[x], 1) << x;
}

TEST(EffectsKernel, BlurOnlyRunsAlongTheAxesAsked)
{
    std::vector<uint8_t> plane(7 * 7, 0);
    plane[3 * 7 + 3] = 210;
    FilterEffects::blurPlane(plane.data(), 7, 7, 7, 1, 1);
    for (int x = 0; x < 7; ++x)
        EXPECT_EQ(plane[3 * 7 + x], 30) << x;
    EXPECT_EQ(plane[2 * 7 + 3], 0);
    EXPECT_EQ(plane[4 * 7 + 3], 0);
}

TEST(EffectsKernel, BlurredImageStaysPremultiplied)
{
    LayerImage img = picture(12, 12);
    fillRect(img, 4, 4, 8, 8, 200, 40, 90);
    setPixel(img, 2, 2, 30, 30, 30, 60);
    FilterEffects::apply(blurFilter(4, 4, 3), img, 1.0);
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) {
            const uint8_t* p = px(img, x, y);
            EXPECT_LE(p[0], p[3]);
            EXPECT_LE(p[1], p[3]);
            EXPECT_LE(p[2], p[3]);
        }
    }
    // The centre of the square is lighter, its surroundings now coloured.
    EXPECT_LT(px(img, 5, 5)[3], 255);
    EXPECT_GT(px(img, 3, 5)[3], 0);
}

TEST(EffectsKernel, FilterSizesFollowTheStageScale)
{
    const Filter f = blurFilter(10, 0, 1);
    LayerImage one = picture(61, 1), two = picture(61, 1);
    fillRect(one, 30, 0, 31, 1, 255, 255, 255);
    fillRect(two, 30, 0, 31, 1, 255, 255, 255);
    FilterEffects::apply(f, one, 1.0);
    FilterEffects::apply(f, two, 2.0);
    auto reach = [](const LayerImage& img) {
        int n = 0;
        for (int x = 0; x < img.width; ++x)
            n += px(img, x, 0)[3] > 0;
        return n;
    };
    // 10 pixels: 9 whole samples and two halves; at twice the scale the 9 beyond
    // the sharp pixel double: 19 whole samples.
    EXPECT_EQ(reach(one), 11);
    EXPECT_EQ(reach(two), 19);
    EXPECT_EQ(filterPadding({ f }, 1.0), (FilterPadding { 5, 0, 5, 0 }));
    EXPECT_EQ(filterPadding({ f }, 2.0), (FilterPadding { 9, 0, 9, 0 }));
}

TEST(EffectsKernel, PaddingGrowsWithPassesAndShadowOffsets)
{
    Filter blur = blurFilter(5, 9, 3);
    EXPECT_EQ(filterPadding({ blur }, 1.0), (FilterPadding { 6, 12, 6, 12 }));
    Filter shadow;
    shadow.kind = Filter::DropShadow;
    shadow.blurX = shadow.blurY = 0;
    shadow.angle = 0;
    shadow.distance = 7;
    EXPECT_EQ(filterPadding({ shadow }, 1.0), (FilterPadding { 0, 0, 7, 0 }));
    shadow.angle = 3.14159265358979 / 2;
    EXPECT_EQ(filterPadding({ shadow }, 1.0), (FilterPadding { 0, 0, 0, 7 }));
    // Filters in a list work on what the previous ones made: their growth adds up.
    EXPECT_EQ(filterPadding({ blur, shadow }, 1.0), (FilterPadding { 6, 12, 6, 19 }));
    Filter matrix;
    matrix.kind = Filter::ColorMatrix;
    EXPECT_EQ(filterPadding({ matrix }, 3.0), (FilterPadding {}));
}

TEST(EffectsKernel, DropShadowFallsAlongItsAngle)
{
    Filter f;
    f.kind = Filter::DropShadow;
    f.color = { 0, 0, 255, 255 };
    f.blurX = f.blurY = 0;
    f.angle = 0;
    f.distance = 3;
    f.compositeSource = false;  // hide the object: the shadow alone
    LayerImage img = picture(10, 10);
    setPixel(img, 2, 5, 255, 255, 255, 255);
    FilterEffects::apply(f, img, 1.0);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            const uint8_t* p = px(img, x, y);
            if (x == 5 && y == 5) {
                EXPECT_EQ(p[2], 255);
                EXPECT_EQ(p[3], 255);
                EXPECT_EQ(p[0], 0);
            } else {
                EXPECT_EQ(p[3], 0) << x << "," << y;
            }
        }
    }
}

TEST(EffectsKernel, ShadowSitsBehindTheObject)
{
    Filter f;
    f.kind = Filter::DropShadow;
    f.color = { 0, 0, 0, 255 };
    f.blurX = f.blurY = 0;
    f.angle = 0;
    f.distance = 2;
    LayerImage img = picture(10, 3);
    fillRect(img, 2, 0, 5, 3, 255, 0, 0);
    FilterEffects::apply(f, img, 1.0);
    EXPECT_EQ(px(img, 4, 1)[0], 255);  // object over its own shadow
    EXPECT_EQ(px(img, 6, 1)[0], 0);    // shadow beyond the object
    EXPECT_EQ(px(img, 6, 1)[3], 255);
    EXPECT_EQ(px(img, 7, 1)[3], 0);
}

TEST(EffectsKernel, GlowVariants)
{
    // A 5 × 5 white square in a 15 × 15 picture, a red glow of 3 pixels.
    struct Case {
        const char* name;
        bool inner, knockout;
        // Expected at a pixel just outside, on the inner edge and in the middle.
        bool outsideRed, edgeRed, middleWhite;
    };
    const Case cases[] = {
        { "outer", false, false, true, false, true },
        { "outer knockout", false, true, true, false, false },
        { "inner", true, false, false, true, true },
        { "inner knockout", true, true, false, true, false },
    };
    for (const Case& c : cases) {
        LayerImage img = picture(15, 15);
        fillRect(img, 5, 5, 10, 10, 255, 255, 255);
        Filter f = glowFilter({ 255, 0, 0, 255 }, 3);
        f.inner = c.inner;
        f.knockout = c.knockout;
        FilterEffects::apply(f, img, 1.0);
        const uint8_t* outside = px(img, 4, 7);
        const uint8_t* edge = px(img, 5, 7);
        const uint8_t* middle = px(img, 7, 7);
        EXPECT_EQ(outside[3] > 0 && outside[1] == 0, c.outsideRed) << c.name;
        EXPECT_EQ(edge[0] > edge[1], c.edgeRed) << c.name;
        EXPECT_EQ(middle[0] == 255 && middle[1] == 255 && middle[3] == 255, c.middleWhite) << c.name;
        if (c.knockout && !c.inner) {
            EXPECT_EQ(middle[3], 0) << c.name;
        }
    }
}

TEST(EffectsKernel, StrengthScalesTheGlowUpToOpaque)
{
    LayerImage weak = picture(9, 1), strong = picture(9, 1);
    fillRect(weak, 4, 0, 5, 1, 255, 255, 255);
    fillRect(strong, 4, 0, 5, 1, 255, 255, 255);
    Filter f = glowFilter({ 0, 255, 0, 255 }, 5);
    f.blurY = 0;
    FilterEffects::apply(f, weak, 1.0);
    f.strength = 10;
    FilterEffects::apply(f, strong, 1.0);
    EXPECT_EQ(px(weak, 3, 0)[3], 255 / 5);
    EXPECT_EQ(px(strong, 3, 0)[3], 255);
}

TEST(EffectsKernel, BevelLightsOneSideAndShadesTheOther)
{
    Filter f;
    f.kind = Filter::Bevel;
    f.highlight = { 255, 255, 255, 255 };
    f.color = { 0, 0, 0, 255 };
    f.blurX = f.blurY = 0;
    f.angle = 3.14159265358979 / 4;  // light from the top left
    f.distance = 1;
    f.inner = true;
    f.strength = 1;
    LayerImage img = picture(12, 12);
    fillRect(img, 3, 3, 9, 9, 128, 128, 128);
    FilterEffects::apply(f, img, 1.0);
    EXPECT_EQ(px(img, 3, 3)[0], 255);  // top-left inner corner lit
    EXPECT_EQ(px(img, 8, 8)[0], 0);    // bottom-right inner corner shaded
    EXPECT_EQ(px(img, 6, 6)[0], 128);  // flat middle untouched
    EXPECT_EQ(px(img, 2, 2)[3], 0);    // an inner bevel draws nothing outside
}

TEST(EffectsKernel, GradientGlowTakesItsColoursFromTheRamp)
{
    Filter f;
    f.kind = Filter::GradientGlow;
    f.gradientColors = { { 0, 0, 0, 0 }, { 0, 0, 255, 255 } };
    f.gradientRatios = { 0, 255 };
    f.blurX = 3;
    f.blurY = 0;
    f.distance = 0;
    const auto ramp = FilterEffects::gradientRamp(f);
    EXPECT_EQ(ramp[0][3], 0);
    EXPECT_EQ(ramp[255][2], 255);
    EXPECT_NEAR(ramp[128][3], 128, 1);
    LayerImage img = picture(7, 1);
    fillRect(img, 3, 0, 4, 1, 255, 0, 0);
    FilterEffects::apply(f, img, 1.0);
    EXPECT_EQ(px(img, 2, 0)[0], 0);
    EXPECT_GT(px(img, 2, 0)[2], 0);
    EXPECT_EQ(px(img, 0, 0)[3], 0);
}

TEST(EffectsKernel, GradientGlowShowsNothingWhereThereIsNoGlow)
{
    // An opaque first colour: it still paints only where some glow reaches.
    struct Case {
        bool inner;
        int x;  // a pixel with no glow: deep inside (inner) or far outside (outer)
    };
    for (const Case c : { Case { true, 5 }, Case { false, 0 } }) {
        Filter f;
        f.kind = Filter::GradientGlow;
        f.gradientColors = { { 255, 0, 0, 255 }, { 0, 0, 255, 255 } };
        f.gradientRatios = { 0, 255 };
        f.blurX = 1;
        f.blurY = 0;
        f.distance = 0;
        f.inner = c.inner;
        LayerImage img = picture(11, 1);
        fillRect(img, 3, 0, 8, 1, 0, 255, 0);
        FilterEffects::apply(f, img, 1.0);
        EXPECT_EQ(px(img, c.x, 0)[0], 0) << c.inner;
        EXPECT_EQ(px(img, c.x, 0)[1], c.inner ? 255 : 0) << c.inner;
    }
}

TEST(EffectsKernel, ColorMatrixSwapsChannelsAndAddsOffsets)
{
    std::array<float, 20> m {};
    // r' = b, g' = g, b' = r + 10, a' = a
    m[2] = 1;
    m[6] = 1;
    m[10] = 1;
    m[14] = 10;
    m[18] = 1;
    LayerImage img = picture(2, 1);
    setPixel(img, 0, 0, 200, 100, 50, 255);
    setPixel(img, 1, 0, 50, 25, 0, 128);  // half-transparent (100, 50, 0)
    FilterEffects::colorMatrix(img, m);
    EXPECT_EQ(px(img, 0, 0)[0], 50);
    EXPECT_EQ(px(img, 0, 0)[1], 100);
    EXPECT_EQ(px(img, 0, 0)[2], 210);
    EXPECT_EQ(px(img, 0, 0)[3], 255);
    EXPECT_NEAR(px(img, 1, 0)[0], 0, 1);
    EXPECT_NEAR(px(img, 1, 0)[2], 55, 1);
    EXPECT_EQ(px(img, 1, 0)[3], 128);
}

TEST(EffectsKernel, Convolutions)
{
    auto single = [] {
        LayerImage img = picture(5, 5);
        setPixel(img, 2, 2, 90, 90, 90, 255);
        fillRect(img, 0, 0, 5, 5, 0, 0, 0);
        setPixel(img, 2, 2, 90, 90, 90, 255);
        return img;
    };
    Filter f;
    f.kind = Filter::Convolution;
    f.matrixX = f.matrixY = 3;
    f.matrix = { 0, 0, 0, 0, 1, 0, 0, 0, 0 };
    LayerImage same = single();
    FilterEffects::convolve(same, f);
    EXPECT_EQ(px(same, 2, 2)[0], 90);
    EXPECT_EQ(px(same, 1, 2)[0], 0);

    f.matrix.assign(9, 1.f);
    f.divisor = 9;
    LayerImage spread = single();
    FilterEffects::convolve(spread, f);
    EXPECT_EQ(px(spread, 1, 1)[0], 10);
    EXPECT_EQ(px(spread, 0, 0)[0], 0);

    f.bias = 20;
    LayerImage biased = single();
    FilterEffects::convolve(biased, f);
    EXPECT_EQ(px(biased, 0, 0)[0], 20);

    // Without clamping, samples beyond the edge take the default colour.
    f.bias = 0;
    f.clamp = false;
    f.defaultColor = { 255, 0, 0, 255 };
    LayerImage edged = single();
    FilterEffects::convolve(edged, f);
    EXPECT_EQ(px(edged, 0, 2)[0], (3 * 255) / 9);
    EXPECT_EQ(px(edged, 2, 2)[0], 10);

    // Alpha follows the kernel unless it is preserved.
    LayerImage dot = picture(3, 3);
    setPixel(dot, 1, 1, 255, 255, 255, 255);
    f.clamp = true;
    f.preserveAlpha = false;
    FilterEffects::convolve(dot, f);
    EXPECT_EQ(px(dot, 0, 0)[3], 255 / 9);
}

TEST(EffectsKernel, OversizedConvolutionLeavesTheImageAlone)
{
    LayerImage img;
    ASSERT_TRUE(img.reset(0, 0, 4096, 1024));
    fillRect(img, 0, 0, 8, 8, 10, 20, 30);
    Filter f;
    f.kind = Filter::Convolution;
    f.matrixX = f.matrixY = 15;
    f.matrix.assign(225, 1.f);
    f.divisor = 225;
    FilterEffects::convolve(img, f);
    EXPECT_EQ(px(img, 0, 0)[0], 10);
}

TEST(EffectsKernel, HostilePassCountsAreCutOnLargeLayers)
{
    EXPECT_EQ(FilterEffects::affordablePasses(15, 100 * 100), 15);
    EXPECT_EQ(FilterEffects::affordablePasses(3, 0), 3);
    EXPECT_GE(FilterEffects::affordablePasses(15, size_t(16) << 20), 1);
    EXPECT_LT(FilterEffects::affordablePasses(15, size_t(16) << 20), 15);
    EXPECT_EQ(FilterEffects::affordablePasses(0, 10), 0);
    // A wide blur at quality 15 over a 1024 x 1024 layer (found by fuzzing: it
    // stalled for seconds): the usual three passes stay, the rest are cut.
    EXPECT_EQ(FilterEffects::affordablePasses(3, size_t(1024) * 1024 * 4), 3);
    EXPECT_LE(FilterEffects::affordablePasses(15, size_t(1024) * 1024 * 4), 4);
}

TEST(EffectsKernel, LayerSizesAreBounded)
{
    LayerImage img;
    EXPECT_FALSE(img.reset(0, 0, kMaxLayerSide + 1, 1));
    EXPECT_FALSE(img.reset(0, 0, 8000, 8000));
    EXPECT_FALSE(img.reset(0, 0, 0, 10));
    EXPECT_TRUE(img.empty());
    EXPECT_TRUE(img.reset(-5, 7, 3, 2));
    EXPECT_EQ(img.bytes(), 24u);
    EXPECT_EQ(img.x, -5);
}

TEST(EffectsKernel, ColorTransformOfALayer)
{
    LayerImage img = picture(2, 1);
    setPixel(img, 0, 0, 100, 50, 0, 255);
    setPixel(img, 1, 0, 0, 0, 0, 0);
    ColorTransform half;
    half.am = 128;
    LayerImage a = img;
    FilterEffects::applyColorTransform(a, half);
    EXPECT_EQ(px(a, 0, 0)[0], 50);
    EXPECT_EQ(px(a, 0, 0)[3], 128);  // 127.5, rounded
    ColorTransform tint;
    tint.ra = 100;
    tint.aa = 255;  // also fills the transparent pixel
    LayerImage b = img;
    FilterEffects::applyColorTransform(b, tint);
    EXPECT_EQ(px(b, 0, 0)[0], 200);
    EXPECT_EQ(px(b, 1, 0)[0], 100);
    EXPECT_EQ(px(b, 1, 0)[3], 255);
}

// ---- reading FILTERLIST bytes --------------------------------------------------

TEST(EffectsFilterList, WriterRecordsReadBack)
{
    using W = swfwriter::Filter;
    std::vector<W> in(8);
    in[0].kind = W::DropShadow;
    in[0].color = { 10, 20, 30, 40 };
    in[0].blurX = 6.5;
    in[0].blurY = 2;
    in[0].angle = 1.25;
    in[0].distance = -3;
    in[0].strength = 2.5;
    in[0].inner = true;
    in[0].passes = 3;
    in[1].kind = W::Blur;
    in[1].blurX = 12;
    in[1].blurY = 0.5;
    in[1].passes = 15;
    in[2].kind = W::Glow;
    in[2].knockout = true;
    in[2].compositeSource = false;
    in[3].kind = W::Bevel;
    in[3].highlight = { 1, 2, 3, 4 };
    in[3].color = { 5, 6, 7, 8 };
    in[3].onTop = true;
    in[4].kind = W::GradientGlow;
    in[4].gradient = { { 0, { 0, 0, 0, 0 } }, { 200, { 9, 9, 9, 255 } } };
    in[5].kind = W::Convolution;
    in[5].matrixX = 2;
    in[5].matrixY = 3;
    in[5].matrix = { 1, 2, 3, 4, 5, 6 };
    in[5].divisor = 21;
    in[5].bias = -4;
    in[5].clamp = false;
    in[5].preserveAlpha = false;
    in[6].kind = W::ColorMatrix;
    in[6].colorMatrix.assign(20, 0.5f);
    in[7].kind = W::GradientBevel;
    in[7].gradient = { { 0, { 255, 255, 255, 255 } }, { 128, { 0, 0, 0, 0 } }, { 255, { 0, 0, 0, 255 } } };
    const swfwriter::Bytes bytes = swfwriter::encodeFilterList(in);
    const std::vector<Filter> out = parseFilterList(bytes.data(), bytes.size());
    ASSERT_EQ(out.size(), 8u);
    EXPECT_EQ(out[0].kind, Filter::DropShadow);
    EXPECT_EQ(out[0].color, (Rgba { 10, 20, 30, 40 }));
    EXPECT_DOUBLE_EQ(out[0].blurX, 6.5);
    EXPECT_NEAR(out[0].angle, 1.25, 1e-4);
    EXPECT_DOUBLE_EQ(out[0].distance, -3);
    EXPECT_DOUBLE_EQ(out[0].strength, 2.5);
    EXPECT_TRUE(out[0].inner);
    EXPECT_EQ(out[0].passes, 3);
    EXPECT_EQ(out[1].passes, 15);
    EXPECT_DOUBLE_EQ(out[1].blurY, 0.5);
    EXPECT_TRUE(out[2].knockout);
    EXPECT_FALSE(out[2].compositeSource);
    EXPECT_EQ(out[3].highlight, (Rgba { 1, 2, 3, 4 }));
    EXPECT_EQ(out[3].color, (Rgba { 5, 6, 7, 8 }));
    EXPECT_TRUE(out[3].onTop);
    ASSERT_EQ(out[4].gradientColors.size(), 2u);
    EXPECT_EQ(out[4].gradientRatios[1], 200);
    EXPECT_EQ(out[5].matrixX, 2);
    EXPECT_EQ(out[5].matrix, (std::vector<float> { 1, 2, 3, 4, 5, 6 }));
    EXPECT_FLOAT_EQ(out[5].bias, -4);
    EXPECT_FALSE(out[5].clamp);
    EXPECT_FALSE(out[5].preserveAlpha);
    EXPECT_FLOAT_EQ(out[6].colorMatrix[19], 0.5f);
    EXPECT_EQ(out[7].gradientColors.size(), 3u);
}

TEST(EffectsFilterList, DamagedOrHostileListsReadSafely)
{
    using W = swfwriter::Filter;
    W blur;
    blur.kind = W::Blur;
    blur.blurX = 1000;  // beyond what the Flash Player accepts
    blur.blurY = -20;
    W glow;
    glow.kind = W::Glow;
    const swfwriter::Bytes bytes = swfwriter::encodeFilterList({ blur, glow });
    auto all = parseFilterList(bytes.data(), bytes.size());
    ASSERT_EQ(all.size(), 2u);
    EXPECT_DOUBLE_EQ(all[0].blurX, kMaxBlur);
    EXPECT_DOUBLE_EQ(all[0].blurY, 0);
    // Cut inside the second record: the first survives.
    EXPECT_EQ(parseFilterList(bytes.data(), bytes.size() - 3).size(), 1u);
    // An unknown filter id ends the list.
    swfwriter::Bytes unknown = { 2, 1, 0, 0, 4, 0, 0, 0, 4, 0, 8, 9, 1, 2, 3 };
    EXPECT_EQ(parseFilterList(unknown.data(), unknown.size()).size(), 1u);
    // A convolution claiming a 255 × 255 matrix with no bytes behind it.
    swfwriter::Bytes conv = { 1, 5, 255, 255, 0, 0, 128, 63, 0, 0, 0, 0 };
    EXPECT_TRUE(parseFilterList(conv.data(), conv.size()).empty());
    EXPECT_TRUE(parseFilterList(nullptr, 0).empty());
}

TEST(EffectsFilterList, ConvolutionsBeyondFifteenDoNothing)
{
    swfwriter::Filter c;
    c.kind = swfwriter::Filter::Convolution;
    c.matrixX = 16;
    c.matrixY = 1;
    c.matrix.assign(16, 1.f);
    const swfwriter::Bytes bytes = swfwriter::encodeFilterList({ c });
    auto out = parseFilterList(bytes.data(), bytes.size());
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].matrixX, 0);
    LayerImage img = picture(3, 3);
    fillRect(img, 0, 0, 3, 3, 10, 10, 10);
    FilterEffects::apply(out[0], img, 1.0);
    EXPECT_EQ(px(img, 1, 1)[0], 10);
}

// ---- kept layers ----------------------------------------------------------------

TEST(EffectsLayerCache, KeepsLayersOfObjectsStillDrawn)
{
    LayerCache cache;
    LayerImage a;
    a.reset(0, 0, 4, 4);
    cache.store(1, 111, std::move(a));
    EXPECT_NE(cache.find(1, 111), nullptr);
    EXPECT_EQ(cache.find(1, 222), nullptr);  // drawn differently now
    EXPECT_EQ(cache.find(2, 111), nullptr);
    cache.endFrame();
    EXPECT_EQ(cache.size(), 1u);
    // A frame that does not draw object 1 lets its layer go.
    cache.endFrame();
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(cache.bytes(), 0u);
}

TEST(EffectsLayerCache, StaysWithinItsBudget)
{
    LayerCache cache;
    size_t stored = 0;
    for (uintptr_t owner = 1; owner < 40; ++owner) {
        LayerImage img;
        ASSERT_TRUE(img.reset(0, 0, 2048, 1024));  // 8 MB each
        cache.store(owner, owner, std::move(img));
        stored += cache.find(owner, owner) != nullptr;
        EXPECT_LE(cache.bytes(), LayerCache::kBudget);
    }
    EXPECT_LT(stored, 39u);
    EXPECT_GT(stored, 0u);
}

TEST(EffectsKernel, EvenBoxTakesHalfOfItsEndPixels)
{
    // A 2-box reaches one pixel each way at half weight: 1/4 1/2 1/4, along rows and columns.
    std::vector<uint8_t> plane(7 * 7, 0);
    plane[3 * 7 + 3] = 240;
    FilterEffects::blurPlane(plane.data(), 7, 7, 2, 2, 1);
    const int k[7] = { 0, 0, 1, 2, 1, 0, 0 };
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 7; ++x)
            EXPECT_NEAR(plane[y * 7 + x], 240 * k[x] * k[y] / 16, 1) << x << "," << y;
    }
    // A 4-box: 1/8 1/4 1/4 1/4 1/8.
    std::vector<uint8_t> row(9, 0);
    row[4] = 240;
    FilterEffects::blurPlane(row.data(), 9, 1, 4, 1, 1);
    const int want[9] = { 0, 0, 30, 60, 60, 60, 30, 0, 0 };
    for (int x = 0; x < 9; ++x)
        EXPECT_NEAR(row[x], want[x], 1) << x;
}

TEST(EffectsKernel, BlurOfTwoPixelsShowsOnlyAtTheStagesOwnSize)
{
    // A blur of 2 at the stage's size spreads a pixel over its neighbours; a blur of 1
    // drawn twice as large (also 2 device pixels) leaves it sharp.
    for (const auto& [blur, scale, spreads] : { std::tuple { 2.0, 1.0, true }, std::tuple { 1.0, 2.0, false } }) {
        LayerImage img = picture(7, 7);
        setPixel(img, 3, 3, 200, 0, 0, 200);
        Filter f;
        f.kind = Filter::Blur;
        f.blurX = f.blurY = blur;
        f.passes = 1;
        FilterEffects::apply(f, img, scale);
        const int left = img.width > 0 ? img.row(3)[2 * 4 + 3] : 0;
        if (spreads)
            EXPECT_NEAR(left, 200 / 8, 1) << blur << " at " << scale;
        else
            EXPECT_EQ(left, 0) << blur << " at " << scale;
    }
}

TEST(EffectsFilterList, WrittenListsReadBackAsTheyWere)
{
    // Values the record's fields hold exactly come back unchanged, for every kind.
    std::vector<Filter> in(8);
    in[0].kind = Filter::DropShadow;
    in[0].color = { 10, 20, 30, 40 };
    in[0].blurX = 6.5;
    in[0].blurY = 2.25;
    in[0].angle = 1.25;
    in[0].distance = -3;
    in[0].strength = 2.5;
    in[0].inner = true;
    in[0].passes = 3;
    in[1].kind = Filter::Blur;
    in[1].blurX = 255;
    in[1].passes = 15;
    in[2].kind = Filter::Glow;
    in[2].knockout = true;
    in[2].compositeSource = false;
    in[3].kind = Filter::Bevel;
    in[3].highlight = { 1, 2, 3, 4 };
    in[3].color = { 5, 6, 7, 8 };
    in[3].onTop = true;
    in[3].passes = 2;
    for (const Filter::Kind k : { Filter::GradientGlow, Filter::GradientBevel }) {
        Filter& g = in[k];
        g.kind = k;
        g.gradientColors = { { 255, 0, 0, 255 }, { 0, 0, 255, 128 } };
        g.gradientRatios = { 0, 200 };
        g.distance = 4;
    }
    in[5].kind = Filter::Convolution;
    in[5].matrixX = 3;
    in[5].matrixY = 2;
    in[5].matrix = { 1, 2, 3, 4, 5, -6.5f };
    in[5].divisor = 9;
    in[5].bias = -4;
    in[5].defaultColor = { 9, 8, 7, 6 };
    in[5].clamp = false;
    in[6].kind = Filter::ColorMatrix;
    for (size_t i = 0; i < 20; ++i)
        in[6].colorMatrix[i] = static_cast<float>(i) * 0.25f;
    const std::vector<uint8_t> bytes = writeFilterList(in);
    EXPECT_EQ(parseFilterList(bytes.data(), bytes.size()), in);
    // Fractions finer than the fields are cut towards zero.
    Filter fine;
    fine.kind = Filter::Glow;
    fine.blurX = 1.0 + 0.9 / 65536;
    fine.strength = -(1.0 + 0.9 / 256);
    const std::vector<uint8_t> cut = writeFilterList({ fine });
    const auto back = parseFilterList(cut.data(), cut.size());
    ASSERT_EQ(back.size(), 1u);
    EXPECT_DOUBLE_EQ(back[0].blurX, 1.0);
    EXPECT_DOUBLE_EQ(back[0].strength, 0);  // -1 is cut, then brought into 0..255
    EXPECT_EQ(writeFilterList({}), (std::vector<uint8_t> { 0 }));
}
