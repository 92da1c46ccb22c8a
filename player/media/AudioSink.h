#pragma once
// Where a movie's sound goes. The engine mixes 44.1 kHz 16-bit stereo PCM as
// the movie's time advances and hands it over in pieces; the host plays it
// (or measures it). A movie without a sink makes no sound and decodes none.

#include <cstddef>
#include <cstdint>

namespace player {

class AudioSink {
public:
    virtual ~AudioSink() = default;
    /// Takes `frames` frames of interleaved left/right samples at 44.1 kHz.
    /// Called on the thread that advances the movie; must not block for long.
    virtual void write(const int16_t* samples, size_t frames) = 0;
};

}  // namespace player
