// Where clips are for scripts: bounds in another clip's space, points mapped
// to and from the stage, hit tests, the mouse in a clip's space and the stage
// size, all in the whole twips the Flash Player computes with.
#include "player/avm1/Avm1Engine.h"

#include "player/avm1/Avm1ClipObject.h"
#include "player/display/Movie.h"
#include "player/display/MovieClip.h"

#include <algorithm>
#include <cmath>

namespace player {

namespace {
// Whether an object has bounds at all: a clip with nothing drawn in it (only
// empty clips, or nothing) has none, unlike one with a zero-sized shape.
bool hasBounds(const DisplayObject* d)
{
    if (d->type() != DisplayObject::Type::Sprite)
        return true;
    auto* c = static_cast<const MovieClip*>(d);
    if (c->drawingIfAny() && !c->drawingIfAny()->empty())
        return true;
    for (const auto& [depth, child] : c->children())
        if (hasBounds(child.get()))
            return true;
    return false;
}
}  // namespace

namespace {

// The transform from a display object's space to the stage as the Flash Player
// builds it for scripts: each parent's matrix is applied in turn, and the
// translation is kept in whole twips after every step.
Matrix twipWorldMatrix(const DisplayObject& d)
{
    Matrix m = d.matrix;
    for (const DisplayObject* p = d.parent; p; p = p->parent) {
        m = p->matrix * m;
        m.tx = std::round(m.tx);
        m.ty = std::round(m.ty);
    }
    return m;
}

}  // namespace

bool Avm1Engine::bounds(Avm1Object* clip, Avm1Object* space, Avm1Rect& out)
{
    DisplayObject* d = displayOf(clip);
    DisplayObject* s = space ? displayOf(space) : d;
    if (!d || !s || !hasBounds(d))
        return false;
    Rect local = d->shownBounds();
    if (local.empty() && !(local.xmax >= local.xmin))
        return false;
    // Own space → stage → target space.
    Matrix toSpace = twipWorldMatrix(*s).inverted();
    toSpace.tx = std::round(toSpace.tx);
    toSpace.ty = std::round(toSpace.ty);
    Matrix m = toSpace * twipWorldMatrix(*d);
    // The Flash Player's rectangles hold whole twips.
    Rect r = m.mapRect(local);
    out = {std::round(r.xmin) / 20, std::round(r.ymin) / 20, std::round(r.xmax) / 20, std::round(r.ymax) / 20};
    return true;
}

bool Avm1Engine::matrix(Avm1Object* clip, bool concatenated, double* six)
{
    DisplayObject* d = displayOf(clip);
    if (!d)
        return false;
    const Matrix m = concatenated ? twipWorldMatrix(*d) : d->matrix;
    const double v[6] = {m.a, m.b, m.c, m.d, m.tx / 20, m.ty / 20};
    std::copy(v, v + 6, six);
    return true;
}

void Avm1Engine::setMatrix(Avm1Object* clip, const double* six)
{
    DisplayObject* d = displayOf(clip);
    if (!d)
        return;
    // Numbers that are not finite leave that part as it was; the translation
    // is kept in whole twips.
    const Matrix& was = d->matrix;
    const double old[6] = {was.a, was.b, was.c, was.d, was.tx, was.ty};
    double v[6];
    for (int i = 0; i < 6; ++i) {
        const double n = i < 4 ? six[i] : std::round(six[i] * 20);
        v[i] = std::isfinite(n) ? n : old[i];
    }
    d->setTimelineMatrix({v[0], v[1], v[2], v[3], v[4], v[5]});
    d->scriptTransformed = true;
    movie_.invalidate();
}

bool Avm1Engine::stageBounds(Avm1Object* clip, Avm1Rect& out)
{
    DisplayObject* d = displayOf(clip);
    if (!d || !hasBounds(d))
        return false;
    const Rect local = d->shownBounds();
    if (local.empty() && !(local.xmax >= local.xmin))
        return false;
    const Rect r = twipWorldMatrix(*d).mapRect(local);
    out = {std::floor(r.xmin / 20), std::floor(r.ymin / 20), std::ceil(r.xmax / 20), std::ceil(r.ymax / 20)};
    return true;
}

void Avm1Engine::localToGlobal(Avm1Object* clip, double& x, double& y)
{
    DisplayObject* d = displayOf(clip);
    if (!d)
        return;
    Matrix m = twipWorldMatrix(*d);
    double tx = x * 20, ty = y * 20;
    x = m.mapX(tx, ty) / 20;
    y = m.mapY(tx, ty) / 20;
}

void Avm1Engine::globalToLocal(Avm1Object* clip, double& x, double& y)
{
    DisplayObject* d = displayOf(clip);
    if (!d)
        return;
    // The inverse, too, has its translation in whole twips.
    Matrix m = twipWorldMatrix(*d).inverted();
    m.tx = std::round(m.tx);
    m.ty = std::round(m.ty);
    double tx = x * 20, ty = y * 20;
    x = m.mapX(tx, ty) / 20;
    y = m.mapY(tx, ty) / 20;
}

bool Avm1Engine::hitTestPoint(Avm1Object* clip, double x, double y, bool shapeFlag)
{
    DisplayObject* d = displayOf(clip);
    if (!d)
        return false;
    // The point is in the coordinates of the clip's root (its level), whatever
    // transform that root has on the stage.
    const DisplayObject* root = d;
    while (root->parent)
        root = root->parent;
    double px = root->matrix.mapX(x * 20, y * 20), py = root->matrix.mapY(x * 20, y * 20);
    Matrix world = d->worldMatrix();
    if (shapeFlag) {
        Matrix inv = world.inverted();
        return d->hitTest(inv.mapX(px, py), inv.mapY(px, py));
    }
    // Without the shape flag the box around the clip on the stage counts.
    Rect local = d->localBounds();
    if (local.empty() && !(local.xmax >= local.xmin))
        return false;
    Rect r = world.mapRect(local);
    return px >= r.xmin && px <= r.xmax && py >= r.ymin && py <= r.ymax;
}

void Avm1Engine::mousePosition(Avm1Object* clip, double& x, double& y)
{
    x = y = 0;
    DisplayObject* d = displayOf(clip);
    double gx = movie_.mouseX(), gy = movie_.mouseY();
    if (!d || !(std::fabs(gx) < 1e8) || !(std::fabs(gy) < 1e8))
        return;
    // The stage position in the clip's own space, in whole twips. A clip scaled to
    // nothing has no inverse: Flash then reports the window position as twips.
    Matrix world = d->worldMatrix();
    if (world.determinant() == 0) {
        const Matrix& dev = movie_.stageToDevice();
        x = std::round(dev.mapX(gx, gy)) / 20;
        y = std::round(dev.mapY(gx, gy)) / 20;
        return;
    }
    // Clips are placed on whole device pixels, so the mouse is measured against
    // the snapped placement, not the exact one.
    Matrix dev = movie_.stageToDevice();
    if (dev == Matrix{})
        dev = Matrix::scale(0.05, 0.05);
    Matrix onDevice = dev * world;
    onDevice.tx = std::nearbyint(onDevice.tx);  // halves go to the even pixel
    onDevice.ty = std::nearbyint(onDevice.ty);
    // Back on the stage, the inverse keeps its translation in whole twips, as
    // the Flash Player's twip matrices do; only then is the point mapped.
    Matrix inv = (dev.inverted() * onDevice).inverted();
    inv.tx = std::round(inv.tx);
    inv.ty = std::round(inv.ty);
    x = std::round(inv.mapX(gx, gy)) / 20;
    y = std::round(inv.mapY(gx, gy)) / 20;
}

void Avm1Engine::stageSize(double& w, double& h)
{
    const Rect& r = movie_.def().stage;
    w = (r.xmax - r.xmin) / 20;
    h = (r.ymax - r.ymin) / 20;
}

}  // namespace player
