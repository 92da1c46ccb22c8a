#pragma once
// The SWF variant of IMA ADPCM: a 2-bit code size (2 to 5 bits a sample)
// followed by packets of 4096 samples per channel, each starting with a
// 16-bit sample and a 6-bit step index per channel. Every stream block starts
// afresh with its own code size.

#include "player/media/SoundDecoder.h"

namespace player {

class AdpcmDecoder : public SoundDecoder {
public:
    explicit AdpcmDecoder(const SoundFormat& f);
    void decode(const uint8_t* data, size_t size, std::vector<int16_t>& out) override;

    /// Step sizes of the 89 step indices.
    static const int16_t kSteps[89];
    /// One step of the predictor: the next sample from the previous one, its
    /// step index and a `bits`-bit code; updates `sample` and `index`.
    static void step(int code, int bits, int& sample, int& index);
};

}  // namespace player
