// flash.media in the ActionScript 3 engine: SoundTransform's pan read back
// from its levels, the whole percents the player keeps of a transform it is
// given, SoundMixer's buffer time, where Sound.play starts, and sounds loaded
// from the movie's folder.

#include "tests/support/As3TestScript.h"

#include <gtest/gtest.h>

namespace {

std::string traceText(const std::string& text) { return "findpropstrict trace\npushstring \"" + text + "\"\ncallpropvoid trace, 1\n"; }

std::string traceExpr(const std::string& expr) { return "findpropstrict trace\n" + expr + "callpropvoid trace, 1\n"; }

const std::string kMakeTransform = R"(findproperty st
findpropstrict flash.media::SoundTransform
constructprop flash.media::SoundTransform, 0
setproperty st
)";

std::string setNumber(const std::string& property, const std::string& value)
{
    return "getlex st\npushdouble " + value + "\nsetproperty " + property + "\n";
}

}  // namespace

TEST(Avm2SoundTransform, PanIsReadBackFromTheLeftLevelUnlessTheChannelsMix)
{
    struct Case {
        std::string steps;
        std::vector<std::string> want;
    };
    const std::vector<Case> cases = {
        { setNumber("pan", "0.5"), { "0.7071067811865476", "1.224744871391589", "0.4999999999999999" } },
        { setNumber("pan", "-0.3"), { "1.140175425099138", "0.8366600265340756", "-0.30000000000000027" } },
        { setNumber("pan", "0.5") + setNumber("leftToRight", "0.5"), { "0.7071067811865476", "1.224744871391589", "0" } },
        // Outside -1 .. 1 the level of the far side is not a number.
        { setNumber("pan", "1.5"), { "NaN", "1.5811388300841898", "NaN" } },
    };
    for (const Case& c : cases) {
        as3test::Script s;
        std::string body = kMakeTransform + c.steps + traceExpr("getlex st\ngetproperty leftToLeft\n")
            + traceExpr("getlex st\ngetproperty rightToRight\n") + traceExpr("getlex st\ngetproperty pan\n");
        EXPECT_EQ(s.run(body), c.want) << c.steps;
    }
}

TEST(Avm2SoundTransform, TheMixerKeepsWholePercentsAndBuffersFiveSeconds)
{
    as3test::Script s;
    std::string body = kMakeTransform + setNumber("leftToLeft", "0.9583") + setNumber("rightToRight", "-0.1216")
        + setNumber("volume", "0.505") + "getlex flash.media::SoundMixer\ngetlex st\nsetproperty soundTransform\n"
        + traceExpr("getlex flash.media::SoundMixer\ngetproperty soundTransform\ngetproperty leftToLeft\n")
        + traceExpr("getlex flash.media::SoundMixer\ngetproperty soundTransform\ngetproperty rightToRight\n")
        + traceExpr("getlex flash.media::SoundMixer\ngetproperty soundTransform\ngetproperty volume\n")
        + traceExpr("getlex flash.media::SoundMixer\ngetproperty bufferTime\n");
    std::vector<std::string> want = { "0.95", "-0.12", "0.5", "5" };
    EXPECT_EQ(s.run(body), want);
}

TEST(Avm2SoundTransform, PlayingFromTheEndOrLaterGivesNoChannel)
{
    // 4410 samples of 8-bit mono PCM at 44 kHz: a tenth of a second.
    const uint16_t id = 9;
    const uint32_t samples = 4410;
    swfwriter::Bytes sound { static_cast<uint8_t>(id & 0xFF), static_cast<uint8_t>(id >> 8), (3 << 4) | (3 << 2),
        static_cast<uint8_t>(samples & 0xFF), static_cast<uint8_t>((samples >> 8) & 0xFF), 0, 0 };
    sound.insert(sound.end(), samples, 128);
    for (const auto& [start, want] : std::vector<std::pair<std::string, std::string>> {
             { "0", "[object SoundChannel]" }, { "50", "[object SoundChannel]" }, { "100", "null" }, { "250", "null" } }) {
        as3test::Script s;
        swfwriter::As3MovieOptions o;
        o.className = "Tone";
        o.baseChain = { "Object", "flash.events::EventDispatcher", "flash.media::Sound" };
        s.tag(14, sound).symbol(id, "Tone").define([o](swfwriter::AbcAssembler& abc) { swfwriter::addDocumentClass(abc, nullptr, o); });
        std::string body = traceExpr("findpropstrict Tone\nconstructprop Tone, 0\npushshort " + start + "\ncallproperty play, 1\n");
        swfwriter::As3MovieOptions main;
        main.documentClass = true;
        std::vector<std::string> lines = s.run(body, 1, main);
        EXPECT_EQ(lines, std::vector<std::string> { want }) << start;
    }
}

TEST(Avm2SoundTransform, SoundsLoadFromTheMoviesFolderAndTellOfItAsTheFrameEnds)
{
    // Ten silent MPEG-1 layer III frames (128 kbit/s, 44.1 kHz: 417 bytes each).
    std::string mp3;
    for (int i = 0; i < 10; ++i) {
        std::string frame(417, '\0');
        frame[0] = '\xFF';
        frame[1] = '\xFB';
        frame[2] = '\x90';
        frame[3] = '\x00';
        mp3 += frame;
    }
    scripttest::MovieFolder folder;
    folder.write("quiet.mp3", mp3);
    struct Case {
        std::string file;
        std::vector<std::string> want;
    };
    const std::vector<Case> cases = {
        { "quiet.mp3", { "[object SoundChannel]", "again: Error #2037", "open", "progress 4170", "complete" } },
        { "none.mp3", { "null", "again: Error #2037", "Error #2032: Stream Error. URL: none.mp3" } },
    };
    for (const Case& c : cases) {
        as3test::Script s;
        s.fn("event", R"(findpropstrict trace
getlocal1
getproperty type
callpropvoid trace, 1)")
            .fn("progress", R"(findpropstrict trace
pushstring "progress "
getlocal1
getproperty bytesLoaded
add
callpropvoid trace, 1)")
            .fn("ioError", R"(findpropstrict trace
getlocal1
getproperty text
callpropvoid trace, 1)")
            .fn("loadAgain", R"(getlex snd
findpropstrict flash.net::URLRequest
pushstring "quiet.mp3"
constructprop flash.net::URLRequest, 1
callpropvoid load, 1)");
        std::string listen;
        for (const auto& [type, fn] : std::vector<std::pair<std::string, std::string>> {
                 { "open", "event" }, { "progress", "progress" }, { "complete", "event" }, { "ioError", "ioError" } })
            listen += "getlex snd\npushstring \"" + type + "\"\nnewfunction {fn:" + fn + "}\ncallpropvoid addEventListener, 2\n";
        std::string body = "findproperty snd\nfindpropstrict flash.media::Sound\nfindpropstrict flash.net::URLRequest\npushstring \""
            + c.file + "\"\nconstructprop flash.net::URLRequest, 1\nconstructprop flash.media::Sound, 1\nsetproperty snd\n" + listen
            + traceExpr("getlex snd\ncallproperty play, 0\n")
            + R"(findproperty tryAgain
newfunction {fn:loadAgain}
setproperty tryAgain
)";
        // A second load throws (uncaught, so the player traces it).
        swfwriter::As3MovieOptions main;
        main.documentClass = true;
        std::vector<std::string> lines;
        {
            std::string withCatch = body + "getlex tryAgain\ngetglobalscope\ncall 0\npop\n";
            folder.write("main.swf", s.movie(withCatch, main));
            scripttest::TraceLines host;
            player::Player p;
            p.setHost(&host);
            ASSERT_TRUE(p.load(folder.path + "/main.swf"));
            lines = host.lines;
        }
        ASSERT_EQ(lines.size(), c.want.size()) << c.file;
        EXPECT_EQ(lines[0], c.want[0]);
        EXPECT_NE(lines[1].find("Error #2037"), std::string::npos) << lines[1];
        for (size_t i = 2; i < lines.size(); ++i)
            EXPECT_EQ(lines[i], c.want[i]) << c.file;
    }
}

TEST(Avm2SoundTransform, ScriptVideosHaveTheirSize)
{
    as3test::Script s;
    std::string body = R"(findproperty v
findpropstrict flash.media::Video
constructprop flash.media::Video, 0
setproperty v
findproperty w
findpropstrict flash.media::Video
pushshort 100
pushshort 50
constructprop flash.media::Video, 2
setproperty w
)" + traceExpr("getlex v\ngetproperty width\n")
        + traceExpr("getlex v\ngetproperty height\n") + traceExpr("getlex w\ngetproperty width\n")
        + traceExpr("getlex w\ngetproperty height\n");
    std::vector<std::string> want = { "320", "240", "100", "50" };
    EXPECT_EQ(s.run(body), want);
}

TEST(Avm2SoundTransform, SoundsLoadFromByteArraysOnceAndRefuseMoreThanTheyHold)
{
    // Four silent MPEG-1 layer III frames in a ByteArray `mp3`.
    std::string fill = "findproperty mp3\nfindpropstrict flash.utils::ByteArray\nconstructprop flash.utils::ByteArray, 0\nsetproperty mp3\n";
    for (int i = 0; i < 4; ++i) {
        for (int b : { 0xFF, 0xFB, 0x90, 0x00 })
            fill += "getlex mp3\npushshort " + std::to_string(b) + "\ncallpropvoid writeByte, 1\n";
        fill += "getlex mp3\npushshort 413\ngetlex mp3\ngetproperty length\nadd\nsetproperty length\n"
                "getlex mp3\ngetlex mp3\ngetproperty length\nsetproperty position\n";
    }
    fill += "getlex mp3\npushbyte 0\nsetproperty position\n";
    const std::string newSound = "findproperty s\nfindpropstrict flash.media::Sound\nconstructprop flash.media::Sound, 0\nsetproperty s\n";
    const std::string fromBytes = "getlex s\ngetlex mp3\ngetlex mp3\ngetproperty length\ncallpropvoid loadCompressedDataFromByteArray, 2\n";
    const std::string fromFile
        = "getlex s\nfindpropstrict flash.net::URLRequest\npushstring \"x.mp3\"\nconstructprop flash.net::URLRequest, 1\ncallpropvoid load, 1\n";
    struct Case {
        std::string steps, want;
    };
    const std::vector<Case> cases = {
        { newSound + fromBytes + traceExpr("getlex s\ngetproperty length\ncallproperty toFixed, 0\n"), "104" },
        { newSound + fromBytes + fromFile, "Error #2037" },
        { newSound + fromFile + fill + fromBytes + traceText("loaded"), "loaded" },
        { newSound + "getlex s\nfindpropstrict flash.utils::ByteArray\nconstructprop flash.utils::ByteArray, 0\npushbyte 1\n"
                     "callpropvoid loadCompressedDataFromByteArray, 2\n",
            "Error #2084" },
    };
    for (const Case& c : cases) {
        as3test::Script s;
        std::vector<std::string> lines = s.run(fill + c.steps);
        bool found = false;
        for (const std::string& l : lines)
            found = found || l.find(c.want) != std::string::npos;
        EXPECT_TRUE(found) << c.want << " in " << (lines.empty() ? "" : lines.front());
    }
}
