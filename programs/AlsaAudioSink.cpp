#include "programs/AlsaAudioSink.h"

#include <alsa/asoundlib.h>

namespace {

// ALSA prints its own complaints (no card, an unknown device) on stderr; a
// player without sound goes on quietly.
void QuietAlsaErrors(const char*, int, const char*, int, const char*, ...)
{
}

constexpr unsigned kRate = 44100;
constexpr unsigned kLatencyMicroseconds = 150000;

} // namespace

AlsaAudioSink::~AlsaAudioSink()
{
    if (pcm_)
        snd_pcm_close(pcm_);
}

bool AlsaAudioSink::Open(const std::string& device)
{
    snd_lib_error_set_handler(QuietAlsaErrors);
    if (pcm_)
        return true;
    snd_pcm_t* opened = nullptr;
    if (snd_pcm_open(&opened, device.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0)
        return false;
    if (snd_pcm_set_params(
            opened, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 2, kRate, 1, kLatencyMicroseconds)
        < 0) {
        snd_pcm_close(opened);
        return false;
    }
    pcm_ = opened;
    return true;
}

void AlsaAudioSink::write(const int16_t* samples, size_t frames)
{
    while (pcm_ && frames > 0) {
        snd_pcm_sframes_t put = snd_pcm_writei(pcm_, samples, frames);
        if (put == -EAGAIN)
            return; // the device is full: the rest is dropped
        if (put < 0) {
            // An underrun or a suspended device: recover once, else drop.
            if (snd_pcm_recover(pcm_, int(put), 1) < 0)
                return;
            put = snd_pcm_writei(pcm_, samples, frames);
            if (put <= 0)
                return;
        }
        samples += size_t(put) * 2;
        frames -= size_t(put);
    }
}
