#include "player/Shape.h"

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

// Scale buckets a quarter octave apart: moving and rotating reuse the polylines,
// zooming re-flattens only when the detail needed changes noticeably.
int bucketOf(double scale)
{
    if (!(scale > 1e-6))
        return -1000;
    double b = std::floor(std::log2(scale) * 4);
    return static_cast<int>(std::clamp(b, -200.0, 200.0));
}

// Most line segments one flattened shape may hold; curves past it stay chords.
constexpr size_t kMaxFlatSegments = 2000000;
// Scale buckets kept per shape; a zooming shape drops older ones.
constexpr size_t kMaxBuckets = 6;

void flattenInto(const Shape& s, double scale, FlatShape& out)
{
    size_t total = 0;
    // Device tolerance of a fifth of a pixel, measured in twips of the shape.
    const double tol = 0.1 / scale;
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
                int n = total < kMaxFlatSegments ? curveSteps(e.x0, e.y0, e.cx, e.cy, e.x1, e.y1, tol) : 1;
                total += static_cast<size_t>(n);
                for (int i = 1; i < n; ++i) {
                    double t = double(i) / n, u = 1 - t;
                    pts.push_back(static_cast<float>(u * u * e.x0 + 2 * u * t * e.cx + t * t * e.x1));
                    pts.push_back(static_cast<float>(u * u * e.y0 + 2 * u * t * e.cy + t * t * e.y1));
                }
            }
            pts.push_back(e.x1);
            pts.push_back(e.y1);
            // Fills: both sides share one polyline, so neighbours meet without cracks.
            if (e.fill0 != e.fill1) {
                for (size_t i = 0; i + 3 < pts.size(); i += 2) {
                    if (pts[i + 1] == pts[i + 3])
                        continue;  // horizontal lines add no coverage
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
    // Flatten for the finest scale of the bucket so every member is within tolerance.
    double bucketScale = b <= -1000 ? 1e-6 : std::exp2((b + 1) / 4.0);
    flattenInto(*this, bucketScale, *fs);
    for (const FlatLayer& l : fs->layers) {
        cacheBytes_ += l.fills.size() * sizeof(FlatLine);
        for (const FlatStroke& s : l.strokes)
            cacheBytes_ += s.pts.size() * sizeof(float) + sizeof(FlatStroke);
    }
    return *cache_.emplace(b, std::move(fs)).first->second;
}

}  // namespace player
