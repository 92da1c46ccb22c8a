#include "player/swf/Id3Tag.h"

namespace player {

namespace {

void putUtf8(std::string& out, uint32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xc0 | (c >> 6));
        out += char(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
        out += char(0xe0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3f));
        out += char(0x80 | (c & 0x3f));
    } else {
        out += char(0xf0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3f));
        out += char(0x80 | ((c >> 6) & 0x3f));
        out += char(0x80 | (c & 0x3f));
    }
}

uint32_t syncSafe(const uint8_t* p)
{
    return (uint32_t(p[0] & 0x7f) << 21) | (uint32_t(p[1] & 0x7f) << 14) | (uint32_t(p[2] & 0x7f) << 7) | (p[3] & 0x7f);
}

uint32_t be32(const uint8_t* p) { return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]; }

}  // namespace

std::string Id3Tag::text(uint8_t encoding, const uint8_t* p, size_t n, size_t* used)
{
    std::string out;
    size_t i = 0;
    if (encoding == 1 || encoding == 2) {
        bool big = encoding == 2;
        if (encoding == 1 && n >= 2 && ((p[0] == 0xff && p[1] == 0xfe) || (p[0] == 0xfe && p[1] == 0xff))) {
            big = p[0] == 0xfe;
            i = 2;
        }
        for (; i + 1 < n; i += 2) {
            uint32_t c = big ? (p[i] << 8) | p[i + 1] : (p[i + 1] << 8) | p[i];
            if (c == 0) {
                i += 2;
                break;
            }
            if (c >= 0xd800 && c < 0xdc00 && i + 3 < n) {
                uint32_t lo = big ? (p[i + 2] << 8) | p[i + 3] : (p[i + 3] << 8) | p[i + 2];
                if (lo >= 0xdc00 && lo < 0xe000) {
                    c = 0x10000 + ((c - 0xd800) << 10) + (lo - 0xdc00);
                    i += 2;
                }
            }
            putUtf8(out, c);
        }
    } else {
        for (; i < n; ++i) {
            if (p[i] == 0) {
                ++i;
                break;
            }
            if (encoding == 3)
                out += char(p[i]);
            else
                putUtf8(out, p[i]);
        }
    }
    if (used)
        *used = i > n ? n : i;
    return out;
}

Id3Tag::Frames Id3Tag::read(const uint8_t* data, size_t size)
{
    Frames frames;
    if (!data || size < 10 || data[0] != 'I' || data[1] != 'D' || data[2] != '3')
        return frames;
    const uint8_t version = data[3];
    if (version < 3 || version > 4)
        return frames;  // the six-byte frames of version 2 are not read
    size_t end = 10 + syncSafe(data + 6);
    if (end > size)
        end = size;
    size_t at = 10;
    if (data[5] & 0x40) {
        // An extended header: skip it.
        if (at + 4 > end)
            return frames;
        uint32_t ext = version == 4 ? syncSafe(data + at) : be32(data + at) + 4;
        at += ext;
    }
    while (at + 10 <= end && frames.size() < kMaxFrames) {
        const uint8_t* h = data + at;
        if (h[0] == 0)
            break;  // padding
        const std::string id(reinterpret_cast<const char*>(h), 4);
        const uint32_t n = version == 4 ? syncSafe(h + 4) : be32(h + 4);
        at += 10;
        if (n > end - at)
            break;
        const uint8_t* body = data + at;
        at += n;
        const bool compressedOrEncrypted = (h[9] & (version == 4 ? 0x0c : 0xc0)) != 0;
        if (n < 1 || compressedOrEncrypted)
            continue;
        if (id[0] == 'T' && id != "TXXX") {
            frames.emplace_back(id, text(body[0], body + 1, n - 1));
        } else if (id == "COMM" && n >= 4) {
            // Encoding, language (3), a short description, then the comment.
            size_t used = 0;
            text(body[0], body + 4, n - 4, &used);
            frames.emplace_back(id, text(body[0], body + 4 + used, n - 4 - used));
        }
    }
    return frames;
}

}  // namespace player
