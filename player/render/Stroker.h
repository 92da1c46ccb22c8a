#pragma once
// Turns a stroke polyline (device pixels) into filled outline pieces for the
// rasteriser: one quad per segment plus joins and caps, all wound the same way
// so that a non-zero fill unites them.

#include "player/render/Rasterizer.h"
#include "player/render/Styles.h"

namespace player {

class Stroker {
public:
    /// Adds the outline of the polyline `pts` (x, y pairs, `count` points) with half
    /// width `hw` pixels to the rasteriser as style `style`.
    /// With `xf`, the points and `hw` are in the shape's own units and the outline is
    /// mapped to the device by `xf`: a stretched shape stretches its lines too.
    static void stroke(Rasterizer& ras, const float* pts, size_t count, bool closed, double hw, const LineStyle& ls,
        int style, const Matrix* xf = nullptr);

    /// A line one device pixel thick along its minor axis (hairlines and sub-pixel widths).
    static void pixelLine(Rasterizer& ras, const float* pts, size_t count, bool closed, int style);

private:
    static void polygon(Rasterizer& ras, const double* xy, int n, int style, const Matrix* xf = nullptr);
    static void circle(Rasterizer& ras, double cx, double cy, double r, int style, const Matrix* xf = nullptr);
    /// A fan from the centre over the arc from centre + n0 to centre + n1 (both `r`
    /// long), the shorter way.
    static void arcFan(Rasterizer& ras, double cx, double cy, double r, double n0x, double n0y, double n1x,
        double n1y, int style, const Matrix* xf = nullptr);
};

}  // namespace player
