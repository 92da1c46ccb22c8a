// Writes the two movies the program carries: the preview movie that the viewer
// plays when it opens (an animated Kelvane title, SWF version 5) and the empty
// movie "Blank.swf" that released thumbnail players are given.
//
//   kelvane_make_preview_movie PREVIEW.swf BLANK.swf

#include "tools/SwfWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

using namespace swfwriter;

namespace {

constexpr int kVersion = 5;
constexpr int kStageW = 480, kStageH = 270; // pixels
constexpr int kTwips = 20;
constexpr int kFrames = 60;

using Outline = std::vector<std::pair<int, int>>; // pixels in a 104 x 140 letter box

struct Glyph {
    int width;
    std::vector<Outline> contours; // outer contours clockwise, holes counter-clockwise
};

// Block capitals drawn for the title; straight edges keep them crisp at any size.
const Glyph kK { 104,
    { { { 0, 0 }, { 26, 0 }, { 26, 58 }, { 70, 0 }, { 102, 0 }, { 48, 68 }, { 104, 140 }, { 72, 140 },
        { 26, 80 }, { 26, 140 }, { 0, 140 } } } };
const Glyph kE { 90,
    { { { 0, 0 }, { 90, 0 }, { 90, 24 }, { 26, 24 }, { 26, 58 }, { 80, 58 }, { 80, 82 }, { 26, 82 },
        { 26, 116 }, { 90, 116 }, { 90, 140 }, { 0, 140 } } } };
const Glyph kL { 88, { { { 0, 0 }, { 26, 0 }, { 26, 116 }, { 88, 116 }, { 88, 140 }, { 0, 140 } } } };
const Glyph kV { 104,
    { { { 0, 0 }, { 28, 0 }, { 52, 104 }, { 76, 0 }, { 104, 0 }, { 66, 140 }, { 38, 140 } } } };
const Glyph kA { 104,
    { { { 38, 0 }, { 66, 0 }, { 104, 140 }, { 77, 140 }, { 69, 108 }, { 35, 108 }, { 27, 140 }, { 0, 140 } },
        { { 41, 84 }, { 63, 84 }, { 52, 40 } } } };
const Glyph kN { 104,
    { { { 0, 0 }, { 26, 0 }, { 78, 96 }, { 78, 0 }, { 104, 0 }, { 104, 140 }, { 78, 140 }, { 26, 44 },
        { 26, 140 }, { 0, 140 } } } };

constexpr double kGlyphScale = 0.5; // letter box 52 x 70 pixels on the stage
constexpr int kLetterGap = 8; // pixels between letters

int T(double pixels)
{
    return static_cast<int>(std::lround(pixels * kTwips));
}

Matrix Scaled(double sx, double sy, double rotation, int tx, int ty)
{
    Matrix m;
    m.sx = sx * std::cos(rotation);
    m.r0 = sx * std::sin(rotation);
    m.r1 = -sy * std::sin(rotation);
    m.sy = sy * std::cos(rotation);
    m.tx = tx;
    m.ty = ty;
    return m;
}

// A gradient square (-16384..16384 twips) stretched over a box, running top to bottom.
Matrix VerticalGradient(int w, int h)
{
    const double sx = w / 32768.0, sy = h / 32768.0;
    Matrix m;
    m.sx = 0;
    m.sy = 0;
    m.r0 = sy; // gradient x runs down the box
    m.r1 = -sx;
    m.tx = w / 2;
    m.ty = h / 2;
    return m;
}

uint16_t DefineGlyph(SwfWriter& movie, const Glyph& glyph)
{
    const int w = T(glyph.width * kGlyphScale), h = T(140 * kGlyphScale);
    std::vector<FillStyle> fills { FillStyle::linear(VerticalGradient(w, h),
        { { 0, { 255, 255, 255, 255 } }, { 110, { 255, 236, 170, 255 } }, { 255, { 255, 150, 40, 255 } } }) };
    std::vector<LineStyle> lines { LineStyle {} };
    lines[0].width = 20;
    lines[0].color = { 90, 30, 10, 255 };
    ShapeBuilder shape;
    for (const Outline& contour : glyph.contours) {
        auto at = [&](std::size_t i) {
            return std::pair { T(contour[i].first * kGlyphScale), T(contour[i].second * kGlyphScale) };
        };
        shape.moveTo(at(0).first, at(0).second).fill1(1).line(1);
        for (std::size_t i = 1; i < contour.size(); ++i)
            shape.lineTo(at(i).first, at(i).second);
        shape.lineTo(at(0).first, at(0).second);
    }
    return movie.defineShape(3, Rect { -20, w + 20, -20, h + 20 }, fills, lines, shape);
}

// A circle of quadratic curves, centred on the origin.
void Circle(ShapeBuilder& shape, int radius, uint32_t fill)
{
    constexpr int kSegments = 8;
    const double step = 2 * M_PI / kSegments;
    const double control = radius / std::cos(step / 2);
    shape.moveTo(radius, 0).fill1(fill);
    for (int i = 1; i <= kSegments; ++i) {
        const double mid = (i - 0.5) * step, end = i * step;
        shape.curveTo(static_cast<int>(std::lround(control * std::cos(mid))),
            static_cast<int>(std::lround(control * std::sin(mid))),
            static_cast<int>(std::lround(radius * std::cos(end))),
            static_cast<int>(std::lround(radius * std::sin(end))));
    }
}

double EaseOut(double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return 1 - (1 - t) * (1 - t) * (1 - t);
}

Bytes PreviewMovie()
{
    SwfWriter movie(kVersion, Rect { 0, T(kStageW), 0, T(kStageH) }, 20.0);
    movie.setBackground({ 16, 20, 48, 255 });

    // Night-sky backdrop: a vertical gradient over the whole stage.
    ShapeBuilder backdrop;
    backdrop.rect(Rect { 0, T(kStageW), 0, T(kStageH) }, 1);
    const uint16_t backdropId = movie.defineShape(1, Rect { 0, T(kStageW), 0, T(kStageH) },
        { FillStyle::linear(VerticalGradient(T(kStageW), T(kStageH)),
            { { 0, { 12, 16, 44, 255 } }, { 150, { 48, 30, 96, 255 } }, { 255, { 120, 50, 90, 255 } } }) },
        {}, backdrop);

    // A soft glow behind the title: radial gradient fading to transparent.
    const int glowRadius = T(150);
    Matrix glowMatrix = Scaled(glowRadius / 16384.0, glowRadius / 16384.0, 0, 0, 0);
    ShapeBuilder glow;
    Circle(glow, glowRadius, 1);
    const uint16_t glowId = movie.defineShape(3, Rect { -glowRadius, glowRadius, -glowRadius, glowRadius },
        { FillStyle::radial(glowMatrix, { { 0, { 255, 190, 90, 150 } }, { 255, { 255, 120, 60, 0 } } }) }, {},
        glow);

    // A ring of four arcs that turns under the title.
    ShapeBuilder ring;
    for (int i = 0; i < 4; ++i) {
        const double a = i * M_PI / 2;
        const int r1 = T(16), r2 = T(22);
        auto px = [&](double r, double ang) { return static_cast<int>(std::lround(r * std::cos(ang))); };
        auto py = [&](double r, double ang) { return static_cast<int>(std::lround(r * std::sin(ang))); };
        const double a0 = a + 0.15, a1 = a + M_PI / 2 - 0.15, am = (a0 + a1) / 2;
        const double k = 1 / std::cos((a1 - a0) / 2);
        ring.moveTo(px(r2, a0), py(r2, a0)).fill1(1);
        ring.curveTo(px(r2 * k, am), py(r2 * k, am), px(r2, a1), py(r2, a1));
        ring.lineTo(px(r1, a1), py(r1, a1));
        ring.curveTo(px(r1 * k, am), py(r1 * k, am), px(r1, a0), py(r1, a0));
        ring.lineTo(px(r2, a0), py(r2, a0));
    }
    const uint16_t ringId = movie.defineShape(
        1, Rect { -T(23), T(23), -T(23), T(23) }, { FillStyle::solid({ 120, 210, 255, 255 }) }, {}, ring);

    // The underline that grows once the title stands, and the shine that crosses it.
    ShapeBuilder bar;
    bar.rect(Rect { 0, T(100), -T(2), T(2) }, 1);
    const uint16_t barId = movie.defineShape(
        1, Rect { 0, T(100), -T(2), T(2) }, { FillStyle::solid({ 255, 180, 70, 255 }) }, {}, bar);
    ShapeBuilder shine;
    shine.moveTo(T(10), -T(45))
        .fill1(1)
        .lineTo(T(30), -T(45))
        .lineTo(T(10), T(45))
        .lineTo(-T(10), T(45))
        .lineTo(T(10), -T(45));
    const uint16_t shineId = movie.defineShape(
        3, Rect { -T(10), T(30), -T(45), T(45) }, { FillStyle::solid({ 255, 255, 255, 90 }) }, {}, shine);

    const std::vector<const Glyph*> word { &kK, &kE, &kL, &kV, &kA, &kN, &kE };
    std::vector<uint16_t> letterIds;
    std::vector<int> letterX;
    int titleWidth = 0;
    for (const Glyph* g : word) {
        letterX.push_back(titleWidth);
        titleWidth += static_cast<int>(g->width * kGlyphScale) + kLetterGap;
        letterIds.push_back(0);
    }
    titleWidth -= kLetterGap;
    const int left = (kStageW - titleWidth) / 2;
    const int top = 80;
    // One shape per distinct letter; the two Es share theirs.
    for (std::size_t i = 0; i < word.size(); ++i) {
        std::size_t first = i;
        for (std::size_t j = 0; j < i; ++j)
            if (word[j] == word[i])
                first = j;
        letterIds[i] = first == i ? DefineGlyph(movie, *word[i]) : letterIds[first];
    }

    movie.placeObject(backdropId, 1, Matrix::translate(0, 0));
    for (int frame = 0; frame < kFrames; ++frame) {
        TagList::Place glowPlace;
        glowPlace.depth = 2;
        const double pulse = 1.0 + 0.08 * std::sin(frame * 2 * M_PI / 30);
        glowPlace.matrix = Scaled(pulse, pulse * 0.6, 0, T(kStageW / 2.0), T(top + 35));
        if (frame == 0)
            glowPlace.character = glowId;
        else
            glowPlace.move = true;
        movie.placeObject2(glowPlace);

        // Each letter drops in and fades up four frames after the one before.
        for (std::size_t i = 0; i < word.size(); ++i) {
            const int start = 2 + 4 * static_cast<int>(i);
            if (frame < start || frame > start + 10)
                continue;
            const double t = EaseOut((frame - start) / 10.0);
            TagList::Place p;
            p.depth = static_cast<uint16_t>(10 + i);
            p.matrix = Matrix::translate(T(left + letterX[i]), T(top - 60 * (1 - t)));
            ColorTransform fade;
            fade.am = static_cast<int16_t>(std::lround(256 * t));
            p.cxform = fade;
            if (frame == start)
                p.character = letterIds[i];
            else
                p.move = true;
            movie.placeObject2(p);
        }

        if (frame >= 32 && frame <= 44) {
            TagList::Place p;
            p.depth = 20;
            const double grow = EaseOut((frame - 32) / 12.0);
            p.matrix = Scaled(std::max(0.01, grow * titleWidth / 100.0), 1, 0, T(left), T(top + 84));
            if (frame == 32)
                p.character = barId;
            else
                p.move = true;
            movie.placeObject2(p);
        }

        if (frame >= 36 && frame <= 54) {
            TagList::Place p;
            p.depth = 30;
            p.matrix = Matrix::translate(T(left - 20 + (titleWidth + 40) * (frame - 36) / 18.0), T(top + 35));
            if (frame == 36)
                p.character = shineId;
            else
                p.move = true;
            movie.placeObject2(p);
        }
        if (frame == 55)
            movie.removeObject2(30);

        TagList::Place ringPlace;
        ringPlace.depth = 40;
        ringPlace.matrix = Scaled(1, 1, frame * M_PI / 20, T(kStageW / 2.0), T(top + 130));
        if (frame == 0)
            ringPlace.character = ringId;
        else
            ringPlace.move = true;
        movie.placeObject2(ringPlace);

        if (frame == kFrames - 1)
            movie.doAction(Bytes { 0x07 }); // stop on the finished title
        movie.showFrame();
    }
    movie.end();
    return movie.finish();
}

Bytes BlankMovie()
{
    SwfWriter movie(kVersion, Rect { 0, T(550), 0, T(400) }, 12.0);
    movie.showFrame();
    movie.end();
    return movie.finish();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PREVIEW.swf BLANK.swf\n", argv[0]);
        return 2;
    }
    if (!writeFile(argv[1], PreviewMovie()) || !writeFile(argv[2], BlankMovie())) {
        std::fprintf(stderr, "%s: cannot write the movies\n", argv[0]);
        return 1;
    }
    return 0;
}
