// The blend modes on known colours: opaque pairs give the textbook results,
// transparent and partly covered sources leave the destination alone.

#include "player/render/BlendMode.h"

#include <gtest/gtest.h>

#include <array>

using namespace player;

namespace {

using Px = std::array<uint8_t, 4>;

Px blend(BlendMode m, Px src, Px dst, const uint8_t* cov = nullptr)
{
    blendSpan(m, dst.data(), src.data(), 1, cov);
    return dst;
}

::testing::AssertionResult near(Px a, Px b, int tol = 1)
{
    for (int i = 0; i < 4; ++i) {
        if (std::abs(a[i] - b[i]) > tol)
            return ::testing::AssertionFailure() << int(a[0]) << "," << int(a[1]) << "," << int(a[2]) << ","
                                                 << int(a[3]) << " vs " << int(b[0]) << "," << int(b[1]) << ","
                                                 << int(b[2]) << "," << int(b[3]);
    }
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST(EffectsBlend, OpaqueColours)
{
    const Px s { 200, 100, 40, 255 }, d { 50, 150, 220, 255 };
    struct Case {
        BlendMode mode;
        Px want;
    };
    const Case cases[] = {
        { BlendMode::Normal, s },
        { BlendMode::Layer, s },
        { BlendMode::Multiply, { 39, 59, 35, 255 } },           // s·d
        { BlendMode::Screen, { 211, 191, 225, 255 } },          // s + d − s·d
        { BlendMode::Lighten, { 200, 150, 220, 255 } },
        { BlendMode::Darken, { 50, 100, 40, 255 } },
        { BlendMode::Difference, { 150, 50, 180, 255 } },
        { BlendMode::Add, { 250, 250, 255, 255 } },
        { BlendMode::Subtract, { 0, 50, 180, 255 } },           // d − s
        { BlendMode::Invert, { 205, 105, 35, 255 } },           // 255 − d
        { BlendMode::Alpha, d },                                // opaque source keeps the destination
        { BlendMode::Erase, { 0, 0, 0, 0 } },                   // opaque source clears it
        { BlendMode::Overlay, { 78, 127, 196, 255 } },          // by the destination's half
        { BlendMode::Hardlight, { 167, 118, 69, 255 } },        // by the source's half
    };
    for (const Case& c : cases)
        EXPECT_TRUE(near(blend(c.mode, s, d), c.want)) << static_cast<int>(c.mode);
}

TEST(EffectsBlend, TransparentSourceChangesNothing)
{
    const Px clear { 0, 0, 0, 0 }, d { 10, 200, 30, 255 };
    for (int m = 1; m <= 14; ++m)
        EXPECT_TRUE(near(blend(static_cast<BlendMode>(m), clear, d), d)) << m;
}

TEST(EffectsBlend, HalfTransparentSourceOverTransparentDestination)
{
    // Where nothing lies below, the separable modes show the source as it is.
    const Px s { 64, 32, 0, 128 }, none { 0, 0, 0, 0 };
    for (BlendMode m : { BlendMode::Normal, BlendMode::Multiply, BlendMode::Screen, BlendMode::Lighten,
             BlendMode::Darken, BlendMode::Difference, BlendMode::Overlay, BlendMode::Hardlight }) {
        EXPECT_TRUE(near(blend(m, s, none), s)) << static_cast<int>(m);
    }
}

TEST(EffectsBlend, HalfAlphaKeepsAndErasesHalf)
{
    const Px half { 0, 0, 0, 128 }, d { 200, 100, 50, 255 };
    EXPECT_TRUE(near(blend(BlendMode::Alpha, half, d), { 100, 50, 25, 128 }));
    EXPECT_TRUE(near(blend(BlendMode::Erase, half, d), { 100, 50, 25, 127 }));
}

TEST(EffectsBlend, CoverageFadesTheResult)
{
    const Px s { 0, 0, 255, 255 }, d { 255, 0, 0, 255 };
    const uint8_t none = 0, half = 128, full = 255;
    EXPECT_TRUE(near(blend(BlendMode::Normal, s, d, &none), d));
    EXPECT_TRUE(near(blend(BlendMode::Normal, s, d, &full), s));
    EXPECT_TRUE(near(blend(BlendMode::Normal, s, d, &half), { 127, 0, 128, 255 }));
    EXPECT_TRUE(near(blend(BlendMode::Difference, s, d, &half), { 255, 0, 128, 255 }));
}

TEST(EffectsBlend, BytesOutsideTheModesAreNormal)
{
    EXPECT_EQ(blendModeFromByte(0), BlendMode::Normal);
    EXPECT_EQ(blendModeFromByte(1), BlendMode::Normal);
    EXPECT_EQ(blendModeFromByte(3), BlendMode::Multiply);
    EXPECT_EQ(blendModeFromByte(14), BlendMode::Hardlight);
    EXPECT_EQ(blendModeFromByte(15), BlendMode::Normal);
    EXPECT_EQ(blendModeFromByte(255), BlendMode::Normal);
    EXPECT_TRUE(blendNeedsParentLayer(BlendMode::Alpha));
    EXPECT_TRUE(blendNeedsParentLayer(BlendMode::Erase));
    EXPECT_FALSE(blendNeedsParentLayer(BlendMode::Multiply));
}

TEST(EffectsBlend, SpansBlendEachPixel)
{
    std::array<uint8_t, 12> dst { 100, 100, 100, 255, 100, 100, 100, 255, 100, 100, 100, 255 };
    const std::array<uint8_t, 12> src { 255, 255, 255, 255, 0, 0, 0, 0, 0, 0, 0, 255 };
    blendSpan(BlendMode::Screen, dst.data(), src.data(), 3);
    EXPECT_EQ(dst[0], 255);
    EXPECT_EQ(dst[4], 100);
    EXPECT_EQ(dst[8], 100);
}
