// BitmapData's pixels as numbers in the ActionScript 3 engine: noise from the
// minimal standard generator, threshold counts and colours, hitTest against a
// point, and getPixels / getVector in row order.

#include "tests/support/As3TestScript.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace {

// An opaque 2 x 2 bitmap `bd`.
const char* const kBitmap = R"(findproperty bd
findpropstrict flash.display::BitmapData
pushbyte 2
pushbyte 2
pushfalse
pushint 0
constructprop flash.display::BitmapData, 4
setproperty bd
)";

std::string traceExpr(const std::string& expr) { return "findpropstrict trace\n" + expr + "callpropvoid trace, 1\n"; }

// The generator the player's noise uses, for the expected colours.
uint32_t noiseWord(uint64_t& state)
{
    uint32_t c[3];
    for (uint32_t& v : c) {
        state = state * 16807 % 2147483647;
        v = static_cast<uint32_t>(state % 256);
    }
    return 0xFF000000u | (c[0] << 16) | (c[1] << 8) | c[2];
}

}  // namespace

TEST(Avm2BitmapData, NoiseDrawsColoursFromTheMinimalStandardGenerator)
{
    as3test::Script s;
    std::string body = std::string(kBitmap) + "getlex bd\npushbyte 5\ncallpropvoid noise, 1\n"
        + traceExpr("getlex bd\npushbyte 0\npushbyte 0\ncallproperty getPixel32, 2\n")
        + traceExpr("getlex bd\npushbyte 1\npushbyte 0\ncallproperty getPixel32, 2\n");
    uint64_t state = 5;
    const uint32_t first = noiseWord(state), second = noiseWord(state);
    std::vector<std::string> want = { std::to_string(first), std::to_string(second) };
    EXPECT_EQ(s.run(body), want);
}

TEST(Avm2BitmapData, ThresholdCountsAndColoursThePixelsThatPass)
{
    as3test::Script s;
    std::string body = std::string(kBitmap) + R"(getlex bd
pushbyte 1
pushbyte 0
pushuint 0xFF112233
callpropvoid setPixel32, 3
findpropstrict trace
getlex bd
getlex bd
getlex bd
getproperty rect
findpropstrict flash.geom::Point
constructprop flash.geom::Point, 0
pushstring "=="
pushuint 0xFF000000
pushuint 0xFF00FF00
callproperty threshold, 6
callpropvoid trace, 1
)" + traceExpr("getlex bd\npushbyte 0\npushbyte 0\ncallproperty getPixel32, 2\n")
        + traceExpr("getlex bd\npushbyte 1\npushbyte 0\ncallproperty getPixel32, 2\n");
    // Three pixels are 0xFF000000 and turn green; the fourth keeps its colour.
    std::vector<std::string> want = { "3", std::to_string(0xFF00FF00u), std::to_string(0xFF112233u) };
    EXPECT_EQ(s.run(body), want);
}

TEST(Avm2BitmapData, PixelsReadInRowOrderAndHitTestsByAlpha)
{
    as3test::Script s;
    std::string body = std::string(kBitmap) + R"(getlex bd
pushbyte 1
pushbyte 0
pushuint 0xFF0000FF
callpropvoid setPixel32, 3
findproperty v
getlex bd
getlex bd
getproperty rect
callproperty getVector, 1
setproperty v
)" + traceExpr("getlex v\ngetproperty length\n") + traceExpr("getlex v\ncallproperty shift, 0\n")
        + traceExpr("getlex v\ncallproperty shift, 0\n")
        + R"(findproperty ba
getlex bd
getlex bd
getproperty rect
callproperty getPixels, 1
setproperty ba
getlex ba
pushbyte 4
setproperty position
)" + traceExpr("getlex ba\ncallproperty readUnsignedInt, 0\n")
        + traceExpr("getlex bd\nfindpropstrict flash.geom::Point\nconstructprop flash.geom::Point, 0\npushbyte 255\n"
                    "findpropstrict flash.geom::Point\npushbyte 1\npushbyte 1\nconstructprop flash.geom::Point, 2\n"
                    "callproperty hitTest, 3\n");
    std::vector<std::string> want = { "4", std::to_string(0xFF000000u), std::to_string(0xFF0000FFu),
        std::to_string(0xFF0000FFu), "true" };
    EXPECT_EQ(s.run(body), want);
}

TEST(Avm2BitmapData, PixelDissolveWritesTheSeedPixelAndThenEachPixelOnce)
{
    // Red pixels counted over the 2 x 2 bitmap after each call.
    const std::string count = "findpropstrict trace\npushbyte 0\n"
        + [] {
              std::string t;
              for (int y = 0; y < 2; ++y)
                  for (int x = 0; x < 2; ++x)
                      t += "getlex bd\npushbyte " + std::to_string(x) + "\npushbyte " + std::to_string(y)
                          + "\ncallproperty getPixel32, 2\npushuint 0xFFFF0000\nstrictequals\nconvert_i\nadd\n";
              return t;
          }()
        + "callpropvoid trace, 1\n";
    auto dissolve = [](const std::string& seed, int pixels) {
        return "findproperty seed\ngetlex bd\ngetlex bd\ngetlex bd\ngetproperty rect\nfindpropstrict flash.geom::Point\n"
               "constructprop flash.geom::Point, 0\n"
            + seed + "pushbyte " + std::to_string(pixels) + "\npushuint 0xFFFF0000\ncallproperty pixelDissolve, 6\n"
            + "setproperty seed\n";
    };
    as3test::Script s;
    std::string body = std::string(kBitmap) + dissolve("pushbyte 0\n", 1) + count
        + traceExpr("getlex bd\npushbyte 0\npushbyte 0\ncallproperty getPixel32, 2\n") + dissolve("getlex seed\n", 1)
        + count + dissolve("getlex seed\n", 9) + count;
    std::vector<std::string> want = { "2", std::to_string(0xFFFF0000u), "3", "4" };
    EXPECT_EQ(s.run(body), want);

    as3test::Script negative;
    auto lines = negative.run(std::string(kBitmap) + dissolve("pushbyte 0\n", -1));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].substr(0, lines[0].find('\n')),
              "RangeError: Error #2027: Parameter numPixels must be a non-negative number; got -1.");
}

TEST(Avm2BitmapData, RectanglesCoverThePixelsOfTheirCentresAndColourBoundsKeepThePlayersQuirk)
{
    struct Case {
        std::string code;  // after the 2 x 2 bitmap `bd` (opaque black)
        std::vector<std::string> want;
    };
    auto rect = [](const char* x, const char* y, const char* w, const char* h) {
        return std::string("findpropstrict flash.geom::Rectangle\npushdouble ") + x + "\npushdouble " + y
            + "\npushdouble " + w + "\npushdouble " + h + "\nconstructprop flash.geom::Rectangle, 4\n";
    };
    auto pixel = [](int x, int y) {
        return traceExpr("getlex bd\npushbyte " + std::to_string(x) + "\npushbyte " + std::to_string(y)
                         + "\ncallproperty getPixel32, 2\n");
    };
    const std::string white = std::to_string(0xFFFFFFFFu), black = std::to_string(0xFF000000u);
    const Case cases[] = {
        // (0.6, 0.1) to (1.4, 1.6) covers no pixel centre (0.5 and 1.5 are outside across).
        { "getlex bd\n" + rect("0.6", "0.1", "0.8", "1.5") + "pushuint 0xFFFFFFFF\ncallpropvoid fillRect, 2\n"
              + pixel(0, 0) + pixel(1, 0),
            { black, black } },
        // (0.4, 0.4) to (1.6, 0.6): the centres (0.5, 0.5) and (1.5, 0.5).
        { "getlex bd\n" + rect("0.4", "0.4", "1.2", "0.2") + "pushuint 0xFFFFFFFF\ncallpropvoid fillRect, 2\n"
              + pixel(0, 0) + pixel(1, 0) + pixel(0, 1),
            { white, white, black } },
        // A bottom edge on a centre leaves that row out.
        { "getlex bd\n" + rect("0", "0", "1", "1.5") + "pushuint 0xFFFFFFFF\ncallpropvoid fillRect, 2\n"
              + pixel(0, 0) + pixel(0, 1),
            { white, black } },
        // fillRect: a negative size reaches back from the corner.
        { "getlex bd\n" + rect("2", "2", "-1", "-1") + "pushuint 0xFFFFFFFF\ncallpropvoid fillRect, 2\n"
              + pixel(1, 1) + pixel(0, 0),
            { white, black } },
        // Only the top left pixel differs: the player answers an empty rectangle.
        { "getlex bd\npushbyte 0\npushbyte 0\npushuint 0xFFFFFFFF\ncallpropvoid setPixel32, 3\n"
              + traceExpr("getlex bd\npushuint 0xFFFFFFFF\npushuint 0xFF000000\npushfalse\n"
                          "callproperty getColorBoundsRect, 3\n"),
            { "(x=0, y=0, w=0, h=0)" } },
        { "getlex bd\npushbyte 1\npushbyte 1\npushuint 0xFFFFFFFF\ncallpropvoid setPixel32, 3\n"
              + traceExpr("getlex bd\npushuint 0xFFFFFFFF\npushuint 0xFF000000\npushfalse\n"
                          "callproperty getColorBoundsRect, 3\n"),
            { "(x=1, y=1, w=1, h=1)" } },
    };
    for (const Case& c : cases) {
        as3test::Script s;
        EXPECT_EQ(s.run(std::string(kBitmap) + c.code), c.want) << c.code;
    }
}

TEST(Avm2BitmapData, StoredColoursRoundAsThePlayersDo)
{
    auto bitmap = [](const char* name, bool transparent, const char* fill) {
        return std::string("findproperty ") + name + "\nfindpropstrict flash.display::BitmapData\npushbyte 1\npushbyte 1\n"
            + (transparent ? "pushtrue\n" : "pushfalse\n") + "pushuint " + fill
            + "\nconstructprop flash.display::BitmapData, 4\nsetproperty " + name + "\n";
    };
    auto copy = [](const char* to, const char* from, bool merge) {
        return std::string("getlex ") + to + "\ngetlex " + from + "\ngetlex " + from
            + "\ngetproperty rect\nfindpropstrict flash.geom::Point\nconstructprop flash.geom::Point, 0\npushnull\npushnull\n"
            + (merge ? "pushtrue\n" : "pushfalse\n") + "callpropvoid copyPixels, 6\n";
    };
    auto read = [](const char* name) {
        return traceExpr(std::string("getlex ") + name + "\npushbyte 0\npushbyte 0\ncallproperty getPixel32, 2\n");
    };
    as3test::Script s;
    std::string body = bitmap("a", true, "0x1AACACAC") + read("a")
        // Source over target, what shows through rounded down.
        + bitmap("t", true, "0x45112233") + bitmap("s", true, "0x22445566") + copy("t", "s", true) + read("t")
        // An opaque target keeps the premultiplied colour of a transparent source.
        + bitmap("o", false, "0") + bitmap("f", true, "0xF00E0E0E") + copy("o", "f", false) + read("o");
    std::vector<std::string> want = { std::to_string(0x1AB0B0B0u), std::to_string(0x5D243147u),
        std::to_string(0xFF0D0D0Du) };
    EXPECT_EQ(s.run(body), want);
}

TEST(Avm2BitmapData, ABitmapWithoutDataHasNone)
{
    as3test::Script s;
    std::string body = std::string(kBitmap)
        + traceExpr("findpropstrict flash.display::Bitmap\nconstructprop flash.display::Bitmap, 0\n"
                    "getproperty bitmapData\n")
        + traceExpr("findpropstrict flash.display::Bitmap\ngetlex bd\nconstructprop flash.display::Bitmap, 1\n"
                    "getproperty bitmapData\ngetlex bd\nstrictequals\n");
    std::vector<std::string> want = { "null", "true" };
    EXPECT_EQ(s.run(body), want);
}

TEST(Avm2BitmapData, DrawKeepsTheSourcesMask)
{
    auto square = [](const char* name, const char* w) {
        return std::string("findproperty ") + name + "\nfindpropstrict flash.display::Sprite\n"
            + "constructprop flash.display::Sprite, 0\nsetproperty " + name + "\ngetlex " + name
            + "\ngetproperty graphics\npushuint 0xFF0000\ncallpropvoid beginFill, 1\ngetlex " + name
            + "\ngetproperty graphics\npushbyte 0\npushbyte 0\npushbyte " + w + "\npushbyte 2\ncallpropvoid drawRect, 4\n";
    };
    as3test::Script s;
    // A red 2 x 2 square masked by its left half, drawn into the black 2 x 2 bitmap.
    std::string body = std::string(kBitmap) + square("sq", "2") + square("m", "1")
        + "getlex sq\ngetlex m\nsetproperty mask\ngetlex bd\ngetlex sq\ncallpropvoid draw, 1\n"
        + traceExpr("getlex bd\npushbyte 0\npushbyte 0\ncallproperty getPixel, 2\n")
        + traceExpr("getlex bd\npushbyte 1\npushbyte 0\ncallproperty getPixel, 2\n");
    std::vector<std::string> want = { std::to_string(0xFF0000u), "0" };
    EXPECT_EQ(s.run(body), want);
}

TEST(Avm2BitmapData, DrawingWithAlphaOrEraseTakesTheSourcesAlphaToThePixels)
{
    struct Case {
        const char* target;
        const char* mode;
        bool throughBitmap;  // the source drawn as a Bitmap (else the BitmapData itself: no change)
        uint32_t want;
    };
    const Case cases[] = {
        { "0xFF224466", "alpha", true, 0x44224365u },
        { "0xFF202060", "erase", true, 0xBB1F1F5Fu },
        { "0xFF224466", "alpha", false, 0xFF224466u },
    };
    for (const Case& c : cases) {
        const std::string source = "findpropstrict flash.display::BitmapData\npushbyte 1\npushbyte 1\npushtrue\n"
                                   "pushuint 0x44AAAAFF\nconstructprop flash.display::BitmapData, 4\n";
        std::string body = std::string("findproperty t\nfindpropstrict flash.display::BitmapData\npushbyte 1\npushbyte 1\n"
                                       "pushtrue\npushuint ")
            + c.target + "\nconstructprop flash.display::BitmapData, 4\nsetproperty t\ngetlex t\n"
            + (c.throughBitmap ? "findpropstrict flash.display::Bitmap\n" + source + "constructprop flash.display::Bitmap, 1\n"
                               : source)
            + "pushnull\npushnull\npushstring \"" + c.mode + "\"\ncallpropvoid draw, 4\n"
            + traceExpr("getlex t\npushbyte 0\npushbyte 0\ncallproperty getPixel32, 2\n");
        as3test::Script s;
        EXPECT_EQ(s.run(body), std::vector<std::string> { std::to_string(c.want) }) << c.mode << c.throughBitmap;
    }
}

TEST(Avm2BitmapData, EncoderOptionsKeepTheirSettings)
{
    as3test::Script s;
    std::string body = traceExpr("findpropstrict flash.display::PNGEncoderOptions\npushtrue\n"
                                 "constructprop flash.display::PNGEncoderOptions, 1\ngetproperty fastCompression\n")
        + traceExpr("findpropstrict flash.display::JPEGEncoderOptions\n"
                    "constructprop flash.display::JPEGEncoderOptions, 0\ngetproperty quality\n")
        + traceExpr("findpropstrict flash.display::JPEGXREncoderOptions\npushbyte 5\n"
                    "constructprop flash.display::JPEGXREncoderOptions, 1\ngetproperty colorSpace\n");
    std::vector<std::string> want = { "true", "80", "auto" };
    EXPECT_EQ(s.run(body), want);
}
