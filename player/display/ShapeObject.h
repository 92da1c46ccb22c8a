#pragma once
// A placed DefineShape.

#include "player/display/DisplayObject.h"

namespace player {

class ShapeObject : public DisplayObject {
public:
    ShapeObject(Movie& movie, std::shared_ptr<const Shape> shape) : DisplayObject(Type::Shape, movie), shape_(std::move(shape)) { }

    void render(RenderContext& rc, const Matrix& m, const ColorTransform& cx) override;
    Rect localBounds() const override { return shape_ ? shape_->bounds : Rect {}; }
    bool hitTest(double x, double y) const override;
    const Shape* shape() const { return shape_.get(); }
    /// The timeline gives the same instance another shape (a move with a character).
    void setShape(std::shared_ptr<const Shape> shape) { shape_ = std::move(shape); }
    std::shared_ptr<const Shape> sharedShape() const { return shape_; }

private:
    std::shared_ptr<const Shape> shape_;
};

/// True when the point (shape twips) is inside a fill of the shape or on one of its strokes.
bool shapeContains(const Shape& s, double x, double y);

}  // namespace player
