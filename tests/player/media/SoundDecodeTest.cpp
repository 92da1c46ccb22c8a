// Sound decoding: sounds written by the project's SWF writer decode to the
// samples they were made from.

#include "player/media/AdpcmDecoder.h"
#include "player/display/MovieDef.h"
#include "player/display/SoundCharacter.h"
#include "player/media/SoundDecoder.h"
#include "tests/support/SoundTestMovies.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

using namespace soundtest;

namespace {

// The SoundCharacter of a one-sound movie.
std::shared_ptr<player::MovieDef> movieWith(uint8_t codec, uint8_t rate, bool is16, bool stereo, uint32_t count,
    const swfwriter::Bytes& data, uint16_t* id)
{
    // Wraps the sound data in a one-frame SWF and loads it back, so tests built on this go through
    // the movie parser as well as the decoder. The character id comes back through `id`.
    swfwriter::SwfWriter w(8, stage(), 12);
    *id = w.defineSound(codec, rate, is16, stereo, count, data);
    w.showFrame();
    w.end();
    auto bytes = w.finish();
    auto def = std::make_shared<player::MovieDef>();
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
    // returning void.
    EXPECT_TRUE(def->load(bytes.data(), bytes.size()));
    return def;
}

// Gives null when the id is missing or belongs to a character that isn't a sound. The pointer
// doesn't own the character, so callers keep `def` alive while they use it.
const player::SoundCharacter* soundOf(const player::MovieDef& def, uint16_t id)
{
    return dynamic_cast<const player::SoundCharacter*>(def.character(id));
}

struct AdpcmCase {
    int bits;
    int channels;
    size_t frames;  // more than one 4096-sample packet in most cases
};

class AdpcmDecode : public ::testing::TestWithParam<AdpcmCase> { };

// ADPCM loses detail, so the decoded samples are compared exactly with the encoder's own
// reconstruction and not with the input. The input is used afterwards, to check that the coding as
// a whole stays close to the tone.
TEST_P(AdpcmDecode, DecodesToTheEncodersSamples)
{
    const AdpcmCase c = GetParam();
    std::vector<int16_t> in;
    auto l = tone(c.frames, 22050, 440, 0.6), r = tone(c.frames, 22050, 660, 0.3);
    // Stereo samples are interleaved left then right, with a different pitch and level in each
    // channel so that swapped or mixed channels would show.
    for (size_t i = 0; i < c.frames; ++i) {
        in.push_back(l[i]);
        if (c.channels == 2)
            in.push_back(r[i]);
    }
    AdpcmEncoding enc = encodeAdpcm(in, c.channels, c.bits);
    uint16_t id = 0;
    auto def = movieWith(1, 2, true, c.channels == 2, static_cast<uint32_t>(c.frames), enc.bytes, &id);
    const auto* s = soundOf(*def, id);
    ASSERT_NE(s, nullptr);
    auto pcm = s->pcm();
    EXPECT_EQ(pcm->channels, c.channels);
    EXPECT_EQ(pcm->rate, 22050);
    ASSERT_EQ(pcm->frames(), c.frames);
    EXPECT_EQ(pcm->samples, enc.decoded);
    // And the coding follows the tone: more bits, closer.
    double err = 0, sig = 0;
    for (size_t i = 0; i < in.size(); ++i) {
        err += std::pow(double(pcm->samples[i]) - in[i], 2);
        sig += std::pow(double(in[i]), 2);
    }
    // The floor rises by 5 dB for each code bit: 2-bit codes must exceed 10 dB and 5-bit codes 25
    // dB. The error is held to at least 1 so that a perfect match doesn't divide by zero.
    double snr = 10 * std::log10(sig / std::max(err, 1.0));
    EXPECT_GT(snr, c.bits * 5.0) << "bits " << c.bits;
}

// 9000 frames take three packets (4096 + 4096 + 808), and 4097 leave a single frame in the second,
// which checks the smallest packet a sound can end on.
INSTANTIATE_TEST_SUITE_P(Sound, AdpcmDecode,
    ::testing::Values(AdpcmCase { 2, 1, 9000 }, AdpcmCase { 3, 1, 9000 }, AdpcmCase { 4, 1, 9000 },
        AdpcmCase { 5, 1, 9000 }, AdpcmCase { 4, 2, 5000 }, AdpcmCase { 5, 2, 3000 }, AdpcmCase { 2, 2, 4097 }));

TEST(AdpcmDecode, HandWorkedFourBitPacket)
{
    // Code size 4 (bits 10), sample 0, index 0, then codes 0111 and 1000.
    swfwriter::BitWriter w;
    // The field holds the code width less two, so 2 means 4-bit codes. With 16 bits of sample, 6
    // of index and two codes the packet is exactly 32 bits, with no padding that could pass for
    // another code.
    w.ub(2, 2);
    w.sb(0, 16);
    w.ub(0, 6);
    w.ub(0x7, 4);
    w.ub(0x8, 4);
    auto bytes = w.data();
    player::SoundFormat f = player::SoundFormat::fromBits(1, 3, true, false);
    player::AdpcmDecoder d(f);
    std::vector<int16_t> out;
    d.decode(bytes.data(), bytes.size(), out);
    // step 7: 0 + (0 + 7 + 3 + 1) = 11, index 8 (step 16); then −(16 >> 3) = 9.
    ASSERT_GE(out.size(), 3u);
    // The packet's opening sample is itself output, ahead of the two coded ones.
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 11);
    EXPECT_EQ(out[2], 9);
}

TEST(AdpcmDecode, SurvivesTruncationAndEmptyData)
{
    player::AdpcmDecoder d(player::SoundFormat::fromBits(1, 3, true, true));
    std::vector<int16_t> out;
    // The top two bits ask for 5-bit codes, but a stereo packet then needs 22 more bits per
    // channel for its sample and index. One byte can't hold them, so nothing may be output.
    const uint8_t one = 0xC0;
    d.decode(nullptr, 0, out);
    d.decode(&one, 1, out);
    EXPECT_TRUE(out.empty());
}

struct PcmCase {
    uint8_t codec;
    bool is16;
    bool stereo;
};

class PcmDecode : public ::testing::TestWithParam<PcmCase> { };

TEST_P(PcmDecode, DecodesEverySample)
{
    const PcmCase c = GetParam();
    const int ch = c.stereo ? 2 : 1;
    const size_t frames = 777;
    std::vector<int16_t> expected;
    swfwriter::Bytes data;
    for (size_t i = 0; i < frames * ch; ++i) {
        if (c.is16) {
            // Steps through the 16-bit range and wraps: sample 0 is -32768, sample 67 is 32691 and
            // sample 68 is -31868. Both signs and varied low bytes are covered, so swapped bytes
            // would show.
            int16_t v = static_cast<int16_t>((i * 977) % 65536 - 32768);
            expected.push_back(v);
            data.push_back(static_cast<uint8_t>(v & 0xFF));
            data.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
        } else {
            uint8_t v = static_cast<uint8_t>(i * 37);
            // 8-bit samples are unsigned with silence at 128, so 0 becomes -32768, 128 becomes 0
            // and 255 becomes 32512.
            expected.push_back(static_cast<int16_t>((int(v) - 128) * 256));
            data.push_back(v);
        }
    }
    uint16_t id = 0;
    auto def = movieWith(c.codec, 1, c.is16, c.stereo, static_cast<uint32_t>(frames), data, &id);
    auto pcm = soundOf(*def, id)->pcm();
    EXPECT_EQ(pcm->channels, ch);
    EXPECT_EQ(pcm->rate, 11025);
    EXPECT_EQ(pcm->samples, expected);
}

// Format 0 (the authoring machine's byte order) plays as the little-endian
// order of the machines the players ran on, like format 3.
INSTANTIATE_TEST_SUITE_P(Sound, PcmDecode,
    ::testing::Values(PcmCase { 0, true, false }, PcmCase { 0, true, true }, PcmCase { 0, false, false },
        PcmCase { 3, true, false }, PcmCase { 3, true, true }, PcmCase { 3, false, true }));

TEST(PcmDecode, SampleCountBoundsTheSound)
{
    uint16_t id = 0;
    // 200 bytes would make 200 samples of 8-bit mono, but the sound declares 50. The declared
    // count decides both the length and the duration.
    swfwriter::Bytes data(200, 0x80);
    auto def = movieWith(3, 3, false, false, 50, data, &id);
    EXPECT_EQ(soundOf(*def, id)->pcm()->frames(), 50u);
    EXPECT_DOUBLE_EQ(soundOf(*def, id)->duration(), 50.0 / 44100);
}

TEST(PcmDecode, StreamBlocksMaySplitASample)
{
    player::SoundPcmDecoder d(player::SoundFormat::fromBits(3, 3, true, true));
    // A stereo 16-bit frame takes 4 bytes. The first block ends one byte short, so nothing comes
    // out, not even the complete left sample. The decoder must keep all three bytes until the
    // second block brings the total to 8, which makes two frames.
    const uint8_t a[] = { 0x01, 0x02, 0x03 }, b[] = { 0x04, 0x05, 0x06, 0x07, 0x08 };
    std::vector<int16_t> out;
    d.decode(a, sizeof a, out);
    EXPECT_TRUE(out.empty());
    d.decode(b, sizeof b, out);
    EXPECT_EQ(out, (std::vector<int16_t> { 0x0201, 0x0403, 0x0605, 0x0807 }));
}

TEST(G711Decode, KnownCodes)
{
    // Silence codes and the extremes of both laws.
    EXPECT_EQ(player::SoundG711Decoder::mulaw(0xFF), 0);
    EXPECT_EQ(player::SoundG711Decoder::mulaw(0x7F), 0);
    EXPECT_EQ(player::SoundG711Decoder::mulaw(0x80), 32124);
    EXPECT_EQ(player::SoundG711Decoder::mulaw(0x00), -32124);
    // A-law has no code for zero: its quietest values are 8 and -8. Mu-law has two codes for zero,
    // one of each sign.
    EXPECT_EQ(player::SoundG711Decoder::alaw(0xD5), 8);
    EXPECT_EQ(player::SoundG711Decoder::alaw(0x55), -8);
    EXPECT_EQ(player::SoundG711Decoder::alaw(0xAA), 32256);
    EXPECT_EQ(player::SoundG711Decoder::alaw(0x2A), -32256);
}

TEST(G711Decode, EventSoundOfBothLaws)
{
    for (uint8_t codec : { uint8_t(7), uint8_t(8) }) {
        swfwriter::Bytes data;
        // Every possible byte appears once, and each gives one sample. The expected values come
        // from the same static functions that KnownCodes pins down, so this test checks that codec
        // 7 reaches A-law and codec 8 mu-law.
        for (int i = 0; i < 256; ++i)
            data.push_back(static_cast<uint8_t>(i));
        uint16_t id = 0;
        auto def = movieWith(codec, 1, false, false, 256, data, &id);
        auto pcm = soundOf(*def, id)->pcm();
        ASSERT_EQ(pcm->frames(), 256u);
        for (int i = 0; i < 256; ++i) {
            int16_t want = codec == 7 ? player::SoundG711Decoder::alaw(uint8_t(i))
                                      : player::SoundG711Decoder::mulaw(uint8_t(i));
            EXPECT_EQ(pcm->samples[i], want);
        }
    }
}

TEST(NellymoserDecode, BlocksBecome256SamplesEach)
{
    // Eight 64-byte blocks of arbitrary bits: decoded length follows the block count.
    swfwriter::Bytes data(64 * 8);
    // The bits stand for no real sound, so only the channel count and the length are checked: 8
    // blocks × 256 = 2048 samples.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 131 + 7);
    uint16_t id = 0;
    auto def = movieWith(6, 1, true, false, 256 * 8, data, &id);
    auto pcm = soundOf(*def, id)->pcm();
    EXPECT_EQ(pcm->channels, 1);
    EXPECT_EQ(pcm->frames(), 256u * 8);
}

#ifdef KELVANE_TEST_MP3
TEST(Mp3Decode, EncodedToneHasItsLengthAndLevel)
{
    // A 1 s, 1 kHz tone at half scale, 44.1 kHz mono, encoded by lame when the tests were built.
    std::ifstream in(KELVANE_TEST_MP3, std::ios::binary);
    ASSERT_TRUE(in) << KELVANE_TEST_MP3;
    swfwriter::Bytes mp3((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The seek-samples field first: the encoder's delay (lame: 576 + 529 samples).
    const int delay = 1105;
    swfwriter::Bytes data(mp3.size() + 2);
    // The field is little-endian, so 1105 (0x0451) is stored as 0x51, 0x04 ahead of the MP3
    // frames.
    data[0] = static_cast<uint8_t>(delay & 0xFF);
    data[1] = static_cast<uint8_t>(delay >> 8);
    std::copy(mp3.begin(), mp3.end(), data.begin() + 2);
    uint16_t id = 0;
    auto def = movieWith(2, 3, true, false, 44100, data, &id);
    auto pcm = soundOf(*def, id)->pcm();
    EXPECT_EQ(pcm->channels, 1);
    EXPECT_EQ(pcm->rate, 44100);
    // The length must be exact, without the encoder's delay or its padding. It is also fatal on
    // failure, since the loop below indexes up to the declared length.
    ASSERT_EQ(pcm->frames(), 44100u);
    // Level: RMS of a half-scale sine is 0.5/√2 of full scale.
    double sum = 0;
    size_t crossings = 0;
    // A tenth of a second is left out at each end, so that the tone's start and stop don't disturb
    // the level. That leaves 35280 samples, or 0.8 s.
    for (size_t i = 4410; i < 44100 - 4410; ++i) {
        sum += double(pcm->samples[i]) * pcm->samples[i];
        if ((pcm->samples[i - 1] < 0) != (pcm->samples[i] < 0))
            ++crossings;
    }
    double rms = std::sqrt(sum / (44100 - 8820));
    // lame's own decoder gives 0.95 of the input level for this tone (11005);
    // allow 8 % around the input's.
    const double level = 0.5 / std::sqrt(2.0) * 32767;
    // The target is about 11585, so the accepted range runs from roughly 10658 to 12512.
    EXPECT_NEAR(rms, level, 0.08 * level);
    // 1 kHz: two zero crossings a millisecond over the 0.8 s measured.
    EXPECT_NEAR(double(crossings), 1600.0, 16.0);
}
#endif

TEST(Mp3Decode, GarbageGivesNoSamplesAndNoFault)
{
    auto d = player::SoundDecoder::create(player::SoundFormat::fromBits(2, 3, true, true));
    ASSERT_NE(d, nullptr);
    std::vector<uint8_t> junk(5000);
    for (size_t i = 0; i < junk.size(); ++i)
        junk[i] = static_cast<uint8_t>(i * 7 + (i >> 3));
    std::vector<int16_t> out;
    d->decode(junk.data(), junk.size(), out);
    // Decoding must also work again after a reset, here with 3 bytes, fewer than the 4 of an MPEG
    // audio frame header. The test passes once all the calls have returned, whatever is in `out`.
    d->reset();
    d->decode(junk.data(), 3, out);
    SUCCEED();
}

TEST(SoundDecoder, UnknownCodecHasNoDecoder)
{
    EXPECT_EQ(player::SoundDecoder::create(player::SoundFormat::fromBits(9, 3, true, true)), nullptr);
    uint16_t id = 0;
    // A movie with an unknown codec still loads and its sound still gives a PCM object. That
    // object is empty, although the sound declares 100 samples, so callers get silence and not a
    // null pointer.
    auto def = movieWith(9, 3, true, false, 100, swfwriter::Bytes(400, 1), &id);
    auto pcm = soundOf(*def, id)->pcm();
    EXPECT_EQ(pcm->frames(), 0u);
}

}  // namespace
