// FLV files played by scripts: the AMF reader of script tags, the FLV index,
// the stream's clock and status reports, and NetStream/Video in a movie. The
// FLV files are written here, their pictures coded by libavcodec's encoder.

#include "player/swf/Amf0Reader.h"
#include "player/swf/FlvFile.h"
#include "player/media/NetStreamPlayback.h"
#include "player/Player.h"
#include "tests/support/ScriptTestSupport.h"
#include "tests/support/VideoEncode.h"
#include "tools/ActionAssembler.h"
#include "tools/SwfWriter.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using player::Amf0Reader;
using player::FlvFile;
using player::NetStreamPlayback;
using swfwriter::ActionAssembler;
using swfwriter::PushValue;
using swfwriter::SwfWriter;
using scripttest::MovieFolder;
using scripttest::TraceLines;

namespace {

using Lines = std::vector<std::string>;

// --- AMF0 and FLV writing

void be16(std::string& s, unsigned v)
{
    s += char(v >> 8);
    s += char(v);
}

void be24(std::string& s, unsigned v)
{
    // Only the top byte is added here and the rest is left to be16, whose char() casts drop higher
    // bits: 0x012345 gives 01, then 23 and 45.
    s += char(v >> 16);
    be16(s, v);
}

void be32(std::string& s, unsigned v)
{
    s += char(v >> 24);
    be24(s, v);
}

std::string amfString(const std::string& t)
{
    std::string s(1, '\x02');
    be16(s, unsigned(t.size()));
    return s + t;
}

// A number is the marker 0 and the eight bytes of the double, highest first. memcpy takes the bits
// without reading a double through another type.
std::string amfNumber(double d)
{
    std::string s(1, '\x00');
    uint64_t bits;
    std::memcpy(&bits, &d, 8);
    for (int i = 7; i >= 0; --i)
        s += char(bits >> (8 * i));
    return s;
}

// Keys inside an array or object carry a length but no type marker, unlike amfString.
std::string amfKey(const std::string& k)
{
    std::string s;
    be16(s, unsigned(k.size()));
    return s + k;
}

// onMetaData with {duration, width}
std::string metaData(double duration, double width)
{
    std::string s = amfString("onMetaData") + '\x08';
    be32(s, 2);
    s += amfKey("duration") + amfNumber(duration) + amfKey("width") + amfNumber(width);
    // The array ends with an empty key and the end marker 9, even though its count was given. The
    // literal needs its length because it holds zero bytes.
    s += std::string("\x00\x00\x09", 3);
    return s;
}

// Builds an FLV file in memory, tag after tag. The first bytes are the nine byte header,
// announcing sound and video, and a zero for the size of the tag before the first.
struct Flv {
    std::string bytes = std::string("FLV\x01\x05\x00\x00\x00\x09\x00\x00\x00\x00", 13);
    // Writes an 11 byte tag header, the body and then the size of both, so a 2 byte body is
    // followed by 13. The kind is 8 for sound, 9 for video and 18 for script data.
    Flv& tag(int kind, unsigned timeMs, const std::string& body)
    {
        bytes += char(kind);
        be24(bytes, unsigned(body.size()));
        be24(bytes, timeMs & 0xffffff);
        bytes += char(timeMs >> 24);
        be24(bytes, 0);
        bytes += body;
        be32(bytes, unsigned(11 + body.size()));
        return *this;
    }
    // A Sorenson frame: frame kind (1 key, 2 inter) and codec 2 before the coded bytes.
    Flv& video(unsigned timeMs, const std::vector<uint8_t>& coded, bool key)
    {
        // Kind and codec share one byte: 0x12 for a key frame, 0x22 for an inter frame.
        std::string body(1, char((key ? 0x10 : 0x20) | 2));
        body.append(coded.begin(), coded.end());
        return tag(9, timeMs, body);
    }
};

// Turns each event into one line, with "call " before those that are not status reports, so a test
// can compare the order of both kinds in one list.
std::vector<std::string> codes(const std::vector<NetStreamPlayback::Event>& events)
{
    std::vector<std::string> out;
    for (const auto& e : events)
        out.push_back(e.kind == NetStreamPlayback::Event::Kind::Status ? e.code : "call " + e.code);
    return out;
}

// Three 32×32 pictures, red, green and blue, a key frame first; empty without the encoder.
std::vector<std::vector<uint8_t>> rgbFrames()
{
    return encodeFrames(AV_CODEC_ID_FLV1, 32, 32, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}});
}

}  // namespace

// One reader goes on through the buffer: the event name, the array, then false at the end. keys
// and items run in parallel, so keys[1] names items[1].
TEST(Amf0Reader, ReadsScriptDataInFileOrder)
{
    std::string s = metaData(12.5, 320);
    Amf0Reader r(reinterpret_cast<const uint8_t*>(s.data()), s.size());
    Amf0Reader::Value name, meta, none;
    ASSERT_TRUE(r.read(name));
    EXPECT_EQ(name.text, "onMetaData");
    ASSERT_TRUE(r.read(meta));
    ASSERT_EQ(meta.kind, Amf0Reader::Value::Kind::EcmaArray);
    ASSERT_EQ(meta.keys.size(), 2u);
    ASSERT_EQ(meta.items.size(), 2u);
    EXPECT_EQ(meta.keys[0], "duration");
    EXPECT_EQ(meta.items[0].number, 12.5);
    EXPECT_EQ(meta.keys[1], "width");
    EXPECT_EQ(meta.items[1].number, 320);
    EXPECT_FALSE(r.read(none));
}

TEST(Amf0Reader, DamagedDataEndsTheReadingWithoutFault)
{
    std::string deep;
    // Each array holds one item, the next array, so a reader that recursed without a limit would
    // go 200 levels deep.
    for (int i = 0; i < 200; ++i)
        deep += '\x0a' + std::string("\x00\x00\x00\x01", 4);  // arrays in arrays
    // Nine bytes follow a count of over two billion, so room for the items must not be set aside
    // from the count alone.
    std::string hugeCount = "\x0a" + std::string("\x7f\xff\xff\xff", 4) + amfNumber(1);
    const std::string cases[] = {
        amfNumber(1).substr(0, 5),           // cut inside a number
        amfString("abcdef").substr(0, 4),    // cut inside a string
        std::string("\x11", 1),              // an AMF3 switch: not FLV script data
        deep,                                // nesting beyond any file's
        hugeCount,                           // a count far past the data
        metaData(1, 2).substr(0, 30),        // an object cut before its end
    };
    for (const std::string& s : cases) {
        Amf0Reader r(reinterpret_cast<const uint8_t*>(s.data()), s.size());
        Amf0Reader::Value v;
        int reads = 0;
        // Some reads may succeed before the damage, such as the whole name in the last case. The
        // limit of four also ends the loop for a reader that never fails.
        while (reads < 4 && r.read(v))
            ++reads;
        EXPECT_LT(reads, 4);
    }
}

TEST(FlvFile, IndexesTagsAndFindsKeyFrames)
{
    Flv f;
    f.tag(18, 0, metaData(1, 32));
    f.tag(9, 0, std::string("\x12\x01\x02", 3));    // key frame
    f.tag(8, 10, std::string("\x2e\x00", 2));        // sound
    f.tag(9, 100, std::string("\x22\x01", 2));       // inter frame
    f.tag(15, 150, "xx");                            // a kind no player knows
    f.tag(9, 200, std::string("\x12\x03", 2));       // key frame
    f.tag(9, 150, std::string("\x22\x04", 2));       // a stamp going back in time
    FlvFile flv;
    ASSERT_TRUE(flv.openBytes(f.bytes));
    const auto& tags = flv.tags();
    // Seven tags were written and kind 15 is left out, so the key frame at 200 ms has index 4 and
    // the tag stamped 150 has index 5.
    ASSERT_EQ(tags.size(), 6u);
    EXPECT_EQ(tags[0].kind, FlvFile::TagKind::Script);
    EXPECT_EQ(tags[2].kind, FlvFile::TagKind::Audio);
    EXPECT_TRUE(tags[1].keyFrame());
    EXPECT_FALSE(tags[3].keyFrame());
    EXPECT_EQ(tags[5].timeMs, 200u);  // held at the time before it
    EXPECT_EQ(flv.keyFrameAtOrBefore(150), 1);
    EXPECT_EQ(flv.keyFrameAtOrBefore(200), 4);
    std::vector<uint8_t> body;
    ASSERT_TRUE(flv.readBody(1, body));
    EXPECT_EQ(body, (std::vector<uint8_t>{0x12, 0x01, 0x02}));

    // A file cut inside a tag keeps the tags before it.
    FlvFile cut;
    // The last tag ends with 2 body bytes and 4 size bytes; cutting 6 takes the whole body away,
    // not just the size after it.
    ASSERT_TRUE(cut.openBytes(f.bytes.substr(0, f.bytes.size() - 6)));
    EXPECT_EQ(cut.tags().size(), 5u);

    FlvFile notFlv;
    EXPECT_FALSE(notFlv.openBytes("FWS\x08 not a video"));
    EXPECT_FALSE(notFlv.open("/nonexistent/clip.flv"));
}

TEST(NetStreamPlayback, ReportsStartMetaDataAndEndInOrder)
{
    Flv f;
    f.tag(18, 0, metaData(0.2, 32));
    f.tag(9, 0, std::string("\x12\x00", 2));
    f.tag(9, 200, std::string("\x22\x00", 2));
    NetStreamPlayback p;
    p.playBytes(f.bytes);
    std::vector<NetStreamPlayback::Event> ev;
    p.advance(0, ev);
    EXPECT_EQ(codes(ev), (Lines{"NetStream.Play.Start", "NetStream.Buffer.Full", "call onMetaData"}));
    ASSERT_EQ(ev[2].args.size(), 1u);
    EXPECT_EQ(ev[2].args[0].items[0].number, 0.2);

    ev.clear();
    p.advance(100, ev);
    EXPECT_TRUE(ev.empty());
    EXPECT_DOUBLE_EQ(p.timeSeconds(), 0.1);

    // Paused, the clock holds.
    p.pause();
    // pause() toggles. ev is not cleared after this step, so the comparison below also shows that
    // a paused stream reports nothing.
    p.advance(500, ev);
    EXPECT_DOUBLE_EQ(p.timeSeconds(), 0.1);
    p.pause();
    // The clock goes from 100 to 250 ms, past the last tag at 200, which ends the stream.
    p.advance(150, ev);
    EXPECT_EQ(codes(ev), (Lines{"NetStream.Buffer.Flush", "NetStream.Play.Stop", "NetStream.Buffer.Empty"}));
    EXPECT_FALSE(p.active());

    // A seek after the end plays on from the key frame at or before it, without
    // sending the file's data again.
    ev.clear();
    p.seek(0.15);
    // The seek to 150 ms lands on the key frame at 0, so the clock reads that time and not the one
    // asked for.
    EXPECT_DOUBLE_EQ(p.timeSeconds(), 0.0);
    p.advance(0, ev);
    EXPECT_EQ(codes(ev), (Lines{"NetStream.Seek.Notify"}));
    EXPECT_TRUE(p.active());

    NetStreamPlayback missing;
    missing.play("");
    ev.clear();
    missing.advance(100, ev);
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].code, "NetStream.Play.StreamNotFound");
    EXPECT_EQ(ev[0].level, "error");
}

TEST(NetStreamPlayback, ShowsThePictureDueAndSeeksBackToAKeyFrame)
{
    auto frames = rgbFrames();
    if (frames.size() != 3)
        GTEST_SKIP() << "libavcodec cannot encode Sorenson video here";
    Flv f;
    f.video(0, frames[0], true).video(100, frames[1], false).video(200, frames[2], false);
    NetStreamPlayback p;
    p.playBytes(f.bytes);
    std::vector<NetStreamPlayback::Event> ev;
    auto colour = [&] {
        auto pic = p.picture();
        // EXPECT does not leave the lambda, and ASSERT cannot be used in one that returns a value,
        // so the check is repeated before the picture is read.
        EXPECT_TRUE(pic && pic->valid());
        if (!pic || !pic->valid())
            return std::string("none");
        const uint8_t* px = &pic->pixels[(16 * pic->width + 16) * 4];
        return std::string(px[0] > 200 ? "r" : "") + (px[1] > 200 ? "g" : "") + (px[2] > 200 ? "b" : "");
    };
    p.advance(0, ev);
    EXPECT_EQ(colour(), "r");
    p.advance(150, ev);
    EXPECT_EQ(colour(), "g");
    p.advance(60, ev);
    EXPECT_EQ(colour(), "b");
    // Inter frames build on the pictures before them, so the seek to 180 ms shows red from 0, not
    // green from 100.
    p.seek(0.18);  // the only key frame is the first
    p.advance(0, ev);
    EXPECT_EQ(colour(), "r");
    EXPECT_EQ(p.videoWidth(), 32);
}

namespace {

// nc = new NetConnection(); nc.connect(null); ns = new NetStream(nc);
// ns.onStatus = function(info) { trace(info.code); }; ns.onMetaData = function(m) { trace("width " + m.width); };
// v.attachVideo(ns); ns.play(url);
std::vector<uint8_t> playScript(const std::string& url)
{
    ActionAssembler a;
    // The opcodes are 0x1C get variable, 0x1D set variable, 0x40 new object, 0x4E get member, 0x4F
    // set member, 0x52 call method, 0x47 add, 0x17 pop and 0x26 trace. The name "nc" lies at the
    // bottom of the stack until 0x1D stores the new object under it.
    a.push({PushValue::str("nc"), PushValue::num(0), PushValue::str("NetConnection")}).op(0x40).op(0x1D);
    a.push({PushValue::null(), PushValue::num(1), PushValue::str("nc")}).op(0x1C).push("connect").op(0x52).op(0x17);
    a.push({PushValue::str("ns"), PushValue::str("nc")}).op(0x1C);
    a.push({PushValue::num(1), PushValue::str("NetStream")}).op(0x40).op(0x1D);
    // The object and the member name wait on the stack while the function is made, and 0x4F then
    // stores it. Both handlers are set before play, so no report is missed.
    a.push({PushValue::str("ns")}).op(0x1C).push("onStatus");
    a.defineFunction("", {"info"}, [](ActionAssembler& f) {
        f.push({PushValue::str("info")}).op(0x1C).push("code").op(0x4E).op(0x26);
    });
    a.op(0x4F);
    a.push({PushValue::str("ns")}).op(0x1C).push("onMetaData");
    a.defineFunction("", {"m"}, [](ActionAssembler& f) {
        f.push({PushValue::str("width "), PushValue::str("m")}).op(0x1C).push("width").op(0x4E).op(0x47).op(0x26);
    });
    a.op(0x4F);
    a.push({PushValue::str("ns")}).op(0x1C);
    a.push({PushValue::num(1), PushValue::str("v")}).op(0x1C).push("attachVideo").op(0x52).op(0x17);
    a.push({PushValue::str(url), PushValue::num(1), PushValue::str("ns")}).op(0x1C).push("play").op(0x52).op(0x17);
    return a.finish();
}

// A 32×32 stage (12 fps) with an empty Video "v" over it, the script on frame 1, then `frames` frames.
std::string playMovie(const std::string& url, int frames)
{
    SwfWriter w(8, {0, 32 * 20, 0, 32 * 20}, 12);
    uint16_t id = w.defineVideoStream(0, 32, 32, 0, false, 2);
    swfwriter::TagList::Place p;
    p.depth = 1;
    p.character = id;
    p.name = "v";
    w.placeObject2(p);
    w.doAction(playScript(url));
    for (int i = 0; i < frames; ++i)
        w.showFrame();
    w.end();
    auto bytes = w.finish();
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

TEST(NetStreamInMovies, PlaysAnFlvNextToTheMovieIntoAVideoObject)
{
    auto frames = rgbFrames();
    if (frames.size() != 3)
        GTEST_SKIP() << "libavcodec cannot encode Sorenson video here";
    MovieFolder dir;
    ASSERT_FALSE(dir.path.empty());
    Flv f;
    f.tag(18, 0, metaData(0.25, 32));
    f.video(0, frames[0], true).video(100, frames[1], false).video(250, frames[2], false);
    dir.write("clips/clip.flv", f.bytes);
    // Eight frames outlast the four steps below, so the movie does not loop and start the stream
    // again.
    dir.write("main.swf", playMovie("clips/clip.flv", 8));

    TraceLines host;
    player::Player pl;
    pl.setHost(&host);
    ASSERT_TRUE(pl.load(dir.path + "/main.swf"));
    pl.setQuality(player::Quality::Low);
    std::vector<uint8_t> px(32 * 32 * 4);
    auto centre = [&] {
        pl.render(px.data(), 32, 32, 32 * 4);
        const uint8_t* p = &px[(16 * 32 + 16) * 4];
        return std::string(p[0] > 200 ? "r" : "") + (p[1] > 200 ? "g" : "") + (p[2] > 200 ? "b" : "");
    };
    EXPECT_EQ(centre(), "r");
    // At 12 frames a second four steps take 333 ms, past the last picture at 250, so the stream
    // has ended with blue on show.
    for (int i = 0; i < 4; ++i)
        pl.stepFrame();
    EXPECT_EQ(centre(), "b");
    EXPECT_EQ(host.lines, (Lines{"NetStream.Play.Start", "NetStream.Buffer.Full", "width 32", "NetStream.Buffer.Flush",
                                 "NetStream.Play.Stop", "NetStream.Buffer.Empty"}));
}

TEST(NetStreamInMovies, FilesOutsideTheMoviesFolderAreNotFound)
{
    MovieFolder dir;
    ASSERT_FALSE(dir.path.empty());
    Flv f;
    f.tag(18, 0, metaData(0.25, 32));
    // The clip does exist one folder above the movie, so "../clip.flv" fails because of where it
    // lies and not for want of a file.
    dir.write("clip.flv", f.bytes);
    for (const std::string url : {"../clip.flv", "/etc/passwd", "file:///clip.flv", "http://example.org/clip.flv",
                                  "missing.flv"}) {
        dir.write("sub/main.swf", playMovie(url, 2));
        TraceLines host;
        player::Player pl;
        pl.setHost(&host);
        ASSERT_TRUE(pl.load(dir.path + "/sub/main.swf"));
        pl.stepFrame();
        EXPECT_EQ(host.lines, (Lines{"NetStream.Play.StreamNotFound"})) << url;
    }
}
