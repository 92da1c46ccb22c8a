// Text fields and TextFormat as scripts see them: value conversions of
// TextFormat, formatting ranges of a field's text, the htmlText the field writes
// back, and HTML that does not parse cleanly.
#include "tests/support/ScriptTestSupport.h"
#include "player/avm1/Avm1Function.h"
#include "player/avm1/Avm1Interpreter.h"
#include "player/Player.h"
#include "tools/ActionAssembler.h"
#include "tools/SwfWriter.h"
#include "tests/support/EngineTestMovies.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using swfwriter::ActionAssembler;
using swfwriter::PushValue;
using swfwriter::SwfWriter;

namespace {

enum : uint8_t {
    kGetVariable = 0x1C, kSetVariable = 0x1D, kGetMember = 0x4E, kSetMember = 0x4F, kCallMethod = 0x52,
    kNewObject = 0x40, kTrace = 0x26, kPop = 0x17,
};

using scripttest::S;
using scripttest::N;

using Lines = std::vector<std::string>;

// variable = new TextFormat(args...)
void newFormat(ActionAssembler& a, const std::string& variable, const std::vector<PushValue>& args = {})
{
    a.push({S(variable)});
    for (auto it = args.rbegin(); it != args.rend(); ++it)
        a.push({*it});
    a.push({N(static_cast<double>(args.size())), S("TextFormat")}).op(kNewObject).op(kSetVariable);
}

// object.property = value
void setMember(ActionAssembler& a, const std::string& object, const std::string& property, const PushValue& value)
{
    a.push({S(object)}).op(kGetVariable).push({S(property), value}).op(kSetMember);
}

// trace(object.property)
void traceMember(ActionAssembler& a, const std::string& object, const std::string& property)
{
    a.push({S(object)}).op(kGetVariable).push({S(property)}).op(kGetMember).op(kTrace);
}

// object.method(args...), with `args` pushed as given (variables by name when
// `variables` marks them); leaves the result on the stack.
void callMethod(ActionAssembler& a, const std::string& object, const std::string& method,
                const std::vector<PushValue>& args, const std::vector<std::string>& variableArgs = {})
{
    for (auto it = variableArgs.rbegin(); it != variableArgs.rend(); ++it)
        a.push({S(*it)}).op(kGetVariable);
    for (auto it = args.rbegin(); it != args.rend(); ++it)
        a.push({*it});
    a.push({N(static_cast<double>(args.size() + variableArgs.size()))});
    a.push({S(object)}).op(kGetVariable).push({S(method)}).op(kCallMethod);
}

struct Machine {
    explicit Machine(int version) : vm(version)
    {
        vm.setTraceSink([this](const std::string& l) { lines.push_back(l); });
    }
    void run(ActionAssembler& a)
    {
        auto code = std::make_shared<player::Avm1Code>();
        code->bytes = a.finish();
        code->swfVersion = vm.swfVersion();
        vm.runActions(code, nullptr);
    }
    player::Avm1Interpreter vm;
    Lines lines;
};

using scripttest::TraceLines;

// Runs one frame of a movie whose script first makes the text field `t` (200 x 100
// pixels) on the root, then does `body`.
Lines runWithField(const std::function<void(ActionAssembler&)>& body, int version = 8)
{
    SwfWriter w(version, {0, 11000, 0, 8000}, 24);
    ActionAssembler a;
    callMethod(a, "_root", "createTextField", {S("t"), N(1), N(0), N(0), N(200), N(100)});
    a.op(kPop);
    body(a);
    w.doAction(a.finish());
    w.showFrame();
    const std::vector<std::string> traced = scripttest::runMovie(w.finish());
    return traced;
}

}  // namespace

struct FormatSetCase {
    int version;
    const char* property;
    PushValue value;
    const char* expected;
};

TEST(Avm1TextFormat, PropertySettersConvertLikeTheFlashPlayer)
{
    const FormatSetCase cases[] = {
        {8, "size", N(2.5), "2"},          // ties round to even from version 8
        {8, "size", N(3.5), "4"},
        {8, "size", N(-3.5), "-4"},
        {7, "size", N(3.9), "3"},          // older movies drop the fraction
        {8, "size", N(NAN), "-2147483648"},
        {8, "size", N(4294967295.0), "-2147483648"},
        {8, "size", PushValue::null(), "null"},
        {8, "size", PushValue::undefined(), "null"},
        {8, "color", N(-3), "4294967293"},
        {8, "color", N(NAN), "0"},
        {8, "leftMargin", N(-3), "0"},     // margins never go negative
        {8, "rightMargin", N(INFINITY), "-2147483648"},
        {8, "indent", N(-3), "-3"},
        {7, "indent", N(-3), "0"},         // older movies clamp indent and leading too
        {7, "leading", N(-2), "0"},
        {8, "align", S("CENTER"), "center"},
        {8, "align", S("middle"), "null"}, // not a name: left as it was
        {8, "display", S("inline"), "inline"},
        {8, "display", S("Inline"), "block"},
        {8, "bold", N(0.5), "true"},
        {8, "bold", S(""), "false"},
        {8, "kerning", PushValue::null(), "null"},
        {8, "font", N(12), "12"},
        {8, "letterSpacing", N(2.5), "2.5"},
        {8, "url", S("http://x"), "http://x"},
    };
    for (const auto& c : cases) {
        Machine m(c.version);
        ActionAssembler a;
        newFormat(a, "tf");
        setMember(a, "tf", c.property, c.value);
        traceMember(a, "tf", c.property);
        m.run(a);
        EXPECT_EQ(m.lines, (Lines{c.expected})) << "version " << c.version << " " << c.property;
    }
}

TEST(Avm1TextFormat, ConstructorTakesArgumentsInOrderAndDropsFractions)
{
    Machine m(8);
    ActionAssembler a;
    newFormat(a, "tf", {S("Arial"), N(10.9), N(255), PushValue::boolean(true), PushValue::undefined(),
                        PushValue::null(), S("u"), S("_t"), S("right"), N(-4.5)});
    for (const char* p : {"font", "size", "color", "bold", "italic", "underline", "url", "target", "align",
                          "leftMargin", "rightMargin", "display"})
        traceMember(a, "tf", p);
    m.run(a);
    EXPECT_EQ(m.lines, (Lines{"Arial", "10", "255", "true", "null", "null", "u", "_t", "right", "-4", "null",
                              "block"}));
}

TEST(Avm1TextFormat, FontNamesAreCutTo64Bytes)
{
    Machine m(8);
    ActionAssembler a;
    newFormat(a, "tf");
    setMember(a, "tf", "font", S(std::string(70, 'a')));
    traceMember(a, "tf", "font");
    m.run(a);
    ASSERT_EQ(m.lines.size(), 1u);
    EXPECT_EQ(m.lines[0], std::string(64, 'a'));
}

TEST(Avm1TextField, NewFieldHasTheDefaultFormatAndEmptyTextHasNone)
{
    Lines lines = runWithField([](ActionAssembler& a) {
        a.push({S("n")});
        callMethod(a, "t", "getNewTextFormat", {});
        a.op(kSetVariable);
        traceMember(a, "n", "font");
        traceMember(a, "n", "size");
        traceMember(a, "n", "align");
        a.push({S("e")});
        callMethod(a, "t", "getTextFormat", {});
        a.op(kSetVariable);
        traceMember(a, "e", "font");
        traceMember(a, "e", "display");
    });
    EXPECT_EQ(lines, (Lines{"Times New Roman", "12", "left", "null", "block"}));
}

TEST(Avm1TextField, RangeFormatsShowInHtmlTextAndMixedRangesReadAsNull)
{
    Lines lines = runWithField([](ActionAssembler& a) {
        setMember(a, "t", "html", PushValue::boolean(true));
        setMember(a, "t", "text", S("hello world"));
        newFormat(a, "b");
        setMember(a, "b", "bold", PushValue::boolean(true));
        callMethod(a, "t", "setTextFormat", {N(6), N(11)}, {"b"});
        a.op(kPop);
        traceMember(a, "t", "htmlText");
        a.push({S("all")});
        callMethod(a, "t", "getTextFormat", {N(0), N(11)});
        a.op(kSetVariable);
        traceMember(a, "all", "bold");
        a.push({S("one")});
        callMethod(a, "t", "getTextFormat", {N(7)});
        a.op(kSetVariable);
        traceMember(a, "one", "bold");
    });
    EXPECT_EQ(lines, (Lines{"<P ALIGN=\"LEFT\"><FONT FACE=\"Times New Roman\" SIZE=\"12\" COLOR=\"#000000\" "
                            "LETTERSPACING=\"0\" KERNING=\"0\">hello <B>world</B></FONT></P>",
                            "null", "true"}));
}

TEST(Avm1TextField, FontTagsNestFromTheFormatBefore)
{
    Lines lines = runWithField([](ActionAssembler& a) {
        setMember(a, "t", "html", PushValue::boolean(true));
        setMember(a, "t", "text", S("hello world"));
        newFormat(a, "face");
        setMember(a, "face", "font", S("Other"));
        callMethod(a, "t", "setTextFormat", {N(4), N(8)}, {"face"});
        a.op(kPop);
        newFormat(a, "big");
        setMember(a, "big", "size", N(14));
        callMethod(a, "t", "setTextFormat", {N(6), N(10)}, {"big"});
        a.op(kPop);
        traceMember(a, "t", "htmlText");
    });
    EXPECT_EQ(lines, (Lines{"<P ALIGN=\"LEFT\"><FONT FACE=\"Times New Roman\" SIZE=\"12\" COLOR=\"#000000\" "
                            "LETTERSPACING=\"0\" KERNING=\"0\">hell<FONT FACE=\"Other\">o <FONT SIZE=\"14\">wo"
                            "<FONT FACE=\"Times New Roman\">rl</FONT></FONT></FONT>d</FONT></P>"}));
}

struct HtmlCase {
    bool multiline;
    const char* html;
    Lines traced;  // the text (a trace line per paragraph), then the first paragraph's alignment
};

TEST(Avm1TextField, HtmlTextParsesParagraphsEntitiesAndDamagedMarkup)
{
    const HtmlCase cases[] = {
        // A closed paragraph keeps its end in a multiline field.
        {true, "<p align='center'>a &amp; b</p><p>c</p>", {"a & b", "c", "", "center"}},
        {false, "<p align='center'>a &amp; b</p><p>c</p>", {"a & bc", "center"}},
        {true, "x<br>y", {"x", "y", "left"}},
        {true, "<font color='#zz' size='-99'>x</font><b", {"x", "left"}},
        {true, "&#x41;&#1114112;&bogus;<", {"A&#1114112;&bogus;", "left"}},
        {true, "</p></font></b>plain", {"plain", "left"}},
        {true, "", {"", "null"}},
    };
    for (const auto& c : cases) {
        Lines lines = runWithField([&](ActionAssembler& a) {
            setMember(a, "t", "html", PushValue::boolean(true));
            setMember(a, "t", "multiline", PushValue::boolean(c.multiline));
            setMember(a, "t", "htmlText", S(c.html));
            traceMember(a, "t", "text");
            a.push({S("f")});
            callMethod(a, "t", "getTextFormat", {N(0)});
            a.op(kSetVariable);
            traceMember(a, "f", "align");
        });
        EXPECT_EQ(lines, c.traced) << c.html;
    }
}

TEST(Avm1TextField, AutoSizeAcceptsTrueAndTheNamesOnly)
{
    const std::pair<PushValue, const char*> cases[] = {
        {PushValue::boolean(true), "left"}, {PushValue::boolean(false), "none"}, {S("RIGHT"), "right"},
        {S("center"), "center"}, {N(1), "none"}, {S("true"), "none"}, {PushValue::null(), "none"},
    };
    for (const auto& [value, expected] : cases) {
        Lines lines = runWithField([&](ActionAssembler& a) {
            setMember(a, "t", "autoSize", value);
            traceMember(a, "t", "autoSize");
        });
        EXPECT_EQ(lines, (Lines{expected})) << expected;
    }
}

TEST(Avm1TextField, ReplaceTextAndBadRangesKeepTheTextSound)
{
    Lines lines = runWithField([](ActionAssembler& a) {
        setMember(a, "t", "text", S("hello world"));
        callMethod(a, "t", "replaceText", {N(0), N(5), S("bye")});
        a.op(kPop);
        traceMember(a, "t", "text");
        callMethod(a, "t", "replaceText", {N(50), N(90), S("!")});
        a.op(kPop);
        traceMember(a, "t", "text");
        newFormat(a, "b");
        setMember(a, "b", "bold", PushValue::boolean(true));
        callMethod(a, "t", "setTextFormat", {N(8), N(2)}, {"b"});
        a.op(kPop);
        callMethod(a, "t", "setTextFormat", {N(-5), N(1000)}, {"b"});
        a.op(kPop);
        a.push({S("f")});
        callMethod(a, "t", "getTextFormat", {});
        a.op(kSetVariable);
        traceMember(a, "f", "bold");
        traceMember(a, "t", "length");
    });
    EXPECT_EQ(lines, (Lines{"bye world", "bye world!", "true", "10"}));
}

TEST(Avm1TextField, PrototypeListsThePropertiesAndReadsNothingOffAField)
{
    Lines lines = runWithField([](ActionAssembler& a) {
        a.push({S("TextField")}).op(kGetVariable).push({S("prototype")}).op(kGetMember);
        a.push({S("text")}).op(kGetMember).op(kTrace);
        setMember(a, "t", "text", S("x"));
        traceMember(a, "t", "text");
        traceMember(a, "t", "maxChars");
        setMember(a, "t", "maxChars", N(5));
        traceMember(a, "t", "maxChars");
    });
    EXPECT_EQ(lines, (Lines{"undefined", "x", "null", "5"}));
}

TEST(Avm1TextField, BoundVariableAndTextFollowEachOther)
{
    Lines lines = runWithField([](ActionAssembler& a) {
        setMember(a, "t", "variable", S("shown"));
        a.push({S("shown"), S("abc")}).op(kSetVariable);
        traceMember(a, "t", "text");
        setMember(a, "t", "text", S("typed"));
        a.push({S("shown")}).op(kGetVariable).op(kTrace);
        setMember(a, "t", "variable", PushValue::null());
        a.push({S("shown"), S("later")}).op(kSetVariable);
        traceMember(a, "t", "text");
        traceMember(a, "t", "variable");
    });
    EXPECT_EQ(lines, (Lines{"abc", "typed", "typed", "null"}));
}

TEST(Avm1TextField, FieldListensToItself)
{
    Lines lines = runWithField([](ActionAssembler& a) {
        a.push({S("t")}).op(kGetVariable).push({S("_listeners")}).op(kGetMember);
        a.push({S("length")}).op(kGetMember).op(kTrace);
        a.push({N(0)});
        a.push({S("t")}).op(kGetVariable).push({S("_listeners")}).op(kGetMember);
        a.push({N(0)}).op(kGetMember).op(0x49).op(kTrace);  // Equals2 with 0: false, it is the field
        a.push({S("t")}).op(kGetVariable).push({S("_listeners")}).op(kGetMember);
        a.push({N(0)}).op(kGetMember);
        a.push({S("t")}).op(kGetVariable).op(0x66).op(kTrace);  // StrictEquals
    });
    EXPECT_EQ(lines, (Lines{"1", "false", "true"}));
}

namespace {

using enginetest::boxFont;

// DefineText with one record per line: glyph indices (0 = 'A', 1 = 'B').
uint16_t staticText(SwfWriter& w, uint16_t font, const std::vector<std::vector<int>>& lines)
{
    swfwriter::BitWriter t;
    swfwriter::writeRect(t, {0, 4000, 0, 4000});
    swfwriter::writeMatrix(t, {});
    t.u8(1);   // glyph bits
    t.u8(11);  // advance bits
    for (size_t i = 0; i < lines.size(); ++i) {
        t.u8(0x8F);  // font, colour, x and y
        t.u16(font);
        t.u8(0);
        t.u8(0);
        t.u8(0);
        t.u16(0);
        t.u16(static_cast<uint16_t>(1000 + 600 * i));
        t.u16(400);
        t.u8(static_cast<uint8_t>(lines[i].size()));
        for (int g : lines[i]) {
            t.ub(static_cast<uint32_t>(g), 1);
            t.sb(600, 11);
        }
        t.align();
    }
    t.u8(0);
    return w.defineTag(11, t.data());
}

}  // namespace

TEST(Avm1TextSnapshot, ReadsTheStaticTextOfAClipByPosition)
{
    auto w = enginetest::stage100();
    uint16_t font = boxFont(w);
    enginetest::place(w, staticText(w, font, {{0, 1, 1}, {0, 0}}), 1);
    ActionAssembler a;
    a.push({S("ts"), S("_root")}).op(kGetVariable).push({N(1), S("TextSnapshot")}).op(kNewObject).op(kSetVariable);
    callMethod(a, "ts", "getCount", {});
    a.op(kTrace);
    const std::vector<std::vector<PushValue>> calls = {
        {N(0), N(100)}, {N(3), N(1)}, {N(-5), N(2)}, {N(1), N(4), PushValue::boolean(true)},
    };
    for (const auto& args : calls) {
        callMethod(a, "ts", "getText", args);
        a.push({S("length")}).op(kGetMember).op(kTrace);
    }
    callMethod(a, "ts", "getText", {N(0), N(3)});
    a.op(kTrace);
    callMethod(a, "ts", "findText", {N(0), S("ba"), PushValue::boolean(false)});
    a.op(kTrace);
    callMethod(a, "ts", "findText", {N(0), S("ba"), PushValue::boolean(true)});
    a.op(kTrace);
    callMethod(a, "ts", "findText", {N(-1), S("A"), PushValue::boolean(true)});
    a.op(kTrace);
    callMethod(a, "ts", "getText", {N(0)});
    a.op(kTrace);
    w.doAction(a.finish());
    w.showFrame();
    const std::vector<std::string> traced = scripttest::runMovie(w.finish());
    // Five characters on two lines; a line end counts when asked for inside the range.
    EXPECT_EQ(traced, (Lines{"5", "5", "1", "2", "4", "ABB", "2", "-1", "-1", "undefined"}));
}

TEST(Avm1TextField, FontColorsTakeTheLastSixHexDigitsAfterTheHash)
{
    const std::pair<const char*, const char*> cases[] = {
        {"#202020", "2105376"}, {"202020", "0"}, {"#2g", "2"}, {"#1234567", "2311527"},
        {"# \t12", "18"}, {"#g12", "0"}, {"#", "0"}, {"#abC", "2748"},
    };
    for (const auto& [color, expected] : cases) {
        Lines lines = runWithField([&](ActionAssembler& a) {
            setMember(a, "t", "html", PushValue::boolean(true));
            setMember(a, "t", "htmlText", S(std::string("<font color=\"") + color + "\">x</font>"));
            a.push({S("f")});
            callMethod(a, "t", "getTextFormat", {N(0)});
            a.op(kSetVariable);
            traceMember(a, "f", "color");
        });
        EXPECT_EQ(lines, (Lines{expected})) << color;
    }
}

TEST(Avm1TextField, SettingWidthOrHeightResizesTheBoxNotTheScale)
{
    Lines lines = runWithField([](ActionAssembler& a) {
        setMember(a, "t", "_width", N(50));
        setMember(a, "t", "_height", N(30));
        traceMember(a, "t", "_width");
        traceMember(a, "t", "_height");
        traceMember(a, "t", "_xscale");
        // The width given is the box's own: a field shown twice as wide shows it doubled.
        setMember(a, "t", "_xscale", N(200));
        setMember(a, "t", "_width", N(40));
        traceMember(a, "t", "_width");
        traceMember(a, "t", "_xscale");
    });
    EXPECT_EQ(lines, (Lines{"50", "30", "100", "80", "200"}));
}

TEST(Avm1TextField, LinesStackAscentPlusDescentAndTheFormatsLeadingOnly)
{
    // 20 px text in a font whose em holds 800 up and 200 down: 390.6 twips a line;
    // the font's own leading does not spread the lines. A lone line counts its leading.
    // Whole pixels are read, cut down.
    struct Case {
        int16_t leading;
        const char* text;
        const char* expected;
    };
    const Case cases[] = {{0, "A\rB", "39"}, {40, "A\rB", "41"}, {0, "A", "19"}, {40, "A", "21"}};
    for (const auto& [leading, text, expected] : cases) {
        auto w = enginetest::stage100();
        auto field = enginetest::outlineField(boxFont(w, 500), {0, 4000, 0, 4000}, text);
        field.multiline = true;
        field.align = 0;
        field.leading = leading;
        const auto traced = scripttest::runMovie(enginetest::fieldMovie(w, field, [](ActionAssembler& a) {
            traceMember(a, "t", "textHeight");
        }));
        EXPECT_EQ(traced, (Lines{expected})) << "leading " << leading << " text " << text;
    }
}

TEST(Avm1TextField, CondenseWhiteFoldsBlankRunsToOneSpace)
{
    const std::pair<const char*, const char*> cases[] = {
        {"   \n", ""}, {"\n \tasdf \t  \n", "asdf "}, {" a  b ", "a b "}, {"<b>x</b> \n", "x "},
    };
    for (const auto& [html, text] : cases) {
        Lines lines = runWithField([&](ActionAssembler& a) {
            setMember(a, "t", "html", PushValue::boolean(true));
            setMember(a, "t", "condenseWhite", PushValue::boolean(true));
            setMember(a, "t", "htmlText", S(html));
            a.push({S("[")});
            a.push({S("t")}).op(kGetVariable).push({S("text")}).op(kGetMember).op(0x47);
            a.push({S("]")}).op(0x47).op(kTrace);
        });
        EXPECT_EQ(lines, (Lines{std::string("[") + text + "]"})) << html;
    }
}

TEST(Avm1TextFormat, TextExtentAddsTheFieldGutterAndKeepsAGivenWidth)
{
    Lines lines = runWithField([](ActionAssembler& a) {
        newFormat(a, "f");
        a.push({S("free")});
        callMethod(a, "f", "getTextExtent", {S("Hello")});
        a.op(kSetVariable);
        a.push({S("free")}).op(kGetVariable).push({S("textFieldWidth")}).op(kGetMember);
        a.push({S("free")}).op(kGetVariable).push({S("width")}).op(kGetMember).op(0x0B).op(kTrace);  // Subtract
        a.push({S("free")}).op(kGetVariable).push({S("textFieldHeight")}).op(kGetMember);
        a.push({S("free")}).op(kGetVariable).push({S("height")}).op(kGetMember).op(0x0B).op(kTrace);
        a.push({S("boxed")});
        callMethod(a, "f", "getTextExtent", {S("Hello"), N(50)});
        a.op(kSetVariable);
        traceMember(a, "boxed", "textFieldWidth");
        traceMember(a, "boxed", "__proto__");
        callMethod(a, "f", "getTextExtent", {});
        a.op(kTrace);
    });
    EXPECT_EQ(lines, (Lines{"4", "4", "50", "undefined", "undefined"}));
}

TEST(Avm1TextField, EmptyTextHasNoWidthAndAnAutoSizedBoxClosesToItsGutters)
{
    // A box narrower than its gutters.
    Lines lines = runWithField([](ActionAssembler& a) {
        setMember(a, "t", "_width", N(1));
        setMember(a, "t", "_height", N(1));
        newFormat(a, "f");
        setMember(a, "f", "align", S("right"));
        callMethod(a, "t", "setNewTextFormat", {}, {"f"});
        a.op(kPop);
        setMember(a, "t", "text", S(""));
        traceMember(a, "t", "textWidth");
        setMember(a, "t", "autoSize", S("left"));
        traceMember(a, "t", "_height");
        setMember(a, "t", "text", S("x"));
        traceMember(a, "t", "_height");
    });
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "0");
    EXPECT_EQ(lines[1], "4");
    EXPECT_NE(lines[2], "4");  // text opens the box again
}

TEST(Avm1TextField, ScrollPositionsWrapAs32BitNumbersAndStayInRange)
{
    auto lines = scripttest::runScript(8, [](ActionAssembler& a) {
        // t = createTextField("t", 1, 0, 0, 10, 100): a box 10 pixels wide; one long line.
        a.push({N(100), N(10), N(0), N(0), N(1), S("t"), N(6), S("_root")}).op(kGetVariable);
        a.push({S("createTextField")}).op(kCallMethod).op(kPop);
        setMember(a, "t", "text", S("WWWWWWWWWW"));
        // trace(t.maxhscroll > 0)
        a.push({N(0), S("t")}).op(kGetVariable).push({S("maxhscroll")}).op(kGetMember).op(0x48).op(kTrace);
        // Past the end stops at maxhscroll; 2^31 wraps to a negative number and stops at 0.
        setMember(a, "t", "hscroll", N(100000));
        a.push({S("t")}).op(kGetVariable).push({S("hscroll")}).op(kGetMember);
        a.push({S("t")}).op(kGetVariable).push({S("maxhscroll")}).op(kGetMember).op(0x49).op(kTrace);
        setMember(a, "t", "hscroll", N(2147483648.0));
        traceMember(a, "t", "hscroll");
        // u: a multiline field with more lines than it shows.
        a.push({N(40), N(100), N(0), N(0), N(2), S("u"), N(6), S("_root")}).op(kGetVariable);
        a.push({S("createTextField")}).op(kCallMethod).op(kPop);
        setMember(a, "u", "multiline", PushValue::boolean(true));
        setMember(a, "u", "text", S("1\r2\r3\r4\r5\r6\r7\r8\r9"));
        // The line number less one wraps: 2^31 * k (k odd) is the most negative
        // number, less one the largest; one more is the smallest.
        setMember(a, "u", "scroll", N(767100486418432.0));
        a.push({S("u")}).op(kGetVariable).push({S("scroll")}).op(kGetMember);
        a.push({S("u")}).op(kGetVariable).push({S("maxscroll")}).op(kGetMember).op(0x49).op(kTrace);
        setMember(a, "u", "scroll", N(767100486418433.0));
        traceMember(a, "u", "scroll");
    });
    EXPECT_EQ(lines, (Lines{"true", "true", "0", "true", "1"}));
}
