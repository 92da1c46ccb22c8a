// Text a movie loads from its folder: variables files read as Windows-1252 by
// movies before Flash 6, and style sheets that StyleSheet.load parses.

#include "tests/support/ScriptTestSupport.h"
#include "tools/ActionAssembler.h"
#include "tools/SwfWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using swfwriter::ActionAssembler;
using swfwriter::PushValue;
using swfwriter::SwfWriter;

namespace {

using scripttest::Script;

// A movie of one script per frame, played one frame past its last; its trace lines.
std::vector<std::string> runFrames(int version, const std::string& folder, const std::vector<Script>& frames)
{
    return scripttest::runMovie(scripttest::scriptFrames(version, frames), static_cast<int>(frames.size()) + 2,
                                folder);
}

}  // namespace

TEST(Avm1TextLoad, VariablesFilesAreWindows1252BeforeFlash6AndUtf8After)
{
    scripttest::MovieFolder folder;
    folder.write("v.txt", std::string("a=\xC3\x84\x80"));
    const auto load = [](ActionAssembler& a) {
        // loadVariables("v.txt", "_root")
        a.push({PushValue::str("v.txt"), PushValue::str("_root")}).op(0x9A, {0xC0});
    };
    const auto show = [](ActionAssembler& a) { a.traceVariable("a").op(0x07); };
    // Three bytes, three letters: Ã, the low quotation mark „ and the euro sign.
    EXPECT_EQ(runFrames(5, folder.path, {load, show}), std::vector<std::string>{"\xC3\x83\xE2\x80\x9E\xE2\x82\xAC"});
    // From Flash 6 on the file is UTF-8: the first two bytes are one letter.
    auto v6 = runFrames(6, folder.path, {load, show});
    ASSERT_EQ(v6.size(), 1u);
    EXPECT_EQ(v6[0].substr(0, 2), "\xC3\x84");
}

TEST(Avm1TextLoad, StyleSheetLoadParsesThroughParseAndTellsOnLoad)
{
    scripttest::MovieFolder folder;
    folder.write("good.css", "a { color: blue }");
    folder.write("bad.css", "a { color: blue } stray text");
    auto lines = runFrames(7, folder.path, {[](ActionAssembler& a) {
        // sheets s1..s3: onLoad traces its flag and a's colour
        for (const char* name : {"s1", "s2", "s3"}) {
            a.push(name).push(0.0).push("TextField").op(0x1C).push("StyleSheet").op(0x53).op(0x1D);
            a.push(name).op(0x1C).push("onLoad");
            a.defineFunction("", {"ok"}, [](ActionAssembler& b) {
                b.push("ok").op(0x1C).push(" [").op(0x47);
                b.push("a").push(1.0).push("this").op(0x1C).push("getStyle").op(0x52).push("color").op(0x4E);
                b.op(0x47).push("]").op(0x47).op(0x26);
            });
            a.op(0x4F);
        }
        a.push("good.css").push(1.0).push("s1").op(0x1C).push("load").op(0x52).op(0x26);
        a.push("bad.css").push(1.0).push("s2").op(0x1C).push("load").op(0x52).op(0x26);
        a.push("none.css").push(1.0).push("s3").op(0x1C).push("load").op(0x52).op(0x26);
        a.push(0.0).push("s3").op(0x1C).push("load").op(0x52).op(0x26);
    }});
    EXPECT_EQ(lines, (std::vector<std::string>{"true", "true", "true", "false", "true [blue ]", "false [undefined]",
                                               "false [undefined]"}));
}
