#include "player/swf/FlvFile.h"

#include <algorithm>
#include <cstring>

namespace player {

namespace {
uint32_t be24(const uint8_t* p) { return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2]; }
uint32_t be32(const uint8_t* p) { return (uint32_t(p[0]) << 24) | be24(p + 1); }
}  // namespace

bool FlvFile::open(const std::string& path)
{
    auto f = std::make_unique<std::ifstream>(path, std::ios::binary);
    if (!*f)
        return false;
    f->seekg(0, std::ios::end);
    const auto end = f->tellg();
    if (end < 0)
        return false;
    size_ = static_cast<uint64_t>(end);
    file_ = std::move(f);
    inMemory_ = false;
    return index();
}

bool FlvFile::openBytes(std::string bytes)
{
    bytes_ = std::move(bytes);
    size_ = bytes_.size();
    inMemory_ = true;
    file_.reset();
    return index();
}

bool FlvFile::readAt(uint64_t offset, uint8_t* to, size_t n)
{
    if (offset > size_ || n > size_ - offset)
        return false;
    if (inMemory_) {
        std::memcpy(to, bytes_.data() + offset, n);
        return true;
    }
    file_->clear();
    file_->seekg(static_cast<std::streamoff>(offset));
    file_->read(reinterpret_cast<char*>(to), static_cast<std::streamsize>(n));
    return static_cast<size_t>(file_->gcount()) == n;
}

bool FlvFile::index()
{
    tags_.clear();
    uint8_t head[9];
    if (!readAt(0, head, 9) || std::memcmp(head, "FLV", 3) != 0)
        return false;
    hasAudio_ = head[4] & 4;
    hasVideo_ = head[4] & 1;
    // The header names its own size; the first "previous tag size" follows it.
    uint64_t at = std::max<uint32_t>(9, be32(head + 5)) + 4ull;
    uint8_t th[12];
    while (tags_.size() < kMaxTags && readAt(at, th, 11)) {
        const uint8_t kind = th[0] & 0x1f;  // the top bits mark filtered (encrypted) tags
        const uint32_t size = be24(th + 1);
        const uint32_t time = be24(th + 4) | (uint32_t(th[7]) << 24);
        const uint64_t body = at + 11;
        if (size > size_ - std::min(size_, body))
            break;  // cut short: keep what came before
        if ((kind == 8 || kind == 9 || kind == 18) && size > 0 && size <= kMaxTagSize && !(th[0] & 0x20)) {
            Tag t;
            t.kind = static_cast<TagKind>(kind);
            t.timeMs = time;
            t.offset = body;
            t.size = size;
            readAt(body, &t.first, 1);
            tags_.push_back(t);
        }
        at = body + size + 4;
    }
    // Time stamps should only grow; a damaged one must not send playing back in time.
    uint32_t last = 0;
    for (auto& t : tags_) {
        t.timeMs = std::max(t.timeMs, last);
        last = t.timeMs;
    }
    return true;
}

bool FlvFile::readBody(size_t i, std::vector<uint8_t>& out)
{
    if (i >= tags_.size())
        return false;
    out.resize(tags_[i].size);
    return readAt(tags_[i].offset, out.data(), out.size());
}

long FlvFile::keyFrameAtOrBefore(uint32_t timeMs) const
{
    long best = -1, firstVideo = -1;
    for (size_t i = 0; i < tags_.size(); ++i) {
        if (tags_[i].kind != TagKind::Video)
            continue;
        if (firstVideo < 0)
            firstVideo = static_cast<long>(i);
        if (tags_[i].timeMs > timeMs)
            break;
        if (tags_[i].keyFrame())
            best = static_cast<long>(i);
    }
    return best >= 0 ? best : firstVideo;
}

}  // namespace player
