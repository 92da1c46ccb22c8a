/*
 * Turns the coded frames of one video stream into RGBA bitmaps. A decoder made by create holds
 * either a Sorenson decoder or a libavcodec context, and decode takes its path by which one is
 * there. Planar pictures from both paths meet in convertYuv, which smooths them if asked, converts
 * the colours and limits them to the alpha; packed RGB pictures are copied in convert. A new
 * picture replaces the last one only when its conversion succeeds, so a failed frame leaves the
 * earlier picture in place.
 */
#include "player/media/VideoDecoder.h"

#include "player/media/SorensonDecoder.h"
#include "player/swf/VideoCodec.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace player {

// The FFmpeg free functions accept null pointers, so this also serves a Sorenson decoder, which
// has none of the three, and one that create gave up on halfway.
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
    case videocodec::SorensonH263: {
        // Our own decoder: the Flash Player's pictures depend on its exact
        // inverse transform, which libavcodec cannot be given.
        std::unique_ptr<VideoDecoder> d(new VideoDecoder);
        // The FFmpeg members stay null here; decode tests spark_ first and so never touches them.
        d->spark_ = std::make_unique<SorensonDecoder>();
        return d;
    }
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
    // The log level is one setting for the whole process, so it is set a single time, however many
    // decoders are made.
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
    // Frame threading would hold pictures back for several packets, while decode reports what came
    // out for the data just given. This and the settings below must be in place before
    // avcodec_open2.
    d->ctx_->thread_count = 1;
    // Pictures larger than the engine shows are refused before any memory is taken.
    d->ctx_->max_pixels = kMaxVideoPixels;
    // Damaged frames still give a picture where the decoder can make one.
    d->ctx_->err_recognition = 0;
    if (avcodec_open2(d->ctx_, c, nullptr) < 0)
        return nullptr;
    return d;
}

namespace {

// Smoothing strength for each quantiser (ITU-T H.263 Annex J, table J.2).
constexpr int kDeblockStrength[32] = { 0, 1, 1, 2, 2, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9,
    10, 10, 10, 11, 11, 11, 12, 12 };

// Filters the four samples a, b | c, d across one block edge.
inline void deblockAcross(uint8_t& a, uint8_t& b, uint8_t& c, uint8_t& d, int strength)
{
    const int A = a, B = b, C = c, D = d;
    // Worked example with strength 6: samples 100, 100 | 108, 108 give delta 24 >> 3 = 3, and the
    // step is spread out to 101, 103 | 105, 107.
    const int delta = (A - 4 * B + 4 * C - D) >> 3;  // rounded down, negative steps too
    // The correction ramps up with the step, then back down to nothing for
    // steps so large they are real edges of the picture.
    const int mag = std::abs(delta);
    // With strength 6, a step of 6 is corrected by 6, a step of 9 by only 3, and one of 12 or more
    // not at all.
    const int ramp = std::max(0, mag - std::max(0, 2 * (mag - strength)));
    const int d1 = delta < 0 ? -ramp : ramp;
    b = static_cast<uint8_t>(std::clamp(B + d1, 0, 255));
    c = static_cast<uint8_t>(std::clamp(C - d1, 0, 255));
    const int lim = std::abs(d1 >> 1);
    // The outer samples move towards each other by about a quarter of their difference, and at
    // most by half the inner correction. They cannot pass each other's old value, so the results
    // need no clamp to 0-255.
    const int d2 = std::clamp((A - D) >> 2, -lim, lim);
    a = static_cast<uint8_t>(A - d2);
    d = static_cast<uint8_t>(D + d2);
}

}  // namespace

void VideoDecoder::deblockPlane(uint8_t* plane, int width, int height, ptrdiff_t stride, int quant)
{
    if (!plane || width < 2 || height < 2 || quant <= 0)
        return;
    const int strength = kDeblockStrength[std::min(quant, 31)];
    // The filter touches two rows on either side of the edge, so row y + 1 must exist: a plane 9
    // rows high has no edge filtered at row 8, one 10 rows high has.
    for (int y = 8; y + 1 < height; y += 8) {
        uint8_t* r0 = plane + (y - 2) * stride;
        uint8_t* r1 = r0 + stride;
        uint8_t* r2 = r1 + stride;
        uint8_t* r3 = r2 + stride;
        for (int x = 0; x < width; ++x)
            deblockAcross(r0[x], r1[x], r2[x], r3[x], strength);
    }
    // This pass reads what the first one wrote, so swapping the two would change the pixels where
    // edges cross.
    for (int y = 0; y < height; ++y) {
        uint8_t* row = plane + y * stride;
        for (int x = 8; x + 1 < width; x += 8)
            deblockAcross(row[x - 2], row[x - 1], row[x], row[x + 1], strength);
    }
}

bool VideoDecoder::decode(const uint8_t* data, size_t size)
{
    // The limit of 64 MiB also keeps the size within the int that av_new_packet takes.
    if (!data || size == 0 || size > (64u << 20))
        return false;
    // Cleared for each frame, so that a quantiser left from an earlier one cannot switch smoothing
    // on in convertYuv.
    deblockQuant_ = 0;
    if (spark_) {
        if (!spark_->decode(data, size))
            return false;  // a damaged frame: the last good picture stays
        if (deblockMode_ != 1 && (spark_->deblockingRequested() || deblockMode_ >= 2))
            deblockQuant_ = spark_->quantiser();
        return convertYuv(spark_->width(), spark_->height(), spark_->planeY(), spark_->planeCb(),
            spark_->planeCr(), spark_->strideY(), spark_->strideC(), spark_->strideC(), nullptr, 0);
    }
    // The data is copied into a packet because libavcodec's readers may run past the end of their
    // input, and av_new_packet adds the zeroed padding they require.
    if (av_new_packet(packet_, static_cast<int>(size)) < 0)
        return false;
    std::copy(data, data + size, packet_->data);
    int rc = avcodec_send_packet(ctx_, packet_);
    av_packet_unref(packet_);
    if (rc < 0 && rc != AVERROR(EAGAIN))
        return false;
    bool got = false;
    while (avcodec_receive_frame(ctx_, frame_) == 0) {
        // convert stands before the || so that it runs for each frame received. If several come
        // out, the last one converted stays as the picture.
        got = convert() || got;
        av_frame_unref(frame_);
    }
    return got;
}

void VideoDecoder::yuvToRgb(int y, int u, int v, uint8_t& r, uint8_t& g, uint8_t& b)
{
    // 16.16 fixed point: 255/219 for luma, the BT.601 chroma factors scaled by 255/224.
    const int c = 76309 * (y - 16), d = u - 128, e = v - 128;
    // Adding 32768, half of 65536, rounds to the nearest value. With neutral chroma, luma 16 gives
    // 0 and 235 gives 255; luma 255 would give 278, hence the clamp.
    r = static_cast<uint8_t>(std::clamp((c + 104597 * e + 32768) >> 16, 0, 255));
    g = static_cast<uint8_t>(std::clamp((c - 25675 * d - 53279 * e + 32768) >> 16, 0, 255));
    b = static_cast<uint8_t>(std::clamp((c + 132201 * d + 32768) >> 16, 0, 255));
}

bool VideoDecoder::convert()
{
    const int w = frame_->width, h = frame_->height;
    if (w <= 0 || h <= 0 || static_cast<size_t>(w) * h > kMaxVideoPixels)
        return false;
    const auto fmt = static_cast<AVPixelFormat>(frame_->format);
    switch (fmt) {
    case AV_PIX_FMT_YUV420P:
    case AV_PIX_FMT_YUVJ420P:
    case AV_PIX_FMT_YUVA420P: {
        const bool alpha = fmt == AV_PIX_FMT_YUVA420P && frame_->data[3];
        return convertYuv(w, h, frame_->data[0], frame_->data[1], frame_->data[2], frame_->linesize[0],
            frame_->linesize[1], frame_->linesize[2], alpha ? frame_->data[3] : nullptr, frame_->linesize[3]);
    }
    case AV_PIX_FMT_BGR24:
    case AV_PIX_FMT_RGB24: {
        auto bm = std::make_shared<Bitmap>();
        bm->width = w;
        bm->height = h;
        // Filling with 255 sets the alpha for good, as the loop below writes only the three colour
        // bytes.
        bm->pixels.assign(static_cast<size_t>(w) * h * 4, 255);
        uint8_t* out = bm->pixels.data();
        const bool bgr = fmt == AV_PIX_FMT_BGR24;
        for (int y = 0; y < h; ++y) {
            // Rows are found through linesize, not 3 * w: they may be padded, and FFmpeg allows a
            // negative linesize for pictures stored bottom up.
            const uint8_t* p = frame_->data[0] + static_cast<ptrdiff_t>(y) * frame_->linesize[0];
            uint8_t* o = out + static_cast<size_t>(y) * w * 4;
            for (int x = 0; x < w; ++x) {
                o[4 * x] = bgr ? p[3 * x + 2] : p[3 * x];
                o[4 * x + 1] = p[3 * x + 1];
                o[4 * x + 2] = bgr ? p[3 * x] : p[3 * x + 2];
            }
        }
        picture_ = std::move(bm);
        return true;
    }
    default:
        return false;
    }
}

bool VideoDecoder::convertYuv(int w, int h, const uint8_t* planeY, const uint8_t* planeU,
    const uint8_t* planeV, ptrdiff_t strideY, ptrdiff_t strideU, ptrdiff_t strideV, const uint8_t* planeA,
    ptrdiff_t strideA)
{
    if (w <= 0 || h <= 0 || static_cast<size_t>(w) * h > kMaxVideoPixels || !planeY || !planeU || !planeV)
        return false;
    // Each picture gets a new bitmap, so a caller that copied the earlier shared pointer keeps an
    // unchanged picture.
    auto bm = std::make_shared<Bitmap>();
    bm->width = w;
    bm->height = h;
    bm->pixels.assign(static_cast<size_t>(w) * h * 4, 255);
    uint8_t* out = bm->pixels.data();
    if (deblockQuant_ > 0) {
        // Smoothed on a copy: the decoder predicts later frames from the
        // picture as it was coded.
        const int cw = (w + 1) / 2, ch = (h + 1) / 2;
        planes_.resize(static_cast<size_t>(w) * h + 2 * static_cast<size_t>(cw) * ch);
        uint8_t* y0 = planes_.data();
        uint8_t* u0 = y0 + static_cast<size_t>(w) * h;
        uint8_t* v0 = u0 + static_cast<size_t>(cw) * ch;
        for (int y = 0; y < h; ++y)
            std::memcpy(y0 + static_cast<size_t>(y) * w, planeY + y * strideY, static_cast<size_t>(w));
        for (int y = 0; y < ch; ++y) {
            std::memcpy(u0 + static_cast<size_t>(y) * cw, planeU + y * strideU, static_cast<size_t>(cw));
            std::memcpy(v0 + static_cast<size_t>(y) * cw, planeV + y * strideV, static_cast<size_t>(cw));
        }
        deblockPlane(y0, w, h, w, deblockQuant_);
        deblockPlane(u0, cw, ch, cw, deblockQuant_);
        deblockPlane(v0, cw, ch, cw, deblockQuant_);
        // The conversion below now reads from planes_, so the strides must change along with the
        // pointers, and planes_ must not be resized before the loop ends.
        planeY = y0;
        planeU = u0;
        planeV = v0;
        strideY = w;
        strideU = strideV = cw;
    }
    for (int y = 0; y < h; ++y) {
        const uint8_t* py = planeY + static_cast<ptrdiff_t>(y) * strideY;
        // One chroma sample serves a block of 2×2 pixels, without interpolation: rows 4 and 5 both
        // read chroma row 2.
        const uint8_t* pu = planeU + static_cast<ptrdiff_t>(y / 2) * strideU;
        const uint8_t* pv = planeV + static_cast<ptrdiff_t>(y / 2) * strideV;
        const uint8_t* pa = planeA ? planeA + static_cast<ptrdiff_t>(y) * strideA : nullptr;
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
                // With alpha 100, a colour of 180, 90, 40 becomes 100, 90, 40; with alpha 0 it
                // becomes black.
                g = std::min(g, a);
                b = std::min(b, a);
                // A single pixel below full alpha is enough to mark the whole picture as not
                // opaque.
                bm->opaque = false;
            }
            o[4 * x] = r;
            o[4 * x + 1] = g;
            o[4 * x + 2] = b;
            o[4 * x + 3] = a;
        }
    }
    picture_ = std::move(bm);
    return true;
}

}  // namespace player
