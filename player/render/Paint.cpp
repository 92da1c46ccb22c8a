#include "player/render/Paint.h"

#include <cmath>

namespace player {

namespace {

float toLinear(float c)
{
    c /= 255.f;
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

float fromLinear(float c)
{
    float v = c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1 / 2.4f) - 0.055f;
    return std::clamp(v * 255.f, 0.f, 255.f);
}

inline float applySpread(float t, uint8_t spread)
{
    if (spread == Gradient::Repeat) {
        t -= std::floor(t);
    } else if (spread == Gradient::Reflect) {
        t = std::fabs(t);
        float k = std::floor(t * 0.5f);
        t -= 2 * k;
        if (t > 1)
            t = 2 - t;
    }
    return t;
}

inline int tableIndex(float t, uint8_t spread, float offset)
{
    t = applySpread(t, spread);
    if (!(t > 0))
        return 0;
    int i = static_cast<int>(t * 256.f - offset);
    return i > 255 ? 255 : i;
}

inline void transformPixel(const uint8_t* p, const ColorTransform& cx, float* o)
{
    float a = p[3];
    if (a <= 0) {
        o[0] = o[1] = o[2] = o[3] = 0;
        return;
    }
    float ia = a > 0 ? 255.f / a : 0.f;
    float r = p[0] * ia, g = p[1] * ia, b = p[2] * ia;
    float nr = std::clamp(r * cx.rm / 256.f + cx.ra, 0.f, 255.f);
    float ng = std::clamp(g * cx.gm / 256.f + cx.ga, 0.f, 255.f);
    float nb = std::clamp(b * cx.bm / 256.f + cx.ba, 0.f, 255.f);
    float na = std::clamp(a * cx.am / 256.f + cx.aa, 0.f, 255.f);
    float k = na / 255.f;
    o[0] = nr * k;
    o[1] = ng * k;
    o[2] = nb * k;
    o[3] = na;
}

inline int wrapIndex(int i, int n, bool repeat)
{
    if (repeat) {
        i %= n;
        return i < 0 ? i + n : i;
    }
    return i < 0 ? 0 : i >= n ? n - 1 : i;
}

}  // namespace

std::shared_ptr<GradientTable> makeGradientTable(const Gradient& g, const ColorTransform& cx)
{
    auto t = std::make_shared<GradientTable>();
    std::vector<std::array<float, 4>> stops;
    std::vector<int> ratios;
    for (const GradientStop& s : g.stops) {
        Rgba c = cx.apply(s.color);
        if (g.linearRgb)
            stops.push_back({ toLinear(c.r), toLinear(c.g), toLinear(c.b), float(c.a) });
        else
            stops.push_back({ float(c.r), float(c.g), float(c.b), float(c.a) });
        ratios.push_back(s.ratio);
    }
    if (stops.empty()) {
        stops.push_back({ 0, 0, 0, 255 });
        ratios.push_back(0);
    }
    size_t n = stops.size();
    // Records that share a ratio (or go backwards) each take the next table entry;
    // the colour between two records still follows their stored ratios.
    std::vector<int> pos(n);
    for (size_t k = 0; k < n; ++k)
        pos[k] = k == 0 ? ratios[0] : std::max(ratios[k], pos[k - 1] + 1);
    size_t seg = 0;
    for (int i = 0; i < 256; ++i) {
        std::array<float, 4> c;
        while (seg + 1 < n && i >= pos[seg + 1])
            ++seg;
        if (i < pos[0]) {
            c = stops[0];
        } else if (seg + 1 >= n) {
            c = stops[n - 1];
        } else {
            int r0 = ratios[seg], r1 = ratios[seg + 1];
            float f = r1 > r0 ? float(i - r0) / float(r1 - r0) : 0.f;
            f = std::clamp(f, 0.f, 1.f);
            for (int ch = 0; ch < 4; ++ch)
                c[ch] = stops[seg][ch] + (stops[seg + 1][ch] - stops[seg][ch]) * f;
        }
        if (g.linearRgb) {
            for (int ch = 0; ch < 3; ++ch)
                c[ch] = fromLinear(c[ch]);
        }
        float a = c[3] / 255.f;
        t->colors[i] = { c[0] * a, c[1] * a, c[2] * a, c[3] };
        if (c[3] < 255)
            t->opaque = false;
    }
    return t;
}

Paint Paint::solid(Rgba c)
{
    Paint p;
    p.kind = Solid;
    float a = c.a / 255.f;
    p.color[0] = c.r * a;
    p.color[1] = c.g * a;
    p.color[2] = c.b * a;
    p.color[3] = c.a;
    p.opaque = c.a == 255;
    return p;
}

void Paint::shade(int x0, int x1, int y, float* out) const
{
    const int n = x1 - x0;
    if (kind == Solid) {
        for (int i = 0; i < n; ++i) {
            out[i * 4] = color[0];
            out[i * 4 + 1] = color[1];
            out[i * 4 + 2] = color[2];
            out[i * 4 + 3] = color[3];
        }
        return;
    }
    const double px = x0 + 0.5, py = y + 0.5;
    const float offset = wholeEntries ? 0.f : 0.5f;
    double u = inverse.mapX(px, py), v = inverse.mapY(px, py);
    const double du = inverse.a, dv = inverse.b;
    if (kind == Linear) {
        const auto& tab = table->colors;
        for (int i = 0; i < n; ++i, u += du) {
            float t = static_cast<float>((u + 16384.0) / 32768.0);
            const auto& c = tab[tableIndex(t, spread, offset)];
            std::copy(c.begin(), c.end(), out + i * 4);
        }
        return;
    }
    if (kind == Radial) {
        const auto& tab = table->colors;
        for (int i = 0; i < n; ++i, u += du, v += dv) {
            float t = static_cast<float>(std::sqrt(u * u + v * v) / 16384.0);
            const auto& c = tab[tableIndex(t, spread, offset)];
            std::copy(c.begin(), c.end(), out + i * 4);
        }
        return;
    }
    if (kind == Focal) {
        // t = |p - F| / |Q - F| where Q is where the ray from the focal point F
        // through p meets the unit circle (gradient square units).
        const auto& tab = table->colors;
        const double fx = focal;
        const double c = fx * fx - 1;  // |F|² − R²
        for (int i = 0; i < n; ++i, u += du, v += dv) {
            double dx = u / 16384.0 - fx, dy = v / 16384.0;
            double dd = dx * dx + dy * dy;
            float t = 0;
            if (dd > 0) {
                double b = fx * dx;
                double disc = b * b - dd * c;
                double s = (-b + std::sqrt(std::max(disc, 0.0))) / dd;
                t = s > 0 ? static_cast<float>(1.0 / s) : 1.f;
            }
            const auto& col = tab[tableIndex(t, spread, offset)];
            std::copy(col.begin(), col.end(), out + i * 4);
        }
        return;
    }
    // Bitmap
    const player::Bitmap& bm = *bitmap;
    const int w = bm.width, h = bm.height;
    const bool ident = cx.identity();
    const bool alphaOnly = !ident && cx.alphaOnly();
    const float am = cx.am / 256.f;
    for (int i = 0; i < n; ++i, u += du, v += dv) {
        float* o = out + i * 4;
        if (!smooth) {
            double fu = std::floor(u), fv = std::floor(v);
            if (!std::isfinite(fu) || !std::isfinite(fv)) {
                o[0] = o[1] = o[2] = o[3] = 0;
                continue;
            }
            int iu = wrapIndex(static_cast<int>(std::clamp(fu, -1e9, 1e9)), w, repeat);
            int iv = wrapIndex(static_cast<int>(std::clamp(fv, -1e9, 1e9)), h, repeat);
            const uint8_t* p = bm.at(iu, iv);
            if (ident) {
                o[0] = p[0];
                o[1] = p[1];
                o[2] = p[2];
                o[3] = p[3];
            } else if (alphaOnly) {
                float k = std::clamp(am, 0.f, 1.f);
                o[0] = p[0] * k;
                o[1] = p[1] * k;
                o[2] = p[2] * k;
                o[3] = p[3] * k;
            } else {
                transformPixel(p, cx, o);
            }
            continue;
        }
        double su = u - 0.5, sv = v - 0.5;
        double fu = std::floor(su), fv = std::floor(sv);
        if (!std::isfinite(fu) || !std::isfinite(fv)) {
            o[0] = o[1] = o[2] = o[3] = 0;
            continue;
        }
        float wx = static_cast<float>(su - fu), wy = static_cast<float>(sv - fv);
        int iu = static_cast<int>(std::clamp(fu, -1e9, 1e9)), iv = static_cast<int>(std::clamp(fv, -1e9, 1e9));
        int u0 = wrapIndex(iu, w, repeat), u1 = wrapIndex(iu + 1, w, repeat);
        int v0 = wrapIndex(iv, h, repeat), v1 = wrapIndex(iv + 1, h, repeat);
        const uint8_t *p00 = bm.at(u0, v0), *p10 = bm.at(u1, v0), *p01 = bm.at(u0, v1), *p11 = bm.at(u1, v1);
        float w00 = (1 - wx) * (1 - wy), w10 = wx * (1 - wy), w01 = (1 - wx) * wy, w11 = wx * wy;
        uint8_t px8[4];
        for (int ch = 0; ch < 4; ++ch) {
            float val = p00[ch] * w00 + p10[ch] * w10 + p01[ch] * w01 + p11[ch] * w11;
            o[ch] = val;
            px8[ch] = static_cast<uint8_t>(std::clamp(val + 0.5f, 0.f, 255.f));
        }
        if (ident)
            continue;
        if (alphaOnly) {
            float k = std::clamp(am, 0.f, 1.f);
            for (int ch = 0; ch < 4; ++ch)
                o[ch] *= k;
        } else {
            transformPixel(px8, cx, o);
        }
    }
}

}  // namespace player
