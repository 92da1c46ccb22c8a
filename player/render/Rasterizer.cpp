#include "player/render/Rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace player {

void Rasterizer::begin(const PixelRect& clip, bool antialias, int rowFrom, int rowTo)
{
    clip_ = clip;
    aa_ = antialias;
    rowLo_ = std::max(clip.y0, rowFrom);
    rowHi_ = std::max(rowLo_, std::min(clip.y1, rowTo));
    int h = std::max(0, clip.y1 - clip.y0);
    if (static_cast<int>(rows_.size()) < h)
        rows_.resize(h);
    rowMin_ = h;
    rowMax_ = -1;
}

inline void Rasterizer::addCell(int y, int x, int style, float cover, float area)
{
    std::vector<Cell>& row = rows_[y];
    if (!row.empty()) {
        Cell& last = row.back();
        if (last.x == x && last.style == style) {
            last.cover += cover;
            last.area += area;
            return;
        }
    }
    row.push_back({ x, style, cover, area });
    if (y < rowMin_)
        rowMin_ = y;
    if (y > rowMax_)
        rowMax_ = y;
}

void Rasterizer::addLine(double x0, double y0, double x1, double y1, int left, int right)
{
    if (y0 == y1 || !std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
        return;
    // Keep absurd coordinates in a range where the arithmetic stays exact enough.
    const double lim = 1e7;
    x0 = std::clamp(x0, -lim, lim);
    x1 = std::clamp(x1, -lim, lim);
    y0 = std::clamp(y0, -lim, lim);
    y1 = std::clamp(y1, -lim, lim);
    // The right-hand fill of a line walked downwards lies to its left in x: with
    // coverage summed from the left, the right style takes the negative sign.
    if (!aa_) {
        sampleCentres(x0, y0, x1, y1, left, right);
        return;
    }
    if (left >= 0)
        addSide(x0, y0, x1, y1, left, 1.f);
    if (right >= 0)
        addSide(x0, y0, x1, y1, right, -1.f);
}

void Rasterizer::addSide(double x0, double y0, double x1, double y1, int style, float sign)
{
    if (y0 > y1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
        sign = -sign;
    }
    const double cy0 = clip_.y0, cy1 = clip_.y1;
    if (y1 <= cy0 || y0 >= cy1)
        return;
    const double dxdy = (x1 - x0) / (y1 - y0);
    if (y0 < cy0) {
        x0 += (cy0 - y0) * dxdy;
        y0 = cy0;
    }
    if (y1 > cy1) {
        x1 -= (y1 - cy1) * dxdy;
        y1 = cy1;
    }
    if (y1 <= rowLo_ || y0 >= rowHi_)
        return;  // misses the rows drawn
    const double cx0 = clip_.x0, cx1 = clip_.x1;
    if (x0 >= cx1 && x1 >= cx1)
        return;  // right of the clip: changes nothing visible
    if (x0 <= cx0 && x1 <= cx0) {
        walkAA(cx0, y0, cx0, y1, style, sign);
        return;
    }
    // Split where the line crosses the clip's left and right edges; the part left of
    // the clip becomes a vertical line on its edge (it covers everything right of it).
    double ts[4] = { 0, 1, 1, 1 };
    int nt = 1;
    const double dx = x1 - x0;
    for (double edge : { cx0, cx1 }) {
        if (dx != 0) {
            double t = (edge - x0) / dx;
            if (t > 0 && t < 1)
                ts[nt++] = t;
        }
    }
    if (nt == 3 && ts[2] < ts[1])
        std::swap(ts[1], ts[2]);
    ts[nt] = 1;
    for (int i = 0; i < nt; ++i) {
        double ta = ts[i], tb = ts[i + 1];
        if (tb <= ta)
            continue;
        double xa = x0 + dx * ta, ya = y0 + (y1 - y0) * ta;
        double xb = x0 + dx * tb, yb = y0 + (y1 - y0) * tb;
        double xm = (xa + xb) * 0.5;
        if (xm >= cx1)
            continue;
        if (xm <= cx0) {
            xa = xb = cx0;
        } else {
            xa = std::clamp(xa, cx0, cx1);
            xb = std::clamp(xb, cx0, cx1);
        }
        walkAA(xa, ya, xb, yb, style, sign);
    }
}

namespace {

// Floor and ceiling of a / b for b > 0.
inline int64_t floorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
inline int64_t ceilDiv(int64_t a, int64_t b) { return -floorDiv(-a, b); }

// v rounded to the nearest 1/256, halves away from zero, as a count of 1/256ths
// (the same as llround(v * 256) without the library call).
inline int64_t toFixed(double v)
{
    const double lim = double(1 << 22);  // keeps the products of sampleCentres within 64 bits
    const double s = std::clamp(v, -lim, lim) * 256.0;
    int64_t r = static_cast<int64_t>(s);  // towards zero
    const double rest = s - static_cast<double>(r);
    if (rest >= 0.5)
        ++r;
    else if (rest <= -0.5)
        --r;
    return r;
}

}  // namespace

void Rasterizer::sampleCentres(double x0, double y0, double x1, double y1, int left, int right)
{
    // Winding sampled at pixel centres, with points held to 1/256 pixel as graphics
    // hardware holds them: the test is exact, so a centre lying on an edge goes to
    // the side right of (or below) it and shared edges never leave gaps or overlaps.
    if (left < 0 && right < 0)
        return;
    int64_t X0 = toFixed(x0), Y0 = toFixed(y0), X1 = toFixed(x1), Y1 = toFixed(y1);
    if (Y0 == Y1)
        return;
    float sign = 1.f;
    if (Y0 > Y1) {
        std::swap(X0, X1);
        std::swap(Y0, Y1);
        sign = -sign;
    }
    // Rows whose centre (row + 1/2) lies in [y0, y1).
    int64_t rs = ceilDiv(Y0 - 128, 256), re = ceilDiv(Y1 - 128, 256);
    rs = std::max<int64_t>(rs, rowLo_);
    re = std::min<int64_t>(re, rowHi_);
    if (rs >= re)
        return;
    const int64_t dX = X1 - X0, dY = Y1 - Y0;
    // The first pixel whose centre lies at or right of the crossing of row r is
    // ceil(N(r) / D), with N growing by 256 dX a row: one division for the line,
    // then exact integer steps (quotient and remainder) from row to row.
    const int64_t D = 256 * dY;
    const int64_t yc = rs * 256 + 128;
    const int64_t n = X0 * dY + (yc - Y0) * dX - 128 * dY;
    int64_t ix = ceilDiv(n, D);
    int64_t rest = ix * D - n;  // in [0, D)
    const int64_t stepQ = floorDiv(256 * dX, D);
    const int64_t stepR = 256 * dX - stepQ * D;  // in [0, D)
    const int xLimit = clip_.x1, xStart = clip_.x0;
    for (int64_t row = rs; row < re; ++row) {
        if (ix < xLimit) {
            const int x = ix < xStart ? xStart : static_cast<int>(ix);
            const int r = static_cast<int>(row) - clip_.y0;
            if (left >= 0)
                addCell(r, x, left, sign, sign);
            if (right >= 0)
                addCell(r, x, right, -sign, -sign);
        }
        ix += stepQ;
        rest -= stepR;
        if (rest < 0) {
            rest += D;
            ++ix;
        }
    }
}

void Rasterizer::walkAA(double x0, double y0, double x1, double y1, int style, float sign)
{
    if (y1 <= y0)
        return;
    // Coverage as 4 x 4 samples a pixel, at the centres of its sixteenths: each
    // quarter row whose sample line (k + 1/2) / 4 lies in [y0, y1) adds a quarter
    // of cover, and the samples of the crossing pixel at or right of the line
    // count for its area. A sample on the line goes to the side right of it, so
    // a diagonal through a pixel's corners covers 6 of its 16 samples. Every
    // quarter row is worked out from the line's ends, so that drawing only some
    // rows (a band of the target) leaves them exactly as drawing all of them does.
    const double dxdy = (x1 - x0) / (y1 - y0);
    int64_t k0 = static_cast<int64_t>(std::ceil(y0 * 4 - 0.5));
    int64_t k1 = static_cast<int64_t>(std::ceil(y1 * 4 - 0.5));
    k0 = std::max<int64_t>(k0, int64_t(rowLo_) * 4);
    k1 = std::min<int64_t>(k1, int64_t(rowHi_) * 4);
    for (int64_t k = k0; k < k1; ++k) {
        const double xc = x0 + ((k + 0.5) * 0.25 - y0) * dxdy;
        // The first sample column at or right of the crossing, and its pixel.
        const int64_t s = static_cast<int64_t>(std::ceil(xc * 4 - 0.5));
        const int64_t cell = s >= 0 ? s / 4 : -((-s + 3) / 4);
        if (cell >= clip_.x1)
            continue;
        const int inside = 4 - static_cast<int>(s - cell * 4);
        const int row = static_cast<int>(k >= 0 ? k / 4 : -((-k + 3) / 4));
        addCell(row - clip_.y0, static_cast<int>(cell), style, sign * 0.25f, sign * float(inside) / 16.f);
    }
}

namespace {

// Writes one premultiplied colour (0..255 floats) over a destination pixel: the
// last step of a pass, shared by both ways of filling so that they agree exactly.
inline void blendPixel(uint8_t* d, float cr, float cg, float cb, float ca)
{
    if (ca <= 0.001f && cr <= 0.001f && cg <= 0.001f && cb <= 0.001f)
        return;
    if (ca >= 254.5f) {
        d[0] = static_cast<uint8_t>(std::clamp(cr + 0.5f, 0.f, 255.f));
        d[1] = static_cast<uint8_t>(std::clamp(cg + 0.5f, 0.f, 255.f));
        d[2] = static_cast<uint8_t>(std::clamp(cb + 0.5f, 0.f, 255.f));
        d[3] = 255;
        return;
    }
    float k = 1.f - ca * (1.f / 255.f);
    d[0] = static_cast<uint8_t>(std::clamp(cr + d[0] * k + 0.5f, 0.f, 255.f));
    d[1] = static_cast<uint8_t>(std::clamp(cg + d[1] * k + 0.5f, 0.f, 255.f));
    d[2] = static_cast<uint8_t>(std::clamp(cb + d[2] * k + 0.5f, 0.f, 255.f));
    d[3] = static_cast<uint8_t>(std::clamp(ca + d[3] * k + 0.5f, 0.f, 255.f));
}

inline void blendMask(uint8_t* d, float a)
{
    if (a <= 0)
        return;
    float v = a + *d * (1.f - a * (1.f / 255.f));
    *d = static_cast<uint8_t>(std::min(v + 0.5f, 255.f));
}

}  // namespace

void Rasterizer::fill(const RasterTarget& target, const std::vector<Paint>& paints, bool evenOdd, const uint8_t* mask,
    int maskStride)
{
    const int x0 = clip_.x0, x1 = clip_.x1;
    const int w = x1 - x0;
    if (w <= 0) {
        for (int r = rowMin_; r <= rowMax_; ++r)
            rows_[r].clear();
        rowMin_ = 1;
        rowMax_ = 0;
        return;
    }
    if (static_cast<int>(acc_.size()) < w * 4)
        acc_.assign(w * 4, 0.f);
    if (static_cast<int>(shade_.size()) < w * 4)
        shade_.resize(w * 4);
    if (!aa_) {
        fillAliased(target, paints, evenOdd, mask, maskStride);
        return;
    }
    const int nPaints = static_cast<int>(paints.size());
    auto coverageOf = [evenOdd](float c) {
        c = std::fabs(c);
        if (evenOdd) {
            c -= 2.f * std::floor(c * 0.5f);
            if (c > 1.f)
                c = 2.f - c;
        } else if (c > 1.f) {
            c = 1.f;
        }
        return c;
    };
    for (int r = rowMin_; r <= rowMax_; ++r) {
        std::vector<Cell>& cells = rows_[r];
        if (cells.empty())
            continue;
        const int y = r + clip_.y0;
        std::sort(cells.begin(), cells.end(),
            [](const Cell& a, const Cell& b) { return a.style != b.style ? a.style < b.style : a.x < b.x; });
        int accMin = x1, accMax = x0;
        auto emit = [&](int style, int xs, int xe, float cov) {
            if (xs < x0)
                xs = x0;
            if (xe > x1)
                xe = x1;
            if (xe <= xs || cov < 1.f / 1024.f || style < 0 || style >= nPaints)
                return;
            const Paint& p = paints[style];
            float* acc = &acc_[(xs - x0) * 4];
            const int n = xe - xs;
            if (p.kind == Paint::Solid) {
                const float c0 = p.color[0] * cov, c1 = p.color[1] * cov, c2 = p.color[2] * cov, c3 = p.color[3] * cov;
                for (int i = 0; i < n; ++i, acc += 4) {
                    acc[0] += c0;
                    acc[1] += c1;
                    acc[2] += c2;
                    acc[3] += c3;
                }
            } else {
                p.shade(xs, xe, y, shade_.data());
                const float* s = shade_.data();
                for (int i = 0; i < n * 4; ++i)
                    acc[i] += s[i] * cov;
            }
            accMin = std::min(accMin, xs);
            accMax = std::max(accMax, xe);
        };
        size_t i = 0;
        while (i < cells.size()) {
            const int style = cells[i].style;
            float run = 0;
            while (i < cells.size() && cells[i].style == style) {
                const int x = cells[i].x;
                float area = 0, cover = 0;
                while (i < cells.size() && cells[i].style == style && cells[i].x == x) {
                    area += cells[i].area;
                    cover += cells[i].cover;
                    ++i;
                }
                emit(style, x, x + 1, coverageOf(run + area));
                run += cover;
                int next = (i < cells.size() && cells[i].style == style) ? cells[i].x : x1;
                if (next > x + 1)
                    emit(style, x + 1, next, coverageOf(run));
            }
        }
        cells.clear();
        if (accMax <= accMin)
            continue;
        float* acc = &acc_[(accMin - x0) * 4];
        const uint8_t* mrow = mask ? mask + static_cast<size_t>(y) * maskStride : nullptr;
        if (target.alphaOnly) {
            uint8_t* d = target.pixels + static_cast<size_t>(y) * target.stride;
            for (int x = accMin; x < accMax; ++x, acc += 4) {
                float a = acc[3];
                acc[0] = acc[1] = acc[2] = acc[3] = 0;
                if (mrow)
                    a *= mrow[x] * (1.f / 255.f);
                if (a <= 0)
                    continue;
                float v = a + d[x] * (1.f - a * (1.f / 255.f));
                d[x] = static_cast<uint8_t>(std::min(v + 0.5f, 255.f));
            }
            continue;
        }
        uint8_t* d = target.pixels + static_cast<size_t>(y) * target.stride + static_cast<size_t>(accMin) * 4;
        for (int x = accMin; x < accMax; ++x, acc += 4, d += 4) {
            float cr = acc[0], cg = acc[1], cb = acc[2], ca = acc[3];
            acc[0] = acc[1] = acc[2] = acc[3] = 0;
            if (mrow) {
                float k = mrow[x] * (1.f / 255.f);
                cr *= k;
                cg *= k;
                cb *= k;
                ca *= k;
            }
            blendPixel(d, cr, cg, cb, ca);
        }
    }
    rowMin_ = 1;
    rowMax_ = 0;
}


void Rasterizer::fillAliased(
    const RasterTarget& target, const std::vector<Paint>& paints, bool evenOdd, const uint8_t* mask, int maskStride)
{
    // Without anti-aliasing every pixel is in or out: each row is a few spans per
    // style, written straight to the target. Only where the spans of two styles
    // overlap (a shape's fills laid over each other) are they summed first, as the
    // anti-aliased sweep does.
    const int x0 = clip_.x0, x1 = clip_.x1;
    const int nPaints = static_cast<int>(paints.size());
    for (int r = rowMin_; r <= rowMax_; ++r) {
        std::vector<Cell>& cells = rows_[r];
        if (cells.empty())
            continue;
        const int y = r + clip_.y0;
        std::sort(cells.begin(), cells.end(),
            [](const Cell& a, const Cell& b) { return a.style != b.style ? a.style < b.style : a.x < b.x; });
        spans_.clear();
        size_t i = 0;
        while (i < cells.size()) {
            const int style = cells[i].style;
            int winding = 0;
            while (i < cells.size() && cells[i].style == style) {
                const int x = cells[i].x;
                while (i < cells.size() && cells[i].style == style && cells[i].x == x) {
                    winding += static_cast<int>(cells[i].cover);
                    ++i;
                }
                const bool inside = evenOdd ? (winding & 1) != 0 : winding != 0;
                const int next = (i < cells.size() && cells[i].style == style) ? cells[i].x : x1;
                const int xs = std::max(x, x0), xe = std::min(next, x1);
                if (!inside || xe <= xs || style < 0 || style >= nPaints)
                    continue;
                if (!spans_.empty() && spans_.back().style == style && spans_.back().x1 == xs)
                    spans_.back().x1 = xe;
                else
                    spans_.push_back({ xs, xe, style });
            }
        }
        cells.clear();
        if (spans_.empty())
            continue;
        bool overlap = false;
        if (spans_.size() > 1) {
            std::sort(spans_.begin(), spans_.end(), [](const Span& a, const Span& b) { return a.x0 < b.x0; });
            for (size_t k = 1; k < spans_.size() && !overlap; ++k)
                overlap = spans_[k].x0 < spans_[k - 1].x1;
        }
        const uint8_t* mrow = mask ? mask + static_cast<size_t>(y) * maskStride : nullptr;
        uint8_t* drow = target.pixels + static_cast<size_t>(y) * target.stride;
        if (overlap) {
            // Summed in the order of the styles, as the anti-aliased sweep sums them.
            std::sort(spans_.begin(), spans_.end(),
                [](const Span& a, const Span& b) { return a.style != b.style ? a.style < b.style : a.x0 < b.x0; });
            sumSpans(target, paints, y, mrow, drow);
            continue;
        }
        for (const Span& sp : spans_) {
            const Paint& p = paints[static_cast<size_t>(sp.style)];
            const int n = sp.x1 - sp.x0;
            const float* s = nullptr;
            if (p.kind != Paint::Solid) {
                p.shade(sp.x0, sp.x1, y, shade_.data());
                s = shade_.data();
            }
            if (target.alphaOnly) {
                for (int k = 0; k < n; ++k) {
                    float a = s ? s[4 * k + 3] : p.color[3];
                    if (mrow)
                        a *= mrow[sp.x0 + k] * (1.f / 255.f);
                    blendMask(drow + sp.x0 + k, a);
                }
                continue;
            }
            uint8_t* d = drow + static_cast<size_t>(sp.x0) * 4;
            if (!s && !mrow && p.color[3] >= 254.5f) {
                // An opaque colour: the span is one pixel value repeated.
                uint8_t px[4];
                px[0] = static_cast<uint8_t>(std::clamp(p.color[0] + 0.5f, 0.f, 255.f));
                px[1] = static_cast<uint8_t>(std::clamp(p.color[1] + 0.5f, 0.f, 255.f));
                px[2] = static_cast<uint8_t>(std::clamp(p.color[2] + 0.5f, 0.f, 255.f));
                px[3] = 255;
                uint32_t v;
                std::memcpy(&v, px, 4);
                for (int k = 0; k < n; ++k)
                    std::memcpy(d + 4 * k, &v, 4);
                continue;
            }
            for (int k = 0; k < n; ++k, d += 4) {
                float cr = s ? s[4 * k] : p.color[0], cg = s ? s[4 * k + 1] : p.color[1];
                float cb = s ? s[4 * k + 2] : p.color[2], ca = s ? s[4 * k + 3] : p.color[3];
                if (mrow) {
                    const float m = mrow[sp.x0 + k] * (1.f / 255.f);
                    cr *= m;
                    cg *= m;
                    cb *= m;
                    ca *= m;
                }
                blendPixel(d, cr, cg, cb, ca);
            }
        }
    }
    rowMin_ = 1;
    rowMax_ = 0;
}

void Rasterizer::sumSpans(
    const RasterTarget& target, const std::vector<Paint>& paints, int y, const uint8_t* mrow, uint8_t* drow)
{
    const int x0 = clip_.x0;
    int accMin = clip_.x1, accMax = x0;
    for (const Span& sp : spans_) {
        const Paint& p = paints[static_cast<size_t>(sp.style)];
        float* acc = &acc_[static_cast<size_t>(sp.x0 - x0) * 4];
        const int n = sp.x1 - sp.x0;
        if (p.kind == Paint::Solid) {
            for (int k = 0; k < n; ++k, acc += 4) {
                acc[0] += p.color[0];
                acc[1] += p.color[1];
                acc[2] += p.color[2];
                acc[3] += p.color[3];
            }
        } else {
            p.shade(sp.x0, sp.x1, y, shade_.data());
            for (int k = 0; k < n * 4; ++k)
                acc[k] += shade_[static_cast<size_t>(k)];
        }
        accMin = std::min(accMin, sp.x0);
        accMax = std::max(accMax, sp.x1);
    }
    float* acc = &acc_[static_cast<size_t>(accMin - x0) * 4];
    for (int x = accMin; x < accMax; ++x, acc += 4) {
        float cr = acc[0], cg = acc[1], cb = acc[2], ca = acc[3];
        acc[0] = acc[1] = acc[2] = acc[3] = 0;
        const float m = mrow ? mrow[x] * (1.f / 255.f) : 1.f;
        if (target.alphaOnly) {
            blendMask(drow + x, mrow ? ca * m : ca);
            continue;
        }
        if (mrow) {
            cr *= m;
            cg *= m;
            cb *= m;
            ca *= m;
        }
        blendPixel(drow + static_cast<size_t>(x) * 4, cr, cg, cb, ca);
    }
}

}  // namespace player
