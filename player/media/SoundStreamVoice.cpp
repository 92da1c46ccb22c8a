#include "player/media/SoundStreamVoice.h"

#include "player/media/AudioResampler.h"

#include <algorithm>

namespace player {

SoundStreamVoice::SoundStreamVoice(const SoundStreamHead& head) : head_(head), decoder_(SoundDecoder::create(head.format))
{
}

void SoundStreamVoice::restart()
{
    queue_.clear();
    pos_ = 0;
    fresh_ = true;
    skip_ = 0;
    if (decoder_)
        decoder_->reset();
}

void SoundStreamVoice::pushBlock(const uint8_t* body, size_t size)
{
    if (!decoder_ || !body)
        return;
    const uint8_t* data = body;
    size_t n = size;
    if (head_.format.codec == soundcodec::Mp3) {
        // SampleCount (UI16) and SeekSamples (SI16) precede the MP3 frames; the
        // seek of the first block played tells how much of it lies before its frame.
        if (size < 4)
            return;
        int seek = static_cast<int16_t>(body[2] | (body[3] << 8));
        if (fresh_)
            skip_ = std::max(0, seek);
        data += 4;
        n -= 4;
    }
    fresh_ = false;
    const int chBefore = decoder_->channels();
    scratch_.clear();
    decoder_->decode(data, n, scratch_);
    const int ch = decoder_->channels();
    if (ch != chBefore && !queue_.empty()) {
        // The coding changed under way: what is queued cannot be mixed with it.
        queue_.clear();
        pos_ = 0;
    }
    size_t frames = scratch_.size() / ch;
    size_t from = std::min<size_t>(frames, static_cast<size_t>(skip_));
    skip_ -= static_cast<int>(from);
    // Drop what has been played, then keep the queue bounded.
    size_t played = std::min(static_cast<size_t>(pos_), queue_.size() / ch);
    if (played > 0) {
        queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(played * ch));
        pos_ -= static_cast<double>(played);
    }
    if (queue_.size() / ch + (frames - from) > kMaxStreamQueueFrames)
        return;
    queue_.insert(queue_.end(), scratch_.begin() + static_cast<std::ptrdiff_t>(from * ch),
        scratch_.begin() + static_cast<std::ptrdiff_t>(frames * ch));
}

size_t SoundStreamVoice::queuedFrames() const
{
    if (!decoder_)
        return 0;
    size_t total = queue_.size() / decoder_->channels();
    size_t at = static_cast<size_t>(pos_);
    return at >= total ? 0 : total - at;
}

size_t SoundStreamVoice::render(float* acc, size_t frames, const SoundTransform& t)
{
    if (!decoder_ || queue_.empty())
        return 0;
    const int ch = decoder_->channels();
    const double step = AudioResampler::stepFor(decoder_->rate());
    if (acc)
        return AudioResampler::mix(queue_.data(), queue_.size() / ch, ch, step, pos_, acc, frames, t, 1, 1, true);
    // Time passes without mixing.
    size_t total = queue_.size() / ch;
    size_t n = 0;
    while (n < frames && static_cast<size_t>(pos_) < total) {
        pos_ += step;
        ++n;
    }
    return n;
}

}  // namespace player
