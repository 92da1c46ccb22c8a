// What a movie finds of camera, microphone, printing, sockets and local
// connections on the desktop (absent or refused, as the Flash Player answers),
// and TextField.StyleSheet's parsing of CSS.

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

// Calls `method` with the arguments `args` pushed (last first, as the stack wants) on
// the object left by `target`, and traces the answer.
void traceCall(ActionAssembler& a, const std::function<void(ActionAssembler&)>& target, const std::string& method,
               std::initializer_list<PushValue> args = {})
{
    std::vector<PushValue> list(args);
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        a.push({*it});
    a.push(static_cast<double>(list.size()));
    target(a);
    a.push(method).op(0x52).op(0x26);
}

auto global(const std::string& name)
{
    return [name](ActionAssembler& a) { a.push(name).op(0x1C); };
}

// new <name>()
auto made(const std::string& name)
{
    return [name](ActionAssembler& a) { a.push({PushValue::num(0), PushValue::str(name)}).op(0x40); };
}

}  // namespace

TEST(DeviceClasses, AbsentDevicesAndRefusedServicesAnswerAsTheFlashPlayer)
{
    auto lines = scripttest::runScript(8, [](ActionAssembler& a) {
        traceCall(a, global("Camera"), "get");
        traceCall(a, global("Microphone"), "get");
        traceCall(a, made("PrintJob"), "start");
        traceCall(a, made("XMLSocket"), "connect", {PushValue::str("example.org"), PushValue::num(80)});
        traceCall(a, made("LocalConnection"), "send", {PushValue::str("other"), PushValue::str("hello")});
        traceCall(a, global("Accessibility"), "isActive");
    });
    // A LocalConnection send is accepted even when nobody listens (its onStatus tells later).
    EXPECT_EQ(lines, (std::vector<std::string>{"null", "null", "false", "false", "true", "false"}));
}

TEST(DeviceClasses, StyleSheetsParseCssIntoNamedStyles)
{
    auto sheet = [](ActionAssembler& a) { a.push("s").op(0x1C); };
    auto lines = scripttest::runScript(8, [&](ActionAssembler& a) {
        // s = new TextField.StyleSheet();
        a.push("s").push(0.0).push("TextField").op(0x1C).push("StyleSheet").op(0x53).op(0x1D);
        traceCall(a, sheet, "parseCSS", {PushValue::str("h1, .big { font-size: 12px; color: #ff0000 } p{}")});
        // trace(s.getStyle(".big").fontSize); trace(s.getStyle("h1").color);
        a.push(".big").push(1.0);
        sheet(a);
        a.push("getStyle").op(0x52).push("fontSize").op(0x4E).op(0x26);
        a.push("h1").push(1.0);
        sheet(a);
        a.push("getStyle").op(0x52).push("color").op(0x4E).op(0x26);
        // trace(s.getStyleNames().length);
        a.push(0.0);
        sheet(a);
        a.push("getStyleNames").op(0x52).push("length").op(0x4E).op(0x26);
        traceCall(a, sheet, "parseCSS", {PushValue::str("h1 { color")});
        traceCall(a, sheet, "getStyle", {PushValue::str("missing")});
    });
    // The white space before the closing brace stays with the last value.
    EXPECT_EQ(lines, (std::vector<std::string>{"true", "12px", "#ff0000 ", "3", "false", "null"}));

    // Style sheets came with Flash 7.
    auto old = scripttest::runScript(6, [](ActionAssembler& a) { a.push("TextField").op(0x1C).push("StyleSheet").op(0x4E).op(0x44).op(0x26); });
    EXPECT_EQ(old, (std::vector<std::string>{"undefined"}));
}

TEST(DeviceClasses, LocalConnectionMethodsCanBeReplacedButNotListed)
{
    auto lines = scripttest::runScript(8, [](ActionAssembler& a) {
        auto proto = [](ActionAssembler& b) { b.push("LocalConnection").op(0x1C).push("prototype").op(0x4E); };
        // LocalConnection.prototype.send = 5; trace(LocalConnection.prototype.send);
        proto(a);
        a.push({ PushValue::str("send"), PushValue::num(5) }).op(0x4F);
        proto(a);
        a.push("send").op(0x4E).op(0x26);
        // for (k in LocalConnection.prototype) trace(k); trace("end");
        proto(a);
        a.op(0x55);  // Enumerate2: a null, then the names
        a.label("next").op(0x4C).push({ PushValue::null() }).op(0x49).branchIfTrue("done");
        a.op(0x26).jump("next");
        a.label("done").op(0x17);
        a.trace("end");
    });
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "5");
    EXPECT_EQ(lines.back(), "end");
    EXPECT_EQ(lines.size(), 2u);
}
