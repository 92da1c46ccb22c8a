// flash.text.TextField's line, paragraph and character queries in the
// ActionScript 3 engine: lines split at paragraph ends, the paragraph around a
// character, the runs of one format, and the errors for lines that are not there.

#include "tests/support/As3TestScript.h"

#include <gtest/gtest.h>

namespace {

// A multiline field `tf` holding "ab", "cd" and an empty last line.
const char* const kField = R"(findproperty tf
findpropstrict flash.text::TextField
constructprop flash.text::TextField, 0
setproperty tf
getlex tf
pushtrue
setproperty multiline
getlex tf
pushstring "ab\ncd\n"
setproperty text
)";

struct Query {
    const char* code;  // leaves one value on the stack
    const char* traced;
};

class Avm2TextFieldLines : public ::testing::TestWithParam<Query> { };

TEST_P(Avm2TextFieldLines, AnswerAsThePlayer)
{
    as3test::Script s;
    std::string body = std::string(kField) + "findpropstrict trace\n" + GetParam().code + "\ncallpropvoid trace, 1\n";
    std::vector<std::string> lines = s.run(body);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().substr(0, lines.front().find('\n')), GetParam().traced);
}

INSTANTIATE_TEST_SUITE_P(Queries, Avm2TextFieldLines,
    ::testing::Values(Query { "getlex tf\ngetproperty numLines", "3" },
        Query { "getlex tf\npushbyte 1\ncallproperty getLineOffset, 1", "3" },
        Query { "getlex tf\npushbyte 1\ncallproperty getLineLength, 1", "3" },
        Query { "getlex tf\npushbyte 1\ncallproperty getLineText, 1\npushbyte 0\npushbyte 2\ncallproperty substr, 2",
            "cd" },
        Query { "getlex tf\npushbyte 0\ncallproperty getLineText, 1\ngetproperty length", "3" },
        Query { "getlex tf\npushbyte 2\ncallproperty getLineLength, 1", "0" },
        Query { "getlex tf\npushbyte 4\ncallproperty getLineIndexOfChar, 1", "1" },
        Query { "getlex tf\npushbyte 6\ncallproperty getLineIndexOfChar, 1", "-1" },
        Query { "getlex tf\npushbyte 4\ncallproperty getFirstCharInParagraph, 1", "3" },
        Query { "getlex tf\npushbyte 4\ncallproperty getParagraphLength, 1", "3" },
        Query { "getlex tf\npushbyte 6\ncallproperty getParagraphLength, 1", "1" },
        Query { "getlex tf\npushbyte 7\ncallproperty getFirstCharInParagraph, 1", "-1" },
        Query { "getlex tf\npushbyte 2\ncallproperty getCharBoundaries, 1", "null" },
        Query { "getlex tf\npushbyte 3\ncallproperty getLineLength, 1",
            "RangeError: Error #2006: The supplied index is out of bounds." },
        Query { "getlex tf\npushbyte -1\ncallproperty getLineMetrics, 1",
            "RangeError: Error #2006: The supplied index is out of bounds." }));

TEST(Avm2TextField, TextRunsSplitWhereTheFormatChanges)
{
    as3test::Script s;
    std::string body = std::string(kField) + R"(getlex tf
pushstring "<b>x</b>yz"
setproperty htmlText
findproperty runs
getlex tf
callproperty getTextRuns, 0
setproperty runs
findpropstrict trace
getlex runs
getproperty length
callpropvoid trace, 1
findproperty last
getlex runs
callproperty pop, 0
setproperty last
findpropstrict trace
getlex last
getproperty beginIndex
getlex last
getproperty endIndex
add
callpropvoid trace, 1
findpropstrict trace
getlex runs
callproperty shift, 0
getproperty textFormat
getproperty bold
callpropvoid trace, 1
)";
    std::vector<std::string> want = { "2", "4", "true" };
    EXPECT_EQ(s.run(body), want);
}

}  // namespace

namespace {

// A StyleSheet `ss` with "p, .red { color: #FF0000; font-size: 20px }" parsed.
const char* const kSheet = R"(findproperty ss
findpropstrict flash.text::StyleSheet
constructprop flash.text::StyleSheet, 0
setproperty ss
getlex ss
pushstring "p, .red { color: #FF0000; font-size: 20px }"
callpropvoid parseCSS, 1
)";

}  // namespace

TEST(Avm2TextField, StyleSheetsReadCssAndMakeFormats)
{
    as3test::Script s;
    std::string body = std::string(kSheet) + R"(findpropstrict trace
getlex ss
getproperty styleNames
getproperty length
callpropvoid trace, 1
findpropstrict trace
getlex ss
pushstring ".RED"
callproperty getStyle, 1
getproperty fontSize
callpropvoid trace, 1
findpropstrict trace
getlex ss
getlex ss
pushstring "p"
callproperty getStyle, 1
callproperty transform, 1
getproperty color
callpropvoid trace, 1
getlex ss
pushstring "p { color: blue; }; not css"
callpropvoid parseCSS, 1
findpropstrict trace
getlex ss
pushstring "p"
callproperty getStyle, 1
getproperty color
callpropvoid trace, 1
)";
    // A last value keeps the blank before "}"; text that is no CSS changes no style.
    std::vector<std::string> want = { "2", "20px ", "16711680", "#FF0000" };
    EXPECT_EQ(s.run(body), want);
}

TEST(Avm2TextField, AStyleSheetFormatsTheHtmlOfItsField)
{
    as3test::Script s;
    std::string body = std::string(kField) + kSheet + R"(getlex tf
getlex ss
setproperty styleSheet
getlex tf
pushstring "<span class='red'>x</span>y"
setproperty htmlText
findpropstrict trace
getlex tf
pushbyte 0
pushbyte 1
callproperty getTextFormat, 2
getproperty color
callpropvoid trace, 1
findpropstrict trace
getlex tf
pushbyte 1
pushbyte 2
callproperty getTextFormat, 2
getproperty color
callpropvoid trace, 1
findpropstrict trace
getlex tf
getproperty htmlText
callpropvoid trace, 1
)";
    // The field keeps the HTML it was given while it has the sheet.
    std::vector<std::string> want = { "16711680", "0", "<span class='red'>x</span>y" };
    EXPECT_EQ(s.run(body), want);
}

namespace {

// A field `f` made by new: multiline, leading 6; `one` is the height of "a".
const char* const kLeadingField = R"(findproperty f
findpropstrict flash.text::TextField
constructprop flash.text::TextField, 0
setproperty f
getlex f
pushtrue
setproperty multiline
findproperty tf
findpropstrict flash.text::TextFormat
constructprop flash.text::TextFormat, 0
setproperty tf
getlex tf
pushbyte 6
setproperty leading
getlex f
getlex tf
setproperty defaultTextFormat
getlex f
pushstring "a"
setproperty text
findproperty one
getlex f
getproperty textHeight
setproperty one
)";

std::string traceOf(const std::string& expr) { return "findpropstrict trace\n" + expr + "\ncallpropvoid trace, 1\n"; }

std::string setText(const char* text) { return std::string("getlex f\npushstring \"") + text + "\"\nsetproperty text\n"; }

}  // namespace

TEST(Avm2TextField, EmptyLinesAfterTheLastLineEndAddNoHeight)
{
    as3test::Script s;
    std::string body = std::string(kLeadingField) + traceOf("getlex f\ngetproperty type")
        + traceOf("getlex f\ngetproperty textInteractionMode")
        // A line end at the end adds no height: "a\r" is as high as "a".
        + setText("a\\r") + traceOf("getlex f\ngetproperty textHeight\ngetlex one\nequals")
        // With a box as high as a line without its leading, the last line
        // of "a\ra\r" can be scrolled to with the empty line after it (while
        // "a\ra\ra" scrolls to its third line).
        + "getlex f\ngetlex one\npushbyte 2\nsubtract\nsetproperty height\n" + setText("a\\ra\\r")
        + traceOf("getlex f\ngetproperty maxScrollV") + setText("a\\ra\\ra")
        + traceOf("getlex f\ngetproperty maxScrollV")
        // An empty text has no height, unless it can be typed into.
        + setText("") + traceOf("getlex f\ngetproperty textHeight")
        + "getlex f\npushstring \"input\"\nsetproperty type\n"
        + traceOf("getlex f\ngetproperty textHeight\npushbyte 0\ngreaterthan");
    std::vector<std::string> want = { "dynamic", "normal", "true", "2", "3", "0", "true" };
    EXPECT_EQ(s.run(body), want);
}

TEST(Avm2TextField, AnAutosizedFieldStandsWhereItsBoxIs)
{
    as3test::Script s;
    std::string body = std::string(R"(findproperty f
findpropstrict flash.text::TextField
constructprop flash.text::TextField, 0
setproperty f
getlex f
pushstring "abc"
setproperty text
getlex f
pushstring "center"
setproperty autoSize
)")
        // Centred in the 100 pixels it had: x * 2 + width is 100.
        + traceOf("getlex f\ngetproperty x\npushbyte 2\nmultiply\ngetlex f\ngetproperty width\nadd\nconvert_i")
        + traceOf("getlex f\ngetproperty width\npushbyte 50\nlessthan")
        // Setting x moves the box there.
        + "getlex f\npushbyte 7\nsetproperty x\n" + traceOf("getlex f\ngetproperty x")
        + traceOf("getlex f\ngetproperty y");
    std::vector<std::string> want = { "100", "true", "7", "0" };
    EXPECT_EQ(s.run(body), want);
}

TEST(Avm2TextField, AnAutosizedInputFieldKeepsRoomForTyping)
{
    as3test::Script s;
    std::string body = std::string(R"(findproperty f
findpropstrict flash.text::TextField
constructprop flash.text::TextField, 0
setproperty f
getlex f
pushstring "input"
setproperty type
getlex f
pushtrue
setproperty multiline
getlex f
pushstring "left"
setproperty autoSize
)")
        // Empty, it keeps its one line and room for the caret beside the gutters.
        + traceOf("getlex f\ngetproperty width") + traceOf("getlex f\ngetproperty height\ngetlex f\ngetproperty textHeight\nsubtract")
        + traceOf("getlex f\ngetproperty textHeight\npushbyte 0\ngreaterthan")
        // The empty line after a last line end counts where text can be typed.
        + setText("a") + "findproperty one\ngetlex f\ngetproperty textHeight\nsetproperty one\n" + setText("a\\r")
        + traceOf("getlex f\ngetproperty textHeight\ngetlex one\ngreaterthan");
    std::vector<std::string> want = { "6.5", "4", "true", "true" };
    EXPECT_EQ(s.run(body), want);
}

TEST(Avm2TextField, TextMovesWithTheBoxAutosizeMakes)
{
    as3test::Script s;
    std::string body = std::string(R"(findproperty f
findpropstrict flash.text::TextField
constructprop flash.text::TextField, 0
setproperty f
getlex f
pushstring "abc"
setproperty text
)");
    // Centred or right: the first character stands 2 pixels into the box.
    for (const char* how : { "center", "right" })
        body += std::string("getlex f\npushstring \"") + how + "\"\nsetproperty autoSize\n"
            + traceOf("getlex f\npushbyte 0\ncallproperty getCharBoundaries, 1\ngetproperty x\n"
                      "getlex f\ngetproperty x\nsubtract");
    std::vector<std::string> want = { "2", "2" };
    EXPECT_EQ(s.run(body), want);
}

TEST(Avm2TextField, AParagraphsAlignWinsOverItsStyleAndSpanTakesNoElementStyle)
{
    as3test::Script s;
    std::string body = std::string(kField) + R"(findproperty ss
findpropstrict flash.text::StyleSheet
constructprop flash.text::StyleSheet, 0
setproperty ss
getlex ss
pushstring "p { text-align: center; } span { color: #0000FF; }"
callpropvoid parseCSS, 1
getlex tf
getlex ss
setproperty styleSheet
getlex tf
pushstring "<p align='justify'>a</p><p><span>b</span></p>"
setproperty htmlText
)" + traceOf("getlex tf\npushbyte 0\npushbyte 1\ncallproperty getTextFormat, 2\ngetproperty align")
        + traceOf("getlex tf\npushbyte 2\npushbyte 3\ncallproperty getTextFormat, 2\ngetproperty align")
        + traceOf("getlex tf\npushbyte 2\npushbyte 3\ncallproperty getTextFormat, 2\ngetproperty color");
    std::vector<std::string> want = { "justify", "center", "0" };
    EXPECT_EQ(s.run(body), want);
}
