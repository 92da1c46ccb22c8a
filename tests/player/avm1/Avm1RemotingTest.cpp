// Flash Remoting (NetConnection.call): the frame's calls leave as one AMF0
// packet through the host's navigator, objects of registered classes as typed
// objects, and the answer's bodies reach the responders. Also the way back
// from ExternalInterface's XML into script values.

#include "player/display/Navigator.h"
#include "tests/support/ScriptTestSupport.h"
#include "tools/ActionAssembler.h"
#include "tools/SwfWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using player::NavigatorRequest;
using swfwriter::ActionAssembler;
using swfwriter::PushValue;
using swfwriter::SwfWriter;

namespace {

using Script = std::function<void(ActionAssembler&)>;

struct FakeNavigator : player::Navigator {
    std::vector<NavigatorRequest> requests;
    bool answer = false;
    std::string answerBytes;
    void navigateToUrl(const std::string&, const std::string&, player::NavigatorMethod,
                       const std::vector<std::pair<std::string, std::string>>&) override
    {
    }
    bool fetch(const NavigatorRequest& r, std::string& out) override
    {
        requests.push_back(r);
        out = answerBytes;
        return answer;
    }
    std::unique_ptr<player::NavigatorSocket> connectSocket(const std::string&, int) override { return nullptr; }
};

struct Host : scripttest::TraceLines {
    player::Navigator* nav = nullptr;
    player::Navigator* navigator() override { return nav; }
};

std::vector<std::string> run(player::Navigator* nav, const Script& script, int version = 8)
{
    Host host;
    host.nav = nav;
    scripttest::runScriptWith(host, version, script, 2);
    return host.lines;
}

std::string bytes(std::initializer_list<int> list)
{
    std::string out;
    for (int b : list)
        out += static_cast<char>(b);
    return out;
}

std::string shortString(const std::string& s)
{
    return bytes({0, static_cast<int>(s.size())}) + s;
}

// nc = new NetConnection(); nc.connect(url)
void connect(ActionAssembler& a, const std::string& url)
{
    a.push({PushValue::str("nc"), PushValue::num(0), PushValue::str("NetConnection")}).op(0x40).op(0x1D);
    a.push(url).push(1.0).push("nc").op(0x1C).push("connect").op(0x52).op(0x17);
}

}  // namespace

TEST(Avm1Remoting, CallsOfAFrameLeaveAsOnePacketWithTypedObjectsAndReferences)
{
    FakeNavigator nav;
    run(&nav, [](ActionAssembler& a) {
        // function Point() {}; Object.registerClass("geo.Point", Point); p = new Point(); p.x = 1;
        a.push("Point").defineFunction("", {}, [](ActionAssembler&) {}).op(0x1D);
        a.push("Point").op(0x1C).push("geo.Point").push(2.0).push("Object").op(0x1C).push("registerClass").op(0x52);
        a.op(0x17);
        a.push({PushValue::str("p"), PushValue::num(0), PushValue::str("Point")}).op(0x40).op(0x1D);
        a.push("p").op(0x1C).push("x").push(1.0).op(0x4F);
        // a function property is left out of the data
        a.push("p").op(0x1C).push("f").defineFunction("", {}, [](ActionAssembler&) {}).op(0x4F);
        // arr = [true]; arr[2] = "z" (a hole at 1)
        a.push("arr").push({PushValue::boolean(true)}).push(1.0).op(0x42).op(0x1D);
        a.push("arr").op(0x1C).push(2.0).push("z").op(0x4F);
        connect(a, "http://gateway/");
        // nc.call("svc.one", null, p, arr, p); nc.call("svc.two", null)
        a.push("p").op(0x1C).push("arr").op(0x1C).push("p").op(0x1C).push({PushValue::null()});
        a.push("svc.one").push(5.0).push("nc").op(0x1C).push("call").op(0x52).op(0x17);
        a.push({PushValue::null()}).push("svc.two").push(2.0).push("nc").op(0x1C).push("call").op(0x52).op(0x17);
        a.push("Header").push({PushValue::boolean(true)}).push("h").push(3.0).push("nc").op(0x1C).push("addHeader").op(0x52).op(0x17);
    });
    ASSERT_EQ(nav.requests.size(), 1u);
    const NavigatorRequest& r = nav.requests[0];
    EXPECT_EQ(r.url, "http://gateway/");
    EXPECT_EQ(r.method, player::NavigatorMethod::Post);
    EXPECT_EQ(r.mimeType, "application/x-amf");

    const std::string point = bytes({0x10}) + shortString("geo.Point") + shortString("x") +
        bytes({0x00, 0x3F, 0xF0, 0, 0, 0, 0, 0, 0}) + bytes({0, 0, 9});
    const std::string array = bytes({0x0A, 0, 0, 0, 3, 0x01, 0x01, 0x06, 0x02}) + shortString("z");
    const std::string args1 = bytes({0x0A, 0, 0, 0, 3}) + point + array + bytes({0x07, 0, 1});
    const std::string args2 = bytes({0x0A, 0, 0, 0, 0});
    const std::string expected = bytes({0, 0, 0, 1}) + shortString("h") + bytes({1, 0, 0, 0, 9}) +
        bytes({0x02}) + shortString("Header") + bytes({0, 2}) + shortString("svc.one") + shortString("/1") +
        bytes({0, 0, 0, static_cast<int>(args1.size())}) + args1 + shortString("svc.two") + shortString("/2") +
        bytes({0, 0, 0, static_cast<int>(args2.size())}) + args2;
    EXPECT_EQ(r.body, expected);
}

TEST(Avm1Remoting, AnswersReachTheirRespondersAndAFailedPostTellsTheConnection)
{
    const Script script = [](ActionAssembler& a) {
        connect(a, "http://gateway/");
        a.push("nc").op(0x1C).push("onStatus");
        a.defineFunction("", {"e"}, [](ActionAssembler& b) {
            b.push("status ").push("e").op(0x1C).op(0x44).op(0x47).op(0x26);
        });
        a.op(0x4F);
        a.push({PushValue::str("r"), PushValue::num(0), PushValue::str("Object")}).op(0x40).op(0x1D);
        a.push("r").op(0x1C).push("onResult");
        a.defineFunction("", {"v"}, [](ActionAssembler& b) { b.push("result ").push("v").op(0x1C).op(0x47).op(0x26); });
        a.op(0x4F);
        a.push("r").op(0x1C).push("svc").push(2.0).push("nc").op(0x1C).push("call").op(0x52).op(0x17);
    };
    FakeNavigator ok;
    ok.answer = true;
    ok.answerBytes = bytes({0, 0, 0, 0, 0, 1}) + shortString("/1/onResult") + shortString("null") +
        bytes({0, 0, 0, 5, 0x02}) + shortString("ok");
    EXPECT_EQ(run(&ok, script), std::vector<std::string>{"result ok"});

    FakeNavigator damaged;
    damaged.answer = true;
    damaged.answerBytes = bytes({0, 0, 0, 0, 0, 9}) + shortString("/1/onResult");
    EXPECT_TRUE(run(&damaged, script).empty());

    FakeNavigator refused;
    EXPECT_EQ(run(&refused, script), std::vector<std::string>{"status undefined"});
    // Without a host's navigator nothing is posted at all.
    EXPECT_EQ(run(nullptr, script), std::vector<std::string>{"status undefined"});
}

TEST(Avm1Remoting, ExternalInterfaceReadsValuesBackByNodeName)
{
    struct Case {
        std::string node;
        PushValue child;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"number", PushValue::str("-2.1"), "-2.1"},     {"number", PushValue::str("2x"), "NaN"},
        {"number", PushValue::undefined(), "NaN"},      {"string", PushValue::str("v"), "v"},
        {"string", PushValue::undefined(), "undefined"}, {"true", PushValue::undefined(), "true"},
        {"TRUE", PushValue::undefined(), "undefined"},  {"null", PushValue::undefined(), "null"},
        {"other", PushValue::str("v"), "undefined"},
    };
    for (const Case& c : cases) {
        auto lines = run(nullptr, [&](ActionAssembler& a) {
            a.push("nodeName").push(c.node).push("firstChild").push({c.child}).push(2.0).op(0x43);
            a.push(1.0).push("flash").op(0x1C).push("external").op(0x4E).push("ExternalInterface").op(0x4E);
            a.push("_toAS").op(0x52).op(0x26);
        });
        EXPECT_EQ(lines, std::vector<std::string>{c.expected}) << c.node;
    }
    // An object and an array from real XML, as a page's call arrives.
    auto lines = run(nullptr, [](ActionAssembler& a) {
        a.push("x").push("<object><property id=\"a\"><number>4</number></property>"
                         "<property id=\"b\"><array><property id=\"1\"><true/></property></array></property></object>");
        a.push(1.0).push("XML").op(0x40).op(0x1D);
        a.push("x").op(0x1C).push("firstChild").op(0x4E);
        a.push(1.0).push("flash").op(0x1C).push("external").op(0x4E).push("ExternalInterface").op(0x4E);
        a.push("_objectToAS").op(0x52).storeRegister(1).op(0x17);
        a.push({PushValue::reg(1)}).push("a").op(0x4E).op(0x26);
        a.push({PushValue::reg(1)}).push("b").op(0x4E).push("length").op(0x4E).op(0x26);
        a.push({PushValue::reg(1)}).push("b").op(0x4E).push(1.0).op(0x4E).op(0x26);
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"4", "2", "true"}));
}
