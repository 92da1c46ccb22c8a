#include "player/render/Rasterizer.h"

#include <algorithm>
#include <cmath>

namespace player {

void Rasterizer::begin(const PixelRect& clip, bool antialias)
{
    clip_ = clip;
    aa_ = antialias;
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
    if (left >= 0)
        addSide(x0, y0, x1, y1, left, 1.f);
    if (right >= 0)
        addSide(x0, y0, x1, y1, right, -1.f);
}

void Rasterizer::addSide(double x0, double y0, double x1, double y1, int style, float sign)
{
    if (!aa_) {
        sampleCentres(x0, y0, x1, y1, style, sign);
        return;
    }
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

}  // namespace

void Rasterizer::sampleCentres(double x0, double y0, double x1, double y1, int style, float sign)
{
    // Winding sampled at pixel centres, with points held to 1/256 pixel as graphics
    // hardware holds them: the test is exact, so a centre lying on an edge goes to
    // the side right of (or below) it and shared edges never leave gaps or overlaps.
    auto fix = [](double v) {
        const double lim = double(1 << 22);  // keeps the products below within 64 bits
        return static_cast<int64_t>(std::llround(std::clamp(v, -lim, lim) * 256.0));
    };
    int64_t X0 = fix(x0), Y0 = fix(y0), X1 = fix(x1), Y1 = fix(y1);
    if (Y0 == Y1)
        return;
    if (Y0 > Y1) {
        std::swap(X0, X1);
        std::swap(Y0, Y1);
        sign = -sign;
    }
    // Rows whose centre (row + 1/2) lies in [y0, y1).
    int64_t rs = ceilDiv(Y0 - 128, 256), re = ceilDiv(Y1 - 128, 256);
    rs = std::max<int64_t>(rs, clip_.y0);
    re = std::min<int64_t>(re, clip_.y1);
    const int64_t dX = X1 - X0, dY = Y1 - Y0;
    for (int64_t row = rs; row < re; ++row) {
        const int64_t yc = row * 256 + 128;
        // The first pixel whose centre lies at or right of the crossing.
        const int64_t num = X0 * dY + (yc - Y0) * dX;
        int64_t ix = ceilDiv(num - 128 * dY, 256 * dY);
        if (ix >= clip_.x1)
            continue;
        if (ix < clip_.x0)
            ix = clip_.x0;
        addCell(static_cast<int>(row) - clip_.y0, static_cast<int>(ix), style, sign, sign);
    }
}

void Rasterizer::walkAA(double x0, double y0, double x1, double y1, int style, float sign)
{
    if (y1 <= y0)
        return;
    const double dxdy = (x1 - x0) / (y1 - y0);
    int row = static_cast<int>(std::floor(y0));
    int last = static_cast<int>(std::ceil(y1)) - 1;
    for (; row <= last; ++row) {
        double ya = std::max(y0, double(row)), yb = std::min(y1, double(row + 1));
        if (yb <= ya)
            continue;
        double xa = x0 + (ya - y0) * dxdy, xb = x0 + (yb - y0) * dxdy;
        if (row == last)
            xb = x1;
        rowPiece(row - clip_.y0, xa, xb, (yb - ya) * sign, style);
    }
}

void Rasterizer::rowPiece(int row, double xa, double xb, double dy, int style)
{
    int ixa = static_cast<int>(std::floor(xa)), ixb = static_cast<int>(std::floor(xb));
    const int xlimit = clip_.x1;
    if (ixa == ixb) {
        if (ixa < xlimit)
            addCell(row, ixa, style, float(dy), float(dy * (1 - ((xa + xb) * 0.5 - ixa))));
        return;
    }
    const double span = xb - xa;
    if (xb > xa) {
        double xc = xa;
        for (int ix = ixa; ix <= ixb && ix < xlimit; ++ix) {
            double xn = std::min(xb, ix + 1.0);
            double part = dy * (xn - xc) / span;
            if (part != 0)
                addCell(row, ix, style, float(part), float(part * (1 - ((xc + xn) * 0.5 - ix))));
            xc = xn;
        }
    } else {
        double xc = xa;
        for (int ix = ixa; ix >= ixb; --ix) {
            double xn = std::max(xb, double(ix));
            double part = dy * (xc - xn) / -span;
            if (part != 0 && ix < xlimit)
                addCell(row, ix, style, float(part), float(part * (1 - ((xc + xn) * 0.5 - ix))));
            xc = xn;
        }
    }
}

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
            if (ca <= 0.001f && cr <= 0.001f && cg <= 0.001f && cb <= 0.001f)
                continue;
            if (ca >= 254.5f) {
                d[0] = static_cast<uint8_t>(std::clamp(cr + 0.5f, 0.f, 255.f));
                d[1] = static_cast<uint8_t>(std::clamp(cg + 0.5f, 0.f, 255.f));
                d[2] = static_cast<uint8_t>(std::clamp(cb + 0.5f, 0.f, 255.f));
                d[3] = 255;
                continue;
            }
            float k = 1.f - ca * (1.f / 255.f);
            d[0] = static_cast<uint8_t>(std::clamp(cr + d[0] * k + 0.5f, 0.f, 255.f));
            d[1] = static_cast<uint8_t>(std::clamp(cg + d[1] * k + 0.5f, 0.f, 255.f));
            d[2] = static_cast<uint8_t>(std::clamp(cb + d[2] * k + 0.5f, 0.f, 255.f));
            d[3] = static_cast<uint8_t>(std::clamp(ca + d[3] * k + 0.5f, 0.f, 255.f));
        }
    }
    rowMin_ = 1;
    rowMax_ = 0;
}

}  // namespace player
