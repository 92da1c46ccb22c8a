// Sound.loadSound: an MP3 next to the movie becomes the Sound object's sound,
// plays and ends in time; files that are missing or outside the movie's folder
// fail the load. The MP3 is the tone lame encodes when the tests are built.

#include "tests/support/ScriptTestSupport.h"
#include "player/Player.h"
#include "tools/ActionAssembler.h"
#include "tools/SwfWriter.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using swfwriter::ActionAssembler;
using swfwriter::PushValue;
using swfwriter::SwfWriter;

namespace {

using scripttest::TraceLines;

// s = new Sound(); s.onLoad = function(ok) { trace("load " + ok + " " + s.duration); };
// s.onSoundComplete = function() { trace("complete"); };
// s.loadSound(url, false); s.start(); trace("duration " + s.duration); stop();
std::vector<uint8_t> script(const std::string& url)
{
    ActionAssembler a;
    a.push({PushValue::str("s"), PushValue::num(0), PushValue::str("Sound")}).op(0x40).op(0x1D);
    a.push({PushValue::str("s")}).op(0x1C).push("onLoad");
    a.defineFunction("", {"ok"}, [](ActionAssembler& f) {
        f.push({PushValue::str("load "), PushValue::str("ok")}).op(0x1C).op(0x47);
        f.push({PushValue::str(" "), PushValue::str("s")}).op(0x1C).push("duration").op(0x4E).op(0x47).op(0x47).op(0x26);
    });
    a.op(0x4F);
    a.push({PushValue::str("s")}).op(0x1C).push("onSoundComplete");
    a.defineFunction("", {}, [](ActionAssembler& f) { f.push({PushValue::str("complete")}).op(0x26); });
    a.op(0x4F);
    a.push({PushValue::boolean(false), PushValue::str(url), PushValue::num(2), PushValue::str("s")})
        .op(0x1C)
        .push("loadSound")
        .op(0x52)
        .op(0x17);
    a.push({PushValue::num(0), PushValue::str("s")}).op(0x1C).push("start").op(0x52).op(0x17);
    a.push({PushValue::str("duration "), PushValue::str("s")}).op(0x1C).push("duration").op(0x4E).op(0x47).op(0x26);
    a.op(0x07);  // stop()
    return a.finish();
}

struct Played {
    std::vector<std::string> lines;
    std::vector<int> frameOf;  // the frame each line came in
};

Played play(const std::string& folder, const std::string& url, int frames)
{
    SwfWriter w(8, {0, 2000, 0, 2000}, 10);
    w.doAction(script(url));
    w.showFrame();
    w.showFrame();
    w.end();
    auto bytes = w.finish();
    std::filesystem::create_directories(folder + "/movies");
    const std::string path = folder + "/movies/main.swf";
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);

    TraceLines host;
    player::Player p;
    p.setHost(&host);
    Played r;
    EXPECT_TRUE(p.load(path));
    r.frameOf.assign(host.lines.size(), 1);
    for (int i = 2; i <= frames; ++i) {
        p.stepFrame();
        r.frameOf.resize(host.lines.size(), i);
    }
    r.lines = host.lines;
    return r;
}

std::string tempFolder()
{
    const char* base = std::getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/kelvane-sound-XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    return ::mkdtemp(buf.data()) ? std::string(buf.data()) : std::string();
}

}  // namespace

TEST(SoundLoad, AnMp3NextToTheMoviePlaysAndEndsInTime)
{
    const std::string dir = tempFolder();
    ASSERT_FALSE(dir.empty());
    std::filesystem::create_directories(dir + "/movies/music");
    std::filesystem::copy_file(KELVANE_TEST_MP3, dir + "/movies/music/tone.mp3");
    Played r = play(dir, "music/tone.mp3", 20);
    ASSERT_EQ(r.lines.size(), 3u);
    // Until the load is told, the sound has no length.
    EXPECT_EQ(r.lines[0], "duration 0");
    // The tone lasts a second (and the encoder's padding): ten frames at 10 fps.
    ASSERT_EQ(r.lines[1].rfind("load true ", 0), 0u);
    const double ms = std::atof(r.lines[1].c_str() + 10);
    EXPECT_GE(ms, 1000);
    EXPECT_LT(ms, 1100);
    EXPECT_EQ(r.frameOf[1], 1);
    EXPECT_EQ(r.lines[2], "complete");
    EXPECT_GE(r.frameOf[2], 10);
    EXPECT_LE(r.frameOf[2], 13);
    std::filesystem::remove_all(dir);
}

TEST(SoundLoad, MissingAndOutsideFilesFailTheLoad)
{
    const std::string dir = tempFolder();
    ASSERT_FALSE(dir.empty());
    std::filesystem::copy_file(KELVANE_TEST_MP3, dir + "/tone.mp3");
    for (const std::string url : {"../tone.mp3", "missing.mp3", "/etc/passwd", "http://example.org/tone.mp3"}) {
        Played r = play(dir, url, 15);
        EXPECT_EQ(r.lines, (std::vector<std::string>{"duration undefined", "load false undefined"})) << url;
    }
    std::filesystem::remove_all(dir);
}
