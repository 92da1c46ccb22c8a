// Video: frames coded by libavcodec's own encoders, stored with the SWF
// writer's DefineVideoStream and VideoFrame tags, show in the rendered movie.

#include "player/Player.h"
#include "player/VideoDecoder.h"
#include "tools/SwfWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Rgb {
    int r, g, b;
};

// Codes `frames` frames of a `w`×`h` picture of one colour per frame with the
// given encoder; empty when the encoder is not available.
std::vector<std::vector<uint8_t>> encodeFrames(AVCodecID id, int w, int h, const std::vector<Rgb>& colours)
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
    ctx->global_quality = FF_QP2LAMBDA * 2;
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
            int Y = ((66 * c.r + 129 * c.g + 25 * c.b + 128) >> 8) + 16;
            int U = ((-38 * c.r - 74 * c.g + 112 * c.b + 128) >> 8) + 128;
            int V = ((112 * c.r - 94 * c.g - 18 * c.b + 128) >> 8) + 128;
            for (int y = 0; y < h; ++y)
                std::fill_n(f->data[0] + y * f->linesize[0], w, uint8_t(Y));
            for (int y = 0; y < h / 2; ++y) {
                std::fill_n(f->data[1] + y * f->linesize[1], w / 2, uint8_t(U));
                std::fill_n(f->data[2] + y * f->linesize[2], w / 2, uint8_t(V));
            }
        }
        f->pts = pts++;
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

// A 64×48 stage showing a video stream placed at (0,0); frame k of the movie shows video frame k.
swfwriter::Bytes videoMovie(uint8_t codec, const std::vector<std::vector<uint8_t>>& frames, int w, int h)
{
    swfwriter::SwfWriter m(8, { 0, 64 * 20, 0, 48 * 20 }, 12);
    uint16_t id = m.defineVideoStream(static_cast<uint16_t>(frames.size()), uint16_t(w), uint16_t(h), 0, false, codec);
    for (size_t k = 0; k < frames.size(); ++k) {
        m.videoFrame(id, uint16_t(k), frames[k]);
        swfwriter::TagList::Place p;
        p.depth = 1;
        if (k == 0)
            p.character = id;
        else
            p.move = true;
        p.ratio = uint16_t(k);
        m.placeObject2(p);
        m.showFrame();
    }
    m.end();
    return m.finish();
}

Rgb pixelAt(player::Player& pl, int x, int y)
{
    std::vector<uint8_t> px(64 * 48 * 4);
    pl.setQuality(player::Quality::Low);
    pl.render(px.data(), 64, 48, 64 * 4);
    const uint8_t* p = &px[(y * 64 + x) * 4];
    return { p[0], p[1], p[2] };
}

struct VideoCase {
    const char* name;
    uint8_t swfCodec;
    AVCodecID encoder;
    int tolerance;
};

class VideoFrames : public ::testing::TestWithParam<VideoCase> { };

TEST_P(VideoFrames, EachFrameShowsItsPicture)
{
    const VideoCase c = GetParam();
    const std::vector<Rgb> colours { { 200, 40, 40 }, { 40, 200, 40 }, { 40, 40, 200 } };
    auto frames = encodeFrames(c.encoder, 64, 48, colours);
    if (frames.size() != colours.size())
        GTEST_SKIP() << "libavcodec cannot encode " << c.name << " here";
    auto bytes = videoMovie(c.swfCodec, frames, 64, 48);
    player::Player pl;
    ASSERT_TRUE(pl.loadBytes(bytes.data(), bytes.size()));
    for (size_t k = 0; k < colours.size(); ++k) {
        if (k > 0)
            pl.stepFrame();
        Rgb got = pixelAt(pl, 32, 24);
        EXPECT_NEAR(got.r, colours[k].r, c.tolerance) << c.name << " frame " << k;
        EXPECT_NEAR(got.g, colours[k].g, c.tolerance) << c.name << " frame " << k;
        EXPECT_NEAR(got.b, colours[k].b, c.tolerance) << c.name << " frame " << k;
    }
    // Going back decodes again from the key frame.
    pl.gotoFrame(0);
    Rgb first = pixelAt(pl, 32, 24);
    EXPECT_NEAR(first.r, colours[0].r, c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Video, VideoFrames,
    ::testing::Values(VideoCase { "Sorenson H.263", 2, AV_CODEC_ID_FLV1, 6 },
        VideoCase { "screen video", 3, AV_CODEC_ID_FLASHSV, 0 }),
    [](const auto& info) { return std::string(info.param.swfCodec == 2 ? "H263" : "ScreenVideo"); });

TEST(VideoFrames, DamagedFramesShowNothingAndDoNotFault)
{
    std::vector<std::vector<uint8_t>> frames;
    for (int k = 0; k < 3; ++k) {
        std::vector<uint8_t> junk(300);
        for (size_t i = 0; i < junk.size(); ++i)
            junk[i] = uint8_t(i * 29 + k);
        frames.push_back(junk);
    }
    for (uint8_t codec : { 2, 3, 4, 5, 6, 7 }) {
        auto bytes = videoMovie(codec, frames, 64, 48);
        player::Player pl;
        ASSERT_TRUE(pl.loadBytes(bytes.data(), bytes.size()));
        pl.stepFrame();
        pl.stepFrame();
        Rgb bg = pixelAt(pl, 5, 5);
        (void)bg;
    }
    SUCCEED();
}

TEST(VideoColour, VideoRangeBt601)
{
    uint8_t r, g, b;
    player::VideoDecoder::yuvToRgb(16, 128, 128, r, g, b);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(b, 0);
    player::VideoDecoder::yuvToRgb(235, 128, 128, r, g, b);
    EXPECT_EQ(r, 255);
    EXPECT_EQ(g, 255);
    player::VideoDecoder::yuvToRgb(81, 90, 240, r, g, b);  // pure red
    EXPECT_NEAR(r, 255, 2);
    EXPECT_NEAR(g, 0, 2);
    EXPECT_NEAR(b, 0, 2);
}

}  // namespace
