// flash.external.ExternalInterface in a movie with no page around it: the
// encoding helpers movies call directly, and calls out that answer nothing.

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

// Pushes flash.external.ExternalInterface.
void pushClass(ActionAssembler& a)
{
    // The variable "flash" is read with 0x1C and each 0x4E then swaps an object and a member name
    // for the member's value, so one value is left on the stack for the caller.
    a.push("flash").op(0x1C).push("external").op(0x4E).push("ExternalInterface").op(0x4E);
}

// trace(flash.external.ExternalInterface[method](<argument pushed by `arg`>));
void traceCall(ActionAssembler& a, const std::string& method, const std::function<void(ActionAssembler&)>& arg)
{
    // 0x52 takes the method name, the object, the argument count and then the arguments off the
    // stack, so the argument has to go on first. The trace consumes the result and leaves the
    // stack balanced for the next call.
    arg(a);
    a.push(1.0);
    pushClass(a);
    a.push(method).op(0x52).op(0x26);
}

}  // namespace

TEST(ExternalInterface, EncodesValuesAsTheFlashPlayerDoes)
{
    auto str = [](const std::string& s) { return [s](ActionAssembler& a) { a.push(s); }; };
    // [1, "a<b", true] built with InitArray (elements pushed last first).
    auto list = [](ActionAssembler& a) {
        // The last value, 3, is the element count that 0x42 pops first; it does not become an
        // element.
        a.push({PushValue::boolean(true), PushValue::str("a<b"), PushValue::num(1), PushValue::num(3)}).op(0x42);
    };
    auto lines = scripttest::runScript(8, [&](ActionAssembler& a) {
        traceCall(a, "_escapeXML", str("<a href=\"x\">&'</a>"));
        // Decoding is a single pass: "&amp;lt;" gives "&lt;" and is not decoded again. "&Lt;"
        // stays as it is because entity names are matched by case.
        traceCall(a, "_unescapeXML", str("&amp;lt;&lt;&Lt;"));
        traceCall(a, "_jsQuoteString", str("say \"hi\""));
        traceCall(a, "_escapeXML", str(""));
        traceCall(a, "_toXML", list);
        // The same list as above loses its first element here: the expected text has "a<b" and
        // true but no number 1.
        traceCall(a, "_argumentsToXML", list);
        traceCall(a, "_toXML", str(""));
        // "available" is read as a property, so it is fetched with 0x4E and not called.
        pushClass(a);
        a.push("available").op(0x4E).op(0x26);
    });
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "&lt;a href=&quot;x&quot;&gt;&amp;&apos;&lt;/a&gt;",
                         "&lt;<&Lt;",
                         "say \\\"hi\\\"",
                         "null",
                         "<array><property id=\"0\"><number>1</number></property><property id=\"1\"><string>a&lt;b</string>"
                         "</property><property id=\"2\"><true/></property></array>",
                         "<arguments><string>a&lt;b</string><true/></arguments>",
                         "<string>null</string>",
                         "false",
                     }));
}
