// flash.net.Socket in the ActionScript 3 engine over a host socket the test
// scripts: connect, data and close events at the frame start, reads of what
// arrived, writes sent on flush, and a host that allows no connection.

#include "player/display/Navigator.h"
#include "tests/support/As3TestScript.h"

#include <gtest/gtest.h>

namespace {

// A peer that connects, sends "\x01\x02" then hangs up once it heard "hi".
struct PeerSocket : player::NavigatorSocket {
    std::string* heard;
    int step = 0;
    explicit PeerSocket(std::string* h) : heard(h) { }
    void send(const std::string& bytes) override { *heard += bytes; }
    void close() override { step = 99; }
    void poll(std::vector<player::NavigatorSocketEvent>& out) override
    {
        using Ev = player::NavigatorSocketEvent;
        if (step == 0) {
            out.push_back({ Ev::Kind::Connected, {} });
            out.push_back({ Ev::Kind::Data, std::string("\x01\x02", 2) });
            step = 1;
        } else if (step == 1 && *heard == "hi") {
            out.push_back({ Ev::Kind::Closed, {} });
            step = 2;
        }
    }
};

struct PeerNavigator : player::Navigator {
    std::string heard;
    std::string host;
    int port = 0;
    void navigateToUrl(const std::string&, const std::string&, player::NavigatorMethod,
                       const std::vector<std::pair<std::string, std::string>>&) override
    {
    }
    bool fetch(const player::NavigatorRequest&, std::string&) override { return false; }
    std::unique_ptr<player::NavigatorSocket> connectSocket(const std::string& h, int p) override
    {
        host = h;
        port = p;
        return std::make_unique<PeerSocket>(&heard);
    }
};

struct PeerHost : scripttest::TraceLines {
    PeerNavigator nav;
    bool allow = true;
    player::Navigator* navigator() override { return allow ? &nav : nullptr; }
};

as3test::Script socketScript()
{
    as3test::Script s;
    s.fn("connected", R"(findpropstrict trace
pushstring "connect "
getlex sock
getproperty connected
add
callpropvoid trace, 1)")
        .fn("data", R"(findpropstrict trace
pushstring "data "
getlocal1
getproperty bytesLoaded
add
pushstring " "
add
getlex sock
callproperty readUnsignedShort, 0
add
callpropvoid trace, 1
getlex sock
pushstring "hi"
callpropvoid writeUTFBytes, 1
getlex sock
callpropvoid flush, 0)")
        .fn("closed", R"(findpropstrict trace
pushstring "close "
getlex sock
getproperty connected
add
callpropvoid trace, 1)")
        .fn("ioError", R"(findpropstrict trace
getlocal1
getproperty text
callpropvoid trace, 1)");
    return s;
}

const std::string kConnect = R"(findproperty sock
findpropstrict flash.net::Socket
constructprop flash.net::Socket, 0
setproperty sock
getlex sock
pushstring "connect"
newfunction {fn:connected}
callpropvoid addEventListener, 2
getlex sock
pushstring "socketData"
newfunction {fn:data}
callpropvoid addEventListener, 2
getlex sock
pushstring "close"
newfunction {fn:closed}
callpropvoid addEventListener, 2
getlex sock
pushstring "ioError"
newfunction {fn:ioError}
callpropvoid addEventListener, 2
getlex sock
pushstring "peer.example"
pushshort 4000
callpropvoid connect, 2
findpropstrict trace
getlex sock
getproperty connected
callpropvoid trace, 1
)";

}  // namespace

TEST(Avm2NetSocket, ConnectionsTellTheirEventsAndCarryBytesBothWays)
{
    as3test::Script s = socketScript();
    PeerHost host;
    scripttest::playWith(host, s.movie(kConnect), 4);
    std::vector<std::string> want = { "false", "connect true", "data 2 258", "close false" };
    EXPECT_EQ(host.lines, want);
    EXPECT_EQ(host.nav.host, "peer.example");
    EXPECT_EQ(host.nav.port, 4000);
    EXPECT_EQ(host.nav.heard, "hi");
}

TEST(Avm2NetSocket, AHostAllowingNoConnectionFailsItAndUnconnectedSocketsThrow)
{
    as3test::Script s = socketScript();
    PeerHost host;
    host.allow = false;
    std::string body = kConnect + R"(getlex sock
callpropvoid readByte, 0
)";
    scripttest::playWith(host, s.movie(body), 3);
    ASSERT_EQ(host.lines.size(), 3u);
    EXPECT_EQ(host.lines[0], "false");
    EXPECT_NE(host.lines[1].find("Error #2002: Operation attempted on invalid socket."), std::string::npos) << host.lines[1];
    EXPECT_EQ(host.lines[2], "Error #2031: Socket Error. URL: peer.example");
}
