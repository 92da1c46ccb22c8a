// What scripts read of a text field's size: textWidth and textHeight in whole
// pixels cut down, an autosized box in whole twips, and the position of fields
// made with a negative size.
#include "tests/support/EngineTestMovies.h"
#include "tests/support/ScriptTestSupport.h"
#include "tools/ActionAssembler.h"
#include "tools/SwfWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using swfwriter::ActionAssembler;
using swfwriter::PushValue;

namespace {

// These opcodes take their operands from the stack, top first, so what is needed first is pushed
// last: for a call the method name, then the object, the argument count and the arguments.
enum : uint8_t { kGetVariable = 0x1C, kGetMember = 0x4E, kSetMember = 0x4F, kCallMethod = 0x52, kPop = 0x17, kTrace = 0x26 };

using scripttest::S;
using scripttest::N;

using enginetest::boxFont;

void traceMember(ActionAssembler& a, const std::string& object, const std::string& name)
{
    a.push({S(object)}).op(kGetVariable).push({S(name)}).op(kGetMember).op(kTrace);
}

}  // namespace

// Text sizes are cut down, not rounded: two glyphs make 546 twips, 27.3 px, read as 27, and one
// line of 390.625 twips, 19.53 px, is read as 19.
TEST(TextFieldMetrics, SizesReadInWholePixelsAndAutosizedBoxesInWholeTwips)
{
    // 20 px "AB": 273 twips a glyph, lines of 312.5 + 78.125 twips.
    swfwriter::SwfWriter w(8, {0, 4000, 0, 4000}, 12);
    auto field = enginetest::outlineField(boxFont(w), {0, 4000, 0, 1000}, "AB");
    const auto traced = scripttest::runMovie(enginetest::fieldMovie(w, field, [](ActionAssembler& a) {
        traceMember(a, "t", "textWidth");
        traceMember(a, "t", "textHeight");
        // The box starts 1000 twips high, so autoSize has to shrink it. The line's 390.625 twips
        // plus the 2 px gutters at top and bottom make 470.625, cut to 470 twips, which _height
        // reports as 23.5 px.
        a.push({S("t")}).op(kGetVariable).push({S("autoSize"), S("left")}).op(kSetMember);
        traceMember(a, "t", "_height");
    }));
    EXPECT_EQ(traced, (std::vector<std::string>{"27", "19", "23.5"}));
}

TEST(TextFieldMetrics, AFieldMadeWithANegativeSizeStaysWhereItWasPut)
{
    // The size loses only its sign. Taking (50, 40) and (50 - 30, 40 - 20) as opposite corners
    // would give a position of 20, 20 instead.
    auto lines = scripttest::runScript(8, [](ActionAssembler& a) {
        // _root.createTextField("t", 1, 50, 40, -30, -20)
        a.push({N(-20), N(-30), N(40), N(50), N(1), S("t"), N(6), S("_root")});
        a.op(kGetVariable).push({S("createTextField")}).op(kCallMethod).op(kPop);
        for (const char* p : {"_x", "_y", "_width", "_height"})
            traceMember(a, "t", p);
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"50", "40", "30", "20"}));
}

TEST(TextFieldMetrics, TrailingSpacesCountForLeftAlignedTextAndBeforeVersion8)
{
    // "A " at 20 px: 273 twips for the glyph; the font has no space, so a space
    // advances a quarter of the size (100 twips).
    struct Case {
        int version;
        uint8_t align;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {8, 0, "18"},  // left: (273 + 100) / 20
        {8, 1, "13"},  // right: the space is left out
        {8, 2, "13"},  // centre
        {7, 1, "18"},  // before version 8 every line keeps it
    };
    // Version and alignment are fixed in the file, so each case needs a movie of its own. The 373
    // twips make 18.65 px and the 273 make 13.65, both cut down.
    for (const Case& c : cases) {
        swfwriter::SwfWriter w(c.version, {0, 4000, 0, 4000}, 12);
        auto field = enginetest::outlineField(boxFont(w), {0, 4000, 0, 1000}, "A ");
        field.align = c.align;
        const auto traced = scripttest::runMovie(enginetest::fieldMovie(w, field, [](ActionAssembler& a) {
            traceMember(a, "t", "textWidth");
        }));
        EXPECT_EQ(traced, (std::vector<std::string>{c.expected})) << c.version << " align " << int(c.align);
    }
}

TEST(TextFieldMetrics, WidthAndHeightSetTheBoxItselfAndReadCornersInWholeTwips)
{
    auto lines = scripttest::runScript(8, [](ActionAssembler& a) {
        // _root.createTextField("t", 1, 0, 0, 100, 30)
        a.push({N(30), N(100), N(0), N(0), N(1), S("t"), N(6), S("_root")});
        a.op(kGetVariable).push({S("createTextField")}).op(kCallMethod).op(kPop);
        auto set = [&](const char* p, double v) { a.push({S("t")}).op(kGetVariable).push({S(p), N(v)}).op(kSetMember); };
        // A scaled field given a width keeps its scale: the box takes the width.
        set("_xscale", 200);
        set("_width", 20);
        // The box is 20 px wide at double scale, so _width reads 40 although 20 was assigned.
        traceMember(a, "t", "_width");
        traceMember(a, "t", "_xscale");
        set("_xscale", 100);
        set("_width", 100);
        // Turned by 20 degrees: 2084.6 and 1247.9 twips across, each corner on a whole twip.
        set("_rotation", 20);
        // The 2000 by 600 twip box has turned corners at x 1879.4 and -205.2, which go to 1879 and
        // -205, 2084 twips apart; the lowest corner at 1247.9 goes to 1248. Rounding the finished
        // width instead would give 104.25.
        traceMember(a, "t", "_width");
        traceMember(a, "t", "_height");
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"40", "200", "104.2", "62.4"}));
}

TEST(TextFieldMetrics, CarriageReturnLineFeedInPlainTextIsTwoLineEnds)
{
    auto lines = scripttest::runScript(8, [](ActionAssembler& a) {
        a.push({N(100), N(100), N(0), N(0), N(1), S("t"), N(6), S("_root")});
        a.op(kGetVariable).push({S("createTextField")}).op(kCallMethod).op(kPop);
        // The text read back holds a \r for each of the three line ends, so the split gives four
        // pieces, an empty one between a and b. Folding \r\n into one end would give three.
        a.push({S("t")}).op(kGetVariable).push({S("text"), S("a\r\nb\nc")}).op(kSetMember);
        // t.text.split("\r").length
        a.push({S("\r"), N(1), S("t")}).op(kGetVariable).push({S("text")}).op(kGetMember);
        a.push({S("split")}).op(kCallMethod).push({S("length")}).op(kGetMember).op(kTrace);
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"4"}));
}

TEST(TextFieldMetrics, AVariableOfAPlainObjectIsShownOnceButStillWritten)
{
    swfwriter::SwfWriter w(8, {0, 2000, 0, 2000}, 12);
    std::vector<std::function<void(ActionAssembler&)>> frames = {
        [](ActionAssembler& a) {
            a.push({N(100), N(100), N(0), N(0), N(1), S("t"), N(6), S("_root")});
            a.op(kGetVariable).push({S("createTextField")}).op(kCallMethod).op(kPop);
            // The binding is made before o exists, so the field picks the value up later, by the
            // time the second frame reads it.
            a.push({S("t")}).op(kGetVariable).push({S("variable"), S("o.v")}).op(kSetMember);
            // o = {v: "first"}
            a.push({S("o"), S("v"), S("first"), N(1)}).op(0x43).op(0x1D);
        },
        [](ActionAssembler& a) {
            traceMember(a, "t", "text");
            // The field has already taken its value from o.v, so this change does not reach it:
            // the next frame still traces "first".
            a.push({S("o")}).op(kGetVariable).push({S("v"), S("second")}).op(kSetMember);
        },
        [](ActionAssembler& a) {
            traceMember(a, "t", "text");
            a.push({S("t")}).op(kGetVariable).push({S("text"), S("typed")}).op(kSetMember);
            traceMember(a, "o", "v");
            // Stop holds the movie on this frame, so it does not loop back and make the field
            // again.
            a.op(0x07);
        },
    };
    for (const auto& f : frames) {
        ActionAssembler a;
        f(a);
        w.doAction(a.finish());
        w.showFrame();
    }
    w.end();
    const std::vector<std::string> traced = scripttest::runMovie(w.finish(), 3);
    EXPECT_EQ(traced, (std::vector<std::string>{"first", "first", "typed"}));
}
