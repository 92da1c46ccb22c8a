// Graphics fills and lines in the ActionScript 3 engine, checked on the
// rendered stage: gradients without alphas or ratios, and lines painted with
// a gradient or a bitmap.

#include "player/Player.h"
#include "tests/support/As3TestScript.h"

#include <gtest/gtest.h>

namespace {

constexpr int kSize = 100;

struct Pixel {
    int r, g, b;
};

/// Runs a document class constructor whose register 1 holds `graphics` of a
/// sprite on the stage; answers the stage pixel at (x, y) for each point.
std::vector<Pixel> drawAndSample(const std::string& drawing, const std::vector<std::pair<int, int>>& points)
{
    as3test::Script s;
    std::string body = "findpropstrict flash.display::Sprite\nconstructprop flash.display::Sprite, 0\n"
                       "dup\ngetproperty graphics\nsetlocal1\ngetlocal0\nswap\ncallpropvoid addChild, 1\n"
        + drawing;
    swfwriter::As3MovieOptions o;
    o.documentClass = true;
    o.stage = { 0, kSize * 20, 0, kSize * 20 };
    swfwriter::Bytes movie = s.movie(body, o);
    player::Player p;
    EXPECT_TRUE(p.loadBytes(movie.data(), movie.size()));
    p.stepFrame();
    std::vector<uint8_t> px(kSize * kSize * 4);
    p.render(px.data(), kSize, kSize, kSize * 4);
    std::vector<Pixel> out;
    for (auto [x, y] : points) {
        const uint8_t* c = &px[(static_cast<size_t>(y) * kSize + x) * 4];
        out.push_back({ c[0], c[1], c[2] });
    }
    return out;
}

/// A gradient box over the whole stage in register 2.
const char* const kBox = "findpropstrict flash.geom::Matrix\nconstructprop flash.geom::Matrix, 0\ndup\n"
                         "pushbyte 100\npushbyte 100\ncallpropvoid createGradientBox, 2\nsetlocal2\n";

}  // namespace

TEST(Avm2Graphics, GradientsWithoutAlphasOrRatiosAreOpaqueAndEven)
{
    // Black, white, black: white in the middle, black at both ends.
    std::string drawing = std::string(kBox) + "getlocal1\npushstring \"linear\"\n"
                                              "pushuint 0\npushuint 0xFFFFFF\npushuint 0\nnewarray 3\n"
                                              "pushnull\npushnull\ngetlocal2\ncallpropvoid beginGradientFill, 5\n"
                                              "getlocal1\npushbyte 0\npushbyte 0\npushbyte 100\npushbyte 100\n"
                                              "callpropvoid drawRect, 4\n";
    auto px = drawAndSample(drawing, { { 1, 50 }, { 50, 50 }, { 98, 50 } });
    EXPECT_LT(px[0].r, 16);
    EXPECT_GT(px[1].r, 240);
    EXPECT_LT(px[2].r, 16);
}

TEST(Avm2Graphics, LinesTakeTheirGradientOrBitmap)
{
    struct Case {
        const char* name;
        std::string style;  // after lineStyle(20)
        Pixel want;
    };
    const std::string square = "getlocal1\npushbyte 20\npushbyte 20\npushbyte 60\npushbyte 60\ncallpropvoid drawRect, 4\n";
    const Case cases[] = {
        { "gradient",
            std::string(kBox) + "getlocal1\npushstring \"linear\"\npushuint 0xFF0000\npushuint 0xFF0000\nnewarray 2\n"
                                "pushbyte 1\npushbyte 1\nnewarray 2\npushbyte 0\npushshort 255\nnewarray 2\ngetlocal2\n"
                                "callpropvoid lineGradientStyle, 5\n",
            { 255, 0, 0 } },
        { "bitmap",
            "getlocal1\nfindpropstrict flash.display::BitmapData\npushbyte 4\npushbyte 4\npushfalse\n"
            "pushuint 0xFF0000FF\nconstructprop flash.display::BitmapData, 4\ncallpropvoid lineBitmapStyle, 1\n",
            { 0, 0, 255 } },
    };
    for (const Case& c : cases) {
        std::string drawing = "getlocal1\npushbyte 20\ncallpropvoid lineStyle, 1\n" + c.style + square;
        auto px = drawAndSample(drawing, { { 20, 50 }, { 50, 50 } });
        EXPECT_EQ(px[0].r, c.want.r) << c.name;
        EXPECT_EQ(px[0].g, c.want.g) << c.name;
        EXPECT_EQ(px[0].b, c.want.b) << c.name;
        // Inside the square there is no fill.
        EXPECT_EQ(px[1].g, 255) << c.name;
    }
}
