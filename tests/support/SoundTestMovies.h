#pragma once
// Movies and coded sounds made by the sound tests themselves: an SWF ADPCM
// encoder written from the format description, test tones, and a sink that
// keeps everything the engine mixes.

#include "player/media/AudioSink.h"
#include "tools/SwfWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace soundtest {

/// Everything written to it, as interleaved stereo.
class RecordingSink : public player::AudioSink {
public:
    std::vector<int16_t> samples;
    void write(const int16_t* s, size_t frames) override { samples.insert(samples.end(), s, s + frames * 2); }
    size_t frames() const { return samples.size() / 2; }
    int16_t left(size_t i) const { return samples[2 * i]; }
    int16_t right(size_t i) const { return samples[2 * i + 1]; }
};

/// A sine tone of `frames` samples at `rate`, amplitude `amp` (0..1).
inline std::vector<int16_t> tone(size_t frames, double rate, double hz, double amp)
{
    std::vector<int16_t> v(frames);
    for (size_t i = 0; i < frames; ++i)
        v[i] = static_cast<int16_t>(std::lround(amp * 32767.0 * std::sin(2 * M_PI * hz * double(i) / rate)));
    return v;
}

inline swfwriter::Bytes littleEndian16(const std::vector<int16_t>& s)
{
    swfwriter::Bytes b;
    for (int16_t v : s) {
        b.push_back(static_cast<uint8_t>(v & 0xFF));
        b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    }
    return b;
}

/// SWF ADPCM encoder: what it returns decodes to `decoded` by the format's rules.
struct AdpcmEncoding {
    swfwriter::Bytes bytes;
    std::vector<int16_t> decoded;  // interleaved like the input
};

inline AdpcmEncoding encodeAdpcm(const std::vector<int16_t>& interleaved, int channels, int bits)
{
    static const int steps[89] = { 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 21, 23, 25, 28, 31, 34, 37, 41, 45, 50,
        55, 60, 66, 73, 80, 88, 97, 107, 118, 130, 143, 157, 173, 190, 209, 230, 253, 279, 307, 337, 371, 408, 449,
        494, 544, 598, 658, 724, 796, 876, 963, 1060, 1166, 1282, 1411, 1552, 1707, 1878, 2066, 2272, 2499, 2749,
        3024, 3327, 3660, 4026, 4428, 4871, 5358, 5894, 6484, 7132, 7845, 8630, 9493, 10442, 11487, 12635, 13899,
        15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767 };
    static const int idx2[] = { -1, 2 }, idx3[] = { -1, -1, 2, 4 }, idx4[] = { -1, -1, -1, -1, 2, 4, 6, 8 },
                     idx5[] = { -1, -1, -1, -1, -1, -1, -1, -1, 1, 2, 4, 6, 8, 10, 13, 16 };
    const int* idx = bits == 2 ? idx2 : bits == 3 ? idx3 : bits == 4 ? idx4 : idx5;
    AdpcmEncoding e;
    swfwriter::BitWriter w;
    w.ub(static_cast<uint32_t>(bits - 2), 2);
    const size_t frames = interleaved.size() / channels;
    int pred[2] = { 0, 0 }, index[2] = { 0, 0 };
    e.decoded.resize(interleaved.size());
    for (size_t i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c) {
            int target = interleaved[i * channels + c];
            if (i % 4096 == 0) {
                pred[c] = target;
                index[c] = std::min(88, index[c]);
                w.sb(target, 16);
                w.ub(static_cast<uint32_t>(index[c]), 6);
                e.decoded[i * channels + c] = static_cast<int16_t>(target);
                continue;
            }
            const int sign = 1 << (bits - 1);
            int step = steps[index[c]];
            int diff = target - pred[c];
            int code = 0;
            if (diff < 0) {
                code = sign;
                diff = -diff;
            }
            int s = step;
            for (int m = sign >> 1; m; m >>= 1) {
                if (diff >= s) {
                    code |= m;
                    diff -= s;
                }
                s >>= 1;
            }
            // Reconstruct as the decoder will.
            int d = step >> (bits - 1);
            s = step;
            for (int m = sign >> 1; m; m >>= 1) {
                if (code & m)
                    d += s;
                s >>= 1;
            }
            pred[c] = std::clamp(pred[c] + ((code & sign) ? -d : d), -32768, 32767);
            index[c] = std::clamp(index[c] + idx[code & (sign - 1)], 0, 88);
            w.ub(static_cast<uint32_t>(code), bits);
            e.decoded[i * channels + c] = static_cast<int16_t>(pred[c]);
        }
    }
    e.bytes = w.data();
    return e;
}

inline swfwriter::Rect stage() { return { 0, 4000, 0, 3000 }; }

}  // namespace soundtest
