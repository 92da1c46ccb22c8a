// Typing and pasting into a focused ActionScript 3 input field: the field
// hears textInput with what was typed (a pasted line loses its line ends in a
// field of one line, Enter is told as "\n"), then takes what its restrict and
// maxChars let in over the selection and hears change, even when nothing was let in.
// A field placed from the movie starts with its caret after its text.

#include "player/Player.h"
#include "player/display/ScriptHost.h"
#include "tests/support/As3TestScript.h"
#include "tools/AbcMovie.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The listeners trace "input TEXT, FIELD TEXT" and "change FIELD TEXT" (line ends as "|").
void addListeners(as3test::Script& s)
{
    const char* fieldText = R"(getlex tf
getproperty text
pushstring "\r"
callproperty split, 1
pushstring "|"
callproperty join, 1
)";
    s.fn("input", std::string(R"(findpropstrict trace
pushstring "input "
getlocal1
getproperty text
pushstring "\n"
callproperty split, 1
pushstring "|"
callproperty join, 1
add
pushstring ", "
add
)") + fieldText + "add\ncallpropvoid trace, 1");
    s.fn("change", std::string("findpropstrict trace\npushstring \"change \"\n") + fieldText + "add\ncallpropvoid trace, 1");
    s.fn("cancel", "getlocal1\ncallpropvoid preventDefault, 0");
}

struct Typing {
    const char* name;
    const char* setup;  // sets up the field `tf` before it takes the focus
    std::function<void(player::Player&)> input;
    std::vector<std::string> traced;
};

class Avm2TextInput : public ::testing::TestWithParam<Typing> { };

TEST_P(Avm2TextInput, TellsTextInputThenChange)
{
    as3test::Script s;
    addListeners(s);
    std::string body = std::string(R"(findproperty tf
findpropstrict flash.text::TextField
constructprop flash.text::TextField, 0
setproperty tf
getlex tf
pushstring "input"
setproperty type
getlocal0
getlex tf
callpropvoid addChild, 1
getlex tf
pushstring "textInput"
newfunction {fn:input}
callpropvoid addEventListener, 2
getlex tf
pushstring "change"
newfunction {fn:change}
callpropvoid addEventListener, 2
)") + GetParam().setup + R"(
getlocal0
getproperty stage
getlex tf
setproperty focus
)";
    swfwriter::As3MovieOptions o;
    o.documentClass = true;
    scripttest::TraceLines host;
    player::Player p;
    p.setHost(&host);
    swfwriter::Bytes swf = s.movie(body, o);
    ASSERT_TRUE(p.loadBytes(swf.data(), swf.size(), {}));
    GetParam().input(p);
    EXPECT_EQ(host.lines, GetParam().traced);
}

void type(player::Player& p, const char* text)
{
    for (const char* c = text; *c; ++c)
        p.textInput(static_cast<unsigned char>(*c));
}

void paste(player::Player& p, const char* text)
{
    p.setClipboardText(text);
    p.textControl(player::TextControl::Paste);
}

const char* const kRestrictX = "getlex tf\npushstring \"x\"\nsetproperty restrict\n";
const char* const kFullWithSelection = R"(getlex tf
pushbyte 5
setproperty maxChars
getlex tf
pushstring "xxxxx"
setproperty text
getlex tf
pushbyte 3
pushbyte 5
callpropvoid setSelection, 2
)";
const char* const kRestrictYWithSelection = R"(getlex tf
pushstring "y"
setproperty restrict
getlex tf
pushstring "xxxxx"
setproperty text
getlex tf
pushbyte 3
pushbyte 5
callpropvoid setSelection, 2
)";
const char* const kMultiline = "getlex tf\npushtrue\nsetproperty multiline\n";
const char* const kCancels = "getlex tf\npushstring \"textInput\"\nnewfunction {fn:cancel}\ncallpropvoid addEventListener, 2\n";

INSTANTIATE_TEST_SUITE_P(Fields, Avm2TextInput,
    ::testing::Values(
        Typing { "Typed", "", [](player::Player& p) { type(p, "ab"); },
            { "input a, ", "change a", "input b, a", "change ab" } },
        Typing { "RestrictedStillChanges", kRestrictX, [](player::Player& p) { type(p, "yx"); },
            { "input y, ", "change ", "input x, ", "change x" } },
        Typing { "PasteTellsTheWholeText", kRestrictX, [](player::Player& p) { paste(p, "xyx"); },
            { "input xyx, ", "change xx" } },
        Typing { "PasteOfLinesIntoOneLine", kFullWithSelection, [](player::Player& p) { paste(p, "a\nb"); },
            { "input ab, xxxxx", "change xxxab" } },
        Typing { "NothingLetInStillReplacesTheSelection", kRestrictYWithSelection,
            [](player::Player& p) { paste(p, "abc"); }, { "input abc, xxxxx", "change xxx" } },
        Typing { "EnterIsToldAsNewline", kMultiline,
            [](player::Player& p) {
                type(p, "a");
                p.textControl(player::TextControl::Enter);
            },
            { "input a, ", "change a", "input |, a", "change a|" } },
        Typing { "CancelledInputChangesNothing", kCancels, [](player::Player& p) { type(p, "a"); },
            { "input a, " } }),
    [](const ::testing::TestParamInfo<Typing>& info) { return std::string(info.param.name); });

// A field placed from the movie has its caret after its text (what is typed
// goes at the end).
TEST(Avm2TextInputPlaced, TheCaretStartsAfterThePlacedText)
{
    swfwriter::SwfWriter w(10, { 0, 4000, 0, 4000 }, 12);
    swfwriter::fileAttributes(w, swfwriter::fileattr::ActionScript3);
    swfwriter::EditText e;
    e.bounds = { 0, 4000, 0, 1000 };
    e.readOnly = false;
    e.noSelect = false;
    e.initialText = "ab";
    swfwriter::TagList::Place p;
    p.depth = 1;
    p.character = swfwriter::defineEditText(w, e);
    w.placeObject2(p);
    swfwriter::AbcAssembler abc;
    swfwriter::As3MovieOptions o;
    o.documentClass = true;
    swfwriter::addDocumentClass(abc, [](swfwriter::AbcCode& code) {
        code.text(R"(findproperty tf
getlocal0
pushbyte 0
callproperty getChildAt, 1
setproperty tf
findpropstrict trace
getlex tf
getproperty caretIndex
callpropvoid trace, 1
findpropstrict trace
getlex tf
getproperty selectionBeginIndex
callpropvoid trace, 1
)");
    }, o);
    swfwriter::doAbc2(w, swfwriter::doabc::LazyInitialize, "frame1", abc.finish());
    swfwriter::symbolClass(w, { { 0, "Main" } });
    w.showFrame();
    scripttest::TraceLines host;
    player::Player pl;
    pl.setHost(&host);
    swfwriter::Bytes swf = w.finish();
    ASSERT_TRUE(pl.loadBytes(swf.data(), swf.size(), {}));
    const std::vector<std::string> want = { "2", "2" };
    EXPECT_EQ(host.lines, want);
}

}  // namespace
