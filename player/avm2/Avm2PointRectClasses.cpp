// flash.geom.Point and flash.geom.Rectangle: public Number fields and the
// arithmetic of points and rectangles, with the Flash Player's text forms
// ("(x=1, y=2)", "(x=0, y=0, w=10, h=5)").

#include "player/avm2/Avm2FlashClasses.h"

#include "player/avm2/Avm2Builtins.h"
#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2ClassObject.h"
#include "player/avm2/Avm2DisplayAccess.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2Vm.h"

#include <algorithm>
#include <cmath>

namespace player {

namespace {

enum : uint32_t { pX, pY };
enum : uint32_t { rX, rY, rW, rH };

Avm2Object* geom(Avm2Vm& vm, const Avm2Value& self, Avm2ClassObject* cls, uint32_t slots)
{
    Avm2Object* o = self.objectOrNull();
    if (!o || !o->instanceClass() || !o->instanceClass()->isSubclassOf(cls) || o->slotCount() < slots)
        vm.throwError(Avm2ErrorKind::TypeError, 1034, { vm.describe(self), cls->dottedName() });
    return o;
}

double num(Avm2Vm& vm, Avm2Object* o, uint32_t i) { return vm.toNumber(o->slot(i)); }
void setNum(Avm2Object* o, uint32_t i, double v) { o->slot(i) = Avm2Value::numberOrInt(v); }

std::u16string numText(Avm2Vm& vm, double v) { return std::u16string(vm.numberToString(v)->view()); }

// --- Point

Avm2Object* point(Avm2Vm& vm, const Avm2Value& self) { return geom(vm, self, flashClasses(vm).point, 2); }

Avm2Value pointInit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Object* o = self.objectOrNull();
    if (!o || o->slotCount() < 2)
        return Avm2Value();
    setNum(o, pX, argc > 0 ? vm.toNumber(args[0]) : 0);
    setNum(o, pY, argc > 1 ? vm.toNumber(args[1]) : 0);
    return Avm2Value();
}

Avm2Value pointLength(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2Object* o = point(vm, self);
    return Avm2Value::numberOrInt(std::hypot(num(vm, o, pX), num(vm, o, pY)));
}

Avm2Value pointAdd(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Object* o = point(vm, self);
    double x, y;
    readPoint(vm, argAt(args, argc, 0), x, y);
    return makePoint(vm, num(vm, o, pX) + x, num(vm, o, pY) + y);
}

Avm2Value pointSubtract(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Object* o = point(vm, self);
    double x, y;
    readPoint(vm, argAt(args, argc, 0), x, y);
    return makePoint(vm, num(vm, o, pX) - x, num(vm, o, pY) - y);
}

Avm2Value pointClone(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2Object* o = point(vm, self);
    return makePoint(vm, num(vm, o, pX), num(vm, o, pY));
}

Avm2Value pointEquals(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Object* o = point(vm, self);
    double x, y;
    readPoint(vm, argAt(args, argc, 0), x, y);
    return Avm2Value::boolean(num(vm, o, pX) == x && num(vm, o, pY) == y);
}

Avm2Value pointNormalize(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Object* o = point(vm, self);
    double x = num(vm, o, pX), y = num(vm, o, pY), len = std::hypot(x, y);
    if (len > 0) {
        double f = vm.toNumber(argAt(args, argc, 0)) / len;
        setNum(o, pX, x * f);
        setNum(o, pY, y * f);
    }
    return Avm2Value();
}

Avm2Value pointOffset(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Object* o = point(vm, self);
    setNum(o, pX, num(vm, o, pX) + vm.toNumber(argAt(args, argc, 0)));
    setNum(o, pY, num(vm, o, pY) + vm.toNumber(argAt(args, argc, 1)));
    return Avm2Value();
}

Avm2Value pointSetTo(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Object* o = point(vm, self);
    setNum(o, pX, vm.toNumber(argAt(args, argc, 0)));
    setNum(o, pY, vm.toNumber(argAt(args, argc, 1)));
    return Avm2Value();
}

Avm2Value pointCopyFrom(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Object* o = point(vm, self);
    double x, y;
    readPoint(vm, argAt(args, argc, 0), x, y);
    setNum(o, pX, x);
    setNum(o, pY, y);
    return Avm2Value();
}

Avm2Value pointToString(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2Object* o = point(vm, self);
    return Avm2Value::string(
        vm.newString(u"(x=" + numText(vm, num(vm, o, pX)) + u", y=" + numText(vm, num(vm, o, pY)) + u")"));
}

Avm2Value pointDistance(Avm2Vm& vm, const Avm2Value&, const Avm2Value* args, uint32_t argc)
{
    double x1, y1, x2, y2;
    readPoint(vm, argAt(args, argc, 0), x1, y1);
    readPoint(vm, argAt(args, argc, 1), x2, y2);
    return Avm2Value::numberOrInt(std::hypot(x1 - x2, y1 - y2));
}

Avm2Value pointInterpolate(Avm2Vm& vm, const Avm2Value&, const Avm2Value* args, uint32_t argc)
{
    double x1, y1, x2, y2;
    readPoint(vm, argAt(args, argc, 0), x1, y1);
    readPoint(vm, argAt(args, argc, 1), x2, y2);
    double f = vm.toNumber(argAt(args, argc, 2));
    return makePoint(vm, x2 + (x1 - x2) * f, y2 + (y1 - y2) * f);
}

Avm2Value pointPolar(Avm2Vm& vm, const Avm2Value&, const Avm2Value* args, uint32_t argc)
{
    double len = vm.toNumber(argAt(args, argc, 0)), angle = vm.toNumber(argAt(args, argc, 1));
    return makePoint(vm, len * std::cos(angle), len * std::sin(angle));
}

// --- Rectangle

Avm2Object* rect(Avm2Vm& vm, const Avm2Value& self) { return geom(vm, self, flashClasses(vm).rectangle, 4); }

struct R {
    double x, y, w, h;
};

R readRect(Avm2Vm& vm, const Avm2Value& v)
{
    if (v.isNullish())
        vm.throwError(Avm2ErrorKind::TypeError, 1009);
    return { vm.toNumber(vm.getPublic(v, "x")), vm.toNumber(vm.getPublic(v, "y")), vm.toNumber(vm.getPublic(v, "width")),
        vm.toNumber(vm.getPublic(v, "height")) };
}

R rectOf(Avm2Vm& vm, Avm2Object* o) { return { num(vm, o, rX), num(vm, o, rY), num(vm, o, rW), num(vm, o, rH) }; }

void setRect(Avm2Object* o, const R& r)
{
    setNum(o, rX, r.x);
    setNum(o, rY, r.y);
    setNum(o, rW, r.w);
    setNum(o, rH, r.h);
}

Avm2Value rectInit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Object* o = self.objectOrNull();
    if (!o || o->slotCount() < 4)
        return Avm2Value();
    for (uint32_t i = 0; i < 4; ++i)
        setNum(o, i, i < argc ? vm.toNumber(args[i]) : 0);
    return Avm2Value();
}

template <int Which>
Avm2Value rectEdge(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    R r = rectOf(vm, rect(vm, self));
    switch (Which) {
    case 0:
        return Avm2Value::numberOrInt(r.x);
    case 1:
        return Avm2Value::numberOrInt(r.x + r.w);
    case 2:
        return Avm2Value::numberOrInt(r.y);
    default:
        return Avm2Value::numberOrInt(r.y + r.h);
    }
}

template <int Which>
Avm2Value rectSetEdge(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Object* o = rect(vm, self);
    R r = rectOf(vm, o);
    double v = vm.toNumber(argAt(args, argc, 0));
    switch (Which) {
    case 0:
        r.w += r.x - v;
        r.x = v;
        break;
    case 1:
        r.w = v - r.x;
        break;
    case 2:
        r.h += r.y - v;
        r.y = v;
        break;
    default:
        r.h = v - r.y;
        break;
    }
    setRect(o, r);
    return Avm2Value();
}

Avm2Value rectTopLeft(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    R r = rectOf(vm, rect(vm, self));
    return makePoint(vm, r.x, r.y);
}

Avm2Value rectSetTopLeft(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Object* o = rect(vm, self);
    R r = rectOf(vm, o);
    double x, y;
    readPoint(vm, argAt(args, argc, 0), x, y);
    r.w += r.x - x;
    r.h += r.y - y;
    r.x = x;
    r.y = y;
    setRect(o, r);
    return Avm2Value();
}

Avm2Value rectBottomRight(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    R r = rectOf(vm, rect(vm, self));
    return makePoint(vm, r.x + r.w, r.y + r.h);
}

Avm2Value rectSetBottomRight(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Object* o = rect(vm, self);
    R r = rectOf(vm, o);
    double x, y;
    readPoint(vm, argAt(args, argc, 0), x, y);
    r.w = x - r.x;
    r.h = y - r.y;
    setRect(o, r);
    return Avm2Value();
}

Avm2Value rectSize(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    R r = rectOf(vm, rect(vm, self));
    return makePoint(vm, r.w, r.h);
}

Avm2Value rectSetSize(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Object* o = rect(vm, self);
    double x, y;
    readPoint(vm, argAt(args, argc, 0), x, y);
    setNum(o, rW, x);
    setNum(o, rH, y);
    return Avm2Value();
}

Avm2Value rectClone(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    R r = rectOf(vm, rect(vm, self));
    return makeRectangle(vm, r.x, r.y, r.w, r.h);
}

bool rectEmpty(const R& r) { return !(r.w > 0) || !(r.h > 0); }

Avm2Value rectIsEmpty(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return Avm2Value::boolean(rectEmpty(rectOf(vm, rect(vm, self))));
}

Avm2Value rectSetEmpty(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    setRect(rect(vm, self), { 0, 0, 0, 0 });
    return Avm2Value();
}

bool contains(const R& r, double x, double y) { return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h; }

Avm2Value rectContains(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    R r = rectOf(vm, rect(vm, self));
    return Avm2Value::boolean(contains(r, vm.toNumber(argAt(args, argc, 0)), vm.toNumber(argAt(args, argc, 1))));
}

Avm2Value rectContainsPoint(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    R r = rectOf(vm, rect(vm, self));
    double x, y;
    readPoint(vm, argAt(args, argc, 0), x, y);
    return Avm2Value::boolean(contains(r, x, y));
}

Avm2Value rectContainsRect(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    R r = rectOf(vm, rect(vm, self));
    R o = readRect(vm, argAt(args, argc, 0));
    if (rectEmpty(o))
        return Avm2Value::boolean(false);
    return Avm2Value::boolean(o.x >= r.x && o.y >= r.y && o.x + o.w <= r.x + r.w && o.y + o.h <= r.y + r.h);
}

Avm2Value rectEquals(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    R r = rectOf(vm, rect(vm, self));
    R o = readRect(vm, argAt(args, argc, 0));
    return Avm2Value::boolean(r.x == o.x && r.y == o.y && r.w == o.w && r.h == o.h);
}

Avm2Value rectInflate(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Object* o = rect(vm, self);
    R r = rectOf(vm, o);
    double dx = vm.toNumber(argAt(args, argc, 0)), dy = vm.toNumber(argAt(args, argc, 1));
    setRect(o, { r.x - dx, r.y - dy, r.w + 2 * dx, r.h + 2 * dy });
    return Avm2Value();
}

Avm2Value rectInflatePoint(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Object* o = rect(vm, self);
    R r = rectOf(vm, o);
    double dx, dy;
    readPoint(vm, argAt(args, argc, 0), dx, dy);
    setRect(o, { r.x - dx, r.y - dy, r.w + 2 * dx, r.h + 2 * dy });
    return Avm2Value();
}

Avm2Value rectOffset(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Object* o = rect(vm, self);
    setNum(o, rX, num(vm, o, rX) + vm.toNumber(argAt(args, argc, 0)));
    setNum(o, rY, num(vm, o, rY) + vm.toNumber(argAt(args, argc, 1)));
    return Avm2Value();
}

Avm2Value rectOffsetPoint(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Object* o = rect(vm, self);
    double x, y;
    readPoint(vm, argAt(args, argc, 0), x, y);
    setNum(o, rX, num(vm, o, rX) + x);
    setNum(o, rY, num(vm, o, rY) + y);
    return Avm2Value();
}

Avm2Value rectIntersection(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    R a = rectOf(vm, rect(vm, self));
    R b = readRect(vm, argAt(args, argc, 0));
    if (rectEmpty(a) || rectEmpty(b))
        return makeRectangle(vm, 0, 0, 0, 0);
    double x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    double x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    if (x1 <= x0 || y1 <= y0)
        return makeRectangle(vm, 0, 0, 0, 0);
    return makeRectangle(vm, x0, y0, x1 - x0, y1 - y0);
}

Avm2Value rectIntersects(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    R a = rectOf(vm, rect(vm, self));
    R b = readRect(vm, argAt(args, argc, 0));
    if (rectEmpty(a) || rectEmpty(b))
        return Avm2Value::boolean(false);
    double x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    double x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return Avm2Value::boolean(x1 > x0 && y1 > y0);
}

Avm2Value rectUnion(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    R a = rectOf(vm, rect(vm, self));
    R b = readRect(vm, argAt(args, argc, 0));
    if (rectEmpty(a))
        return makeRectangle(vm, b.x, b.y, b.w, b.h);
    if (rectEmpty(b))
        return makeRectangle(vm, a.x, a.y, a.w, a.h);
    double x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    double x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return makeRectangle(vm, x0, y0, x1 - x0, y1 - y0);
}

Avm2Value rectSetTo(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Object* o = rect(vm, self);
    setRect(o, { vm.toNumber(argAt(args, argc, 0)), vm.toNumber(argAt(args, argc, 1)), vm.toNumber(argAt(args, argc, 2)),
        vm.toNumber(argAt(args, argc, 3)) });
    return Avm2Value();
}

Avm2Value rectCopyFrom(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Object* o = rect(vm, self);
    setRect(o, readRect(vm, argAt(args, argc, 0)));
    return Avm2Value();
}

Avm2Value rectToString(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    R r = rectOf(vm, rect(vm, self));
    return Avm2Value::string(vm.newString(u"(x=" + numText(vm, r.x) + u", y=" + numText(vm, r.y) + u", w="
        + numText(vm, r.w) + u", h=" + numText(vm, r.h) + u")"));
}

}  // namespace

Avm2Value makePoint(Avm2Vm& vm, double x, double y)
{
    Avm2Object* o = vm.createInstance(flashClasses(vm).point);
    setNum(o, pX, x);
    setNum(o, pY, y);
    return Avm2Value::object(o);
}

Avm2Value makeRectangle(Avm2Vm& vm, double x, double y, double w, double h)
{
    Avm2Object* o = vm.createInstance(flashClasses(vm).rectangle);
    setRect(o, { x, y, w, h });
    return Avm2Value::object(o);
}

void readPoint(Avm2Vm& vm, const Avm2Value& v, double& x, double& y)
{
    if (v.isNullish())
        vm.throwError(Avm2ErrorKind::TypeError, 1009);
    x = vm.toNumber(vm.getPublic(v, "x"));
    y = vm.toNumber(vm.getPublic(v, "y"));
}

void installPointRectClasses(Avm2Vm& vm)
{
    Avm2FlashClasses& fc = flashClasses(vm);
    Avm2ClassBuilder pb(vm, "flash.geom::Point", vm.builtins().objectClass);
    pb.init(pointInit)
        .slot("x", Avm2Value::fromInt(0), Avm2Coercion::Number)
        .slot("y", Avm2Value::fromInt(0), Avm2Coercion::Number)
        .getter("length", pointLength)
        .method("add", pointAdd, 1)
        .method("subtract", pointSubtract, 1)
        .method("clone", pointClone, 0)
        .method("equals", pointEquals, 1)
        .method("normalize", pointNormalize, 1)
        .method("offset", pointOffset, 2)
        .method("setTo", pointSetTo, 2)
        .method("copyFrom", pointCopyFrom, 1)
        .method("toString", pointToString, 0)
        .staticMethod("distance", pointDistance, 2)
        .staticMethod("interpolate", pointInterpolate, 3)
        .staticMethod("polar", pointPolar, 2);
    fc.point = pb.done();

    Avm2ClassBuilder rb(vm, "flash.geom::Rectangle", vm.builtins().objectClass);
    rb.init(rectInit)
        .slot("x", Avm2Value::fromInt(0), Avm2Coercion::Number)
        .slot("y", Avm2Value::fromInt(0), Avm2Coercion::Number)
        .slot("width", Avm2Value::fromInt(0), Avm2Coercion::Number)
        .slot("height", Avm2Value::fromInt(0), Avm2Coercion::Number)
        .getter("left", rectEdge<0>)
        .setter("left", rectSetEdge<0>)
        .getter("right", rectEdge<1>)
        .setter("right", rectSetEdge<1>)
        .getter("top", rectEdge<2>)
        .setter("top", rectSetEdge<2>)
        .getter("bottom", rectEdge<3>)
        .setter("bottom", rectSetEdge<3>)
        .getter("topLeft", rectTopLeft)
        .setter("topLeft", rectSetTopLeft)
        .getter("bottomRight", rectBottomRight)
        .setter("bottomRight", rectSetBottomRight)
        .getter("size", rectSize)
        .setter("size", rectSetSize)
        .method("clone", rectClone, 0)
        .method("isEmpty", rectIsEmpty, 0)
        .method("setEmpty", rectSetEmpty, 0)
        .method("contains", rectContains, 2)
        .method("containsPoint", rectContainsPoint, 1)
        .method("containsRect", rectContainsRect, 1)
        .method("equals", rectEquals, 1)
        .method("inflate", rectInflate, 2)
        .method("inflatePoint", rectInflatePoint, 1)
        .method("offset", rectOffset, 2)
        .method("offsetPoint", rectOffsetPoint, 1)
        .method("intersection", rectIntersection, 1)
        .method("intersects", rectIntersects, 1)
        .method("union", rectUnion, 1)
        .method("setTo", rectSetTo, 4)
        .method("copyFrom", rectCopyFrom, 1)
        .method("toString", rectToString, 0);
    fc.rectangle = rb.done();
}

}  // namespace player
