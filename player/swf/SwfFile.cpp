#include "player/swf/SwfFile.h"

#include "player/swf/BitReader.h"

#include <cstring>
#include <lzma.h>
#include <zlib.h>

namespace player {

namespace {

// Inflates a zlib stream into `out` (appended) until it ends, fails or reaches `limit` bytes.
// A truncated stream keeps what was decoded: many movies in the wild end early.
bool inflateInto(const uint8_t* in, size_t inSize, std::vector<uint8_t>& out, size_t limit)
{
    z_stream zs;
    std::memset(&zs, 0, sizeof zs);
    if (inflateInit(&zs) != Z_OK)
        return false;
    zs.next_in = const_cast<Bytef*>(in);
    zs.avail_in = static_cast<uInt>(std::min<size_t>(inSize, 0x7FFFFFFF));
    bool ok = true;
    while (out.size() < limit) {
        size_t chunk = std::min<size_t>(limit - out.size(), 1u << 20);
        size_t old = out.size();
        out.resize(old + chunk);
        zs.next_out = out.data() + old;
        zs.avail_out = static_cast<uInt>(chunk);
        int rc = inflate(&zs, Z_NO_FLUSH);
        out.resize(old + (chunk - zs.avail_out));
        if (rc == Z_STREAM_END)
            break;
        if (rc != Z_OK) {
            ok = out.size() > 0;
            break;
        }
        if (zs.avail_in == 0 && zs.avail_out != 0)
            break;
    }
    inflateEnd(&zs);
    return ok;
}

bool lzmaInto(const uint8_t* props, const uint8_t* in, size_t inSize, std::vector<uint8_t>& out, size_t limit)
{
    // The SWF LZMA layout is the raw LZMA1 stream; rebuild an .lzma ("alone")
    // header of properties plus an unknown size so liblzma's decoder accepts it.
    std::vector<uint8_t> buf;
    buf.reserve(13 + inSize);
    buf.insert(buf.end(), props, props + 5);
    // A dictionary larger than the whole output is never needed: cap it so a
    // hostile header cannot make the decoder reserve hundreds of megabytes.
    uint32_t dict = buf[1] | (buf[2] << 8) | (buf[3] << 16) | (static_cast<uint32_t>(buf[4]) << 24);
    uint32_t cap = 4096;
    while (cap < limit && cap < (64u << 20))
        cap <<= 1;
    if (dict > cap) {
        for (int i = 0; i < 4; ++i)
            buf[1 + i] = static_cast<uint8_t>(cap >> (8 * i));
    }
    for (int i = 0; i < 8; ++i)
        buf.push_back(0xFF);
    buf.insert(buf.end(), in, in + inSize);
    lzma_stream ls = LZMA_STREAM_INIT;
    if (lzma_alone_decoder(&ls, 1u << 30) != LZMA_OK)
        return false;
    ls.next_in = buf.data();
    ls.avail_in = buf.size();
    bool ok = true;
    while (out.size() < limit) {
        size_t chunk = std::min<size_t>(limit - out.size(), 1u << 20);
        size_t old = out.size();
        out.resize(old + chunk);
        ls.next_out = out.data() + old;
        ls.avail_out = chunk;
        lzma_ret rc = lzma_code(&ls, LZMA_RUN);
        out.resize(old + (chunk - ls.avail_out));
        if (rc == LZMA_STREAM_END)
            break;
        if (rc != LZMA_OK) {
            ok = out.size() > 0;
            break;
        }
        if (ls.avail_in == 0 && ls.avail_out != 0)
            break;
    }
    lzma_end(&ls);
    return ok;
}

}  // namespace

bool SwfFile::open(const uint8_t* bytes, size_t size, const LoadLimits& limits)
{
    data_.clear();
    error_.clear();
    if (size < 8) {
        error_ = "file too short for a movie header";
        return false;
    }
    if (!((bytes[0] == 'F' || bytes[0] == 'C' || bytes[0] == 'Z') && bytes[1] == 'W' && bytes[2] == 'S')) {
        error_ = "not a movie (no FWS/CWS/ZWS signature)";
        return false;
    }
    signature_ = static_cast<char>(bytes[0]);
    version_ = bytes[3];
    declaredLength_ = bytes[4] | (bytes[5] << 8) | (bytes[6] << 16) | (static_cast<uint32_t>(bytes[7]) << 24);
    size_t want = std::min<size_t>(std::max<size_t>(declaredLength_, 8), limits.maxMovieBytes);
    data_.assign(bytes, bytes + 8);
    if (signature_ == 'F') {
        size_t n = std::min(size, want);
        data_.assign(bytes, bytes + n);
    } else if (signature_ == 'C') {
        data_.reserve(std::min<size_t>(want, size * 8 + 4096));
        if (!inflateInto(bytes + 8, size - 8, data_, want)) {
            error_ = "damaged compressed movie";
            return false;
        }
    } else {
        if (size < 17) {
            error_ = "LZMA movie too short";
            return false;
        }
        data_.reserve(std::min<size_t>(want, size * 8 + 4096));
        if (!lzmaInto(bytes + 12, bytes + 17, size - 17, data_, want)) {
            error_ = "damaged LZMA movie";
            return false;
        }
    }
    BitReader r(data_.data(), data_.size());
    r.seek(8);
    stage_ = r.rect();
    frameRate_ = r.u16() / 256.0;
    frameCount_ = r.u16();
    if (r.overrun()) {
        error_ = "movie header truncated";
        return false;
    }
    tagsOffset_ = r.pos();
    return true;
}

std::vector<TagRecord> SwfFile::splitTags(const uint8_t* data, size_t size, bool* ended)
{
    std::vector<TagRecord> tags;
    if (ended)
        *ended = false;
    size_t pos = 0;
    while (pos + 2 <= size) {
        uint16_t h = static_cast<uint16_t>(data[pos] | (data[pos + 1] << 8));
        pos += 2;
        TagRecord t;
        t.code = h >> 6;
        size_t len = h & 0x3F;
        if (len == 0x3F) {
            if (pos + 4 > size)
                break;
            len = data[pos] | (data[pos + 1] << 8) | (data[pos + 2] << 16) | (static_cast<size_t>(data[pos + 3]) << 24);
            pos += 4;
        }
        // A tag whose length runs past the end keeps what is there.
        if (len > size - pos)
            len = size - pos;
        t.body = data + pos;
        t.length = len;
        pos += len;
        if (t.code == tag::End) {
            if (ended)
                *ended = true;
            break;
        }
        tags.push_back(t);
    }
    return tags;
}

}  // namespace player
