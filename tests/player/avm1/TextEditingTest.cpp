// Editing a text field as a user does: typed and pasted text filtered by the
// field's restrict setting and maxChars, cut/copy/paste through the movie's
// own clipboard, the caret and selection scripts read through Selection, and
// replaceSel.
#include "tests/support/ScriptTestSupport.h"
#include "player/Player.h"
#include "player/display/ScriptHost.h"
#include "player/display/TextRestrict.h"
#include "tools/ActionAssembler.h"
#include "tools/SwfWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using swfwriter::ActionAssembler;
using swfwriter::PushValue;
using swfwriter::SwfWriter;
using player::TextControl;

namespace {

enum : uint8_t {
    kGetVariable = 0x1C, kSetMember = 0x4F, kGetMember = 0x4E, kCallMethod = 0x52, kPop = 0x17,
    kTrace = 0x26, kAdd2 = 0x47,
};

using Lines = std::vector<std::string>;

using scripttest::TraceLines;

using scripttest::S;
using scripttest::N;
using scripttest::B;

void callMethod(ActionAssembler& a, const std::string& obj, const std::string& method, std::vector<PushValue> args)
{
    for (auto it = args.rbegin(); it != args.rend(); ++it)
        a.push({*it});
    a.push({N(static_cast<double>(args.size())), S(obj)}).op(kGetVariable).push({S(method)}).op(kCallMethod);
}

void setMember(ActionAssembler& a, const std::string& obj, const std::string& name, const PushValue& v)
{
    a.push({S(obj)}).op(kGetVariable).push({S(name), v}).op(kSetMember);
}

// Pushes "<t.text>|<begin>,<caret>,<end>" with the indexes from Selection.
void pushState(ActionAssembler& a)
{
    a.push({S("t")}).op(kGetVariable).push({S("text")}).op(kGetMember);
    a.push({S("|")}).op(kAdd2);
    const char* getters[] = {"getBeginIndex", "getCaretIndex", "getEndIndex"};
    for (int i = 0; i < 3; ++i) {
        callMethod(a, "Selection", getters[i], {});
        a.op(kAdd2);
        if (i < 2)
            a.push({S(",")}).op(kAdd2);
    }
}

// An input field "t" that traces its state on every change, set up by
// `setup` and focused; then `input` plays on the player.
Lines edit(const std::function<void(ActionAssembler&)>& setup, const std::function<void(player::Player&)>& input)
{
    SwfWriter w(8, {0, 11000, 0, 8000}, 24);
    ActionAssembler a;
    callMethod(a, "_root", "createTextField", {S("t"), N(1), N(10), N(10), N(200), N(40)});
    a.op(kPop);
    setMember(a, "t", "type", S("input"));
    setup(a);
    a.push({S("t")}).op(kGetVariable).push({S("onChanged")});
    a.defineFunction("", {}, [](ActionAssembler& f) {
        pushState(f);
        f.op(kTrace);
    });
    a.op(kSetMember);
    callMethod(a, "Selection", "setFocus", {S("t")});
    a.op(kPop);
    a.op(0x07);
    w.doAction(a.finish());
    w.showFrame();
    swfwriter::Bytes swf = w.finish();
    TraceLines host;
    player::Player p;
    p.setHost(&host);
    EXPECT_TRUE(p.loadBytes(swf.data(), swf.size()));
    input(p);
    return host.lines;
}

void type(player::Player& p, const std::u32string& s)
{
    for (char32_t c : s)
        p.textInput(static_cast<uint32_t>(c));
}

}  // namespace

TEST(TextRestrict, AcceptsRangesExclusionsEscapesAndTheOtherCase)
{
    struct Case {
        std::u32string pattern, typed, kept;
    };
    const std::u32string typed = U"abcABC012^\\-* &ąΔ";
    const std::vector<Case> cases = {
        {U"a-z", typed, U"abcabc"},
        {U"aB*Δ", typed, U"aBaB*Δ"},  // letters change case only within ASCII
        {U"-b", typed, U"abCABC012^\\-* &"},  // a leading dash starts at the lowest character
        {U"b-a", typed, U"bb"},  // a reversed range keeps its first character
        {U"---", typed, U""},
        {U"b-----", typed, U"bb"},
        {U"a-b-A", typed, U"abAb012-* &"},
        {U"^", typed, typed},
        {U"^\\^", typed, U"abcABC012\\-* &ąΔ"},
        {U"^aą", typed, U"AbcABC012^\\-* &Δ"},
        {U"a^b^c", typed, U"acac"},
        {U"a-zA-Z^bC", typed, U"aBcABc"},
        {U"a\\-z", typed, U"aa-"},
        {U"a\\", typed, U"aa"},
        {U"\\\\-\\^", typed, U"^\\"},
    };
    for (const Case& c : cases) {
        player::TextRestrict r(c.pattern);
        std::u32string kept;
        for (char32_t ch : c.typed)
            if (char32_t k = r.filter(ch))
                kept += k;
        EXPECT_TRUE(kept == c.kept) << "pattern index " << (&c - cases.data());
    }
}

TEST(TextEditing, TypingFollowsRestrictMaxCharsAndMultiline)
{
    struct Case {
        const char* name;
        std::function<void(ActionAssembler&)> setup;
        std::function<void(player::Player&)> input;
        Lines expected;
    };
    const std::vector<Case> cases = {
        {"typed characters land at the caret", [](ActionAssembler&) {},
         [](player::Player& p) { type(p, U"ab"); }, {"a|1,1,1", "ab|2,2,2"}},
        {"refused characters change nothing", [](ActionAssembler& a) { setMember(a, "t", "restrict", S("0-9")); },
         [](player::Player& p) { type(p, U"x1y"); }, {"1|1,1,1"}},
        {"maxChars stops the text growing",
         [](ActionAssembler& a) { setMember(a, "t", "maxChars", N(2)); },
         [](player::Player& p) { type(p, U"abc"); }, {"a|1,1,1", "ab|2,2,2"}},
        {"Enter breaks lines in multiline fields only",
         [](ActionAssembler& a) { setMember(a, "t", "multiline", B(true)); },
         [](player::Player& p) {
             type(p, U"a");
             p.textControl(TextControl::Enter);
         },
         {"a|1,1,1", "a", "|2,2,2"}},  // the trace splits at the line end
        {"Enter in a single-line field does nothing", [](ActionAssembler&) {},
         [](player::Player& p) {
             type(p, U"a");
             p.textControl(TextControl::Enter);
         },
         {"a|1,1,1"}},
        {"the focus selects all and typing replaces it",
         [](ActionAssembler& a) { setMember(a, "t", "text", S("old")); },
         [](player::Player& p) { type(p, U"n"); }, {"n|1,1,1"}},
        {"backspace and delete take one character or the selection",
         [](ActionAssembler& a) { setMember(a, "t", "text", S("abcd")); },
         [](player::Player& p) {
             p.textControl(TextControl::MoveLeft);  // collapses to the start
             p.textControl(TextControl::Delete);
             p.textControl(TextControl::MoveRight);
             p.textControl(TextControl::Backspace);
             p.textControl(TextControl::Backspace);  // nothing before the caret
             p.textControl(TextControl::SelectAll);
             p.textControl(TextControl::Delete);
         },
         {"bcd|0,0,0", "cd|0,0,0", "|0,0,0"}},
        {"shift and the arrows select, the ends of the text take the caret",
         [](ActionAssembler& a) { setMember(a, "t", "text", S("abcd")); },
         [](player::Player& p) {
             p.textControl(TextControl::MoveRightDocument);
             p.textControl(TextControl::SelectLeft);
             p.textControl(TextControl::SelectLeft);
             type(p, U"x");
             p.textControl(TextControl::MoveLeftDocument);
             p.textControl(TextControl::SelectRight);
             type(p, U"y");
         },
         {"abx|3,3,3", "ybx|1,1,1"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(edit(c.setup, c.input), c.expected) << c.name;
}

TEST(TextEditing, ClipboardPastesFilteredTextAndKeepsPasswordsIn)
{
    // Cut takes the selection to the clipboard; paste goes through restrict and maxChars.
    Lines lines = edit(
        [](ActionAssembler& a) {
            setMember(a, "t", "text", S("hello"));
            setMember(a, "t", "restrict", S("a-z"));
            setMember(a, "t", "maxChars", N(7));
        },
        [](player::Player& p) {
            p.textControl(TextControl::Cut);
            EXPECT_EQ(p.clipboardText(), "hello");
            p.setClipboardText("AB1cdEFGH");
            p.textControl(TextControl::Paste);
            p.setClipboardText("");
            p.textControl(TextControl::Paste);  // an empty clipboard changes nothing
        });
    EXPECT_EQ(lines, (Lines {"|0,0,0", "abcdefg|7,7,7"}));

    // A password field hands nothing out.
    edit(
        [](ActionAssembler& a) {
            setMember(a, "t", "text", S("secret"));
            setMember(a, "t", "password", B(true));
        },
        [](player::Player& p) {
            p.setClipboardText("before");
            p.textControl(TextControl::Copy);
            p.textControl(TextControl::Cut);
            EXPECT_EQ(p.clipboardText(), "before");
        });
}

TEST(TextEditing, SelectionIndexesAndReplaceSel)
{
    SwfWriter w(8, {0, 11000, 0, 8000}, 24);
    ActionAssembler a;
    callMethod(a, "_root", "createTextField", {S("t"), N(1), N(10), N(10), N(200), N(40)});
    a.op(kPop);
    setMember(a, "t", "text", S("abcdef"));
    // Without the focus: no indexes, and replaceSel works at the field's own selection (the start).
    pushState(a);
    a.op(kTrace);
    callMethod(a, "t", "replaceSel", {S("<")});
    a.op(kPop);
    pushState(a);
    a.op(kTrace);
    // The focus selects everything; setSelection orders begin and end and keeps the caret.
    callMethod(a, "Selection", "setFocus", {S("t")});
    a.op(kPop);
    pushState(a);
    a.op(kTrace);
    callMethod(a, "Selection", "setSelection", {N(5), N(2)});
    a.op(kPop);
    pushState(a);
    a.op(kTrace);
    callMethod(a, "Selection", "setSelection", {N(-3), N(99)});
    a.op(kPop);
    pushState(a);
    a.op(kTrace);
    callMethod(a, "Selection", "setSelection", {N(1), N(3)});
    a.op(kPop);
    callMethod(a, "t", "replaceSel", {S("XY")});
    a.op(kPop);
    pushState(a);
    a.op(kTrace);
    // Changing the text keeps the caret where it was, within the new text.
    setMember(a, "t", "text", S("z"));
    pushState(a);
    a.op(kTrace);
    a.op(0x07);
    w.doAction(a.finish());
    w.showFrame();
    EXPECT_EQ(scripttest::runMovie(w.finish()), (Lines {"abcdef|-1,-1,-1", "<abcdef|-1,-1,-1", "<abcdef|0,7,7", "<abcdef|2,2,5",
                                  "<abcdef|0,7,7", "<XYcdef|3,3,3", "z|1,1,1"}));
}
