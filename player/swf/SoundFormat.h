#pragma once
// The coding of a SWF sound as its DefineSound or SoundStreamHead record gives
// it: codec, sampling rate, sample size and channel count.

#include <cstdint>

namespace player {

/// Sound codecs by their SWF number.
namespace soundcodec {
enum : uint8_t {
    PcmPlatform = 0,  // uncompressed, byte order of the authoring machine (read as little-endian)
    Adpcm = 1,
    Mp3 = 2,
    PcmLittle = 3,
    Nellymoser16k = 4,
    Nellymoser8k = 5,
    Nellymoser = 6,
    Alaw = 7,
    Mulaw = 8,
    Aac = 10,
    Speex = 11,
};
}

/// Rate of the mixer and of every sink: 44.1 kHz, 16-bit stereo.
constexpr int kOutputRate = 44100;

struct SoundFormat {
    uint8_t codec = soundcodec::PcmLittle;
    double rate = 44100;  // samples per second per channel
    bool is16Bit = true;
    bool stereo = false;

    int channels() const { return stereo ? 2 : 1; }

    /// The four-bit format byte of DefineSound and SoundStreamHead: codec(4) rate(2) 16-bit(1) stereo(1).
    static SoundFormat fromBits(uint8_t codec, uint8_t rateCode, bool is16Bit, bool stereo)
    {
        SoundFormat f;
        f.codec = codec;
        f.is16Bit = is16Bit;
        f.stereo = stereo;
        // The lowest rate is 44100 / 8, not the 5512 the format description rounds it to.
        static constexpr double rates[4] = { 5512.5, 11025, 22050, 44100 };
        f.rate = rates[rateCode & 3];
        // These codecs have a fixed rate whatever the rate bits say.
        if (codec == soundcodec::Nellymoser16k || codec == soundcodec::Speex)
            f.rate = 16000;
        else if (codec == soundcodec::Nellymoser8k)
            f.rate = 8000;
        return f;
    }
};

}  // namespace player
