#include "player/render/FilterEffects.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace player {

namespace {

inline int div255(int x) { return (x + 128 + ((x + 128) >> 8)) >> 8; }

inline uint8_t clamp8(int v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

inline uint8_t clamp8f(float v) { return static_cast<uint8_t>(v <= 0.f ? 0 : v >= 255.f ? 255 : static_cast<int>(v + 0.5f)); }

// Pixel-passes one filter may run (a fraction of a second on a slow core, so
// that a hostile blur cannot stall the frame).
constexpr size_t kPassBudget = size_t(1) << 24;
// Multiply-adds one convolution may run; beyond it the filter is left out.
constexpr size_t kConvolutionBudget = size_t(1) << 28;
// Widest box side reach, in device pixels.
constexpr int kMaxBoxRadius = 2048;

// A box width as the Flash Player keeps it: six significant bits, rounded down,
// so that the fraction counts in 1/32 of a pixel below 2, 1/16 below 4, 1/8
// below 8 and so on; widths of 32 and more are whole. A hair of slack keeps sums
// such as 4.9 + 0.1 whole.
inline double coarseWidth(double width)
{
    if (!(width >= 1))
        return width;
    const double step = width >= 32 ? 1.0 : std::ldexp(1.0, std::ilogb(width) - 5);
    return std::floor(width / step + 1e-6) * step;
}

// One box of a blur pass: the mean over `2 r + 1` whole samples centred on each
// sample plus the next sample on either side at a fraction of full weight, so
// that a box can span a fractional number of pixels (an even width is centred
// too). The width keeps six significant bits (coarseWidth). Weights are in
// 1/256; the mean is rounded down.
struct Box {
    int r = 0;
    uint32_t edge = 0;  // weight of the two outermost samples, 0..255
    uint32_t total = 256;  // sum of all weights
    uint64_t recip = 0;  // 2^48 / total, rounded up
    explicit Box(double width)
    {
        if (!(width > 1))
            width = 1;
        width = coarseWidth(std::min(width, 2.0 * kMaxBoxRadius + 1));
        r = static_cast<int>(std::floor((width - 1) / 2));
        edge = static_cast<uint32_t>(std::lround((width - (2 * r + 1)) / 2 * 256));
        if (edge >= 256) {
            ++r;
            edge = 0;
        }
        total = 256u * static_cast<uint32_t>(2 * r + 1) + 2 * edge;
        recip = ((uint64_t(1) << 48) + total - 1) / total;
    }
    bool blurs() const { return r > 0 || edge > 0; }
    int reach() const { return r + (edge > 0 ? 1 : 0); }
    // sum: whole samples; outer: the two outermost samples together.
    uint8_t mean(uint32_t sum, uint32_t outer) const
    {
        const uint64_t weighted = uint64_t(sum) * 256 + uint64_t(outer) * edge;
        return static_cast<uint8_t>(std::min<uint64_t>((weighted * recip) >> 48, 255));
    }
};

// One box pass along rows (zero beyond the ends), `ch` interleaved channels.
// Each channel of a row is copied between zeros first so that the running sum
// needs no tests at the ends.
void boxRows(uint8_t* data, int w, int h, int ch, const Box& box, std::vector<uint8_t>& line)
{
    const int r = box.r, pad = r + 1;
    line.assign(static_cast<size_t>(w) + 2 * pad, 0);
    uint8_t* in = line.data() + pad;
    for (int y = 0; y < h; ++y) {
        uint8_t* row = data + static_cast<size_t>(y) * w * ch;
        for (int c = 0; c < ch; ++c) {
            for (int x = 0; x < w; ++x)
                in[x] = row[x * ch + c];
            uint32_t sum = 0;
            for (int x = -r; x < r; ++x)
                sum += in[x];
            if (box.edge) {
                for (int x = 0; x < w; ++x) {
                    sum += in[x + r];
                    row[x * ch + c] = box.mean(sum, uint32_t(in[x - r - 1]) + in[x + r + 1]);
                    sum -= in[x - r];
                }
            } else {
                for (int x = 0; x < w; ++x) {
                    sum += in[x + r];
                    row[x * ch + c] = box.mean(sum, 0);
                    sum -= in[x - r];
                }
            }
        }
    }
}

// One box pass along columns, a row at a time with running column sums.
void boxColumns(uint8_t* data, int w, int h, int ch, const Box& box, std::vector<uint32_t>& sums, std::vector<uint8_t>& out)
{
    const int r = box.r;
    const size_t rowLen = static_cast<size_t>(w) * ch;
    sums.assign(rowLen, 0);
    out.resize(rowLen * h);
    for (int y = 0; y < r && y < h; ++y) {
        const uint8_t* row = data + rowLen * y;
        for (size_t i = 0; i < rowLen; ++i)
            sums[i] += row[i];
    }
    for (int y = 0; y < h; ++y) {
        const int in = y + r, gone = y - r;
        if (in < h) {
            const uint8_t* row = data + rowLen * in;
            for (size_t i = 0; i < rowLen; ++i)
                sums[i] += row[i];
        }
        uint8_t* o = out.data() + rowLen * y;
        const uint8_t* above = y - r - 1 >= 0 ? data + rowLen * (y - r - 1) : nullptr;
        const uint8_t* below = y + r + 1 < h ? data + rowLen * (y + r + 1) : nullptr;
        if (box.edge && (above || below)) {
            for (size_t i = 0; i < rowLen; ++i)
                o[i] = box.mean(sums[i], (above ? above[i] : 0u) + (below ? below[i] : 0u));
        } else {
            for (size_t i = 0; i < rowLen; ++i)
                o[i] = box.mean(sums[i], 0);
        }
        if (gone >= 0) {
            const uint8_t* row = data + rowLen * gone;
            for (size_t i = 0; i < rowLen; ++i)
                sums[i] -= row[i];
        }
    }
    std::memcpy(data, out.data(), rowLen * h);
}

void boxBlur(uint8_t* data, int w, int h, int ch, double boxX, double boxY, int passes)
{
    const Box bx(boxX), by(boxY);
    if (w <= 0 || h <= 0 || (!bx.blurs() && !by.blurs()))
        return;
    passes = FilterEffects::affordablePasses(passes, static_cast<size_t>(w) * h * ch);
    std::vector<uint32_t> sums;
    std::vector<uint8_t> out;
    for (int p = 0; p < passes; ++p) {
        if (bx.blurs())
            boxRows(data, w, h, ch, bx, out);
        if (by.blurs())
            boxColumns(data, w, h, ch, by, sums, out);
    }
}

// The plane moved by (dx, dy); what comes in from outside is 0.
std::vector<uint8_t> shifted(const std::vector<uint8_t>& a, int w, int h, int dx, int dy)
{
    std::vector<uint8_t> s(a.size(), 0);
    if (std::abs(dx) >= w || std::abs(dy) >= h)
        return s;
    const int x0 = std::max(0, dx), x1 = std::min(w, w + dx);
    for (int y = std::max(0, dy); y < std::min(h, h + dy); ++y)
        std::memcpy(&s[static_cast<size_t>(y) * w + x0], &a[static_cast<size_t>(y - dy) * w + (x0 - dx)],
            static_cast<size_t>(x1 - x0));
    return s;
}

std::vector<uint8_t> alphaPlane(const LayerImage& img)
{
    std::vector<uint8_t> a(static_cast<size_t>(img.width) * img.height);
    for (size_t i = 0; i < a.size(); ++i)
        a[i] = img.px[i * 4 + 3];
    return a;
}

// The premultiplied form of a straight colour.
std::array<int, 4> premultiplied(Rgba c)
{
    return { div255(c.r * c.a), div255(c.g * c.a), div255(c.b * c.a), c.a };
}

// Offset of a shadow or bevel in whole device pixels.
void offsetOf(const Filter& f, double scale, double share, int& dx, int& dy)
{
    const double d = f.distance * scale * share;
    dx = static_cast<int>(std::lround(std::clamp(std::cos(f.angle) * d, -65536.0, 65536.0)));
    dy = static_cast<int>(std::lround(std::clamp(std::sin(f.angle) * d, -65536.0, 65536.0)));
}

// A blur of 1 leaves the picture as it is at any scale: what the stage scale
// stretches is the amount beyond that.
double scaledBox(double blur, double scale)
{
    if (!(blur > 1))
        return 1;
    return FilterEffects::boxWidth((blur - 1) * scale + 1);
}

// Strength scales the blurred alpha (fixed 8.8).
inline int strengthen(int v, int strength256) { return std::min(255, (v * strength256) >> 8); }

}  // namespace

double FilterEffects::boxWidth(double blur)
{
    if (!(blur > 1))
        return 1;
    // The Flash Player's box spans the blur amount itself, fractions included
    // to six significant bits.
    return coarseWidth(std::min(blur, 2.0 * kMaxBoxRadius + 1));
}

int FilterEffects::boxReach(double width) { return Box(width).reach(); }

int FilterEffects::affordablePasses(int passes, size_t pixels)
{
    if (passes <= 0)
        return 0;
    if (pixels == 0)
        return passes;
    const size_t most = std::max<size_t>(1, kPassBudget / pixels);
    return static_cast<int>(std::min<size_t>(static_cast<size_t>(passes), most));
}

void FilterEffects::blurPlane(uint8_t* plane, int w, int h, double boxX, double boxY, int passes)
{
    boxBlur(plane, w, h, 1, boxX, boxY, passes);
}

void FilterEffects::blurImage(LayerImage& img, double boxX, double boxY, int passes)
{
    boxBlur(img.px.data(), img.width, img.height, 4, boxX, boxY, passes);
}

FilterPadding FilterEffects::padding(const Filter& f, double scale)
{
    FilterPadding p;
    if (!(scale > 0) || !std::isfinite(scale))
        return p;
    switch (f.kind) {
    case Filter::ColorMatrix:
        return p;
    case Filter::Convolution:
        // A convolution reads its neighbours but draws no further than the object.
        return p;
    default:
        break;
    }
    const int passes = std::clamp(f.passes, 0, kMaxBlurPasses);
    const int gx = boxReach(scaledBox(f.blurX, scale)) * passes, gy = boxReach(scaledBox(f.blurY, scale)) * passes;
    p = { gx, gy, gx, gy };
    if (f.kind == Filter::DropShadow || f.kind == Filter::Bevel || f.kind == Filter::GradientBevel
        || f.kind == Filter::GradientGlow) {
        if (!f.inner) {
            int dx, dy;
            offsetOf(f, scale, 1.0, dx, dy);
            if (f.kind != Filter::DropShadow) {
                // Bevels light one side and shade the other: both directions grow.
                dx = std::abs(dx);
                dy = std::abs(dy);
                p.left += dx;
                p.top += dy;
            }
            if (dx > 0)
                p.right += dx;
            else
                p.left -= dx;
            if (dy > 0)
                p.bottom += dy;
            else
                p.top -= dy;
        }
    }
    return p;
}

void FilterEffects::apply(const Filter& f, LayerImage& img, double scale)
{
    if (img.empty() || !(scale > 0) || !std::isfinite(scale))
        return;
    switch (f.kind) {
    case Filter::Blur:
        blurImage(img, scaledBox(f.blurX, scale), scaledBox(f.blurY, scale), f.passes);
        break;
    case Filter::DropShadow:
    case Filter::Glow:
    case Filter::GradientGlow:
        shadowOrGlow(f, img, scale);
        break;
    case Filter::Bevel:
    case Filter::GradientBevel:
        bevel(f, img, scale);
        break;
    case Filter::ColorMatrix:
        colorMatrix(img, f.colorMatrix);
        break;
    case Filter::Convolution:
        convolve(img, f);
        break;
    }
}

std::array<std::array<uint8_t, 4>, 256> FilterEffects::gradientRamp(const Filter& f)
{
    std::array<std::array<uint8_t, 4>, 256> ramp {};
    const size_t n = std::min(f.gradientColors.size(), f.gradientRatios.size());
    if (n == 0)
        return ramp;
    for (int i = 0; i < 256; ++i) {
        size_t k = 0;
        while (k < n && f.gradientRatios[k] < i)
            ++k;
        Rgba c;
        if (k == 0) {
            c = f.gradientColors[0];
        } else if (k >= n) {
            c = f.gradientColors[n - 1];
        } else {
            const int r0 = f.gradientRatios[k - 1], r1 = f.gradientRatios[k];
            const double t = r1 > r0 ? double(i - r0) / (r1 - r0) : 1.0;
            const Rgba a = f.gradientColors[k - 1], b = f.gradientColors[k];
            auto mix = [t](uint8_t x, uint8_t y) { return static_cast<uint8_t>(std::lround(x + (y - x) * t)); };
            c = { mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a) };
        }
        const auto p = premultiplied(c);
        ramp[i] = { uint8_t(p[0]), uint8_t(p[1]), uint8_t(p[2]), uint8_t(p[3]) };
    }
    return ramp;
}

void FilterEffects::shadowOrGlow(const Filter& f, LayerImage& img, double scale)
{
    const int w = img.width, h = img.height;
    const size_t n = static_cast<size_t>(w) * h;
    int dx = 0, dy = 0;
    if (f.kind == Filter::DropShadow)
        offsetOf(f, scale, 1.0, dx, dy);
    std::vector<uint8_t> src = alphaPlane(img);
    std::vector<uint8_t> a = (dx || dy) ? shifted(src, w, h, dx, dy) : src;
    blurPlane(a.data(), w, h, scaledBox(f.blurX, scale), scaledBox(f.blurY, scale), f.passes);
    const int strength = static_cast<int>(std::lround(f.strength * 256));
    const bool gradient = f.kind == Filter::GradientGlow;
    const auto ramp = gradient ? gradientRamp(f) : std::array<std::array<uint8_t, 4>, 256> {};
    const auto col = premultiplied(f.color);
    const bool hide = f.knockout || !f.compositeSource;
    for (size_t i = 0; i < n; ++i) {
        uint8_t* p = &img.px[i * 4];
        const int sa = src[i];
        int v = a[i];
        if (f.inner)
            v = 255 - v;
        v = strengthen(v, strength);
        if (f.inner)
            v = div255(v * sa);
        int g[4];
        if (gradient) {
            // No glow at all shows nothing, whatever the first colour of the ramp.
            const auto& c = v > 0 ? ramp[v] : std::array<uint8_t, 4> {};
            g[0] = c[0];
            g[1] = c[1];
            g[2] = c[2];
            g[3] = c[3];
            if (f.inner) {
                for (int k = 0; k < 4; ++k)
                    g[k] = div255(g[k] * sa);
            }
        } else {
            for (int k = 0; k < 4; ++k)
                g[k] = div255(col[k] * v);
        }
        if (f.inner) {
            if (hide) {
                for (int k = 0; k < 4; ++k)
                    p[k] = clamp8(g[k]);
            } else {
                const int keep = 255 - g[3];
                for (int k = 0; k < 4; ++k)
                    p[k] = clamp8(g[k] + div255(p[k] * keep));
            }
        } else if (f.knockout) {
            const int out = 255 - sa;
            for (int k = 0; k < 4; ++k)
                p[k] = clamp8(div255(g[k] * out));
        } else if (!f.compositeSource) {
            for (int k = 0; k < 4; ++k)
                p[k] = clamp8(g[k]);
        } else {
            const int keep = 255 - sa;
            for (int k = 0; k < 4; ++k)
                p[k] = clamp8(p[k] + div255(g[k] * keep));
        }
    }
}

void FilterEffects::bevel(const Filter& f, LayerImage& img, double scale)
{
    const int w = img.width, h = img.height;
    const size_t n = static_cast<size_t>(w) * h;
    int dx, dy;
    offsetOf(f, scale, 1.0, dx, dy);
    std::vector<uint8_t> src = alphaPlane(img);
    // The shaded side: the object moved along the light; the lit side: moved against it.
    std::vector<uint8_t> shade = shifted(src, w, h, dx, dy);
    std::vector<uint8_t> lit = shifted(src, w, h, -dx, -dy);
    const double bx = scaledBox(f.blurX, scale), by = scaledBox(f.blurY, scale);
    blurPlane(shade.data(), w, h, bx, by, f.passes);
    blurPlane(lit.data(), w, h, bx, by, f.passes);
    const int strength = static_cast<int>(std::lround(f.strength * 256));
    const bool gradient = f.kind == Filter::GradientBevel;
    const auto ramp = gradient ? gradientRamp(f) : std::array<std::array<uint8_t, 4>, 256> {};
    const auto hi = premultiplied(f.highlight), sh = premultiplied(f.color);
    enum { Inner, Outer, Full } type = f.onTop ? Full : f.inner ? Inner : Outer;
    for (size_t i = 0; i < n; ++i) {
        uint8_t* p = &img.px[i * 4];
        const int sa = src[i];
        const int d = static_cast<int>(lit[i]) - static_cast<int>(shade[i]);
        int g[4];
        if (gradient) {
            const int amount = std::clamp((d * strength) >> 8, -255, 255);
            const auto& c = ramp[std::clamp(128 + amount / 2, 0, 255)];
            for (int k = 0; k < 4; ++k)
                g[k] = c[k];
        } else {
            // Strength multiplies the difference of the two blurred copies, up to opaque;
            // the colour's own alpha then scales what is left.
            const int amount = std::min(255, (std::abs(d) * strength) >> 8);
            const auto& c = d >= 0 ? hi : sh;
            for (int k = 0; k < 4; ++k)
                g[k] = div255(c[k] * amount);
        }
        if (f.knockout) {
            // The bevel alone, kept to its side of the object's edge.
            const int m = type == Inner ? sa : type == Outer ? 255 - sa : 255;
            for (int k = 0; k < 4; ++k)
                p[k] = clamp8(div255(g[k] * m));
        } else if (type == Inner) {
            // Painted onto the object only: the object's alpha is kept.
            const int keep = 255 - g[3];
            for (int k = 0; k < 4; ++k)
                p[k] = clamp8(div255(g[k] * sa) + div255(p[k] * keep));
        } else if (type == Outer) {
            // Painted behind the object: it shows only where the object lets it through.
            const int keep = 255 - p[3];
            for (int k = 0; k < 4; ++k)
                p[k] = clamp8(p[k] + div255(g[k] * keep));
        } else {
            const int keep = 255 - g[3];
            for (int k = 0; k < 4; ++k)
                p[k] = clamp8(g[k] + div255(p[k] * keep));
        }
    }
}

void FilterEffects::colorMatrix(LayerImage& img, const std::array<float, 20>& m)
{
    const size_t n = static_cast<size_t>(img.width) * img.height;
    for (size_t i = 0; i < n; ++i) {
        uint8_t* p = &img.px[i * 4];
        float c[4];
        const int a = p[3];
        for (int k = 0; k < 3; ++k)
            c[k] = a ? std::min(255.f, p[k] * 255.f / a) : 0.f;
        c[3] = static_cast<float>(a);
        float o[4];
        for (int r = 0; r < 4; ++r) {
            const float* row = &m[r * 5];
            o[r] = row[0] * c[0] + row[1] * c[1] + row[2] * c[2] + row[3] * c[3] + row[4];
        }
        const uint8_t oa = clamp8f(o[3]);
        for (int k = 0; k < 3; ++k)
            p[k] = static_cast<uint8_t>(div255(clamp8f(o[k]) * oa));
        p[3] = oa;
    }
}

void FilterEffects::convolve(LayerImage& img, const Filter& f)
{
    const int mx = f.matrixX, my = f.matrixY;
    const int w = img.width, h = img.height;
    if (mx <= 0 || my <= 0 || f.matrix.size() != static_cast<size_t>(mx) * my || w <= 0 || h <= 0)
        return;
    const size_t n = static_cast<size_t>(w) * h;
    if (n * f.matrix.size() * 4 > kConvolutionBudget)
        return;  // too costly for one frame: the object shows unfiltered
    const float div = f.divisor != 0 ? f.divisor : 1.f;
    const int cx = mx / 2, cy = my / 2;
    // Works on straight colours.
    std::vector<float> straight(n * 4);
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* p = &img.px[i * 4];
        const float a = p[3];
        for (int k = 0; k < 3; ++k)
            straight[i * 4 + k] = a > 0 ? std::min(255.f, p[k] * 255.f / a) : 0.f;
        straight[i * 4 + 3] = a;
    }
    const float def[4] = { float(f.defaultColor.r), float(f.defaultColor.g), float(f.defaultColor.b),
        float(f.defaultColor.a) };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float acc[4] = { 0, 0, 0, 0 };
            for (int j = 0; j < my; ++j) {
                int sy = y + j - cy;
                bool outY = sy < 0 || sy >= h;
                if (outY && f.clamp)
                    sy = std::clamp(sy, 0, h - 1);
                for (int i = 0; i < mx; ++i) {
                    const float k = f.matrix[static_cast<size_t>(j) * mx + i];
                    if (k == 0)
                        continue;
                    int sx = x + i - cx;
                    bool outX = sx < 0 || sx >= w;
                    const float* s;
                    if ((outX || outY) && !f.clamp) {
                        s = def;
                    } else {
                        sx = std::clamp(sx, 0, w - 1);
                        s = &straight[(static_cast<size_t>(sy) * w + sx) * 4];
                    }
                    acc[0] += k * s[0];
                    acc[1] += k * s[1];
                    acc[2] += k * s[2];
                    acc[3] += k * s[3];
                }
            }
            uint8_t* p = &img.px[(static_cast<size_t>(y) * w + x) * 4];
            const uint8_t a = f.preserveAlpha ? p[3] : clamp8f(acc[3] / div + f.bias);
            for (int k = 0; k < 3; ++k)
                p[k] = static_cast<uint8_t>(div255(clamp8f(acc[k] / div + f.bias) * a));
            p[3] = a;
        }
    }
}

void FilterEffects::applyColorTransform(LayerImage& img, const ColorTransform& cx)
{
    if (cx.identity())
        return;
    const size_t n = static_cast<size_t>(img.width) * img.height;
    if (cx.alphaOnly()) {
        const int am = std::clamp<int>(cx.am, 0, 256);
        for (size_t i = 0; i < n * 4; ++i)
            img.px[i] = static_cast<uint8_t>((img.px[i] * am + 128) >> 8);
        return;
    }
    for (size_t i = 0; i < n; ++i) {
        uint8_t* p = &img.px[i * 4];
        const int a = p[3];
        Rgba s { 0, 0, 0, 0 };
        if (a > 0)
            s = { clamp8(p[0] * 255 / a), clamp8(p[1] * 255 / a), clamp8(p[2] * 255 / a), uint8_t(a) };
        const Rgba t = cx.apply(s);
        p[0] = static_cast<uint8_t>(div255(t.r * t.a));
        p[1] = static_cast<uint8_t>(div255(t.g * t.a));
        p[2] = static_cast<uint8_t>(div255(t.b * t.a));
        p[3] = t.a;
    }
}

}  // namespace player
