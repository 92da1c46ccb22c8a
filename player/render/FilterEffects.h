#pragma once
// The pixel work of the bitmap filters over premultiplied RGBA layers: box
// blurs repeated per quality pass, shadows and glows from the blurred alpha,
// bevels from two opposite offsets of it, gradient lookups, colour matrices and
// convolutions. Sizes are in device pixels: the caller gives the number of
// device pixels per stage pixel, since filter sizes follow the stage scale.

#include "player/render/Filter.h"
#include "player/render/LayerImage.h"

#include <array>
#include <cstdint>
#include <vector>

namespace player {

class FilterEffects {
public:
    /// Growth of an object's bounds under one filter.
    static FilterPadding padding(const Filter& f, double scale);
    /// Applies one filter in place; the image must already hold the filter's growth
    /// around the object.
    static void apply(const Filter& f, LayerImage& img, double scale);
    /// Applies a colour transform to premultiplied pixels.
    static void applyColorTransform(LayerImage& img, const ColorTransform& cx);

    // Building blocks, exposed for tests -------------------------------------------

    /// Width in pixels of the box of one blur pass for a blur of `blur` device pixels
    /// (fractional; 1 or less: no blur).
    static double boxWidth(double blur);
    /// Pixels one pass of a box of `width` pixels spreads a picture on each side.
    static int boxReach(double width);
    /// Passes actually run for an image of `pixels` pixels, so that hostile
    /// quality counts on large layers stay within the time budget.
    static int affordablePasses(int passes, size_t pixels);
    /// Box-blurs one 8-bit plane (`w` × `h`, packed) `passes` times with boxes
    /// `boxX` × `boxY` pixels wide; samples beyond the edge count as 0.
    static void blurPlane(uint8_t* plane, int w, int h, double boxX, double boxY, int passes);
    /// Box-blurs all four channels of premultiplied pixels.
    static void blurImage(LayerImage& img, double boxX, double boxY, int passes);
    /// A 4 × 5 colour matrix over straight colours (offsets in 0..255).
    static void colorMatrix(LayerImage& img, const std::array<float, 20>& m);
    /// A convolution as the ConvolutionFilter defines it.
    static void convolve(LayerImage& img, const Filter& f);
    /// 256 premultiplied colours of a gradient filter's colour ramp.
    static std::array<std::array<uint8_t, 4>, 256> gradientRamp(const Filter& f);

private:
    static void shadowOrGlow(const Filter& f, LayerImage& img, double scale);
    static void bevel(const Filter& f, LayerImage& img, double scale);
};

}  // namespace player
