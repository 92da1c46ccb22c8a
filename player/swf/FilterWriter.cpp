#include "player/swf/FilterWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace player {

namespace {

class Out {
public:
    std::vector<uint8_t> bytes;

    void u8(uint32_t v) { bytes.push_back(static_cast<uint8_t>(v)); }
    void s16(int32_t v)
    {
        u8(static_cast<uint32_t>(v) & 0xFF);
        u8((static_cast<uint32_t>(v) >> 8) & 0xFF);
    }
    void s32(int64_t v)
    {
        const auto u = static_cast<uint32_t>(static_cast<int32_t>(v));
        for (int i = 0; i < 4; ++i)
            u8((u >> (8 * i)) & 0xFF);
    }
    void f32(float v)
    {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        for (int i = 0; i < 4; ++i)
            u8((u >> (8 * i)) & 0xFF);
    }
    // 16.16 and 8.8 fixed point: fractions beyond the field's are cut off
    // (towards zero), as the Flash Player stores them.
    void fixed16(double v)
    {
        const double n = std::isfinite(v) ? std::clamp(std::trunc(v * 65536), -2147483648.0, 2147483647.0) : 0.0;
        s32(static_cast<int64_t>(n));
    }
    void fixed8(double v)
    {
        const double n = std::isfinite(v) ? std::clamp(std::trunc(v * 256), -32768.0, 32767.0) : 0.0;
        s16(static_cast<int32_t>(n));
    }
    void rgba(Rgba c)
    {
        u8(c.r);
        u8(c.g);
        u8(c.b);
        u8(c.a);
    }
};

// The flag byte of shadow, glow and bevel records (4 pass bits when the record
// has the on-top flag).
void flags(Out& o, const Filter& f, bool withOnTop)
{
    const uint32_t passes = static_cast<uint32_t>(std::clamp(f.passes, 0, withOnTop ? 15 : 31));
    uint32_t b = (f.inner ? 0x80u : 0u) | (f.knockout ? 0x40u : 0u) | (f.compositeSource ? 0x20u : 0u);
    if (withOnTop)
        b |= (f.onTop ? 0x10u : 0u) | passes;
    else
        b |= passes;
    o.u8(b);
}

void blurShape(Out& o, const Filter& f, bool angled)
{
    o.fixed16(f.blurX);
    o.fixed16(f.blurY);
    if (angled) {
        o.fixed16(f.angle);
        o.fixed16(f.distance);
    }
}

}  // namespace

std::vector<uint8_t> writeFilterList(const std::vector<Filter>& filters)
{
    Out o;
    const size_t count = std::min<size_t>(filters.size(), 255);
    o.u8(static_cast<uint32_t>(count));
    for (size_t i = 0; i < count; ++i) {
        const Filter& f = filters[i];
        o.u8(f.kind);
        switch (f.kind) {
        case Filter::DropShadow:
            o.rgba(f.color);
            blurShape(o, f, true);
            o.fixed8(f.strength);
            flags(o, f, false);
            break;
        case Filter::Blur:
            blurShape(o, f, false);
            o.u8(static_cast<uint32_t>(std::clamp(f.passes, 0, 31)) << 3);
            break;
        case Filter::Glow:
            o.rgba(f.color);
            blurShape(o, f, false);
            o.fixed8(f.strength);
            flags(o, f, false);
            break;
        case Filter::Bevel:
            o.rgba(f.highlight);
            o.rgba(f.color);
            blurShape(o, f, true);
            o.fixed8(f.strength);
            flags(o, f, true);
            break;
        case Filter::GradientGlow:
        case Filter::GradientBevel: {
            const size_t n = std::min<size_t>({f.gradientColors.size(), f.gradientRatios.size(), 255});
            o.u8(static_cast<uint32_t>(n));
            for (size_t k = 0; k < n; ++k)
                o.rgba(f.gradientColors[k]);
            for (size_t k = 0; k < n; ++k)
                o.u8(f.gradientRatios[k]);
            blurShape(o, f, true);
            o.fixed8(f.strength);
            flags(o, f, true);
            break;
        }
        case Filter::Convolution: {
            const bool fits = f.matrixX >= 0 && f.matrixY >= 0 && f.matrixX <= 255 && f.matrixY <= 255
                && f.matrix.size() == static_cast<size_t>(f.matrixX) * static_cast<size_t>(f.matrixY);
            o.u8(fits ? static_cast<uint32_t>(f.matrixX) : 0);
            o.u8(fits ? static_cast<uint32_t>(f.matrixY) : 0);
            o.f32(f.divisor);
            o.f32(f.bias);
            if (fits)
                for (float v : f.matrix)
                    o.f32(v);
            o.rgba(f.defaultColor);
            o.u8((f.clamp ? 2u : 0u) | (f.preserveAlpha ? 1u : 0u));
            break;
        }
        case Filter::ColorMatrix:
            for (float v : f.colorMatrix)
                o.f32(v);
            break;
        }
    }
    return std::move(o.bytes);
}

}  // namespace player
