#pragma once
// Codecs decoded through FFmpeg's libavcodec: Nellymoser (64-byte blocks of
// 256 samples, at 8 kHz, 16 kHz or the record's rate) and Speex (16 kHz).

#include "player/media/SoundDecoder.h"

struct AVCodecContext;
struct AVPacket;
struct AVFrame;

namespace player {

class SoundCodecDecoder : public SoundDecoder {
public:
    ~SoundCodecDecoder() override;
    /// nullptr when libavcodec has no decoder for the codec.
    static std::unique_ptr<SoundCodecDecoder> create(const SoundFormat& f);
    void decode(const uint8_t* data, size_t size, std::vector<int16_t>& out) override;

private:
    SoundCodecDecoder() = default;
    void send(const uint8_t* data, size_t size, std::vector<int16_t>& out);
    void drain(std::vector<int16_t>& out);
    AVCodecContext* ctx_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    size_t packetBytes_ = 0;  // > 0: the data is cut into packets of this size
};

}  // namespace player
