#include "player/swf/SoundInfo.h"

#include "player/swf/BitReader.h"

#include <algorithm>

namespace player {

SoundInfo SoundInfo::parse(const uint8_t* data, size_t size)
{
    SoundInfo s;
    if (!data || size == 0)
        return s;
    BitReader r(data, size);
    uint8_t f = r.u8();
    s.stop = f & 0x20;
    s.noMultiple = f & 0x10;
    if (f & 0x01) {
        uint32_t v = r.u32();
        if (!r.overrun())
            s.inPoint = v;
    }
    if (f & 0x02) {
        uint32_t v = r.u32();
        if (!r.overrun())
            s.outPoint = v;
    }
    if (f & 0x04) {
        uint16_t v = r.u16();
        if (!r.overrun())
            s.loops = v;
    }
    if (f & 0x08) {
        uint8_t n = r.u8();
        for (int i = 0; i < n; ++i) {
            SoundEnvelopePoint p;
            p.pos44 = r.u32();
            p.left = r.u16();
            p.right = r.u16();
            if (r.overrun())
                break;
            s.envelope.push_back(p);
        }
    }
    return s;
}

void SoundInfo::levelsAt(uint64_t pos44, float& left, float& right) const
{
    left = right = 1.0f;
    if (envelope.empty())
        return;
    // Before the first point the first levels hold; after the last, the last.
    const SoundEnvelopePoint* prev = nullptr;
    for (const SoundEnvelopePoint& p : envelope) {
        if (pos44 < p.pos44) {
            if (!prev) {
                left = p.left / 32768.0f;
                right = p.right / 32768.0f;
                return;
            }
            double t = double(pos44 - prev->pos44) / double(p.pos44 - prev->pos44);
            left = static_cast<float>((prev->left + (double(p.left) - prev->left) * t) / 32768.0);
            right = static_cast<float>((prev->right + (double(p.right) - prev->right) * t) / 32768.0);
            return;
        }
        prev = &p;
    }
    left = prev->left / 32768.0f;
    right = prev->right / 32768.0f;
}

}  // namespace player
