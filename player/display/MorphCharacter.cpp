#include "player/display/MorphCharacter.h"

#include <algorithm>
#include <cmath>

namespace player {

namespace {

// Morphs keep at most this many interpolated frames; a long tween rebuilds the rest.
constexpr size_t kMaxCachedRatios = 256;

double lerp(double a, double b, double t) { return a + (b - a) * t; }

// Colour channels and gradient ratios between the two ends are cut to whole
// values, not rounded, as the Flash Player mixes them.
uint8_t lerp8(uint8_t a, uint8_t b, double t)
{
    return static_cast<uint8_t>(std::clamp(std::floor(lerp(a, b, t) + 1e-9), 0.0, 255.0));
}

Rgba lerpColor(Rgba a, Rgba b, double t) { return { lerp8(a.r, b.r, t), lerp8(a.g, b.g, t), lerp8(a.b, b.b, t), lerp8(a.a, b.a, t) }; }

Matrix lerpMatrix(const Matrix& a, const Matrix& b, double t)
{
    return { lerp(a.a, b.a, t), lerp(a.b, b.b, t), lerp(a.c, b.c, t), lerp(a.d, b.d, t), lerp(a.tx, b.tx, t),
        lerp(a.ty, b.ty, t) };
}

FillStyle lerpFill(const FillStyle& a, const FillStyle& b, double t)
{
    FillStyle f = a;
    f.color = lerpColor(a.color, b.color, t);
    f.matrix = lerpMatrix(a.matrix, b.matrix, t);
    for (size_t i = 0; i < f.gradient.stops.size() && i < b.gradient.stops.size(); ++i) {
        f.gradient.stops[i].ratio = lerp8(a.gradient.stops[i].ratio, b.gradient.stops[i].ratio, t);
        f.gradient.stops[i].color = lerpColor(a.gradient.stops[i].color, b.gradient.stops[i].color, t);
    }
    f.gradient.focal = lerp(a.gradient.focal, b.gradient.focal, t);
    return f;
}

}  // namespace

std::shared_ptr<const Shape> MorphCharacter::shapeAt(uint16_t ratio) const
{
    auto it = cache_.find(ratio);
    if (it != cache_.end())
        return it->second;
    const double t = ratio / 65535.0;
    auto s = std::make_shared<Shape>();
    ShapeLayer layer;
    for (size_t i = 0; i < startFills.size(); ++i)
        layer.fills.push_back(i < endFills.size() ? lerpFill(startFills[i], endFills[i], t) : startFills[i]);
    for (size_t i = 0; i < startLines.size(); ++i) {
        LineStyle l = startLines[i];
        if (i < endLines.size()) {
            l.width = lerp(startLines[i].width, endLines[i].width, t);
            l.color = lerpColor(startLines[i].color, endLines[i].color, t);
            if (l.hasFill)
                l.fill = lerpFill(startLines[i].fill, endLines[i].fill, t);
        }
        layer.lines.push_back(l);
    }
    s->edges.reserve(start.edges.size());
    for (size_t i = 0; i < start.edges.size(); ++i) {
        ShapeEdge e = start.edges[i];
        if (i < end.edges.size()) {
            const ShapeEdge& b = end.edges[i];
            // A straight edge paired with a curve becomes a curve with its control point midway.
            float acx = e.curve ? e.cx : (e.x0 + e.x1) / 2, acy = e.curve ? e.cy : (e.y0 + e.y1) / 2;
            float bcx = b.curve ? b.cx : (b.x0 + b.x1) / 2, bcy = b.curve ? b.cy : (b.y0 + b.y1) / 2;
            e.curve = e.curve || b.curve;
            e.x0 = static_cast<float>(lerp(e.x0, b.x0, t));
            e.y0 = static_cast<float>(lerp(e.y0, b.y0, t));
            e.x1 = static_cast<float>(lerp(e.x1, b.x1, t));
            e.y1 = static_cast<float>(lerp(e.y1, b.y1, t));
            e.cx = static_cast<float>(lerp(acx, bcx, t));
            e.cy = static_cast<float>(lerp(acy, bcy, t));
        }
        s->edges.push_back(e);
    }
    // Interpolation can separate the ends of edges that met before: restart stroke runs where they do.
    for (size_t i = 1; i < s->edges.size(); ++i) {
        if (s->edges[i].x0 != s->edges[i - 1].x1 || s->edges[i].y0 != s->edges[i - 1].y1)
            s->edges[i].runStart = true;
    }
    layer.firstEdge = 0;
    layer.endEdge = s->edges.size();
    s->layers.push_back(std::move(layer));
    s->bounds = { lerp(startBounds.xmin, endBounds.xmin, t), lerp(startBounds.ymin, endBounds.ymin, t),
        lerp(startBounds.xmax, endBounds.xmax, t), lerp(startBounds.ymax, endBounds.ymax, t) };
    if (cache_.size() >= kMaxCachedRatios)
        cache_.erase(cache_.begin());
    cache_.emplace(ratio, s);
    return s;
}

}  // namespace player
