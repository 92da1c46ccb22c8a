// flash.geom.PerspectiveProjection: a field of view (degrees, 55 at first)
// and a projection centre; the focal length follows from the field of view
// over the width of the view (500 pixels for a projection of its own and the
// stage's, the stage's width for one a display object keeps) and is kept in
// single precision, as the player does. Transform.perspectiveProjection: the
// stage and the root have one of their own, other objects only one set on
// them (a copy, kept in radians).

#include "player/avm2/Avm2FlashClasses.h"
#include "player/avm2/Avm2Geom3D.h"
#include "player/avm2/Avm2GeomMatrix3DObject.h"

#include "player/avm2/Avm2Builtins.h"
#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2ClassObject.h"
#include "player/avm2/Avm2DisplayAccess.h"
#include "player/avm2/Avm2DisplayObject.h"
#include "player/avm2/Avm2Engine.h"
#include "player/avm2/Avm2Vm.h"
#include "player/display/Movie.h"

#include <cmath>
#include <numbers>

namespace player {

namespace {

enum : uint32_t { sFov, sCenterX, sCenterY, sWidth, sAttached };
constexpr double kViewWidth = 500;

Avm2Object* pp(Avm2Vm& vm, const Avm2Value& self)
{
    Avm2Object* cls = vm.getDefinition(u"flash.geom::PerspectiveProjection").objectOrNull();
    Avm2Object* o = self.objectOrNull();
    if (!cls || cls->kind() != Avm2ObjectKind::Class || !o || !o->instanceClass()
        || !o->instanceClass()->isSubclassOf(static_cast<Avm2ClassObject*>(cls)) || o->slotCount() < 5)
        vm.throwError(Avm2ErrorKind::TypeError, 1034, { vm.describe(self), u"flash.geom.PerspectiveProjection" });
    return o;
}

double focalOf(double fovDegrees, double width)
{
    double f = width / 2 / std::tan(fovDegrees * std::numbers::pi / 360);
    return static_cast<double>(static_cast<float>(f));
}

double widthOf(Avm2Vm& vm, Avm2Object* o) { return vm.toNumber(o->slot(sWidth)); }

/// A field of view as the object keeps it: in radians when a display object keeps it.
double keptFov(Avm2Vm& vm, Avm2Object* o, double degrees)
{
    return vm.toBoolean(o->slot(sAttached)) ? degrees * std::numbers::pi / 180 * 180 / std::numbers::pi : degrees;
}

Avm2Value ppInit(Avm2Vm&, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2Object* o = self.objectOrNull();
    if (!o || o->slotCount() < 5)
        return Avm2Value();
    o->slot(sFov) = Avm2Value::fromInt(55);
    o->slot(sCenterX) = Avm2Value::fromInt(250);
    o->slot(sCenterY) = Avm2Value::fromInt(250);
    o->slot(sWidth) = Avm2Value::numberOrInt(kViewWidth);
    o->slot(sAttached) = Avm2Value::boolean(false);
    return Avm2Value();
}

Avm2Value ppFov(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return pp(vm, self)->slot(sFov);
}

Avm2Value ppSetFov(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Object* o = pp(vm, self);
    double fov = vm.toNumber(argAt(args, argc, 0));
    if (!(fov > 0 && fov < 180))
        vm.throwError(Avm2ErrorKind::ArgumentError, 2004);
    o->slot(sFov) = Avm2Value::numberOrInt(keptFov(vm, o, fov));
    return Avm2Value();
}

Avm2Value ppFocal(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2Object* o = pp(vm, self);
    return Avm2Value::numberOrInt(focalOf(vm.toNumber(o->slot(sFov)), widthOf(vm, o)));
}

Avm2Value ppSetFocal(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Object* o = pp(vm, self);
    double fl = vm.toNumber(argAt(args, argc, 0));
    if (!(fl > 0))
        vm.throwError(Avm2ErrorKind::ArgumentError, 2004);
    o->slot(sFov) = Avm2Value::numberOrInt(2 * std::atan(widthOf(vm, o) / 2 / fl) * 180 / std::numbers::pi);
    return Avm2Value();
}

Avm2Value ppCenter(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2Object* o = pp(vm, self);
    return makePoint(vm, vm.toNumber(o->slot(sCenterX)), vm.toNumber(o->slot(sCenterY)));
}

Avm2Value ppSetCenter(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Object* o = pp(vm, self);
    const Avm2Value& p = argAt(args, argc, 0);
    if (p.isNullish())
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { u"p" });
    double x, y;
    readPoint(vm, p, x, y);
    o->slot(sCenterX) = Avm2Value::numberOrInt(x);
    o->slot(sCenterY) = Avm2Value::numberOrInt(y);
    return Avm2Value();
}

Avm2Value ppToMatrix3D(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2Object* self3 = pp(vm, self);
    double fl = focalOf(vm.toNumber(self3->slot(sFov)), widthOf(vm, self3));
    Avm2Object* cls = vm.getDefinition(u"flash.geom::Matrix3D").objectOrNull();
    if (!cls || cls->kind() != Avm2ObjectKind::Class)
        vm.throwError(Avm2ErrorKind::ReferenceError, 1065, { u"flash.geom::Matrix3D" });
    Avm2Object* o = vm.createInstance(static_cast<Avm2ClassObject*>(cls));
    if (o->kind() != avm2kind::Matrix3D)
        vm.throwError(Avm2ErrorKind::TypeError, 1009);
    Avm2Matrix3DObject::Raw r {};
    r[0] = r[5] = fl;
    r[10] = r[11] = 1;
    static_cast<Avm2Matrix3DObject*>(o)->set(r);
    return Avm2Value::object(o);
}

Avm2Value newProjection(Avm2Vm& vm, double fov, double cx, double cy, double width, bool attached)
{
    Avm2Value cls = vm.getDefinition(u"flash.geom::PerspectiveProjection");
    Avm2Value v = vm.construct(cls, nullptr, 0);
    Avm2Object* o = pp(vm, v);
    o->slot(sAttached) = Avm2Value::boolean(attached);
    o->slot(sFov) = Avm2Value::numberOrInt(keptFov(vm, o, fov));
    o->slot(sCenterX) = Avm2Value::numberOrInt(cx);
    o->slot(sCenterY) = Avm2Value::numberOrInt(cy);
    o->slot(sWidth) = Avm2Value::numberOrInt(width);
    return v;
}

Avm2DisplayObject* transformOwner(const Avm2Value& transform)
{
    Avm2Object* t = transform.objectOrNull();
    return t && t->slotCount() > 0 ? asDisplay(t->slot(0)) : nullptr;
}

double stageWidthOf(Avm2Vm& vm)
{
    Avm2Engine* e = engineOf(vm);
    if (!e)
        return kViewWidth;
    const Rect& r = e->movie().def().stage;
    return (r.xmax - r.xmin) / 20;
}

bool isRoot(Avm2Vm& vm, const Avm2DisplayObject* o)
{
    Avm2Engine* e = engineOf(vm);
    return e && o->display == &e->movie().root();
}

}  // namespace

Avm2Value transformPerspective(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2DisplayObject* o = transformOwner(self);
    if (!o)
        return Avm2Value::null();
    const Avm2Value& kept = o->parts[Avm2DisplayObject::PerspectivePart];
    if (kept.isObject())
        return kept;
    if (o->isStage)
        return newProjection(vm, 55, kViewWidth / 2, kViewWidth / 2, kViewWidth, false);
    if (isRoot(vm, o)) {
        Avm2Engine* e = engineOf(vm);
        const Rect& r = e->movie().def().stage;
        return newProjection(vm, 55, (r.xmax - r.xmin) / 40, (r.ymax - r.ymin) / 40, stageWidthOf(vm), true);
    }
    return Avm2Value::null();
}

Avm2Value setTransformPerspective(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2DisplayObject* o = transformOwner(self);
    if (!o)
        return Avm2Value();
    const Avm2Value& v = argAt(args, argc, 0);
    if (v.isNullish()) {
        o->parts[Avm2DisplayObject::PerspectivePart] = Avm2Value::null();
        return Avm2Value();
    }
    Avm2Object* from = pp(vm, v);
    o->parts[Avm2DisplayObject::PerspectivePart]
        = newProjection(vm, vm.toNumber(from->slot(sFov)), vm.toNumber(from->slot(sCenterX)),
                        vm.toNumber(from->slot(sCenterY)), o->isStage ? kViewWidth : stageWidthOf(vm), !o->isStage);
    return Avm2Value();
}

void installPerspectiveProjectionClass(Avm2Vm& vm)
{
    Avm2ClassBuilder b(vm, "flash.geom::PerspectiveProjection", vm.builtins().objectClass);
    b.init(ppInit)
        .slot("__fieldOfView", Avm2Value::fromInt(55))
        .slot("__centerX", Avm2Value::fromInt(250))
        .slot("__centerY", Avm2Value::fromInt(250))
        .slot("__viewWidth", Avm2Value::numberOrInt(kViewWidth))
        .slot("__kept", Avm2Value::boolean(false))
        .getter("fieldOfView", ppFov)
        .setter("fieldOfView", ppSetFov)
        .getter("focalLength", ppFocal)
        .setter("focalLength", ppSetFocal)
        .getter("projectionCenter", ppCenter)
        .setter("projectionCenter", ppSetCenter)
        .method("toMatrix3D", ppToMatrix3D, 0);
    b.done();
}

}  // namespace player
