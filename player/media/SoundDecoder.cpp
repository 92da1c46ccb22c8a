/*
 * Picks a decoder for a sound's codec and turns PCM and G.711 bytes into interleaved 16-bit
 * samples. The two decoders here take their channels and rate from the format when built, and
 * their decode calls append to the caller's vector. PCM keeps leftover bytes from one call to the
 * next, so its blocks must arrive in stream order; G.711 keeps nothing.
 */
#include "player/media/SoundDecoder.h"

#include "player/media/AdpcmDecoder.h"
#include "player/media/Mp3Decoder.h"
#include "player/media/SoundCodecDecoder.h"

namespace player {

std::unique_ptr<SoundDecoder> SoundDecoder::create(const SoundFormat& f)
{
    switch (f.codec) {
    case soundcodec::PcmPlatform:
    case soundcodec::PcmLittle:
        return std::make_unique<SoundPcmDecoder>(f);
    case soundcodec::Adpcm:
        return std::make_unique<AdpcmDecoder>(f);
    case soundcodec::Mp3:
        return Mp3Decoder::create(f);
    case soundcodec::Alaw:
    case soundcodec::Mulaw:
        return std::make_unique<SoundG711Decoder>(f);
    case soundcodec::Nellymoser16k:
    case soundcodec::Nellymoser8k:
    case soundcodec::Nellymoser:
    case soundcodec::Aac:
    case soundcodec::Speex:
        return SoundCodecDecoder::create(f);
    default:
        return nullptr;
    }
}

SoundPcmDecoder::SoundPcmDecoder(const SoundFormat& f) : is16_(f.is16Bit)
{
    channels_ = f.channels();
    rate_ = f.rate;
}

void SoundPcmDecoder::decode(const uint8_t* data, size_t size, std::vector<int16_t>& out)
{
    // One frame holds a sample for each channel: 16-bit stereo takes 4 bytes, so a 10-byte block
    // yields 2 frames and leaves 2 bytes for the next call.
    const size_t frameBytes = static_cast<size_t>(channels_) * (is16_ ? 2 : 1);
    // A sample cut by a block boundary continues in the next block.
    std::vector<uint8_t> joined;
    if (!carry_.empty()) {
        joined = carry_;
        joined.insert(joined.end(), data, data + size);
        // From here on the bytes are read from joined, so carry_ can be cleared now and refilled
        // at the end without disturbing them.
        data = joined.data();
        size = joined.size();
        carry_.clear();
    }
    size_t frames = size / frameBytes;
    size_t used = frames * frameBytes;
    out.reserve(out.size() + frames * channels_);
    if (is16_) {
        for (size_t i = 0; i + 1 < used; i += 2)
            out.push_back(static_cast<int16_t>(data[i] | (data[i + 1] << 8)));
    } else {
        // Unsigned samples rest at 128: 128 becomes 0, 0 becomes -32768 and 255 becomes 32512.
        for (size_t i = 0; i < used; ++i)
            out.push_back(static_cast<int16_t>((static_cast<int>(data[i]) - 128) << 8));
    }
    carry_.assign(data + used, data + size);
}

SoundG711Decoder::SoundG711Decoder(const SoundFormat& f) : alaw_(f.codec == soundcodec::Alaw)
{
    channels_ = f.channels();
    rate_ = f.rate;
}

int16_t SoundG711Decoder::alaw(uint8_t v)
{
    // A-law bytes travel with alternate bits inverted: 0xD5 becomes 0x80, a positive sample in
    // segment 0, and decodes to 8.
    v ^= 0x55;
    int t = (v & 0x0F) << 4;
    int seg = (v & 0x70) >> 4;
    if (seg == 0)
        t += 8;
    else
        t = (t + 0x108) << (seg - 1);
    return static_cast<int16_t>((v & 0x80) ? t : -t);
}

int16_t SoundG711Decoder::mulaw(uint8_t v)
{
    v = ~v;
    // The bias 0x84 goes in before the shift and comes off after it, so byte 0xFF gives 0 and byte
    // 0x00 gives -32124.
    int t = ((v & 0x0F) << 3) + 0x84;
    t <<= (v & 0x70) >> 4;
    return static_cast<int16_t>((v & 0x80) ? (0x84 - t) : (t - 0x84));
}

void SoundG711Decoder::decode(const uint8_t* data, size_t size, std::vector<int16_t>& out)
{
    size_t n = size - size % channels_;
    out.reserve(out.size() + n);
    for (size_t i = 0; i < n; ++i)
        out.push_back(alaw_ ? alaw(data[i]) : mulaw(data[i]));
}

}  // namespace player
