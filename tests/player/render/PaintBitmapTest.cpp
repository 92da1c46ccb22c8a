// Bitmap paints under a colour transform: the transform changes the pixels the
// picture has, while its fully transparent pixels stay transparent whatever the
// alpha offset.

#include "player/render/Bitmap.h"
#include "player/render/Paint.h"

#include <gtest/gtest.h>

namespace {

using player::Paint;

TEST(PaintBitmap, ColourTransformLeavesEmptyPixelsEmpty)
{
    player::Bitmap bm;
    bm.width = 3;
    bm.height = 1;
    // Opaque red, transparent, and half-transparent green (premultiplied).
    bm.pixels = { 255, 0, 0, 255, 0, 0, 0, 0, 0, 128, 0, 128 };
    struct Case {
        int16_t am, aa, ra;
        float alpha[3];
    } cases[] = {
        { 64, 64, 0, { 128, 0, 96 } },
        { 256, 255, 0, { 255, 0, 255 } },
        { 256, 0, 100, { 255, 0, 128 } },
    };
    for (const Case& c : cases) {
        for (bool smooth : { false, true }) {
            Paint p;
            p.kind = Paint::Bitmap;
            p.bitmap = &bm;
            p.repeat = false;
            p.smooth = smooth;
            p.cx.am = c.am;
            p.cx.aa = c.aa;
            p.cx.ra = c.ra;
            float out[12];
            p.shade(0, 3, 0, out);
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(out[i * 4 + 3], c.alpha[i], 1.f) << c.am << " " << c.aa << " smooth " << smooth << " px " << i;
            EXPECT_FLOAT_EQ(out[4], 0.f);
            EXPECT_FLOAT_EQ(out[5], 0.f);
            EXPECT_FLOAT_EQ(out[6], 0.f);
        }
    }
}

}  // namespace
