#pragma once
// Shape geometry in the SWF two-fill-style edge model: an edge soup where every
// edge names the fill on its left (fill0) and right (fill1) and an optional line
// style. New-styles records split the shape into layers painted in order.
// Curves are flattened once per scale bucket and the polylines are cached.

#include "player/render/Styles.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <vector>

namespace player {

/// One edge in twips; straight when !curve (cx, cy unused then).
struct ShapeEdge {
    float x0 = 0, y0 = 0, cx = 0, cy = 0, x1 = 0, y1 = 0;
    bool curve = false;
    /// The edge starts a new stroke run (after a move-to or style change).
    bool runStart = false;
    uint16_t fill0 = 0, fill1 = 0, line = 0;  // 1-based into the layer's arrays; 0 = none
};

/// Styles valid for a stretch of edges.
struct ShapeLayer {
    std::vector<FillStyle> fills;
    std::vector<LineStyle> lines;
    size_t firstEdge = 0, endEdge = 0;  // edge range [first, end)
};

/// A line of a flattened fill outline, in twips, with its two fills.
struct FlatLine {
    float x0, y0, x1, y1;
    uint16_t left, right;
};

/// One stroke polyline in twips.
struct FlatStroke {
    uint16_t line = 0;  // 1-based line style index
    bool closed = false;
    std::vector<float> pts;  // x, y pairs
};

/// A layer's flattened geometry.
struct FlatLayer {
    std::vector<FlatLine> fills;
    std::vector<FlatStroke> strokes;
};

/// The shape flattened for one scale bucket.
struct FlatShape {
    std::vector<FlatLayer> layers;
};

/// Shape geometry and styles; immutable after parsing except for its caches.
class Shape {
public:
    Shape() = default;
    /// Copies the geometry and styles; caches start empty.
    Shape(const Shape& o) : layers(o.layers), edges(o.edges), bounds(o.bounds), nonZero(o.nonZero), isGlyph(o.isGlyph),
          glyphTolerance(o.glyphTolerance) { }
    Shape& operator=(const Shape&) = delete;
    std::vector<ShapeLayer> layers;
    std::vector<ShapeEdge> edges;
    Rect bounds;              // twips
    bool nonZero = false;     // DefineShape4 non-zero winding
    bool isGlyph = false;     // font glyph: style 1 is the text colour
    /// Desktop-font glyph drawn without anti-aliasing: its curves are followed to
    /// this distance in its own units (a fixed share of the em), never coarser
    /// than other shapes; 0 for all other shapes.
    float glyphTolerance = 0;

    /// Tells shapes apart across frames: every shape made (or copied) gets its own.
    const uint64_t serial = nextSerial();
    /// Where the edges reach, control points included (twips), whatever `bounds`
    /// declares; strokes reach further by their half widths. Empty without edges.
    Rect edgeBounds() const;

    /// How far, in device pixels, flattened(scale) lets a chord stray from its curve.
    static constexpr double kFlatTolerance = 0.1;

    /// A rectangle from (0,0) to (w,h) twips filled with a bitmap (no repeat)
    /// placed by `fill`: how pictures of bitmaps and video are drawn.
    static std::shared_ptr<Shape> bitmapRectangle(double w, double h, const Matrix& fill, bool smoothed);
    /// A rectangle (twips) filled with one colour.
    static std::shared_ptr<Shape> solidRectangle(const Rect& r, Rgba color);
    /// Appends a closed outline through `corners` (twips), filled on its right by
    /// fill style `fill` of the current layer; the caller closes the layer's edge range.
    void addPolygon(std::initializer_list<std::array<float, 2>> corners, uint16_t fill);

    /// The flattened outline for a shape→device scale (cached per bucket).
    const FlatShape& flattened(double scale) const;
    /// Number of edges over all layers.
    size_t edgeCount() const { return edges.size(); }
    /// Memory the flattening caches hold, in bytes (for the budget).
    size_t cacheBytes() const { return cacheBytes_; }
    void dropCaches() const
    {
        cache_.clear();
        cacheBytes_ = 0;
    }

private:
    static uint64_t nextSerial();
    mutable std::map<int, std::unique_ptr<FlatShape>> cache_;
    mutable Rect edgeBounds_;
    mutable size_t edgeBoundsCount_ = size_t(-1);  // edges counted when edgeBounds_ was found
    mutable size_t cacheBytes_ = 0;
};

/// Subdivision count for a quadratic with control polygon p0 p1 p2 at tolerance `tol`.
int curveSteps(double x0, double y0, double cx, double cy, double x1, double y1, double tol);

}  // namespace player
