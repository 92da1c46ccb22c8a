#include "player/display/VideoCharacter.h"

#include "player/swf/BitReader.h"

namespace player {

std::shared_ptr<VideoCharacter> VideoCharacter::parse(const uint8_t* body, size_t size)
{
    if (!body || size < 10)
        return nullptr;
    BitReader r(body, size);
    auto v = std::make_shared<VideoCharacter>();
    v->id = r.u16();
    v->declaredFrames = r.u16();
    v->width = r.u16();
    v->height = r.u16();
    uint8_t flags = r.u8();
    v->deblocking = (flags >> 1) & 7;
    v->smoothing = flags & 1;
    v->codec = r.u8();
    v->bounds = { 0, 0, v->width * 20.0, v->height * 20.0 };
    return v;
}

void VideoCharacter::addFrame(const uint8_t* body, size_t size)
{
    if (!body || size < 4)
        return;
    uint16_t number = static_cast<uint16_t>(body[2] | (body[3] << 8));
    if (frames.count(number) || bytes_ + size > kMaxVideoBytes)
        return;
    bytes_ += size;
    frames.emplace(number, std::vector<uint8_t>(body + 4, body + size));
}

}  // namespace player
