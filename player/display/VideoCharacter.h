#pragma once
// DefineVideoStream and the VideoFrame tags that carry its frames: the coded
// frames by number, kept for the video objects that show them.

#include "player/display/Character.h"
#include "player/swf/VideoCodec.h"

#include <map>
#include <memory>
#include <vector>

namespace player {

/// Most coded bytes one video stream keeps.
constexpr size_t kMaxVideoBytes = 256u << 20;

class VideoCharacter : public Character {
public:
    VideoCharacter() : Character(Kind::Video) { }

    uint16_t declaredFrames = 0;
    uint16_t width = 0, height = 0;  // pixels
    uint8_t deblocking = 0;          // 0: as the frames say, 1: off, 2-5: filter levels
    bool smoothing = false;
    uint8_t codec = 0;
    Rect bounds;  // twips
    std::map<uint16_t, std::vector<uint8_t>> frames;  // frame number → coded frame

    /// A DefineVideoStream body; nullptr when it is too short.
    static std::shared_ptr<VideoCharacter> parse(const uint8_t* body, size_t size);
    /// Adds a VideoFrame body (stream id, frame number, data); the first copy of a number wins.
    void addFrame(const uint8_t* body, size_t size);

private:
    size_t bytes_ = 0;
};

}  // namespace player
