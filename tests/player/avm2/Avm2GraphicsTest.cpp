// Graphics in the ActionScript 3 engine: gradients without alphas or ratios,
// lines painted with a gradient or a bitmap and the drawing commands as
// objects, masks by bitmaps and by their alpha (checked on the rendered
// stage), how paths check their winding and coordinates, and triangles.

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

namespace {

/// A Vector.<T> of small integers.
std::string vectorOf(const char* type, const std::vector<int>& values)
{
    std::string t = std::string("getlex __AS3__.vec::Vector\ngetlex ") + type + "\napplytype 1\nconstruct 0\n";
    for (int v : values)
        t += "dup\npushbyte " + std::to_string(v) + "\ncallpropvoid push, 1\n";
    return t;
}

}  // namespace

TEST(Avm2Graphics, DrawGraphicsDataRunsEachCommandObject)
{
    // A blue fill, a path round the square (20,20)-(80,80) and the fill's end.
    std::string drawing = "getlocal1\n"
                          "findpropstrict flash.display::GraphicsSolidFill\npushuint 0x0000FF\n"
                          "constructprop flash.display::GraphicsSolidFill, 1\n"
                          "findpropstrict flash.display::GraphicsPath\n"
        + vectorOf("int", { 1, 2, 2, 2, 2 }) + vectorOf("Number", { 20, 20, 80, 20, 80, 80, 20, 80, 20, 20 })
        + "constructprop flash.display::GraphicsPath, 2\n"
          "findpropstrict flash.display::GraphicsEndFill\nconstructprop flash.display::GraphicsEndFill, 0\n"
          "newarray 3\ncallpropvoid drawGraphicsData, 1\n";
    auto px = drawAndSample(drawing, { { 50, 50 }, { 10, 10 } });
    EXPECT_EQ(px[0].r, 0);
    EXPECT_EQ(px[0].b, 255);
    EXPECT_EQ(px[1].r, 255);
}

TEST(Avm2Graphics, PathsCheckTheirWindingAndCoordinates)
{
    struct Case {
        std::string code;
        const char* want;  // the first line of what is traced
    };
    const std::string shape = "findpropstrict flash.display::Shape\nconstructprop flash.display::Shape, 0\n"
                              "getproperty graphics\n";
    const Case cases[] = {
        { "findpropstrict flash.display::GraphicsPath\npushnull\npushnull\npushstring \"evenodd\"\n"
          "constructprop flash.display::GraphicsPath, 3\npop\n",
            "ArgumentError: Error #2008: Parameter winding must be one of the accepted values." },
        { "findpropstrict flash.display::GraphicsPath\nconstructprop flash.display::GraphicsPath, 0\n"
          "getproperty winding\nfindpropstrict trace\nswap\ncallpropvoid trace, 1\n",
            "evenOdd" },
        // GraphicsPath.lineTo makes its vectors.
        { "findpropstrict flash.display::GraphicsPath\nconstructprop flash.display::GraphicsPath, 0\ndup\n"
          "pushbyte 3\npushbyte 4\ncallpropvoid lineTo, 2\ndup\ngetproperty commands\nfindpropstrict trace\nswap\n"
          "callpropvoid trace, 1\npop\n",
            "2" },
        // An odd number of coordinates is refused; no coordinates at all ignore the commands.
        { shape + vectorOf("int", { 1, 2 }) + vectorOf("Number", { 1, 2, 3 }) + "callpropvoid drawPath, 2\n",
            "ArgumentError: Error #2004: One of the parameters is invalid." },
        { shape + vectorOf("int", { 2, 2, 9 }) + vectorOf("Number", {})
              + "callpropvoid drawPath, 2\nfindpropstrict trace\npushstring \"drawn\"\ncallpropvoid trace, 1\n",
            "drawn" },
    };
    for (const Case& c : cases) {
        as3test::Script s;
        auto lines = s.run(c.code);
        ASSERT_FALSE(lines.empty()) << c.code;
        EXPECT_EQ(lines[0].substr(0, lines[0].find('\n')), c.want) << c.code;
    }
    // The constructor shows in the stack trace under the class's name.
    as3test::Script s;
    auto lines = s.run(cases[0].code);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find("\tat Error$/throwError()\n\tat flash.display::GraphicsPath()"), std::string::npos) << lines[0];
}

TEST(Avm2Graphics, ABitmapMasksWhatItCovers)
{
    // A blue square over the whole stage masked by a 10 x 10 bitmap at (20, 20).
    std::string drawing = "getlocal1\npushuint 0x0000FF\ncallpropvoid beginFill, 1\n"
                          "getlocal1\npushbyte 0\npushbyte 0\npushbyte 100\npushbyte 100\ncallpropvoid drawRect, 4\n"
                          "findpropstrict flash.display::Bitmap\nfindpropstrict flash.display::BitmapData\n"
                          "pushbyte 10\npushbyte 10\npushfalse\npushuint 0xFF0000\n"
                          "constructprop flash.display::BitmapData, 4\nconstructprop flash.display::Bitmap, 1\n"
                          "dup\npushbyte 20\nsetproperty x\ndup\npushbyte 20\nsetproperty y\nsetlocal2\n"
                          "getlocal0\ngetlocal2\ncallpropvoid addChild, 1\n"
                          "getlocal0\ngetproperty numChildren\npop\n"
                          "getlocal0\npushbyte 0\ncallproperty getChildAt, 1\ngetlocal2\nsetproperty mask\n";
    auto px = drawAndSample(drawing, { { 25, 25 }, { 60, 60 } });
    EXPECT_EQ(px[0].b, 255);
    EXPECT_EQ(px[0].r, 0);
    EXPECT_EQ(px[1].b, 255);
    EXPECT_EQ(px[1].r, 255);
}

TEST(Avm2Graphics, ACachedMaskOverCachedContentMasksByItsAlpha)
{
    struct Case {
        bool cached;
        int wantGreen;  // of red content half masked, over white
    };
    for (const Case c : { Case { true, 128 }, Case { false, 0 } }) {
        const std::string cache = c.cached ? "pushtrue\n" : "pushfalse\n";
        std::string drawing = "getlocal1\npushuint 0xFF0000\ncallpropvoid beginFill, 1\n"
                              "getlocal1\npushbyte 0\npushbyte 0\npushbyte 100\npushbyte 100\ncallpropvoid drawRect, 4\n"
                              // The mask: half opaque over the left half.
                              "findpropstrict flash.display::Sprite\nconstructprop flash.display::Sprite, 0\nsetlocal2\n"
                              "getlocal2\ngetproperty graphics\npushuint 0\npushdouble 0.5\ncallpropvoid beginFill, 2\n"
                              "getlocal2\ngetproperty graphics\npushbyte 0\npushbyte 0\npushbyte 50\npushbyte 100\n"
                              "callpropvoid drawRect, 4\n"
                              "getlocal2\n" + cache + "setproperty cacheAsBitmap\n"
                              "getlocal0\ngetlocal2\ncallpropvoid addChild, 1\n"
                              "getlocal0\npushbyte 0\ncallproperty getChildAt, 1\ndup\n" + cache
            + "setproperty cacheAsBitmap\ngetlocal2\nsetproperty mask\n";
        auto px = drawAndSample(drawing, { { 25, 50 }, { 75, 50 } });
        EXPECT_EQ(px[0].r, 255) << c.cached;
        EXPECT_NEAR(px[0].g, c.wantGreen, 2) << c.cached;
        EXPECT_EQ(px[1].g, 255) << c.cached;
    }
}

TEST(Avm2Graphics, TrianglesFillWithTheirIndicesAndCulling)
{
    // The square (20,20)-(80,80) as two triangles: (20,20) (80,20) (80,80) turns
    // clockwise on screen, (20,20) (20,80) (80,80) the other way.
    struct Case {
        const char* culling;  // nullptr: none given
        bool upperRight, lowerLeft;
    };
    const Case cases[] = {
        { nullptr, true, true },
        { "none", true, true },
        { "negative", true, false },
        { "positive", false, true },
    };
    for (const Case& c : cases) {
        std::string drawing = "getlocal1\npushuint 0x0000FF\ncallpropvoid beginFill, 1\ngetlocal1\n"
            + vectorOf("Number", { 20, 20, 20, 80, 80, 20, 80, 80 }) + vectorOf("int", { 0, 2, 3, 0, 1, 3 });
        if (c.culling)
            drawing += std::string("pushnull\npushstring \"") + c.culling + "\"\ncallpropvoid drawTriangles, 4\n";
        else
            drawing += "callpropvoid drawTriangles, 2\n";
        auto px = drawAndSample(drawing, { { 70, 30 }, { 30, 70 }, { 10, 10 } });
        EXPECT_EQ(px[0].b == 255 && px[0].r == 0, c.upperRight) << (c.culling ? c.culling : "-");
        EXPECT_EQ(px[1].b == 255 && px[1].r == 0, c.lowerLeft) << (c.culling ? c.culling : "-");
        EXPECT_EQ(px[2].r, 255);
    }
    // Without indices the vertices go three at a time; an index past the
    // vertices ends the drawing.
    auto px = drawAndSample("getlocal1\npushuint 0x0000FF\ncallpropvoid beginFill, 1\ngetlocal1\n"
            + vectorOf("Number", { 20, 20, 80, 20, 80, 80 }) + "callpropvoid drawTriangles, 1\n"
            + "getlocal1\n" + vectorOf("Number", { 20, 20, 20, 80, 80, 80 }) + vectorOf("int", { 9, 1, 2, 0, 1, 2 })
            + "callpropvoid drawTriangles, 2\n",
        { { 70, 30 }, { 30, 70 } });
    EXPECT_EQ(px[0].b, 255);
    EXPECT_EQ(px[1].r, 255);
}

TEST(Avm2Graphics, TrianglesCheckTheirCounts)
{
    struct Case {
        std::string args;
        const char* want;
    };
    const std::string shape = "findpropstrict flash.display::Shape\nconstructprop flash.display::Shape, 0\n"
                              "getproperty graphics\n";
    const std::string done = "findpropstrict trace\npushstring \"drawn\"\ncallpropvoid trace, 1\n";
    const char* invalid = "ArgumentError: Error #2004: One of the parameters is invalid.";
    const Case cases[] = {
        { vectorOf("Number", {}) + "callpropvoid drawTriangles, 1\n" + done, "drawn" },
        { vectorOf("Number", { 1, 2, 3, 4 }) + "callpropvoid drawTriangles, 1\n", invalid },
        { vectorOf("Number", { 1, 2, 3 }) + vectorOf("int", {}) + "callpropvoid drawTriangles, 2\n", invalid },
        { vectorOf("Number", { 1, 2 }) + vectorOf("int", { 0, 0 }) + "callpropvoid drawTriangles, 2\n", invalid },
        { vectorOf("Number", { 1, 2 }) + vectorOf("int", { 0, 0, 0 }) + "callpropvoid drawTriangles, 2\n" + done,
            "drawn" },
        { vectorOf("Number", {}) + "pushnull\npushnull\npushstring \"both\"\ncallpropvoid drawTriangles, 4\n", invalid },
        { "pushnull\ncallpropvoid drawTriangles, 1\n",
            "TypeError: Error #2007: Parameter vertices must be non-null." },
    };
    for (const Case& c : cases) {
        as3test::Script s;
        auto lines = s.run(shape + c.args);
        ASSERT_FALSE(lines.empty()) << c.args;
        EXPECT_EQ(lines[0].substr(0, lines[0].find('\n')), c.want) << c.args;
    }
    as3test::Script s;
    auto lines = s.run("findpropstrict flash.display::GraphicsTrianglePath\npushnull\npushnull\npushnull\n"
                       "pushstring \"both\"\nconstructprop flash.display::GraphicsTrianglePath, 4\npop\n");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].substr(0, lines[0].find('\n')),
        "ArgumentError: Error #2008: Parameter culling must be one of the accepted values.");
}
