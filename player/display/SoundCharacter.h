#pragma once
// DefineSound: an event sound's coding and coded bytes; decoded to PCM the
// first time it is played and then shared by every instance.

#include "player/display/Character.h"
#include "player/media/SoundPcm.h"
#include "player/swf/SoundFormat.h"

#include <memory>
#include <mutex>
#include <vector>

namespace player {

class SoundCharacter : public Character {
public:
    SoundCharacter() : Character(Kind::Sound) { }

    SoundFormat format;
    uint32_t sampleCount = 0;   // samples per channel, as the record says
    std::vector<uint8_t> data;  // coded bytes (MP3: after the seek-samples field)
    int mp3Seek = 0;            // MP3: samples to skip at the start

    /// A DefineSound body; nullptr when it is too short to name a sound.
    static std::shared_ptr<SoundCharacter> parse(const uint8_t* body, size_t size);

    /// The decoded sound (decoded on first use; thread-safe). Never nullptr;
    /// empty when the codec is unsupported or the data damaged.
    std::shared_ptr<const SoundPcm> pcm() const;
    /// Length in seconds as the record gives it (no decoding).
    double duration() const { return format.rate > 0 ? sampleCount / format.rate : 0; }

    /// Decodes coded bytes of a format to PCM, at most `maxFrames` frames.
    static std::shared_ptr<SoundPcm> decodeAll(const SoundFormat& f, const uint8_t* data, size_t size,
        size_t maxFrames, int skipFrames = 0);

private:
    mutable std::once_flag decoded_;
    mutable std::shared_ptr<const SoundPcm> pcm_;
};

}  // namespace player
