/*
 * Mixes the sound of several channels into one SDL device playing 16-bit stereo at 44100 Hz.
 * Writers put samples into a channel's ring buffer, and SDL's audio thread calls back into mix,
 * which adds up what each channel has ready. The output's lock guards the channel list and is held
 * for the whole mix, with each channel's own lock taken inside it. Code holding a channel's lock
 * must therefore not ask for the output's, or the two threads could deadlock.
 */
#include "viewer/AudioOutput.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace viewer {

AudioOutput& AudioOutput::instance()
{
    static AudioOutput out;
    return out;
}

AudioOutput::AudioOutput()
{
    // KELVANE_NO_AUDIO=1 keeps the program silent (tests, quiet rooms).
    if (const char* no = std::getenv("KELVANE_NO_AUDIO"); no && *no && std::strcmp(no, "0") != 0)
        return;
    // Audio only: SDL must not touch the windows, which belong to Qt.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return;
    SDL_AudioSpec want {};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &AudioOutput::callback;
    want.userdata = this;
    SDL_AudioSpec have {};
    // Allowing no changes makes SDL convert to the device's own format, so the callback can rely
    // on the one asked for. The device opens paused and must be started.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ != 0)
        SDL_PauseAudioDevice(device_, 0);
}

AudioOutput::~AudioOutput()
{
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    device_ = 0;
}

std::shared_ptr<AudioOutput::Channel> AudioOutput::openChannel()
{
    std::shared_ptr<Channel> c(new Channel(*this));
    std::lock_guard<std::mutex> guard(lock_);
    channels_.push_back(c.get());
    return c;
}

void AudioOutput::detach(Channel* c)
{
    // Waits for a mix in progress, so the audio thread is done with the channel before its
    // destructor goes on.
    std::lock_guard<std::mutex> guard(lock_);
    channels_.erase(std::remove(channels_.begin(), channels_.end(), c), channels_.end());
}

void AudioOutput::callback(void* self, uint8_t* stream, int len)
{
    auto* out = static_cast<AudioOutput*>(self);
    // A frame is two 16-bit samples, 4 bytes: 4096 bytes make 1024 frames.
    out->mix(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(len) / 4);
}

void AudioOutput::mix(int16_t* out, size_t frames)
{
    std::lock_guard<std::mutex> guard(lock_);
    acc_.assign(frames * 2, 0);
    for (Channel* c : channels_)
        c->take(acc_.data(), frames);
    // Summing in 32 bits and clamping last turns 30000 + 10000 into 32767 instead of wrapping to a
    // negative sample.
    for (size_t i = 0; i < frames * 2; ++i)
        out[i] = static_cast<int16_t>(std::clamp<int32_t>(acc_[i], -32768, 32767));
}

AudioOutput::Channel::~Channel() { out_.detach(this); }

void AudioOutput::Channel::write(const int16_t* samples, size_t frames)
{
    std::lock_guard<std::mutex> guard(lock_);
    // Without a device nothing takes the sound out; the bounded queue then
    // simply keeps the newest.
    if (ring_.empty())
        ring_.assign(kCapacityFrames * 2, 0);
    if (frames > kCapacityFrames) {
        samples += (frames - kCapacityFrames) * 2;
        frames = kCapacityFrames;
    }
    // A full queue drops its oldest sound: the device fell behind the movie.
    if (size_ + frames > kCapacityFrames) {
        // With room for 10 frames and 25 arriving, the 15 oldest are skipped by moving the head.
        size_t drop = size_ + frames - kCapacityFrames;
        head_ = (head_ + drop) % kCapacityFrames;
        size_ -= drop;
    }
    size_t tail = (head_ + size_) % kCapacityFrames;
    for (size_t i = 0; i < frames; ++i) {
        size_t at = (tail + i) % kCapacityFrames;
        ring_[2 * at] = samples[2 * i];
        ring_[2 * at + 1] = samples[2 * i + 1];
    }
    size_ += frames;
    if (size_ >= kPrefillFrames)
        primed_ = true;
}

void AudioOutput::Channel::clear()
{
    std::lock_guard<std::mutex> guard(lock_);
    head_ = size_ = 0;
    primed_ = false;
}

size_t AudioOutput::Channel::queued() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return size_;
}

size_t AudioOutput::Channel::take(int32_t* acc, size_t frames)
{
    std::lock_guard<std::mutex> guard(lock_);
    // Until the prefill is reached the channel adds nothing and so stays silent.
    if (!primed_)
        return 0;
    size_t n = std::min(frames, size_);
    for (size_t i = 0; i < n; ++i) {
        size_t at = (head_ + i) % kCapacityFrames;
        acc[2 * i] += ring_[2 * at];
        acc[2 * i + 1] += ring_[2 * at + 1];
    }
    head_ = (head_ + n) % kCapacityFrames;
    size_ -= n;
    if (size_ == 0)
        primed_ = false;  // ran dry: wait for a fresh lead before playing on
    return n;
}

}  // namespace viewer
