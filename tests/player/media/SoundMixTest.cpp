// Event sounds, sound info, resampling and sound streams as a movie plays
// them into a sink, and the main timeline kept in step with its stream.

#include "player/display/ButtonObject.h"
#include "player/display/Movie.h"
#include "player/Player.h"
#include "tests/support/SoundTestMovies.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <numeric>

using namespace soundtest;

namespace {

std::vector<int16_t> ramp(size_t n, int start, int step)
{
    std::vector<int16_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = static_cast<int16_t>(start + int(i) * step);
    return v;
}

struct Played {
    RecordingSink sink;
    player::Player player;
};

// Loads the movie with a recording sink and lets `seconds` pass in steps of `step`.
std::unique_ptr<Played> play(const swfwriter::Bytes& movie, double seconds, double step = 0.05)
{
    auto p = std::make_unique<Played>();
    p->player.setAudioSink(&p->sink);
    EXPECT_TRUE(p->player.loadBytes(movie.data(), movie.size()));
    for (double t = 0; t < seconds - 1e-9; t += step)
        p->player.advance(std::min(step, seconds - t));
    return p;
}

// A movie of `frames` frames at 12 fps whose first frame starts a 44.1 kHz mono sound.
swfwriter::Bytes eventMovie(const std::vector<int16_t>& samples, const swfwriter::SoundInfo& info, int frames = 2,
    uint8_t rateCode = 3)
{
    swfwriter::SwfWriter w(8, stage(), 12);
    uint16_t id = w.defineSound(3, rateCode, true, false, static_cast<uint32_t>(samples.size()), littleEndian16(samples));
    w.startSound(id, info);
    for (int i = 0; i < frames; ++i)
        w.showFrame();
    w.end();
    return w.finish();
}

TEST(EventSound, PlaysItsSamplesOnBothChannels)
{
    auto s = ramp(1000, -500, 1);
    auto p = play(eventMovie(s, {}), 0.1);
    ASSERT_EQ(p->sink.frames(), 4410u);
    for (size_t i = 0; i < 1000; ++i) {
        ASSERT_EQ(p->sink.left(i), s[i]) << i;
        ASSERT_EQ(p->sink.right(i), s[i]) << i;
    }
    for (size_t i = 1000; i < 4410; ++i)
        ASSERT_EQ(p->sink.left(i), 0);
}

TEST(EventSound, InAndOutPointsAndLoops)
{
    auto s = ramp(1000, 0, 3);
    swfwriter::SoundInfo info;
    info.inPoint = 100;
    info.outPoint = 300;
    info.loops = 3;
    auto p = play(eventMovie(s, info), 0.1);
    for (size_t i = 0; i < 600; ++i)
        ASSERT_EQ(p->sink.left(i), s[100 + i % 200]) << i;
    EXPECT_EQ(p->sink.left(600), 0);
}

TEST(EventSound, EnvelopeScalesEachChannel)
{
    auto s = std::vector<int16_t>(2000, 10000);
    swfwriter::SoundInfo info;
    info.envelope = { { 0, 16384, 32768 }, { 1000, 16384, 0 } };
    auto p = play(eventMovie(s, info), 0.1);
    EXPECT_NEAR(p->sink.left(10), 5000, 1);
    EXPECT_NEAR(p->sink.right(10), 9900, 200);
    EXPECT_NEAR(p->sink.right(500), 5000, 200);  // half way down the ramp
    EXPECT_NEAR(p->sink.left(1500), 5000, 1);   // the last point holds
    EXPECT_EQ(p->sink.right(1500), 0);
}

TEST(EventSound, StopAndNoMultiple)
{
    auto s = std::vector<int16_t>(44100, 1000);
    swfwriter::SwfWriter w(8, stage(), 12);
    uint16_t id = w.defineSound(3, 3, true, false, 44100, littleEndian16(s));
    w.startSound(id);
    swfwriter::SoundInfo once;
    once.noMultiple = true;
    w.startSound(id, once);  // already playing: not started again
    w.showFrame();
    w.showFrame();
    swfwriter::SoundInfo stop;
    stop.stop = true;
    w.startSound(id, stop);  // frame 3 stops it
    w.showFrame();
    w.showFrame();
    w.end();
    auto p = play(w.finish(), 0.5, 0.01);
    EXPECT_EQ(p->sink.left(100), 1000);  // one instance, not two
    // Frame 3 is due at 2/12 s and runs at the start of the 10 ms step that
    // reaches it: silence from that step on.
    EXPECT_EQ(p->sink.left(44100 * 2 / 12 - 441 - 10), 1000);
    EXPECT_EQ(p->sink.left(44100 * 2 / 12 + 10), 0);
}

TEST(EventSound, StopAllSoundsActionSilencesEverything)
{
    // Frame 1 starts a long sound; frame 3's script stops all sounds.
    auto s = std::vector<int16_t>(44100, 1200);
    swfwriter::SwfWriter w(8, stage(), 12);
    uint16_t id = w.defineSound(3, 3, true, false, 44100, littleEndian16(s));
    w.startSound(id);
    w.showFrame();
    w.showFrame();
    w.doAction({ 0x09 });  // StopSounds
    w.showFrame();
    w.showFrame();
    w.end();
    auto p = play(w.finish(), 0.5, 0.01);
    EXPECT_EQ(p->sink.left(1000), 1200);
    EXPECT_EQ(p->sink.left(44100 * 2 / 12 + 10), 0);
}

TEST(EventSound, LowerRatesAreInterpolatedTo44k)
{
    // 11025 Hz: four output samples per source sample, on the straight line between them.
    auto s = ramp(100, 0, 300);
    auto p = play(eventMovie(s, {}, 2, 1), 0.05);
    for (size_t k = 0; k < 396; ++k)
        ASSERT_EQ(p->sink.left(k), int16_t(k * 75)) << k;
    // 5512.5 Hz: eight per source sample.
    auto q = play(eventMovie(s, {}, 2, 0), 0.05);
    EXPECT_EQ(q->sink.left(8), 300);
    EXPECT_EQ(q->sink.left(12), 450);
    EXPECT_EQ(q->sink.frames(), 2205u);
}

TEST(EventSound, LoudSoundsClipInsteadOfWrapping)
{
    auto s = std::vector<int16_t>(500, 30000);
    swfwriter::SwfWriter w(8, stage(), 12);
    uint16_t id = w.defineSound(3, 3, true, false, 500, littleEndian16(s));
    w.startSound(id);
    w.startSound(id);
    w.showFrame();
    w.end();
    auto p = play(w.finish(), 0.02);
    EXPECT_EQ(p->sink.left(10), 32767);
}

TEST(EventSound, SilentMovieKeepsTimeWithoutDecoding)
{
    // No sink: the voice still runs its length and ends.
    auto s = std::vector<int16_t>(4410, 1000);
    auto bytes = eventMovie(s, {});
    auto def = std::make_shared<player::MovieDef>();
    ASSERT_TRUE(def->load(bytes.data(), bytes.size()));
    player::Movie movie(def);
    movie.start();
    auto& snd = movie.sound();
    EXPECT_FALSE(snd.audible());
    snd.beginAdvance(0.05);
    snd.endAdvance();
    EXPECT_TRUE(snd.takeEnded().empty());
    snd.beginAdvance(0.06);
    snd.endAdvance();
    EXPECT_EQ(snd.takeEnded().size(), 1u);
}

TEST(EventSound, ScriptTransformsVolumeAndPan)
{
    auto s = std::vector<int16_t>(4410, 8000);
    auto bytes = eventMovie(s, {});
    auto def = std::make_shared<player::MovieDef>();
    ASSERT_TRUE(def->load(bytes.data(), bytes.size()));
    RecordingSink sink;
    player::Movie movie(def);
    movie.sound().setSink(&sink);
    movie.start();
    movie.sound().transform(nullptr).volume = 0.5f;
    movie.sound().transform(&movie.root()).setPan(-100);
    movie.sound().beginAdvance(0.01);
    movie.sound().endAdvance();
    EXPECT_EQ(sink.left(0), 4000);
    EXPECT_EQ(sink.right(0), 0);
}

// A stream movie: every frame's block holds one frame period (3675 samples at
// 12 fps) of the value 100 × (frame + 1).
swfwriter::Bytes streamMovie(int frames, uint8_t codec = 3)
{
    swfwriter::SwfWriter w(8, stage(), 12);
    w.soundStreamHead(codec, 3, true, false, 3675);
    for (int f = 0; f < frames; ++f) {
        std::vector<int16_t> block(3675, static_cast<int16_t>(100 * (f + 1)));
        w.soundStreamBlock(littleEndian16(block));
        w.showFrame();
    }
    w.end();
    return w.finish();
}

TEST(SoundStream, BlocksPlayInFrameOrderWithoutGaps)
{
    auto p = play(streamMovie(30), 2.0, 0.033);
    ASSERT_EQ(p->sink.frames(), 88200u);
    // 24 frames fit in 2 s; each frame's block fills exactly its period.
    for (int f = 0; f < 24; ++f) {
        for (size_t i : { size_t(0), size_t(1837), size_t(3674) })
            ASSERT_EQ(p->sink.left(size_t(f) * 3675 + i), 100 * (f + 1)) << "frame " << f;
    }
    EXPECT_EQ(p->player.currentFrame(), 23);
}

TEST(SoundStream, LateAdvancesSkipPicturesNotSound)
{
    // One big step (a stalled machine): the timeline catches up with the sound
    // in one go instead of dropping to a few frames.
    auto p = std::make_unique<Played>();
    p->player.setAudioSink(&p->sink);
    auto m = streamMovie(40);
    ASSERT_TRUE(p->player.loadBytes(m.data(), m.size()));
    p->player.advance(1.0);
    // Frames 0-11 fill the second exactly.
    EXPECT_EQ(p->player.currentFrame(), 11);
    EXPECT_EQ(p->sink.left(44099), 100 * 12);
}

TEST(SoundStream, GotoRestartsTheStreamAtTheTarget)
{
    auto p = std::make_unique<Played>();
    p->player.setAudioSink(&p->sink);
    auto m = streamMovie(40);
    ASSERT_TRUE(p->player.loadBytes(m.data(), m.size()));
    p->player.advance(0.1);
    p->player.gotoFrame(20);
    p->player.play();
    size_t before = p->sink.frames();
    p->player.advance(0.05);
    EXPECT_EQ(p->sink.left(before + 10), 100 * 21);
}

TEST(SoundStream, SilentMovieRunsOnTheFrameClock)
{
    player::Player pl;
    auto m = streamMovie(40);
    ASSERT_TRUE(pl.loadBytes(m.data(), m.size()));
    pl.advance(1.0);  // no sound: at most a few frames catch up
    EXPECT_LE(pl.currentFrame(), 3);
}

TEST(SoundStream, AdpcmStreamDecodesBlockByBlock)
{
    swfwriter::SwfWriter w(8, stage(), 12);
    w.soundStreamHead(1, 3, true, false, 3675);
    std::vector<int16_t> all;
    for (int f = 0; f < 6; ++f) {
        auto t = tone(3675, 44100, 441, 0.5);
        AdpcmEncoding e = encodeAdpcm(t, 1, 4);
        all.insert(all.end(), e.decoded.begin(), e.decoded.end());
        w.soundStreamBlock(e.bytes);
        w.showFrame();
    }
    w.end();
    auto p = play(w.finish(), 0.4);
    for (size_t i = 0; i < all.size() && i < p->sink.frames(); i += 97)
        ASSERT_EQ(p->sink.left(i), all[i]) << i;
}

TEST(ButtonSound, StateChangesPlayTheirSounds)
{
    // Sound 1 on up→over, sound 2 on over→down; none for the other changes.
    swfwriter::SwfWriter w(8, stage(), 12);
    uint16_t a = w.defineSound(3, 3, true, false, 4410, littleEndian16(std::vector<int16_t>(4410, 100)));
    uint16_t b = w.defineSound(3, 3, true, false, 4410, littleEndian16(std::vector<int16_t>(4410, 200)));
    w.showFrame();
    w.end();
    auto bytes = w.finish();
    auto def = std::make_shared<player::MovieDef>();
    ASSERT_TRUE(def->load(bytes.data(), bytes.size()));
    auto button = std::make_shared<player::ButtonCharacter>();
    button->soundIds[1] = a;
    button->soundIds[2] = b;
    swfwriter::SoundInfo loud;
    loud.loops = 2;
    auto raw = swfwriter::encodeSoundInfo(loud);
    button->soundInfos[2].assign(raw.begin(), raw.end());
    RecordingSink sink;
    player::Movie movie(def);
    movie.sound().setSink(&sink);
    movie.start();
    player::ButtonObject obj(movie, button);
    using S = player::ButtonObject::State;
    auto& snd = movie.sound();
    snd.buttonStateChanged(obj, int(S::Over), int(S::Up));
    EXPECT_FALSE(snd.isPlaying(a));
    snd.buttonStateChanged(obj, int(S::Up), int(S::Over));
    EXPECT_TRUE(snd.isPlaying(a));
    snd.buttonStateChanged(obj, int(S::Over), int(S::Down));
    EXPECT_TRUE(snd.isPlaying(b));
    snd.beginAdvance(0.25);
    snd.endAdvance();
    ASSERT_EQ(sink.frames(), 11025u);
    EXPECT_EQ(sink.left(10), 300);
    EXPECT_EQ(sink.left(4410 + 10), 200) << "the down sound loops twice";
    EXPECT_EQ(sink.left(2 * 4410 + 10), 0);
}

#ifdef KELVANE_TEST_MP3
TEST(SoundStream, Mp3BlocksCutAnywherePlayTheTone)
{
    // The lame tone cut into twelve stream blocks at arbitrary byte positions:
    // the decoder carries its state from block to block.
    std::ifstream in(KELVANE_TEST_MP3, std::ios::binary);
    ASSERT_TRUE(in);
    swfwriter::Bytes mp3((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    swfwriter::SwfWriter w(8, stage(), 12);
    w.soundStreamHead(2, 3, true, false, 3675, 1105);
    const size_t piece = mp3.size() / 12 + 1;
    for (int f = 0; f < 14; ++f) {
        size_t from = std::min(mp3.size(), f * piece), to = std::min(mp3.size(), from + piece);
        swfwriter::Bytes block(4 + (to - from));
        block[0] = 0x5B;  // 3675 samples
        block[1] = 0x0E;
        if (f == 0) {
            block[2] = 1105 & 0xFF;  // the encoder's delay lies before the first frame
            block[3] = 1105 >> 8;
        }
        std::copy(mp3.begin() + from, mp3.begin() + to, block.begin() + 4);
        w.soundStreamBlock(block);
        w.showFrame();
    }
    w.end();
    auto p = play(w.finish(), 0.9, 0.02);
    // After the first tenth of a second the tone runs without gaps.
    double sum = 0;
    size_t n = 0, silent = 0;
    for (size_t i = 4410; i < p->sink.frames(); ++i, ++n) {
        sum += double(p->sink.left(i)) * p->sink.left(i);
        silent += p->sink.left(i) == 0;
    }
    ASSERT_GT(n, 30000u);
    EXPECT_LT(silent, n / 100);
    double rms = std::sqrt(sum / n);
    const double level = 0.5 / std::sqrt(2.0) * 32767;
    EXPECT_NEAR(rms, level, 0.08 * level);
}
#endif

}  // namespace
