// How scripts write odd values into clip properties, Color objects and points,
// and how the largest numbers print: the Flash Player's results, not the
// plain C++ conversions.
#include "player/avm1/Avm1Value.h"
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
