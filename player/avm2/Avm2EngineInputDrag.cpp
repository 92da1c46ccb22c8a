// Dragging in ActionScript 3 movies: Sprite.startDrag makes a Sprite follow
// the mouse (its registration point on the pointer, or where it was
// grabbed), kept inside a rectangle of its parent's space when one is given,
// until stopDrag or another startDrag.

#include "player/avm2/Avm2Engine.h"

#include "player/avm2/Avm2DisplayObject.h"
#include "player/avm2/Avm2FlashClasses.h"
#include "player/display/Movie.h"
#include "player/display/MovieClip.h"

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

}  // namespace

void Avm2Engine::startDrag(Avm2DisplayObject* o, bool lockCenter, const Avm2Value& bounds)
{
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
}

}  // namespace player
