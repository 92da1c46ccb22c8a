// Any bytes as video frames of every SWF video codec (Sorenson H.263, screen
// video 1 and 2, VP6, VP6 with alpha), decoded in order as a stream plays them.
//
// Layout: byte 0 picks the codec; then frames, each a 16-bit little-endian
// length and that many bytes.
#include "player/media/VideoDecoder.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    auto dec = player::VideoDecoder::create(static_cast<uint8_t>(2 + data[0] % 5));
    if (!dec)
        return 0;
    size_t at = 1;
    for (int frames = 0; at + 2 <= size && frames < 16; ++frames) {
        size_t len = std::min<size_t>(size - at - 2, data[at] | (data[at + 1] << 8));
        at += 2;
        if (dec->decode(data + at, len)) {
            const auto& pic = dec->picture();
            if (!pic || !pic->valid())
                std::abort();
        }
        at += len;
    }
    return 0;
}
