// flash.geom.Matrix3D (sixteen single-precision numbers in columns) and
// flash.geom.Orientation3D: products, translations, scales and rotations on
// either side, the raw numbers to and from vectors, rows and columns,
// inversion, transforming points, and the decomposition into translation,
// rotation and scale (Euler angles, axis and angle, or a quaternion).

#include "player/avm2/Avm2FlashClasses.h"
#include "player/avm2/Avm2Geom3D.h"
#include "player/avm2/Avm2GeomMatrix3DObject.h"

#include "player/avm2/Avm2Builtins.h"
#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2ClassObject.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2VectorObject.h"
#include "player/avm2/Avm2Vm.h"

#include <cmath>
#include <numbers>

namespace player {

namespace {

using Raw = Avm2Matrix3DObject::Raw;

Raw identity()
{
    Raw r {};
    r[0] = r[5] = r[10] = r[15] = 1;
    return r;
}

Avm2Matrix3DObject* asMatrix3D(const Avm2Value& v)
{
    Avm2Object* o = v.objectOrNull();
    return o && o->kind() == avm2kind::Matrix3D ? static_cast<Avm2Matrix3DObject*>(o) : nullptr;
}

Avm2Matrix3DObject* self3D(Avm2Vm& vm, const Avm2Value& self)
{
    Avm2Matrix3DObject* m = asMatrix3D(self);
    if (!m)
        vm.throwError(Avm2ErrorKind::TypeError, 1034, { vm.describe(self), u"flash.geom.Matrix3D" });
    return m;
}

Avm2Matrix3DObject* argMatrix(Avm2Vm& vm, const Avm2Value* args, uint32_t argc, uint32_t i)
{
    const Avm2Value& v = argAt(args, argc, i);
    if (v.isNullish())
        vm.throwError(Avm2ErrorKind::TypeError, 1009);
    return self3D(vm, v);
}

Avm2ClassObject* classNamed(Avm2Vm& vm, std::u16string_view n)
{
    Avm2Object* o = vm.getDefinition(n).objectOrNull();
    if (!o || o->kind() != Avm2ObjectKind::Class)
        vm.throwError(Avm2ErrorKind::ReferenceError, 1065, { std::u16string(n) });
    return static_cast<Avm2ClassObject*>(o);
}

Avm2VectorObject* newVector(Avm2Vm& vm, Avm2ClassObject* param, uint32_t n)
{
    Avm2ClassObject* generic = classNamed(vm, u"__AS3__.vec::Vector");
    if (!vm.applyTypeHook_)
        vm.throwError(Avm2ErrorKind::ReferenceError, 1065, { u"Vector" });
    Avm2Value len = Avm2Value::fromInt(static_cast<int32_t>(n));
    Avm2Value v = vm.construct(Avm2Value::object(vm.applyTypeHook_(vm, generic, param)), &len, 1);
    return static_cast<Avm2VectorObject*>(v.asObject());
}

Avm2VectorObject* argVector(Avm2Vm& vm, const Avm2Value* args, uint32_t argc, uint32_t i, const char16_t* name)
{
    const Avm2Value& v = argAt(args, argc, i);
    Avm2VectorObject* vec = asVector(v);
    if (!vec) {
        if (v.isNullish())
            vm.throwError(Avm2ErrorKind::TypeError, 2007, { name });
        vm.throwError(Avm2ErrorKind::TypeError, 1034, { vm.describe(v), u"__AS3__.vec.Vector.<Number>" });
    }
    return vec;
}

Avm2Value makeMatrix(Avm2Vm& vm, const Raw& r)
{
    Avm2Matrix3DObject* m = asMatrix3D(Avm2Value::object(vm.createInstance(classNamed(vm, u"flash.geom::Matrix3D"))));
    if (!m)
        vm.throwError(Avm2ErrorKind::TypeError, 1009);
    m->set(r);
    return Avm2Value::object(m);
}

Raw translation(double x, double y, double z)
{
    Raw r = identity();
    r[12] = x;
    r[13] = y;
    r[14] = z;
    return r;
}

Raw scaling(double x, double y, double z)
{
    Raw r = identity();
    r[0] = x;
    r[5] = y;
    r[10] = z;
    return r;
}

/// A turn by `radians` about an axis through the origin (normalised first).
Raw rotation(double radians, double ax, double ay, double az)
{
    double len = std::sqrt(ax * ax + ay * ay + az * az);
    if (len > 0) {
        ax /= len;
        ay /= len;
        az /= len;
    }
    double c = std::cos(radians), s = std::sin(radians), t = 1 - c;
    Raw r = identity();
    r[0] = t * ax * ax + c;
    r[1] = t * ax * ay + s * az;
    r[2] = t * ax * az - s * ay;
    r[4] = t * ax * ay - s * az;
    r[5] = t * ay * ay + c;
    r[6] = t * ay * az + s * ax;
    r[8] = t * ax * az + s * ay;
    r[9] = t * ay * az - s * ax;
    r[10] = t * az * az + c;
    return r;
}

Raw rotationArgs(Avm2Vm& vm, const Avm2Value* args, uint32_t argc)
{
    double deg = vm.toNumber(argAt(args, argc, 0));
    const Avm2Value& axisV = argAt(args, argc, 1);
    if (axisV.isNullish())
        vm.throwError(Avm2ErrorKind::TypeError, 1009);
    Vec4 axis = readVector3D(vm, axisV);
    Raw r = rotation(deg * std::numbers::pi / 180, axis.x, axis.y, axis.z);
    const Avm2Value& pivotV = argAt(args, argc, 2);
    if (!pivotV.isNullish()) {
        Vec4 p = readVector3D(vm, pivotV);
        r = Avm2Matrix3DObject::multiply(translation(p.x, p.y, p.z),
                                         Avm2Matrix3DObject::multiply(r, translation(-p.x, -p.y, -p.z)));
    }
    return r;
}

void append(Avm2Matrix3DObject* m, const Raw& lhs) { m->set(Avm2Matrix3DObject::multiply(lhs, m->get())); }
void prepend(Avm2Matrix3DObject* m, const Raw& rhs) { m->set(Avm2Matrix3DObject::multiply(m->get(), rhs)); }

double determinant(const Raw& m)
{
    auto at = [&](int row, int col) { return m[4 * col + row]; };
    double d = 0;
    for (int c = 0; c < 4; ++c) {
        double minor = 0;
        int cols[3], k = 0;
        for (int j = 0; j < 4; ++j)
            if (j != c)
                cols[k++] = j;
        minor = at(1, cols[0]) * (at(2, cols[1]) * at(3, cols[2]) - at(2, cols[2]) * at(3, cols[1]))
            - at(1, cols[1]) * (at(2, cols[0]) * at(3, cols[2]) - at(2, cols[2]) * at(3, cols[0]))
            + at(1, cols[2]) * (at(2, cols[0]) * at(3, cols[1]) - at(2, cols[1]) * at(3, cols[0]));
        d += (c % 2 ? -1 : 1) * at(0, c) * minor;
    }
    return d;
}

/// The inverse by Gauss-Jordan elimination; false (and `m` untouched) when there is none.
bool invert(Raw& m)
{
    double a[4][8];
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            a[row][col] = m[4 * col + row];
            a[row][col + 4] = row == col ? 1 : 0;
        }
    for (int c = 0; c < 4; ++c) {
        int pivot = c;
        for (int row = c + 1; row < 4; ++row)
            if (std::abs(a[row][c]) > std::abs(a[pivot][c]))
                pivot = row;
        if (!(std::abs(a[pivot][c]) > 1e-300))
            return false;
        if (pivot != c)
            for (int j = 0; j < 8; ++j)
                std::swap(a[c][j], a[pivot][j]);
        double p = a[c][c];
        for (int j = 0; j < 8; ++j)
            a[c][j] /= p;
        for (int row = 0; row < 4; ++row)
            if (row != c && a[row][c] != 0) {
                double f = a[row][c];
                for (int j = 0; j < 8; ++j)
                    a[row][j] -= f * a[c][j];
            }
    }
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            m[4 * col + row] = a[row][col + 4];
    return true;
}

Vec4 transform(const Raw& m, const Vec4& v, double w)
{
    return { m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * w, m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * w,
        m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * w, m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * w };
}

// --- methods

Avm2Object* newMatrix3DInstance(Avm2Vm& vm, Avm2ClassObject* cls)
{
    return vm.heap().make<Avm2Matrix3DObject>(cls->instanceTraits.get(), cls->prototype);
}

bool readRaw(Avm2Vm& vm, Avm2VectorObject* v, uint32_t from, bool transposed, Raw& out)
{
    if (static_cast<uint64_t>(from) + 16 > v->length())
        return false;
    for (uint32_t i = 0; i < 16; ++i) {
        uint32_t k = transposed ? (i % 4) * 4 + i / 4 : i;
        out[k] = vm.toNumber(v->items()[from + i]);
    }
    return true;
}

Avm2Value mInit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Matrix3DObject* m = asMatrix3D(self);
    if (!m)
        return Avm2Value();
    m->setIdentity();
    Avm2VectorObject* v = asVector(argAt(args, argc, 0));
    Raw r;
    if (v && v->length() == 16 && readRaw(vm, v, 0, false, r))
        m->set(r);
    return Avm2Value();
}

Avm2Value mRawData(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2Matrix3DObject* m = self3D(vm, self);
    Raw r = m->get();
    Avm2VectorObject* out = newVector(vm, vm.builtins().numberClass, 16);
    for (uint32_t i = 0; i < 16; ++i)
        out->items()[i] = Avm2Value::numberOrInt(r[i]);
    return Avm2Value::object(out);
}

Avm2Value mSetRawData(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Matrix3DObject* m = self3D(vm, self);
    Avm2VectorObject* v = argVector(vm, args, argc, 0, u"v");
    Raw r;
    if (v->length() != 16 || !readRaw(vm, v, 0, false, r))
        vm.throwError(Avm2ErrorKind::ArgumentError, 2004);
    m->set(r);
    return Avm2Value();
}

Avm2Value mPosition(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Raw r = self3D(vm, self)->get();
    return makeVector3D(vm, { r[12], r[13], r[14], 0 });
}

Avm2Value mSetPosition(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Matrix3DObject* m = self3D(vm, self);
    const Avm2Value& pv = argAt(args, argc, 0);
    if (pv.isNullish())
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { u"pos" });
    Vec4 p = readVector3D(vm, pv);
    Raw r = m->get();
    r[12] = p.x;
    r[13] = p.y;
    r[14] = p.z;
    m->set(r);
    return Avm2Value();
}

Avm2Value mDeterminant(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return Avm2Value::numberOrInt(determinant(self3D(vm, self)->get()));
}

Avm2Value mAppend(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    append(self3D(vm, self), argMatrix(vm, args, argc, 0)->get());
    return Avm2Value();
}

Avm2Value mPrepend(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    prepend(self3D(vm, self), argMatrix(vm, args, argc, 0)->get());
    return Avm2Value();
}

template <bool Before>
Avm2Value mTranslation(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Matrix3DObject* m = self3D(vm, self);
    Raw t = translation(vm.toNumber(argAt(args, argc, 0)), vm.toNumber(argAt(args, argc, 1)),
                        vm.toNumber(argAt(args, argc, 2)));
    Before ? prepend(m, t) : append(m, t);
    return Avm2Value();
}

template <bool Before>
Avm2Value mScale(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Matrix3DObject* m = self3D(vm, self);
    Raw s = scaling(vm.toNumber(argAt(args, argc, 0)), vm.toNumber(argAt(args, argc, 1)),
                    vm.toNumber(argAt(args, argc, 2)));
    Before ? prepend(m, s) : append(m, s);
    return Avm2Value();
}

template <bool Before>
Avm2Value mRotation(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Matrix3DObject* m = self3D(vm, self);
    Raw r = rotationArgs(vm, args, argc);
    Before ? prepend(m, r) : append(m, r);
    return Avm2Value();
}

Avm2Value mClone(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return makeMatrix(vm, self3D(vm, self)->get());
}

Avm2Value mCopyFrom(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    self3D(vm, self)->raw = argMatrix(vm, args, argc, 0)->raw;
    return Avm2Value();
}

Avm2Value mCopyToMatrix3D(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    argMatrix(vm, args, argc, 0)->raw = self3D(vm, self)->raw;
    return Avm2Value();
}

Avm2Value mCopyRawDataFrom(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Matrix3DObject* m = self3D(vm, self);
    Avm2VectorObject* v = argVector(vm, args, argc, 0, u"vector");
    uint32_t index = argc > 1 ? vm.toUint32(args[1]) : 0;
    Raw r;
    if (!readRaw(vm, v, index, vm.toBoolean(argAt(args, argc, 2)), r))
        vm.throwError(Avm2ErrorKind::RangeError, 2004);
    m->set(r);
    return Avm2Value();
}

Avm2Value mCopyRawDataTo(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Raw r = self3D(vm, self)->get();
    Avm2VectorObject* v = argVector(vm, args, argc, 0, u"vector");
    uint32_t index = argc > 1 ? vm.toUint32(args[1]) : 0;
    bool transposed = vm.toBoolean(argAt(args, argc, 2));
    uint64_t need = static_cast<uint64_t>(index) + 16;
    if (need > v->length()) {
        v->checkNotFixed(vm);
        v->resize(vm, static_cast<uint32_t>(need));
    }
    for (uint32_t i = 0; i < 16; ++i) {
        uint32_t k = transposed ? (i % 4) * 4 + i / 4 : i;
        v->items()[index + i] = Avm2Value::numberOrInt(r[k]);
    }
    return Avm2Value();
}

uint32_t lineIndex(Avm2Vm& vm, const Avm2Value* args, uint32_t argc)
{
    uint32_t i = vm.toUint32(argAt(args, argc, 0));
    if (i > 3)
        vm.throwError(Avm2ErrorKind::ArgumentError, 2004);
    return i;
}

template <bool Row>
Avm2Value mCopyLineTo(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Raw r = self3D(vm, self)->get();
    uint32_t i = lineIndex(vm, args, argc);
    const Avm2Value& target = argAt(args, argc, 1);
    if (target.isNullish())
        vm.throwError(Avm2ErrorKind::TypeError, 1009);
    auto at = [&](uint32_t k) { return Row ? r[4 * k + i] : r[4 * i + k]; };
    writeVector3D(vm, target, { at(0), at(1), at(2), at(3) });
    return Avm2Value();
}

template <bool Row>
Avm2Value mCopyLineFrom(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Matrix3DObject* m = self3D(vm, self);
    uint32_t i = lineIndex(vm, args, argc);
    const Avm2Value& source = argAt(args, argc, 1);
    if (source.isNullish())
        vm.throwError(Avm2ErrorKind::TypeError, 1009);
    Vec4 v = readVector3D(vm, source);
    Raw r = m->get();
    const double vals[4] = { v.x, v.y, v.z, v.w };
    for (uint32_t k = 0; k < 4; ++k)
        (Row ? r[4 * k + i] : r[4 * i + k]) = vals[k];
    m->set(r);
    return Avm2Value();
}

Avm2Value mIdentity(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    self3D(vm, self)->setIdentity();
    return Avm2Value();
}

Avm2Value mInvert(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2Matrix3DObject* m = self3D(vm, self);
    Raw r = m->get();
    if (!invert(r))
        return Avm2Value::boolean(false);
    m->set(r);
    return Avm2Value::boolean(true);
}

Avm2Value mTranspose(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2Matrix3DObject* m = self3D(vm, self);
    Raw r = m->get(), t;
    for (int i = 0; i < 16; ++i)
        t[(i % 4) * 4 + i / 4] = r[i];
    m->set(t);
    return Avm2Value();
}

Avm2Value mTransformVector(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Raw r = self3D(vm, self)->get();
    const Avm2Value& v = argAt(args, argc, 0);
    if (v.isNullish())
        vm.throwError(Avm2ErrorKind::TypeError, 1009);
    return makeVector3D(vm, transform(r, readVector3D(vm, v), 1));
}

Avm2Value mDeltaTransformVector(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Raw r = self3D(vm, self)->get();
    const Avm2Value& v = argAt(args, argc, 0);
    if (v.isNullish())
        vm.throwError(Avm2ErrorKind::TypeError, 1009);
    return makeVector3D(vm, transform(r, readVector3D(vm, v), 0));
}

Avm2Value mTransformVectors(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Raw r = self3D(vm, self)->get();
    Avm2VectorObject* in = argVector(vm, args, argc, 0, u"vin");
    Avm2VectorObject* out = argVector(vm, args, argc, 1, u"vout");
    uint32_t n = in->length() / 3 * 3;
    if (out->length() < n) {
        out->checkNotFixed(vm);
        out->resize(vm, n);
    }
    for (uint32_t i = 0; i < n; i += 3) {
        Vec4 p { vm.toNumber(in->items()[i]), vm.toNumber(in->items()[i + 1]), vm.toNumber(in->items()[i + 2]), 1 };
        Vec4 q = transform(r, p, 1);
        out->items()[i] = Avm2Value::numberOrInt(q.x);
        out->items()[i + 1] = Avm2Value::numberOrInt(q.y);
        out->items()[i + 2] = Avm2Value::numberOrInt(q.z);
    }
    return Avm2Value();
}

// --- decompose / recompose

enum class Style { Euler, AxisAngle, Quaternion };

Style styleArg(Avm2Vm& vm, const Avm2Value* args, uint32_t argc, uint32_t i)
{
    if (i >= argc || args[i].isUndefined())
        return Style::Euler;
    std::u16string s(vm.toString(args[i])->view());
    if (s == u"eulerAngles")
        return Style::Euler;
    if (s == u"axisAngle")
        return Style::AxisAngle;
    if (s == u"quaternion")
        return Style::Quaternion;
    vm.throwError(Avm2ErrorKind::Error, 2187, { s });
}

Avm2Value mDecompose(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Raw r = self3D(vm, self)->get();
    Style style = styleArg(vm, args, argc, 0);
    double c[3][3];
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row)
            c[col][row] = r[4 * col + row];
    auto dot = [](const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
    double scale[3];
    // Columns made orthonormal one after the other; their lengths are the scale.
    for (int col = 0; col < 3; ++col) {
        for (int prev = 0; prev < col; ++prev) {
            double d = dot(c[col], c[prev]);
            for (int k = 0; k < 3; ++k)
                c[col][k] -= d * c[prev][k];
        }
        scale[col] = std::sqrt(dot(c[col], c[col]));
        if (scale[col] != 0)
            for (int k = 0; k < 3; ++k)
                c[col][k] /= scale[col];
    }
    Vec4 rot;
    if (style == Style::Euler) {
        rot.y = std::asin(std::clamp(-c[0][2], -1.0, 1.0));
        if (std::cos(rot.y) != 0) {
            rot.x = std::atan2(c[1][2], c[2][2]);
            rot.z = std::atan2(c[0][1], c[0][0]);
        } else {
            rot.x = std::atan2(-c[2][1], c[1][1]);
            rot.z = 0;
        }
    } else {
        // The rotation as a unit quaternion.
        double tr = c[0][0] + c[1][1] + c[2][2];
        double qx, qy, qz, qw;
        if (tr > 0) {
            double s = std::sqrt(tr + 1) * 2;
            qw = s / 4;
            qx = (c[1][2] - c[2][1]) / s;
            qy = (c[2][0] - c[0][2]) / s;
            qz = (c[0][1] - c[1][0]) / s;
        } else if (c[0][0] > c[1][1] && c[0][0] > c[2][2]) {
            double s = std::sqrt(1 + c[0][0] - c[1][1] - c[2][2]) * 2;
            qw = (c[1][2] - c[2][1]) / s;
            qx = s / 4;
            qy = (c[1][0] + c[0][1]) / s;
            qz = (c[2][0] + c[0][2]) / s;
        } else if (c[1][1] > c[2][2]) {
            double s = std::sqrt(1 + c[1][1] - c[0][0] - c[2][2]) * 2;
            qw = (c[2][0] - c[0][2]) / s;
            qx = (c[1][0] + c[0][1]) / s;
            qy = s / 4;
            qz = (c[2][1] + c[1][2]) / s;
        } else {
            double s = std::sqrt(1 + c[2][2] - c[0][0] - c[1][1]) * 2;
            qw = (c[0][1] - c[1][0]) / s;
            qx = (c[2][0] + c[0][2]) / s;
            qy = (c[2][1] + c[1][2]) / s;
            qz = s / 4;
        }
        if (style == Style::Quaternion) {
            rot = { qx, qy, qz, qw };
        } else {
            double angle = 2 * std::acos(std::clamp(qw, -1.0, 1.0));
            double sn = std::sqrt(std::max(0.0, 1 - qw * qw));
            if (sn > 1e-12)
                rot = { qx / sn, qy / sn, qz / sn, angle };
            else
                rot = { 0, 0, 0, 0 };
        }
    }
    Avm2VectorObject* out = newVector(vm, classNamed(vm, u"flash.geom::Vector3D"), 3);
    Avm2Value keep = Avm2Value::object(out);
    out->items()[0] = makeVector3D(vm, { r[12], r[13], r[14], 0 });
    out->items()[1] = makeVector3D(vm, rot);
    out->items()[2] = makeVector3D(vm, { scale[0], scale[1], scale[2], 0 });
    return keep;
}

Avm2Value mRecompose(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Matrix3DObject* m = self3D(vm, self);
    Style style = styleArg(vm, args, argc, 1);
    Avm2VectorObject* parts = asVector(argAt(args, argc, 0));
    if (!parts || parts->length() < 3)
        return Avm2Value::boolean(false);
    Vec4 v[3];
    for (int i = 0; i < 3; ++i) {
        if (parts->items()[i].isNullish())
            return Avm2Value::boolean(false);
        v[i] = readVector3D(vm, parts->items()[i]);
    }
    Raw rot = identity();
    if (style == Style::Euler) {
        rot = Avm2Matrix3DObject::multiply(
            rotation(v[1].z, 0, 0, 1), Avm2Matrix3DObject::multiply(rotation(v[1].y, 0, 1, 0), rotation(v[1].x, 1, 0, 0)));
    } else {
        double qx = v[1].x, qy = v[1].y, qz = v[1].z, qw = v[1].w;
        if (style == Style::AxisAngle) {
            double sn = std::sin(v[1].w / 2);
            qx *= sn;
            qy *= sn;
            qz *= sn;
            qw = std::cos(v[1].w / 2);
        }
        rot[0] = 1 - 2 * (qy * qy + qz * qz);
        rot[1] = 2 * (qx * qy + qw * qz);
        rot[2] = 2 * (qx * qz - qw * qy);
        rot[4] = 2 * (qx * qy - qw * qz);
        rot[5] = 1 - 2 * (qx * qx + qz * qz);
        rot[6] = 2 * (qy * qz + qw * qx);
        rot[8] = 2 * (qx * qz + qw * qy);
        rot[9] = 2 * (qy * qz - qw * qx);
        rot[10] = 1 - 2 * (qx * qx + qy * qy);
    }
    Raw r = Avm2Matrix3DObject::multiply(rot, scaling(v[2].x, v[2].y, v[2].z));
    r[12] = v[0].x;
    r[13] = v[0].y;
    r[14] = v[0].z;
    m->set(r);
    return Avm2Value::boolean(true);
}

}  // namespace

void installMatrix3DClass(Avm2Vm& vm)
{
    Avm2ClassBuilder b(vm, "flash.geom::Matrix3D", vm.builtins().objectClass);
    b.factory(newMatrix3DInstance)
        .init(mInit)
        .getter("rawData", mRawData)
        .setter("rawData", mSetRawData)
        .getter("position", mPosition)
        .setter("position", mSetPosition)
        .getter("determinant", mDeterminant)
        .method("append", mAppend, 1)
        .method("prepend", mPrepend, 1)
        .method("appendTranslation", mTranslation<false>, 3)
        .method("prependTranslation", mTranslation<true>, 3)
        .method("appendScale", mScale<false>, 3)
        .method("prependScale", mScale<true>, 3)
        .method("appendRotation", mRotation<false>, 2)
        .method("prependRotation", mRotation<true>, 2)
        .method("clone", mClone, 0)
        .method("copyFrom", mCopyFrom, 1)
        .method("copyToMatrix3D", mCopyToMatrix3D, 1)
        .method("copyRawDataFrom", mCopyRawDataFrom, 1)
        .method("copyRawDataTo", mCopyRawDataTo, 1)
        .method("copyColumnTo", mCopyLineTo<false>, 2)
        .method("copyColumnFrom", mCopyLineFrom<false>, 2)
        .method("copyRowTo", mCopyLineTo<true>, 2)
        .method("copyRowFrom", mCopyLineFrom<true>, 2)
        .method("identity", mIdentity, 0)
        .method("invert", mInvert, 0)
        .method("transpose", mTranspose, 0)
        .method("transformVector", mTransformVector, 1)
        .method("deltaTransformVector", mDeltaTransformVector, 1)
        .method("transformVectors", mTransformVectors, 2)
        .method("decompose", mDecompose, 0)
        .method("recompose", mRecompose, 1);
    b.done();

    Avm2ClassBuilder ob(vm, "flash.geom::Orientation3D", vm.builtins().objectClass, false, true);
    ob.staticConst("EULER_ANGLES", Avm2Value::string(vm.newString(u"eulerAngles")))
        .staticConst("AXIS_ANGLE", Avm2Value::string(vm.newString(u"axisAngle")))
        .staticConst("QUATERNION", Avm2Value::string(vm.newString(u"quaternion")));
    ob.done();
}

}  // namespace player
