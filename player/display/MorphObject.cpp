#include "player/display/MorphObject.h"

#include "player/display/Movie.h"
#include "player/display/ShapeObject.h"

namespace player {

const Shape& MorphObject::current() const
{
    if (!shape_)
        shape_ = def_->shapeAt(ratio);
    return *shape_;
}

void MorphObject::setRatio(uint16_t r)
{
    if (r != ratio || !shape_) {
        ratio = r;
        shape_.reset();
        movie_.invalidate();
    }
}

void MorphObject::render(RenderContext& rc, const Matrix& m, const ColorTransform& cx)
{
    const Shape& s = current();
    boundsRatio_ = ratio;
    Rect b = m.mapRect(s.bounds);
    if (b.xmax < rc.clip.xmin || b.ymax < rc.clip.ymin || b.xmin > rc.clip.xmax || b.ymin > rc.clip.ymax)
        return;
    rc.list->fill(&s, m, cx, rc.stageScale);
    rc.list->items.back().keep = shape_;
}

Rect MorphObject::localBounds() const
{
    // The Flash Player measures a morph as it was last drawn: a ratio set since
    // then changes the picture at the next frame but not yet the bounds scripts
    // read. Before its first drawing it is measured once at its current ratio.
    if (!boundsRatio_)
        boundsRatio_ = ratio;
    return *boundsRatio_ == ratio ? current().bounds : def_->shapeAt(*boundsRatio_)->bounds;
}

bool MorphObject::hitTest(double x, double y) const
{
    const Shape& s = current();
    if (x < s.bounds.xmin || x > s.bounds.xmax || y < s.bounds.ymin || y > s.bounds.ymax)
        return false;
    return shapeContains(s, x, y);
}

}  // namespace player
