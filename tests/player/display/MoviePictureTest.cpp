// The movie's kept picture: a frame that draws the same picture is not drawn
// again, a frame that changes in places has only the rows of the change drawn,
// and the picture always equals drawing the whole frame anew, at every quality.

#include "player/display/Movie.h"
#include "player/display/ScriptHost.h"
#include "tools/SwfWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace swfwriter;

namespace {

constexpr int kW = 160, kH = 120;  // pixels of the picture; the stage is 200 x 150
const Rgba kRed { 220, 30, 30, 255 }, kBlue { 30, 60, 200, 255 }, kGreen { 40, 180, 60, 160 };

uint16_t rect(SwfWriter& w, const Rect& r, Rgba c, const std::vector<LineStyle>& lines = {})
{
    ShapeBuilder b;
    b.rect(r, 1, lines.empty() ? 0 : 1);
    return w.defineShape(lines.empty() ? 3 : 4, r, { FillStyle::solid(c) }, lines, b);
}

TagList::Place at(uint16_t depth, int x, int y, std::optional<uint16_t> character = {})
{
    TagList::Place p;
    p.depth = depth;
    p.character = character;
    p.move = !character;
    p.matrix = Matrix::translate(x, y);
    return p;
}

// A stage of still things (a stroked frame, a gradient, a round-joined curve and
// a mask over a clip) with a small square that moves by a few pixels on frames
// 2 to 5, stands still on frames 6 to 8 (placed again where it was), a bar that
// comes on frame 9 and goes on frame 11, and the masked square that moves on 12.
Bytes busyStage()
{
    SwfWriter w(8, Rect { 0, 4000, 0, 3000 }, 24);
    w.setBackground(Rgba { 250, 250, 240, 255 });
    LineStyle thick;
    thick.width = 60;
    thick.color = kBlue;
    LineStyle round;
    round.width = 90;
    round.color = kGreen;
    const uint16_t frame = rect(w, Rect { 200, 3800, 200, 2800 }, Rgba { 240, 240, 255, 255 }, { thick });
    ShapeBuilder grad;
    grad.rect(Rect { 400, 1800, 400, 1400 }, 1);
    Matrix spread;  // the gradient square (32768 twips) shrunk onto the rectangle
    spread.sx = spread.sy = 1400.0 / 32768.0;
    spread.tx = 1100;
    spread.ty = 900;
    const uint16_t gradient = w.defineShape(3, Rect { 400, 1800, 400, 1400 },
        { FillStyle::linear(spread, { { 0, kRed }, { 255, kBlue } }) }, {}, grad);
    ShapeBuilder curve;
    curve.line(1).moveTo(2000, 600).curveTo(3000, 300, 3400, 1200).lineTo(2400, 1400).lineTo(3600, 1600);
    const uint16_t wave = w.defineShape(4, Rect { 1900, 3700, 200, 1700 }, {}, { round }, curve);
    const uint16_t square = rect(w, Rect { 0, 300, 0, 300 }, kRed);
    const uint16_t bar = rect(w, Rect { 0, 3000, 0, 160 }, Rgba { 20, 20, 20, 255 });
    const uint16_t mask = rect(w, Rect { 0, 900, 0, 600 }, Rgba { 0, 0, 0, 255 });
    const uint16_t inside = rect(w, Rect { 0, 500, 0, 500 }, kBlue);

    w.placeObject2(at(1, 0, 0, frame));
    w.placeObject2(at(2, 0, 0, gradient));
    w.placeObject2(at(3, 0, 0, wave));
    w.placeObject2(at(4, 600, 1800, square));
    TagList::Place m = at(6, 2600, 1900, mask);
    m.clipDepth = 8;
    w.placeObject2(m);
    w.placeObject2(at(7, 2500, 1800, inside));
    w.showFrame();  // 1
    for (int f = 2; f <= 5; ++f) {
        w.placeObject2(at(4, 600 + f * 70, 1800 + f * 30));
        w.showFrame();
    }
    for (int f = 6; f <= 8; ++f) {
        w.placeObject2(at(4, 600 + 5 * 70, 1800 + 5 * 30));
        w.showFrame();
    }
    w.placeObject2(at(5, 300, 2500, bar));
    w.showFrame();  // 9
    w.showFrame();  // 10
    w.removeObject2(5);
    w.showFrame();  // 11
    w.placeObject2(at(7, 2750, 2000));
    w.showFrame();  // 12
    w.end();
    return w.finish();
}

struct RunningMovie {
    std::shared_ptr<player::MovieDef> def = std::make_shared<player::MovieDef>();
    std::unique_ptr<player::Movie> movie;
    explicit RunningMovie(const Bytes& bytes, player::Quality q)
    {
        EXPECT_TRUE(def->load(bytes.data(), bytes.size()));
        movie = std::make_unique<player::Movie>(def);
        movie->setScriptHost(player::makeScriptHost(*movie));
        movie->setQuality(q);
        movie->start();
    }
};

std::vector<uint8_t> kept(const player::Movie& m)
{
    const player::KeptPicture& p = m.picture();
    return std::vector<uint8_t>(p.pixels(), p.pixels() + static_cast<size_t>(p.width()) * p.height() * 4);
}

std::vector<uint8_t> drawnAnew(player::Movie& m, player::Quality q)
{
    std::vector<uint8_t> px(static_cast<size_t>(kW) * kH * 4);
    m.render(px.data(), kW, kH, kW * 4, q);
    return px;
}

struct QualityCase {
    player::Quality quality;
    const char* name;
};

class MoviePicture : public ::testing::TestWithParam<QualityCase> {};

}  // namespace

TEST_P(MoviePicture, EachFrameEqualsTheWholeFrameDrawnAnewAndOnlyChangesAreDrawn)
{
    const player::Quality q = GetParam().quality;
    const Bytes bytes = busyStage();
    RunningMovie kept1(bytes, q), whole(bytes, q);
    player::Movie& a = *kept1.movie;
    player::Movie& b = *whole.movie;
    ASSERT_TRUE(a.drawPicture(kW, kH));
    EXPECT_EQ(a.picture().rowsDrawn(), kH);  // the first picture is drawn in full
    EXPECT_EQ(kept(a), drawnAnew(b, q));
    for (int frame = 2; frame <= 12; ++frame) {
        a.tick();
        b.tick();
        const bool changed = a.drawPicture(kW, kH);
        const std::string where = std::string(GetParam().name) + " frame " + std::to_string(frame);
        ASSERT_EQ(kept(a), drawnAnew(b, q)) << where;
        const int rows = a.picture().rowsDrawn();
        if (frame >= 6 && frame <= 8) {
            // The square placed again where it stood: nothing to draw.
            EXPECT_FALSE(changed) << where;
            EXPECT_EQ(rows, 0) << where;
        } else if (frame == 10) {
            EXPECT_FALSE(changed) << where;  // a frame with no tags at all
        } else {
            // A square, a bar or a masked square: a band of the picture, not all of it.
            EXPECT_TRUE(changed) << where;
            EXPECT_GT(rows, 0) << where;
            EXPECT_LT(rows, kH / 2) << where;
        }
    }
}

TEST_P(MoviePicture, ANewSizeOrQualityIsDrawnInFull)
{
    const player::Quality q = GetParam().quality;
    RunningMovie run(busyStage(), q);
    player::Movie& m = *run.movie;
    ASSERT_TRUE(m.drawPicture(kW, kH));
    EXPECT_FALSE(m.drawPicture(kW, kH));
    EXPECT_TRUE(m.drawPicture(kW / 2, kH / 2));
    EXPECT_EQ(m.picture().rowsDrawn(), kH / 2);
    m.setQuality(q == player::Quality::Low ? player::Quality::High : player::Quality::Low);
    EXPECT_TRUE(m.drawPicture(kW / 2, kH / 2));
    EXPECT_EQ(m.picture().rowsDrawn(), kH / 2);
}

INSTANTIATE_TEST_SUITE_P(Qualities, MoviePicture,
    ::testing::Values(QualityCase { player::Quality::Low, "Low" }, QualityCase { player::Quality::Medium, "Medium" },
        QualityCase { player::Quality::High, "High" }),
    [](const ::testing::TestParamInfo<QualityCase>& info) { return std::string(info.param.name); });

TEST(MoviePictureLayers, AChangeNearAFilteredObjectRedrawsEverythingAndStillMatches)
{
    // Filtered objects are drawn offscreen from what shows of them: any change
    // draws the whole picture, which then equals a whole new one.
    SwfWriter w(8, Rect { 0, 4000, 0, 3000 }, 24);
    w.setBackground(Rgba { 255, 255, 255, 255 });
    const uint16_t square = rect(w, Rect { 0, 600, 0, 600 }, kRed);
    const uint16_t sprite = [&] {
        TagList body;
        TagList::Place p = at(1, 0, 0, square);
        body.placeObject2(p);
        body.showFrame();
        return w.defineSprite(body);
    }();
    Place3 glow;
    glow.place = at(1, 1000, 1000, sprite);
    Filter f;
    f.kind = Filter::Blur;
    f.blurX = f.blurY = 8;
    glow.filters = encodeFilterList({ f });
    placeObject3(w, glow);
    w.placeObject2(at(2, 200, 200, square));
    w.showFrame();
    w.placeObject2(at(2, 260, 200));
    w.showFrame();
    w.showFrame();
    w.end();
    const Bytes bytes = w.finish();
    RunningMovie a(bytes, player::Quality::High), b(bytes, player::Quality::High);
    ASSERT_TRUE(a.movie->drawPicture(kW, kH));
    a.movie->tick();
    b.movie->tick();
    ASSERT_TRUE(a.movie->drawPicture(kW, kH));
    EXPECT_EQ(a.movie->picture().rowsDrawn(), kH);
    EXPECT_EQ(kept(*a.movie), drawnAnew(*b.movie, player::Quality::High));
    // Nothing changes on the last frame: the filtered picture is kept as it is.
    a.movie->tick();
    EXPECT_FALSE(a.movie->drawPicture(kW, kH));
}
