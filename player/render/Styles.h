#pragma once
// Fill and line styles of shapes, as read from the file (still in twips and
// straight colour); paints are made from them at render time.

#include "player/render/Geometry.h"

#include <cstdint>
#include <vector>

namespace player {

/// One colour stop of a gradient; ratio 0..255 along the gradient.
struct GradientStop {
    uint8_t ratio = 0;
    Rgba color;
    bool operator==(const GradientStop&) const = default;
};

/// Gradient records with their spread and interpolation modes.
struct Gradient {
    enum Spread : uint8_t { Pad = 0, Reflect = 1, Repeat = 2 };
    std::vector<GradientStop> stops;
    uint8_t spread = Pad;
    bool linearRgb = false;
    double focal = 0;  // -1..1, focal gradients only
    bool operator==(const Gradient&) const = default;
};

/// A fill style: solid colour, gradient or bitmap.
struct FillStyle {
    enum Kind : uint8_t { Solid, Linear, Radial, Focal, Bitmap };
    Kind kind = Solid;
    Rgba color;
    Matrix matrix;  // gradient square or bitmap pixels → shape twips
    Gradient gradient;
    uint16_t bitmapId = 0;
    bool repeat = true;    // bitmap fills: tiled, or clamped to the edge
    bool smoothed = true;  // bitmap fills: may use bilinear filtering
    bool operator==(const FillStyle&) const = default;
};

/// A line style; line style 2 fields keep their defaults for shapes 1-3.
struct LineStyle {
    enum Cap : uint8_t { RoundCap = 0, NoCap = 1, SquareCap = 2 };
    enum Join : uint8_t { RoundJoin = 0, BevelJoin = 1, MiterJoin = 2 };
    double width = 20;  // twips; 0 is a hairline
    Rgba color;
    uint8_t startCap = RoundCap, endCap = RoundCap, join = RoundJoin;
    double miterLimit = 3;
    bool noHScale = false, noVScale = false, pixelHinting = false, noClose = false;
    bool hasFill = false;
    FillStyle fill;  // when hasFill
};

}  // namespace player
