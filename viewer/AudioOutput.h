#pragma once
// The program's sound output: one SDL2 audio device (44.1 kHz, 16-bit
// stereo) that plays the sum of its channels. A player that should be heard
// takes a channel and gives it to its engine player as the audio sink; the
// engine writes the movie's sound into it as the movie advances, and the
// device's thread takes it out.
//
// Who makes sound: the viewer's player (CFlashWnd::SetSoundOn), the
// stand-alone player and the screen saver. Thumbnails never take a channel.
// The stand-alone player and the screen saver hook up in two lines:
//     auto channel = viewer::AudioOutput::instance().openChannel();
//     player.setAudioSink(channel.get());   // before load(); nullptr before the channel goes
//
// KELVANE_NO_AUDIO=1 in the environment keeps the program silent.
// A machine without sound output (no device, no sound server) plays silently:
// channels then take the sound and drop it. The system's mixer volume (the
// main window's Volume control) sets how loud the device plays.

#include "player/media/AudioSink.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace viewer {

class AudioOutput {
public:
    /// One movie's sound on its way to the device: a bounded queue that the
    /// movie fills and the device empties. Safe to write from any one thread.
    class Channel : public player::AudioSink {
    public:
        ~Channel() override;
        void write(const int16_t* samples, size_t frames) override;
        /// Drops what is queued (a new movie starts).
        void clear();
        /// Frames queued and not yet played.
        size_t queued() const;

    private:
        friend class AudioOutput;
        explicit Channel(AudioOutput& out) : out_(out) { }
        /// Adds up to `frames` frames into `acc`; returns the frames taken.
        size_t take(int32_t* acc, size_t frames);
        AudioOutput& out_;
        mutable std::mutex lock_;
        std::vector<int16_t> ring_;  // interleaved stereo
        size_t head_ = 0, size_ = 0; // in frames
        bool primed_ = false;        // enough queued to start playing
    };

    /// The one output of the program; opens the device on first use.
    static AudioOutput& instance();
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    /// A new channel; it plays until the last reference goes.
    std::shared_ptr<Channel> openChannel();
    /// True when a sound device is open (false: everything plays silently).
    bool deviceOpen() const { return device_ != 0; }

    /// Frames each channel queues before it starts playing (the latency).
    static constexpr size_t kPrefillFrames = 4096;
    /// Most frames a channel queues; older sound is dropped beyond it.
    static constexpr size_t kCapacityFrames = 16384;

    /// Mixes every channel into `out` (interleaved stereo, `frames` frames):
    /// what the device's thread calls; public for tests without a device.
    void mix(int16_t* out, size_t frames);

private:
    AudioOutput();
    void detach(Channel* c);
    static void callback(void* self, uint8_t* stream, int len);

    std::mutex lock_;  // guards channels_
    std::vector<Channel*> channels_;
    std::vector<int32_t> acc_;
    uint32_t device_ = 0;
};

}  // namespace viewer
