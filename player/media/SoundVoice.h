#pragma once
// One playing instance of an event sound: its decoded samples (or, in a movie
// without sound output, only their length), its sound info and its position.

#include "player/media/SoundPcm.h"
#include "player/swf/SoundInfo.h"
#include "player/media/SoundTransform.h"

#include <memory>

namespace player {

class SoundVoice {
public:
    /// `pcm` may be nullptr: the voice then only keeps time over `frames`
    /// frames at `rate` (a silent movie still reports positions and ends).
    SoundVoice(std::shared_ptr<const SoundPcm> pcm, size_t frames, double rate, const SoundInfo& info);

    /// Plays `frames` output frames into `acc` (nullptr: time passes without
    /// mixing); returns false once the voice has ended.
    bool render(float* acc, size_t frames, const SoundTransform& t);
    bool ended() const { return ended_; }

    /// Position within the sound in 44.1 kHz samples, and the sound's length.
    uint64_t position44() const { return pos44_; }
    uint64_t length44() const { return length44_; }
    int loopsLeft() const { return loopsLeft_; }

    int id = 0;
    int soundId = 0;
    const void* owner = nullptr;  // the clip or script object whose transform applies

private:
    std::shared_ptr<const SoundPcm> pcm_;
    double rate_;
    uint64_t length44_;  // whole sound
    uint64_t start44_, end44_;
    uint64_t pos44_;
    int loopsLeft_;
    SoundInfo info_;
    bool ended_ = false;
};

}  // namespace player
