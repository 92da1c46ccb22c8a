// The program's sound output: channels queue what movies write, the device
// side mixes them, a dry channel waits for a fresh lead, a full one drops its
// oldest sound. Runs without a sound device (as on build machines).

#include "viewer/AudioOutput.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

// Before the output is first made: no device is opened by these tests.
const bool kSilenced = [] { return setenv("KELVANE_NO_AUDIO", "1", 1) == 0; }();

using viewer::AudioOutput;

// Interleaved stereo, left before right: two samples a frame, so callers halve the size to get the
// frame count that write takes.
std::vector<int16_t> constant(size_t frames, int16_t l, int16_t r)
{
    std::vector<int16_t> v;
    for (size_t i = 0; i < frames; ++i) {
        v.push_back(l);
        v.push_back(r);
    }
    return v;
}

TEST(AudioOutput, ChannelsAreMixedAfterTheirLead)
{
    ASSERT_TRUE(kSilenced);
    // All the tests share this one output, so a channel left open by one test would add its sound
    // to the sums of the next.
    auto& out = AudioOutput::instance();
    EXPECT_FALSE(out.deviceOpen());
    auto a = out.openChannel(), b = out.openChannel();
    std::vector<int16_t> buf(2048);
    // One frame short of the lead, so the first mix gives silence and takes nothing. The single
    // frame written later completes the lead, and only the second mix's 1024 frames are gone at
    // the end.
    auto s = constant(AudioOutput::kPrefillFrames - 1, 1000, -1000);
    a->write(s.data(), s.size() / 2);
    out.mix(buf.data(), 1024);
    EXPECT_EQ(buf[0], 0) << "not enough queued yet";
    a->write(s.data(), 1);
    auto t = constant(AudioOutput::kPrefillFrames, 30000, 30000);
    b->write(t.data(), t.size() / 2);
    out.mix(buf.data(), 1024);
    EXPECT_EQ(buf[0], 31000 > 32767 ? 32767 : 31000);
    EXPECT_EQ(buf[1], 29000);
    EXPECT_EQ(a->queued(), AudioOutput::kPrefillFrames - 1024);
}

TEST(AudioOutput, DryChannelIsSilentUntilRefilled)
{
    auto& out = AudioOutput::instance();
    auto a = out.openChannel();
    auto s = constant(AudioOutput::kPrefillFrames, 500, 500);
    a->write(s.data(), s.size() / 2);
    // Room for 100 frames more than are queued: sound fills the frames up to kPrefillFrames - 1,
    // silence the rest, and the channel is then dry.
    std::vector<int16_t> buf(2 * AudioOutput::kPrefillFrames + 200);
    out.mix(buf.data(), AudioOutput::kPrefillFrames + 100);
    EXPECT_EQ(buf[0], 500);
    EXPECT_EQ(buf[2 * (AudioOutput::kPrefillFrames - 1)], 500);
    EXPECT_EQ(buf[2 * AudioOutput::kPrefillFrames], 0);
    a->write(s.data(), 10);
    out.mix(buf.data(), 10);
    EXPECT_EQ(buf[0], 0) << "a short refill waits for the lead";
}

TEST(AudioOutput, FullChannelDropsItsOldestSound)
{
    auto& out = AudioOutput::instance();
    auto a = out.openChannel();
    auto old = constant(AudioOutput::kCapacityFrames, 1, 1);
    auto fresh = constant(100, 7, 7);
    a->write(old.data(), old.size() / 2);
    a->write(fresh.data(), 100);
    EXPECT_EQ(a->queued(), AudioOutput::kCapacityFrames);
    std::vector<int16_t> buf(2 * AudioOutput::kCapacityFrames);
    out.mix(buf.data(), AudioOutput::kCapacityFrames);
    // The 100 fresh frames push out the 100 oldest and come last, from frame kCapacityFrames -
    // 100, so the frame just before them is still old sound.
    EXPECT_EQ(buf[2 * (AudioOutput::kCapacityFrames - 1)], 7);
    EXPECT_EQ(buf[2 * (AudioOutput::kCapacityFrames - 101)], 1);
    a->clear();
    EXPECT_EQ(a->queued(), 0u);
}

TEST(AudioOutput, ClosedChannelsAreNoLongerMixed)
{
    auto& out = AudioOutput::instance();
    {
        // The block drops the only handle with a full lead still queued, so a channel that stayed
        // open would give 900 below.
        auto a = out.openChannel();
        auto s = constant(AudioOutput::kPrefillFrames, 900, 900);
        a->write(s.data(), s.size() / 2);
    }
    std::vector<int16_t> buf(64);
    out.mix(buf.data(), 32);
    EXPECT_EQ(buf[0], 0);
}

}  // namespace
