#pragma once
// Sorenson Spark test streams coded by libavcodec's FLV1 encoder from
// pictures made here: detail everywhere and a part that moves between frames.

#include "tests/support/VideoEncode.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

struct Planes {
    int width = 0, height = 0;
    std::vector<uint8_t> y, cb, cr;  // tightly packed
};

// A picture with detail everywhere: a diagonal gradient with a moving ripple
// and a block that shifts by `shift` pixels right and `shift / 2` down.
Planes makePicture(int w, int h, int shift)
{
    Planes p;
    p.width = w;
    p.height = h;
    const int cw = (w + 1) / 2, ch = (h + 1) / 2;
    p.y.resize(size_t(w) * h);
    p.cb.resize(size_t(cw) * ch);
    p.cr.resize(size_t(cw) * ch);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int sx = x - shift, sy = y - shift / 2;
            int v = 40 + (sx * 3 + sy * 2) % 150 + int(30 * std::sin(sx * 0.4) * std::cos(sy * 0.3));
            if (sx > w / 4 && sx < w / 2 && sy > h / 4 && sy < h / 2)
                v = 230 - (sx & 7) * 4;
            p.y[size_t(y) * w + x] = uint8_t(std::clamp(v, 16, 235));
        }
    for (int y = 0; y < ch; ++y)
        for (int x = 0; x < cw; ++x) {
            p.cb[size_t(y) * cw + x] = uint8_t(128 + ((x - shift / 2) * 5 + y * 3) % 60 - 30);
            p.cr[size_t(y) * cw + x] = uint8_t(100 + ((y - shift / 4) * 7 + x) % 80);
        }
    return p;
}

// Codes the pictures with libavcodec's FLV1 encoder (a key frame, then inter
// frames) at quantiser `qscale`; empty when the encoder is missing.
std::vector<std::vector<uint8_t>> encode(const std::vector<Planes>& pictures, int qscale, bool fourVectors = false)
{
    VideoEncoder enc;
    if (pictures.empty()
        || !enc.open(AV_CODEC_ID_FLV1, pictures[0].width, pictures[0].height, AV_PIX_FMT_YUV420P, qscale,
            fourVectors ? AV_CODEC_FLAG_4MV : 0))
        return {};
    AVFrame* f = enc.frame;
    for (const Planes& p : pictures) {
        av_frame_make_writable(f);
        const int cw = (p.width + 1) / 2;
        for (int y = 0; y < p.height; ++y)
            std::copy_n(&p.y[size_t(y) * p.width], p.width, f->data[0] + y * f->linesize[0]);
        for (int y = 0; y < (p.height + 1) / 2; ++y) {
            std::copy_n(&p.cb[size_t(y) * cw], cw, f->data[1] + y * f->linesize[1]);
            std::copy_n(&p.cr[size_t(y) * cw], cw, f->data[2] + y * f->linesize[2]);
        }
        enc.send(&p == &pictures.front());
    }
    return enc.finish();
}

}  // namespace
