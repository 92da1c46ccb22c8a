// flash.net.NetConnection, NetStream and LocalConnection in the ActionScript 3
// engine: what a connection to null and to an address tell (and when), the
// properties that need a connection, the client objects, NetFilterEvent's
// text, and when LocalConnection messages arrive.

#include "tests/support/As3TestScript.h"

#include <gtest/gtest.h>

namespace {

const std::string kMakeConnection = R"(findproperty nc
findpropstrict flash.net::NetConnection
constructprop flash.net::NetConnection, 0
setproperty nc
getlex nc
pushstring "netStatus"
newfunction {fn:status}
callpropvoid addEventListener, 2
)";

std::string traceText(const std::string& text) { return "findpropstrict trace\npushstring \"" + text + "\"\ncallpropvoid trace, 1\n"; }

std::string traceExpr(const std::string& expr) { return "findpropstrict trace\n" + expr + "callpropvoid trace, 1\n"; }

std::string call(const std::string& method, const std::string& arg)
{
    return "getlex nc\n" + arg + "callpropvoid " + method + ", " + (arg.empty() ? "0" : "1") + "\n";
}

as3test::Script withStatusListener()
{
    as3test::Script s;
    s.fn("status", R"(findpropstrict trace
getlocal1
getproperty info
getproperty code
callpropvoid trace, 1)")
        .fn("tryProtocol", R"(findpropstrict trace
getlex nc
getproperty protocol
callpropvoid trace, 1)");
    return s;
}

}  // namespace

TEST(Avm2NetConnection, ConnectionsToNullConnectAtOnceAndAddressesAreNeverReached)
{
    struct Case {
        std::string steps;
        std::vector<std::string> want;
    };
    const std::vector<Case> cases = {
        { traceExpr("getlex nc\ngetproperty connected\n") + call("close", ""), { "false" } },
        { call("connect", "pushnull\n") + traceExpr("getlex nc\ngetproperty connected\n")
                + traceExpr("getlex nc\ngetproperty uri\n") + traceExpr("getlex nc\ngetproperty protocol\n"),
            { "NetConnection.Connect.Success", "true", "null", "rtmp" } },
        { call("connect", "pushnull\n") + call("connect", "pushnull\n") + call("close", "")
                + traceExpr("getlex nc\ngetproperty uri\n"),
            { "NetConnection.Connect.Success", "NetConnection.Connect.Closed", "NetConnection.Connect.Success",
                "NetConnection.Connect.Closed", "null" } },
        { call("connect", "pushstring \"rtmp://example.invalid/app\"\n") + traceExpr("getlex nc\ngetproperty connected\n")
                + traceExpr("getlex nc\ngetproperty uri\n") + call("close", ""),
            { "false", "rtmp://example.invalid/app", "NetConnection.Connect.Closed", "" } },
    };
    for (const Case& c : cases) {
        as3test::Script s = withStatusListener();
        EXPECT_EQ(s.run(kMakeConnection + c.steps), c.want) << c.steps;
    }
}

TEST(Avm2NetConnection, LiveConnectionPropertiesNeedAConnection)
{
    as3test::Script s = withStatusListener();
    std::string body = kMakeConnection + R"(findpropstrict trace
getlex nc
getproperty maxPeerConnections
callpropvoid trace, 1
findpropstrict trace
getlex nc
getproperty proxyType
callpropvoid trace, 1
findpropstrict trace
getlex nc
getproperty farNonce
callpropvoid trace, 1
)";
    std::vector<std::string> lines = s.run(body);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "8");
    EXPECT_EQ(lines[1], "none");
    EXPECT_NE(lines[2].find("ArgumentError: Error #2126: NetConnection object must be connected."), std::string::npos);
}

TEST(Avm2NetConnection, ClientsAreTheObjectsThemselvesUntilAnObjectIsSet)
{
    as3test::Script s = withStatusListener();
    s.fn("setNumber", R"(getlex ns
pushbyte 3
setproperty client)");
    std::string body = kMakeConnection + call("connect", "pushnull\n") + R"(findproperty ns
findpropstrict flash.net::NetStream
getlex nc
constructprop flash.net::NetStream, 1
setproperty ns
findpropstrict trace
getlex ns
getproperty client
getlex ns
strictequals
callpropvoid trace, 1
findpropstrict trace
getlex nc
getproperty client
getlex nc
strictequals
callpropvoid trace, 1
getlex ns
newobject 0
setproperty client
findpropstrict trace
getlex ns
getproperty client
getlex ns
strictequals
callpropvoid trace, 1
newfunction {fn:setNumber}
getglobalscope
call 0
pop
)";
    std::vector<std::string> lines = s.run(body);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "NetConnection.Connect.Success");
    EXPECT_EQ(lines[1], "true");
    EXPECT_EQ(lines[2], "true");
    EXPECT_EQ(lines[3], "false");
    EXPECT_NE(lines[4].find("TypeError: Error #2004"), std::string::npos);
}

TEST(Avm2NetConnection, NetFilterEventsReadAsTheTransformEvent)
{
    as3test::Script s;
    std::string body = traceExpr(R"(findpropstrict flash.events::NetFilterEvent
pushstring "netfilter"
pushfalse
pushtrue
pushnull
pushnull
constructprop flash.events::NetFilterEvent, 5
callproperty clone, 0
)");
    std::vector<std::string> want = {
        "[NetTransformEvent type=\"netfilter\" bubbles=false cancelable=true eventPhase=2 header=null data=null]"
    };
    EXPECT_EQ(s.run(body), want);
}

namespace {

// Two LocalConnections: `rx` listening (its client traces the calls), `tx` sending.
as3test::Script localConnections()
{
    as3test::Script s;
    s.fn("status", R"(findpropstrict trace
pushstring "status "
getlocal1
getproperty level
add
callpropvoid trace, 1)")
        .fn("hello", R"(findpropstrict trace
pushstring "hello "
getlocal1
add
callpropvoid trace, 1)")
        .fn("asyncError", R"(findpropstrict trace
getlocal1
getproperty type
callpropvoid trace, 1)");
    return s;
}

const std::string kMakeLocalConnections = R"(findproperty rx
findpropstrict flash.net::LocalConnection
constructprop flash.net::LocalConnection, 0
setproperty rx
findproperty tx
findpropstrict flash.net::LocalConnection
constructprop flash.net::LocalConnection, 0
setproperty tx
getlex rx
pushstring "hello"
newfunction {fn:hello}
newobject 1
setproperty client
getlex rx
pushstring "asyncError"
newfunction {fn:asyncError}
callpropvoid addEventListener, 2
getlex tx
pushstring "status"
newfunction {fn:status}
callpropvoid addEventListener, 2
)";

std::string lc(const std::string& who, const std::string& method, const std::vector<std::string>& args)
{
    std::string s = "getlex " + who + "\n";
    for (const std::string& a : args)
        s += "pushstring \"" + a + "\"\n";
    return s + "callpropvoid " + method + ", " + std::to_string(args.size()) + "\n";
}

}  // namespace

TEST(Avm2NetConnection, LocalConnectionMessagesArriveWhenTheFrameEnds)
{
    struct Case {
        std::string steps;
        std::vector<std::string> want;
    };
    const std::vector<Case> cases = {
        { lc("rx", "connect", { "Chan" }) + lc("tx", "send", { "localhost:CHAN", "hello", "x" }) + traceText("sent"),
            { "sent", "status status", "hello x" } },
        { lc("tx", "send", { "nowhere", "hello", "x" }), { "status error" } },
        // Connected when sent, gone when delivered (and the other way round): an error.
        { lc("rx", "connect", { "chan" }) + lc("tx", "send", { "chan", "hello", "x" }) + lc("rx", "close", {}),
            { "status error" } },
        { lc("tx", "send", { "chan", "hello", "x" }) + lc("rx", "connect", { "chan" }), { "status error" } },
        // A method the client lacks is the receiver's asyncError.
        { lc("rx", "connect", { "_shared" }) + lc("tx", "send", { "_shared", "missing" }),
            { "status status", "asyncError" } },
    };
    for (const Case& c : cases) {
        as3test::Script s = localConnections();
        EXPECT_EQ(s.run(kMakeLocalConnections + c.steps), c.want) << c.steps;
    }
}

TEST(Avm2NetConnection, LocalConnectionNamesAreChecked)
{
    struct Case {
        std::string steps, error;
    };
    const std::vector<Case> cases = {
        { lc("rx", "connect", { "" }), "Error #2085" },
        { lc("rx", "connect", { "host:chan" }), "Error #2004" },
        { lc("rx", "connect", { "a" }) + lc("rx", "connect", { "b" }), "Error #2082" },
        { lc("rx", "close", {}), "Error #2083" },
        { lc("tx", "send", { "chan", "close" }), "Error #2004" },
    };
    for (const Case& c : cases) {
        as3test::Script s = localConnections();
        std::vector<std::string> lines = s.run(kMakeLocalConnections + c.steps);
        ASSERT_EQ(lines.size(), 1u) << c.steps;
        EXPECT_NE(lines[0].find(c.error), std::string::npos) << lines[0];
    }
}

TEST(Avm2NetConnection, UrlVariablesDecodeOverNullAndIntoLists)
{
    as3test::Script s;
    std::string body = R"(findproperty v
findpropstrict flash.net::URLVariables
constructprop flash.net::URLVariables, 0
setproperty v
getlex v
pushnull
setproperty empty
getlex v
pushstring "x=1"
setproperty one
getlex v
pushstring "empty=10&one=2&fresh=3"
callpropvoid decode, 1
findpropstrict trace
getlex v
getproperty empty
callpropvoid trace, 1
findpropstrict trace
getlex v
getproperty one
callpropvoid trace, 1
findpropstrict trace
getlex v
getproperty fresh
callpropvoid trace, 1
)";
    std::vector<std::string> want = { "10", "x=1,2", "3" };
    EXPECT_EQ(s.run(body), want);
}
