// TextField.StyleSheet reading CSS text (parseCSS) and CSS files (load), and
// where a text field's _x and _y put it.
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

enum : uint8_t {
    kGetVariable = 0x1C, kSetVariable = 0x1D, kGetMember = 0x4E, kSetMember = 0x4F, kCallMethod = 0x52,
    kNewMethod = 0x53, kAdd2 = 0x47, kPop = 0x17, kTrace = 0x26, kStop = 0x07,
};

using scripttest::S;
using scripttest::N;

// s = new TextField.StyleSheet()
void newSheet(ActionAssembler& a)
{
    a.push({S("s"), N(0), S("TextField")}).op(kGetVariable).push({S("StyleSheet")}).op(kNewMethod).op(kSetVariable);
}

// trace("[" + s.getStyle(selector)[property] + "]")
void traceStyle(ActionAssembler& a, const std::string& selector, const std::string& property)
{
    a.push({S("["), S(selector), N(1), S("s")}).op(kGetVariable).push({S("getStyle")}).op(kCallMethod);
    a.push({S(property)}).op(kGetMember).op(kAdd2).push({S("]")}).op(kAdd2).op(kTrace);
}

// A version 8 movie of one script per frame, played one frame past its last.
std::vector<std::string> run(const std::vector<scripttest::Script>& frames, const std::string& folder = {})
{
    return scripttest::runMovie(scripttest::scriptFrames(8, frames), static_cast<int>(frames.size()) + 1, folder);
}

}  // namespace

TEST(StyleSheetParse, CssIsReadAsTheFlashPlayerReadsIt)
{
    struct Case {
        const char* css;
        const char* ok;
        const char* selector;
        const char* property;
        const char* value;  // as traced between brackets
    };
    const std::vector<Case> cases = {
        {"one { color: red; }", "true", "one", "color", "[red]"},
        // A value keeps the blanks after it when no semicolon ends it.
        {"one { kerning: 5 }", "true", "one", "kerning", "[5 ]"},
        {"a, b { color: red; }", "true", "b", "color", "[red]"},
        // A name keeps trailing blanks; dashes raise the next letter (a second dash stays).
        {"k {  name  : v }", "true", "k", "name  ", "[v ]"},
        {"k { font-size: 1; }", "true", "k", "fontSize", "[1]"},
        {"k { two--dashes: 1; }", "true", "k", "two-dashes", "[1]"},
        // A value runs to the semicolon, colons included.
        {"k { a: b : c; }", "true", "k", "a", "[b : c]"},
        // A name runs to its colon, even past a closing brace.
        {"a{name}b{:value}", "true", "a", "name}b{", "[value]"},
        // A block the text leaves open is complete once its last value has ended.
        {"a{key:;", "true", "a", "key", "[]"},
        // Blanks inside a selector or a name, or a value the text cuts off, are errors.
        {"long key { color: red; }", "false", "long", "color", "[undefined]"},
        {"k { a b: 1; }", "false", "k", "a b", "[undefined]"},
        {"a{key:value", "false", "a", "key", "[undefined]"},
        {"{color: red}", "false", "", "color", "[undefined]"},
    };
    for (const Case& c : cases) {
        auto lines = run({[&](ActionAssembler& a) {
            newSheet(a);
            a.push({S(c.css), N(1), S("s")}).op(kGetVariable).push({S("parseCSS")}).op(kCallMethod).op(kTrace);
            traceStyle(a, c.selector, c.property);
        }});
        EXPECT_EQ(lines, (std::vector<std::string>{c.ok, c.value})) << c.css;
    }
}

TEST(StyleSheetParse, AFailedParseChangesNoStyle)
{
    auto lines = run({[&](ActionAssembler& a) {
        newSheet(a);
        a.push({S("one { color: red; }"), N(1), S("s")}).op(kGetVariable).push({S("parseCSS")}).op(kCallMethod).op(kPop);
        a.push({S("one { color: blue; } two"), N(1), S("s")}).op(kGetVariable).push({S("parseCSS")}).op(kCallMethod).op(kTrace);
        traceStyle(a, "one", "color");
    }});
    EXPECT_EQ(lines, (std::vector<std::string>{"false", "[red]"}));
}

TEST(StyleSheetParse, LoadReadsAFileAndReportsToOnLoad)
{
    scripttest::MovieFolder folder;
    folder.write("sheet.css", "a { color: blue }");
    folder.write("bad.css", "a b { }");
    for (const auto& [file, expected] : std::vector<std::pair<std::string, std::vector<std::string>>>{
             {"sheet.css", {"true", "true", "[blue ]"}},
             {"bad.css", {"true", "false", "[undefined]"}},
             {"missing.css", {"true", "false", "[undefined]"}},
         }) {
        auto lines = run({[&](ActionAssembler& a) {
                              newSheet(a);
                              // s.onLoad = function (ok) { trace(ok); trace(...) }
                              a.push({S("s")}).op(kGetVariable).push({S("onLoad")});
                              a.defineFunction("", {"ok"}, [&](ActionAssembler& f) {
                                  f.traceVariable("ok");
                                  traceStyle(f, "a", "color");
                              });
                              a.op(kSetMember);
                              a.push({S(file), N(1), S("s")}).op(kGetVariable).push({S("load")}).op(kCallMethod).op(kTrace);
                          },
                          [](ActionAssembler& a) { a.op(kStop); }},
                         folder.path);
        EXPECT_EQ(lines, expected) << file;
    }
}

TEST(StyleSheetParse, ATextFieldStandsWhereItsBoxBegins)
{
    // A field defined with its box at (6, 7) px and placed with no offset.
    swfwriter::SwfWriter w(8, {0, 2000, 0, 2000}, 12);
    swfwriter::EditText e;
    e.bounds = {120, 220, 140, 260};
    auto lines = scripttest::runMovie(enginetest::fieldMovie(w, e, [](ActionAssembler& a) {
        auto trace = [&](const char* prop) { a.push({S("t")}).op(kGetVariable).push({S(prop)}).op(kGetMember).op(kTrace); };
        trace("_x");
        trace("_y");
        a.push({S("t")}).op(kGetVariable).push({S("_x"), N(10)}).op(kSetMember);
        trace("_x");
        trace("_width");
    }));
    EXPECT_EQ(lines, (std::vector<std::string>{"6", "7", "10", "5"}));
}
