#include "player/render/Drawing.h"

#include <algorithm>
#include <cmath>

namespace player {

void Drawing::clear()
{
    shape_.layers.clear();
    shape_.edges.clear();
    shape_.bounds = Rect {};
    snapshot_.reset();
    line_.reset();
    lineAdded_ = false;
    lineIndex_ = 0;
    filling_ = false;
    penX_ = penY_ = startX_ = startY_ = 0;
    runStart_ = true;
    haveBounds_ = false;
    fillBitmap_.reset();
}

void Drawing::startLayer()
{
    ShapeLayer l;
    l.firstEdge = l.endEdge = shape_.edges.size();
    shape_.layers.push_back(std::move(l));
    lineAdded_ = false;
    runStart_ = true;
}

uint16_t Drawing::lineIndex()
{
    if (!lineAdded_) {
        shape_.layers.back().lines.push_back(*line_);
        lineIndex_ = static_cast<uint16_t>(shape_.layers.back().lines.size());
        lineAdded_ = true;
    }
    return lineIndex_;
}

void Drawing::lineStyle(const std::optional<LineStyle>& style)
{
    line_ = style;
    lineAdded_ = false;
    runStart_ = true;
}

void Drawing::beginFill(const FillStyle& fill)
{
    if (filling_)
        closeFill();
    startLayer();
    shape_.layers.back().fills.push_back(fill);
    filling_ = true;
    startX_ = penX_;
    startY_ = penY_;
    snapshot_.reset();
}

void Drawing::endFill()
{
    if (!filling_)
        return;
    closeFill();
    filling_ = false;
    // Lines drawn from now on paint over the fill.
    startLayer();
}

void Drawing::closeFill()
{
    // The closing edge takes the line style like any other.
    if (penX_ != startX_ || penY_ != startY_)
        addEdge(0, 0, startX_, startY_, false, true);
    runStart_ = true;
}

void Drawing::moveTo(double x, double y)
{
    if (filling_)
        closeFill();
    penX_ = startX_ = x;
    penY_ = startY_ = y;
    runStart_ = true;
}

void Drawing::lineTo(double x, double y) { addEdge(0, 0, x, y, false, true); }

void Drawing::curveTo(double cx, double cy, double x, double y) { addEdge(cx, cy, x, y, true, true); }

void Drawing::addEdge(double cx, double cy, double x, double y, bool curve, bool withLine)
{
    const bool stroked = withLine && line_.has_value();
    // Shapes keep coordinates as floats; keep far-off points finite.
    auto clampCoord = [](double v) { return std::isfinite(v) ? std::clamp(v, -1e9, 1e9) : 0.0; };
    x = clampCoord(x);
    y = clampCoord(y);
    cx = clampCoord(cx);
    cy = clampCoord(cy);
    if ((!filling_ && !stroked) || shape_.edges.size() >= kMaxDrawingEdges) {
        penX_ = x;
        penY_ = y;
        runStart_ = true;
        return;
    }
    if (shape_.layers.empty())
        startLayer();
    ShapeEdge e;
    e.x0 = static_cast<float>(penX_);
    e.y0 = static_cast<float>(penY_);
    e.cx = static_cast<float>(cx);
    e.cy = static_cast<float>(cy);
    e.x1 = static_cast<float>(x);
    e.y1 = static_cast<float>(y);
    e.curve = curve;
    e.runStart = runStart_;
    e.fill1 = filling_ ? 1 : 0;
    e.line = stroked ? lineIndex() : 0;
    shape_.edges.push_back(e);
    shape_.layers.back().endEdge = shape_.edges.size();
    runStart_ = false;

    // Bounds: the edge's end points and a curve's extreme points, widened by half a stroke.
    double half = stroked ? line_->width / 2 : 0;
    auto grow = [&](double px, double py) {
        if (!haveBounds_) {
            shape_.bounds = {px - half, py - half, px + half, py + half};
            haveBounds_ = true;
            return;
        }
        shape_.bounds.include(px - half, py - half);
        shape_.bounds.include(px + half, py + half);
    };
    grow(penX_, penY_);
    grow(x, y);
    if (curve) {
        for (int axis = 0; axis < 2; ++axis) {
            double p0 = axis ? penY_ : penX_, p1 = axis ? cy : cx, p2 = axis ? y : x;
            double den = p0 - 2 * p1 + p2;
            if (den == 0)
                continue;
            double t = (p0 - p1) / den;
            if (t > 0 && t < 1) {
                double u = 1 - t;
                double ex = u * u * penX_ + 2 * u * t * cx + t * t * x;
                double ey = u * u * penY_ + 2 * u * t * cy + t * t * y;
                grow(ex, ey);
            }
        }
    }
    penX_ = x;
    penY_ = y;
    snapshot_.reset();
}

std::shared_ptr<const Shape> Drawing::shape() const
{
    if (!snapshot_) {
        if (filling_ && (penX_ != startX_ || penY_ != startY_)) {
            // A fill still open shows closed, as if ended now.
            Drawing closed(*this);
            closed.snapshot_.reset();
            closed.closeFill();
            snapshot_ = std::make_shared<const Shape>(closed.shape_);
        } else {
            snapshot_ = std::make_shared<const Shape>(shape_);
        }
    }
    return snapshot_;
}

}  // namespace player
