#include "player/display/BitmapDisplayObject.h"

#include "player/display/Movie.h"

namespace player {

BitmapDisplayObject::BitmapDisplayObject(Movie& movie, std::shared_ptr<BitmapSurface> surface, bool smoothing)
    : DisplayObject(Type::Bitmap, movie), surface_(std::move(surface)), smoothing_(smoothing)
{
}

void BitmapDisplayObject::setSurface(std::shared_ptr<BitmapSurface> surface)
{
    surface_ = std::move(surface);
    shape_.reset();
    movie_.invalidate();
}

void BitmapDisplayObject::setSmoothing(bool on)
{
    if (on == smoothing_)
        return;
    smoothing_ = on;
    shape_.reset();
    movie_.invalidate();
}

Rect BitmapDisplayObject::localBounds() const
{
    if (!surface_ || surface_->pixels.empty())
        return {};
    return Rect{0, 0, surface_->w * 20.0, surface_->h * 20.0};
}

bool BitmapDisplayObject::hitTest(double x, double y) const
{
    const Rect b = localBounds();
    return !b.empty() && x >= b.xmin && x < b.xmax && y >= b.ymin && y < b.ymax;
}

void BitmapDisplayObject::tick()
{
    if (surface_ && surface_->version != shownVersion_)
        movie_.invalidate();
}

void BitmapDisplayObject::render(RenderContext& rc, const Matrix& m, const ColorTransform& cx)
{
    if (!surface_)
        return;
    auto pic = surface_->picture();
    shownVersion_ = surface_->version;
    if (!pic || !pic->valid())
        return;
    if (!shape_ || shapeW_ != pic->width || shapeH_ != pic->height) {
        // A rectangle over the bitmap filled with it, clamped at the edges.
        shape_ = Shape::bitmapRectangle(pic->width * 20.0, pic->height * 20.0, Matrix::scale(20, 20), smoothing_);
        shapeW_ = pic->width;
        shapeH_ = pic->height;
    }
    DrawItem d;
    d.shape = shape_.get();
    d.keep = shape_;
    d.bitmap = pic;
    d.matrix = m;
    d.cx = cx;
    d.stageScale = rc.stageScale;
    rc.list->items.push_back(std::move(d));
}

}  // namespace player
