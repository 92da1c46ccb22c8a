// flash.geom.Vector3D: four public Number fields; the arithmetic works on x,
// y and z (w is kept, copied by clone and compared only when asked), the text
// form is "Vector3D(x, y, z)".

#include "player/avm2/Avm2FlashClasses.h"
#include "player/avm2/Avm2Geom3D.h"

#include "player/avm2/Avm2Builtins.h"
#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2ClassObject.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2Vm.h"

#include <cmath>

namespace player {

namespace {

enum : uint32_t { vX, vY, vZ, vW };

Avm2ClassObject* vectorClass(Avm2Vm& vm)
{
    Avm2Object* o = vm.getDefinition(u"flash.geom::Vector3D").objectOrNull();
    return o && o->kind() == Avm2ObjectKind::Class ? static_cast<Avm2ClassObject*>(o) : nullptr;
}

Avm2Object* vec(Avm2Vm& vm, const Avm2Value& self)
{
    Avm2ClassObject* cls = vectorClass(vm);
    Avm2Object* o = self.objectOrNull();
    if (!cls || !o || !o->instanceClass() || !o->instanceClass()->isSubclassOf(cls) || o->slotCount() < 4)
        vm.throwError(Avm2ErrorKind::TypeError, 1034, { vm.describe(self), u"flash.geom.Vector3D" });
    return o;
}

double num(Avm2Vm& vm, Avm2Object* o, uint32_t i) { return vm.toNumber(o->slot(i)); }
void setNum(Avm2Object* o, uint32_t i, double v) { o->slot(i) = Avm2Value::numberOrInt(v); }

Vec4 arg(Avm2Vm& vm, const Avm2Value* args, uint32_t argc, uint32_t i)
{
    const Avm2Value& v = argAt(args, argc, i);
    if (v.isNullish())
        vm.throwError(Avm2ErrorKind::TypeError, 1009);
    return readVector3D(vm, v);
}

Avm2Value vInit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Object* o = self.objectOrNull();
    if (!o || o->slotCount() < 4)
        return Avm2Value();
    for (uint32_t i = 0; i < 4; ++i)
        setNum(o, i, i < argc ? vm.toNumber(args[i]) : 0);
    return Avm2Value();
}

Avm2Value vLength(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Vec4 v = readVector3D(vm, Avm2Value::object(vec(vm, self)));
    return Avm2Value::numberOrInt(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z));
}

Avm2Value vLengthSquared(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Vec4 v = readVector3D(vm, Avm2Value::object(vec(vm, self)));
    return Avm2Value::numberOrInt(v.x * v.x + v.y * v.y + v.z * v.z);
}

Avm2Value vAdd(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Vec4 a = readVector3D(vm, Avm2Value::object(vec(vm, self))), b = arg(vm, args, argc, 0);
    return makeVector3D(vm, { a.x + b.x, a.y + b.y, a.z + b.z, 0 });
}

Avm2Value vSubtract(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Vec4 a = readVector3D(vm, Avm2Value::object(vec(vm, self))), b = arg(vm, args, argc, 0);
    return makeVector3D(vm, { a.x - b.x, a.y - b.y, a.z - b.z, 0 });
}

Avm2Value vIncrementBy(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Object* o = vec(vm, self);
    Vec4 b = arg(vm, args, argc, 0);
    setNum(o, vX, num(vm, o, vX) + b.x);
    setNum(o, vY, num(vm, o, vY) + b.y);
    setNum(o, vZ, num(vm, o, vZ) + b.z);
    return Avm2Value();
}

Avm2Value vDecrementBy(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Object* o = vec(vm, self);
    Vec4 b = arg(vm, args, argc, 0);
    setNum(o, vX, num(vm, o, vX) - b.x);
    setNum(o, vY, num(vm, o, vY) - b.y);
    setNum(o, vZ, num(vm, o, vZ) - b.z);
    return Avm2Value();
}

Avm2Value vScaleBy(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Object* o = vec(vm, self);
    double s = vm.toNumber(argAt(args, argc, 0));
    for (uint32_t i : { vX, vY, vZ })
        setNum(o, i, num(vm, o, i) * s);
    return Avm2Value();
}

Avm2Value vNegate(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2Object* o = vec(vm, self);
    for (uint32_t i : { vX, vY, vZ })
        setNum(o, i, -num(vm, o, i));
    return Avm2Value();
}

Avm2Value vNormalize(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2Object* o = vec(vm, self);
    Vec4 v = readVector3D(vm, Avm2Value::object(o));
    double len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (len != 0) {
        setNum(o, vX, v.x / len);
        setNum(o, vY, v.y / len);
        setNum(o, vZ, v.z / len);
    }
    return Avm2Value::numberOrInt(len);
}

Avm2Value vProject(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2Object* o = vec(vm, self);
    double w = num(vm, o, vW);
    for (uint32_t i : { vX, vY, vZ })
        setNum(o, i, num(vm, o, i) / w);
    return Avm2Value();
}

Avm2Value vClone(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return makeVector3D(vm, readVector3D(vm, Avm2Value::object(vec(vm, self))));
}

Avm2Value vCopyFrom(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Object* o = vec(vm, self);
    Vec4 b = arg(vm, args, argc, 0);
    setNum(o, vX, b.x);
    setNum(o, vY, b.y);
    setNum(o, vZ, b.z);
    return Avm2Value();
}

Avm2Value vSetTo(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Object* o = vec(vm, self);
    for (uint32_t i : { vX, vY, vZ })
        setNum(o, i, vm.toNumber(argAt(args, argc, i)));
    return Avm2Value();
}

Avm2Value vEquals(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Vec4 a = readVector3D(vm, Avm2Value::object(vec(vm, self))), b = arg(vm, args, argc, 0);
    bool allFour = vm.toBoolean(argAt(args, argc, 1));
    return Avm2Value::boolean(a.x == b.x && a.y == b.y && a.z == b.z && (!allFour || a.w == b.w));
}

// Each difference must be below the tolerance; with allFour the player
// compares the other vector's w itself (not the difference) with it.
Avm2Value vNearEquals(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Vec4 a = readVector3D(vm, Avm2Value::object(vec(vm, self))), b = arg(vm, args, argc, 0);
    double tol = vm.toNumber(argAt(args, argc, 1));
    bool allFour = vm.toBoolean(argAt(args, argc, 2));
    bool near = std::abs(a.x - b.x) < tol && std::abs(a.y - b.y) < tol && std::abs(a.z - b.z) < tol;
    if (allFour)
        near = near && std::abs(b.w) < tol;
    return Avm2Value::boolean(near);
}

Avm2Value vDotProduct(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Vec4 a = readVector3D(vm, Avm2Value::object(vec(vm, self))), b = arg(vm, args, argc, 0);
    return Avm2Value::numberOrInt(a.x * b.x + a.y * b.y + a.z * b.z);
}

Avm2Value vCrossProduct(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Vec4 a = readVector3D(vm, Avm2Value::object(vec(vm, self))), b = arg(vm, args, argc, 0);
    return makeVector3D(vm, { a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 1 });
}

Avm2Value vToString(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Vec4 v = readVector3D(vm, Avm2Value::object(vec(vm, self)));
    auto t = [&](double d) { return std::u16string(vm.numberToString(d)->view()); };
    return Avm2Value::string(vm.newString(u"Vector3D(" + t(v.x) + u", " + t(v.y) + u", " + t(v.z) + u")"));
}

Avm2Value vDistance(Avm2Vm& vm, const Avm2Value&, const Avm2Value* args, uint32_t argc)
{
    Vec4 a = arg(vm, args, argc, 0), b = arg(vm, args, argc, 1);
    double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return Avm2Value::numberOrInt(std::sqrt(dx * dx + dy * dy + dz * dz));
}

Avm2Value vAngleBetween(Avm2Vm& vm, const Avm2Value&, const Avm2Value* args, uint32_t argc)
{
    Vec4 a = arg(vm, args, argc, 0), b = arg(vm, args, argc, 1);
    double la = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z), lb = std::sqrt(b.x * b.x + b.y * b.y + b.z * b.z);
    return Avm2Value::number(std::acos((a.x * b.x + a.y * b.y + a.z * b.z) / (la * lb)));
}

}  // namespace

Vec4 readVector3D(Avm2Vm& vm, const Avm2Value& v)
{
    Avm2Object* o = vec(vm, v);
    return { num(vm, o, vX), num(vm, o, vY), num(vm, o, vZ), num(vm, o, vW) };
}

void writeVector3D(Avm2Vm& vm, const Avm2Value& target, const Vec4& v)
{
    Avm2Object* o = vec(vm, target);
    setNum(o, vX, v.x);
    setNum(o, vY, v.y);
    setNum(o, vZ, v.z);
    setNum(o, vW, v.w);
}

Avm2Value makeVector3D(Avm2Vm& vm, const Vec4& v)
{
    Avm2ClassObject* cls = vectorClass(vm);
    if (!cls)
        vm.throwError(Avm2ErrorKind::ReferenceError, 1065, { u"flash.geom::Vector3D" });
    Avm2Object* o = vm.createInstance(cls);
    Avm2Value r = Avm2Value::object(o);
    writeVector3D(vm, r, v);
    return r;
}

void installVector3DClass(Avm2Vm& vm)
{
    Avm2ClassBuilder b(vm, "flash.geom::Vector3D", vm.builtins().objectClass);
    b.init(vInit);
    for (const char* n : { "x", "y", "z", "w" })
        b.slot(n, Avm2Value::fromInt(0), Avm2Coercion::Number);
    b.getter("length", vLength)
        .getter("lengthSquared", vLengthSquared)
        .method("add", vAdd, 1)
        .method("subtract", vSubtract, 1)
        .method("incrementBy", vIncrementBy, 1)
        .method("decrementBy", vDecrementBy, 1)
        .method("scaleBy", vScaleBy, 1)
        .method("negate", vNegate, 0)
        .method("normalize", vNormalize, 0)
        .method("project", vProject, 0)
        .method("clone", vClone, 0)
        .method("copyFrom", vCopyFrom, 1)
        .method("setTo", vSetTo, 3)
        .method("equals", vEquals, 1)
        .method("nearEquals", vNearEquals, 2)
        .method("dotProduct", vDotProduct, 1)
        .method("crossProduct", vCrossProduct, 1)
        .method("toString", vToString, 0)
        .staticMethod("distance", vDistance, 2)
        .staticMethod("angleBetween", vAngleBetween, 2)
        .staticVar("X_AXIS", Avm2Value::null())
        .staticVar("Y_AXIS", Avm2Value::null())
        .staticVar("Z_AXIS", Avm2Value::null());
    Avm2ClassObject* cls = b.done();
    Avm2Value c = Avm2Value::object(cls);
    vm.setPublic(c, "X_AXIS", makeVector3D(vm, { 1, 0, 0, 0 }));
    vm.setPublic(c, "Y_AXIS", makeVector3D(vm, { 0, 1, 0, 0 }));
    vm.setPublic(c, "Z_AXIS", makeVector3D(vm, { 0, 0, 1, 0 }));
}

}  // namespace player
