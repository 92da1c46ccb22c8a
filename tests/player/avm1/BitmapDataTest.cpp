// Script-made bitmaps: the pixel store on its own, the script class on movies
// built here, and the stage side (attachBitmap, draw).
#include "tests/support/ScriptTestSupport.h"
#include "player/avm1/BitmapDataObject.h"
#include "player/Player.h"
#include "tools/ActionAssembler.h"
#include "tools/SwfWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using player::BitmapArea;
using player::BitmapBudget;
using player::BitmapDataObject;
using swfwriter::ActionAssembler;
using swfwriter::PushValue;
using swfwriter::SwfWriter;

namespace {

// --- the pixel store

struct Store {
    BitmapBudget budget;
    std::unique_ptr<BitmapDataObject> make(int w, int h, bool transparent, uint32_t fill)
    {
        auto b = std::make_unique<BitmapDataObject>(nullptr, budget);
        EXPECT_TRUE(b->create(w, h, transparent, fill));
        return b;
    }
};

struct RoundTrip {
    uint32_t written;
    bool transparent;
    uint32_t readBack;
};

class BitmapPixelRoundTrip : public ::testing::TestWithParam<RoundTrip> { };

TEST_P(BitmapPixelRoundTrip, ReadsBackAsThePlayerRoundsPremultipliedColours)
{
    const RoundTrip& t = GetParam();
    Store s;
    auto b = s.make(2, 2, t.transparent, 0);
    b->setPixel32(1, 1, t.written);
    EXPECT_EQ(b->getPixel32(1, 1), t.readBack);
}

INSTANTIATE_TEST_SUITE_P(Colours, BitmapPixelRoundTrip,
    ::testing::Values(RoundTrip{0xAABBCCDD, true, 0xAABBCCDC}, RoundTrip{0x12345678, true, 0x12395571},
                      RoundTrip{0x98765432, true, 0x98755432}, RoundTrip{0x80FFFFFF, true, 0x80FFFFFF},
                      RoundTrip{0x01FFFFFF, true, 0x01FFFFFF}, RoundTrip{0x00FFFFFF, true, 0x00000000},
                      RoundTrip{0xFFFFFFFF, true, 0xFFFFFFFF}, RoundTrip{0x12345678, false, 0xFF345678},
                      RoundTrip{0x00FFFFFF, false, 0xFFFFFFFF}));

TEST(BitmapDataObject, SizeRulesFollowTheSwfVersion)
{
    struct Case {
        double w, h;
        int version;
        bool allowed;
    } cases[] = {
        {2880, 1, 9, true},     {2881, 1, 9, false},     {1, 2881, 8, false},      {2880, 2880, 8, true},
        {8191, 1, 10, true},    {8192, 1, 10, false},    {4095, 4096, 10, true},   {4096, 4096, 10, false},
        {0, 5, 8, false},       {5, -1, 8, false},       {std::nan(""), 5, 8, false},
        {std::numeric_limits<double>::infinity(), 1, 10, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BitmapDataObject::sizeAllowed(c.w, c.h, c.version), c.allowed)
            << c.w << "x" << c.h << " v" << c.version;
}

TEST(BitmapDataObject, BudgetRefusesBitmapsBeyondItAndDisposeGivesItBack)
{
    BitmapBudget budget;
    budget.limit = 100 * 100 * 4;
    BitmapDataObject a(nullptr, budget), b(nullptr, budget);
    ASSERT_TRUE(a.create(100, 60, true, 0));
    EXPECT_FALSE(b.create(100, 41, true, 0));
    EXPECT_TRUE(b.disposed());
    a.dispose();
    EXPECT_EQ(budget.used, 0u);
    EXPECT_TRUE(b.create(100, 100, true, 0));
}

TEST(BitmapDataObject, FillRectClipsToTheBitmap)
{
    Store s;
    auto b = s.make(4, 3, false, 0xFF000000);
    b->fillRect({-5, 1, 7, 100}, 0xFF00FF00);
    EXPECT_EQ(b->getPixel32(0, 0), 0xFF000000u);
    EXPECT_EQ(b->getPixel32(1, 2), 0xFF00FF00u);
    EXPECT_EQ(b->getPixel32(2, 1), 0xFF000000u);
    b->fillRect({2, 0, std::numeric_limits<int>::max(), 1}, 0xFFFF0000);
    EXPECT_EQ(b->getPixel32(3, 0), 0xFFFF0000u);
    // A negative size reaches back from the corner.
    b->fillRect({4, 3, -1, -2}, 0xFF0000FF);
    EXPECT_EQ(b->getPixel32(3, 2), 0xFF0000FFu);
    EXPECT_EQ(b->getPixel32(3, 1), 0xFF0000FFu);
    EXPECT_EQ(b->getPixel32(2, 2), 0xFF000000u);
    b->fillRect({0, 0, std::numeric_limits<int>::min(), std::numeric_limits<int>::min()}, 0xFF0000FF);
    EXPECT_EQ(b->getPixel32(0, 0), 0xFF000000u);
}

TEST(BitmapDataObject, FloodFillStopsAtOtherColours)
{
    Store s;
    auto b = s.make(5, 5, false, 0xFFFFFFFF);
    for (int y = 0; y < 5; ++y)
        b->setPixel32(2, y, 0xFF000000);  // a wall down the middle
    EXPECT_TRUE(b->floodFill(0, 0, 0xFF0000FF));
    EXPECT_EQ(b->getPixel32(1, 4), 0xFF0000FFu);
    EXPECT_EQ(b->getPixel32(2, 2), 0xFF000000u);
    EXPECT_EQ(b->getPixel32(3, 0), 0xFFFFFFFFu);
    EXPECT_FALSE(b->floodFill(9, 0, 0xFF0000FF));
}

TEST(BitmapDataObject, CopyPixelsOntoItselfReadsBeforeWriting)
{
    Store s;
    auto b = s.make(4, 1, false, 0xFF000000);
    for (int x = 0; x < 4; ++x)
        b->setPixel32(x, 0, 0xFF000000u | static_cast<uint32_t>(x + 1));
    b->copyPixels(*b, {0, 0, 3, 1}, 1, 0, nullptr, 0, 0, false);
    const uint32_t want[4] = {1, 1, 2, 3};
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(b->getPixel32(x, 0) & 0xff, want[x]) << x;
}

TEST(BitmapDataObject, CopyPixelsCompositesAsThePlayerDoes)
{
    struct Case {
        const char* what;
        bool destTransparent, merge, withAlpha, alphaTransparent;
        uint32_t at0, at3;  // results at x = 0 (under the alpha bitmap) and x = 3 (beyond it)
    } cases[] = {
        // A half-transparent red source over an opaque-green / transparent destination.
        {"replace", true, false, false, false, 0x80FF0000, 0x80FF0000},
        {"merge", true, true, false, false, 0xFF807F00, 0xFF807F00},
        {"opaque destination composites anyway", false, false, false, false, 0xFF807F00, 0xFF807F00},
        {"alpha bitmap limits the area", true, false, true, true, 0x40FF0000, 0xFF00FF00},
        {"opaque alpha bitmap is ignored", true, false, true, false, 0x80FF0000, 0x80FF0000},
    };
    for (const Case& c : cases) {
        Store s;
        auto dst = s.make(4, 1, c.destTransparent, 0xFF00FF00);
        auto src = s.make(4, 1, true, 0x80FF0000);
        auto alpha = s.make(2, 1, c.alphaTransparent, 0x80000000);
        dst->copyPixels(*src, {0, 0, 4, 1}, 0, 0, c.withAlpha ? alpha.get() : nullptr, 0, 0, c.merge);
        EXPECT_EQ(dst->getPixel32(0, 0), c.at0) << c.what;
        EXPECT_EQ(dst->getPixel32(3, 0), c.at3) << c.what;
    }
}

TEST(BitmapDataObject, CopiesClipAgainstBothBitmapsWhateverTheOffsets)
{
    const int offsets[] = {-1000000, -3, -1, 0, 1, 3, 1000000, std::numeric_limits<int>::min(),
                           std::numeric_limits<int>::max()};
    Store s;
    auto src = s.make(3, 3, true, 0xFF112233);
    auto dst = s.make(3, 3, true, 0);
    for (int o : offsets) {
        dst->copyPixels(*src, {o, 0, 3, 3}, 0, o, nullptr, 0, 0, true);
        const int mult[4] = {128, 128, 128, 128};
        dst->merge(*src, {0, o, 5, 5}, o, 0, mult);
        dst->copyChannel(*src, {o, o, 2, 2}, 0, 0, 1, 8);
        dst->threshold(*src, {0, 0, o, 3}, o, o, 4, 0, 0xFFFFFFFF, 0xFFFFFFFF, true);
        dst->pixelDissolve(*src, {o, 0, 3, 3}, 0, 0, o, o, 0);
        dst->scroll(o, -o);
    }
    SUCCEED();
}

TEST(BitmapDataObject, ColorBoundsFindsTheMatchingArea)
{
    Store s;
    auto b = s.make(6, 5, false, 0xFFFFFFFF);
    b->fillRect({2, 1, 3, 2}, 0xFFFF0000);
    BitmapArea r = b->colorBounds(0xFFFFFFFF, 0xFFFF0000, true);
    EXPECT_EQ((std::vector<int>{r.x, r.y, r.w, r.h}), (std::vector<int>{2, 1, 3, 2}));
    r = b->colorBounds(0xFFFFFFFF, 0xFF00FF00, true);
    EXPECT_EQ(r.w, 0);
    r = b->colorBounds(0xFFFFFFFF, 0xFFFFFFFF, false);
    EXPECT_EQ((std::vector<int>{r.x, r.y, r.w, r.h}), (std::vector<int>{2, 1, 3, 2}));
}

TEST(BitmapDataObject, ThresholdCountsAndPaintsThePassingPixels)
{
    Store s;
    auto src = s.make(3, 1, false, 0xFF000000);
    src->setPixel32(0, 0, 0xFF000010);
    src->setPixel32(1, 0, 0xFF000080);
    src->setPixel32(2, 0, 0xFF0000F0);
    auto dst = s.make(3, 1, false, 0xFFFFFFFF);
    EXPECT_EQ(dst->threshold(*src, {0, 0, 3, 1}, 0, 0, 2 /* > */, 0x40, 0xFFFF0000, 0xFF, false), 2);
    EXPECT_EQ(dst->getPixel32(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(dst->getPixel32(1, 0), 0xFFFF0000u);
}

TEST(BitmapDataObject, ColorTransformSaturatesOnlyTheEndResultAndSkipsClearPixels)
{
    Store s;
    auto b = s.make(2, 1, true, 0xFF804020);
    b->setPixel32(1, 0, 0x00000000);
    const double mult[4] = {2, 0.5, 1, 1}, add[4] = {0, 0, 300, 50};
    b->colorTransform({0, 0, 2, 1}, mult, add);
    EXPECT_EQ(b->getPixel32(0, 0), 0xFFFF20FFu);
    EXPECT_EQ(b->getPixel32(1, 0), 0u);
}

TEST(BitmapDataObject, NoiseIsRepeatableForOneSeed)
{
    Store s;
    auto a = s.make(8, 8, false, 0), b = s.make(8, 8, false, 0);
    a->noise(7, 10, 20, 7, false);
    b->noise(7, 10, 20, 7, false);
    bool inRange = true;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            EXPECT_EQ(a->getPixel32(x, y), b->getPixel32(x, y));
            for (int sh : {0, 8, 16}) {
                const uint32_t v = (a->getPixel32(x, y) >> sh) & 0xff;
                inRange = inRange && v >= 10 && v <= 20;
            }
        }
    EXPECT_TRUE(inRange);
}

TEST(BitmapDataObject, PixelDissolveReachesEveryPixelOncePerRound)
{
    // Sizes on both sides of the shift register's powers of two.
    const std::pair<int, int> sizes[] = {{2, 2}, {3, 3}, {8, 8}, {7, 9}, {5, 13}, {150, 2}, {61, 67}, {300, 300}};
    for (auto [w, h] : sizes) {
        Store s;
        auto b = s.make(w, h, false, 0xFF000000);
        int seed = 0, painted = 0;
        const int step = 5;
        // Each call repaints the pixel it ended on, then `step` new ones.
        for (int round = 1; painted < w * h; ++round) {
            seed = b->pixelDissolve(*b, {0, 0, w, h}, 0, 0, seed, step, 0xFFFFFFFF);
            int now = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    now += b->getPixel32(x, y) == 0xFFFFFFFFu;
            ASSERT_EQ(now, std::min(w * h, 1 + round * step)) << w << "x" << h << " round " << round;
            painted = now;
        }
    }
}

// --- scripts

std::vector<uint8_t> actions(const std::function<void(ActionAssembler&)>& build)
{
    ActionAssembler a;
    build(a);
    return a.finish();
}

void pushArgs(ActionAssembler& a, const std::vector<PushValue>& args)
{
    for (auto it = args.rbegin(); it != args.rend(); ++it)
        a.push({*it});
    a.push({PushValue::integerValue(static_cast<int32_t>(args.size()))});
}

// Leaves `new flash.display.BitmapData(args)` on the stack.
void newBitmap(ActionAssembler& a, const std::vector<PushValue>& args)
{
    pushArgs(a, args);
    a.push("flash").op(0x1C).push("display").op(0x4E).push("BitmapData").op(0x53);
}

// Leaves `variable.method(args)` on the stack.
void callOn(ActionAssembler& a, const std::string& variable, const std::string& method,
            const std::vector<PushValue>& args)
{
    pushArgs(a, args);
    a.push(variable).op(0x1C).push(method).op(0x52);
}

void traceTop(ActionAssembler& a)
{
    a.op(0x26);
}

void setVar(ActionAssembler& a, const std::string& name, const std::function<void()>& value)
{
    a.push(name);
    value();
    a.op(0x1D);
}

using scripttest::TraceLines;

std::vector<std::string> runScript(const std::function<void(ActionAssembler&)>& build, int version = 8)
{
    SwfWriter w(version, {0, 2000, 0, 2000}, 24);
    w.doAction(actions(build));
    w.showFrame();
    const std::vector<std::string> traced = scripttest::runMovie(w.finish());
    return traced;
}

using Lines = std::vector<std::string>;
using P = PushValue;

TEST(BitmapDataScript, ConstructorRefusesBadSizesWithUndefined)
{
    struct Case {
        std::vector<PushValue> args;
        std::string shown;
    } cases[] = {
        {{}, "undefined"},
        {{P::num(5)}, "undefined"},
        {{P::num(0), P::num(5)}, "undefined"},
        {{P::num(2881), P::num(1)}, "undefined"},
        {{P::null(), P::num(5)}, "undefined"},
        {{P::num(3), P::num(4)}, "3x4 true"},
        {{P::num(3), P::num(4), P::boolean(false)}, "3x4 false"},
    };
    for (const Case& c : cases) {
        Lines got = runScript([&](ActionAssembler& a) {
            setVar(a, "b", [&] { newBitmap(a, c.args); });
            // b ? b.width + "x" + b.height + " " + b.transparent : "undefined"
            a.push("b").op(0x1C).op(0x12).branchIfTrue("none");
            a.push("b").op(0x1C).push("width").op(0x4E).push("x").op(0x47);
            a.push("b").op(0x1C).push("height").op(0x4E).op(0x47).push(" ").op(0x47);
            a.push("b").op(0x1C).push("transparent").op(0x4E).op(0x47);
            traceTop(a);
            a.jump("end");
            a.label("none");
            a.push("b").op(0x1C);
            traceTop(a);
            a.label("end");
        });
        EXPECT_EQ(got, Lines{c.shown}) << c.shown;
    }
}

TEST(BitmapDataScript, MethodsAnswerStatusNumbersForRefusedCalls)
{
    struct Case {
        std::string method;
        std::vector<PushValue> args;
        std::string result;
    } cases[] = {
        {"getPixel", {P::num(1)}, "-1"},
        {"getPixel", {P::num(1), P::num(1)}, "11189196"},
        {"getPixel32", {P::num(9), P::num(1)}, "0"},
        {"setPixel", {P::num(1), P::num(1)}, "-1"},
        {"fillRect", {P::null(), P::num(0)}, "-1"},
        {"copyPixels", {P::null(), P::null(), P::null()}, "-2"},
        {"copyPixels", {P::str("b"), P::null(), P::null()}, "-2"},
        {"floodFill", {P::num(50), P::num(0), P::num(0)}, "0"},
        {"getColorBoundsRect", {P::num(0)}, "-1"},
        {"hitTest", {P::null(), P::num(1), P::null()}, "-2"},
    };
    for (const Case& c : cases) {
        Lines got = runScript([&](ActionAssembler& a) {
            setVar(a, "b", [&] { newBitmap(a, {P::num(3), P::num(3), P::boolean(false), P::num(0xAABBCC)}); });
            callOn(a, "b", c.method, c.args);
            traceTop(a);
        });
        EXPECT_EQ(got, Lines{c.result}) << c.method;
    }
}

TEST(BitmapDataScript, DisposedBitmapsRefuseEverything)
{
    Lines got = runScript([&](ActionAssembler& a) {
        setVar(a, "b", [&] { newBitmap(a, {P::num(3), P::num(3)}); });
        callOn(a, "b", "dispose", {});
        a.op(0x17);
        for (const char* m : {"getPixel", "clone", "dispose"}) {
            callOn(a, "b", m, {P::num(0), P::num(0)});
            traceTop(a);
        }
        a.push("b").op(0x1C).push("width").op(0x4E);
        traceTop(a);
    });
    EXPECT_EQ(got, (Lines{"-1", "-1", "-1", "-1"}));
}

TEST(BitmapDataScript, HostileArgumentsNeverCrash)
{
    const std::vector<PushValue> weird = {P::num(std::nan("")), P::num(1e300), P::num(-1e300),
                                          P::integerValue(-2147483647 - 1), P::str("x"), P::null(),
                                          P::undefined(), P::num(2147483647)};
    const char* methods[] = {"getPixel", "setPixel32", "fillRect", "floodFill", "scroll", "copyPixels",
                             "copyChannel", "merge", "threshold", "pixelDissolve", "noise", "perlinNoise",
                             "colorTransform", "paletteMap", "getColorBoundsRect", "hitTest", "compare",
                             "draw", "applyFilter", "generateFilterRect", "clone"};
    Lines got = runScript([&](ActionAssembler& a) {
        setVar(a, "b", [&] { newBitmap(a, {P::num(16), P::num(16)}); });
        for (const char* m : methods) {
            for (const PushValue& v : weird) {
                std::vector<PushValue> args(9, v);
                args[0] = P::str("b");
                callOn(a, "b", m, args);
                a.op(0x17);
                callOn(a, "b", m, std::vector<PushValue>(9, v));
                a.op(0x17);
            }
        }
        a.trace("survived");
    });
    EXPECT_EQ(got, Lines{"survived"});
}

// --- the stage

std::vector<uint8_t> renderAfterScript(const std::function<void(ActionAssembler&)>& build)
{
    SwfWriter w(8, {0, 2000, 0, 2000}, 24);
    w.setBackground({255, 255, 255, 255});
    w.doAction(actions(build));
    w.showFrame();
    auto swf = w.finish();
    player::Player p;
    EXPECT_TRUE(p.loadBytes(swf.data(), swf.size()));
    std::vector<uint8_t> px(100 * 100 * 4);
    p.render(px.data(), 100, 100, 400);
    return px;
}

uint32_t pixelAt(const std::vector<uint8_t>& px, int x, int y)
{
    const uint8_t* p = &px[(static_cast<size_t>(y) * 100 + x) * 4];
    return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
}

TEST(BitmapDataStage, AttachedBitmapShowsItsPixelsAndLaterChanges)
{
    auto px = renderAfterScript([](ActionAssembler& a) {
        setVar(a, "b", [&] { newBitmap(a, {P::num(20), P::num(10), P::boolean(false), P::num(0xFF0000)}); });
        // this.attachBitmap(b, 1)
        a.push({P::num(1)}).push("b").op(0x1C).push({P::integerValue(2)});
        a.push("this").op(0x1C).push("attachBitmap").op(0x52).op(0x17);
        // A change after attaching shows too.
        callOn(a, "b", "setPixel", {P::num(15), P::num(5), P::num(0x0000FF)});
        a.op(0x17);
    });
    EXPECT_EQ(pixelAt(px, 5, 5), 0xFF0000u);
    EXPECT_EQ(pixelAt(px, 15, 5), 0x0000FFu);
    EXPECT_EQ(pixelAt(px, 25, 5), 0xFFFFFFu);
    EXPECT_EQ(pixelAt(px, 5, 15), 0xFFFFFFu);
}

TEST(BitmapDataStage, DrawCopiesAnotherBitmapWithinTheClipRectangle)
{
    Lines got = runScript([](ActionAssembler& a) {
        setVar(a, "src", [&] { newBitmap(a, {P::num(10), P::num(10), P::boolean(false), P::num(0xFF0000)}); });
        setVar(a, "dst", [&] { newBitmap(a, {P::num(10), P::num(10), P::boolean(false), P::num(0x0000FF)}); });
        // clip = new flash.geom.Rectangle(2, 2, 3, 3)
        setVar(a, "clip", [&] {
            pushArgs(a, {P::num(2), P::num(2), P::num(3), P::num(3)});
            a.push("flash").op(0x1C).push("geom").op(0x4E).push("Rectangle").op(0x53);
        });
        // dst.draw(src, null, null, null, clip)
        a.push("clip").op(0x1C).push({P::null(), P::null(), P::null()});
        a.push("src").op(0x1C).push({P::integerValue(5)});
        a.push("dst").op(0x1C).push("draw").op(0x52).op(0x17);
        for (int xy : {2, 4, 5, 0}) {
            callOn(a, "dst", "getPixel", {P::num(xy), P::num(xy)});
            traceTop(a);
        }
    });
    EXPECT_EQ(got, (Lines{"16711680", "16711680", "255", "255"}));
}

}  // namespace

namespace {

TEST(BitmapDataStage, BitmapFillOfADrawingTilesTheBitmap)
{
    auto px = renderAfterScript([](ActionAssembler& a) {
        setVar(a, "b", [&] { newBitmap(a, {P::num(4), P::num(4), P::boolean(false), P::num(0x00FF00)}); });
        callOn(a, "b", "setPixel", {P::num(0), P::num(0), P::num(0xFF0000)});
        a.op(0x17);
        // this.beginBitmapFill(b); a 40 x 40 square; this.endFill()
        a.push("b").op(0x1C).push({P::integerValue(1)});
        a.push("this").op(0x1C).push("beginBitmapFill").op(0x52).op(0x17);
        auto call = [&](const char* m, std::vector<PushValue> args) {
            pushArgs(a, args);
            a.push("this").op(0x1C).push(m).op(0x52).op(0x17);
        };
        call("moveTo", {P::num(0), P::num(0)});
        call("lineTo", {P::num(40), P::num(0)});
        call("lineTo", {P::num(40), P::num(40)});
        call("lineTo", {P::num(0), P::num(40)});
        call("endFill", {});
    });
    EXPECT_EQ(pixelAt(px, 2, 2), 0x00FF00u);
    EXPECT_EQ(pixelAt(px, 4, 4), 0xFF0000u);   // the tile repeats every 4 pixels
    EXPECT_EQ(pixelAt(px, 37, 37), 0x00FF00u);
    EXPECT_EQ(pixelAt(px, 45, 10), 0xFFFFFFu);  // outside the square
}

}  // namespace
