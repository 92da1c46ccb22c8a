// HTML text in multiline fields: where paragraphs begin and end, the format a
// paragraph's line end gets, closing tags that do not match, FONT sizes, and
// how htmlText writes runs back; plus the field settings a movie's
// CSMTextSettings gives and the colour textColor reports.
#include "tests/support/ScriptTestSupport.h"
#include "tools/ActionAssembler.h"
#include "tools/SwfWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using swfwriter::ActionAssembler;
using swfwriter::PushValue;

namespace {

enum : uint8_t {
    kGetVariable = 0x1C, kSetVariable = 0x1D, kSetMember = 0x4F, kGetMember = 0x4E, kCallMethod = 0x52,
    kNewObject = 0x40, kPop = 0x17, kTrace = 0x26,
};

using scripttest::S;
using scripttest::N;

void setMember(ActionAssembler& a, const std::string& object, const std::string& name, const PushValue& v)
{
    a.push({S(object)}).op(kGetVariable).push({S(name), v}).op(kSetMember);
}

void traceMember(ActionAssembler& a, const std::string& object, const std::string& name)
{
    a.push({S(object)}).op(kGetVariable).push({S(name)}).op(kGetMember).op(kTrace);
}

void createField(ActionAssembler& a)
{
    // _root.createTextField("t", 1, 0, 0, 200, 100), the arguments pushed last first
    a.push({N(100), N(200), N(0), N(0), N(1), S("t"), N(6), S("_root")});
    a.op(kGetVariable).push({S("createTextField")}).op(kCallMethod).op(kPop);
}

// A version 8 multiline HTML field given `html`: its htmlText, then its text
// with line ends written as "|".
std::vector<std::string> readBack(const std::string& html)
{
    return scripttest::runScript(8, [&](ActionAssembler& a) {
        createField(a);
        setMember(a, "t", "html", PushValue::boolean(true));
        setMember(a, "t", "multiline", PushValue::boolean(true));
        setMember(a, "t", "htmlText", S(html));
        traceMember(a, "t", "htmlText");
        // t.text.split("\r").join("|")
        a.push({S("|"), N(1), S("\r"), N(1), S("t")}).op(kGetVariable).push({S("text")}).op(kGetMember);
        a.push({S("split")}).op(kCallMethod).push({S("join")}).op(kCallMethod).op(kTrace);
    });
}

std::string font(const std::string& inner, const std::string& color = "#000000", int size = 12)
{
    return "<FONT FACE=\"Times New Roman\" SIZE=\"" + std::to_string(size) + "\" COLOR=\"" + color
        + "\" LETTERSPACING=\"0\" KERNING=\"0\">" + inner + "</FONT>";
}

std::string p(const std::string& inner, const std::string& color = "#000000", int size = 12)
{
    return "<P ALIGN=\"LEFT\">" + font(inner, color, size) + "</P>";
}

std::string li(const std::string& inner) { return "<LI>" + font(inner) + "</LI>"; }

}  // namespace

TEST(TextFieldHtmlParagraph, ParagraphsListItemsAndTheirLineEnds)
{
    struct Case {
        const char* html;
        std::string htmlText;
        const char* text;
    };
    const std::vector<Case> cases = {
        // A paragraph opened inside another line joins it; its end breaks the line.
        {"a<p>b</p>c", p("ab") + p("c"), "ab|c"},
        // A list item always starts a line of its own.
        {"a<li>b</li>c", p("a") + li("b") + p("c"), "a|b|c"},
        // A paragraph ended by one inside it adds no second line end...
        {"<p>a<p>b</p></p>", p("ab"), "ab|"},
        // ...but a list item inside a paragraph does not end the paragraph.
        {"<p>a<li></li></p>", p("a") + li("") + p(""), "a|||"},
        // The paragraph's line end takes the font of the element closed last,
        // not the text in between, and never its styles.
        {"<p>a<font color=\"#121212\"></font>b</p>", p("ab<FONT COLOR=\"#121212\"></FONT>"), "ab|"},
        {"<p><font color=\"#111111\"><b></b></font></p>", p("", "#111111"), "|"},
        {"<b><p></p></b>", p(""), "|"},
        // Without a closed element it is the field's own font.
        {"<font color=\"#010101\"><p>a</p></font>", p("a<FONT COLOR=\"#000000\"></FONT>", "#010101"), "a|"},
        // A list item's line end keeps the item's styles.
        {"<i>a<li></li></i>", p("<I>a</I>") + "<LI>" + font("<I></I>") + "</LI>", "a||"},
    };
    for (const Case& c : cases) {
        auto lines = readBack(c.html);
        ASSERT_EQ(lines.size(), 2u) << c.html;
        EXPECT_EQ(lines[0], c.htmlText) << c.html;
        EXPECT_EQ(lines[1], c.text) << c.html;
    }
}

TEST(TextFieldHtmlParagraph, ClosingTagsSizesAndRunsWrittenBack)
{
    struct Case {
        const char* html;
        std::string htmlText;
    };
    const std::vector<Case> cases = {
        // A closing tag that does not name the innermost element is ignored.
        {"<b>a<i>b</b>c</i>d</b>e", p("<B>a</B><B><I>bc</I></B><B>d</B>e")},
        // Sizes are whole points within 1..127; relative ones add to the size around.
        {"<font size=\"200\">a</font>", p("a", "#000000", 127)},
        {"<font size=\"0\">a</font>", p("a", "#000000", 1)},
        {"<font size=\"2\">a<font size=\"-5\">b</font></font>", p("a<FONT SIZE=\"1\">b</FONT>", "#000000", 2)},
        {"<font size=\"x\">a</font>", p("a")},
        // Styles and links are opened around each run's text alone; fonts nest.
        {"<b>a<font color=\"#AAAAAA\">b</font></b>",
            p("<B>a</B><FONT COLOR=\"#AAAAAA\"><B>b</B></FONT>")},
        {"a<font color=\"#AAAAAA\">b</font>a<font color=\"#AAAAAA\">b</font>",
            p("a<FONT COLOR=\"#AAAAAA\">b</FONT>a<FONT COLOR=\"#AAAAAA\">b</FONT>")},
        {"<a href=\"u\">a<b>b</b></a>", p("<A HREF=\"u\" TARGET=\"\">a</A><A HREF=\"u\" TARGET=\"\"><B>b</B></A>")},
    };
    for (const Case& c : cases) {
        auto lines = readBack(c.html);
        ASSERT_FALSE(lines.empty()) << c.html;
        EXPECT_EQ(lines[0], c.htmlText) << c.html;
    }
}

TEST(TextFieldHtmlParagraph, TextColorIsTheColourOfNewText)
{
    auto lines = scripttest::runScript(8, [&](ActionAssembler& a) {
        createField(a);
        setMember(a, "t", "text", S("abc"));
        setMember(a, "t", "textColor", N(0x404040));
        // fmt = new TextFormat(); fmt.color = 0x808080; t.setTextFormat(fmt)
        a.push({S("fmt"), N(0), S("TextFormat")}).op(kNewObject).op(kSetVariable);
        setMember(a, "fmt", "color", N(0x808080));
        a.push({S("fmt")}).op(kGetVariable).push({N(1), S("t")}).op(kGetVariable);
        a.push({S("setTextFormat")}).op(kCallMethod).op(kPop);
        traceMember(a, "t", "textColor");
        a.push({S("fmt")}).op(kGetVariable).push({N(1), S("t")}).op(kGetVariable);
        a.push({S("setNewTextFormat")}).op(kCallMethod).op(kPop);
        traceMember(a, "t", "textColor");
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"4210752", "8421504"}));
}

TEST(TextFieldHtmlParagraph, CsmTextSettingsChooseTheAntiAliasing)
{
    struct Case {
        uint8_t bits;  // UseFlashType (2 bits), GridFit (3 bits), reserved
        float thickness, sharpness;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {0x48, 0, 0, {"advanced", "pixel", "0", "0"}},
        {0x10, 1.5f, -2, {"normal", "subpixel", "1.5", "-2"}},
        {0x40, 0, 0, {"advanced", "none", "0", "0"}},
        {0xF8, 0, 0, {"normal", "subpixel", "0", "0"}},  // values out of range
    };
    for (const Case& c : cases) {
        swfwriter::SwfWriter w(8, {0, 2000, 0, 2000}, 12);
        swfwriter::EditText e;
        e.bounds = {0, 2000, 0, 400};
        e.initialText = "x";
        uint16_t id = swfwriter::defineEditText(w, e);
        swfwriter::Bytes csm;
        csm.push_back(static_cast<uint8_t>(id & 0xFF));
        csm.push_back(static_cast<uint8_t>(id >> 8));
        csm.push_back(c.bits);
        for (float f : {c.thickness, c.sharpness}) {
            uint32_t u;
            std::memcpy(&u, &f, 4);
            for (int k = 0; k < 4; ++k)
                csm.push_back(static_cast<uint8_t>(u >> (8 * k)));
        }
        csm.push_back(0);
        w.tag(74, csm);
        swfwriter::TagList::Place place;
        place.depth = 1;
        place.character = id;
        place.name = std::string("t");
        w.placeObject2(place);
        ActionAssembler a;
        for (const char* name : {"antiAliasType", "gridFitType", "thickness", "sharpness"})
            traceMember(a, "t", name);
        w.doAction(a.finish());
        w.showFrame();
        const std::vector<std::string> traced = scripttest::runMovie(w.finish());
        EXPECT_EQ(traced, c.expected) << int(c.bits);
    }
}
