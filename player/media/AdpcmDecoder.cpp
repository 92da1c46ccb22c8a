#include "player/media/AdpcmDecoder.h"

#include "player/swf/BitReader.h"

#include <algorithm>

namespace player {

const int16_t AdpcmDecoder::kSteps[89] = { 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 21, 23, 25, 28, 31, 34, 37, 41, 45,
    50, 55, 60, 66, 73, 80, 88, 97, 107, 118, 130, 143, 157, 173, 190, 209, 230, 253, 279, 307, 337, 371, 408, 449,
    494, 544, 598, 658, 724, 796, 876, 963, 1060, 1166, 1282, 1411, 1552, 1707, 1878, 2066, 2272, 2499, 2749, 3024,
    3327, 3660, 4026, 4428, 4871, 5358, 5894, 6484, 7132, 7845, 8630, 9493, 10442, 11487, 12635, 13899, 15289, 16818,
    18500, 20350, 22385, 24623, 27086, 29794, 32767 };

namespace {
// Index changes by code magnitude, for 2, 3, 4 and 5 bits.
const int8_t kIndex2[2] = { -1, 2 };
const int8_t kIndex3[4] = { -1, -1, 2, 4 };
const int8_t kIndex4[8] = { -1, -1, -1, -1, 2, 4, 6, 8 };
const int8_t kIndex5[16] = { -1, -1, -1, -1, -1, -1, -1, -1, 1, 2, 4, 6, 8, 10, 13, 16 };
const int8_t* const kIndexTables[4] = { kIndex2, kIndex3, kIndex4, kIndex5 };
constexpr int kPacketSamples = 4096;
}  // namespace

AdpcmDecoder::AdpcmDecoder(const SoundFormat& f)
{
    channels_ = f.channels();
    rate_ = f.rate;
}

void AdpcmDecoder::step(int code, int bits, int& sample, int& index)
{
    const int stepSize = kSteps[index];
    const int sign = 1 << (bits - 1);
    int diff = stepSize >> (bits - 1);
    int s = stepSize;
    for (int m = sign >> 1; m; m >>= 1) {
        if (code & m)
            diff += s;
        s >>= 1;
    }
    sample += (code & sign) ? -diff : diff;
    sample = std::clamp(sample, -32768, 32767);
    index = std::clamp(index + kIndexTables[bits - 2][code & (sign - 1)], 0, 88);
}

void AdpcmDecoder::decode(const uint8_t* data, size_t size, std::vector<int16_t>& out)
{
    BitReader r(data, size);
    const size_t totalBits = size * 8;
    if (totalBits < 2)
        return;
    const int bits = static_cast<int>(r.ub(2)) + 2;
    const int ch = channels_;
    size_t used = 2;
    int sample[2] = { 0, 0 }, index[2] = { 0, 0 };
    while (true) {
        // A packet header: 16-bit sample and 6-bit index per channel.
        if (totalBits - used < static_cast<size_t>(22 * ch))
            break;
        for (int c = 0; c < ch; ++c) {
            sample[c] = r.sb(16);
            index[c] = static_cast<int>(r.ub(6));
            index[c] = std::min(index[c], 88);
            out.push_back(static_cast<int16_t>(sample[c]));
        }
        used += 22 * ch;
        for (int i = 1; i < kPacketSamples; ++i) {
            if (totalBits - used < static_cast<size_t>(bits * ch))
                return;
            for (int c = 0; c < ch; ++c) {
                step(static_cast<int>(r.ub(bits)), bits, sample[c], index[c]);
                out.push_back(static_cast<int16_t>(sample[c]));
            }
            used += bits * ch;
        }
    }
}

}  // namespace player
