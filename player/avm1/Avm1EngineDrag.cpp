// Dragging clips with the mouse: startDrag/stopDrag and _droptarget.
#include "player/avm1/Avm1ClipObject.h"
#include "player/avm1/Avm1Engine.h"
#include "player/display/Movie.h"
#include "player/render/Drawing.h"
#include "player/display/MovieClip.h"
#include "player/display/ShapeObject.h"

#include <algorithm>
#include <cmath>

namespace player {

namespace {

// The clip holding the topmost drawn object under the point (the clip's parent
// space), leaving out `skip` and everything inside it.
MovieClip* clipUnder(MovieClip& clip, double x, double y, const DisplayObject* skip)
{
    auto& kids = clip.children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        DisplayObject* c = it->second.get();
        if (c == skip || !c->visible || c->clipDepth > 0)
            continue;
        Matrix inv = c->matrix.inverted();
        double lx = inv.mapX(x, y), ly = inv.mapY(x, y);
        if (c->type() == DisplayObject::Type::Sprite) {
            auto* m = static_cast<MovieClip*>(c);
            if (MovieClip* inner = clipUnder(*m, lx, ly, skip))
                return inner;
            // What a script drew lies below the clip's children.
            const Drawing* drawn = m->drawingIfAny();
            if (drawn && !drawn->empty() && shapeContains(*drawn->shape(), lx, ly))
                return m;
        } else if (c->hitTest(lx, ly)) {
            return &clip;
        }
    }
    return nullptr;
}

}  // namespace

void Avm1Engine::mouseInParent(const DisplayObject& obj, double& x, double& y) const
{
    Matrix toParent = obj.parent ? obj.parent->worldMatrix().inverted() : Matrix();
    double sx = movie_.mouseX(), sy = movie_.mouseY();
    x = toParent.mapX(sx, sy);
    y = toParent.mapY(sx, sy);
}

void Avm1Engine::startDrag(Avm1Object* clip, bool lockCenter, const Avm1Rect* bounds)
{
    DisplayObject* d = displayOf(clip);
    if (!d || d->type() != DisplayObject::Type::Sprite)
        return;
    drag_ = DragState{};
    drag_.clip = d;
    if (!lockCenter) {
        // The clip keeps its distance to the mouse.
        double mx = 0, my = 0;
        mouseInParent(*d, mx, my);
        if (std::abs(movie_.mouseX()) < 1e8) {
            drag_.offsetX = d->matrix.tx - mx;
            drag_.offsetY = d->matrix.ty - my;
        }
    }
    if (bounds) {
        auto finite = [](double v) { return std::isfinite(v) ? v * 20 : 0.0; };
        drag_.constrained = true;
        drag_.left = std::min(finite(bounds->xMin), finite(bounds->xMax));
        drag_.right = std::max(finite(bounds->xMin), finite(bounds->xMax));
        drag_.top = std::min(finite(bounds->yMin), finite(bounds->yMax));
        drag_.bottom = std::max(finite(bounds->yMin), finite(bounds->yMax));
    }
    dropOwner_ = d;
    dropTarget_.clear();
    followMouse();
}

void Avm1Engine::stopDrag()
{
    if (drag_.clip)
        findDropTarget();
    drag_ = DragState{};
}

void Avm1Engine::followMouse()
{
    DisplayObject* d = drag_.clip;
    if (!d || std::abs(movie_.mouseX()) >= 1e8)
        return;
    double mx = 0, my = 0;
    mouseInParent(*d, mx, my);
    double x = mx + drag_.offsetX, y = my + drag_.offsetY;
    if (drag_.constrained) {
        x = std::clamp(x, drag_.left, drag_.right);
        y = std::clamp(y, drag_.top, drag_.bottom);
    }
    if (x != d->matrix.tx || y != d->matrix.ty) {
        d->setX(x / 20);
        d->setY(y / 20);
    }
    findDropTarget();
}

void Avm1Engine::findDropTarget()
{
    if (!drag_.clip)
        return;
    MovieClip& root = movie_.root();
    Matrix inv = root.matrix.inverted();
    double sx = movie_.mouseX(), sy = movie_.mouseY();
    MovieClip* under = clipUnder(root, inv.mapX(sx, sy), inv.mapY(sx, sy), drag_.clip);
    Avm1Object* o = under && under != &root ? objectFor(under) : nullptr;
    dropTarget_ = o ? vm_.targetPath(o, true) : std::string();
}

}  // namespace player
