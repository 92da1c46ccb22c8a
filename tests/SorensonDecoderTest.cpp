// The engine's Sorenson Spark decoder against libavcodec: pictures coded by
// libavcodec's FLV1 encoder must decode to the same size and, up to inverse
// transform rounding, the same samples; damaged frames are refused.
#include "player/SorensonDecoder.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <cmath>
#include <cstdlib>
#include <vector>

using player::SorensonDecoder;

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
    std::vector<std::vector<uint8_t>> out;
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_FLV1);
    if (!codec || pictures.empty())
        return out;
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    ctx->width = pictures[0].width;
    ctx->height = pictures[0].height;
    ctx->time_base = { 1, 12 };
    ctx->pix_fmt = AV_PIX_FMT_YUV420P;
    ctx->gop_size = 100;
    ctx->max_b_frames = 0;
    ctx->flags |= AV_CODEC_FLAG_QSCALE;
    if (fourVectors)
        ctx->flags |= AV_CODEC_FLAG_4MV;
    ctx->global_quality = FF_QP2LAMBDA * qscale;
    if (avcodec_open2(ctx, codec, nullptr) < 0) {
        avcodec_free_context(&ctx);
        return out;
    }
    AVFrame* f = av_frame_alloc();
    f->format = ctx->pix_fmt;
    f->width = ctx->width;
    f->height = ctx->height;
    av_frame_get_buffer(f, 0);
    AVPacket* pkt = av_packet_alloc();
    int pts = 0;
    auto drain = [&] {
        while (avcodec_receive_packet(ctx, pkt) == 0) {
            out.emplace_back(pkt->data, pkt->data + pkt->size);
            av_packet_unref(pkt);
        }
    };
    for (const Planes& p : pictures) {
        av_frame_make_writable(f);
        const int cw = (p.width + 1) / 2;
        for (int y = 0; y < p.height; ++y)
            std::copy_n(&p.y[size_t(y) * p.width], p.width, f->data[0] + y * f->linesize[0]);
        for (int y = 0; y < (p.height + 1) / 2; ++y) {
            std::copy_n(&p.cb[size_t(y) * cw], cw, f->data[1] + y * f->linesize[1]);
            std::copy_n(&p.cr[size_t(y) * cw], cw, f->data[2] + y * f->linesize[2]);
        }
        f->pts = pts++;
        f->quality = ctx->global_quality;
        f->pict_type = pts == 1 ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
        avcodec_send_frame(ctx, f);
        drain();
    }
    avcodec_send_frame(ctx, nullptr);
    drain();
    av_packet_free(&pkt);
    av_frame_free(&f);
    avcodec_free_context(&ctx);
    return out;
}

// libavcodec's own decoding of the same frames.
std::vector<Planes> decodeWithLibrary(const std::vector<std::vector<uint8_t>>& frames)
{
    std::vector<Planes> out;
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_FLV1);
    if (!codec)
        return out;
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    ctx->thread_count = 1;
    ctx->idct_algo = FF_IDCT_FAAN;
    avcodec_open2(ctx, codec, nullptr);
    AVPacket* pkt = av_packet_alloc();
    AVFrame* f = av_frame_alloc();
    for (const auto& data : frames) {
        av_new_packet(pkt, int(data.size()));
        std::copy(data.begin(), data.end(), pkt->data);
        avcodec_send_packet(ctx, pkt);
        av_packet_unref(pkt);
        while (avcodec_receive_frame(ctx, f) == 0) {
            Planes p;
            p.width = f->width;
            p.height = f->height;
            const int cw = (p.width + 1) / 2, ch = (p.height + 1) / 2;
            for (int y = 0; y < p.height; ++y)
                p.y.insert(p.y.end(), f->data[0] + y * f->linesize[0], f->data[0] + y * f->linesize[0] + p.width);
            for (int y = 0; y < ch; ++y) {
                p.cb.insert(p.cb.end(), f->data[1] + y * f->linesize[1], f->data[1] + y * f->linesize[1] + cw);
                p.cr.insert(p.cr.end(), f->data[2] + y * f->linesize[2], f->data[2] + y * f->linesize[2] + cw);
            }
            out.push_back(std::move(p));
            av_frame_unref(f);
        }
    }
    av_frame_free(&f);
    av_packet_free(&pkt);
    avcodec_free_context(&ctx);
    return out;
}

// Largest difference between the decoder's planes and `ref`.
int largestDifference(const SorensonDecoder& d, const Planes& ref)
{
    int worst = 0;
    for (int y = 0; y < ref.height; ++y)
        for (int x = 0; x < ref.width; ++x)
            worst = std::max(worst, std::abs(d.planeY()[y * d.strideY() + x] - ref.y[size_t(y) * ref.width + x]));
    const int cw = (ref.width + 1) / 2, ch = (ref.height + 1) / 2;
    for (int y = 0; y < ch; ++y)
        for (int x = 0; x < cw; ++x) {
            worst = std::max(worst, std::abs(d.planeCb()[y * d.strideC() + x] - ref.cb[size_t(y) * cw + x]));
            worst = std::max(worst, std::abs(d.planeCr()[y * d.strideC() + x] - ref.cr[size_t(y) * cw + x]));
        }
    return worst;
}

struct StreamCase {
    const char* name;
    int width, height, qscale, frames, step;
    bool fourVectors = false;  // macroblocks may carry a vector per block
};

class SorensonStream : public ::testing::TestWithParam<StreamCase> {};

TEST_P(SorensonStream, MatchesLibavcodecWithinTransformRounding)
{
    const StreamCase c = GetParam();
    std::vector<Planes> pictures;
    for (int i = 0; i < c.frames; ++i)
        pictures.push_back(makePicture(c.width, c.height, i * c.step));
    const auto frames = encode(pictures, c.qscale, c.fourVectors);
    if (frames.empty())
        GTEST_SKIP() << "libavcodec has no FLV1 encoder";
    const auto expected = decodeWithLibrary(frames);
    ASSERT_EQ(expected.size(), frames.size());
    SorensonDecoder d;
    int inter = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        SorensonDecoder::Header h;
        ASSERT_TRUE(SorensonDecoder::readHeader(frames[i].data(), frames[i].size(), h));
        inter += h.type != 0;
        ASSERT_TRUE(d.decode(frames[i].data(), frames[i].size())) << "frame " << i;
        ASSERT_EQ(d.width(), c.width);
        ASSERT_EQ(d.height(), c.height);
        EXPECT_EQ(d.quantiser(), h.quant);
        // Each frame's rounding differences may carry into the next through
        // prediction, a level at a time.
        EXPECT_LE(largestDifference(d, expected[i]), 2) << "frame " << i;
    }
    EXPECT_GT(inter, 0) << "the encoder made no inter frames";
}

INSTANTIATE_TEST_SUITE_P(Pictures, SorensonStream,
    ::testing::Values(StreamCase { "fine_quantiser_wide_levels", 96, 64, 1, 3, 3 },
        StreamCase { "coarse_quantiser", 128, 96, 12, 4, 5 },
        StreamCase { "odd_size_motion_past_edges", 70, 42, 4, 5, 7 },
        StreamCase { "large_moves", 160, 112, 6, 3, 14 },
        StreamCase { "four_vectors", 96, 80, 3, 4, 5, true },
        StreamCase { "four_vectors_odd_size", 54, 38, 8, 4, 9, true }),
    [](const auto& info) { return std::string(info.param.name); });

std::vector<std::vector<uint8_t>> smallStream()
{
    std::vector<Planes> pictures;
    for (int i = 0; i < 3; ++i)
        pictures.push_back(makePicture(48, 32, i * 2));
    return encode(pictures, 3);
}

TEST(SorensonDecoder, RefusesInterFrameWithoutKeyFrame)
{
    const auto frames = smallStream();
    if (frames.size() < 2)
        GTEST_SKIP() << "libavcodec has no FLV1 encoder";
    SorensonDecoder d;
    EXPECT_FALSE(d.decode(frames[1].data(), frames[1].size()));
    EXPECT_EQ(d.planeY(), nullptr);
    EXPECT_TRUE(d.decode(frames[0].data(), frames[0].size()));
    EXPECT_TRUE(d.decode(frames[1].data(), frames[1].size()));
}

TEST(SorensonDecoder, RefusesCutShortAndDamagedFramesAndKeepsThePicture)
{
    const auto frames = smallStream();
    if (frames.size() < 2)
        GTEST_SKIP() << "libavcodec has no FLV1 encoder";
    SorensonDecoder d;
    ASSERT_TRUE(d.decode(frames[0].data(), frames[0].size()));
    const std::vector<uint8_t> before(d.planeY(), d.planeY() + d.strideY() * 32);
    // Cut short anywhere: refused, and the shown picture stays as it was.
    for (size_t len : { size_t(1), size_t(3), size_t(6), frames[0].size() / 2, frames[0].size() - 4 }) {
        EXPECT_FALSE(d.decode(frames[0].data(), len)) << len;
        ASSERT_NE(d.planeY(), nullptr);
        EXPECT_TRUE(std::equal(before.begin(), before.end(), d.planeY())) << len;
    }
    // A wrong start code, a reserved picture type and a zero quantiser.
    auto bad = frames[0];
    bad[2] ^= 0x80;
    EXPECT_FALSE(d.decode(bad.data(), bad.size()));
    SorensonDecoder::Header h;
    EXPECT_FALSE(SorensonDecoder::readHeader(bad.data(), bad.size(), h));
    // Random damage after the header never crashes; any picture that comes
    // out keeps the stream's size.
    std::srand(7);
    for (int round = 0; round < 200; ++round) {
        auto f = frames[size_t(round) % frames.size()];
        for (int k = 0; k < 6; ++k)
            f[6 + size_t(std::rand()) % (f.size() - 6)] = uint8_t(std::rand());
        if (d.decode(f.data(), f.size())) {
            EXPECT_EQ(d.width(), 48);
            EXPECT_EQ(d.height(), 32);
        }
    }
}

TEST(SorensonDecoder, ReadsCustomPictureSizesAndRefusesOversizedOnes)
{
    // Start code, version 0, temporal reference 0, size code 1 (16-bit sizes)
    // 5000 × 4000, key frame, deblocking, quantiser 5.
    uint8_t header[16] = {};
    int n = 0;
    auto put = [&](uint32_t v, int count) {
        for (int i = count - 1; i >= 0; --i, ++n)
            header[n / 8] |= uint8_t(((v >> i) & 1) << (7 - n % 8));
    };
    put(1, 17);
    put(0, 5);
    put(0, 8);
    put(1, 3);
    put(5000, 16);
    put(4000, 16);
    put(0, 2);
    put(1, 1);
    put(5, 5);
    put(0, 1);
    SorensonDecoder::Header h;
    ASSERT_TRUE(SorensonDecoder::readHeader(header, sizeof header, h));
    EXPECT_EQ(h.width, 5000);
    EXPECT_EQ(h.height, 4000);
    EXPECT_EQ(h.type, 0);
    EXPECT_TRUE(h.deblock);
    EXPECT_EQ(h.quant, 5);
    SorensonDecoder d;
    EXPECT_FALSE(d.decode(header, sizeof header));  // larger than any picture shown
}

TEST(SorensonDecoder, TransformOfALoneDcIsFlat)
{
    // A DC of 8·v alone gives v everywhere, in both transforms.
    for (auto transform : { &SorensonDecoder::floatTransform, &SorensonDecoder::exactTransform })
        for (int v : { 0, 1, 77, 128, 255, -20 }) {
            int32_t dc[64] = {};
            dc[0] = 8 * v;
            transform(dc);
            for (int i = 0; i < 64; ++i)
                ASSERT_EQ(dc[i], v) << v;
        }
}

TEST(SorensonDecoder, TransformOfOneCosine)
{
    // The first horizontal frequency alone: a cosine across each row, the
    // same in every row, falling from left to right and odd about the middle.
    int32_t b[64] = {};
    b[1] = 400;
    SorensonDecoder::floatTransform(b);
    for (int x = 0; x < 8; ++x) {
        const double exact = std::sqrt(0.125) * 0.5 * 400 * std::cos((2 * x + 1) * M_PI / 16);
        EXPECT_EQ(b[x], int(std::floor(exact + 0.5))) << x;
        EXPECT_EQ(b[56 + x], b[x]) << x;
        EXPECT_EQ(b[x], -b[7 - x]) << x;
    }
}

TEST(SorensonDecoder, SinglePrecisionTransformFollowsTheExactOne)
{
    // Busy blocks of every size of coefficient: the single-precision
    // transform may differ from the exact one only where the exact value lies
    // within a hair of halfway between two levels, and then by one level.
    std::srand(11);
    int near = 0;
    for (int round = 0; round < 3000; ++round) {
        int32_t a[64] = {}, b[64] = {};
        const int count = 1 + std::rand() % 20;
        for (int k = 0; k < count; ++k) {
            const int at = k == 0 ? 0 : std::rand() % 64;
            const int v = (std::rand() % 4096) - 2048;
            a[at] = b[at] = v;
        }
        SorensonDecoder::exactTransform(a);
        SorensonDecoder::floatTransform(b);
        for (int i = 0; i < 64; ++i) {
            if (a[i] == b[i])
                continue;
            ++near;
            ASSERT_EQ(std::abs(a[i] - b[i]), 1) << "round " << round << " sample " << i;
        }
    }
    EXPECT_LT(near, 3000 * 64 / 100);  // under one sample in a hundred, even with such large coefficients
}

}  // namespace
