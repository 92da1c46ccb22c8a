// flash.text.TextFormat and the settings of flash.text.TextField as scripts
// read them back: whole-number attributes rounded as the player rounds them,
// the signed colour, the face name's length, the clamped anti-aliasing
// numbers, ranges of getTextFormat, and the character references of htmlText;
// and the fonts Font.enumerateFonts lists.

#include "tests/support/As3TestScript.h"
#include "tests/support/ScriptTestSupport.h"
#include "tools/AbcMovie.h"
#include "tools/ActionAssembler.h"
#include "tools/SwfWriter.h"

#include <gtest/gtest.h>

namespace {

// A TextFormat `f` and a TextField `tf`.
const char* const kObjects = R"(findproperty f
findpropstrict flash.text::TextFormat
constructprop flash.text::TextFormat, 0
setproperty f
findproperty tf
findpropstrict flash.text::TextField
constructprop flash.text::TextField, 0
setproperty tf
)";

struct Query {
    const char* code;  // leaves one value on the stack
    const char* traced;
};

class Avm2TextFormatValues : public ::testing::TestWithParam<Query> { };

TEST_P(Avm2TextFormatValues, ReadBackAsThePlayer)
{
    as3test::Script s;
    std::string body = std::string(kObjects) + "findpropstrict trace\n" + GetParam().code + "\ncallpropvoid trace, 1\n";
    std::vector<std::string> lines = s.run(body);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().substr(0, lines.front().find('\n')), GetParam().traced) << GetParam().code;
}

// Sets f.NAME = VALUE (pushed by `push`), then reads f.NAME.
std::string setAndRead(const std::string& name, const std::string& push)
{
    return "getlex f\n" + push + "\nsetproperty " + name + "\ngetlex f\ngetproperty " + name;
}

// Sets tf.NAME = VALUE, then reads tf.NAME.
std::string fieldSetAndRead(const std::string& name, const std::string& push)
{
    return "getlex tf\n" + push + "\nsetproperty " + name + "\ngetlex tf\ngetproperty " + name;
}

const std::string kSizeHalfDown = setAndRead("size", "pushdouble 2.5");
const std::string kSizeHalfUp = setAndRead("size", "pushdouble 3.5");
const std::string kIndentNegativeHalf = setAndRead("indent", "pushdouble -3.5");
const std::string kLeadingTooLarge = setAndRead("leading", "pushdouble 4294967295");
const std::string kMarginNaN = setAndRead("leftMargin", "pushnan");
const std::string kColorAllBits = setAndRead("color", "pushdouble 4294967295");
const std::string kTabStops = "getlex f\npushdouble 3.5\npushdouble 4.5\npushbyte 7\nnewarray 3\nsetproperty tabStops\n"
                              "getlex f\ngetproperty tabStops";
const std::string kLongFont = setAndRead("font",
    "pushstring \"0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdefXYZ\"");
const std::string kSharpness = fieldSetAndRead("sharpness", "pushshort -539");
const std::string kThickness = fieldSetAndRead("thickness", "pushshort 300");
const std::string kThicknessNaN = fieldSetAndRead("thickness", "pushnan");
const std::string kGridFitUnknown = fieldSetAndRead("gridFitType", "pushstring \"bogus\"");
const std::string kGridFitPixel = fieldSetAndRead("gridFitType", "pushstring \"subpixel\"");
// A format with an empty face name leaves the field's face.
const std::string kEmptyFont = R"(getlex tf
findpropstrict flash.text::TextFormat
pushstring "Arial"
constructprop flash.text::TextFormat, 1
setproperty defaultTextFormat
getlex tf
findpropstrict flash.text::TextFormat
pushstring ""
constructprop flash.text::TextFormat, 1
setproperty defaultTextFormat
getlex tf
getproperty defaultTextFormat
getproperty font)";
const std::string kEmptyRange = "getlex tf\npushstring \"ab\"\nsetproperty text\n"
                                "getlex tf\npushbyte 1\npushbyte 1\ncallproperty getTextFormat, 2";
const std::string kOneCharRange = "getlex tf\npushstring \"ab\"\nsetproperty text\n"
                                  "getlex tf\npushbyte 1\npushbyte -1\ncallproperty getTextFormat, 2\ngetproperty size";
// The whole of an empty text has no format of its own.
const std::string kWholeEmptyText = "getlex tf\ncallproperty getTextFormat, 0\ngetproperty size";

// tf.htmlText = HTML, then tf.text (or its first character code).
std::string html(const std::string& text, bool code = false)
{
    return "getlex tf\npushstring \"" + text + "\"\nsetproperty htmlText\ngetlex tf\ngetproperty text" +
           (code ? "\npushbyte 0\ncallproperty charCodeAt, 1" : "");
}

const std::string kNegativeReference = html("&#-50;", true);
const std::string kWideReference = html("&#x123456789ABCD123;", true);
const std::string kSpacedReference = html("&#x  26   ;|&# 62;");
const std::string kTruncatedReference = html("&#60-9312;|&#x3fQ;");
const std::string kRejectedReferences = html("&#X28;|&#+ 40;|&#;|&#  x3b;");

// Giving a field the text or the HTML it already has keeps its formats.
const std::string kSameText = "getlex tf\npushstring \"<b>x</b>\"\nsetproperty htmlText\n"
                              "getlex tf\npushstring \"x\"\nsetproperty text\n"
                              "getlex tf\ncallproperty getTextFormat, 0\ngetproperty bold";
const std::string kSameHtml = "getlex tf\npushtrue\nsetproperty multiline\n"
                              "getlex tf\npushstring \"<p>x</p>\"\nsetproperty htmlText\n"
                              "getlex tf\npushbyte 1\npushbyte 2\npushstring \"\"\ncallpropvoid replaceText, 3\n"
                              "getlex tf\ngetlex tf\ngetproperty htmlText\nsetproperty htmlText\n"
                              "getlex tf\ngetproperty length";

// A negative scrollH scrolls as far the other way.
const std::string kNegativeScrollH = "getlex tf\npushstring \"" + std::string(80, 'x') + "\"\nsetproperty text\n"
                                     "getlex tf\npushbyte -15\nsetproperty scrollH\ngetlex tf\ngetproperty scrollH";

// In the HTML of a multiline field "\r\n" is two line ends.
const std::string kHtmlLineEnds = "getlex tf\npushtrue\nsetproperty multiline\n"
                                  "getlex tf\npushstring \"e\\r\\nf\"\nsetproperty htmlText\ngetlex tf\ngetproperty numLines";

// The text of a list item stands 36 pixels in from the gutter.
const std::string kListItem = "getlex tf\npushtrue\nsetproperty multiline\n"
                              "getlex tf\npushstring \"<li>i</li>\"\nsetproperty htmlText\n"
                              "getlex tf\npushbyte 0\ncallproperty getCharBoundaries, 1\ngetproperty x";

// A line's width in its metrics counts the spaces it ends with.
const std::string kLineWidthSpaces = "getlex tf\npushstring \"x  \"\nsetproperty text\n"
                                     "getlex tf\npushbyte 0\ncallproperty getLineMetrics, 1\ngetproperty width\n"
                                     "getlex tf\npushstring \"x\"\nsetproperty text\n"
                                     "getlex tf\npushbyte 0\ncallproperty getLineMetrics, 1\ngetproperty width\ngreaterthan";

// Justified text is as wide as centred text: neither counts the room spread
// over its spaces nor the spaces its lines end with.
std::string wrappedWidth(const char* align)
{
    return std::string("getlex tf\npushtrue\nsetproperty wordWrap\ngetlex tf\npushtrue\nsetproperty multiline\n"
                       "getlex tf\npushstring \"<p align='") + align +
           "'>xx xx xx xx xx xx xx xx xx xx xx xx xx xx xx xx</p>\"\nsetproperty htmlText\n"
           "getlex tf\ngetproperty textWidth\n";
}
const std::string kJustifiedWidth = wrappedWidth("justify") + wrappedWidth("center") + "equals";

// An input field scrolls a quarter of its inner width further than a dynamic one.
const std::string kInputScrollsFurther = "getlex tf\npushstring \"" + std::string(80, 'x') + "\"\nsetproperty text\n"
                                         "getlex tf\npushstring \"input\"\nsetproperty type\n"
                                         "getlex tf\ngetproperty maxScrollH\n"
                                         "getlex tf\npushstring \"dynamic\"\nsetproperty type\n"
                                         "getlex tf\ngetproperty maxScrollH\nsubtract";

INSTANTIATE_TEST_SUITE_P(Formats, Avm2TextFormatValues,
    ::testing::Values(Query { kSizeHalfDown.c_str(), "2" }, Query { kSizeHalfUp.c_str(), "4" },
        Query { kIndentNegativeHalf.c_str(), "-4" }, Query { kLeadingTooLarge.c_str(), "-2147483648" },
        Query { kMarginNaN.c_str(), "-2147483648" }, Query { kColorAllBits.c_str(), "-1" },
        Query { kTabStops.c_str(), "4,4,7" },
        Query { kLongFont.c_str(), "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef" },
        Query { kSharpness.c_str(), "-400" }, Query { kThickness.c_str(), "200" },
        Query { kThicknessNaN.c_str(), "NaN" }, Query { kGridFitUnknown.c_str(), "none" },
        Query { kGridFitPixel.c_str(), "subpixel" }, Query { kEmptyFont.c_str(), "Arial" },
        Query { kEmptyRange.c_str(), "RangeError: Error #2006: The supplied index is out of bounds." },
        Query { kOneCharRange.c_str(), "12" }, Query { kWholeEmptyText.c_str(), "null" },
        Query { kNegativeReference.c_str(), "65486" }, Query { kWideReference.c_str(), "53539" },
        Query { kSpacedReference.c_str(), "&|>" }, Query { kTruncatedReference.c_str(), "<|?" },
        Query { kRejectedReferences.c_str(), "&#X28;|&#+ 40;|&#;|&#  x3b;" }, Query { kSameText.c_str(), "true" },
        Query { kSameHtml.c_str(), "1" }, Query { kNegativeScrollH.c_str(), "15" },
        Query { kHtmlLineEnds.c_str(), "3" }, Query { kListItem.c_str(), "38" },
        Query { kLineWidthSpaces.c_str(), "true" }, Query { kJustifiedWidth.c_str(), "true" },
        Query { kInputScrollsFurther.c_str(), "24" }));

// The indent of a DefineEditText is signed: a negative one reads back as such.
TEST(Avm2TextFormat, EditTextIndentIsSigned)
{
    using swfwriter::ActionAssembler;
    using scripttest::S;
    swfwriter::SwfWriter w(8, { 0, 2000, 0, 2000 }, 12);
    swfwriter::EditText e;
    e.bounds = { 0, 2000, 0, 400 };
    e.initialText = "x";
    e.align = 0;
    e.indent = static_cast<uint16_t>(-200);  // -10 pixels
    uint16_t id = swfwriter::defineEditText(w, e);
    swfwriter::TagList::Place place;
    place.depth = 1;
    place.character = id;
    place.name = std::string("t");
    w.placeObject2(place);
    ActionAssembler a;
    // trace(t.getTextFormat().indent)
    a.push({ scripttest::N(0), S("t") }).op(0x1C).push({ S("getTextFormat") }).op(0x52);
    a.push({ S("indent") }).op(0x4E).op(0x26);
    w.doAction(a.finish());
    w.showFrame();
    const std::vector<std::string> want = { "-10" };
    EXPECT_EQ(scripttest::runMovie(w.finish()), want);
}

// DefineFont3 named `name`: no glyphs, with a layout block when `layout`.
void defineFont3(swfwriter::SwfWriter& w, const std::string& name, bool layout)
{
    swfwriter::Bytes b;
    const uint16_t id = w.nextId();
    b.push_back(static_cast<uint8_t>(id & 0xFF));
    b.push_back(static_cast<uint8_t>(id >> 8));
    b.push_back(layout ? 0x84 : 0x04);  // layout, wide codes
    b.push_back(1);  // Latin
    b.push_back(static_cast<uint8_t>(name.size()));
    b.insert(b.end(), name.begin(), name.end());
    b.push_back(0);  // no glyphs
    b.push_back(0);
    b.push_back(0);  // code table offset
    b.push_back(0);
    b.push_back(0);
    b.push_back(0);
    if (layout)
        for (int i = 0; i < 8; ++i)
            b.push_back(0);  // ascent, descent, leading, no kerning records
    w.tag(75, b);
}

// Embedded fonts with a layout are listed, by name whatever the letter case;
// a font without a layout is not.
TEST(Avm2Font, EnumerateFontsListsFontsWithALayoutByName)
{
    swfwriter::SwfWriter w(10, { 0, 2000, 0, 2000 }, 12);
    swfwriter::fileAttributes(w, swfwriter::fileattr::ActionScript3);
    for (const char* name : { "beta", "Alpha", "NoLayout", "Alpha Two", "GAMMA" })
        defineFont3(w, name, std::string(name) != "NoLayout");
    swfwriter::AbcAssembler abc;
    swfwriter::addScript(abc, [](swfwriter::AbcCode& code) {
        std::string text = "findproperty fs\ngetlex flash.text::Font\ncallproperty enumerateFonts, 0\nsetproperty fs\n"
                           "findpropstrict trace\ngetlex fs\ngetproperty length\ncallpropvoid trace, 1\n";
        for (int i = 0; i < 4; ++i)
            text += "findpropstrict trace\ngetlex fs\ncallproperty shift, 0\ngetproperty fontName\ncallpropvoid trace, 1\n";
        code.text(text);
    });
    swfwriter::doAbc(w, abc.finish());
    w.showFrame();
    const std::vector<std::string> traced = scripttest::runMovie(w.finish());
    const std::vector<std::string> want = { "4", "Alpha", "Alpha Two", "beta", "GAMMA" };
    EXPECT_EQ(traced, want);
}

// A registered font is listed again, beside the movie's own.
TEST(Avm2Font, RegisteredFontsAreListedToo)
{
    swfwriter::SwfWriter w(10, { 0, 2000, 0, 2000 }, 12);
    swfwriter::fileAttributes(w, swfwriter::fileattr::ActionScript3);
    defineFont3(w, "Beta", true);
    defineFont3(w, "alpha", true);
    swfwriter::AbcAssembler abc;
    swfwriter::As3MovieOptions fontClass;
    fontClass.className = "BetaFont";
    fontClass.baseChain = { "Object", "flash.text::Font" };
    swfwriter::addDocumentClass(abc, [](swfwriter::AbcCode&) { }, fontClass);
    swfwriter::addScript(abc, [](swfwriter::AbcCode& code) {
        std::string text = "getlex flash.text::Font\ngetlex BetaFont\ncallpropvoid registerFont, 1\n"
                           "findproperty fs\ngetlex flash.text::Font\ncallproperty enumerateFonts, 0\nsetproperty fs\n";
        for (int i = 0; i < 3; ++i)
            text += "findpropstrict trace\ngetlex fs\ncallproperty shift, 0\ngetproperty fontName\ncallpropvoid trace, 1\n";
        code.text(text);
    });
    swfwriter::symbolClass(w, { { 1, "BetaFont" } });
    swfwriter::doAbc(w, abc.finish());
    w.showFrame();
    const std::vector<std::string> want = { "alpha", "Beta", "Beta" };
    EXPECT_EQ(scripttest::runMovie(w.finish()), want);
}

// DefineFont3 "G" with one glyph, "a" (no outline), half an em wide (or `advance` units).
void defineOneGlyphFont(swfwriter::SwfWriter& w, uint16_t advance = 10240)
{
    const uint8_t bytes[] = {
        0, 0, 0x84, 1, 1, 'G', 1, 0,  // id set below, layout + wide codes, one glyph
        4, 0,  // the glyph's offset
        6, 0,  // the code table's offset
        0x10, 0x00,  // the glyph: one fill bit, no line bits, end of shape
        'a', 0,  // its code
        0x00, 0x40, 0x00, 0x10, 0, 0,  // ascent 16384, descent 4096, leading 0
        static_cast<uint8_t>(advance & 0xFF), static_cast<uint8_t>(advance >> 8),  // advance
        0x00,  // empty bounds
        0, 0,  // no kerning
    };
    swfwriter::Bytes b(std::begin(bytes), std::end(bytes));
    const uint16_t id = w.nextId();
    b[0] = static_cast<uint8_t>(id & 0xFF);
    b[1] = static_cast<uint8_t>(id >> 8);
    w.tag(75, b);
}

// Characters an embedded font lacks take no room and have no boundaries;
// a justified line that wraps gives its spaces the room left over.
TEST(Avm2Font, MissingGlyphsTakeNoRoomAndJustifiedLinesSpreadTheirSpaces)
{
    swfwriter::SwfWriter w(10, { 0, 4000, 0, 4000 }, 12);
    swfwriter::fileAttributes(w, swfwriter::fileattr::ActionScript3);
    defineOneGlyphFont(w);
    swfwriter::AbcAssembler abc;
    swfwriter::addScript(abc, [](swfwriter::AbcCode& code) {
        auto bounds = [](int i) {
            return "findpropstrict trace\ngetlex tf\npushbyte " + std::to_string(i) +
                   "\ncallproperty getCharBoundaries, 1\ncallpropvoid trace, 1\n";
        };
        std::string text = std::string(R"(findproperty tf
findpropstrict flash.text::TextField
constructprop flash.text::TextField, 0
setproperty tf
getlex tf
pushtrue
setproperty embedFonts
getlex tf
pushtrue
setproperty multiline
getlex tf
pushshort 200
setproperty width
getlex tf
pushstring "<font face='G' size='20'>a a</font>"
setproperty htmlText
)") + bounds(0) + bounds(1) + bounds(2) + R"(getlex tf
pushtrue
setproperty wordWrap
getlex tf
pushstring "<p align='justify'><font face='G' size='20'>a a aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa</font></p>"
setproperty htmlText
)" + bounds(1) + bounds(2);
        code.text(text);
    });
    swfwriter::doAbc(w, abc.finish());
    w.showFrame();
    const std::vector<std::string> want = { "(x=2, y=2, w=10, h=20)", "null", "(x=12, y=2, w=10, h=20)",
        "(x=12, y=2, w=176, h=20)", "(x=188, y=2, w=10, h=20)" };
    EXPECT_EQ(scripttest::runMovie(w.finish()), want);
}

// Whether a character fits on a wrapping line counts its letter spacing too.
TEST(Avm2Font, LetterSpacingCountsWhereLinesWrap)
{
    std::vector<std::string> traced;
    for (int width : { 104, 103 }) {
        swfwriter::SwfWriter w(10, { 0, 4000, 0, 4000 }, 12);
        swfwriter::fileAttributes(w, swfwriter::fileattr::ActionScript3);
        defineOneGlyphFont(w);
        swfwriter::AbcAssembler abc;
        swfwriter::addScript(abc, [&](swfwriter::AbcCode& code) {
            code.text(R"(findproperty tf
findpropstrict flash.text::TextField
constructprop flash.text::TextField, 0
setproperty tf
getlex tf
pushtrue
setproperty embedFonts
getlex tf
pushtrue
setproperty wordWrap
getlex tf
pushshort )" + std::to_string(width) + R"(
setproperty width
getlex tf
pushstring "<font face='G' size='20' letterspacing='10'>aaaaa</font>"
setproperty htmlText
findpropstrict trace
getlex tf
getproperty numLines
callpropvoid trace, 1
)");
        });
        swfwriter::doAbc(w, abc.finish());
        w.showFrame();
        for (const std::string& line : scripttest::runMovie(w.finish()))
            traced.push_back(line);
    }
    // Five characters of 10 pixels each spaced 10 need 100 pixels within the gutters.
    const std::vector<std::string> want = { "1", "2" };
    EXPECT_EQ(traced, want);
}

// A field that does not embed its fonts shows desktop fonts even where the
// movie has the font it names.
TEST(Avm2Font, FieldsThatDoNotEmbedFontsUseDesktopFonts)
{
    std::vector<std::string> traced;
    for (bool embed : { true, false }) {
        swfwriter::SwfWriter w(10, { 0, 4000, 0, 4000 }, 12);
        swfwriter::fileAttributes(w, swfwriter::fileattr::ActionScript3);
        defineOneGlyphFont(w);
        swfwriter::AbcAssembler abc;
        swfwriter::addScript(abc, [&](swfwriter::AbcCode& code) {
            code.text(std::string(R"(findproperty tf
findpropstrict flash.text::TextField
constructprop flash.text::TextField, 0
setproperty tf
getlex tf
)") + (embed ? "pushtrue" : "pushfalse") + R"(
setproperty embedFonts
getlex tf
pushstring "<font face='G' size='20'>aaaa</font>"
setproperty htmlText
findpropstrict trace
getlex tf
getproperty textWidth
callpropvoid trace, 1
)");
        });
        swfwriter::doAbc(w, abc.finish());
        w.showFrame();
        for (const std::string& line : scripttest::runMovie(w.finish()))
            traced.push_back(line);
    }
    ASSERT_EQ(traced.size(), 2u);
    EXPECT_EQ(traced[0], "40");  // four glyphs of the movie's font, 10 pixels each
    EXPECT_NE(traced[1], "40");
}

// A FONT size in HTML keeps within 127 points before version 13, not after.
TEST(Avm2TextFormat, HtmlFontSizesPast127FromVersion13)
{
    std::vector<std::string> traced;
    for (uint8_t version : { 12, 13 }) {
        as3test::Script s;
        swfwriter::As3MovieOptions o;
        o.version = version;
        for (const std::string& line : s.run(std::string(kObjects) + R"(getlex tf
pushstring "<font size='300'>x</font>"
setproperty htmlText
findpropstrict trace
getlex tf
callproperty getTextFormat, 0
getproperty size
callpropvoid trace, 1
)", 1, o))
            traced.push_back(line);
    }
    const std::vector<std::string> want = { "127", "300" };
    EXPECT_EQ(traced, want);
}

// A face name finds the first font of that name, even in a field whose own
// font is a later one of the same name.
TEST(Avm2Font, ANameFindsTheFirstFontOfThatName)
{
    swfwriter::SwfWriter w(10, { 0, 4000, 0, 4000 }, 12);
    swfwriter::fileAttributes(w, swfwriter::fileattr::ActionScript3);
    defineOneGlyphFont(w);  // "a" 10 pixels wide at 20
    defineOneGlyphFont(w, 5120);  // "a" 5 pixels wide at 20
    swfwriter::EditText e;
    e.bounds = { 0, 4000, 0, 1000 };
    e.fontId = 2;
    e.fontHeight = 400;
    e.useOutlines = true;
    e.html = true;
    e.initialText = "<font face='G'>aa</font>";
    swfwriter::TagList::Place p;
    p.depth = 1;
    p.character = swfwriter::defineEditText(w, e);
    w.placeObject2(p);
    swfwriter::AbcAssembler abc;
    swfwriter::As3MovieOptions o;
    o.documentClass = true;
    swfwriter::addDocumentClass(abc, [](swfwriter::AbcCode& code) {
        code.text(R"(findpropstrict trace
getlocal0
pushbyte 0
callproperty getChildAt, 1
getproperty textWidth
callpropvoid trace, 1
)");
    }, o);
    swfwriter::doAbc2(w, swfwriter::doabc::LazyInitialize, "frame1", abc.finish());
    swfwriter::symbolClass(w, { { 0, "Main" } });
    w.showFrame();
    const std::vector<std::string> want = { "20" };
    EXPECT_EQ(scripttest::runMovie(w.finish()), want);
}

// A font's advances are unsigned: one past 32767 units moves on, not back.
TEST(Avm2Font, AdvancesAreUnsigned)
{
    swfwriter::SwfWriter w(10, { 0, 4000, 0, 4000 }, 12);
    swfwriter::fileAttributes(w, swfwriter::fileattr::ActionScript3);
    defineOneGlyphFont(w, 40960);  // two ems
    swfwriter::AbcAssembler abc;
    swfwriter::addScript(abc, [](swfwriter::AbcCode& code) {
        code.text(R"(findproperty tf
findpropstrict flash.text::TextField
constructprop flash.text::TextField, 0
setproperty tf
getlex tf
pushtrue
setproperty embedFonts
getlex tf
pushstring "<font face='G' size='20'>aa</font>"
setproperty htmlText
findpropstrict trace
getlex tf
getproperty textWidth
callpropvoid trace, 1
)");
    });
    swfwriter::doAbc(w, abc.finish());
    w.showFrame();
    const std::vector<std::string> want = { "80" };
    EXPECT_EQ(scripttest::runMovie(w.finish()), want);
}

}  // namespace
