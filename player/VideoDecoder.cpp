#include "player/VideoDecoder.h"

#include "player/VideoCharacter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <mutex>

namespace player {

VideoDecoder::~VideoDecoder()
{
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    avcodec_free_context(&ctx_);
}

std::unique_ptr<VideoDecoder> VideoDecoder::create(uint8_t codec)
{
    AVCodecID id = AV_CODEC_ID_NONE;
    switch (codec) {
    case videocodec::SorensonH263:
        id = AV_CODEC_ID_FLV1;
        break;
    case videocodec::ScreenVideo:
        id = AV_CODEC_ID_FLASHSV;
        break;
    case videocodec::Vp6:
        id = AV_CODEC_ID_VP6F;
        break;
    case videocodec::Vp6Alpha:
        id = AV_CODEC_ID_VP6A;
        break;
    case videocodec::ScreenVideo2:
        id = AV_CODEC_ID_FLASHSV2;
        break;
    default:
        return nullptr;
    }
    // Damaged frames of a movie are not the user's business: the library stays quiet.
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
    const AVCodec* c = avcodec_find_decoder(id);
    if (!c)
        return nullptr;
    std::unique_ptr<VideoDecoder> d(new VideoDecoder);
    d->ctx_ = avcodec_alloc_context3(c);
    d->packet_ = av_packet_alloc();
    d->frame_ = av_frame_alloc();
    if (!d->ctx_ || !d->packet_ || !d->frame_)
        return nullptr;
    d->ctx_->thread_count = 1;
    // Pictures larger than the engine shows are refused before any memory is taken.
    d->ctx_->max_pixels = kMaxVideoPixels;
    // Damaged frames still give a picture where the decoder can make one.
    d->ctx_->err_recognition = 0;
    // Sorenson pictures come out of the Flash Player as a floating-point AAN
    // inverse transform makes them; the library's default integer transform
    // differs by one level of luma in busy blocks.
    if (id == AV_CODEC_ID_FLV1)
        d->ctx_->idct_algo = FF_IDCT_FAAN;
    if (avcodec_open2(d->ctx_, c, nullptr) < 0)
        return nullptr;
    return d;
}

bool VideoDecoder::decode(const uint8_t* data, size_t size)
{
    if (!data || size == 0 || size > (64u << 20))
        return false;
    if (av_new_packet(packet_, static_cast<int>(size)) < 0)
        return false;
    std::copy(data, data + size, packet_->data);
    int rc = avcodec_send_packet(ctx_, packet_);
    av_packet_unref(packet_);
    if (rc < 0 && rc != AVERROR(EAGAIN))
        return false;
    bool got = false;
    while (avcodec_receive_frame(ctx_, frame_) == 0) {
        got = convert() || got;
        av_frame_unref(frame_);
    }
    return got;
}

void VideoDecoder::yuvToRgb(int y, int u, int v, uint8_t& r, uint8_t& g, uint8_t& b)
{
    // 16.16 fixed point: 255/219 for luma, the BT.601 chroma factors scaled by 255/224.
    const int c = 76309 * (y - 16), d = u - 128, e = v - 128;
    r = static_cast<uint8_t>(std::clamp((c + 104597 * e + 32768) >> 16, 0, 255));
    g = static_cast<uint8_t>(std::clamp((c - 25675 * d - 53279 * e + 32768) >> 16, 0, 255));
    b = static_cast<uint8_t>(std::clamp((c + 132201 * d + 32768) >> 16, 0, 255));
}

bool VideoDecoder::convert()
{
    const int w = frame_->width, h = frame_->height;
    if (w <= 0 || h <= 0 || static_cast<size_t>(w) * h > kMaxVideoPixels)
        return false;
    auto bm = std::make_shared<Bitmap>();
    bm->width = w;
    bm->height = h;
    bm->pixels.assign(static_cast<size_t>(w) * h * 4, 255);
    const auto fmt = static_cast<AVPixelFormat>(frame_->format);
    uint8_t* out = bm->pixels.data();
    switch (fmt) {
    case AV_PIX_FMT_YUV420P:
    case AV_PIX_FMT_YUVJ420P:
    case AV_PIX_FMT_YUVA420P: {
        const bool alpha = fmt == AV_PIX_FMT_YUVA420P && frame_->data[3];
        for (int y = 0; y < h; ++y) {
            const uint8_t* py = frame_->data[0] + static_cast<ptrdiff_t>(y) * frame_->linesize[0];
            const uint8_t* pu = frame_->data[1] + static_cast<ptrdiff_t>(y / 2) * frame_->linesize[1];
            const uint8_t* pv = frame_->data[2] + static_cast<ptrdiff_t>(y / 2) * frame_->linesize[2];
            const uint8_t* pa = alpha ? frame_->data[3] + static_cast<ptrdiff_t>(y) * frame_->linesize[3] : nullptr;
            uint8_t* o = out + static_cast<size_t>(y) * w * 4;
            for (int x = 0; x < w; ++x) {
                uint8_t r, g, b;
                yuvToRgb(py[x], pu[x / 2], pv[x / 2], r, g, b);
                uint8_t a = pa ? pa[x] : 255;
                if (a < 255) {
                    // VP6 with alpha codes its colour already multiplied by the
                    // alpha (as Flash composites it); a colour above its alpha
                    // is cut down to it.
                    r = std::min(r, a);
                    g = std::min(g, a);
                    b = std::min(b, a);
                    bm->opaque = false;
                }
                o[4 * x] = r;
                o[4 * x + 1] = g;
                o[4 * x + 2] = b;
                o[4 * x + 3] = a;
            }
        }
        break;
    }
    case AV_PIX_FMT_BGR24:
    case AV_PIX_FMT_RGB24: {
        const bool bgr = fmt == AV_PIX_FMT_BGR24;
        for (int y = 0; y < h; ++y) {
            const uint8_t* p = frame_->data[0] + static_cast<ptrdiff_t>(y) * frame_->linesize[0];
            uint8_t* o = out + static_cast<size_t>(y) * w * 4;
            for (int x = 0; x < w; ++x) {
                o[4 * x] = bgr ? p[3 * x + 2] : p[3 * x];
                o[4 * x + 1] = p[3 * x + 1];
                o[4 * x + 2] = bgr ? p[3 * x] : p[3 * x + 2];
            }
        }
        break;
    }
    default:
        return false;
    }
    picture_ = std::move(bm);
    return true;
}

}  // namespace player
