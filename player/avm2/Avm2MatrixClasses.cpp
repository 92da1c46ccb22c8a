// flash.geom.Matrix, flash.geom.ColorTransform and flash.geom.Transform
// (a display object's matrix and colour transform, plain and concatenated).

#include "player/avm2/Avm2FlashClasses.h"
#include "player/avm2/Avm2Geom3D.h"

#include "player/avm2/Avm2Builtins.h"
#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2ClassObject.h"
#include "player/avm2/Avm2DisplayAccess.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2Vm.h"
#include "player/display/Movie.h"

#include <algorithm>
#include <cmath>

namespace player {

namespace {

enum : uint32_t { mA, mB, mC, mD, mTx, mTy };
enum : uint32_t { cRm, cGm, cBm, cAm, cRo, cGo, cBo, cAo };

Avm2Object* instanceOf(Avm2Vm& vm, const Avm2Value& self, Avm2ClassObject* cls, uint32_t slots)
{
    Avm2Object* o = self.objectOrNull();
    if (!o || !o->instanceClass() || !o->instanceClass()->isSubclassOf(cls) || o->slotCount() < slots)
        vm.throwError(Avm2ErrorKind::TypeError, 1034, { vm.describe(self), cls->dottedName() });
    return o;
}

double num(Avm2Vm& vm, Avm2Object* o, uint32_t i) { return vm.toNumber(o->slot(i)); }
void setNum(Avm2Object* o, uint32_t i, double v) { o->slot(i) = Avm2Value::numberOrInt(v); }
std::u16string numText(Avm2Vm& vm, double v) { return std::u16string(vm.numberToString(v)->view()); }

// --- Matrix (in pixels: tx and ty are pixels, the display list keeps twips)

struct M {
    double a, b, c, d, tx, ty;
};

Avm2Object* matrixObj(Avm2Vm& vm, const Avm2Value& self) { return instanceOf(vm, self, flashClasses(vm).matrix, 6); }
M get(Avm2Vm& vm, Avm2Object* o)
{
    return { num(vm, o, mA), num(vm, o, mB), num(vm, o, mC), num(vm, o, mD), num(vm, o, mTx), num(vm, o, mTy) };
}
void put(Avm2Object* o, const M& m)
{
    setNum(o, mA, m.a);
    setNum(o, mB, m.b);
    setNum(o, mC, m.c);
    setNum(o, mD, m.d);
    setNum(o, mTx, m.tx);
    setNum(o, mTy, m.ty);
}
M readM(Avm2Vm& vm, const Avm2Value& v)
{
    if (v.isNullish())
        vm.throwError(Avm2ErrorKind::TypeError, 1009);
    return { vm.toNumber(vm.getPublic(v, "a")), vm.toNumber(vm.getPublic(v, "b")), vm.toNumber(vm.getPublic(v, "c")),
        vm.toNumber(vm.getPublic(v, "d")), vm.toNumber(vm.getPublic(v, "tx")), vm.toNumber(vm.getPublic(v, "ty")) };
}
/// First `m`, then `n`.
M then(const M& m, const M& n)
{
    return { m.a * n.a + m.b * n.c, m.a * n.b + m.b * n.d, m.c * n.a + m.d * n.c, m.c * n.b + m.d * n.d,
        m.tx * n.a + m.ty * n.c + n.tx, m.tx * n.b + m.ty * n.d + n.ty };
}

Avm2Value matrixInit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Object* o = self.objectOrNull();
    if (!o || o->slotCount() < 6)
        return Avm2Value();
    const double def[6] = { 1, 0, 0, 1, 0, 0 };
    for (uint32_t i = 0; i < 6; ++i)
        setNum(o, i, i < argc ? vm.toNumber(args[i]) : def[i]);
    return Avm2Value();
}

Avm2Value matrixClone(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    M m = get(vm, matrixObj(vm, self));
    Avm2Object* o = vm.createInstance(flashClasses(vm).matrix);
    put(o, m);
    return Avm2Value::object(o);
}

Avm2Value matrixConcat(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Object* o = matrixObj(vm, self);
    put(o, then(get(vm, o), readM(vm, argAt(args, argc, 0))));
    return Avm2Value();
}

Avm2Value matrixCopyFrom(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Object* o = matrixObj(vm, self);
    put(o, readM(vm, argAt(args, argc, 0)));
    return Avm2Value();
}

Avm2Value matrixCreateBox(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Object* o = matrixObj(vm, self);
    double sx = vm.toNumber(argAt(args, argc, 0)), sy = vm.toNumber(argAt(args, argc, 1));
    double r = argc > 2 ? vm.toNumber(args[2]) : 0;
    double tx = argc > 3 ? vm.toNumber(args[3]) : 0, ty = argc > 4 ? vm.toNumber(args[4]) : 0;
    double cs = std::cos(r), sn = std::sin(r);
    put(o, { sx * cs, sy * sn, -sx * sn, sy * cs, tx, ty });
    return Avm2Value();
}

Avm2Value matrixCreateGradientBox(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Object* o = matrixObj(vm, self);
    double w = vm.toNumber(argAt(args, argc, 0)), h = vm.toNumber(argAt(args, argc, 1));
    double r = argc > 2 ? vm.toNumber(args[2]) : 0;
    double tx = argc > 3 ? vm.toNumber(args[3]) : 0, ty = argc > 4 ? vm.toNumber(args[4]) : 0;
    double cs = std::cos(r), sn = std::sin(r);
    double sx = w / 1638.4, sy = h / 1638.4;
    put(o, { sx * cs, sy * sn, -sx * sn, sy * cs, tx + w / 2, ty + h / 2 });
    return Avm2Value();
}

Avm2Value matrixIdentity(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    put(matrixObj(vm, self), { 1, 0, 0, 1, 0, 0 });
    return Avm2Value();
}

Avm2Value matrixInvert(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2Object* o = matrixObj(vm, self);
    M m = get(vm, o);
    if (m.b == 0 && m.c == 0) {
        // The common axis-aligned case, as the player does it.
        double a = m.a == 0 ? 0 : 1 / m.a, d = m.d == 0 ? 0 : 1 / m.d;
        put(o, { a, 0, 0, d, -a * m.tx, -d * m.ty });
        return Avm2Value();
    }
    double det = m.a * m.d - m.b * m.c;
    if (det == 0) {
        put(o, { 1, 0, 0, 1, 0, 0 });
        return Avm2Value();
    }
    M r { m.d / det, -m.b / det, -m.c / det, m.a / det, 0, 0 };
    r.tx = -(r.a * m.tx + r.c * m.ty);
    r.ty = -(r.b * m.tx + r.d * m.ty);
    put(o, r);
    return Avm2Value();
}

Avm2Value matrixRotate(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Object* o = matrixObj(vm, self);
    double r = vm.toNumber(argAt(args, argc, 0)), cs = std::cos(r), sn = std::sin(r);
    put(o, then(get(vm, o), { cs, sn, -sn, cs, 0, 0 }));
    return Avm2Value();
}

Avm2Value matrixScale(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Object* o = matrixObj(vm, self);
    double sx = vm.toNumber(argAt(args, argc, 0)), sy = vm.toNumber(argAt(args, argc, 1));
    put(o, then(get(vm, o), { sx, 0, 0, sy, 0, 0 }));
    return Avm2Value();
}

Avm2Value matrixTranslate(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Object* o = matrixObj(vm, self);
    setNum(o, mTx, num(vm, o, mTx) + vm.toNumber(argAt(args, argc, 0)));
    setNum(o, mTy, num(vm, o, mTy) + vm.toNumber(argAt(args, argc, 1)));
    return Avm2Value();
}

Avm2Value matrixSetTo(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Object* o = matrixObj(vm, self);
    for (uint32_t i = 0; i < 6; ++i)
        setNum(o, i, vm.toNumber(argAt(args, argc, i)));
    return Avm2Value();
}

Avm2Value matrixTransformPoint(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    M m = get(vm, matrixObj(vm, self));
    double x, y;
    readPoint(vm, argAt(args, argc, 0), x, y);
    return makePoint(vm, m.a * x + m.c * y + m.tx, m.b * x + m.d * y + m.ty);
}

Avm2Value matrixDeltaTransformPoint(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    M m = get(vm, matrixObj(vm, self));
    double x, y;
    readPoint(vm, argAt(args, argc, 0), x, y);
    return makePoint(vm, m.a * x + m.c * y, m.b * x + m.d * y);
}

// Rows and columns of the 3x3 form (the last row is 0 0 1) to and from a
// Vector3D's x, y and z; copyColumnFrom writes a row as the player does.
template <bool Row>
Avm2Value matrixCopyLineTo(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    M m = get(vm, matrixObj(vm, self));
    uint32_t i = vm.toUint32(argAt(args, argc, 0));
    const Avm2Value& target = argAt(args, argc, 1);
    if (target.isNullish())
        vm.throwError(Avm2ErrorKind::TypeError, 1009);
    Vec4 v = readVector3D(vm, target);
    if (Row) {
        if (i == 0)
            v.x = m.a, v.y = m.c, v.z = m.tx;
        else if (i == 1)
            v.x = m.b, v.y = m.d, v.z = m.ty;
        else
            v.x = 0, v.y = 0, v.z = 1;
    } else {
        if (i == 0)
            v.x = m.a, v.y = m.b, v.z = 0;
        else if (i == 1)
            v.x = m.c, v.y = m.d, v.z = 0;
        else
            v.x = m.tx, v.y = m.ty, v.z = 1;
    }
    writeVector3D(vm, target, v);
    return Avm2Value();
}

Avm2Value matrixCopyRowFrom(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Object* o = matrixObj(vm, self);
    M m = get(vm, o);
    uint32_t i = vm.toUint32(argAt(args, argc, 0));
    const Avm2Value& source = argAt(args, argc, 1);
    if (source.isNullish())
        vm.throwError(Avm2ErrorKind::TypeError, 1009);
    Vec4 v = readVector3D(vm, source);
    if (i == 0)
        m.a = v.x, m.c = v.y, m.tx = v.z;
    else if (i == 1)
        m.b = v.x, m.d = v.y, m.ty = v.z;
    put(o, m);
    return Avm2Value();
}

Avm2Value matrixToString(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    M m = get(vm, matrixObj(vm, self));
    return Avm2Value::string(vm.newString(u"(a=" + numText(vm, m.a) + u", b=" + numText(vm, m.b) + u", c="
        + numText(vm, m.c) + u", d=" + numText(vm, m.d) + u", tx=" + numText(vm, m.tx) + u", ty=" + numText(vm, m.ty)
        + u")"));
}

// --- ColorTransform

Avm2Object* ctObj(Avm2Vm& vm, const Avm2Value& self) { return instanceOf(vm, self, flashClasses(vm).colorTransform, 8); }

Avm2Value ctInit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Object* o = self.objectOrNull();
    if (!o || o->slotCount() < 8)
        return Avm2Value();
    for (uint32_t i = 0; i < 8; ++i)
        setNum(o, i, i < argc ? vm.toNumber(args[i]) : (i < 4 ? 1 : 0));
    return Avm2Value();
}

Avm2Value ctColor(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2Object* o = ctObj(vm, self);
    auto ch = [&](uint32_t i) { return static_cast<uint32_t>(vm.toInt32(o->slot(i))) & 0xFF; };
    return Avm2Value::fromUint((ch(cRo) << 16) | (ch(cGo) << 8) | ch(cBo));
}

Avm2Value ctSetColor(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Object* o = ctObj(vm, self);
    uint32_t c = vm.toUint32(argAt(args, argc, 0));
    setNum(o, cRm, 0);
    setNum(o, cGm, 0);
    setNum(o, cBm, 0);
    setNum(o, cRo, (c >> 16) & 0xFF);
    setNum(o, cGo, (c >> 8) & 0xFF);
    setNum(o, cBo, c & 0xFF);
    return Avm2Value();
}

Avm2Value ctConcat(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Object* o = ctObj(vm, self);
    Avm2Object* s = ctObj(vm, argAt(args, argc, 0));
    for (uint32_t i = 0; i < 4; ++i) {
        double m = num(vm, o, i);
        setNum(o, i + 4, num(vm, s, i + 4) * m + num(vm, o, i + 4));
        setNum(o, i, m * num(vm, s, i));
    }
    return Avm2Value();
}

Avm2Value ctToString(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2Object* o = ctObj(vm, self);
    static const char16_t* const names[] = { u"redMultiplier", u"greenMultiplier", u"blueMultiplier",
        u"alphaMultiplier", u"redOffset", u"greenOffset", u"blueOffset", u"alphaOffset" };
    std::u16string out = u"(";
    for (uint32_t i = 0; i < 8; ++i) {
        if (i)
            out += u", ";
        out += names[i];
        out += u"=";
        out += numText(vm, num(vm, o, i));
    }
    return Avm2Value::string(vm.newString(out + u")"));
}

// --- Transform: the receiver's slot 0 holds the display object.

Avm2Object* transformObj(Avm2Vm& vm, const Avm2Value& self)
{
    return instanceOf(vm, self, flashClasses(vm).transform, 1);
}

DisplayObject* transformTarget(Avm2Vm& vm, const Avm2Value& self)
{
    Avm2DisplayObject* d = asDisplay(transformObj(vm, self)->slot(0));
    return d ? d->display : nullptr;
}

Avm2Value trInit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Object* o = self.objectOrNull();
    const Avm2Value& target = argAt(args, argc, 0);
    if (target.isNullish())
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { u"displayObject" });
    if (o && o->slotCount() > 0)
        o->slot(0) = target;
    return Avm2Value();
}

Avm2Value trMatrix(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    DisplayObject* d = transformTarget(vm, self);
    return makeMatrix(vm, d ? d->matrix : Matrix {});
}

Avm2Value trSetMatrix(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    DisplayObject* d = transformTarget(vm, self);
    Matrix m;
    if (!readMatrix(vm, argAt(args, argc, 0), m))
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { u"value" });
    if (d) {
        d->setTimelineMatrix(m);
        d->scriptTransformed = true;
        d->movie().invalidate();
    }
    return Avm2Value();
}

Avm2Value trColor(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    DisplayObject* d = transformTarget(vm, self);
    return makeColorTransform(vm, d ? d->cxform : ColorTransform {});
}

Avm2Value trSetColor(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    DisplayObject* d = transformTarget(vm, self);
    ColorTransform c;
    if (!readColorTransform(vm, argAt(args, argc, 0), c))
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { u"value" });
    if (d) {
        d->cxform = c;
        d->scriptTransformed = true;
        d->movie().invalidate();
    }
    return Avm2Value();
}

Avm2Value trConcatMatrix(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    DisplayObject* d = transformTarget(vm, self);
    return makeMatrix(vm, d ? d->worldMatrix() : Matrix {});
}

Avm2Value trConcatColor(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    DisplayObject* d = transformTarget(vm, self);
    ColorTransform c;
    for (DisplayObject* p = d; p; p = p->parent)
        c = p->cxform * c;
    return makeColorTransform(vm, c);
}

Avm2Value trPixelBounds(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    DisplayObject* d = transformTarget(vm, self);
    if (!d)
        return makeRectangle(vm, 0, 0, 0, 0);
    Rect r = d->shownBoundsIn(d->worldMatrix());
    if (r.empty())
        return makeRectangle(vm, 0, 0, 0, 0);
    double x0 = std::floor(r.xmin / 20), y0 = std::floor(r.ymin / 20);
    return makeRectangle(vm, x0, y0, std::ceil(r.xmax / 20) - x0, std::ceil(r.ymax / 20) - y0);
}

Avm2Value nullValue(Avm2Vm&, const Avm2Value&, const Avm2Value*, uint32_t) { return Avm2Value::null(); }
Avm2Value ignoreValue(Avm2Vm&, const Avm2Value&, const Avm2Value*, uint32_t) { return Avm2Value(); }

}  // namespace

Avm2Value makeMatrix(Avm2Vm& vm, const Matrix& m)
{
    Avm2Object* o = vm.createInstance(flashClasses(vm).matrix);
    put(o, { m.a, m.b, m.c, m.d, m.tx / 20, m.ty / 20 });
    return Avm2Value::object(o);
}

bool readMatrix(Avm2Vm& vm, const Avm2Value& v, Matrix& out)
{
    Avm2Object* o = v.objectOrNull();
    if (!o || !o->instanceClass() || !o->instanceClass()->isSubclassOf(flashClasses(vm).matrix) || o->slotCount() < 6)
        return false;
    M m = get(vm, o);
    out = { m.a, m.b, m.c, m.d, m.tx * 20, m.ty * 20 };
    return true;
}

Avm2Value makeColorTransform(Avm2Vm& vm, const ColorTransform& c)
{
    Avm2Object* o = vm.createInstance(flashClasses(vm).colorTransform);
    setNum(o, cRm, c.rm / 256.0);
    setNum(o, cGm, c.gm / 256.0);
    setNum(o, cBm, c.bm / 256.0);
    setNum(o, cAm, c.am / 256.0);
    setNum(o, cRo, c.ra);
    setNum(o, cGo, c.ga);
    setNum(o, cBo, c.ba);
    setNum(o, cAo, c.aa);
    return Avm2Value::object(o);
}

bool readColorTransform(Avm2Vm& vm, const Avm2Value& v, ColorTransform& out)
{
    Avm2Object* o = v.objectOrNull();
    if (!o || !o->instanceClass() || !o->instanceClass()->isSubclassOf(flashClasses(vm).colorTransform)
        || o->slotCount() < 8)
        return false;
    auto mul = [&](uint32_t i) {
        double d = num(vm, o, i) * 256;
        return static_cast<int16_t>(std::isfinite(d) ? std::clamp(d, -32768.0, 32767.0) : 0);
    };
    auto off = [&](uint32_t i) {
        double d = num(vm, o, i);
        return static_cast<int16_t>(std::isfinite(d) ? std::clamp(d, -32768.0, 32767.0) : 0);
    };
    out.rm = mul(cRm);
    out.gm = mul(cGm);
    out.bm = mul(cBm);
    out.am = mul(cAm);
    out.ra = off(cRo);
    out.ga = off(cGo);
    out.ba = off(cBo);
    out.aa = off(cAo);
    return true;
}

void installMatrixClasses(Avm2Vm& vm)
{
    Avm2FlashClasses& fc = flashClasses(vm);
    Avm2ClassBuilder mb(vm, "flash.geom::Matrix", vm.builtins().objectClass);
    mb.init(matrixInit);
    for (const char* n : { "a", "b", "c", "d", "tx", "ty" })
        mb.slot(n, Avm2Value::fromInt(0), Avm2Coercion::Number);
    mb.method("clone", matrixClone, 0)
        .method("concat", matrixConcat, 1)
        .method("copyFrom", matrixCopyFrom, 1)
        .method("createBox", matrixCreateBox, 2)
        .method("createGradientBox", matrixCreateGradientBox, 2)
        .method("identity", matrixIdentity, 0)
        .method("invert", matrixInvert, 0)
        .method("rotate", matrixRotate, 1)
        .method("scale", matrixScale, 2)
        .method("translate", matrixTranslate, 2)
        .method("setTo", matrixSetTo, 6)
        .method("transformPoint", matrixTransformPoint, 1)
        .method("deltaTransformPoint", matrixDeltaTransformPoint, 1)
        .method("copyRowTo", matrixCopyLineTo<true>, 2)
        .method("copyColumnTo", matrixCopyLineTo<false>, 2)
        .method("copyRowFrom", matrixCopyRowFrom, 2)
        .method("copyColumnFrom", matrixCopyRowFrom, 2)
        .method("toString", matrixToString, 0);
    fc.matrix = mb.done();

    Avm2ClassBuilder cb(vm, "flash.geom::ColorTransform", vm.builtins().objectClass);
    cb.init(ctInit);
    for (const char* n : { "redMultiplier", "greenMultiplier", "blueMultiplier", "alphaMultiplier", "redOffset",
             "greenOffset", "blueOffset", "alphaOffset" })
        cb.slot(n, Avm2Value::fromInt(0), Avm2Coercion::Number);
    cb.getter("color", ctColor)
        .setter("color", ctSetColor)
        .method("concat", ctConcat, 1)
        .method("toString", ctToString, 0);
    fc.colorTransform = cb.done();

    Avm2ClassBuilder tb(vm, "flash.geom::Transform", vm.builtins().objectClass);
    tb.init(trInit)
        .slot("__displayObject", Avm2Value::null())
        .getter("matrix", trMatrix)
        .setter("matrix", trSetMatrix)
        .getter("colorTransform", trColor)
        .setter("colorTransform", trSetColor)
        .getter("concatenatedMatrix", trConcatMatrix)
        .getter("concatenatedColorTransform", trConcatColor)
        .getter("pixelBounds", trPixelBounds)
        .getter("matrix3D", nullValue)
        .setter("matrix3D", ignoreValue)
        .getter("perspectiveProjection", transformPerspective)
        .setter("perspectiveProjection", setTransformPerspective);
    fc.transform = tb.done();
}

}  // namespace player
