// Dragging in ActionScript 3 movies: Sprite.startDrag makes a Sprite follow
// the mouse (its registration point on the pointer, or where it was
// grabbed), kept inside a rectangle of its parent's space when one is given,
// until stopDrag or another startDrag. dropTarget is the object under the
// mouse it was last dragged over.

#include "player/avm2/Avm2Engine.h"

#include "player/avm2/Avm2DisplayAccess.h"
#include "player/avm2/Avm2DisplayObject.h"
#include "player/avm2/Avm2FlashClasses.h"
#include "player/display/Movie.h"
#include "player/display/MovieClip.h"
#include "player/display/ShapeObject.h"

#include <algorithm>
#include <cmath>

namespace player {

void Avm2Engine::startDragHook(Avm2Vm& vm, Avm2Object* obj, bool lockCenter, const Avm2Value& bounds)
{
    if (auto* e = static_cast<Avm2Engine*>(vm.host))
        e->startDrag(obj ? asDisplay(Avm2Value::object(obj)) : nullptr, lockCenter, bounds);
}

namespace {

/// Where the mouse is in the space of an object's parent (twips).
void mouseInParent(const Movie& movie, const DisplayObject* d, double& x, double& y)
{
    x = movie.mouseX() > -1e8 ? movie.mouseX() : 0;
    y = movie.mouseY() > -1e8 ? movie.mouseY() : 0;
    if (d->parent) {
        const Matrix inv = d->parent->worldMatrix().inverted();
        const double px = inv.mapX(x, y), py = inv.mapY(x, y);
        x = px;
        y = py;
    }
}

/// The innermost object shown at a stage point (twips), apart from `skip` and what is inside it.
DisplayObject* objectUnder(DisplayObject* obj, double x, double y, const DisplayObject* skip, int depth = 0)
{
    if (!obj || obj == skip || !obj->visible || obj->clipDepth > 0 || obj->maskOfSerial || depth > 256)
        return nullptr;
    if (obj->type() == DisplayObject::Type::Sprite) {
        auto* clip = static_cast<MovieClip*>(obj);
        std::vector<DisplayObject*> kids;
        for (const auto& [k, c] : clip->children())
            kids.push_back(c.get());
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            if (DisplayObject* hit = objectUnder(*it, x, y, skip, depth + 1))
                return hit;
        if (const Drawing* d = clip->drawingIfAny(); d && !d->empty()) {
            const Matrix inv = clip->worldMatrix().inverted();
            if (shapeContains(*d->shape(), inv.mapX(x, y), inv.mapY(x, y)))
                return clip;
        }
        return nullptr;
    }
    const Matrix inv = obj->worldMatrix().inverted();
    return obj->hitTest(inv.mapX(x, y), inv.mapY(x, y)) ? obj : nullptr;
}

}  // namespace

Avm2Value Avm2Engine::dropTargetHook(Avm2Vm& vm)
{
    auto* e = static_cast<Avm2Engine*>(vm.host);
    DisplayObject* d = e && e->dropTarget_ ? e->movie_.liveObject(e->dropTarget_) : nullptr;
    return d ? displayValue(vm, d) : Avm2Value::null();
}

void Avm2Engine::noteDropTarget()
{
    if (!dragged_ || !dragged_->display || movie_.mouseX() < -1e8)
        return;
    const double x = movie_.mouseX(), y = movie_.mouseY();
    DisplayObject* hit = nullptr;
    if (stageClip_) {
        std::vector<DisplayObject*> kids;
        for (const auto& [k, c] : stageClip_->children())
            kids.push_back(c.get());
        for (auto it = kids.rbegin(); it != kids.rend() && !hit; ++it)
            hit = objectUnder(*it, x, y, dragged_->display);
    }
    if (!hit)
        hit = objectUnder(&movie_.root(), x, y, dragged_->display);
    dropTarget_ = hit ? hit->serial : 0;
}

void Avm2Engine::startDrag(Avm2DisplayObject* o, bool lockCenter, const Avm2Value& bounds)
{
    // Where the last drag ends is where it was dropped.
    noteDropTarget();
    dragged_ = o && o->display ? o : nullptr;
    dragBounded_ = false;
    if (!dragged_)
        return;
    if (bounds.isObject()) {
        // A Rectangle of the parent's space, in pixels; a negative size counts the other way.
        const double x = vm_.toNumber(vm_.getPublic(bounds, "x")), y = vm_.toNumber(vm_.getPublic(bounds, "y"));
        const double w = vm_.toNumber(vm_.getPublic(bounds, "width"));
        const double h = vm_.toNumber(vm_.getPublic(bounds, "height"));
        if (std::isfinite(x) && std::isfinite(y) && std::isfinite(w) && std::isfinite(h)) {
            dragBounds_ = { std::min(x, x + w) * 20, std::min(y, y + h) * 20, std::max(x, x + w) * 20,
                std::max(y, y + h) * 20 };
            dragBounded_ = true;
        }
    }
    DisplayObject* d = dragged_->display;
    double mx, my;
    mouseInParent(movie_, d, mx, my);
    dragOffsetX_ = lockCenter ? 0 : d->matrix.tx - mx;
    dragOffsetY_ = lockCenter ? 0 : d->matrix.ty - my;
    updateDrag();
}

void Avm2Engine::updateDrag()
{
    if (!dragged_ || !dragged_->display)
        return;
    DisplayObject* d = dragged_->display;
    double mx, my;
    mouseInParent(movie_, d, mx, my);
    double x = mx + dragOffsetX_, y = my + dragOffsetY_;
    if (dragBounded_) {
        x = std::clamp(x, dragBounds_.xmin, dragBounds_.xmax);
        y = std::clamp(y, dragBounds_.ymin, dragBounds_.ymax);
    }
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    x = std::round(std::clamp(x, -1e9, 1e9));
    y = std::round(std::clamp(y, -1e9, 1e9));
    if (d->matrix.tx != x || d->matrix.ty != y) {
        d->matrix.tx = x;
        d->matrix.ty = y;
        d->scriptTransformed = true;
        movie_.invalidate();
    }
    noteDropTarget();
}

}  // namespace player
