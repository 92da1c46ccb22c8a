#pragma once
// The stand-alone player's sound: the engine's 44.1 kHz stereo samples played
// on the default ALSA device. Writing never waits: what the device cannot take
// at once is dropped, so a slow or missing device never holds the movie up.

#include "player/AudioSink.h"

#include <string>

typedef struct _snd_pcm snd_pcm_t;

class AlsaAudioSink : public player::AudioSink {
public:
    AlsaAudioSink() = default;
    ~AlsaAudioSink() override;
    AlsaAudioSink(const AlsaAudioSink&) = delete;
    AlsaAudioSink& operator=(const AlsaAudioSink&) = delete;

    /// Opens `device` for 44.1 kHz 16-bit stereo with a short buffer. False
    /// when there is no such device (the movie then plays without sound).
    bool Open(const std::string& device = "default");
    bool IsOpen() const { return pcm_ != nullptr; }

    void write(const int16_t* samples, size_t frames) override;

private:
    snd_pcm_t* pcm_ = nullptr;
};
