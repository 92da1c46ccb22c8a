// flash.media in the ActionScript 3 engine: SoundTransform's pan read back
// from its levels, the whole percents the player keeps of a transform it is
// given, and SoundMixer's buffer time.

#include "tests/support/As3TestScript.h"

#include <gtest/gtest.h>

namespace {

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
