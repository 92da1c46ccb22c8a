#include "player/swf/SoundStreamHead.h"

#include "player/swf/BitReader.h"

namespace player {

std::optional<SoundStreamHead> SoundStreamHead::parse(const uint8_t* body, size_t size)
{
    if (!body || size < 4)
        return std::nullopt;
    BitReader r(body, size);
    r.u8();  // the rate the authoring tool suggested for playback; the stream's own coding follows
    uint8_t codec = static_cast<uint8_t>(r.ub(4));
    uint8_t rate = static_cast<uint8_t>(r.ub(2));
    bool is16 = r.ub(1);
    bool stereo = r.ub(1);
    SoundStreamHead h;
    h.format = SoundFormat::fromBits(codec, rate, is16, stereo);
    h.samplesPerBlock = r.u16();
    if (codec == soundcodec::Mp3 && size >= 6)
        h.latencySeek = r.s16();
    return h;
}

}  // namespace player
