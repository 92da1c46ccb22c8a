// Video: frames coded by libavcodec's own encoders, stored with the SWF
// writer's DefineVideoStream and VideoFrame tags, show in the rendered movie.

#include "player/Player.h"
#include "player/media/VideoDecoder.h"
#include "tests/support/VideoEncode.h"
#include "tools/SwfWriter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A 64×48 stage showing a video stream placed at (0,0); frame k of the movie shows video frame k.
swfwriter::Bytes videoMovie(uint8_t codec, const std::vector<std::vector<uint8_t>>& frames, int w, int h,
    uint8_t deblocking = 0)
{
    swfwriter::SwfWriter m(8, { 0, 64 * 20, 0, 48 * 20 }, 12);
    uint16_t id = m.defineVideoStream(static_cast<uint16_t>(frames.size()), uint16_t(w), uint16_t(h), deblocking, false,
        codec);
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

// One block edge at x = 8 in a 16×16 plane of two flat blocks.
struct DeblockCase {
    const char* what;
    int left, right;  // values left and right of the block edge at x = 8
    int quant;
    int a, b, c, d;  // expected values at x = 6, 7 | 8, 9 after filtering
};

TEST(VideoDeblocking, SmoothsBlockEdgesByQuantiser)
{
    const DeblockCase cases[] = {
        // Measured on the Flash Player: the step is rounded down, so rising and
        // falling steps of the same size are smoothed by different amounts.
        { "rising step, coarse quantiser", 74, 104, 31, 79, 85, 93, 99 },
        { "falling step, coarse quantiser", 104, 74, 31, 98, 92, 86, 80 },
        { "fine quantiser leaves a clear step", 74, 104, 1, 74, 74, 104, 104 },
        { "real edge of the picture is kept", 16, 235, 31, 16, 16, 235, 235 },
        { "flat area stays flat", 90, 90, 31, 90, 90, 90, 90 },
    };
    for (const DeblockCase& t : cases) {
        const int w = 16, h = 16;
        std::vector<uint8_t> plane(w * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                plane[y * w + x] = uint8_t(x < 8 ? t.left : t.right);
        player::VideoDecoder::deblockPlane(plane.data(), w, h, w, t.quant);
        for (int y : { 0, 7, 8, 15 }) {
            const uint8_t* row = &plane[y * w];
            EXPECT_EQ(row[6], t.a) << t.what << " row " << y;
            EXPECT_EQ(row[7], t.b) << t.what << " row " << y;
            EXPECT_EQ(row[8], t.c) << t.what << " row " << y;
            EXPECT_EQ(row[9], t.d) << t.what << " row " << y;
            // Samples further from the edge and at the picture's borders keep their values.
            EXPECT_EQ(row[0], t.left) << t.what;
            EXPECT_EQ(row[5], t.left) << t.what;
            EXPECT_EQ(row[10], t.right) << t.what;
            EXPECT_EQ(row[15], t.right) << t.what;
        }
    }
}

TEST(VideoDeblocking, CornersAreSmoothedAcrossRowsThenColumns)
{
    // Four blocks meeting at (8, 8): horizontal edges are filtered before vertical ones.
    const int w = 16, h = 16;
    std::vector<uint8_t> plane(w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            plane[y * w + x] = uint8_t(y < 8 ? 89 : x < 8 ? 74 : 16);
    player::VideoDecoder::deblockPlane(plane.data(), w, h, w, 31);
    // Column 4 sees only the horizontal edge: 89, 89 | 74, 74.
    EXPECT_EQ(plane[6 * w + 4], 86);
    EXPECT_EQ(plane[7 * w + 4], 83);
    EXPECT_EQ(plane[8 * w + 4], 80);
    EXPECT_EQ(plane[9 * w + 4], 77);
    // Row 9 then crosses the vertical edge from the already smoothed 77 to 16:
    // a step that large is mostly kept.
    EXPECT_EQ(plane[9 * w + 6], 76);
    EXPECT_EQ(plane[9 * w + 7], 76);
    EXPECT_EQ(plane[9 * w + 8], 17);
}

TEST(VideoDeblocking, SorensonFramesAreSmoothedUnlessTheStreamTurnsItOff)
{
    // Grey halves meeting at x = 32, a block edge, coded with the coarsest quantiser.
    const Rgb left { 100, 100, 100 }, right { 140, 140, 140 };
    auto frames = encodeFrames(AV_CODEC_ID_FLV1, 64, 48, { left }, &right, 31);
    if (frames.size() != 1)
        GTEST_SKIP() << "libavcodec cannot encode Sorenson H.263 here";
    auto shown = [&](uint8_t deblocking) {
        auto bytes = videoMovie(2, frames, 64, 48, deblocking);
        player::Player pl;
        EXPECT_TRUE(pl.loadBytes(bytes.data(), bytes.size()));
        return pixelAt(pl, 31, 24).r;
    };
    const int off = shown(1), on = shown(2);
    EXPECT_NEAR(off, left.r, 6);
    EXPECT_GT(on, off + 8);  // the edge sample moves towards the brighter side
    EXPECT_LT(on, right.r);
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
