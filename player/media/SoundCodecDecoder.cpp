/*
 * Turns compressed Nellymoser or Speex sound into interleaved 16-bit samples through libavcodec. A
 * factory picks the codec and opens one context, which then serves every later call together with
 * a single reused packet and frame. Input is cut into packets where the codec has a fixed block
 * size, and each packet is sent and its finished frames drained before the next one goes in.
 * Samples are appended to the caller's vector, so earlier content stays. The codec context carries
 * state from packet to packet, so data must arrive in stream order.
 */
#include "player/media/SoundCodecDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libavutil/samplefmt.h>
}

#include <algorithm>
#include <cmath>
#include <mutex>

namespace player {

SoundCodecDecoder::~SoundCodecDecoder()
{
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    avcodec_free_context(&ctx_);
}

std::unique_ptr<SoundCodecDecoder> SoundCodecDecoder::create(const SoundFormat& f)
{
    AVCodecID id = AV_CODEC_ID_NONE;
    size_t packetBytes = 0;
    int channels = f.channels();
    switch (f.codec) {
    case soundcodec::Nellymoser16k:
    case soundcodec::Nellymoser8k:
    case soundcodec::Nellymoser:
        id = AV_CODEC_ID_NELLYMOSER;
        packetBytes = 64;
        channels = 1;  // Nellymoser is mono only
        break;
    case soundcodec::Speex:
        id = AV_CODEC_ID_SPEEX;
        channels = 1;
        break;
    default:
        return nullptr;
    }
    // The log level is global to the process, so it is set once, even when several threads create
    // decoders.
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
    const AVCodec* codec = avcodec_find_decoder(id);
    if (!codec)
        return nullptr;
    // From here the object owns what is allocated, so an early return frees it through the
    // destructor; the free calls accept null for a part that failed.
    std::unique_ptr<SoundCodecDecoder> d(new SoundCodecDecoder);
    d->ctx_ = avcodec_alloc_context3(codec);
    d->packet_ = av_packet_alloc();
    d->frame_ = av_frame_alloc();
    if (!d->ctx_ || !d->packet_ || !d->frame_)
        return nullptr;
    d->ctx_->sample_rate = static_cast<int>(std::lround(f.rate));
    av_channel_layout_default(&d->ctx_->ch_layout, channels);
    if (avcodec_open2(d->ctx_, codec, nullptr) < 0)
        return nullptr;
    d->channels_ = channels;
    d->rate_ = f.rate;
    d->packetBytes_ = packetBytes;
    return d;
}

void SoundCodecDecoder::decode(const uint8_t* data, size_t size, std::vector<int16_t>& out)
{
    // Zero means no fixed block size: the whole buffer goes out as one packet, and the modulo
    // below never divides by zero.
    if (packetBytes_ == 0) {
        send(data, size, out);
        return;
    }
    // Several whole blocks per packet; a cut block at the end is dropped.
    const size_t chunk = packetBytes_ * 16;
    // With 64-byte blocks, 1100 bytes give 1088 whole ones, sent as 1024 and then 64; the last 12
    // are dropped.
    size_t whole = size - size % packetBytes_;
    for (size_t pos = 0; pos < whole; pos += chunk)
        send(data + pos, std::min(chunk, whole - pos), out);
}

void SoundCodecDecoder::send(const uint8_t* data, size_t size, std::vector<int16_t>& out)
{
    // The upper bound of 16 MiB keeps the cast to int below in range.
    if (size == 0 || size > (1u << 24))
        return;
    if (av_new_packet(packet_, static_cast<int>(size)) < 0)
        return;
    // The copy is needed because av_new_packet adds the zeroed padding that decoders may read past
    // the end.
    std::copy(data, data + size, packet_->data);
    int rc = avcodec_send_packet(ctx_, packet_);
    av_packet_unref(packet_);
    if (rc < 0 && rc != AVERROR(EAGAIN))
        return;
    drain(out);
}

void SoundCodecDecoder::drain(std::vector<int16_t>& out)
{
    while (avcodec_receive_frame(ctx_, frame_) == 0) {
        const int ch = frame_->ch_layout.nb_channels;
        const int n = frame_->nb_samples;
        // Frames with another channel count, or that would push the output past the cap, are
        // discarded, yet the loop goes on so the decoder is still emptied.
        if (ch != channels_ || n <= 0 || out.size() + size_t(n) * ch > kMaxSoundFrames * 2) {
            av_frame_unref(frame_);
            continue;
        }
        // The rate reported by the decoder replaces the one from the sound format.
        if (frame_->sample_rate > 0)
            rate_ = frame_->sample_rate;
        const auto fmt = static_cast<AVSampleFormat>(frame_->format);
        const bool planar = av_sample_fmt_is_planar(fmt);
        auto sampleAt = [&](int c, int i) -> int16_t {
            const uint8_t* plane = frame_->extended_data[planar ? c : 0];
            // Interleaved stereo puts channel 1 of sample 3 at index 3 * 2 + 1 = 7.
            int idx = planar ? i : i * ch + c;
            switch (av_get_packed_sample_fmt(fmt)) {
            case AV_SAMPLE_FMT_S16:
                return reinterpret_cast<const int16_t*>(plane)[idx];
            case AV_SAMPLE_FMT_S32:
                return static_cast<int16_t>(reinterpret_cast<const int32_t*>(plane)[idx] >> 16);
            case AV_SAMPLE_FMT_FLT: {
                float v = reinterpret_cast<const float*>(plane)[idx];
                // Clamping would let NaN through to lround, so non-finite values become silence
                // first.
                if (!std::isfinite(v))
                    v = 0;
                return static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
            }
            case AV_SAMPLE_FMT_DBL: {
                double v = reinterpret_cast<const double*>(plane)[idx];
                if (!std::isfinite(v))
                    v = 0;
                return static_cast<int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0));
            }
            default:
                return 0;
            }
        };
        out.reserve(out.size() + size_t(n) * ch);
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < ch; ++c)
                out.push_back(sampleAt(c, i));
        av_frame_unref(frame_);
    }
}

}  // namespace player
