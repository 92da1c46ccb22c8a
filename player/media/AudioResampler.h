#pragma once
// Linear-interpolating rate conversion of 16-bit PCM to the 44.1 kHz output,
// with the channel mixing of a sound transform, added into a float stereo
// buffer. The source position is kept in source frames; the rates of SWF
// (5512.5, 11025, 22050 and 44100) step by exact binary fractions.

#include "player/media/SoundTransform.h"

#include <cstddef>
#include <cstdint>

namespace player {

class AudioResampler {
public:
    /// Source frames per output frame.
    static double stepFor(double sourceRate);

    /// Adds up to `frames` output frames into `acc` (stereo floats, full scale
    /// 32768) from `src` (`srcFrames` frames of `channels` channels) starting
    /// at source position `pos`, scaled by `left`/`right` levels after the
    /// transform. Stops before reading past `srcFrames` − 1 unless `atEnd` (then
    /// the last frame holds). Returns the output frames written; advances `pos`.
    static size_t mix(const int16_t* src, size_t srcFrames, int channels, double step, double& pos, float* acc,
        size_t frames, const SoundTransform& t, float left = 1.0f, float right = 1.0f, bool atEnd = true);
};

}  // namespace player
