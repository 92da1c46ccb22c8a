// Bevels and glows on small pictures made here: the box of the shadow/glow/bevel
// blur, how strength meets a glow colour's alpha, and where each kind of bevel
// (inner, outer, full, knocked out) is painted against a half-transparent object.

#include "player/render/Filter.h"
#include "player/render/FilterEffects.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using namespace player;

namespace {

using Pixel = std::array<int, 4>;

LayerImage row(int w)
{
    LayerImage img;
    img.reset(0, 0, w, 1);
    return img;
}

void set(LayerImage& img, int x, Pixel p)
{
    uint8_t* d = img.row(0) + x * 4;
    for (int k = 0; k < 4; ++k)
        d[k] = static_cast<uint8_t>(p[k]);
}

Pixel at(const LayerImage& img, int x)
{
    const uint8_t* d = img.row(0) + x * 4;
    return { d[0], d[1], d[2], d[3] };
}

// A single opaque sample in the middle of a row of 21, blurred along the row.
std::vector<int> spreadOfOneSample(double blur)
{
    std::vector<uint8_t> plane(21, 0);
    plane[10] = 255;
    FilterEffects::blurPlane(plane.data(), 21, 1, FilterEffects::boxWidth(blur), 1, 1);
    return { plane.begin(), plane.end() };
}

}  // namespace

TEST(EffectsBevel, ShadowBlurBoxIsAsWideAsTheBlur)
{
    struct Case {
        double blur;
        // Value at distance 0, 1, ... from the sample (symmetric), then zero.
        std::vector<int> side;
    };
    const Case cases[] = {
        // 9 whole taps and two half ones: 255/10 inside, 255/20 at the ends (rounded down).
        { 10, { 25, 25, 25, 25, 25, 12 } },
        // Odd amounts are plain boxes.
        { 5, { 51, 51, 51 } },
        // 7 whole taps and two quarter ones (7.5 in all).
        { 7.5, { 34, 34, 34, 34, 8 } },
        // Even narrow amounts too: 3 whole taps and two half ones.
        { 4, { 63, 63, 31 } },
        { 2, { 127, 63 } },
        // A blur of one or less leaves the picture alone.
        { 1, { 255 } },
        { 0, { 255 } },
    };
    for (const Case& c : cases) {
        const std::vector<int> got = spreadOfOneSample(c.blur);
        for (int d = 0; d <= 10; ++d) {
            const int want = d < static_cast<int>(c.side.size()) ? c.side[d] : 0;
            EXPECT_EQ(got[10 + d], want) << "blur " << c.blur << " at +" << d;
            EXPECT_EQ(got[10 - d], want) << "blur " << c.blur << " at -" << d;
        }
        EXPECT_EQ(FilterEffects::boxReach(FilterEffects::boxWidth(c.blur)), static_cast<int>(c.side.size()) - 1) << c.blur;
    }
}

TEST(EffectsBevel, ShadowBlurGrowsTheLayerByItsReach)
{
    Filter glow;
    glow.kind = Filter::Glow;
    glow.blurX = 10;
    glow.blurY = 4;
    glow.passes = 2;
    // 5 pixels a pass across and 2 down (the half taps reach one further).
    EXPECT_EQ(filterPadding({ glow }, 1.0), (FilterPadding { 10, 4, 10, 4 }));
    // At twice the scale the amount beyond one pixel doubles: boxes of 19 and 7,
    // whole taps only, reaching 9 and 3 a pass.
    EXPECT_EQ(filterPadding({ glow }, 2.0), (FilterPadding { 18, 6, 18, 6 }));
}

TEST(EffectsBevel, HostileBlursStayBounded)
{
    EXPECT_EQ(FilterEffects::boxReach(FilterEffects::boxWidth(1e300)), 2048);
    EXPECT_EQ(FilterEffects::boxReach(FilterEffects::boxWidth(-1)), 0);
    // A box far wider than the plane sees all of it from every pixel: the result is flat.
    std::vector<uint8_t> plane(16 * 16, 0);
    plane[5 * 16 + 9] = 255;
    FilterEffects::blurPlane(plane.data(), 16, 16, 1e9, 1e9, 1000);
    for (uint8_t v : plane)
        EXPECT_EQ(v, plane[0]);
    FilterEffects::blurPlane(nullptr, 0, 0, 10, 10, 1);
}

TEST(EffectsBevel, StrengthSaturatesBeforeTheColourAlphaApplies)
{
    // An opaque run x = 5..15 with a glow of half-transparent blue, blurred 10 along the row.
    Filter f;
    f.kind = Filter::Glow;
    f.color = { 0, 0, 255, 128 };
    f.blurX = 10;
    f.blurY = 0;
    f.strength = 4;
    LayerImage img = row(21);
    for (int x = 5; x <= 15; ++x)
        set(img, x, { 255, 255, 255, 255 });
    FilterEffects::apply(f, img, 1.0);
    // Next to the run the blurred alpha (115) times 4 is past opaque: the glow is as
    // strong as its colour allows, half.
    EXPECT_EQ(at(img, 4), (Pixel { 0, 0, 128, 128 }));
    EXPECT_EQ(at(img, 16), (Pixel { 0, 0, 128, 128 }));
    // Five pixels out only a half tap reaches the run: 12 × 4 = 48, then half of it.
    EXPECT_EQ(at(img, 0), (Pixel { 0, 0, 24, 24 }));
    EXPECT_EQ(at(img, 10), (Pixel { 255, 255, 255, 255 }));
}

TEST(EffectsBevel, EachKindPaintsItsSideOfTheEdge)
{
    // A half-transparent grey run x = 3..5; the light comes from the left, one pixel
    // away and unblurred, so x = 2..3 are lit (by half) and x = 5..6 shaded (by half).
    struct Case {
        const char* name;
        bool inner, onTop, knockout;
        Pixel x2, x3, x4, x5, x6;
    };
    const Pixel none { 0, 0, 0, 0 }, object { 64, 64, 64, 128 };
    const Pixel lit { 128, 128, 128, 128 }, shaded { 0, 0, 0, 128 };
    const Case cases[] = {
        // Painted onto the object only: its alpha is kept.
        { "inner", true, false, false, none, { 96, 96, 96, 128 }, object, { 32, 32, 32, 128 }, none },
        // Painted behind the object: it shows through where the object is not opaque.
        { "outer", false, false, false, lit, { 128, 128, 128, 192 }, object, { 64, 64, 64, 192 }, shaded },
        // Painted over everything.
        { "full", false, true, false, lit, { 160, 160, 160, 192 }, object, { 32, 32, 32, 192 }, shaded },
        // The bevel alone, cut to its side of the edge.
        { "inner knockout", true, false, true, none, { 64, 64, 64, 64 }, none, { 0, 0, 0, 64 }, none },
        { "outer knockout", false, false, true, lit, { 64, 64, 64, 64 }, none, { 0, 0, 0, 64 }, shaded },
        { "full knockout", false, true, true, lit, lit, none, shaded, shaded },
    };
    for (const Case& c : cases) {
        Filter f;
        f.kind = Filter::Bevel;
        f.highlight = { 255, 255, 255, 255 };
        f.color = { 0, 0, 0, 255 };
        f.blurX = f.blurY = 0;
        f.angle = 0;
        f.distance = 1;
        f.strength = 1;
        f.inner = c.inner;
        f.onTop = c.onTop;
        f.knockout = c.knockout;
        LayerImage img = row(9);
        for (int x = 3; x <= 5; ++x)
            set(img, x, object);
        FilterEffects::apply(f, img, 1.0);
        EXPECT_EQ(at(img, 1), none) << c.name;
        EXPECT_EQ(at(img, 2), c.x2) << c.name;
        EXPECT_EQ(at(img, 3), c.x3) << c.name;
        EXPECT_EQ(at(img, 4), c.x4) << c.name;
        EXPECT_EQ(at(img, 5), c.x5) << c.name;
        EXPECT_EQ(at(img, 6), c.x6) << c.name;
        EXPECT_EQ(at(img, 7), none) << c.name;
    }
}

TEST(EffectsBevel, StrengthMultipliesTheDifferenceUpToOpaque)
{
    // A full bevel of a quarter-transparent run: strength 3 lifts the lit side's
    // 64 to 192, strength 5 past opaque to 255.
    const std::pair<double, int> cases[] = { { 1, 64 }, { 3, 192 }, { 5, 255 } };
    for (auto [strength, alpha] : cases) {
        Filter f;
        f.kind = Filter::Bevel;
        f.highlight = { 255, 0, 0, 255 };
        f.color = { 0, 0, 255, 255 };
        f.distance = 1;
        f.strength = strength;
        f.onTop = true;
        f.knockout = true;
        LayerImage img = row(9);
        for (int x = 3; x <= 5; ++x)
            set(img, x, { 64, 64, 64, 64 });
        FilterEffects::apply(f, img, 1.0);
        EXPECT_EQ(at(img, 2), (Pixel { alpha, 0, 0, alpha })) << strength;
        EXPECT_EQ(at(img, 6), (Pixel { 0, 0, alpha, alpha })) << strength;
    }
}

TEST(EffectsBevel, GradientBevelFollowsTheSameSides)
{
    // A gradient bevel's ramp: shadow blue at 0, clear in the middle, highlight red at 255.
    Filter f;
    f.kind = Filter::GradientBevel;
    f.gradientColors = { { 0, 0, 255, 255 }, { 0, 0, 0, 0 }, { 255, 0, 0, 255 } };
    f.gradientRatios = { 0, 128, 255 };
    f.distance = 1;
    f.strength = 1;
    f.inner = true;
    LayerImage img = row(9);
    for (int x = 3; x <= 5; ++x)
        set(img, x, { 255, 255, 255, 255 });
    FilterEffects::apply(f, img, 1.0);
    EXPECT_EQ(at(img, 2)[3], 0);  // inner: nothing outside
    EXPECT_GT(at(img, 3)[0], at(img, 3)[2]);  // lit edge reddened
    EXPECT_GT(at(img, 5)[2], at(img, 5)[0]);  // shaded edge bluer
    EXPECT_EQ(at(img, 4), (Pixel { 255, 255, 255, 255 }));
    for (int x = 3; x <= 5; ++x)
        EXPECT_EQ(at(img, x)[3], 255);  // the object's alpha is kept
}
