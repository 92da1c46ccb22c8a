// How a text field reads HTML in movies of different versions: white space
// between tags, the kerning attribute, paragraphs in single-line fields, the
// styles of empty paragraphs, and the alignment of new text in HTML fields.
#include "tests/support/ScriptTestSupport.h"
#include "tools/ActionAssembler.h"
#include "tools/SwfWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using swfwriter::ActionAssembler;
using swfwriter::PushValue;

namespace {

enum : uint8_t { kGetVariable = 0x1C, kSetMember = 0x4F, kGetMember = 0x4E, kCallMethod = 0x52, kPop = 0x17, kTrace = 0x26 };

void setMember(ActionAssembler& a, const std::string& name, const PushValue& v)
{
    a.push({PushValue::str("t")}).op(kGetVariable).push({PushValue::str(name), v}).op(kSetMember);
}

// A single-line HTML field "t" given `html`; traces its htmlText.
std::string htmlBack(int version, const std::string& html, bool multiline = false, bool condense = false)
{
    auto lines = scripttest::runScript(version, [&](ActionAssembler& a) {
        // _root.createTextField("t", 1, 0, 0, 200, 100), the arguments pushed last first
        a.push({PushValue::num(100), PushValue::num(200), PushValue::num(0), PushValue::num(0), PushValue::num(1),
                PushValue::str("t"), PushValue::num(6), PushValue::str("_root")});
        a.op(kGetVariable).push({PushValue::str("createTextField")}).op(kCallMethod).op(kPop);
        setMember(a, "html", PushValue::boolean(true));
        setMember(a, "multiline", PushValue::boolean(multiline));
        setMember(a, "condenseWhite", PushValue::boolean(condense));
        setMember(a, "htmlText", PushValue::str(html));
        a.push({PushValue::str("t")}).op(kGetVariable).push({PushValue::str("htmlText")}).op(kGetMember).op(kTrace);
    });
    return lines.empty() ? std::string("(nothing)") : lines.front();
}

std::string p(const std::string& inner, const std::string& kerning = "0")
{
    return "<P ALIGN=\"LEFT\"><FONT FACE=\"Times New Roman\" SIZE=\"12\" COLOR=\"#000000\" LETTERSPACING=\"0\" KERNING=\""
        + kerning + "\">" + inner + "</FONT></P>";
}

}  // namespace

TEST(HtmlTextVersion, WhiteSpaceKerningAndParagraphsFollowTheMovieVersion)
{
    struct Case {
        int version;
        const char* html;
        bool multiline;
        std::string expected;
        bool condense = false;
    };
    const std::vector<Case> cases = {
        // White space alone between tags is text only from version 8.
        {8, "<b>a</b> <i>b</i>", false, p("<B>a</B> <I>b</I>")},
        {7, "<b>a</b> <i>b</i>", false, p("<B>a</B><I>b</I>")},
        {7, "a <b>b</b>", false, p("a <B>b</B>")},  // next to text it stays
        // The kerning attribute is read from version 8.
        {8, "<font kerning=\"1\">k</font>", false, p("k", "1")},
        {7, "<font kerning=\"1\">k</font>", false, p("k")},
        // Before version 7 single-line fields keep paragraphs apart.
        {6, "<p>a</p><p>b</p>", false, p("a") + p("b")},
        {7, "<p>a</p><p>b</p>", false, p("ab")},
        // An empty paragraph writes the styles of its line end.
        {8, "<b>\n</b>", false, p("<B></B>")},
        {8, "<b></b>\n", false, p("")},
        // Condensed white space: from version 8 across tags and none opening a
        // paragraph; before, each text between tags on its own.
        {8, " <b> x </b> <b> y </b>", false, p("<B>x y </B>"), true},
        {7, " <b> x </b> <b> y </b>", false, p("<B> x  y </B>"), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(htmlBack(c.version, c.html, c.multiline, c.condense), c.expected) << "version " << c.version << ": " << c.html;
}
