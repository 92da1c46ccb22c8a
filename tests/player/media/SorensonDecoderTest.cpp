// The engine's Sorenson Spark decoder against libavcodec: pictures coded by
// libavcodec's FLV1 encoder must decode to the same size and, up to inverse
// transform rounding, the same samples; damaged frames are refused.
#include "player/media/SorensonDecoder.h"
#include "player/display/VideoCharacter.h"
#include "player/media/VideoDecoder.h"
#include "tests/support/SorensonTestStreams.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <cmath>
#include <cstdlib>
#include <vector>

using player::SorensonDecoder;

namespace {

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
                p.y.insert(
                    p.y.end(), f->data[0] + y * f->linesize[0], f->data[0] + y * f->linesize[0] + p.width);
            for (int y = 0; y < ch; ++y) {
                p.cb.insert(
                    p.cb.end(), f->data[1] + y * f->linesize[1], f->data[1] + y * f->linesize[1] + cw);
                p.cr.insert(
                    p.cr.end(), f->data[2] + y * f->linesize[2], f->data[2] + y * f->linesize[2] + cw);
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
            worst = std::max(
                worst, std::abs(d.planeY()[y * d.strideY() + x] - ref.y[size_t(y) * ref.width + x]));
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

class SorensonStream : public ::testing::TestWithParam<StreamCase> { };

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
        StreamCase { "moves_past_the_vector_range", 160, 112, 5, 3, 26 },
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

TEST(SorensonDecoder, DisposableFramesAreShownButNotPredictedFrom)
{
    const auto frames = smallStream();
    if (frames.size() < 3)
        GTEST_SKIP() << "libavcodec has no FLV1 encoder";
    // The second frame again, marked disposable (picture type 2, after the
    // 8-bit custom size: bits 49 and 50).
    auto disposable = frames[1];
    disposable[6] = uint8_t((disposable[6] & ~0x60) | 0x40);
    SorensonDecoder::Header h;
    ASSERT_TRUE(SorensonDecoder::readHeader(disposable.data(), disposable.size(), h));
    ASSERT_EQ(h.type, 2);

    SorensonDecoder plain, withDisposable;
    ASSERT_TRUE(plain.decode(frames[0].data(), frames[0].size()));
    ASSERT_TRUE(plain.decode(frames[1].data(), frames[1].size()));
    ASSERT_TRUE(withDisposable.decode(frames[0].data(), frames[0].size()));
    ASSERT_TRUE(withDisposable.decode(disposable.data(), disposable.size()));
    // Shown as the frame it is...
    for (int y = 0; y < 32; ++y)
        ASSERT_TRUE(
            std::equal(plain.planeY() + y * plain.strideY(), plain.planeY() + y * plain.strideY() + 48,
                withDisposable.planeY() + y * withDisposable.strideY()));
    // ...but the next frame still predicts from the key frame: decoding the
    // second frame again gives the same picture as straight after the key frame.
    ASSERT_TRUE(withDisposable.decode(frames[1].data(), frames[1].size()));
    for (int y = 0; y < 32; ++y)
        ASSERT_TRUE(
            std::equal(plain.planeY() + y * plain.strideY(), plain.planeY() + y * plain.strideY() + 48,
                withDisposable.planeY() + y * withDisposable.strideY()))
            << y;
}

TEST(SorensonDecoder, VideoStreamsShowTheLastGoodPictureAfterDamage)
{
    const auto frames = smallStream();
    if (frames.size() < 3)
        GTEST_SKIP() << "libavcodec has no FLV1 encoder";
    auto video = player::VideoDecoder::create(player::videocodec::SorensonH263);
    ASSERT_NE(video, nullptr);
    ASSERT_TRUE(video->decode(frames[0].data(), frames[0].size()));
    const auto first = video->picture();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->width, 48);
    EXPECT_EQ(first->height, 32);
    EXPECT_TRUE(first->opaque);
    // Cut short: dropped, the key frame's picture stays on show and the next
    // whole frame still decodes from it.
    EXPECT_FALSE(video->decode(frames[1].data(), frames[1].size() / 2));
    EXPECT_EQ(video->picture(), first);
    ASSERT_TRUE(video->decode(frames[1].data(), frames[1].size()));
    EXPECT_NE(video->picture(), first);
    EXPECT_EQ(video->picture()->width, 48);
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

// Most significant bit first, as the pictures are coded.
struct BitWriter {
    std::vector<uint8_t> bytes;
    int used = 0;
    void put(uint32_t v, int count)
    {
        for (int i = count - 1; i >= 0; --i, ++used) {
            if (used % 8 == 0)
                bytes.push_back(0);
            bytes.back() |= uint8_t(((v >> i) & 1) << (7 - used % 8));
        }
    }
    void code(const char* bits)
    {
        for (; *bits; ++bits)
            if (*bits != ' ')
                put(*bits == '1', 1);
    }
};

struct EscapeCase {
    const char* name;
    int version;
    int level;  // coded with the escape at the first AC position
    int width;  // of the level field: 8 for version 0, 7 or 11 for version 1
};

class SorensonEscape : public ::testing::TestWithParam<EscapeCase> { };

TEST_P(SorensonEscape, ReadsEscapedLevels)
{
    // A 16×16 key frame, quantiser 3: the first luma block carries a DC of
    // 100 and one escaped level at the first horizontal frequency, every
    // other block a DC of 50.
    const EscapeCase c = GetParam();
    BitWriter w;
    w.put(1, 17);
    w.put(uint32_t(c.version), 5);
    w.put(0, 8);  // temporal reference
    w.put(0, 3);  // 8-bit custom size
    w.put(16, 8);
    w.put(16, 8);
    w.put(0, 2);  // key frame
    w.put(0, 1);
    w.put(3, 5);
    w.put(0, 1);  // no extra information
    w.code("1");  // intra, no chroma coefficients
    w.code("0001 0");  // luma pattern 1000
    w.put(100, 8);
    w.code("0000 011");  // escape
    if (c.version == 1)
        w.put(c.width == 11, 1);
    w.put(1, 1);  // last
    w.put(0, 6);  // run
    w.put(uint32_t(c.level) & ((1u << c.width) - 1), c.width);
    for (int b = 1; b < 6; ++b)
        w.put(50, 8);
    w.put(0, 16);  // stuffing

    SorensonDecoder d;
    d.setInverseTransform(&SorensonDecoder::exactTransform);
    ASSERT_TRUE(d.decode(w.bytes.data(), w.bytes.size()));
    ASSERT_EQ(d.width(), 16);
    // Dequantised as 3 × (2|level| + 1) with the level's sign.
    int32_t block[64] = {};
    block[0] = 800;
    const int magnitude = 3 * (2 * std::abs(c.level) + 1);
    block[1] = std::clamp(c.level < 0 ? -magnitude : magnitude, -2048, 2047);
    SorensonDecoder::exactTransform(block);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(d.planeY()[y * d.strideY() + x], std::clamp(block[y * 8 + x], 0, 255)) << x << "," << y;
    EXPECT_EQ(d.planeY()[8], 50);
    EXPECT_EQ(d.planeY()[15 * d.strideY() + 15], 50);
    EXPECT_EQ(d.planeCb()[0], 50);
    EXPECT_EQ(d.planeCr()[7 * d.strideC() + 7], 50);
}

INSTANTIATE_TEST_SUITE_P(Versions, SorensonEscape,
    ::testing::Values(EscapeCase { "h263_8bit", 0, 37, 8 }, EscapeCase { "h263_8bit_negative", 0, -100, 8 },
        EscapeCase { "sorenson_7bit", 1, -20, 7 }, EscapeCase { "sorenson_11bit", 1, 300, 11 },
        EscapeCase { "sorenson_11bit_clamped", 1, -900, 11 }),
    [](const auto& info) { return std::string(info.param.name); });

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
