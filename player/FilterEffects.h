#pragma once
// The pixel work of the bitmap filters over premultiplied RGBA layers: box
// blurs repeated per quality pass, shadows and glows from the blurred alpha,
// bevels from two opposite offsets of it, gradient lookups, colour matrices and
// convolutions. Sizes are in device pixels: the caller gives the number of
// device pixels per stage pixel, since filter sizes follow the stage scale.

#include "player/Filter.h"
#include "player/LayerImage.h"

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
    /// (odd, at least 1: no blur).
    static int boxWidth(double blur);
    /// Width of the box of a blur drawn at the stage's own size: the whole amount
    /// (at least 1: no blur); an even box takes half of each end pixel.
    static int wholeBoxWidth(double blur);
    /// Passes actually run for an image of `pixels` pixels, so that hostile
    /// quality counts on large layers stay within the time budget.
    static int affordablePasses(int passes, size_t pixels);
    /// Box-blurs one 8-bit plane (`w` × `h`, packed) `passes` times; samples beyond the
    /// edge count as 0.
    static void blurPlane(uint8_t* plane, int w, int h, int boxX, int boxY, int passes);
    /// Blurs one 8-bit plane as shadows, glows and bevels do: a box as wide as the blur
    /// amount (device pixels), whole taps plus two end taps weighted by the fraction
    /// left over, `passes` times; below 2 pixels an axis is left alone. Narrow blurs keep
    /// their end taps only when `unscaled` (drawn at the stage's own size).
    static void blurPlaneFractional(
        uint8_t* plane, int w, int h, double blurX, double blurY, int passes, bool unscaled = false);
    /// Pixels one pass of that blur spreads to each side.
    static int blurReach(double blur, bool unscaled = false);
    /// Box-blurs all four channels of premultiplied pixels.
    static void blurImage(LayerImage& img, int boxX, int boxY, int passes);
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
