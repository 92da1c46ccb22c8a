// The geometry methods of DisplayObject: getBounds and getRect in another
// object's space, localToGlobal and globalToLocal, hitTestPoint (by the
// bounds or by the shape) and hitTestObject, and the width and height
// setters (which scale the object to the size asked for).

#include "player/avm2/Avm2Builtins.h"

#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2DisplayObject.h"
#include "player/avm2/Avm2Engine.h"
#include "player/avm2/Avm2Vm.h"
#include "player/display/DisplayObject.h"
#include "player/display/Movie.h"

#include <cmath>

namespace player {

namespace {

DisplayObject* displayOf(const Avm2Value& v)
{
    Avm2Object* o = v.objectOrNull();
    return o && o->kind() == Avm2ObjectKind::Display ? static_cast<Avm2DisplayObject*>(o)->display : nullptr;
}

bool isStage(const Avm2Value& v)
{
    Avm2Object* o = v.objectOrNull();
    return o && o->kind() == Avm2ObjectKind::Display && static_cast<Avm2DisplayObject*>(o)->isStage;
}

/// x and y of a Point (TypeError #1009 for null).
void pointOf(Avm2Vm& vm, const Avm2Value& p, double& x, double& y)
{
    if (p.isNullish())
        vm.throwError(Avm2ErrorKind::TypeError, 1009);
    x = vm.toNumber(vm.getPublic(p, "x"));
    y = vm.toNumber(vm.getPublic(p, "y"));
}

Avm2Value newPoint(Avm2Vm& vm, double x, double y)
{
    Avm2Value a[2] = { Avm2Value::numberOrInt(x), Avm2Value::numberOrInt(y) };
    return vm.constructClass(vm.builtins().pointClass, a, 2);
}

Avm2Value newRectangle(Avm2Vm& vm, const Rect& r)
{
    Avm2Value a[4];
    if (r.empty()) {
        for (auto& v : a)
            v = Avm2Value::fromInt(0);
    } else {
        a[0] = Avm2Value::numberOrInt(r.xmin / 20.0);
        a[1] = Avm2Value::numberOrInt(r.ymin / 20.0);
        a[2] = Avm2Value::numberOrInt((r.xmax - r.xmin) / 20.0);
        a[3] = Avm2Value::numberOrInt((r.ymax - r.ymin) / 20.0);
    }
    return vm.constructClass(vm.builtins().rectangleClass, a, 4);
}

/// The bounds of an object in the space of another (nullptr or the Stage: the stage's).
Rect boundsIn(const DisplayObject* d, const DisplayObject* space)
{
    Matrix m = d->worldMatrix();
    if (space)
        m = space->worldMatrix().inverted() * m;
    return d->shownBoundsIn(m);
}

Avm2Value doGetBounds(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    DisplayObject* d = displayOf(self);
    if (!d)
        return newRectangle(vm, Rect::none());
    const Avm2Value& target = argAt(args, argc, 0);
    DisplayObject* space = isStage(target) ? nullptr : displayOf(target);
    if (!space && !isStage(target))
        space = d;  // no space given: the object's own
    return newRectangle(vm, boundsIn(d, space));
}

Avm2Value doLocalToGlobal(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    double x, y;
    pointOf(vm, argAt(args, argc, 0), x, y);
    DisplayObject* d = displayOf(self);
    Matrix m = d ? d->worldMatrix() : Matrix();
    return newPoint(vm, m.mapX(x * 20, y * 20) / 20, m.mapY(x * 20, y * 20) / 20);
}

Avm2Value doGlobalToLocal(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    double x, y;
    pointOf(vm, argAt(args, argc, 0), x, y);
    DisplayObject* d = displayOf(self);
    Matrix m = d ? d->worldMatrix().inverted() : Matrix();
    return newPoint(vm, m.mapX(x * 20, y * 20) / 20, m.mapY(x * 20, y * 20) / 20);
}

Avm2Value doHitTestPoint(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    DisplayObject* d = displayOf(self);
    if (!d)
        return Avm2Value::boolean(false);
    double sx = vm.toNumber(argAt(args, argc, 0)) * 20, sy = vm.toNumber(argAt(args, argc, 1)) * 20;
    bool shape = vm.toBoolean(argAt(args, argc, 2));
    if (!std::isfinite(sx) || !std::isfinite(sy))
        return Avm2Value::boolean(false);
    if (!shape) {
        Rect r = boundsIn(d, nullptr);
        return Avm2Value::boolean(!r.empty() && sx >= r.xmin && sx <= r.xmax && sy >= r.ymin && sy <= r.ymax);
    }
    Matrix inv = d->worldMatrix().inverted();
    return Avm2Value::boolean(d->visible && d->hitTest(inv.mapX(sx, sy), inv.mapY(sx, sy)));
}

Avm2Value doHitTestObject(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    const Avm2Value& other = argAt(args, argc, 0);
    if (other.isNullish())
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { u"obj" });
    DisplayObject* a = displayOf(self);
    DisplayObject* b = displayOf(other);
    if (!a || !b)
        return Avm2Value::boolean(false);
    Rect ra = boundsIn(a, nullptr), rb = boundsIn(b, nullptr);
    if (ra.empty() || rb.empty())
        return Avm2Value::boolean(false);
    return Avm2Value::boolean(ra.xmin <= rb.xmax && rb.xmin <= ra.xmax && ra.ymin <= rb.ymax && rb.ymin <= ra.ymax);
}

/// width = / height =: the scale that makes the object's box in its parent that size.
template <bool Width>
Avm2Value doSetSize(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    DisplayObject* d = displayOf(self);
    double v = vm.toNumber(argAt(args, argc, 0));
    if (!d || !std::isfinite(v))
        return Avm2Value();
    Rect own = d->shownBounds();
    if (own.empty())
        return Avm2Value();
    double size = Width ? own.xmax - own.xmin : own.ymax - own.ymin;
    if (size <= 0)
        return Avm2Value();
    double scale = std::max(0.0, v) * 20 / size * 100;
    if (Width)
        d->setXScale(scale);
    else
        d->setYScale(scale);
    d->scriptTransformed = true;
    d->movie().invalidate();
    return Avm2Value();
}

}  // namespace

void addDisplayGeometry(Avm2ClassBuilder& b)
{
    b.method("getBounds", doGetBounds, 1)
        .method("getRect", doGetBounds, 1)
        .method("localToGlobal", doLocalToGlobal, 1).needs(1)
        .method("globalToLocal", doGlobalToLocal, 1).needs(1)
        .method("hitTestPoint", doHitTestPoint, 3).needs(2)
        .method("hitTestObject", doHitTestObject, 1).needs(1)
        .setter("width", doSetSize<true>)
        .setter("height", doSetSize<false>);
}

}  // namespace player
