// flash.geom.PerspectiveProjection: a field of view (degrees, 55 at first)
// and a projection centre; the focal length follows from the field of view
// over a 500 pixel wide view (kept in single precision, as the player does).

#include "player/avm2/Avm2FlashClasses.h"
#include "player/avm2/Avm2Geom3D.h"
#include "player/avm2/Avm2GeomMatrix3DObject.h"

#include "player/avm2/Avm2Builtins.h"
#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2ClassObject.h"
#include "player/avm2/Avm2DisplayAccess.h"
#include "player/avm2/Avm2Vm.h"

#include <cmath>
#include <numbers>

namespace player {

namespace {

enum : uint32_t { sFov, sCenterX, sCenterY };
constexpr double kViewWidth = 500;

Avm2Object* pp(Avm2Vm& vm, const Avm2Value& self)
{
    Avm2Object* cls = vm.getDefinition(u"flash.geom::PerspectiveProjection").objectOrNull();
    Avm2Object* o = self.objectOrNull();
    if (!cls || cls->kind() != Avm2ObjectKind::Class || !o || !o->instanceClass()
        || !o->instanceClass()->isSubclassOf(static_cast<Avm2ClassObject*>(cls)) || o->slotCount() < 3)
        vm.throwError(Avm2ErrorKind::TypeError, 1034, { vm.describe(self), u"flash.geom.PerspectiveProjection" });
    return o;
}

double focalOf(double fovDegrees)
{
    double f = kViewWidth / 2 / std::tan(fovDegrees * std::numbers::pi / 360);
    return static_cast<double>(static_cast<float>(f));
}

Avm2Value ppInit(Avm2Vm&, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2Object* o = self.objectOrNull();
    if (!o || o->slotCount() < 3)
        return Avm2Value();
    o->slot(sFov) = Avm2Value::fromInt(55);
    o->slot(sCenterX) = Avm2Value::fromInt(250);
    o->slot(sCenterY) = Avm2Value::fromInt(250);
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
    o->slot(sFov) = Avm2Value::numberOrInt(fov);
    return Avm2Value();
}

Avm2Value ppFocal(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return Avm2Value::numberOrInt(focalOf(vm.toNumber(pp(vm, self)->slot(sFov))));
}

Avm2Value ppSetFocal(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Object* o = pp(vm, self);
    double fl = vm.toNumber(argAt(args, argc, 0));
    if (!(fl > 0))
        vm.throwError(Avm2ErrorKind::ArgumentError, 2004);
    o->slot(sFov) = Avm2Value::numberOrInt(2 * std::atan(kViewWidth / 2 / fl) * 180 / std::numbers::pi);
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
    double fl = focalOf(vm.toNumber(pp(vm, self)->slot(sFov)));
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

}  // namespace

void installPerspectiveProjectionClass(Avm2Vm& vm)
{
    Avm2ClassBuilder b(vm, "flash.geom::PerspectiveProjection", vm.builtins().objectClass);
    b.init(ppInit)
        .slot("__fieldOfView", Avm2Value::fromInt(55))
        .slot("__centerX", Avm2Value::fromInt(250))
        .slot("__centerY", Avm2Value::fromInt(250))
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
