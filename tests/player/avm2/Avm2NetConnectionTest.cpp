// flash.net.NetConnection and NetStream in the ActionScript 3 engine: what a
// connection to null and to an address tell (and when), the properties that
// need a connection, the client objects, and NetFilterEvent's text.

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
