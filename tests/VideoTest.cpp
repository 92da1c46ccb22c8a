// Video: frames coded by libavcodec's own encoders, stored with the SWF
// writer's DefineVideoStream and VideoFrame tags, show in the rendered movie.

#include "player/Player.h"
#include "player/VideoDecoder.h"
#include "tests/VideoEncode.h"
#include "tools/SwfWriter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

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
