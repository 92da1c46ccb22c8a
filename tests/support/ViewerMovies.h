#pragma once
// Small movies made by the viewer tests: a red square that moves one step to
// the right on every frame, over a white stage, and a push button.

#include "tools/SwfWriter.h"

#include <QString>

#include <string>

namespace viewer_movies {

/// A movie of `frames` frames, 200 x 150 pixels, where frame i shows a 20-pixel
/// red square with its left edge at i % 180 pixels (`step` pixels a frame; 0: the
/// square is placed again where it stood, so every frame looks the same).
inline swfwriter::Bytes MovingSquare(int frames, double frameRate = 12.0, uint8_t version = 6,
    swfwriter::Compression compression = swfwriter::Compression::None, int step = 1)
{
    using namespace swfwriter;
    SwfWriter w(version, Rect { 0, 200 * 20, 0, 150 * 20 }, frameRate);
    w.setBackground(Rgba { 255, 255, 255, 255 });
    const Rect square { 0, 20 * 20, 0, 20 * 20 };
    ShapeBuilder shape;
    shape.rect(square, 1);
    const uint16_t id = w.defineShape(1, square, { FillStyle::solid(Rgba { 255, 0, 0, 255 }) }, {}, shape);
    for (int i = 0; i < frames; ++i) {
        TagList::Place place;
        place.depth = 1;
        if (i == 0)
            place.character = id;
        else
            place.move = true;
        place.matrix = Matrix::translate(((i * step) % 180) * 20, 40 * 20);
        w.placeObject2(place);
        w.showFrame();
    }
    w.end();
    return w.finish(compression);
}

/// A one-frame movie with a button over the whole stage: red while up, blue
/// while pressed; `releaseActions` run when it is clicked.
inline swfwriter::Bytes PushButton(const swfwriter::Bytes& releaseActions = {})
{
    using namespace swfwriter;
    SwfWriter w(6, Rect { 0, 100 * 20, 0, 100 * 20 }, 12.0);
    w.setBackground(Rgba { 255, 255, 255, 255 });
    const Rect all { 0, 100 * 20, 0, 100 * 20 };
    ShapeBuilder redShape, blueShape;
    redShape.rect(all, 1);
    blueShape.rect(all, 1);
    const uint16_t red = w.defineShape(1, all, { FillStyle::solid(Rgba { 255, 0, 0, 255 }) }, {}, redShape);
    const uint16_t blue = w.defineShape(1, all, { FillStyle::solid(Rgba { 0, 0, 255, 255 }) }, {}, blueShape);
    const uint16_t button = w.defineButton2({ { 0x01 | 0x02 | 0x08, red }, { 0x04, blue } }, // up, over, hit; down
        releaseActions.empty() ? std::vector<ButtonActions> {} : std::vector<ButtonActions> { { 0x0008, releaseActions } });
    TagList::Place place;
    place.depth = 1;
    place.character = button;
    place.matrix = Matrix();
    w.placeObject2(place);
    w.showFrame();
    w.end();
    return w.finish();
}

/// A two-frame movie whose first frame runs a script that never ends (a jump
/// to itself); the timeline loops, so it starts again each time round.
inline swfwriter::Bytes EndlessScript()
{
    using namespace swfwriter;
    SwfWriter w(6, Rect { 0, 100 * 20, 0, 100 * 20 }, 24.0);
    w.setBackground(Rgba { 0, 128, 0, 255 });
    w.doAction(Bytes { 0x99, 0x02, 0x00, 0xFB, 0xFF });  // ActionJump -5: to itself
    w.showFrame();
    w.showFrame();
    w.end();
    return w.finish();
}

/// Writes `bytes` to `folder`/`name` and returns the path.
inline QString Write(const std::string& folder, const std::string& name, const swfwriter::Bytes& bytes)
{
    const std::string path = folder + "/" + name;
    swfwriter::writeFile(path, bytes);
    return QString::fromStdString(path);
}

} // namespace viewer_movies
