// TextField.StyleSheet turning styles into TextFormats (transform), and
// setStyle keeping each style's TextFormat made by the sheet's own transform.
#include "tests/support/ScriptTestSupport.h"
#include "tools/ActionAssembler.h"
#include "tools/SwfWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using swfwriter::ActionAssembler;
using swfwriter::PushValue;

namespace {

enum : uint8_t {
    kGetVariable = 0x1C, kSetVariable = 0x1D, kGetMember = 0x4E, kSetMember = 0x4F, kCallMethod = 0x52,
    kNewMethod = 0x53, kTrace = 0x26, kInitObject = 0x43, kPop = 0x17, kAdd2 = 0x47,
};

// s = new TextField.StyleSheet()
void newSheet(ActionAssembler& a)
{
    a.push("s").push(0.0).push("TextField").op(kGetVariable).push("StyleSheet").op(kNewMethod).op(kSetVariable);
}

// tf = s.transform({name: value})
void transform(ActionAssembler& a, const std::string& name, const PushValue& value)
{
    a.push("tf");
    a.push({PushValue::str(name), value, PushValue::num(1)}).op(kInitObject);
    a.push(1.0).push("s").op(kGetVariable).push("transform").op(kCallMethod).op(kSetVariable);
}

void traceTf(ActionAssembler& a, const std::string& property)
{
    a.push("tf").op(kGetVariable).push(property).op(kGetMember).op(kTrace);
}

}  // namespace

TEST(StyleSheetTransform, CssValuesBecomeTextFormatAttributes)
{
    struct Case {
        const char* name;
        PushValue value;
        const char* property;
        const char* expected;
    };
    using P = PushValue;
    const std::vector<Case> cases = {
        {"fontSize", P::str("42px"), "size", "42"},
        {"fontSize", P::str("-3"), "size", "null"},  // only sizes above zero
        {"fontSize", P::num(0.5), "size", "null"},
        {"color", P::str("#faFAfa"), "color", "16448250"},
        {"color", P::str("#456"), "color", "null"},  // only six hex digits
        {"color", P::str(" #faFAfa"), "color", "null"},
        {"fontFamily", P::str("  A  ,  B ,, C "), "font", "A  ,B ,C "},
        {"fontFamily", P::num(0), "font", "null"},  // values that are false are left out
        {"fontWeight", P::str("bold"), "bold", "true"},
        {"fontWeight", P::str("Bold"), "bold", "null"},
        {"fontStyle", P::str("normal"), "italic", "false"},
        {"textDecoration", P::str("underline"), "underline", "true"},
        {"textAlign", P::str("CenTeR"), "align", "center"},
        {"textAlign", P::str(" center"), "align", "null"},
        {"display", P::str("inline"), "display", "inline"},
        {"display", P::str("Inline"), "display", "block"},
        {"kerning", P::str("true"), "kerning", "true"},
        {"kerning", P::boolean(true), "kerning", "false"},
        {"kerning", P::num(-1.5), "kerning", "true"},
        {"kerning", P::str("- 10"), "kerning", "false"},
        {"leading", P::str("x"), "leading", "0"},
        {"leading", P::num(-1.9), "leading", "-1"},
        {"letterSpacing", P::str("x"), "letterSpacing", "NaN"},
        {"letterSpacing", P::str("\t10suffix"), "letterSpacing", "10"},
        {"marginLeft", P::num(-5), "leftMargin", "0"},
        {"marginRight", P::str("10 "), "rightMargin", "10"},
    };
    for (const Case& c : cases) {
        auto lines = scripttest::runScript(8, [&](ActionAssembler& a) {
            newSheet(a);
            transform(a, c.name, c.value);
            traceTf(a, c.property);
        });
        EXPECT_EQ(lines, (std::vector<std::string>{c.expected})) << c.name << " -> " << c.property;
    }
}

TEST(StyleSheetTransform, NoStyleGivesNullAndSetStyleCallsTheSheetsTransform)
{
    auto lines = scripttest::runScript(8, [](ActionAssembler& a) {
        newSheet(a);
        // trace(s.transform()); trace(s.transform(null));
        a.push(0.0).push("s").op(kGetVariable).push("transform").op(kCallMethod).op(kTrace);
        a.push({PushValue::null(), PushValue::num(1)}).push("s").op(kGetVariable).push("transform");
        a.op(kCallMethod).op(kTrace);
        // s.transform = function(x) { trace("t:" + x); return 7; }
        a.push("s").op(kGetVariable).push("transform");
        a.defineFunction("", {"x"}, [](ActionAssembler& f) {
            f.push("t:").push("x").op(kGetVariable).op(kAdd2).op(kTrace);
            f.push(7.0).op(0x3E);
        });
        a.op(kSetMember);
        // s.setStyle("a", {}); s.setStyle("b", 5);
        a.push({PushValue::num(0)}).op(kInitObject);
        a.push({PushValue::str("a"), PushValue::num(2)}).push("s").op(kGetVariable).push("setStyle").op(kCallMethod).op(kPop);
        a.push({PushValue::num(5), PushValue::str("b"), PushValue::num(2)}).push("s").op(kGetVariable).push("setStyle");
        a.op(kCallMethod).op(kPop);
        // trace(s._styles.a); trace(s.getStyleNames().length);
        a.push("s").op(kGetVariable).push("_styles").op(kGetMember).push("a").op(kGetMember).op(kTrace);
        a.push(0.0).push("s").op(kGetVariable).push("getStyleNames").op(kCallMethod).push("length").op(kGetMember);
        a.op(kTrace);
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"null", "null", "t:[object Object]", "t:null", "7", "2"}));
}
