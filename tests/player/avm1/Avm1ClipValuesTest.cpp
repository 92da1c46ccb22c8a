// How scripts write odd values into clip properties, Color objects and points,
// and how the largest numbers print: the Flash Player's results, not the
// plain C++ conversions.
#include "player/avm1/Avm1Value.h"
#include "tests/support/EffectsTestMovies.h"
#include "tests/support/ScriptTestSupport.h"
#include "tools/ActionAssembler.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

using swfwriter::ActionAssembler;
using swfwriter::PushValue;

namespace {

constexpr uint8_t kPop = 0x17, kGetVar = 0x1C, kSetVar = 0x1D, kGetProperty = 0x22, kSetProperty = 0x23,
                  kTrace = 0x26, kNew = 0x40, kInitObject = 0x43, kGetMember = 0x4E, kSetMember = 0x4F,
                  kCallMethod = 0x52;

// trace(getProperty("_level0", prop))
void traceProperty(ActionAssembler& a, int prop)
{
    a.push({PushValue::str("_level0"), PushValue::num(prop)}).op(kGetProperty).op(kTrace);
}

void setProperty(ActionAssembler& a, int prop, const PushValue& v)
{
    a.push({PushValue::str("_level0"), PushValue::num(prop), v}).op(kSetProperty);
}

// name.method(arg) with its result dropped (or traced).
void callOn(ActionAssembler& a, const char* name, const char* method, const std::vector<PushValue>& args,
            bool trace = false)
{
    for (auto it = args.rbegin(); it != args.rend(); ++it)
        a.push({*it});
    a.push({PushValue::num(static_cast<double>(args.size())), PushValue::str(name)}).op(kGetVar);
    a.push(method).op(kCallMethod).op(trace ? kTrace : kPop);
}

void traceMember(ActionAssembler& a, const char* name, const char* member)
{
    a.push({PushValue::str(name)}).op(kGetVar).push(member).op(kGetMember).op(kTrace);
}

}  // namespace

TEST(Avm1ClipValues, LargestNumbersPrintCutNotRoundedToInfinity)
{
    EXPECT_EQ(player::avm1::numberToString(DBL_MAX), "1.79769313486231e+308");
    EXPECT_EQ(player::avm1::numberToString(-DBL_MAX), "-1.79769313486231e+308");
    // Below the top the last digit is still rounded.
    EXPECT_EQ(player::avm1::numberToString(1.234567890123456e300), "1.23456789012346e+300");
}

TEST(Avm1ClipValues, SetPropertyIgnoresNoValueAndClampsEndlessOnes)
{
    struct Case {
        int prop;
        PushValue value;
        std::string expected;  // after the property was 1 (or visible)
    };
    const double inf = INFINITY;
    enum { X = 0, XScale = 2, Alpha = 6, Visible = 7, Rotation = 10 };
    const Case cases[] = {
        {X, PushValue::undefined(), "1"},
        {X, PushValue::null(), "1"},
        {X, PushValue::str("10x"), "1"},
        {X, PushValue::num(inf), "-107374182.4"},
        {X, PushValue::num(-inf), "-107374182.4"},
        {X, PushValue::num(2.5), "2.5"},
        {XScale, PushValue::num(inf), "Infinity"},
        {XScale, PushValue::undefined(), "1"},
        {Rotation, PushValue::num(inf), "NaN"},
        {Rotation, PushValue::null(), "1"},
        {Alpha, PushValue::num(inf), "0"},
        {Alpha, PushValue::undefined(), "0.78125"},  // 1% as the 8.8 field keeps it
        {Visible, PushValue::str("abc"), "true"},
        {Visible, PushValue::str("0"), "false"},
        {Visible, PushValue::undefined(), "true"},
    };
    for (const Case& c : cases) {
        auto lines = scripttest::runScript(6, [&](ActionAssembler& a) {
            setProperty(a, c.prop, PushValue::num(1));
            setProperty(a, c.prop, c.value);
            traceProperty(a, c.prop);
        });
        ASSERT_EQ(lines.size(), 1u) << c.prop;
        EXPECT_EQ(lines[0], c.expected) << "property " << c.prop;
    }
}

TEST(Avm1ClipValues, ColorWrapsFieldsAndReadsOwnOnes)
{
    auto lines = scripttest::runScript(6, [](ActionAssembler& a) {
        // c = new Color(_root); trace(c.target)
        a.push({PushValue::str("c"), PushValue::str("_root")}).op(kGetVar);
        a.push({PushValue::num(1), PushValue::str("Color")}).op(kNew).op(kSetVar);
        traceMember(a, "c", "target");
        // Object.prototype.bb = 99 is lent, not owned: it must not count.
        a.push({PushValue::str("Object")}).op(kGetVar).push("prototype").op(kGetMember);
        a.push({PushValue::str("bb"), PushValue::num(99)}).op(kSetMember);
        // o = {ra: 12800, rb: 65546, gb: -50}; c.setTransform(o)
        a.push({PushValue::str("o"), PushValue::str("ra"), PushValue::num(12800), PushValue::str("rb"),
                PushValue::num(65546), PushValue::str("gb"), PushValue::num(-50), PushValue::num(3)})
            .op(kInitObject)
            .op(kSetVar);
        a.push({PushValue::str("o")}).op(kGetVar);
        a.push({PushValue::num(1), PushValue::str("c")}).op(kGetVar).push("setTransform").op(kCallMethod).op(kPop);
        a.push({PushValue::str("t"), PushValue::num(0), PushValue::str("c")}).op(kGetVar);
        a.push("getTransform").op(kCallMethod).op(kSetVar);
        traceMember(a, "t", "ra");
        traceMember(a, "t", "rb");
        traceMember(a, "t", "bb");
        callOn(a, "c", "getRGB", {}, true);
        // A Color of an empty path has no clip.
        a.push({PushValue::str("e"), PushValue::str(""), PushValue::num(1), PushValue::str("Color")})
            .op(kNew)
            .op(kSetVar);
        callOn(a, "e", "getRGB", {}, true);
    });
    // 12800% is 32768 in 8.8 fixed point: it wraps to the most negative field.
    // gb -50 fills the bits above it in getRGB: (10 << 16) | (-50 << 8) | 0.
    const std::vector<std::string> expected = {"_level0", "-12800", "10", "0", "-12800", "undefined"};
    EXPECT_EQ(lines, expected);
}

TEST(Avm1ClipValues, PointsNeedOwnNumbersAndComeBackInWholeTwips)
{
    struct Case {
        PushValue y;
        std::string expectedY;
    };
    const Case cases[] = {
        {PushValue::num(10.0123), "10"},
        {PushValue::str("10"), "10"},   // a text is left alone
        {PushValue::null(), "null"},
        {PushValue::boolean(true), "true"},
    };
    for (const Case& c : cases) {
        auto lines = scripttest::runScript(6, [&](ActionAssembler& a) {
            setProperty(a, 0, PushValue::num(5.5));
            a.push({PushValue::str("p"), PushValue::str("x"), PushValue::num(1.03), PushValue::str("y"), c.y,
                    PushValue::num(2)})
                .op(kInitObject)
                .op(kSetVar);
            a.push({PushValue::str("p")}).op(kGetVar);
            a.push({PushValue::num(1), PushValue::str("_root")}).op(kGetVar).push("localToGlobal").op(kCallMethod).op(kPop);
            traceMember(a, "p", "x");
            traceMember(a, "p", "y");
        });
        const bool converted = c.y.kind == PushValue::Kind::Number;
        std::vector<std::string> expected = {converted ? "6.55" : "1.03", c.expectedY};
        EXPECT_EQ(lines, expected) << c.expectedY;
    }
}

TEST(Avm1ClipValues, PrintJobPageSizesReadZeroAndCannotBeChanged)
{
    auto lines = scripttest::runScript(7, [](ActionAssembler& a) {
        // p = new PrintJob(); p.pageWidth = "wide"; trace(p.pageWidth); for (k in PrintJob.prototype) trace(k)
        a.push({PushValue::str("p"), PushValue::num(0), PushValue::str("PrintJob")}).op(kNew).op(kSetVar);
        a.push({PushValue::str("p")}).op(kGetVar);
        a.push({PushValue::str("pageWidth"), PushValue::str("wide")}).op(kSetMember);
        traceMember(a, "p", "pageWidth");
        a.push({PushValue::str("PrintJob")}).op(kGetVar).push("prototype").op(kGetMember).op(0x55);
        a.label("next");
        a.op(0x4C).push({PushValue::null()}).op(0x49).branchIfTrue("done");
        a.op(kTrace).jump("next");
        a.label("done");
        a.op(kPop);
    });
    const std::vector<std::string> expected = {"0", "orientation", "pageWidth", "pageHeight", "paperWidth",
                                               "paperHeight"};
    EXPECT_EQ(lines, expected);
}

namespace {

// name = new flash.geom.<cls>(args...)
void newGeom(ActionAssembler& a, const char* name, const char* cls, const std::vector<double>& args)
{
    a.push({PushValue::str(name)});
    for (auto it = args.rbegin(); it != args.rend(); ++it)
        a.push({PushValue::num(*it)});
    a.push({PushValue::num(static_cast<double>(args.size())), PushValue::str("flash")}).op(kGetVar);
    a.push("geom").op(kGetMember).push(cls).op(0x53).op(kSetVar);
}

// name.member = (variable) value
void setMemberTo(ActionAssembler& a, const char* name, const char* member, const char* value)
{
    a.push({PushValue::str(name)}).op(kGetVar).push({PushValue::str(member), PushValue::str(value)}).op(kGetVar);
    a.op(kSetMember);
}

}  // namespace

TEST(Avm1ClipValues, TransformIsALiveViewOfTheClipsMatrixAndColours)
{
    auto lines = scripttest::runScript(8, [](ActionAssembler& a) {
        // c = _root.createEmptyMovieClip("c", 1); c._x = 10; c._xscale = 200; _root._xscale = 50
        a.push({PushValue::str("c"), PushValue::num(1), PushValue::str("c"), PushValue::num(2),
                PushValue::str("_root")}).op(kGetVar);
        a.push("createEmptyMovieClip").op(kCallMethod).op(kSetVar);
        a.push({PushValue::str("c")}).op(kGetVar).push({PushValue::str("_x"), PushValue::num(10)}).op(kSetMember);
        a.push({PushValue::str("c")}).op(kGetVar).push({PushValue::str("_xscale"), PushValue::num(200)}).op(kSetMember);
        setProperty(a, 2, PushValue::num(50));
        // t = c.transform
        a.push({PushValue::str("t"), PushValue::str("c")}).op(kGetVar).push("transform").op(kGetMember).op(kSetVar);
        traceMember(a, "t", "matrix");
        traceMember(a, "t", "concatenatedMatrix");
        // A Matrix moves the clip; a plain object with the same fields does nothing.
        newGeom(a, "m", "Matrix", {1, 0, 0, 1, 30, 40});
        setMemberTo(a, "t", "matrix", "m");
        traceMember(a, "c", "_x");
        a.push({PushValue::str("o"), PushValue::str("tx"), PushValue::num(99), PushValue::num(1)}).op(kInitObject).op(kSetVar);
        setMemberTo(a, "t", "matrix", "o");
        traceMember(a, "c", "_x");
        // Colours: set, read back, and over the parent's.
        newGeom(a, "k", "ColorTransform", {0.5, 1, 1, 1, 10, 0, 0, 0});
        setMemberTo(a, "t", "colorTransform", "k");
        traceMember(a, "t", "colorTransform");
        newGeom(a, "p", "ColorTransform", {0.5, 1, 1, 1, 4, 0, 0, 0});
        a.push({PushValue::str("_root")}).op(kGetVar).push("transform").op(kGetMember);
        a.push({PushValue::str("colorTransform"), PushValue::str("p")}).op(kGetVar).op(kSetMember);
        traceMember(a, "t", "concatenatedColorTransform");
        // Each read is a new object; a Transform needs a clip.
        a.push({PushValue::str("c")}).op(kGetVar).push("transform").op(kGetMember);
        a.push({PushValue::str("c")}).op(kGetVar).push("transform").op(kGetMember).op(0x49).op(kTrace);
        newGeom(a, "n", "Transform", {});
        a.push({PushValue::str("n")}).op(kGetVar).op(kTrace);
    });
    const std::vector<std::string> expected = {
        "(a=2, b=0, c=0, d=1, tx=10, ty=0)",
        "(a=1, b=0, c=0, d=1, tx=5, ty=0)",
        "30",
        "30",
        "(redMultiplier=0.5, greenMultiplier=1, blueMultiplier=1, alphaMultiplier=1, redOffset=10, greenOffset=0, "
        "blueOffset=0, alphaOffset=0)",
        "(redMultiplier=0.25, greenMultiplier=1, blueMultiplier=1, alphaMultiplier=1, redOffset=9, greenOffset=0, "
        "blueOffset=0, alphaOffset=0)",
        "false",
        "undefined",
    };
    EXPECT_EQ(lines, expected);
}

TEST(Avm1ClipValues, ClipsHaveATransformFromVersionEight)
{
    for (int version : {7, 8}) {
        auto lines = scripttest::runScript(version, [](ActionAssembler& a) {
            a.push({PushValue::str("_root")}).op(kGetVar).push("transform").op(kGetMember).op(0x44).op(kTrace);
        });
        EXPECT_EQ(lines, std::vector<std::string>{version >= 8 ? "object" : "undefined"}) << version;
    }
}

TEST(Avm1ClipValues, TextRendererHoldsSettingsAndMakesNoInstances)
{
    auto lines = scripttest::runScript(8, [](ActionAssembler& a) {
        auto renderer = [&a]() {
            a.push({PushValue::str("flash")}).op(kGetVar).push("text").op(kGetMember).push("TextRenderer").op(kGetMember);
        };
        renderer();
        a.op(0x44).op(kTrace);  // typeof
        renderer();
        a.push("maxLevel").op(kGetMember).op(kTrace);
        a.push({PushValue::num(0), PushValue::str("flash")}).op(kGetVar).push("text").op(kGetMember);
        a.push("TextRenderer").op(0x53).op(kTrace);
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"function", "4", "undefined"}));
}

TEST(Avm1ClipValues, FiltersSetOnAClipAreKeptInTheirRecordAndReadBackAsNewObjects)
{
    for (const int version : {7, 8}) {
        auto lines = scripttest::runScript(version, [](ActionAssembler& a) {
            // c = _root.createEmptyMovieClip("c", 1)
            a.push({PushValue::str("c"), PushValue::num(1), PushValue::str("c"), PushValue::num(2),
                    PushValue::str("_root")}).op(kGetVar);
            a.push("createEmptyMovieClip").op(kCallMethod).op(kSetVar);
            // b = new flash.filters.BevelFilter(10, 45); c.filters = [b, "not a filter"]
            a.push({PushValue::str("b"), PushValue::num(45), PushValue::num(10), PushValue::num(2),
                    PushValue::str("flash")}).op(kGetVar);
            a.push("filters").op(kGetMember).push("BevelFilter").op(0x53).op(kSetVar);
            a.push({PushValue::str("c")}).op(kGetVar).push({PushValue::str("filters"), PushValue::str("not a filter"),
                                                            PushValue::str("b")}).op(kGetVar);
            a.push({PushValue::num(2)}).op(0x42).op(kSetMember);
            // f = c.filters; trace(f.length); trace(f[0].distance); trace(f[0].angle); trace(f[0] == b)
            a.push({PushValue::str("f"), PushValue::str("c")}).op(kGetVar).push("filters").op(kGetMember).op(kSetVar);
            traceMember(a, "f", "length");
            a.push({PushValue::str("f")}).op(kGetVar).push("0").op(kGetMember).push("distance").op(kGetMember).op(kTrace);
            a.push({PushValue::str("f")}).op(kGetVar).push("0").op(kGetMember).push("angle").op(kGetMember).op(kTrace);
            a.push({PushValue::str("f")}).op(kGetVar).push("0").op(kGetMember);
            a.push({PushValue::str("b")}).op(kGetVar).op(0x49).op(kTrace);
            // c.filters = 5 changes nothing
            a.push({PushValue::str("c")}).op(kGetVar).push({PushValue::str("filters"), PushValue::num(5)}).op(kSetMember);
            a.push({PushValue::str("c")}).op(kGetVar).push("filters").op(kGetMember).push("length").op(kGetMember).op(kTrace);
        });
        // The angle is kept as 16.16 fixed-point radians, its last fraction cut off.
        const std::vector<std::string> expected = version >= 8
            ? std::vector<std::string>{"1", "10", "44.999253346525", "false", "1"}
            : std::vector<std::string>{"2", "undefined", "undefined", "true", "undefined"};  // a plain member before 8
        EXPECT_EQ(lines, expected) << version;
    }
}

TEST(Avm1ClipValues, AGlowSetByAScriptIsDrawnAroundTheClip)
{
    // A black 20 × 20 square at (40, 40); with a red glow the pixels just outside turn red.
    for (const bool glow : {false, true}) {
        const auto movie = scripttest::scriptFrames(8, {[glow](ActionAssembler& a) {
            a.push({PushValue::str("c"), PushValue::num(1), PushValue::str("c"), PushValue::num(2),
                    PushValue::str("_root")}).op(kGetVar);
            a.push("createEmptyMovieClip").op(kCallMethod).op(kSetVar);
            callOn(a, "c", "beginFill", {PushValue::num(0)});
            callOn(a, "c", "moveTo", {PushValue::num(40), PushValue::num(40)});
            for (const auto& [x, y] : std::vector<std::pair<double, double>>{{60, 40}, {60, 60}, {40, 60}, {40, 40}})
                callOn(a, "c", "lineTo", {PushValue::num(x), PushValue::num(y)});
            callOn(a, "c", "endFill", {});
            if (glow) {
                // c.filters = [new flash.filters.GlowFilter(0xFF0000, 1, 8, 8, 4)]
                a.push({PushValue::str("c")}).op(kGetVar).push({PushValue::str("filters")});
                a.push({PushValue::num(4), PushValue::num(8), PushValue::num(8), PushValue::num(1),
                        PushValue::num(0xFF0000), PushValue::num(5), PushValue::str("flash")}).op(kGetVar);
                a.push("filters").op(kGetMember).push("GlowFilter").op(0x53);
                a.push({PushValue::num(1)}).op(0x42).op(kSetMember);
            }
        }});
        const effectstest::Picture pic = effectstest::renderMovie(movie, 100, 100);
        const auto beside = pic.at(37, 50), inside = pic.at(50, 50);
        EXPECT_LT(inside.r, 10) << glow;
        if (glow) {
            EXPECT_GT(beside.r, 128);
            EXPECT_LT(beside.g, 80);
        } else {
            EXPECT_GT(beside.r, 240);
            EXPECT_GT(beside.g, 240);
        }
    }
}

TEST(Avm1ClipValues, AnEmptyClipAScriptMadeIsOnNoFrameAndCoversNoPixels)
{
    auto lines = scripttest::runScript(8, [](ActionAssembler& a) {
        a.push({PushValue::str("e"), PushValue::num(1), PushValue::str("e"), PushValue::num(2),
                PushValue::str("_root")}).op(kGetVar);
        a.push("createEmptyMovieClip").op(kCallMethod).op(kSetVar);
        traceMember(a, "e", "_currentframe");
        traceMember(a, "e", "_totalframes");
        a.push({PushValue::str("e")}).op(kGetVar).push("transform").op(kGetMember).push("pixelBounds").op(kGetMember);
        a.op(kTrace);
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"0", "1", "(x=0, y=0, w=0, h=0)"}));
}

TEST(Avm1ClipValues, OnlyFiltersOfTheConcreteClassesClone)
{
    auto lines = scripttest::runScript(8, [](ActionAssembler& a) {
        for (const char* cls : {"BitmapFilter", "BlurFilter"}) {
            // trace(typeof new flash.filters.<cls>().clone())
            a.push({PushValue::num(0), PushValue::num(0), PushValue::str("flash")}).op(kGetVar);
            a.push("filters").op(kGetMember).push(cls).op(0x53);
            a.push("clone").op(kCallMethod).op(0x44).op(kTrace);
        }
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"undefined", "object"}));
}

TEST(Avm1ClipValues, AConvolutionColourGivenWithoutItsAlphaIsOpaque)
{
    auto lines = scripttest::runScript(8, [](ActionAssembler& a) {
        // trace(new flash.filters.ConvolutionFilter(3, 3, [], 9, 0, true, true[, 128[, 0.25]]).alpha)
        for (int extra : {0, 1, 2}) {
            std::vector<PushValue> args = {PushValue::num(3), PushValue::num(3), PushValue::num(0),
                                           PushValue::num(9), PushValue::num(0), PushValue::boolean(true),
                                           PushValue::boolean(true)};
            if (extra >= 1)
                args.push_back(PushValue::num(128));
            if (extra >= 2)
                args.push_back(PushValue::num(0.25));
            for (auto it = args.rbegin(); it != args.rend(); ++it)
                a.push({*it});
            a.push({PushValue::num(static_cast<double>(args.size())), PushValue::str("flash")}).op(kGetVar);
            a.push("filters").op(kGetMember).push("ConvolutionFilter").op(0x53);
            a.push("alpha").op(kGetMember).op(kTrace);
        }
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"0", "1", "0.25"}));
}
