#include "player/render/BlendMode.h"

#include <algorithm>

namespace player {

namespace {

// x / 255 rounded, for 0 <= x <= 255 * 255 * 2.
inline int div255(int x) { return (x + 128 + ((x + 128) >> 8)) >> 8; }

inline uint8_t clamp8(int v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

// Alpha of every separable mode: the union of both coverages.
inline int unionAlpha(int sa, int da) { return sa + da - div255(sa * da); }

// One channel of a separable mode in premultiplied form: the blend function
// weighted by both alphas plus each side where the other is absent.
template <typename F>
inline int separable(int s, int d, int sa, int da, F both)
{
    return div255(both(s, d, sa, da) + s * (255 - da) + d * (255 - sa));
}

template <typename Op>
void run(uint8_t* dst, const uint8_t* src, int n, const uint8_t* cov, Op op)
{
    for (int i = 0; i < n; ++i, dst += 4, src += 4) {
        int k = cov ? cov[i] : 255;
        if (k == 0)
            continue;
        uint8_t out[4];
        op(src, dst, out);
        if (k == 255) {
            dst[0] = out[0];
            dst[1] = out[1];
            dst[2] = out[2];
            dst[3] = out[3];
        } else {
            for (int c = 0; c < 4; ++c)
                dst[c] = static_cast<uint8_t>(div255(out[c] * k + dst[c] * (255 - k)));
        }
    }
}

template <typename F>
void runSeparable(uint8_t* dst, const uint8_t* src, int n, const uint8_t* cov, F both)
{
    run(dst, src, n, cov, [&](const uint8_t* s, const uint8_t* d, uint8_t* o) {
        const int sa = s[3], da = d[3];
        if (sa == 0) {
            o[0] = d[0];
            o[1] = d[1];
            o[2] = d[2];
            o[3] = d[3];
            return;
        }
        for (int c = 0; c < 3; ++c)
            o[c] = clamp8(separable(s[c], d[c], sa, da, both));
        o[3] = clamp8(unionAlpha(sa, da));
    });
}

}  // namespace

BlendMode blendModeFromByte(uint8_t b)
{
    if (b < 1 || b > 14)
        return BlendMode::Normal;
    return static_cast<BlendMode>(b);
}

void blendSpan(BlendMode mode, uint8_t* dst, const uint8_t* src, int n, const uint8_t* coverage)
{
    if (n <= 0)
        return;
    switch (mode) {
    case BlendMode::Normal:
    case BlendMode::Layer:
        run(dst, src, n, coverage, [](const uint8_t* s, const uint8_t* d, uint8_t* o) {
            const int k = 255 - s[3];
            for (int c = 0; c < 4; ++c)
                o[c] = clamp8(s[c] + div255(d[c] * k));
        });
        break;
    case BlendMode::Multiply:
        runSeparable(dst, src, n, coverage, [](int s, int d, int, int) { return s * d; });
        break;
    case BlendMode::Screen:
        runSeparable(dst, src, n, coverage, [](int s, int d, int sa, int da) { return s * da + d * sa - s * d; });
        break;
    case BlendMode::Lighten:
        runSeparable(dst, src, n, coverage, [](int s, int d, int sa, int da) { return std::max(s * da, d * sa); });
        break;
    case BlendMode::Darken:
        runSeparable(dst, src, n, coverage, [](int s, int d, int sa, int da) { return std::min(s * da, d * sa); });
        break;
    case BlendMode::Difference:
        runSeparable(dst, src, n, coverage,
            [](int s, int d, int sa, int da) { return std::abs(s * da - d * sa); });
        break;
    case BlendMode::Overlay:
        runSeparable(dst, src, n, coverage, [](int s, int d, int sa, int da) {
            if (2 * d <= da)
                return 2 * s * d;
            return sa * da - 2 * (da - d) * (sa - s);
        });
        break;
    case BlendMode::Hardlight:
        runSeparable(dst, src, n, coverage, [](int s, int d, int sa, int da) {
            if (2 * s <= sa)
                return 2 * s * d;
            return sa * da - 2 * (da - d) * (sa - s);
        });
        break;
    case BlendMode::Add:
        run(dst, src, n, coverage, [](const uint8_t* s, const uint8_t* d, uint8_t* o) {
            for (int c = 0; c < 4; ++c)
                o[c] = clamp8(s[c] + d[c]);
        });
        break;
    case BlendMode::Subtract:
        run(dst, src, n, coverage, [](const uint8_t* s, const uint8_t* d, uint8_t* o) {
            for (int c = 0; c < 3; ++c)
                o[c] = clamp8(d[c] - s[c]);
            o[3] = clamp8(unionAlpha(s[3], d[3]));
        });
        break;
    case BlendMode::Invert:
        run(dst, src, n, coverage, [](const uint8_t* s, const uint8_t* d, uint8_t* o) {
            const int sa = s[3], da = d[3];
            for (int c = 0; c < 3; ++c)
                o[c] = clamp8(div255((da - d[c]) * sa) + div255(d[c] * (255 - sa)));
            o[3] = d[3];
        });
        break;
    case BlendMode::Alpha:
        // Only where the object draws: around it the layer keeps what it holds.
        run(dst, src, n, coverage, [](const uint8_t* s, const uint8_t* d, uint8_t* o) {
            const int k = s[3] ? s[3] : 255;
            for (int c = 0; c < 4; ++c)
                o[c] = static_cast<uint8_t>(div255(d[c] * k));
        });
        break;
    case BlendMode::Erase:
        run(dst, src, n, coverage, [](const uint8_t* s, const uint8_t* d, uint8_t* o) {
            for (int c = 0; c < 4; ++c)
                o[c] = static_cast<uint8_t>(div255(d[c] * (255 - s[3])));
        });
        break;
    }
}

}  // namespace player
