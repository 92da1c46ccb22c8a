/*
 * Plays a section of a decoded sound, with its loops and envelope, into a stereo float buffer, or
 * just lets time pass when there is nothing to mix. The constructor fixes the section's bounds in
 * units of kOutputRate; render then steps the position through them and counts the loops down.
 * Once ended, a voice stays ended.
 */
#include "player/media/SoundVoice.h"

#include "player/media/AudioResampler.h"
#include "player/swf/SoundFormat.h"

#include <algorithm>
#include <cmath>

namespace player {

SoundVoice::SoundVoice(std::shared_ptr<const SoundPcm> pcm, size_t frames, double rate, const SoundInfo& info)
    : pcm_(std::move(pcm)), rate_(rate > 0 ? rate : kOutputRate), info_(info)
{
    // Decoded samples override the length and rate passed in. The rate stays above zero either
    // way, as the division below needs.
    if (pcm_) {
        frames = pcm_->frames();
        rate_ = pcm_->rate > 0 ? pcm_->rate : rate_;
    }
    length44_ = static_cast<uint64_t>(std::llround(static_cast<double>(frames) * kOutputRate / rate_));
    start44_ = std::min<uint64_t>(info.inPoint.value_or(0), length44_);
    end44_ = info.outPoint ? std::min<uint64_t>(*info.outPoint, length44_) : length44_;
    if (end44_ < start44_)
        end44_ = start44_;
    pos44_ = start44_;
    // A loop count of 0 plays once, as 1 does.
    loopsLeft_ = std::max<int>(1, info.loops);
    if (end44_ == start44_)
        ended_ = true;
}

bool SoundVoice::render(float* acc, size_t frames, const SoundTransform& t)
{
    size_t done = 0;
    while (!ended_ && done < frames) {
        uint64_t left = end44_ - pos44_;
        // A run never crosses the section's end: with 100 frames left and 256 wanted, 100 are
        // played, then 156 from the start of the next loop.
        size_t n = static_cast<size_t>(std::min<uint64_t>(left, frames - done));
        if (acc && pcm_ && !pcm_->samples.empty()) {
            const double step = AudioResampler::stepFor(rate_);
            // Mix in pieces so that the envelope follows the position.
            size_t k = 0;
            while (k < n) {
                // Levels are read once at the start of each piece, so 40 frames under an envelope
                // go as 16, 16 and 8.
                size_t piece = std::min<size_t>(n - k, info_.envelope.empty() ? n - k : 16);
                float l = 1, r = 1;
                info_.levelsAt(pos44_ + k, l, r);
                // The position counts output frames, the samples lie at their own rate: at half of
                // kOutputRate, position 1000 is source frame 500.
                double src = static_cast<double>(pos44_ + k) * rate_ / kOutputRate;
                AudioResampler::mix(pcm_->samples.data(), pcm_->frames(), pcm_->channels, step, src,
                    acc + 2 * (done + k), piece, t, l, r, true);
                k += piece;
            }
        }
        pos44_ += n;
        done += n;
        if (pos44_ >= end44_) {
            if (--loopsLeft_ > 0)
                pos44_ = start44_;
            else
                ended_ = true;
        }
    }
    return !ended_;
}

}  // namespace player
