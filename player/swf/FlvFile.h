#pragma once
// An FLV file opened for playing: its header and an index of its tags (kind,
// time stamp, where the body lies), read once; tag bodies are read on demand,
// so a long video never sits in memory whole.

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace player {

class FlvFile {
public:
    enum class TagKind : uint8_t { Audio = 8, Video = 9, Script = 18 };

    struct Tag {
        TagKind kind = TagKind::Script;
        uint32_t timeMs = 0;
        uint64_t offset = 0;  // of the body in the source
        uint32_t size = 0;
        uint8_t first = 0;    // the body's first byte (codec and frame kind of audio and video)
        bool keyFrame() const { return kind == TagKind::Video && (first >> 4) == 1; }
    };

    /// Most tags indexed: a few hours of video at 60 frames per second.
    static constexpr size_t kMaxTags = 2'000'000;
    /// Largest tag body read.
    static constexpr uint32_t kMaxTagSize = 16u << 20;

    /// Opens a file; false when it is not an FLV file.
    bool open(const std::string& path);
    /// Reads from memory (tests, embedded data).
    bool openBytes(std::string bytes);

    const std::vector<Tag>& tags() const { return tags_; }
    bool hasAudio() const { return hasAudio_; }
    bool hasVideo() const { return hasVideo_; }
    uint64_t sourceSize() const { return size_; }
    /// Time stamp of the last tag (ms).
    uint32_t lastTimeMs() const { return tags_.empty() ? 0 : tags_.back().timeMs; }
    /// Reads tag i's body; false when it cannot be read.
    bool readBody(size_t i, std::vector<uint8_t>& out);
    /// Index of the last video key frame at or before timeMs (or the first video tag); -1 when none.
    long keyFrameAtOrBefore(uint32_t timeMs) const;

private:
    bool index();
    bool readAt(uint64_t offset, uint8_t* to, size_t n);
    std::unique_ptr<std::ifstream> file_;
    std::string bytes_;
    bool inMemory_ = false;
    uint64_t size_ = 0;
    bool hasAudio_ = false, hasVideo_ = false;
    std::vector<Tag> tags_;
};

}  // namespace player
