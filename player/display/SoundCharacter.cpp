#include "player/display/SoundCharacter.h"

#include "player/swf/BitReader.h"
#include "player/media/SoundDecoder.h"

#include <algorithm>

namespace player {

std::shared_ptr<SoundCharacter> SoundCharacter::parse(const uint8_t* body, size_t size)
{
    if (!body || size < 7)
        return nullptr;
    BitReader r(body, size);
    auto s = std::make_shared<SoundCharacter>();
    s->id = r.u16();
    uint8_t codec = static_cast<uint8_t>(r.ub(4));
    uint8_t rate = static_cast<uint8_t>(r.ub(2));
    bool is16 = r.ub(1);
    bool stereo = r.ub(1);
    s->format = SoundFormat::fromBits(codec, rate, is16, stereo);
    s->sampleCount = r.u32();
    size_t pos = 7;
    if (codec == soundcodec::Mp3 && size >= 9) {
        s->mp3Seek = static_cast<int16_t>(body[7] | (body[8] << 8));
        pos = 9;
    }
    s->data.assign(body + pos, body + size);
    return s;
}

std::shared_ptr<SoundPcm> SoundCharacter::decodeAll(const SoundFormat& f, const uint8_t* data, size_t size,
    size_t maxFrames, int skipFrames)
{
    auto pcm = std::make_shared<SoundPcm>();
    pcm->channels = f.channels();
    pcm->rate = f.rate;
    auto dec = SoundDecoder::create(f);
    if (!dec)
        return pcm;
    dec->decode(data, size, pcm->samples);
    pcm->channels = dec->channels();
    pcm->rate = dec->rate() > 0 ? dec->rate() : f.rate;
    const size_t ch = static_cast<size_t>(pcm->channels);
    pcm->samples.resize(pcm->samples.size() - pcm->samples.size() % ch);
    if (skipFrames > 0) {
        size_t drop = std::min(pcm->samples.size(), static_cast<size_t>(skipFrames) * ch);
        pcm->samples.erase(pcm->samples.begin(), pcm->samples.begin() + static_cast<std::ptrdiff_t>(drop));
    }
    maxFrames = std::min(maxFrames, kMaxSoundFrames);
    if (pcm->samples.size() > maxFrames * ch)
        pcm->samples.resize(maxFrames * ch);
    pcm->samples.shrink_to_fit();
    return pcm;
}

std::shared_ptr<const SoundPcm> SoundCharacter::pcm() const
{
    std::call_once(decoded_, [this] {
        // The record's sample count bounds the sound (it hides the padding of the
        // last ADPCM byte and the tail of the last MP3 frame).
        size_t limit = sampleCount > 0 ? sampleCount : kMaxSoundFrames;
        pcm_ = decodeAll(format, data.data(), data.size(), limit, std::max(0, mp3Seek));
    });
    return pcm_;
}

}  // namespace player
