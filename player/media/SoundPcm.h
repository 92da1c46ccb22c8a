#pragma once
// Decoded sound: 16-bit samples, interleaved by channel.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace player {

/// Decoded samples at the sound's own rate.
struct SoundPcm {
    int channels = 1;
    double rate = 44100;
    std::vector<int16_t> samples;  // interleaved
    size_t frames() const { return channels > 0 ? samples.size() / channels : 0; }
};

}  // namespace player
