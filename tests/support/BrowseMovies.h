#pragma once
// Small movies made for the browse tests and benchmarks: a coloured square
// moving across the stage, one step per frame.

#include "tools/SwfWriter.h"

#include <string>

namespace browsetest {

/// An uncompressed movie of `frames` frames at `rate` frames per second with a
/// square of `colour` (0xRRGGBB) crossing the stage.
inline swfwriter::Bytes movingSquareMovie(
    int frames, double rate, uint32_t colour, int width = 200, int height = 150)
{
    using namespace swfwriter;
    SwfWriter w(6, Rect { 0, width * 20, 0, height * 20 }, rate);
    w.setBackground(Rgba { 255, 255, 255, 255 });
    const int side = std::min(width, height) / 3 * 20;
    ShapeBuilder shape;
    shape.rect(Rect { 0, side, 0, side }, 1);
    const Rgba fill { uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour), 255 };
    const uint16_t id = w.defineShape(1, Rect { 0, side, 0, side }, { FillStyle::solid(fill) }, {}, shape);
    const int travel = width * 20 - side;
    for (int f = 0; f < frames; ++f) {
        TagList::Place p;
        p.depth = 1;
        p.matrix = Matrix::translate(frames > 1 ? travel * f / (frames - 1) : 0, (height * 20 - side) / 2);
        if (f == 0)
            p.character = id;
        else
            p.move = true;
        w.placeObject2(p);
        w.showFrame();
    }
    w.end();
    return w.finish();
}

inline bool writeMovingSquare(
    const std::string& path, int frames = 24, double rate = 12, uint32_t colour = 0x3366cc)
{
    return swfwriter::writeFile(path, movingSquareMovie(frames, rate, colour));
}

} // namespace browsetest
