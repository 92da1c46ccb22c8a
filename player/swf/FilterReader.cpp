#include "player/swf/FilterReader.h"

#include "player/swf/BitReader.h"

#include <algorithm>
#include <cmath>

namespace player {

namespace {

double clampBlur(double v) { return std::isfinite(v) ? std::clamp(v, 0.0, kMaxBlur) : 0.0; }

double clampStrength(double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 255.0) : 1.0; }

double finiteOr(double v, double fallback) { return std::isfinite(v) ? v : fallback; }

// Distances beyond this many stage pixels only move a shadow out of sight.
constexpr double kMaxDistance = 4096;

// The flag byte shared by shadow, glow and bevel records; `passBits` is 5 or 4.
void readFlags(BitReader& r, Filter& f, int passBits)
{
    f.inner = r.ub(1);
    f.knockout = r.ub(1);
    f.compositeSource = r.ub(1);
    if (passBits == 4)
        f.onTop = r.ub(1);
    f.passes = std::clamp(static_cast<int>(r.ub(passBits)), 0, kMaxBlurPasses);
    r.align();
}

void readBlurShape(BitReader& r, Filter& f, bool angled)
{
    f.blurX = clampBlur(r.fixed16());
    f.blurY = clampBlur(r.fixed16());
    if (angled) {
        f.angle = finiteOr(r.fixed16(), 0);
        f.distance = std::clamp(finiteOr(r.fixed16(), 0), -kMaxDistance, kMaxDistance);
    }
}

}  // namespace

std::vector<Filter> parseFilterList(const uint8_t* data, size_t size)
{
    std::vector<Filter> out;
    if (!data || size == 0)
        return out;
    BitReader r(data, size);
    const int count = r.u8();
    for (int i = 0; i < count && !r.overrun() && !r.atEnd(); ++i) {
        Filter f;
        const uint8_t id = r.u8();
        switch (id) {
        case Filter::DropShadow:
            f.kind = Filter::DropShadow;
            f.color = r.rgba();
            readBlurShape(r, f, true);
            f.strength = clampStrength(r.fixed8());
            readFlags(r, f, 5);
            break;
        case Filter::Blur:
            f.kind = Filter::Blur;
            readBlurShape(r, f, false);
            f.passes = std::clamp(static_cast<int>(r.ub(5)), 0, kMaxBlurPasses);
            r.align();
            break;
        case Filter::Glow:
            f.kind = Filter::Glow;
            f.color = r.rgba();
            readBlurShape(r, f, false);
            f.strength = clampStrength(r.fixed8());
            readFlags(r, f, 5);
            break;
        case Filter::Bevel:
            f.kind = Filter::Bevel;
            // Files store the highlight first, whatever the format's notes call it.
            f.highlight = r.rgba();
            f.color = r.rgba();
            readBlurShape(r, f, true);
            f.strength = clampStrength(r.fixed8());
            readFlags(r, f, 4);
            break;
        case Filter::GradientGlow:
        case Filter::GradientBevel: {
            f.kind = static_cast<Filter::Kind>(id);
            const int n = r.u8();
            for (int k = 0; k < n; ++k)
                f.gradientColors.push_back(r.rgba());
            for (int k = 0; k < n; ++k)
                f.gradientRatios.push_back(r.u8());
            readBlurShape(r, f, true);
            f.strength = clampStrength(r.fixed8());
            readFlags(r, f, 4);
            break;
        }
        case Filter::Convolution: {
            f.kind = Filter::Convolution;
            f.matrixX = r.u8();
            f.matrixY = r.u8();
            f.divisor = r.f32();
            f.bias = r.f32();
            const size_t n = static_cast<size_t>(f.matrixX) * f.matrixY;
            if (n * 4 > r.remaining())
                return out;  // damaged: the matrix runs past the record
            f.matrix.resize(n);
            for (size_t k = 0; k < n; ++k) {
                float v = r.f32();
                f.matrix[k] = std::isfinite(v) ? v : 0.f;
            }
            f.defaultColor = r.rgba();
            r.ub(6);
            f.clamp = r.ub(1);
            f.preserveAlpha = r.ub(1);
            r.align();
            if (!std::isfinite(f.divisor))
                f.divisor = 1;
            if (!std::isfinite(f.bias))
                f.bias = 0;
            // The Flash Player takes matrices up to 15 × 15; larger ones do nothing.
            if (f.matrixX > kMaxConvolutionSide || f.matrixY > kMaxConvolutionSide) {
                f.matrixX = f.matrixY = 0;
                f.matrix.clear();
            }
            break;
        }
        case Filter::ColorMatrix:
            f.kind = Filter::ColorMatrix;
            for (float& v : f.colorMatrix) {
                v = r.f32();
                if (!std::isfinite(v))
                    v = 0;
            }
            break;
        default:
            return out;  // unknown record: its size is unknown too
        }
        if (r.overrun())
            break;
        out.push_back(std::move(f));
    }
    return out;
}

}  // namespace player
