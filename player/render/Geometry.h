#pragma once
// Small value types shared by the whole engine: twip rectangles, 2-D affine
// matrices, colours and colour transforms as the SWF format defines them.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace player {

/// Axis-aligned rectangle; in twips for definitions, in pixels once transformed.
struct Rect {
    double xmin = 0, ymin = 0, xmax = 0, ymax = 0;

    bool operator==(const Rect&) const = default;
    /// True when the rectangle encloses no area.
    bool empty() const { return !(xmax > xmin && ymax > ymin); }
    /// Grows to include the point.
    void include(double x, double y)
    {
        xmin = std::min(xmin, x);
        ymin = std::min(ymin, y);
        xmax = std::max(xmax, x);
        ymax = std::max(ymax, y);
    }
    /// The smallest rectangle holding both (an empty operand is ignored).
    static Rect unite(const Rect& a, const Rect& b)
    {
        if (a.empty())
            return b;
        if (b.empty())
            return a;
        return { std::min(a.xmin, b.xmin), std::min(a.ymin, b.ymin), std::max(a.xmax, b.xmax),
            std::max(a.ymax, b.ymax) };
    }
    /// The common part of two rectangles (empty when they do not meet).
    static Rect intersect(const Rect& a, const Rect& b)
    {
        return { std::max(a.xmin, b.xmin), std::max(a.ymin, b.ymin), std::min(a.xmax, b.xmax),
            std::min(a.ymax, b.ymax) };
    }
    /// An inverted rectangle that include() can grow from.
    static Rect none() { return { 1e300, 1e300, -1e300, -1e300 }; }
};

/// Affine matrix mapping (x, y) to (a·x + c·y + tx, b·x + d·y + ty), as in SWF MATRIX
/// (a = scaleX, b = rotateSkew0, c = rotateSkew1, d = scaleY).
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    double mapX(double x, double y) const { return a * x + c * y + tx; }
    double mapY(double x, double y) const { return b * x + d * y + ty; }

    /// this ∘ m: applies m first, then this.
    Matrix operator*(const Matrix& m) const
    {
        return { a * m.a + c * m.b, b * m.a + d * m.b, a * m.c + c * m.d, b * m.c + d * m.d,
            a * m.tx + c * m.ty + tx, b * m.tx + d * m.ty + ty };
    }
    double determinant() const { return a * d - b * c; }
    /// The inverse; a singular matrix inverts to all zeros (maps everything to one point).
    Matrix inverted() const
    {
        double det = determinant();
        if (det == 0 || !std::isfinite(det))
            return { 0, 0, 0, 0, 0, 0 };
        double id = 1.0 / det;
        Matrix r;
        r.a = d * id;
        r.b = -b * id;
        r.c = -c * id;
        r.d = a * id;
        r.tx = -(r.a * tx + r.c * ty);
        r.ty = -(r.b * tx + r.d * ty);
        return r;
    }
    /// Largest stretch the matrix applies to any direction (for curve flattening tolerances).
    double maxScale() const
    {
        double sx = std::sqrt(a * a + b * b), sy = std::sqrt(c * c + d * d);
        return std::max(sx, sy);
    }
    /// Maps a rectangle and returns the bounds of the result.
    Rect mapRect(const Rect& r) const
    {
        if (r.empty())
            return r;
        Rect o = Rect::none();
        o.include(mapX(r.xmin, r.ymin), mapY(r.xmin, r.ymin));
        o.include(mapX(r.xmax, r.ymin), mapY(r.xmax, r.ymin));
        o.include(mapX(r.xmin, r.ymax), mapY(r.xmin, r.ymax));
        o.include(mapX(r.xmax, r.ymax), mapY(r.xmax, r.ymax));
        return o;
    }
    static Matrix translate(double x, double y) { return { 1, 0, 0, 1, x, y }; }
    static Matrix scale(double sx, double sy) { return { sx, 0, 0, sy, 0, 0 }; }
    bool operator==(const Matrix&) const = default;
};

/// Straight (not premultiplied) colour with alpha.
struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Rgba&) const = default;
};

/// SWF colour transform: each channel c becomes clamp(c·mult/256 + add).
struct ColorTransform {
    int16_t rm = 256, gm = 256, bm = 256, am = 256;
    int16_t ra = 0, ga = 0, ba = 0, aa = 0;

    bool identity() const { return rm == 256 && gm == 256 && bm == 256 && am == 256 && !ra && !ga && !ba && !aa; }
    /// Changes only the alpha multiplier (common fades).
    bool alphaOnly() const { return rm == 256 && gm == 256 && bm == 256 && !ra && !ga && !ba && !aa; }

    static uint8_t clampChannel(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }
    Rgba apply(Rgba c) const
    {
        return { clampChannel((c.r * rm >> 8) + ra), clampChannel((c.g * gm >> 8) + ga),
            clampChannel((c.b * bm >> 8) + ba), clampChannel((c.a * am >> 8) + aa) };
    }
    /// parent ∘ child: the child's transform applies first.
    ColorTransform operator*(const ColorTransform& child) const
    {
        auto mulc = [](int p, int c) { return static_cast<int16_t>(std::clamp(p * c >> 8, -32768, 32767)); };
        auto addc = [](int pm, int ca, int pa) {
            return static_cast<int16_t>(std::clamp((ca * pm >> 8) + pa, -32768, 32767));
        };
        ColorTransform r;
        r.rm = mulc(rm, child.rm);
        r.gm = mulc(gm, child.gm);
        r.bm = mulc(bm, child.bm);
        r.am = mulc(am, child.am);
        r.ra = addc(rm, child.ra, ra);
        r.ga = addc(gm, child.ga, ga);
        r.ba = addc(bm, child.ba, ba);
        r.aa = addc(am, child.aa, aa);
        return r;
    }
    bool operator==(const ColorTransform&) const = default;
};

}  // namespace player
