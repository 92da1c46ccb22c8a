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

// Codes `frames` frames of a `w`×`h` picture of one colour per frame with the
// given encoder; empty when the encoder is not available. With `rightHalf` the
// right half of every frame has that colour instead; `qscale` is the quantiser.
inline std::vector<std::vector<uint8_t>> encodeFrames(AVCodecID id, int w, int h, const std::vector<Rgb>& colours,
    const Rgb* rightHalf = nullptr, int qscale = 2)
{
    std::vector<std::vector<uint8_t>> out;
    const AVCodec* codec = avcodec_find_encoder(id);
    if (!codec)
        return out;
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    ctx->width = w;
    ctx->height = h;
    ctx->time_base = { 1, 12 };
    ctx->pix_fmt = id == AV_CODEC_ID_FLASHSV ? AV_PIX_FMT_BGR24 : AV_PIX_FMT_YUV420P;
    ctx->gop_size = 100;
    ctx->flags |= AV_CODEC_FLAG_QSCALE;
    ctx->global_quality = FF_QP2LAMBDA * qscale;
    if (avcodec_open2(ctx, codec, nullptr) < 0) {
        avcodec_free_context(&ctx);
        return out;
    }
    AVFrame* f = av_frame_alloc();
    f->format = ctx->pix_fmt;
    f->width = w;
    f->height = h;
    av_frame_get_buffer(f, 0);
    AVPacket* pkt = av_packet_alloc();
    int pts = 0;
    for (const Rgb& c : colours) {
        av_frame_make_writable(f);
        if (ctx->pix_fmt == AV_PIX_FMT_BGR24) {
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
        f->pts = pts++;
        f->quality = ctx->global_quality;
        avcodec_send_frame(ctx, f);
        while (avcodec_receive_packet(ctx, pkt) == 0) {
            out.emplace_back(pkt->data, pkt->data + pkt->size);
            av_packet_unref(pkt);
        }
    }
    avcodec_send_frame(ctx, nullptr);
    while (avcodec_receive_packet(ctx, pkt) == 0) {
        out.emplace_back(pkt->data, pkt->data + pkt->size);
        av_packet_unref(pkt);
    }
    av_packet_free(&pkt);
    av_frame_free(&f);
    avcodec_free_context(&ctx);
    return out;
}

}  // namespace
