#pragma once
// Paints: what one fill style puts into a pixel, in premultiplied RGBA with the
// colour transform already applied (baked into solid colours and gradient
// tables; applied per pixel only for bitmaps).

#include "player/render/Bitmap.h"
#include "player/render/Geometry.h"
#include "player/render/Styles.h"

#include <array>
#include <memory>
#include <vector>

namespace player {

/// 256 premultiplied colours (0..255 scale) of a gradient under one colour transform.
struct GradientTable {
    std::array<std::array<float, 4>, 256> colors;
    bool opaque = true;
};

/// Builds the table of a gradient, interpolating in sRGB or linear RGB.
std::shared_ptr<GradientTable> makeGradientTable(const Gradient& g, const ColorTransform& cx);

struct Paint {
    enum Kind : uint8_t { Solid, Linear, Radial, Focal, Bitmap };
    Kind kind = Solid;
    float color[4] = { 0, 0, 0, 0 };  // solid: premultiplied 0..255
    std::shared_ptr<GradientTable> table;
    uint8_t spread = Gradient::Pad;
    float focal = 0;
    Matrix inverse;  // device pixel → gradient square or bitmap pixel
    const player::Bitmap* bitmap = nullptr;
    bool repeat = true;
    bool smooth = false;
    ColorTransform cx;  // bitmaps only
    bool opaque = false;
    /// Gradients without anti-aliasing ("Low") take the table entry the pixel's
    /// position falls in (floor of t x 256); smoothed ones the nearest to its centre.
    bool wholeEntries = false;

    /// A solid paint of a straight colour.
    static Paint solid(Rgba c);
    /// Writes premultiplied colours (0..255 floats, 4 per pixel) for pixels [x0, x1) of row y.
    void shade(int x0, int x1, int y, float* out) const;
};

}  // namespace player
