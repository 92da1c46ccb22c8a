#pragma once
// The ID3v2 tag at the start of an MP3 file: its text frames (T...) and
// comments (COMM) in file order, as text in UTF-8. Bounded; damaged tags give
// the frames read before the damage.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace player {

class Id3Tag {
public:
    using Frames = std::vector<std::pair<std::string, std::string>>;  // frame id (4 letters), text

    static constexpr size_t kMaxFrames = 512;

    /// The frames of a tag at the start of `data`; empty when there is none.
    static Frames read(const uint8_t* data, size_t size);
    /// Text of an ID3 text field in one of its four encodings (ISO-8859-1, UTF-16
    /// with a byte-order mark, UTF-16BE, UTF-8), up to its first terminator.
    static std::string text(uint8_t encoding, const uint8_t* p, size_t n, size_t* used = nullptr);
};

}  // namespace player
