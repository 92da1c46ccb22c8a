// flash.geom (Point, Rectangle, Matrix, ColorTransform) and flash.filters objects.
#include "player/avm1/Avm1Array.h"
#include "player/avm1/Avm1Builtins.h"
#include "player/avm1/Avm1Interpreter.h"
#include "player/avm1/Avm1TransformClass.h"

#include <algorithm>
#include <cmath>

namespace player {

namespace {

double num(Avm1CallArgs& c, Avm1Object* o, const char* name)
{
    return o ? c.vm.toNumber(o->get(c.vm, name)) : std::nan("");
}

double numOf(Avm1CallArgs& c, const Avm1Value& v, const char* name)
{
    return c.vm.toNumber(c.vm.getMember(v, name));
}

void put(Avm1CallArgs& c, Avm1Object* o, const char* name, const Avm1Value& v)
{
    if (o)
        o->set(c.vm, name, v);
}

Avm1Object* geomClass(Avm1Interpreter& vm, const char* name)
{
    Avm1Object* flash = vm.global()->get(vm, "flash").asObject();
    Avm1Object* geom = flash ? flash->get(vm, "geom").asObject() : nullptr;
    return geom ? geom->get(vm, name).asObject() : nullptr;
}

Avm1Value newInstance(Avm1CallArgs& c, const char* cls, std::vector<Avm1Value> args)
{
    Avm1Object* ctor = geomClass(c.vm, cls);
    return c.vm.construct(Avm1Value(ctor), args);
}

// --- Point

Avm1Value pointCtor(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    if (c.size() == 0) {
        put(c, o, "x", Avm1Value(0.0));
        put(c, o, "y", Avm1Value(0.0));
    } else {
        put(c, o, "x", c.arg(0));
        put(c, o, "y", c.arg(1));
    }
    return {};
}

Avm1Value pointToString(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    if (!o)
        return {};
    auto s = [&](const char* n) {
        Avm1Value v = o->get(c.vm, n);
        return v.isUndefined() ? std::string("undefined") : c.vm.toString(v);
    };
    return Avm1Value("(x=" + s("x") + ", y=" + s("y") + ")");
}

Avm1Value pointAdd(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    return newInstance(c, "Point", {Avm1Value(num(c, o, "x") + numOf(c, c.arg(0), "x")),
                                    Avm1Value(num(c, o, "y") + numOf(c, c.arg(0), "y"))});
}

Avm1Value pointSubtract(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    return newInstance(c, "Point", {Avm1Value(num(c, o, "x") - numOf(c, c.arg(0), "x")),
                                    Avm1Value(num(c, o, "y") - numOf(c, c.arg(0), "y"))});
}

Avm1Value pointClone(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    return newInstance(c, "Point", {o ? o->get(c.vm, "x") : Avm1Value(), o ? o->get(c.vm, "y") : Avm1Value()});
}

Avm1Value pointEquals(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    Avm1Object* p = c.arg(0).asObject();
    if (!o || !p)
        return Avm1Value(false);
    return Avm1Value(c.vm.looseEquals(o->get(c.vm, "x"), p->get(c.vm, "x")) &&
                     c.vm.looseEquals(o->get(c.vm, "y"), p->get(c.vm, "y")));
}

Avm1Value pointLength(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    return Avm1Value(std::hypot(num(c, o, "x"), num(c, o, "y")));
}

Avm1Value pointNormalize(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    double x = num(c, o, "x"), y = num(c, o, "y");
    double len = std::hypot(x, y);
    if (len > 0) {
        double s = c.vm.toNumber(c.arg(0)) / len;
        put(c, o, "x", Avm1Value(x * s));
        put(c, o, "y", Avm1Value(y * s));
    }
    return {};
}

Avm1Value pointOffset(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    put(c, o, "x", Avm1Value(num(c, o, "x") + c.vm.toNumber(c.arg(0))));
    put(c, o, "y", Avm1Value(num(c, o, "y") + c.vm.toNumber(c.arg(1))));
    return {};
}

Avm1Value pointDistance(Avm1CallArgs& c)
{
    // a.subtract(b).length, through the methods the first point has.
    std::vector<Avm1Value> args{c.arg(1)};
    Avm1Value d = c.vm.callMethod(c.arg(0), "subtract", args);
    return c.vm.getMember(d, "length");
}

Avm1Value pointInterpolate(Avm1CallArgs& c)
{
    double f = c.vm.toNumber(c.arg(2));
    double x = numOf(c, c.arg(1), "x") + (numOf(c, c.arg(0), "x") - numOf(c, c.arg(1), "x")) * f;
    double y = numOf(c, c.arg(1), "y") + (numOf(c, c.arg(0), "y") - numOf(c, c.arg(1), "y")) * f;
    return newInstance(c, "Point", {Avm1Value(x), Avm1Value(y)});
}

Avm1Value pointPolar(Avm1CallArgs& c)
{
    double len = c.vm.toNumber(c.arg(0)), a = c.vm.toNumber(c.arg(1));
    return newInstance(c, "Point", {Avm1Value(len * std::cos(a)), Avm1Value(len * std::sin(a))});
}

// --- Rectangle

Avm1Value rectCtor(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    const char* names[] = {"x", "y", "width", "height"};
    for (size_t i = 0; i < 4; ++i)
        put(c, o, names[i], c.size() == 0 ? Avm1Value(0.0) : c.arg(i));
    return {};
}

std::string text(Avm1CallArgs& c, Avm1Object* o, const char* n)
{
    Avm1Value v = o->get(c.vm, n);
    return v.isUndefined() ? std::string("undefined") : c.vm.toString(v);
}

Avm1Value rectToString(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    if (!o)
        return {};
    return Avm1Value("(x=" + text(c, o, "x") + ", y=" + text(c, o, "y") + ", w=" + text(c, o, "width") +
                     ", h=" + text(c, o, "height") + ")");
}

Avm1Value rectLeft(Avm1CallArgs& c) { return c.thisObject() ? c.thisObject()->get(c.vm, "x") : Avm1Value(); }
Avm1Value rectTop(Avm1CallArgs& c) { return c.thisObject() ? c.thisObject()->get(c.vm, "y") : Avm1Value(); }
Avm1Value rectRight(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    return Avm1Value(num(c, o, "x") + num(c, o, "width"));
}
Avm1Value rectBottom(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    return Avm1Value(num(c, o, "y") + num(c, o, "height"));
}
Avm1Value rectTopLeft(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    return newInstance(c, "Point", {o ? o->get(c.vm, "x") : Avm1Value(), o ? o->get(c.vm, "y") : Avm1Value()});
}
Avm1Value rectBottomRight(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    return newInstance(c, "Point", {Avm1Value(num(c, o, "x") + num(c, o, "width")),
                                    Avm1Value(num(c, o, "y") + num(c, o, "height"))});
}
Avm1Value rectSize(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    return newInstance(c, "Point", {o ? o->get(c.vm, "width") : Avm1Value(), o ? o->get(c.vm, "height") : Avm1Value()});
}
// Setters: the edge moves, the opposite edge stays (the stored values keep
// whatever was assigned; sizes are computed as numbers).
Avm1Value rectSetLeft(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    put(c, o, "width", Avm1Value(num(c, o, "width") + num(c, o, "x") - c.vm.toNumber(c.arg(0))));
    put(c, o, "x", c.arg(0));
    return {};
}
Avm1Value rectSetTop(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    put(c, o, "height", Avm1Value(num(c, o, "height") + num(c, o, "y") - c.vm.toNumber(c.arg(0))));
    put(c, o, "y", c.arg(0));
    return {};
}
Avm1Value rectSetRight(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    put(c, o, "width", Avm1Value(c.vm.toNumber(c.arg(0)) - num(c, o, "x")));
    return {};
}
Avm1Value rectSetBottom(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    put(c, o, "height", Avm1Value(c.vm.toNumber(c.arg(0)) - num(c, o, "y")));
    return {};
}
Avm1Value rectSetTopLeft(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    Avm1Value x = c.vm.getMember(c.arg(0), "x"), y = c.vm.getMember(c.arg(0), "y");
    put(c, o, "width", Avm1Value(num(c, o, "width") + num(c, o, "x") - c.vm.toNumber(x)));
    put(c, o, "height", Avm1Value(num(c, o, "height") + num(c, o, "y") - c.vm.toNumber(y)));
    put(c, o, "x", x);
    put(c, o, "y", y);
    return {};
}
Avm1Value rectSetBottomRight(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    put(c, o, "width", Avm1Value(numOf(c, c.arg(0), "x") - num(c, o, "x")));
    put(c, o, "height", Avm1Value(numOf(c, c.arg(0), "y") - num(c, o, "y")));
    return {};
}
Avm1Value rectSetSize(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    put(c, o, "width", c.vm.getMember(c.arg(0), "x"));
    put(c, o, "height", c.vm.getMember(c.arg(0), "y"));
    return {};
}

Avm1Value rectClone(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    if (!o)
        return {};
    return newInstance(c, "Rectangle", {o->get(c.vm, "x"), o->get(c.vm, "y"), o->get(c.vm, "width"),
                                        o->get(c.vm, "height")});
}
Avm1Value rectIsEmpty(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    double w = num(c, o, "width"), h = num(c, o, "height");
    return Avm1Value(!(w > 0) || !(h > 0));
}
Avm1Value rectSetEmpty(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    for (const char* n : {"x", "y", "width", "height"})
        put(c, o, n, Avm1Value(0.0));
    return {};
}
// Containment answers undefined when a coordinate is not a number.
Avm1Value containsAt(Avm1CallArgs& c, double px, double py)
{
    Avm1Object* o = c.thisObject();
    double x = num(c, o, "x"), y = num(c, o, "y"), w = num(c, o, "width"), h = num(c, o, "height");
    if (std::isnan(px) || std::isnan(py) || std::isnan(x) || std::isnan(y) || std::isnan(w) || std::isnan(h))
        return {};
    return Avm1Value(px >= x && py >= y && px < x + w && py < y + h);
}
Avm1Value rectContains(Avm1CallArgs& c)
{
    double px = c.vm.toNumber(c.arg(0));
    double py = c.vm.toNumber(c.arg(1));
    return containsAt(c, px, py);
}
Avm1Value rectContainsPoint(Avm1CallArgs& c)
{
    double px = numOf(c, c.arg(0), "x");
    double py = numOf(c, c.arg(0), "y");
    return containsAt(c, px, py);
}
Avm1Value rectContainsRectangle(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    const Avm1Value& r = c.arg(0);
    double bx = numOf(c, r, "x"), by = numOf(c, r, "y"), bw = numOf(c, r, "width"), bh = numOf(c, r, "height");
    double x = num(c, o, "x"), y = num(c, o, "y"), w = num(c, o, "width"), h = num(c, o, "height");
    for (double v : {bx, by, bw, bh, x, y, w, h})
        if (std::isnan(v))
            return {};
    return Avm1Value(bx >= x && by >= y && bx + bw <= x + w && by + bh <= y + h);
}
Avm1Value rectOffset(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    put(c, o, "x", Avm1Value(num(c, o, "x") + c.vm.toNumber(c.arg(0))));
    put(c, o, "y", Avm1Value(num(c, o, "y") + c.vm.toNumber(c.arg(1))));
    return {};
}
Avm1Value rectInflate(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    double dx = c.vm.toNumber(c.arg(0)), dy = c.vm.toNumber(c.arg(1));
    put(c, o, "x", Avm1Value(num(c, o, "x") - dx));
    put(c, o, "width", Avm1Value(num(c, o, "width") + 2 * dx));
    put(c, o, "y", Avm1Value(num(c, o, "y") - dy));
    put(c, o, "height", Avm1Value(num(c, o, "height") + 2 * dy));
    return {};
}
Avm1Value rectInflatePoint(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    double dx = numOf(c, c.arg(0), "x"), dy = numOf(c, c.arg(0), "y");
    put(c, o, "x", Avm1Value(num(c, o, "x") - dx));
    put(c, o, "width", Avm1Value(num(c, o, "width") + 2 * dx));
    put(c, o, "y", Avm1Value(num(c, o, "y") - dy));
    put(c, o, "height", Avm1Value(num(c, o, "height") + 2 * dy));
    return {};
}
Avm1Value rectOffsetPoint(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    double dx = numOf(c, c.arg(0), "x"), dy = numOf(c, c.arg(0), "y");
    put(c, o, "x", Avm1Value(num(c, o, "x") + dx));
    put(c, o, "y", Avm1Value(num(c, o, "y") + dy));
    return {};
}
Avm1Value rectEquals(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    Avm1Object* p = c.arg(0).asObject();
    // Only another Rectangle can be equal.
    if (!o || !p || !c.vm.instanceOf(c.arg(0), geomClass(c.vm, "Rectangle")))
        return Avm1Value(false);
    for (const char* n : {"x", "y", "width", "height"})
        if (!c.vm.looseEquals(o->get(c.vm, n), p->get(c.vm, n)))
            return Avm1Value(false);
    return Avm1Value(true);
}
Avm1Value rectIntersects(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    const Avm1Value& r = c.arg(0);
    double ax = num(c, o, "x"), ay = num(c, o, "y"), aw = num(c, o, "width"), ah = num(c, o, "height");
    double bx = numOf(c, r, "x"), by = numOf(c, r, "y"), bw = numOf(c, r, "width"), bh = numOf(c, r, "height");
    return Avm1Value(ax < bx + bw && bx < ax + aw && ay < by + bh && by < ay + ah);
}
Avm1Value rectUnionOrIntersection(Avm1CallArgs& c, bool unite)
{
    Avm1Object* o = c.thisObject();
    const Avm1Value& r = c.arg(0);
    double ax = num(c, o, "x"), ay = num(c, o, "y"), aw = num(c, o, "width"), ah = num(c, o, "height");
    double bx = numOf(c, r, "x"), by = numOf(c, r, "y"), bw = numOf(c, r, "width"), bh = numOf(c, r, "height");
    double x0, y0, x1, y1;
    // Comparisons as the player makes them: a NaN side wins.
    auto lo = [](double a, double b) { return a < b ? a : b; };
    auto hi = [](double a, double b) { return a > b ? a : b; };
    if (unite) {
        x0 = lo(ax, bx); y0 = lo(ay, by);
        x1 = hi(ax + aw, bx + bw); y1 = hi(ay + ah, by + bh);
    } else {
        x0 = hi(ax, bx); y0 = hi(ay, by);
        x1 = lo(ax + aw, bx + bw); y1 = lo(ay + ah, by + bh);
        if (!(x1 > x0) || !(y1 > y0))
            return newInstance(c, "Rectangle", {Avm1Value(0.0), Avm1Value(0.0), Avm1Value(0.0), Avm1Value(0.0)});
    }
    return newInstance(c, "Rectangle", {Avm1Value(x0), Avm1Value(y0), Avm1Value(x1 - x0), Avm1Value(y1 - y0)});
}
Avm1Value rectUnion(Avm1CallArgs& c) { return rectUnionOrIntersection(c, true); }
Avm1Value rectIntersection(Avm1CallArgs& c) { return rectUnionOrIntersection(c, false); }

// --- Matrix

const char* const kMatrixNames[] = {"a", "b", "c", "d", "tx", "ty"};

Avm1Value matrixCtor(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    const double defaults[] = {1, 0, 0, 1, 0, 0};
    for (size_t i = 0; i < 6; ++i)
        put(c, o, kMatrixNames[i], c.size() == 0 ? Avm1Value(defaults[i]) : c.arg(i));
    return {};
}

struct M {
    double a, b, c, d, tx, ty;
};

M readMatrix(Avm1CallArgs& c, const Avm1Value& v)
{
    return {numOf(c, v, "a"), numOf(c, v, "b"), numOf(c, v, "c"), numOf(c, v, "d"), numOf(c, v, "tx"),
            numOf(c, v, "ty")};
}

void writeMatrix(Avm1CallArgs& c, Avm1Object* o, const M& m)
{
    const double v[] = {m.a, m.b, m.c, m.d, m.tx, m.ty};
    for (size_t i = 0; i < 6; ++i)
        put(c, o, kMatrixNames[i], Avm1Value(v[i]));
}

M multiply(const M& x, const M& y)  // x then y
{
    return {x.a * y.a + x.b * y.c, x.a * y.b + x.b * y.d, x.c * y.a + x.d * y.c, x.c * y.b + x.d * y.d,
            x.tx * y.a + x.ty * y.c + y.tx, x.tx * y.b + x.ty * y.d + y.ty};
}

Avm1Value matrixToString(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    if (!o)
        return {};
    std::string s = "(";
    for (size_t i = 0; i < 6; ++i) {
        if (i)
            s += ", ";
        s += std::string(kMatrixNames[i]) + "=" + text(c, o, kMatrixNames[i]);
    }
    return Avm1Value(s + ")");
}

Avm1Value matrixClone(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    std::vector<Avm1Value> args;
    for (const char* n : kMatrixNames)
        args.push_back(o ? o->get(c.vm, n) : Avm1Value());
    return newInstance(c, "Matrix", args);
}

Avm1Value matrixIdentity(Avm1CallArgs& c)
{
    writeMatrix(c, c.thisObject(), {1, 0, 0, 1, 0, 0});
    return {};
}

Avm1Value matrixConcat(Avm1CallArgs& c)
{
    writeMatrix(c, c.thisObject(), multiply(readMatrix(c, c.thisValue), readMatrix(c, c.arg(0))));
    return {};
}

Avm1Value matrixTranslate(Avm1CallArgs& c)
{
    M m = readMatrix(c, c.thisValue);
    m.tx += c.vm.toNumber(c.arg(0));
    m.ty += c.vm.toNumber(c.arg(1));
    writeMatrix(c, c.thisObject(), m);
    return {};
}

Avm1Value matrixScale(Avm1CallArgs& c)
{
    double sx = c.vm.toNumber(c.arg(0)), sy = c.vm.toNumber(c.arg(1));
    writeMatrix(c, c.thisObject(), multiply(readMatrix(c, c.thisValue), {sx, 0, 0, sy, 0, 0}));
    return {};
}

Avm1Value matrixRotate(Avm1CallArgs& c)
{
    double a = c.vm.toNumber(c.arg(0));
    double cs = std::cos(a), sn = std::sin(a);
    writeMatrix(c, c.thisObject(), multiply(readMatrix(c, c.thisValue), {cs, sn, -sn, cs, 0, 0}));
    return {};
}

Avm1Value matrixInvert(Avm1CallArgs& c)
{
    M m = readMatrix(c, c.thisValue);
    double det = m.a * m.d - m.b * m.c;
    if (det == 0) {
        writeMatrix(c, c.thisObject(), {1, 0, 0, 1, 0, 0});
        return {};
    }
    M r{m.d / det, -m.b / det, -m.c / det, m.a / det, 0, 0};
    r.tx = -(r.a * m.tx + r.c * m.ty);
    r.ty = -(r.b * m.tx + r.d * m.ty);
    writeMatrix(c, c.thisObject(), r);
    return {};
}

Avm1Value matrixCreateBox(Avm1CallArgs& c)
{
    double sx = c.vm.toNumber(c.arg(0)), sy = c.vm.toNumber(c.arg(1));
    double r = c.vm.toNumber(c.arg(2));  // unlike createGradientBox, no default rotation
    double tx = c.size() > 3 ? c.vm.toNumber(c.arg(3)) : 0, ty = c.size() > 4 ? c.vm.toNumber(c.arg(4)) : 0;
    writeMatrix(c, c.thisObject(), {sx * std::cos(r), sy * std::sin(r), -sx * std::sin(r), sy * std::cos(r), tx, ty});
    return {};
}

Avm1Value matrixCreateGradientBox(Avm1CallArgs& c)
{
    double w = c.vm.toNumber(c.arg(0)), h = c.vm.toNumber(c.arg(1));
    double r = c.size() > 2 ? c.vm.toNumber(c.arg(2)) : 0;
    double tx = c.size() > 3 ? c.vm.toNumber(c.arg(3)) : 0, ty = c.size() > 4 ? c.vm.toNumber(c.arg(4)) : 0;
    double sx = w / 1638.4, sy = h / 1638.4;
    writeMatrix(c, c.thisObject(),
                {sx * std::cos(r), sy * std::sin(r), -sx * std::sin(r), sy * std::cos(r), tx + w / 2, ty + h / 2});
    return {};
}

Avm1Value matrixTransformPoint(Avm1CallArgs& c)
{
    M m = readMatrix(c, c.thisValue);
    double x = numOf(c, c.arg(0), "x"), y = numOf(c, c.arg(0), "y");
    return newInstance(c, "Point", {Avm1Value(m.a * x + m.c * y + m.tx), Avm1Value(m.b * x + m.d * y + m.ty)});
}

Avm1Value matrixDeltaTransformPoint(Avm1CallArgs& c)
{
    M m = readMatrix(c, c.thisValue);
    double x = numOf(c, c.arg(0), "x"), y = numOf(c, c.arg(0), "y");
    return newInstance(c, "Point", {Avm1Value(m.a * x + m.c * y), Avm1Value(m.b * x + m.d * y)});
}

// --- ColorTransform

const char* const kCxNames[] = {"redMultiplier", "greenMultiplier", "blueMultiplier", "alphaMultiplier",
                                "redOffset", "greenOffset", "blueOffset", "alphaOffset"};

Avm1Value cxCtor(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    for (size_t i = 0; i < 8; ++i)
        put(c, o, kCxNames[i], i < c.size() ? Avm1Value(c.vm.toNumber(c.arg(i))) : Avm1Value(i < 4 ? 1.0 : 0.0));
    return {};
}

// A ColorTransform keeps its eight numbers inside the instance; the named
// properties are getters and setters on the prototype (setters convert to numbers).
Avm1Array* cxStore(Avm1CallArgs& c, bool create)
{
    Avm1Object* o = c.thisObject();
    if (!o)
        return nullptr;
    Avm1Object* st = o->primitive().asObject();
    if (st && st->kind() == Avm1Kind::Array)
        return static_cast<Avm1Array*>(st);
    if (!create)
        return nullptr;
    Avm1Array* a = c.vm.newArray();
    for (int i = 0; i < 8; ++i)
        a->push(c.vm, Avm1Value(i < 4 ? 1.0 : 0.0));
    o->setPrimitive(Avm1Value(a));
    return a;
}

int cxField(Avm1CallArgs& c)
{
    auto* fn = static_cast<Avm1Function*>(c.callee);
    return std::clamp(avm1::toInt32(c.vm.toNumber(fn->slot)), 0, 7);
}

Avm1Value cxGetField(Avm1CallArgs& c)
{
    Avm1Array* st = cxStore(c, false);
    return st ? st->at(c.vm, cxField(c)) : Avm1Value();
}

Avm1Value cxSetField(Avm1CallArgs& c)
{
    if (Avm1Array* st = cxStore(c, true))
        st->put(c.vm, cxField(c), Avm1Value(c.vm.toNumber(c.arg(0))));
    return {};
}

Avm1Value cxToString(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    if (!o)
        return {};
    std::string s = "(";
    for (size_t i = 0; i < 8; ++i) {
        if (i)
            s += ", ";
        s += std::string(kCxNames[i]) + "=" + text(c, o, kCxNames[i]);
    }
    return Avm1Value(s + ")");
}

Avm1Value cxGetRgb(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    uint32_t r = static_cast<uint32_t>(avm1::toInt32(num(c, o, "redOffset"))) & 0xff;
    uint32_t g = static_cast<uint32_t>(avm1::toInt32(num(c, o, "greenOffset"))) & 0xff;
    uint32_t b = static_cast<uint32_t>(avm1::toInt32(num(c, o, "blueOffset"))) & 0xff;
    return Avm1Value(static_cast<double>((r << 16) | (g << 8) | b));
}

Avm1Value cxSetRgb(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    uint32_t v = static_cast<uint32_t>(c.vm.toInt32(c.arg(0)));
    put(c, o, "redOffset", Avm1Value(static_cast<double>((v >> 16) & 0xff)));
    put(c, o, "greenOffset", Avm1Value(static_cast<double>((v >> 8) & 0xff)));
    put(c, o, "blueOffset", Avm1Value(static_cast<double>(v & 0xff)));
    for (int i = 0; i < 3; ++i)
        put(c, o, kCxNames[i], Avm1Value(0.0));
    return {};
}

Avm1Value cxConcat(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    // Only another ColorTransform can be concatenated; anything else changes nothing.
    if (!c.vm.instanceOf(c.arg(0), geomClass(c.vm, "ColorTransform")))
        return {};
    double a[8], b[8];
    for (size_t i = 0; i < 8; ++i) {
        a[i] = num(c, o, kCxNames[i]);
        b[i] = numOf(c, c.arg(0), kCxNames[i]);
    }
    for (size_t i = 0; i < 4; ++i) {
        put(c, o, kCxNames[i + 4], Avm1Value(a[i + 4] + a[i] * b[i + 4]));
        put(c, o, kCxNames[i], Avm1Value(a[i] * b[i]));
    }
    return {};
}

// --- filters: plain objects holding their settings.

Avm1Value filterCtor(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    auto* fn = static_cast<Avm1Function*>(c.callee);
    Avm1Object* names = fn->slot.asObject();
    if (!o || !names)
        return {};
    int32_t n = c.vm.toInt32(names->get(c.vm, "length"));
    bool colorGiven = false;
    for (int32_t i = 0; i < n; ++i) {
        std::string name = c.vm.toString(names->get(c.vm, std::to_string(2 * i)));
        if (name.empty())
            break;
        const bool given = static_cast<size_t>(i) < c.size();
        Avm1Value v = given ? c.arg(static_cast<size_t>(i)) : names->get(c.vm, std::to_string(2 * i + 1));
        // A colour passed without its alpha is opaque, whatever alpha the filter
        // has when both are left out.
        if (!given && colorGiven && name == "alpha")
            v = Avm1Value(1.0);
        colorGiven = given && name == "color";
        o->set(c.vm, name, v);
    }
    return {};
}

Avm1Value filterClone(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    if (!o)
        return {};
    // Only filters of the concrete classes clone; a plain BitmapFilter, or the
    // method borrowed by another object, gives undefined.
    Avm1Object* flash = c.vm.global()->get(c.vm, "flash").asObject();
    Avm1Object* filters = flash ? flash->get(c.vm, "filters").asObject() : nullptr;
    bool concrete = false;
    for (const char* cls : {"BlurFilter", "DropShadowFilter", "GlowFilter", "BevelFilter", "ColorMatrixFilter",
                            "ConvolutionFilter", "GradientGlowFilter", "GradientBevelFilter",
                            "DisplacementMapFilter"}) {
        Avm1Object* k = filters ? filters->get(c.vm, cls).asObject() : nullptr;
        concrete = concrete || (k && c.vm.instanceOf(Avm1Value(o), k));
    }
    if (!concrete)
        return {};
    Avm1Object* copy = c.vm.make<Avm1Object>(o->proto());
    for (auto& p : o->ownProperties())
        if (!p.isAccessor())
            copy->defineValue(p.name, p.value, p.flags);
    return Avm1Value(copy);
}

struct Method {
    const char* name;
    Avm1NativeFn fn;
};

Avm1Function* makeClass(Avm1Interpreter& vm, Avm1Object* pkg, const char* name, Avm1NativeFn ctor,
                        std::initializer_list<Method> methods)
{
    Avm1Function* f = vm.defineClass(pkg, name, ctor, ctor, nullptr);
    Avm1Object* proto = f->get(vm, "prototype").asObject();
    for (auto& m : methods)
        vm.defineMethod(proto, m.name, m.fn);
    return f;
}

void accessor(Avm1Interpreter& vm, Avm1Object* on, const char* name, Avm1NativeFn get, Avm1NativeFn set = nullptr)
{
    on->defineAccessor(name, vm.newNative(get), set ? vm.newNative(set) : nullptr, kAvm1DontEnum);
}

}  // namespace

void Avm1BuiltinsInstaller::installGeometry(Avm1Interpreter& vm)
{
    Avm1Object* flash = vm.newObject();
    vm.global()->defineValue("flash", Avm1Value(flash), kAvm1DontEnum | kAvm1Version8);
    Avm1Object* geom = vm.newObject();
    flash->defineValue("geom", Avm1Value(geom));

    Avm1Function* point = makeClass(vm, geom, "Point", pointCtor,
        {{"toString", pointToString}, {"add", pointAdd}, {"subtract", pointSubtract}, {"clone", pointClone},
         {"equals", pointEquals}, {"normalize", pointNormalize}, {"offset", pointOffset}});
    accessor(vm, point->get(vm, "prototype").asObject(), "length", pointLength);
    vm.defineMethod(point, "distance", pointDistance);
    vm.defineMethod(point, "interpolate", pointInterpolate);
    vm.defineMethod(point, "polar", pointPolar);

    Avm1Function* rect = makeClass(vm, geom, "Rectangle", rectCtor,
        {{"toString", rectToString}, {"clone", rectClone}, {"isEmpty", rectIsEmpty}, {"setEmpty", rectSetEmpty},
         {"contains", rectContains}, {"containsPoint", rectContainsPoint}, {"offset", rectOffset},
         {"inflate", rectInflate}, {"equals", rectEquals}, {"intersects", rectIntersects},
         {"union", rectUnion}, {"intersection", rectIntersection}, {"containsRectangle", rectContainsRectangle},
         {"inflatePoint", rectInflatePoint}, {"offsetPoint", rectOffsetPoint}});
    Avm1Object* rp = rect->get(vm, "prototype").asObject();
    accessor(vm, rp, "left", rectLeft, rectSetLeft);
    accessor(vm, rp, "top", rectTop, rectSetTop);
    accessor(vm, rp, "right", rectRight, rectSetRight);
    accessor(vm, rp, "bottom", rectBottom, rectSetBottom);
    accessor(vm, rp, "topLeft", rectTopLeft, rectSetTopLeft);
    accessor(vm, rp, "bottomRight", rectBottomRight, rectSetBottomRight);
    accessor(vm, rp, "size", rectSize, rectSetSize);

    makeClass(vm, geom, "Matrix", matrixCtor,
        {{"toString", matrixToString}, {"clone", matrixClone}, {"identity", matrixIdentity},
         {"concat", matrixConcat}, {"translate", matrixTranslate}, {"scale", matrixScale},
         {"rotate", matrixRotate}, {"invert", matrixInvert}, {"createBox", matrixCreateBox},
         {"createGradientBox", matrixCreateGradientBox}, {"transformPoint", matrixTransformPoint},
         {"deltaTransformPoint", matrixDeltaTransformPoint}});

    avm1InstallTransform(vm, geom);

    // The prototype lists (for..in, newest first) toString, concat, rgb, then the fields.
    Avm1Function* cx = makeClass(vm, geom, "ColorTransform", cxCtor, {});
    Avm1Object* cxp = cx->get(vm, "prototype").asObject();
    for (int i : {3, 0, 1, 2, 7, 4, 5, 6}) {
        Avm1Function* get = vm.newNative(cxGetField);
        Avm1Function* set = vm.newNative(cxSetField);
        get->slot = Avm1Value(static_cast<double>(i));
        set->slot = Avm1Value(static_cast<double>(i));
        cxp->defineAccessor(kCxNames[i], get, set, 0);
    }
    cxp->defineAccessor("rgb", vm.newNative(cxGetRgb), vm.newNative(cxSetRgb), 0);
    vm.defineMethod(cxp, "concat", cxConcat, 0);
    vm.defineMethod(cxp, "toString", cxToString, 0);

    // Filters keep their settings as plain properties (drawing them is the renderer's part).
    Avm1Object* filters = vm.newObject();
    flash->defineValue("filters", Avm1Value(filters));
    struct FilterDef {
        const char* name;
        std::vector<std::pair<const char*, Avm1Value>> fields;
    };
    const FilterDef defs[] = {
        {"BlurFilter", {{"blurX", Avm1Value(4.0)}, {"blurY", Avm1Value(4.0)}, {"quality", Avm1Value(1.0)}}},
        {"DropShadowFilter", {{"distance", Avm1Value(4.0)}, {"angle", Avm1Value(45.0)}, {"color", Avm1Value(0.0)},
                              {"alpha", Avm1Value(1.0)}, {"blurX", Avm1Value(4.0)}, {"blurY", Avm1Value(4.0)},
                              {"strength", Avm1Value(1.0)}, {"quality", Avm1Value(1.0)}, {"inner", Avm1Value(false)},
                              {"knockout", Avm1Value(false)}, {"hideObject", Avm1Value(false)}}},
        {"GlowFilter", {{"color", Avm1Value(16711680.0)}, {"alpha", Avm1Value(1.0)}, {"blurX", Avm1Value(6.0)},
                        {"blurY", Avm1Value(6.0)}, {"strength", Avm1Value(2.0)}, {"quality", Avm1Value(1.0)},
                        {"inner", Avm1Value(false)}, {"knockout", Avm1Value(false)}}},
        {"BevelFilter", {{"distance", Avm1Value(4.0)}, {"angle", Avm1Value(45.0)},
                         {"highlightColor", Avm1Value(16777215.0)}, {"highlightAlpha", Avm1Value(1.0)},
                         {"shadowColor", Avm1Value(0.0)}, {"shadowAlpha", Avm1Value(1.0)}, {"blurX", Avm1Value(4.0)},
                         {"blurY", Avm1Value(4.0)}, {"strength", Avm1Value(1.0)}, {"quality", Avm1Value(1.0)},
                         {"type", Avm1Value("inner")}, {"knockout", Avm1Value(false)}}},
        {"ColorMatrixFilter", {{"matrix", Avm1Value()}}},
        {"ConvolutionFilter", {{"matrixX", Avm1Value(0.0)}, {"matrixY", Avm1Value(0.0)}, {"matrix", Avm1Value()},
                               {"divisor", Avm1Value(1.0)}, {"bias", Avm1Value(0.0)},
                               {"preserveAlpha", Avm1Value(true)}, {"clamp", Avm1Value(true)},
                               {"color", Avm1Value(0.0)}, {"alpha", Avm1Value(0.0)}}},
        {"GradientGlowFilter", {{"distance", Avm1Value(4.0)}, {"angle", Avm1Value(45.0)}, {"colors", Avm1Value()},
                                {"alphas", Avm1Value()}, {"ratios", Avm1Value()}, {"blurX", Avm1Value(4.0)},
                                {"blurY", Avm1Value(4.0)}, {"strength", Avm1Value(1.0)},
                                {"quality", Avm1Value(1.0)}, {"type", Avm1Value("inner")},
                                {"knockout", Avm1Value(false)}}},
        {"GradientBevelFilter", {{"distance", Avm1Value(4.0)}, {"angle", Avm1Value(45.0)}, {"colors", Avm1Value()},
                                 {"alphas", Avm1Value()}, {"ratios", Avm1Value()}, {"blurX", Avm1Value(4.0)},
                                 {"blurY", Avm1Value(4.0)}, {"strength", Avm1Value(1.0)},
                                 {"quality", Avm1Value(1.0)}, {"type", Avm1Value("inner")},
                                 {"knockout", Avm1Value(false)}}},
        {"DisplacementMapFilter", {{"mapBitmap", Avm1Value()}, {"mapPoint", Avm1Value()},
                                   {"componentX", Avm1Value(0.0)}, {"componentY", Avm1Value(0.0)},
                                   {"scaleX", Avm1Value(0.0)}, {"scaleY", Avm1Value(0.0)},
                                   {"mode", Avm1Value("wrap")}, {"color", Avm1Value(0.0)},
                                   {"alpha", Avm1Value(0.0)}}},
    };
    Avm1Object* base = vm.newObject();
    Avm1Function* bitmapFilter = vm.defineClass(filters, "BitmapFilter", nullptr, nullptr, base);
    (void)bitmapFilter;
    vm.defineMethod(base, "clone", filterClone);
    for (const auto& d : defs) {
        Avm1Object* proto = vm.make<Avm1Object>(base);
        Avm1Function* f = vm.defineClass(filters, d.name, filterCtor, filterCtor, proto);
        auto* names = vm.newArray();
        for (auto& [n, v] : d.fields) {
            names->push(vm, Avm1Value(n));
            names->push(vm, v);
        }
        f->slot = Avm1Value(names);
    }
}

}  // namespace player
