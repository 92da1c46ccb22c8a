// NetStream playing an FLV of the movie's folder in the ActionScript 3 engine:
// its state reaches the stream as netStatus events, its script data calls the
// client, and a file that is not there is told as such.

#include "tests/support/As3TestScript.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>

namespace {

void be16(std::string& s, unsigned v)
{
    s += char(v >> 8);
    s += char(v);
}

void be24(std::string& s, unsigned v)
{
    s += char(v >> 16);
    be16(s, v);
}

void be32(std::string& s, unsigned v)
{
    s += char(v >> 24);
    be24(s, v);
}

std::string amfNumber(double d)
{
    std::string s(1, '\x00');
    uint64_t bits;
    std::memcpy(&bits, &d, 8);
    for (int i = 7; i >= 0; --i)
        s += char(bits >> (8 * i));
    return s;
}

// An FLV holding one script tag: onMetaData({duration: 0.25}).
std::string metaOnlyFlv()
{
    std::string body = std::string(1, '\x02');
    be16(body, 10);
    body += "onMetaData";
    body += '\x08';
    be32(body, 1);
    be16(body, 8);
    body += "duration" + amfNumber(0.25) + std::string("\x00\x00\x09", 3);
    std::string flv("FLV\x01\x00\x00\x00\x00\x09\x00\x00\x00\x00", 13);
    flv += char(18);
    be24(flv, unsigned(body.size()));
    be24(flv, 0);
    flv += char(0);
    be24(flv, 0);
    flv += body;
    be32(flv, unsigned(11 + body.size()));
    return flv;
}

}  // namespace

TEST(Avm2NetStream, StreamsTellTheirStateAndCallTheirClient)
{
    scripttest::MovieFolder folder;
    folder.write("clip.flv", metaOnlyFlv());
    for (const std::string file : { "clip.flv", "gone.flv" }) {
        as3test::Script s;
        s.fn("status", R"(findpropstrict trace
getlocal1
getproperty info
getproperty code
callpropvoid trace, 1)")
            .fn("meta", R"(findpropstrict trace
pushstring "meta "
getlocal1
getproperty duration
add
callpropvoid trace, 1)");
        std::string body = R"(findproperty nc
findpropstrict flash.net::NetConnection
constructprop flash.net::NetConnection, 0
setproperty nc
getlex nc
pushnull
callpropvoid connect, 1
findproperty ns
findpropstrict flash.net::NetStream
getlex nc
constructprop flash.net::NetStream, 1
setproperty ns
getlex ns
pushstring "netStatus"
newfunction {fn:status}
callpropvoid addEventListener, 2
getlex ns
pushstring "onMetaData"
newfunction {fn:meta}
newobject 1
setproperty client
getlex ns
pushstring ")" + file + R"("
callpropvoid play, 1
)";
        folder.write("main.swf", s.movie(body));
        scripttest::TraceLines host;
        player::Player p;
        p.setHost(&host);
        ASSERT_TRUE(p.load(folder.path + "/main.swf"));
        for (int i = 0; i < 12; ++i)
            p.stepFrame();
        const auto has = [&](const std::string& line) {
            return std::find(host.lines.begin(), host.lines.end(), line) != host.lines.end();
        };
        if (file == "clip.flv") {
            ASSERT_GE(host.lines.size(), 2u);
            EXPECT_TRUE(has("NetStream.Play.Start"));
            EXPECT_TRUE(has("meta 0.25"));
            EXPECT_FALSE(has("NetStream.Play.StreamNotFound"));
        } else {
            EXPECT_TRUE(has("NetStream.Play.StreamNotFound"));
            EXPECT_FALSE(has("meta 0.25"));
        }
    }
}

TEST(Avm2NetStream, PlayingAgainWhenItStopsDropsWhatTheOldPlayHadLeftToTell)
{
    scripttest::MovieFolder folder;
    folder.write("clip.flv", metaOnlyFlv());
    as3test::Script s;
    s.fn("status", R"(findpropstrict trace
getlocal1
getproperty info
getproperty code
callpropvoid trace, 1
getlocal1
getproperty info
getproperty code
pushstring "NetStream.Play.Stop"
ifne done
getlex again
iffalse done
findproperty again
pushfalse
setproperty again
getlex ns
pushstring "clip.flv"
callpropvoid play, 1
done:)");
    std::string body = R"(findproperty again
pushtrue
setproperty again
findproperty nc
findpropstrict flash.net::NetConnection
constructprop flash.net::NetConnection, 0
setproperty nc
getlex nc
pushnull
callpropvoid connect, 1
findproperty ns
findpropstrict flash.net::NetStream
getlex nc
constructprop flash.net::NetStream, 1
setproperty ns
getlex ns
pushstring "netStatus"
newfunction {fn:status}
callpropvoid addEventListener, 2
getlex ns
pushstring "clip.flv"
callpropvoid play, 1
)";
    folder.write("main.swf", s.movie(body));
    scripttest::TraceLines host;
    player::Player p;
    p.setHost(&host);
    ASSERT_TRUE(p.load(folder.path + "/main.swf"));
    for (int i = 0; i < 12; ++i)
        p.stepFrame();
    auto stop = std::find(host.lines.begin(), host.lines.end(), "NetStream.Play.Stop");
    ASSERT_NE(stop, host.lines.end());
    ASSERT_NE(stop + 1, host.lines.end());
    EXPECT_EQ(*(stop + 1), "NetStream.Play.Start");
    EXPECT_EQ(std::count(host.lines.begin(), host.lines.end(), "NetStream.Play.Stop"), 2);
    EXPECT_EQ(std::count(host.lines.begin(), host.lines.end(), "NetStream.Buffer.Empty"), 1);
}
