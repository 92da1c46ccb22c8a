#pragma once
// Turns coded sound data into 16-bit PCM. One decoder follows one sound: the
// whole data of a DefineSound, or the blocks of a sound stream one after the
// other (decoders with state, such as MP3, carry it from block to block).

#include "player/swf/SoundFormat.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace player {

/// Most samples (per channel) one sound may decode to: ten minutes at 44.1 kHz.
constexpr size_t kMaxSoundFrames = size_t(44100) * 60 * 10;

class SoundDecoder {
public:
    virtual ~SoundDecoder() = default;

    /// Decodes one piece of coded data (a DefineSound body after its header, or
    /// one stream block after its header) and appends interleaved samples,
    /// channels() per frame. Damaged data yields fewer samples, never a fault.
    virtual void decode(const uint8_t* data, size_t size, std::vector<int16_t>& out) = 0;
    /// Forgets state carried between blocks (after a seek in a stream).
    virtual void reset() { }

    /// Channels and rate of what decode() appends (a decoder may learn them from the data).
    int channels() const { return channels_; }
    double rate() const { return rate_; }

    /// A decoder for the format, or nullptr when the codec is not supported.
    static std::unique_ptr<SoundDecoder> create(const SoundFormat& format);

protected:
    int channels_ = 1;
    double rate_ = 44100;
};

/// Uncompressed 8-bit (unsigned) or 16-bit (little-endian) samples.
class SoundPcmDecoder : public SoundDecoder {
public:
    explicit SoundPcmDecoder(const SoundFormat& f);
    void decode(const uint8_t* data, size_t size, std::vector<int16_t>& out) override;

private:
    bool is16_;
    std::vector<uint8_t> carry_;  // a split sample frame left over from the last block
};

/// G.711 A-law or mu-law, one byte a sample.
class SoundG711Decoder : public SoundDecoder {
public:
    explicit SoundG711Decoder(const SoundFormat& f);
    void decode(const uint8_t* data, size_t size, std::vector<int16_t>& out) override;
    static int16_t alaw(uint8_t v);
    static int16_t mulaw(uint8_t v);

private:
    bool alaw_;
};

}  // namespace player
