#pragma once
// The sound stream of one timeline: blocks are decoded as the timeline enters
// their frames and queued; the mixer plays the queue continuously. A jump of
// the timeline restarts the stream from the block of the frame jumped to.

#include "player/media/SoundDecoder.h"
#include "player/swf/SoundStreamHead.h"
#include "player/media/SoundTransform.h"

#include <memory>
#include <vector>

namespace player {

/// Most decoded stream samples queued ahead (per channel): two seconds.
constexpr size_t kMaxStreamQueueFrames = 2 * 48000;

class SoundStreamVoice {
public:
    explicit SoundStreamVoice(const SoundStreamHead& head);

    /// Queues the samples of one SoundStreamBlock body.
    void pushBlock(const uint8_t* body, size_t size);
    /// Forgets queued samples and decoder state (the timeline jumped).
    void restart();
    /// Plays up to `frames` output frames into `acc`; returns those played
    /// (fewer when the queue runs dry).
    size_t render(float* acc, size_t frames, const SoundTransform& t);
    /// Decoded frames not yet played (source rate).
    size_t queuedFrames() const;
    bool playable() const { return decoder_ != nullptr; }

    const void* owner = nullptr;  // the clip whose timeline carries the stream

private:
    SoundStreamHead head_;
    std::unique_ptr<SoundDecoder> decoder_;
    std::vector<int16_t> queue_;
    std::vector<int16_t> scratch_;
    double pos_ = 0;       // source frames into queue_
    int skip_ = 0;         // frames still to drop at the start (MP3 delay)
    bool fresh_ = true;    // no block since the (re)start
};

}  // namespace player
