#include "player/media/AudioResampler.h"

#include "player/swf/SoundFormat.h"

#include <cmath>

namespace player {

double AudioResampler::stepFor(double sourceRate)
{
    if (!(sourceRate > 0) || !std::isfinite(sourceRate))
        return 1.0;
    return sourceRate / kOutputRate;
}

size_t AudioResampler::mix(const int16_t* src, size_t srcFrames, int channels, double step, double& pos, float* acc,
    size_t frames, const SoundTransform& t, float left, float right, bool atEnd)
{
    if (!src || srcFrames == 0 || channels < 1 || channels > 2)
        return 0;
    const float gl = t.volume * left, gr = t.volume * right;
    size_t n = 0;
    for (; n < frames; ++n) {
        if (!(pos >= 0))
            pos = 0;
        size_t i = static_cast<size_t>(pos);
        if (i >= srcFrames)
            break;
        size_t j = i + 1;
        if (j >= srcFrames) {
            if (!atEnd)
                break;
            j = i;
        }
        float f = static_cast<float>(pos - static_cast<double>(i));
        float inL, inR;
        if (channels == 1) {
            inL = inR = src[i] + (src[j] - src[i]) * f;
        } else {
            inL = src[2 * i] + (src[2 * j] - src[2 * i]) * f;
            inR = src[2 * i + 1] + (src[2 * j + 1] - src[2 * i + 1]) * f;
        }
        acc[2 * n] += gl * (t.ll * inL + t.rl * inR);
        acc[2 * n + 1] += gr * (t.lr * inL + t.rr * inR);
        pos += step;
    }
    return n;
}

}  // namespace player
