#include "player/render/Stroker.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace player {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

void Stroker::polygon(Rasterizer& ras, const double* xy, int n, int style, const Matrix* xf)
{
    if (xf) {
        // Outline made in the shape's own space: map it to the device.
        double mapped[2 * 132];
        if (n > 132)
            return;
        for (int i = 0; i < n; ++i) {
            mapped[2 * i] = xf->mapX(xy[2 * i], xy[2 * i + 1]);
            mapped[2 * i + 1] = xf->mapY(xy[2 * i], xy[2 * i + 1]);
        }
        polygon(ras, mapped, n, style, nullptr);
        return;
    }
    double area = 0;
    for (int i = 0; i < n; ++i) {
        int j = (i + 1) % n;
        area += xy[2 * i] * xy[2 * j + 1] - xy[2 * j] * xy[2 * i + 1];
    }
    if (area == 0)
        return;
    // Same winding for every piece: overlapping pieces add up instead of cancelling.
    bool flip = area < 0;
    for (int i = 0; i < n; ++i) {
        int j = (i + 1) % n;
        if (flip)
            ras.addLine(xy[2 * i], xy[2 * i + 1], xy[2 * j], xy[2 * j + 1], style, -1);
        else
            ras.addLine(xy[2 * i], xy[2 * i + 1], xy[2 * j], xy[2 * j + 1], -1, style);
    }
}

namespace {

// Round caps and dots come from tables made once, so that drawing them costs no
// trigonometry: the circles of every side count they use.
struct RoundTables {
    static constexpr int kMinSides = 8, kMaxSides = 128;
    // Circle of n sides: cos, sin of 2 pi i / n at first[n] ... first[n] + n - 1.
    std::vector<double> cosines, sines;
    int first[kMaxSides + 1] = {};
    double cosHalfStep[kMaxSides + 1] = {};  // cos(pi / n)
    double grow[kMaxSides + 1] = {};         // (1 + 1 / cos(pi / n)) / 2

    RoundTables()
    {
        for (int n = kMinSides; n <= kMaxSides; ++n) {
            first[n] = static_cast<int>(cosines.size());
            for (int i = 0; i < n; ++i) {
                const double t = 2 * kPi * i / n;
                cosines.push_back(std::cos(t));
                sines.push_back(std::sin(t));
            }
            cosHalfStep[n] = std::cos(kPi / n);
            grow[n] = (1 + 1 / std::cos(kPi / n)) / 2;
        }
    }

    static const RoundTables& get()
    {
        static const RoundTables tables;
        return tables;
    }
};

}  // namespace

void Stroker::arcFan(Rasterizer& ras, double cx, double cy, double r, double n0x, double n0y, double n1x,
    double n1y, int style, const Matrix* xf)
{
    // The shorter way round from centre + n0 to centre + n1 (both r long), cut into
    // equal chords a tenth of a pixel deep with their ends on the circle, closed
    // through the centre. The chord count comes from comparing cosines with those
    // of whole chords, and the chords from turning n0 by the angle of one chord:
    // most joins take one or two chords, which need no trigonometry at all.
    const double tol = 0.1 / (xf ? std::max(xf->maxScale(), 1e-9) : 1.0);
    const double rr = r * r;
    if (!(rr > 0))
        return;
    const double c = std::clamp((n0x * n1x + n0y * n1y) / rr, -1.0, 1.0);
    const double turn = (n0x * n1y - n0y * n1x) >= 0 ? 1.0 : -1.0;
    // Chord angles depend on tolerance / radius alone, the same for every join of a
    // line: the last ones found are kept.
    struct Chords {
        double ratio = -1;
        double step = 0;
        double cosines[65] = {};  // cos(k step) while k step < pi, else -2
    };
    thread_local Chords chords;
    const double ratio = r > tol ? tol / r : 2.0;
    if (ratio != chords.ratio) {
        chords.ratio = ratio;
        chords.step = r > tol ? 2 * std::acos(1 - ratio) : kPi;
        for (int k = 0; k <= 64; ++k)
            chords.cosines[k] = k * chords.step < kPi ? std::cos(k * chords.step) : -2.0;
    }
    int n = 1;
    while (n < 64 && c < chords.cosines[n])
        ++n;
    double xy[2 * 66];
    xy[0] = cx;
    xy[1] = cy;
    xy[2] = cx + n0x;
    xy[3] = cy + n0y;
    if (n > 1) {
        double cd, sd;
        if (n == 2) {
            cd = std::sqrt((1 + c) / 2);
            sd = std::sqrt(std::max(0.0, (1 - c) / 2));
        } else {
            const double a = std::acos(c) / n;
            cd = std::cos(a);
            sd = std::sin(a);
        }
        sd *= turn;
        double px = n0x, py = n0y;
        for (int i = 1; i < n; ++i) {
            const double qx = px * cd - py * sd, qy = px * sd + py * cd;
            px = qx;
            py = qy;
            xy[2 + 2 * i] = cx + px;
            xy[3 + 2 * i] = cy + py;
        }
    }
    xy[2 + 2 * n] = cx + n1x;
    xy[3 + 2 * n] = cy + n1y;
    polygon(ras, xy, n + 2, style, xf);
}

void Stroker::circle(Rasterizer& ras, double cx, double cy, double r, int style, const Matrix* xf)
{
    // As many sides as keep the polygon within a twentieth of a pixel of the circle.
    const RoundTables& t = RoundTables::get();
    int n = RoundTables::kMinSides;
    const double unit = xf ? 1 / std::max(xf->maxScale(), 1e-9) : 1.0;
    if (r > 0.5 * unit) {
        const double limit = std::max(-1.0, 1 - 0.05 * unit / r);
        while (n < RoundTables::kMaxSides && t.cosHalfStep[n] < limit)
            ++n;
    }
    // Vertices slightly outside the circle so the polygon's area matches it:
    // an inscribed polygon makes round caps and joins visibly thin.
    const double rr = r * t.grow[n];
    double xy[2 * RoundTables::kMaxSides];
    const double* cs = t.cosines.data() + t.first[n];
    const double* sn = t.sines.data() + t.first[n];
    for (int i = 0; i < n; ++i) {
        xy[2 * i] = cx + rr * cs[i];
        xy[2 * i + 1] = cy + rr * sn[i];
    }
    polygon(ras, xy, n, style, xf);
}

void Stroker::pixelLine(Rasterizer& ras, const float* pts, size_t count, bool closed, int style)
{
    // One device pixel thick across the line's minor axis, as thin lines are drawn
    // by the Flash Player: a shallow line covers one pixel per column.
    size_t segs = closed ? count : count - 1;
    for (size_t i = 0; i < segs && count >= 2; ++i) {
        size_t j = (i + 1) % count;
        double x0 = pts[2 * i], y0 = pts[2 * i + 1], x1 = pts[2 * j], y1 = pts[2 * j + 1];
        if (x0 == x1 && y0 == y1)
            continue;
        double ox = 0, oy = 0;
        if (std::fabs(x1 - x0) >= std::fabs(y1 - y0))
            oy = 0.5;
        else
            ox = 0.5;
        double q[8] = { x0 - ox, y0 - oy, x1 - ox, y1 - oy, x1 + ox, y1 + oy, x0 + ox, y0 + oy };
        polygon(ras, q, 4, style);
    }
}

void Stroker::stroke(Rasterizer& ras, const float* pts, size_t count, bool closed, double hw, const LineStyle& ls,
    int style, const Matrix* xf)
{
    if (count == 0 || !(hw > 0))
        return;
    // Drop repeated points so every segment has a direction.
    thread_local std::vector<double> scratch;
    std::vector<double>& p = scratch;
    p.clear();
    for (size_t i = 0; i < count; ++i) {
        double x = pts[2 * i], y = pts[2 * i + 1];
        if (!p.empty() && std::fabs(p[p.size() - 2] - x) < 1e-6 && std::fabs(p.back() - y) < 1e-6)
            continue;
        p.push_back(x);
        p.push_back(y);
    }
    size_t n = p.size() / 2;
    if (closed && n >= 2 && std::fabs(p[0] - p[2 * n - 2]) < 1e-6 && std::fabs(p[1] - p[2 * n - 1]) < 1e-6) {
        p.resize(p.size() - 2);
        --n;
    }
    if (n == 1) {
        // A dot: round caps draw a disc, square caps a square.
        if (ls.startCap == LineStyle::RoundCap)
            circle(ras, p[0], p[1], hw, style, xf);
        else if (ls.startCap == LineStyle::SquareCap) {
            double q[8] = { p[0] - hw, p[1] - hw, p[0] + hw, p[1] - hw, p[0] + hw, p[1] + hw, p[0] - hw, p[1] + hw };
            polygon(ras, q, 4, style, xf);
        }
        return;
    }
    if (closed && n < 3)
        closed = false;
    const size_t segs = closed ? n : n - 1;
    for (size_t i = 0; i < segs; ++i) {
        size_t j = (i + 1) % n;
        double x0 = p[2 * i], y0 = p[2 * i + 1], x1 = p[2 * j], y1 = p[2 * j + 1];
        double dx = x1 - x0, dy = y1 - y0;
        double len = std::sqrt(dx * dx + dy * dy);
        double ux = dx / len, uy = dy / len;
        double nx = -uy * hw, ny = ux * hw;
        if (!closed) {
            if (i == 0 && ls.startCap == LineStyle::SquareCap) {
                x0 -= ux * hw;
                y0 -= uy * hw;
            }
            if (i == segs - 1 && ls.endCap == LineStyle::SquareCap) {
                x1 += ux * hw;
                y1 += uy * hw;
            }
        }
        double q[8] = { x0 + nx, y0 + ny, x1 + nx, y1 + ny, x1 - nx, y1 - ny, x0 - nx, y0 - ny };
        polygon(ras, q, 4, style, xf);
    }
    // Joins at inner vertices (every vertex of a closed run).
    size_t firstJoin = closed ? 0 : 1, lastJoin = closed ? n : n - 1;
    for (size_t k = firstJoin; k < lastJoin; ++k) {
        size_t i = (k + n - 1) % n, j = (k + 1) % n;
        double px = p[2 * k], py = p[2 * k + 1];
        double ax = px - p[2 * i], ay = py - p[2 * i + 1];
        double bx = p[2 * j] - px, by = p[2 * j + 1] - py;
        double la = std::sqrt(ax * ax + ay * ay), lb = std::sqrt(bx * bx + by * by);
        ax /= la;
        ay /= la;
        bx /= lb;
        by /= lb;
        double cross = ax * by - ay * bx, dot = ax * bx + ay * by;
        if (dot > 0.99995 && std::fabs(cross) < 0.01)
            continue;  // practically straight: the quads already meet
        // Outer side is where the turn opens.
        double s = cross > 0 ? -1 : 1;
        double n0x = -ay * hw * s, n0y = ax * hw * s;
        double n1x = -by * hw * s, n1y = bx * hw * s;
        if (ls.join == LineStyle::RoundJoin) {
            // Gentle turns (the points of a flattened curve) need only the wedge between
            // the two segments; a disc is drawn where the turn shows.
            if (dot > 0.96) {
                double t[6] = { px, py, px + n0x, py + n0y, px + n1x, py + n1y };
                polygon(ras, t, 3, style, xf);
            } else {
                arcFan(ras, px, py, hw, n0x, n0y, n1x, n1y, style, xf);
            }
            continue;
        }
        if (ls.join == LineStyle::MiterJoin) {
            double cosHalf = std::sqrt(std::max(0.0, (1 + dot) / 2));
            double limit = std::max(1.0, ls.miterLimit);
            if (cosHalf > 1e-9 && 1 / cosHalf <= limit) {
                double mx = n0x + n1x, my = n0y + n1y;
                double ml = std::sqrt(mx * mx + my * my);
                if (ml > 1e-12) {
                    double dist = hw / cosHalf;
                    double q[8] = { px, py, px + n0x, py + n0y, px + mx / ml * dist, py + my / ml * dist, px + n1x,
                        py + n1y };
                    polygon(ras, q, 4, style, xf);
                    continue;
                }
            }
        }
        double t[6] = { px, py, px + n0x, py + n0y, px + n1x, py + n1y };
        polygon(ras, t, 3, style, xf);
    }
    if (!closed) {
        if (ls.startCap == LineStyle::RoundCap)
            circle(ras, p[0], p[1], hw, style, xf);
        if (ls.endCap == LineStyle::RoundCap)
            circle(ras, p[2 * n - 2], p[2 * n - 1], hw, style, xf);
    }
}

}  // namespace player
