#pragma once
// The bitmap filters of SWF 8 as PlaceObject3's FILTERLIST stores them: drop
// shadow, blur, glow, bevel, gradient glow, convolution, colour matrix and
// gradient bevel, read from their bytes (any byte sequence reads safely).

#include "player/render/Geometry.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace player {

struct Filter {
    enum Kind : uint8_t {
        DropShadow = 0,
        Blur = 1,
        Glow = 2,
        Bevel = 3,
        GradientGlow = 4,
        Convolution = 5,
        ColorMatrix = 6,
        GradientBevel = 7,
    };
    Kind kind = Blur;
    // Blur-based filters; distances in stage pixels, angle in radians.
    double blurX = 0, blurY = 0;
    double angle = 0, distance = 0;
    double strength = 1;
    int passes = 1;
    bool inner = false, knockout = false, compositeSource = true, onTop = false;
    Rgba color { 0, 0, 0, 255 };  // shadow and glow colour; a bevel's shadow
    Rgba highlight { 255, 255, 255, 255 };  // a bevel's highlight
    // Gradient glow and gradient bevel.
    std::vector<Rgba> gradientColors;
    std::vector<uint8_t> gradientRatios;
    // Convolution.
    int matrixX = 0, matrixY = 0;
    float divisor = 1, bias = 0;
    std::vector<float> matrix;
    Rgba defaultColor { 0, 0, 0, 0 };
    bool clamp = true, preserveAlpha = true;
    // Colour matrix: 4 rows of 5 (r, g, b, a multipliers and an offset in 0..255).
    std::array<float, 20> colorMatrix {};

    bool operator==(const Filter&) const = default;
};

/// Largest blur the Flash Player accepts, in pixels.
constexpr double kMaxBlur = 255;
/// Most box passes of a blur.
constexpr int kMaxBlurPasses = 15;
/// Largest side of a convolution matrix.
constexpr int kMaxConvolutionSide = 15;

/// Pixels a list of filters adds around an object on each side.
struct FilterPadding {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const FilterPadding&) const = default;
};

/// The growth of an object's bounds under the filters when one stage pixel is
/// `scale` device pixels.
FilterPadding filterPadding(const std::vector<Filter>& filters, double scale);

}  // namespace player
