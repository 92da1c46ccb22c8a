// flash.geom: Point, Rectangle, Matrix and ColorTransform, value classes
// whose fields are public Number variables (slots in declaration order).

#include "player/avm2/Avm2Builtins.h"

#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2Vm.h"

#include <algorithm>
#include <cmath>

namespace player {

namespace {


double field(Avm2Vm& vm, const Avm2Value& self, uint32_t slot)
{
    Avm2Object* o = self.objectOrNull();
    if (!o || slot >= o->slotCount())
        vm.throwError(Avm2ErrorKind::TypeError, 1009);
    return vm.toNumber(o->slot(slot));
}

void setField(const Avm2Value& self, uint32_t slot, double v)
{
    if (Avm2Object* o = self.objectOrNull(); o && slot < o->slotCount())
        o->slot(slot) = Avm2Value::numberOrInt(v);
}

double num(Avm2Vm& vm, const Avm2Value* args, uint32_t argc, uint32_t i, double dflt = 0)
{
    return i < argc && !args[i].isUndefined() ? vm.toNumber(args[i]) : dflt;
}

Avm2Value make(Avm2Vm& vm, Avm2ClassObject* cls, std::initializer_list<double> values)
{
    std::vector<Avm2Value> a;
    for (double v : values)
        a.push_back(Avm2Value::numberOrInt(v));
    return vm.constructClass(cls, a.data(), static_cast<uint32_t>(a.size()));
}

std::u16string fmt(Avm2Vm& vm, double d)
{
    return std::u16string(vm.numberToString(d)->view());
}

/// Constructor storing its arguments into the first slots, with defaults.
template <int N>
Avm2Value fieldsInit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc, const double (&dflt)[N])
{
    for (int i = 0; i < N; ++i)
        setField(self, static_cast<uint32_t>(i), num(vm, args, argc, static_cast<uint32_t>(i), dflt[i]));
    return Avm2Value();
}

// --- Point: x 0, y 1

Avm2Value pInit(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* a, uint32_t n)
{
    static const double d[2] = { 0, 0 };
    return fieldsInit(vm, s, a, n, d);
}
Avm2Value pLength(Avm2Vm& vm, const Avm2Value& s, const Avm2Value*, uint32_t)
{
    return Avm2Value::numberOrInt(std::hypot(field(vm, s, 0), field(vm, s, 1)));
}
Avm2Value pToString(Avm2Vm& vm, const Avm2Value& s, const Avm2Value*, uint32_t)
{
    return Avm2Value::string(vm.newString(u"(x=" + fmt(vm, field(vm, s, 0)) + u", y=" + fmt(vm, field(vm, s, 1)) + u")"));
}
Avm2Value pClone(Avm2Vm& vm, const Avm2Value& s, const Avm2Value*, uint32_t)
{
    return make(vm, vm.builtins().pointClass, { field(vm, s, 0), field(vm, s, 1) });
}
template <int Sign>
Avm2Value pAdd(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* a, uint32_t n)
{
    const Avm2Value& o = argAt(a, n, 0);
    return make(vm, vm.builtins().pointClass, { field(vm, s, 0) + Sign * field(vm, o, 0), field(vm, s, 1) + Sign * field(vm, o, 1) });
}
Avm2Value pEquals(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* a, uint32_t n)
{
    const Avm2Value& o = argAt(a, n, 0);
    return Avm2Value::boolean(field(vm, s, 0) == field(vm, o, 0) && field(vm, s, 1) == field(vm, o, 1));
}
Avm2Value pOffset(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* a, uint32_t n)
{
    setField(s, 0, field(vm, s, 0) + num(vm, a, n, 0));
    setField(s, 1, field(vm, s, 1) + num(vm, a, n, 1));
    return Avm2Value();
}
Avm2Value pSetTo(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* a, uint32_t n)
{
    setField(s, 0, num(vm, a, n, 0));
    setField(s, 1, num(vm, a, n, 1));
    return Avm2Value();
}
Avm2Value pCopyFrom(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* a, uint32_t n)
{
    setField(s, 0, field(vm, argAt(a, n, 0), 0));
    setField(s, 1, field(vm, argAt(a, n, 0), 1));
    return Avm2Value();
}
Avm2Value pNormalize(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* a, uint32_t n)
{
    double x = field(vm, s, 0), y = field(vm, s, 1), len = std::hypot(x, y), want = num(vm, a, n, 0);
    if (len > 0) {
        setField(s, 0, x * want / len);
        setField(s, 1, y * want / len);
    }
    return Avm2Value();
}
Avm2Value pDistance(Avm2Vm& vm, const Avm2Value&, const Avm2Value* a, uint32_t n)
{
    const Avm2Value& p = argAt(a, n, 0);
    const Avm2Value& q = argAt(a, n, 1);
    return Avm2Value::numberOrInt(std::hypot(field(vm, p, 0) - field(vm, q, 0), field(vm, p, 1) - field(vm, q, 1)));
}
Avm2Value pInterpolate(Avm2Vm& vm, const Avm2Value&, const Avm2Value* a, uint32_t n)
{
    const Avm2Value& p = argAt(a, n, 0);
    const Avm2Value& q = argAt(a, n, 1);
    double f = num(vm, a, n, 2);
    return make(vm, vm.builtins().pointClass, { field(vm, q, 0) + f * (field(vm, p, 0) - field(vm, q, 0)),
        field(vm, q, 1) + f * (field(vm, p, 1) - field(vm, q, 1)) });
}
Avm2Value pPolar(Avm2Vm& vm, const Avm2Value&, const Avm2Value* a, uint32_t n)
{
    double len = num(vm, a, n, 0), angle = num(vm, a, n, 1);
    return make(vm, vm.builtins().pointClass, { len * std::cos(angle), len * std::sin(angle) });
}

// --- Rectangle: x 0, y 1, width 2, height 3

Avm2Value rInit(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* a, uint32_t n)
{
    static const double d[4] = { 0, 0, 0, 0 };
    return fieldsInit(vm, s, a, n, d);
}
Avm2Value rToString(Avm2Vm& vm, const Avm2Value& s, const Avm2Value*, uint32_t)
{
    return Avm2Value::string(vm.newString(u"(x=" + fmt(vm, field(vm, s, 0)) + u", y=" + fmt(vm, field(vm, s, 1)) + u", w="
        + fmt(vm, field(vm, s, 2)) + u", h=" + fmt(vm, field(vm, s, 3)) + u")"));
}
Avm2Value rClone(Avm2Vm& vm, const Avm2Value& s, const Avm2Value*, uint32_t)
{
    return make(vm, vm.builtins().rectangleClass, { field(vm, s, 0), field(vm, s, 1), field(vm, s, 2), field(vm, s, 3) });
}
template <int Which>
Avm2Value rEdge(Avm2Vm& vm, const Avm2Value& s, const Avm2Value*, uint32_t)
{
    // 0 left, 1 top, 2 right, 3 bottom
    double v = Which == 0 ? field(vm, s, 0) : Which == 1 ? field(vm, s, 1)
        : Which == 2 ? field(vm, s, 0) + field(vm, s, 2) : field(vm, s, 1) + field(vm, s, 3);
    return Avm2Value::numberOrInt(v);
}
template <int Which>
Avm2Value rSetEdge(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* a, uint32_t n)
{
    double v = num(vm, a, n, 0);
    if (Which == 0) {
        setField(s, 2, field(vm, s, 2) + field(vm, s, 0) - v);
        setField(s, 0, v);
    } else if (Which == 1) {
        setField(s, 3, field(vm, s, 3) + field(vm, s, 1) - v);
        setField(s, 1, v);
    } else if (Which == 2) {
        setField(s, 2, v - field(vm, s, 0));
    } else {
        setField(s, 3, v - field(vm, s, 1));
    }
    return Avm2Value();
}
Avm2Value rTopLeft(Avm2Vm& vm, const Avm2Value& s, const Avm2Value*, uint32_t)
{
    return make(vm, vm.builtins().pointClass, { field(vm, s, 0), field(vm, s, 1) });
}
Avm2Value rBottomRight(Avm2Vm& vm, const Avm2Value& s, const Avm2Value*, uint32_t)
{
    return make(vm, vm.builtins().pointClass, { field(vm, s, 0) + field(vm, s, 2), field(vm, s, 1) + field(vm, s, 3) });
}
Avm2Value rSize(Avm2Vm& vm, const Avm2Value& s, const Avm2Value*, uint32_t)
{
    return make(vm, vm.builtins().pointClass, { field(vm, s, 2), field(vm, s, 3) });
}
Avm2Value rIsEmpty(Avm2Vm& vm, const Avm2Value& s, const Avm2Value*, uint32_t)
{
    return Avm2Value::boolean(!(field(vm, s, 2) > 0) || !(field(vm, s, 3) > 0));
}
Avm2Value rSetEmpty(Avm2Vm&, const Avm2Value& s, const Avm2Value*, uint32_t)
{
    for (uint32_t i = 0; i < 4; ++i)
        setField(s, i, 0);
    return Avm2Value();
}
Avm2Value rContains(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* a, uint32_t n)
{
    double x = num(vm, a, n, 0), y = num(vm, a, n, 1);
    double l = field(vm, s, 0), t = field(vm, s, 1);
    return Avm2Value::boolean(x >= l && y >= t && x < l + field(vm, s, 2) && y < t + field(vm, s, 3));
}
Avm2Value rContainsPoint(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* a, uint32_t n)
{
    Avm2Value p[2] = { Avm2Value::number(field(vm, argAt(a, n, 0), 0)), Avm2Value::number(field(vm, argAt(a, n, 0), 1)) };
    return rContains(vm, s, p, 2);
}
Avm2Value rContainsRect(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* a, uint32_t n)
{
    const Avm2Value& r = argAt(a, n, 0);
    double l = field(vm, s, 0), t = field(vm, s, 1), w = field(vm, s, 2), h = field(vm, s, 3);
    double rl = field(vm, r, 0), rt = field(vm, r, 1), rw = field(vm, r, 2), rh = field(vm, r, 3);
    if (!(rw > 0) || !(rh > 0))
        return Avm2Value::boolean(rl > l && rt > t && rl < l + w && rt < t + h);
    return Avm2Value::boolean(rl >= l && rt >= t && rl + rw <= l + w && rt + rh <= t + h);
}
Avm2Value rEquals(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* a, uint32_t n)
{
    const Avm2Value& r = argAt(a, n, 0);
    for (uint32_t i = 0; i < 4; ++i)
        if (field(vm, s, i) != field(vm, r, i))
            return Avm2Value::boolean(false);
    return Avm2Value::boolean(true);
}
Avm2Value rIntersection(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* a, uint32_t n)
{
    const Avm2Value& r = argAt(a, n, 0);
    double l = std::max(field(vm, s, 0), field(vm, r, 0)), t = std::max(field(vm, s, 1), field(vm, r, 1));
    double rr = std::min(field(vm, s, 0) + field(vm, s, 2), field(vm, r, 0) + field(vm, r, 2));
    double b = std::min(field(vm, s, 1) + field(vm, s, 3), field(vm, r, 1) + field(vm, r, 3));
    if (!(rr > l) || !(b > t))
        return make(vm, vm.builtins().rectangleClass, { 0, 0, 0, 0 });
    return make(vm, vm.builtins().rectangleClass, { l, t, rr - l, b - t });
}
Avm2Value rIntersects(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* a, uint32_t n)
{
    Avm2Value i = rIntersection(vm, s, a, n);
    return Avm2Value::boolean(!rIsEmpty(vm, i, nullptr, 0).asBool());
}
Avm2Value rUnion(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* a, uint32_t n)
{
    const Avm2Value& r = argAt(a, n, 0);
    if (rIsEmpty(vm, s, nullptr, 0).asBool())
        return rClone(vm, r, nullptr, 0);
    if (rIsEmpty(vm, r, nullptr, 0).asBool())
        return rClone(vm, s, nullptr, 0);
    double l = std::min(field(vm, s, 0), field(vm, r, 0)), t = std::min(field(vm, s, 1), field(vm, r, 1));
    double rr = std::max(field(vm, s, 0) + field(vm, s, 2), field(vm, r, 0) + field(vm, r, 2));
    double b = std::max(field(vm, s, 1) + field(vm, s, 3), field(vm, r, 1) + field(vm, r, 3));
    return make(vm, vm.builtins().rectangleClass, { l, t, rr - l, b - t });
}
Avm2Value rInflate(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* a, uint32_t n)
{
    double dx = num(vm, a, n, 0), dy = num(vm, a, n, 1);
    setField(s, 0, field(vm, s, 0) - dx);
    setField(s, 1, field(vm, s, 1) - dy);
    setField(s, 2, field(vm, s, 2) + 2 * dx);
    setField(s, 3, field(vm, s, 3) + 2 * dy);
    return Avm2Value();
}
Avm2Value rOffset(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* a, uint32_t n)
{
    setField(s, 0, field(vm, s, 0) + num(vm, a, n, 0));
    setField(s, 1, field(vm, s, 1) + num(vm, a, n, 1));
    return Avm2Value();
}
Avm2Value rOffsetPoint(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* a, uint32_t n)
{
    Avm2Value p[2] = { Avm2Value::number(field(vm, argAt(a, n, 0), 0)), Avm2Value::number(field(vm, argAt(a, n, 0), 1)) };
    return rOffset(vm, s, p, 2);
}
Avm2Value rSetTo(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* a, uint32_t n)
{
    for (uint32_t i = 0; i < 4; ++i)
        setField(s, i, num(vm, a, n, i));
    return Avm2Value();
}
Avm2Value rCopyFrom(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* a, uint32_t n)
{
    for (uint32_t i = 0; i < 4; ++i)
        setField(s, i, field(vm, argAt(a, n, 0), i));
    return Avm2Value();
}

// --- Matrix: a 0, b 1, c 2, d 3, tx 4, ty 5


struct M {
    double a, b, c, d, tx, ty;
};

M read(Avm2Vm& vm, const Avm2Value& s)
{
    return { field(vm, s, 0), field(vm, s, 1), field(vm, s, 2), field(vm, s, 3), field(vm, s, 4), field(vm, s, 5) };
}

void write(const Avm2Value& s, const M& m)
{
    const double v[6] = { m.a, m.b, m.c, m.d, m.tx, m.ty };
    for (uint32_t i = 0; i < 6; ++i)
        setField(s, i, v[i]);
}

M multiply(const M& x, const M& y)
{
    // x then y
    return { x.a * y.a + x.b * y.c, x.a * y.b + x.b * y.d, x.c * y.a + x.d * y.c, x.c * y.b + x.d * y.d,
        x.tx * y.a + x.ty * y.c + y.tx, x.tx * y.b + x.ty * y.d + y.ty };
}

Avm2Value mInit(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* a, uint32_t n)
{
    static const double d[6] = { 1, 0, 0, 1, 0, 0 };
    return fieldsInit(vm, s, a, n, d);
}
Avm2Value mToString(Avm2Vm& vm, const Avm2Value& s, const Avm2Value*, uint32_t)
{
    M m = read(vm, s);
    return Avm2Value::string(vm.newString(u"(a=" + fmt(vm, m.a) + u", b=" + fmt(vm, m.b) + u", c=" + fmt(vm, m.c) + u", d="
        + fmt(vm, m.d) + u", tx=" + fmt(vm, m.tx) + u", ty=" + fmt(vm, m.ty) + u")"));
}
Avm2Value mClone(Avm2Vm& vm, const Avm2Value& s, const Avm2Value*, uint32_t)
{
    M m = read(vm, s);
    return make(vm, vm.builtins().matrixClass, { m.a, m.b, m.c, m.d, m.tx, m.ty });
}
Avm2Value mIdentity(Avm2Vm&, const Avm2Value& s, const Avm2Value*, uint32_t)
{
    write(s, { 1, 0, 0, 1, 0, 0 });
    return Avm2Value();
}
Avm2Value mConcat(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* a, uint32_t n)
{
    write(s, multiply(read(vm, s), read(vm, argAt(a, n, 0))));
    return Avm2Value();
}
Avm2Value mTranslate(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* a, uint32_t n)
{
    M m = read(vm, s);
    m.tx += num(vm, a, n, 0);
    m.ty += num(vm, a, n, 1);
    write(s, m);
    return Avm2Value();
}
Avm2Value mScale(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* a, uint32_t n)
{
    double sx = num(vm, a, n, 0), sy = num(vm, a, n, 1);
    write(s, multiply(read(vm, s), { sx, 0, 0, sy, 0, 0 }));
    return Avm2Value();
}
Avm2Value mRotate(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* a, uint32_t n)
{
    double r = num(vm, a, n, 0), c = std::cos(r), sn = std::sin(r);
    write(s, multiply(read(vm, s), { c, sn, -sn, c, 0, 0 }));
    return Avm2Value();
}
Avm2Value mInvert(Avm2Vm& vm, const Avm2Value& s, const Avm2Value*, uint32_t)
{
    M m = read(vm, s);
    double det = m.a * m.d - m.b * m.c;
    if (det == 0) {
        write(s, { 1, 0, 0, 1, 0, 0 });
        return Avm2Value();
    }
    M r { m.d / det, -m.b / det, -m.c / det, m.a / det, 0, 0 };
    r.tx = -(r.a * m.tx + r.c * m.ty);
    r.ty = -(r.b * m.tx + r.d * m.ty);
    write(s, r);
    return Avm2Value();
}
Avm2Value mCreateBox(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* a, uint32_t n)
{
    double sx = num(vm, a, n, 0), sy = num(vm, a, n, 1), r = num(vm, a, n, 2);
    double c = std::cos(r), sn = std::sin(r);
    write(s, { sx * c, sy * sn, -sx * sn, sy * c, num(vm, a, n, 3), num(vm, a, n, 4) });
    return Avm2Value();
}
Avm2Value mCreateGradientBox(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* a, uint32_t n)
{
    double w = num(vm, a, n, 0) / 1638.4, h = num(vm, a, n, 1) / 1638.4, r = num(vm, a, n, 2);
    double c = std::cos(r), sn = std::sin(r);
    write(s, { w * c, h * sn, -w * sn, h * c, num(vm, a, n, 3) + num(vm, a, n, 0) / 2, num(vm, a, n, 4) + num(vm, a, n, 1) / 2 });
    return Avm2Value();
}
template <bool Delta>
Avm2Value mTransformPoint(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* a, uint32_t n)
{
    M m = read(vm, s);
    double x = field(vm, argAt(a, n, 0), 0), y = field(vm, argAt(a, n, 0), 1);
    return make(vm, vm.builtins().pointClass, { m.a * x + m.c * y + (Delta ? 0 : m.tx), m.b * x + m.d * y + (Delta ? 0 : m.ty) });
}
Avm2Value mSetTo(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* a, uint32_t n)
{
    write(s, { num(vm, a, n, 0), num(vm, a, n, 1), num(vm, a, n, 2), num(vm, a, n, 3), num(vm, a, n, 4), num(vm, a, n, 5) });
    return Avm2Value();
}
Avm2Value mCopyFrom(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* a, uint32_t n)
{
    write(s, read(vm, argAt(a, n, 0)));
    return Avm2Value();
}

void numberSlots(Avm2ClassBuilder& b, std::initializer_list<const char*> names, std::initializer_list<double> values)
{
    auto v = values.begin();
    for (const char* n : names)
        b.slot(n, Avm2Value::numberOrInt(*v++), Avm2Coercion::Number);
}

}  // namespace

void installGeomClasses(Avm2Vm& vm)
{
    Avm2ClassObject* object = vm.builtins().objectClass;
    Avm2ClassBuilder pb(vm, "flash.geom::Point", object);
    numberSlots(pb, { "x", "y" }, { 0, 0 });
    pb.init(pInit).getter("length", pLength).method("toString", pToString, 0).method("clone", pClone, 0)
        .method("add", pAdd<1>, 1).method("subtract", pAdd<-1>, 1).method("equals", pEquals, 1)
        .method("offset", pOffset, 2).method("setTo", pSetTo, 2).method("copyFrom", pCopyFrom, 1)
        .method("normalize", pNormalize, 1).staticMethod("distance", pDistance, 2)
        .staticMethod("interpolate", pInterpolate, 3).staticMethod("polar", pPolar, 2);
    vm.builtins().pointClass = pb.done();
    Avm2ClassBuilder rb(vm, "flash.geom::Rectangle", object);
    numberSlots(rb, { "x", "y", "width", "height" }, { 0, 0, 0, 0 });
    rb.init(rInit).method("toString", rToString, 0).method("clone", rClone, 0)
        .getter("left", rEdge<0>).setter("left", rSetEdge<0>).getter("top", rEdge<1>).setter("top", rSetEdge<1>)
        .getter("right", rEdge<2>).setter("right", rSetEdge<2>).getter("bottom", rEdge<3>).setter("bottom", rSetEdge<3>)
        .getter("topLeft", rTopLeft).getter("bottomRight", rBottomRight).getter("size", rSize)
        .method("isEmpty", rIsEmpty, 0).method("setEmpty", rSetEmpty, 0).method("contains", rContains, 2)
        .method("containsPoint", rContainsPoint, 1).method("containsRect", rContainsRect, 1).method("equals", rEquals, 1)
        .method("intersection", rIntersection, 1).method("intersects", rIntersects, 1).method("union", rUnion, 1)
        .method("inflate", rInflate, 2).method("offset", rOffset, 2).method("offsetPoint", rOffsetPoint, 1)
        .method("setTo", rSetTo, 4).method("copyFrom", rCopyFrom, 1);
    vm.builtins().rectangleClass = rb.done();
    Avm2ClassBuilder mb(vm, "flash.geom::Matrix", object);
    numberSlots(mb, { "a", "b", "c", "d", "tx", "ty" }, { 1, 0, 0, 1, 0, 0 });
    mb.init(mInit).method("toString", mToString, 0).method("clone", mClone, 0).method("identity", mIdentity, 0)
        .method("concat", mConcat, 1).method("translate", mTranslate, 2).method("scale", mScale, 2)
        .method("rotate", mRotate, 1).method("invert", mInvert, 0).method("createBox", mCreateBox, 5)
        .method("createGradientBox", mCreateGradientBox, 5).method("transformPoint", mTransformPoint<false>, 1)
        .method("deltaTransformPoint", mTransformPoint<true>, 1).method("setTo", mSetTo, 6)
        .method("copyFrom", mCopyFrom, 1);
    vm.builtins().matrixClass = mb.done();
}

}  // namespace player
