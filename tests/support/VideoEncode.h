#pragma once
// Test pictures coded by libavcodec's own encoders (single-colour frames).

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

struct Rgb {
    int r, g, b;
};

// An open libavcodec encoder, one frame to fill and the packets it has made.
struct VideoEncoder {
    AVCodecContext* ctx = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* pkt = nullptr;
    std::vector<std::vector<uint8_t>> packets;
    int pts = 0;

    VideoEncoder() = default;
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;
    ~VideoEncoder()
    {
        av_packet_free(&pkt);
        av_frame_free(&frame);
        avcodec_free_context(&ctx);
    }
    // False when the encoder is missing or refuses the settings.
    bool open(AVCodecID id, int w, int h, AVPixelFormat format, int qscale, int flags = 0)
    {
        const AVCodec* codec = avcodec_find_encoder(id);
        if (!codec)
            return false;
        ctx = avcodec_alloc_context3(codec);
        ctx->width = w;
        ctx->height = h;
        ctx->time_base = { 1, 12 };
        ctx->pix_fmt = format;
        ctx->gop_size = 100;
        ctx->max_b_frames = 0;
        ctx->flags |= AV_CODEC_FLAG_QSCALE | flags;
        ctx->global_quality = FF_QP2LAMBDA * qscale;
        if (avcodec_open2(ctx, codec, nullptr) < 0)
            return false;
        frame = av_frame_alloc();
        frame->format = format;
        frame->width = w;
        frame->height = h;
        av_frame_get_buffer(frame, 0);
        pkt = av_packet_alloc();
        return true;
    }
    // Codes the frame as filled (a key frame when asked) and keeps what comes out.
    void send(bool key = false)
    {
        frame->pts = pts++;
        frame->quality = ctx->global_quality;
        frame->pict_type = key ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
        avcodec_send_frame(ctx, frame);
        receive();
    }
    // The frames still held back; the packets are complete after this.
    std::vector<std::vector<uint8_t>> finish()
    {
        avcodec_send_frame(ctx, nullptr);
        receive();
        return std::move(packets);
    }

private:
    void receive()
    {
        while (avcodec_receive_packet(ctx, pkt) == 0) {
            packets.emplace_back(pkt->data, pkt->data + pkt->size);
            av_packet_unref(pkt);
        }
    }
};

// Codes `frames` frames of a `w`×`h` picture of one colour per frame with the
// given encoder; empty when the encoder is not available. With `rightHalf` the
// right half of every frame has that colour instead; `qscale` is the quantiser.
inline std::vector<std::vector<uint8_t>> encodeFrames(AVCodecID id, int w, int h, const std::vector<Rgb>& colours,
    const Rgb* rightHalf = nullptr, int qscale = 2)
{
    VideoEncoder enc;
    if (!enc.open(id, w, h, id == AV_CODEC_ID_FLASHSV ? AV_PIX_FMT_BGR24 : AV_PIX_FMT_YUV420P, qscale))
        return {};
    AVFrame* f = enc.frame;
    for (const Rgb& c : colours) {
        av_frame_make_writable(f);
        if (enc.ctx->pix_fmt == AV_PIX_FMT_BGR24) {
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    uint8_t* p = f->data[0] + y * f->linesize[0] + 3 * x;
                    p[0] = uint8_t(c.b);
                    p[1] = uint8_t(c.g);
                    p[2] = uint8_t(c.r);
                }
        } else {
            // BT.601 video range.
            auto luma = [](const Rgb& k) { return ((66 * k.r + 129 * k.g + 25 * k.b + 128) >> 8) + 16; };
            auto cb = [](const Rgb& k) { return ((-38 * k.r - 74 * k.g + 112 * k.b + 128) >> 8) + 128; };
            auto cr = [](const Rgb& k) { return ((112 * k.r - 94 * k.g - 18 * k.b + 128) >> 8) + 128; };
            const Rgb& r = rightHalf ? *rightHalf : c;
            for (int y = 0; y < h; ++y) {
                std::fill_n(f->data[0] + y * f->linesize[0], w / 2, uint8_t(luma(c)));
                std::fill_n(f->data[0] + y * f->linesize[0] + w / 2, w - w / 2, uint8_t(luma(r)));
            }
            for (int y = 0; y < h / 2; ++y) {
                std::fill_n(f->data[1] + y * f->linesize[1], w / 4, uint8_t(cb(c)));
                std::fill_n(f->data[1] + y * f->linesize[1] + w / 4, w / 2 - w / 4, uint8_t(cb(r)));
                std::fill_n(f->data[2] + y * f->linesize[2], w / 4, uint8_t(cr(c)));
                std::fill_n(f->data[2] + y * f->linesize[2] + w / 4, w / 2 - w / 4, uint8_t(cr(r)));
            }
        }
        enc.send();
    }
    return enc.finish();
}

}  // namespace
