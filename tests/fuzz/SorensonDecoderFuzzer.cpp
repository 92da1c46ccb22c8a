// Any bytes as a stream of Sorenson Spark frames, decoded in order as a
// stream plays them. Whatever comes out must agree with its own header and
// lie inside the planes.
//
// Layout: frames, each a 16-bit little-endian length and that many bytes.
#include "player/media/SorensonDecoder.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    player::SorensonDecoder dec;
    size_t at = 0;
    for (int frames = 0; at + 2 <= size && frames < 16; ++frames) {
        const size_t len = std::min<size_t>(size - at - 2, data[at] | (data[at + 1] << 8));
        at += 2;
        player::SorensonDecoder::Header h;
        const bool header = player::SorensonDecoder::readHeader(data + at, len, h);
        if (dec.decode(data + at, len)) {
            if (!header || dec.width() != h.width || dec.height() != h.height || dec.quantiser() != h.quant)
                std::abort();
            // Touch the last sample of every plane.
            const int cw = (dec.width() + 1) / 2, ch = (dec.height() + 1) / 2;
            volatile int sum = dec.planeY()[(dec.height() - 1) * dec.strideY() + dec.width() - 1]
                + dec.planeCb()[(ch - 1) * dec.strideC() + cw - 1] + dec.planeCr()[(ch - 1) * dec.strideC() + cw - 1];
            (void)sum;
        }
        at += len;
    }
    return 0;
}
