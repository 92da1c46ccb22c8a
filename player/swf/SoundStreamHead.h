#pragma once
// SoundStreamHead and SoundStreamHead2: the coding of the sound blocks that a
// timeline's frames carry, one SoundStreamBlock a frame.

#include "player/swf/SoundFormat.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace player {

struct SoundStreamHead {
    SoundFormat format;
    uint16_t samplesPerBlock = 0;  // average samples a frame's block holds
    int latencySeek = 0;           // MP3: samples of encoder delay at the stream start

    /// Reads a head body; nothing when it is too short or announces no stream.
    static std::optional<SoundStreamHead> parse(const uint8_t* body, size_t size);
};

}  // namespace player
