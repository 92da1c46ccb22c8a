#include "programs/MovieFacts.h"

#include <cstring>
#include <lzma.h>
#include <vector>
#include <zlib.h>

namespace programs {

namespace {

// Enough of the uncompressed body for the stage rectangle (at most 17 bytes),
// the frame rate and the frame count.
constexpr std::size_t kHeadBytes = 21;

bool InflateHead(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>* out)
{
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return false;
    out->assign(kHeadBytes, 0);
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = static_cast<uInt>(std::min<std::size_t>(size, 1u << 30));
    z.next_out = out->data();
    z.avail_out = static_cast<uInt>(out->size());
    int rc = Z_OK;
    while (rc == Z_OK && z.avail_out > 0)
        rc = inflate(&z, Z_SYNC_FLUSH);
    out->resize(out->size() - z.avail_out);
    inflateEnd(&z);
    // Running out of input is a movie cut short; anything else is damage.
    return rc == Z_OK || rc == Z_STREAM_END || rc == Z_BUF_ERROR;
}

bool UnLzmaHead(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>* out)
{
    // The movie keeps the 5 property bytes after a 4-byte compressed length;
    // the "alone" form wants them followed by an 8-byte size (unknown here).
    if (size < 9)
        return false;
    std::vector<std::uint8_t> alone(data + 4, data + 9);
    alone.insert(alone.end(), 8, 0xFF);
    alone.insert(alone.end(), data + 9, data + std::min<std::size_t>(size, 9 + 4096));
    lzma_stream s = LZMA_STREAM_INIT;
    if (lzma_alone_decoder(&s, 64u << 20) != LZMA_OK)
        return false;
    out->assign(kHeadBytes, 0);
    s.next_in = alone.data();
    s.avail_in = alone.size();
    s.next_out = out->data();
    s.avail_out = out->size();
    lzma_ret rc = LZMA_OK;
    while (rc == LZMA_OK && s.avail_out > 0 && s.avail_in > 0)
        rc = lzma_code(&s, LZMA_RUN);
    out->resize(out->size() - s.avail_out);
    lzma_end(&s);
    return rc == LZMA_OK || rc == LZMA_STREAM_END || rc == LZMA_BUF_ERROR;
}

}  // namespace

bool ReadMovieFacts(const std::uint8_t* data, std::size_t size, MovieFacts* facts, std::string* error)
{
    if (size < 8) {
        *error = "the movie is shorter than its 8-byte header";
        return false;
    }
    const bool plain = std::memcmp(data, "FWS", 3) == 0;
    const bool zlib = std::memcmp(data, "CWS", 3) == 0;
    const bool lzma = std::memcmp(data, "ZWS", 3) == 0;
    if (!plain && !zlib && !lzma) {
        *error = "not a Flash movie: the file does not start with FWS, CWS or ZWS";
        return false;
    }
    std::memcpy(facts->signature, data, 3);
    facts->version = data[3];
    facts->declaredLength = static_cast<std::uint32_t>(data[4]) | static_cast<std::uint32_t>(data[5]) << 8
        | static_cast<std::uint32_t>(data[6]) << 16 | static_cast<std::uint32_t>(data[7]) << 24;

    std::vector<std::uint8_t> head;
    if (plain)
        head.assign(data + 8, data + std::min<std::size_t>(size, 8 + kHeadBytes));
    else if ((zlib && !InflateHead(data + 8, size - 8, &head)) || (lzma && !UnLzmaHead(data + 8, size - 8, &head))) {
        *error = "the compressed movie cannot be opened";
        return false;
    }

    if (head.empty()) {
        *error = "the movie's header is cut short before the stage size";
        return false;
    }
    const int bits = head[0] >> 3;
    const std::size_t rectBytes = (5 + 4 * static_cast<std::size_t>(bits) + 7) / 8;
    if (head.size() < rectBytes + 4) {
        *error = "the movie's header is cut short";
        return false;
    }
    std::size_t bit = 5;
    auto field = [&]() {
        std::int32_t value = 0;
        for (int i = 0; i < bits; ++i, ++bit)
            value = (value << 1) | ((head[bit / 8] >> (7 - bit % 8)) & 1);
        if (bits > 0 && (value & (1 << (bits - 1))))
            value -= 1 << bits;  // sign-extend
        return value;
    };
    const std::int32_t xmin = field(), xmax = field(), ymin = field(), ymax = field();
    facts->stageWidth = static_cast<int>((static_cast<std::int64_t>(xmax) - xmin) / 20);
    facts->stageHeight = static_cast<int>((static_cast<std::int64_t>(ymax) - ymin) / 20);
    const std::uint8_t* rest = head.data() + rectBytes;
    facts->frameRate = rest[1] + rest[0] / 256.0;
    facts->frameCount = rest[2] | rest[3] << 8;
    return true;
}

}  // namespace programs
