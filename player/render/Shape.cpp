#include "player/render/Shape.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace player {

int curveSteps(double x0, double y0, double cx, double cy, double x1, double y1, double tol)
{
    double dx = x0 - 2 * cx + x1, dy = y0 - 2 * cy + y1;
    double dd = std::sqrt(dx * dx + dy * dy);
    if (!(dd > 0) || !(tol > 0))
        return 1;
    double n = std::ceil(std::sqrt(dd / (4 * tol)));
    if (!(n >= 1))
        return 1;
    return static_cast<int>(std::min(n, 64.0));
}

namespace {

// Scale buckets 1/64 octave apart: moving and rotating reuse the polylines; the
// subdivision follows the scale closely enough that a curve gets the same points
// at any scale of its bucket's width.
constexpr double kBucketsPerOctave = 64;
int bucketOf(double scale)
{
    if (!(scale > 1e-6))
        return -100000;
    double b = std::round(std::log2(scale) * kBucketsPerOctave);
    return static_cast<int>(std::clamp(b, -200.0 * kBucketsPerOctave, 200.0 * kBucketsPerOctave));
}

// The integral that maps a parabola's arc to evenly spaced flattening error, and
// its inverse, in the closed-form approximations of R. Levien's "Flattening
// quadratic Béziers" (2019).
double approxIntegral(double x)
{
    const double d = 0.67;
    return x / (1 - d + std::sqrt(std::sqrt(d * d * d * d + 0.25 * x * x)));
}
double approxInverseIntegral(double x)
{
    const double b = 0.39;
    return x * (1 - b + std::sqrt(b * b + 0.25 * x * x));
}

// Parameters t in (0, 1) where a quadratic is cut so that every chord stays within
// `tol` of the curve, with as few chords as possible (at most 64). The chords are
// spaced by curvature, as graphics libraries flatten curves.
void quadCuts(double x0, double y0, double cx, double cy, double x1, double y1, double tol, std::vector<double>& ts)
{
    ts.clear();
    // A curve whose control point lies within twice the tolerance of the chord's line
    // stays within the tolerance of the chord: one piece.
    const double chordX = x1 - x0, chordY = y1 - y0, chord = std::hypot(chordX, chordY);
    if (chord > 0 && std::abs(chordX * (cy - y0) - chordY * (cx - x0)) <= 2 * tol * chord)
        return;
    const double ddx = 2 * cx - x0 - x1, ddy = 2 * cy - y0 - y1;
    const double cross = (x1 - x0) * ddy - (y1 - y0) * ddx;
    const double dd = std::hypot(ddx, ddy);
    double u0 = 0, u2 = 0, a0 = 0, a2 = 0, scale = 0;
    bool ok = tol > 0 && std::abs(cross) > 1e-9 * (dd * std::hypot(x1 - x0, y1 - y0) + 1e-30);
    if (ok) {
        const double px0 = ((cx - x0) * ddx + (cy - y0) * ddy) / cross;
        const double px2 = ((x1 - cx) * ddx + (y1 - cy) * ddy) / cross;
        scale = std::abs(cross / (dd * (px2 - px0)));
        a0 = approxIntegral(px0);
        a2 = approxIntegral(px2);
        u0 = approxInverseIntegral(a0);
        u2 = approxInverseIntegral(a2);
        ok = std::isfinite(scale) && std::isfinite(a0) && std::isfinite(a2) && u2 != u0;
    }
    if (!ok) {
        // Straight or degenerate (control point on the chord's line): even steps.
        const int n = curveSteps(x0, y0, cx, cy, x1, y1, tol);
        for (int i = 1; i < n; ++i)
            ts.push_back(double(i) / n);
        return;
    }
    const double count = 0.5 * std::abs(a2 - a0) * std::sqrt(scale / tol);
    const int n = !(count > 1) ? 1 : static_cast<int>(std::min(std::ceil(count), 64.0));
    for (int i = 1; i < n; ++i) {
        const double u = approxInverseIntegral(a0 + (a2 - a0) * i / n);
        ts.push_back(std::clamp((u - u0) / (u2 - u0), 0.0, 1.0));
    }
}

// Most line segments one flattened shape may hold; curves past it stay chords.
constexpr size_t kMaxFlatSegments = 2000000;
// Scale buckets kept per shape; a zooming shape drops older ones.
constexpr size_t kMaxBuckets = 6;

void flattenInto(const Shape& s, double scale, FlatShape& out)
{
    size_t total = 0;
    // The device tolerance measured in twips of the shape.
    const double tol = Shape::kFlatTolerance / scale;
    std::vector<double> ts;
    out.layers.resize(s.layers.size());
    std::vector<float> pts;
    for (size_t li = 0; li < s.layers.size(); ++li) {
        const ShapeLayer& layer = s.layers[li];
        FlatLayer& fl = out.layers[li];
        FlatStroke* run = nullptr;
        for (size_t ei = layer.firstEdge; ei < layer.endEdge && ei < s.edges.size(); ++ei) {
            const ShapeEdge& e = s.edges[ei];
            pts.clear();
            pts.push_back(e.x0);
            pts.push_back(e.y0);
            if (e.curve) {
                if (total < kMaxFlatSegments)
                    quadCuts(e.x0, e.y0, e.cx, e.cy, e.x1, e.y1, tol, ts);
                else
                    ts.clear();
                total += ts.size() + 1;
                for (double t : ts) {
                    const double u = 1 - t;
                    pts.push_back(static_cast<float>(u * u * e.x0 + 2 * u * t * e.cx + t * t * e.x1));
                    pts.push_back(static_cast<float>(u * u * e.y0 + 2 * u * t * e.cy + t * t * e.y1));
                }
            }
            pts.push_back(e.x1);
            pts.push_back(e.y1);
            // Fills: both sides share one polyline, so neighbours meet without cracks.
            if (e.fill0 != e.fill1) {
                for (size_t i = 0; i + 3 < pts.size(); i += 2) {
                    // Lines level in the shape may slope on the device (rotation, skew):
                    // only zero-length ones are dropped.
                    if (pts[i] == pts[i + 2] && pts[i + 1] == pts[i + 3])
                        continue;
                    fl.fills.push_back({ pts[i], pts[i + 1], pts[i + 2], pts[i + 3], e.fill0, e.fill1 });
                }
            }
            if (e.line) {
                bool contiguous = run && !e.runStart && run->line == e.line && run->pts.size() >= 2
                    && run->pts[run->pts.size() - 2] == e.x0 && run->pts.back() == e.y0;
                if (!contiguous) {
                    fl.strokes.push_back({});
                    run = &fl.strokes.back();
                    run->line = e.line;
                    run->pts.push_back(e.x0);
                    run->pts.push_back(e.y0);
                }
                run->pts.insert(run->pts.end(), pts.begin() + 2, pts.end());
            } else {
                run = nullptr;
            }
        }
        for (FlatStroke& st : fl.strokes) {
            size_t n = st.pts.size();
            st.closed = n >= 6 && st.pts[0] == st.pts[n - 2] && st.pts[1] == st.pts[n - 1];
        }
    }
}

}  // namespace

std::shared_ptr<Shape> Shape::solidRectangle(const Rect& r, Rgba color)
{
    auto s = std::make_shared<Shape>();
    ShapeLayer layer;
    FillStyle f;
    f.color = color;
    layer.fills.push_back(f);
    const float x0 = static_cast<float>(r.xmin), y0 = static_cast<float>(r.ymin), x1 = static_cast<float>(r.xmax),
                y1 = static_cast<float>(r.ymax);
    s->addPolygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, 1);
    layer.endEdge = s->edges.size();
    s->layers.push_back(std::move(layer));
    s->bounds = r;
    return s;
}

std::shared_ptr<Shape> Shape::bitmapRectangle(double w, double h, const Matrix& fill, bool smoothed)
{
    auto s = std::make_shared<Shape>();
    ShapeLayer layer;
    FillStyle f;
    f.kind = FillStyle::Bitmap;
    f.repeat = false;
    f.smoothed = smoothed;
    f.matrix = fill;
    layer.fills.push_back(f);
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    s->addPolygon({{0, 0}, {fw, 0}, {fw, fh}, {0, fh}}, 1);
    layer.firstEdge = 0;
    layer.endEdge = s->edges.size();
    s->layers.push_back(std::move(layer));
    s->bounds = Rect{0, 0, fw, fh};
    return s;
}

void Shape::addPolygon(std::initializer_list<std::array<float, 2>> corners, uint16_t fill)
{
    if (corners.size() < 2)
        return;
    const std::array<float, 2>* pts = corners.begin();
    for (size_t i = 0; i < corners.size(); ++i) {
        const std::array<float, 2>& to = pts[(i + 1) % corners.size()];
        ShapeEdge e;
        e.x0 = pts[i][0];
        e.y0 = pts[i][1];
        e.x1 = to[0];
        e.y1 = to[1];
        e.fill1 = fill;
        e.runStart = i == 0;
        edges.push_back(e);
    }
}

uint64_t Shape::nextSerial()
{
    static std::atomic<uint64_t> counter { 0 };
    return ++counter;
}

Rect Shape::edgeBounds() const
{
    // Edges are only ever added while a shape is made: their count tells whether
    // the bounds found last still hold.
    if (edgeBoundsCount_ == edges.size())
        return edgeBounds_;
    Rect b;
    bool any = false;
    for (const ShapeEdge& e : edges) {
        if (!any) {
            b = { e.x0, e.y0, e.x0, e.y0 };
            any = true;
        }
        b.include(e.x0, e.y0);
        b.include(e.x1, e.y1);
        if (e.curve)
            b.include(e.cx, e.cy);
    }
    edgeBounds_ = b;
    edgeBoundsCount_ = edges.size();
    return b;
}

const FlatShape& Shape::flattened(double scale) const
{
    int b = bucketOf(scale);
    auto it = cache_.find(b);
    if (it != cache_.end())
        return *it->second;
    if (cache_.size() >= kMaxBuckets) {
        cache_.clear();
        cacheBytes_ = 0;
    }
    auto fs = std::make_unique<FlatShape>();
    // Flatten for the bucket's middle scale: its members are within half a percent of it.
    double bucketScale = b <= -100000 ? 1e-6 : std::exp2(b / kBucketsPerOctave);
    flattenInto(*this, bucketScale, *fs);
    for (const FlatLayer& l : fs->layers) {
        cacheBytes_ += l.fills.size() * sizeof(FlatLine);
        for (const FlatStroke& s : l.strokes)
            cacheBytes_ += s.pts.size() * sizeof(float) + sizeof(FlatStroke);
    }
    return *cache_.emplace(b, std::move(fs)).first->second;
}

}  // namespace player
