// Conversions between values and the operators built on them (ECMA-262
// edition 3 sections 9 and 11, with the ActionScript 3 additions).

#include "player/avm2/Avm2Vm.h"

#include "player/avm2/Avm2ClassObject.h"
#include "player/avm2/Avm2FunctionObject.h"
#include "player/avm2/Avm2NumberText.h"
#include "player/avm2/Avm2Object.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2Utf.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace player {

// --- numbers

int32_t Avm2Vm::doubleToInt32(double d)
{
    if (!std::isfinite(d))
        return 0;
    if (d >= -2147483648.0 && d <= 2147483647.0)
        return static_cast<int32_t>(d);
    double m = std::fmod(std::trunc(d), 4294967296.0);
    if (m < 0)
        m += 4294967296.0;
    return static_cast<int32_t>(static_cast<uint32_t>(m));
}

double Avm2Vm::stringToNumber(std::u16string_view s)
{
    return avm2numbertext::toNumber(s);
}

double Avm2Vm::toNumber(const Avm2Value& v)
{
    switch (v.type()) {
    case Avm2Type::Undefined:
        return NAN;
    case Avm2Type::Null:
        return 0;
    case Avm2Type::Boolean:
        return v.asBool() ? 1 : 0;
    case Avm2Type::Int:
        return v.asInt();
    case Avm2Type::Number:
        return v.asDouble();
    case Avm2Type::String:
        return stringToNumber(v.asString()->view());
    case Avm2Type::Object:
        return toNumber(toPrimitive(v, 1));
    }
    return NAN;
}

int32_t Avm2Vm::toInt32(const Avm2Value& v)
{
    if (v.isInt())
        return v.asInt();
    return doubleToInt32(toNumber(v));
}

uint32_t Avm2Vm::toUint32(const Avm2Value& v)
{
    if (v.isInt())
        return static_cast<uint32_t>(v.asInt());
    return static_cast<uint32_t>(doubleToInt32(toNumber(v)));
}

bool Avm2Vm::toBoolean(const Avm2Value& v)
{
    switch (v.type()) {
    case Avm2Type::Undefined:
    case Avm2Type::Null:
        return false;
    case Avm2Type::Boolean:
        return v.asBool();
    case Avm2Type::Int:
        return v.asInt() != 0;
    case Avm2Type::Number:
        return !(v.asDouble() == 0 || std::isnan(v.asDouble()));
    case Avm2Type::String:
        return !v.asString()->empty();
    case Avm2Type::Object:
        return true;
    }
    return false;
}

Avm2String* Avm2Vm::intToString(int32_t i)
{
    if (i >= 0 && i < 256)
        return smallInts_[static_cast<size_t>(i)];
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, i);
    return newString(std::u16string(buf, r.ptr));
}

Avm2String* Avm2Vm::numberToString(double d)
{
    if (d >= -2147483648.0 && d <= 2147483647.0 && d == std::floor(d) && !(d == 0 && std::signbit(d)))
        return intToString(static_cast<int32_t>(d));
    if (d == 0)
        return smallInts_[0];
    return newString(avm2numbertext::toString(d));
}

Avm2String* Avm2Vm::toString(const Avm2Value& v)
{
    switch (v.type()) {
    case Avm2Type::Undefined:
        return name("undefined");
    case Avm2Type::Null:
        return name("null");
    case Avm2Type::Boolean:
        return name(v.asBool() ? "true" : "false");
    case Avm2Type::Int:
        return intToString(v.asInt());
    case Avm2Type::Number:
        return numberToString(v.asDouble());
    case Avm2Type::String:
        return v.asString();
    case Avm2Type::Object:
        return toString(toPrimitive(v, 2));
    }
    return empty_;
}

Avm2Value Avm2Vm::coerceString(const Avm2Value& v)
{
    if (v.isNullish())
        return Avm2Value::null();
    if (v.isString())
        return v;
    return Avm2Value::string(toString(v));
}

Avm2Value Avm2Vm::toPrimitive(const Avm2Value& v, int hint)
{
    if (!v.isObject())
        return v;
    Avm2Object* o = v.asObject();
    // Dates convert as strings when no hint is given.
    if (hint == 0 && o->kind() == Avm2ObjectKind::Date)
        hint = 2;
    if ((o->kind() == Avm2ObjectKind::Xml || o->kind() == Avm2ObjectKind::XmlList) && xmlPrimitiveHook_)
        return xmlPrimitiveHook_(*this, o);
    const char* order[2] = { "valueOf", "toString" };
    if (hint == 2)
        std::swap(order[0], order[1]);
    for (const char* m : order) {
        // A sealed object without the method (an activation) fails the lookup itself.
        Avm2Value fn = (!o->proto() && !o->isDynamic()) ? getProperty(v, publicName(name(m))) : getPublic(v, name(m));
        if (fn.isUndefined())
            continue;
        if (!fn.isObject())
            throwError(Avm2ErrorKind::TypeError, 1006, { avm2utf::ascii(m) });
        Avm2Value r = call(fn, v, nullptr, 0);
        if (r.isPrimitive())
            return r;
    }
    throwError(Avm2ErrorKind::TypeError, 1050, { qualifiedClassName(v) });
}

Avm2Object* Avm2Vm::toObject(const Avm2Value& v)
{
    if (v.isObject())
        return v.asObject();
    if (v.isNull())
        throwError(Avm2ErrorKind::TypeError, 1009);
    if (v.isUndefined())
        throwError(Avm2ErrorKind::TypeError, 1010);
    Avm2ClassObject* cls = classOf(v);
    Avm2Value boxed = constructClass(cls, &v, 1);
    return boxed.asObject();
}

Avm2String* Avm2Vm::typeOf(const Avm2Value& v)
{
    switch (v.type()) {
    case Avm2Type::Undefined:
        return name("undefined");
    case Avm2Type::Null:
        return name("object");
    case Avm2Type::Boolean:
        return name("boolean");
    case Avm2Type::Int:
    case Avm2Type::Number:
        return name("number");
    case Avm2Type::String:
        return name("string");
    case Avm2Type::Object: {
        Avm2Object* o = v.asObject();
        if (o->kind() == Avm2ObjectKind::Function)
            return name("function");
        if (o->kind() == Avm2ObjectKind::Boxed && o->slotCount() == 0) {
            Avm2ClassObject* c = o->instanceClass();
            const auto& b = builtins_;
            if (c == b.numberClass || c == b.intClass || c == b.uintClass)
                return name("number");
            if (c == b.stringClass)
                return name("string");
            if (c == b.booleanClass)
                return name("boolean");
        }
        Avm2ClassObject* c = o->instanceClass();
        if (c && c->ns == publicNs_ && (c->name == name("XML") || c->name == name("XMLList")))
            return name("xml");
        return name("object");
    }
    }
    return name("undefined");
}

bool Avm2Vm::arrayIndex(std::u16string_view s, uint32_t& out)
{
    if (s.empty() || s.size() > 10)
        return false;
    if (s[0] == u'0' && s.size() > 1)
        return false;
    uint64_t v = 0;
    for (char16_t c : s) {
        if (c < u'0' || c > u'9')
            return false;
        v = v * 10 + static_cast<uint64_t>(c - u'0');
    }
    if (v >= 0xFFFFFFFFull)
        return false;
    out = static_cast<uint32_t>(v);
    return true;
}

bool Avm2Vm::arrayIndex(const Avm2Value& v, uint32_t& out)
{
    switch (v.type()) {
    case Avm2Type::Int:
        if (v.asInt() < 0)
            return false;
        out = static_cast<uint32_t>(v.asInt());
        return true;
    case Avm2Type::Number: {
        double d = v.asDouble();
        if (d >= 0 && d < 4294967295.0 && d == std::floor(d)) {
            out = static_cast<uint32_t>(d);
            return true;
        }
        return false;
    }
    case Avm2Type::String:
        return arrayIndex(v.asString()->view(), out);
    default:
        return false;
    }
}

// --- operators

Avm2Value Avm2Vm::add(const Avm2Value& a, const Avm2Value& b)
{
    if (a.isInt() && b.isInt()) {
        int64_t r = static_cast<int64_t>(a.asInt()) + b.asInt();
        if (r >= INT32_MIN && r <= INT32_MAX)
            return Avm2Value::fromInt(static_cast<int32_t>(r));
        return Avm2Value::number(static_cast<double>(r));
    }
    if (a.isNumber() && b.isNumber())
        return Avm2Value::number(a.numberValue() + b.numberValue());
    if (a.isString() && b.isString())
        return Avm2Value::string(concat(a.asString(), b.asString()));
    // XML and XMLList join into a list (the XML classes provide the hook).
    if (a.isObject() && b.isObject() && xmlAddHook_) {
        Avm2Value r;
        if (xmlAddHook_(*this, a, b, r))
            return r;
    }
    Avm2Value pa = toPrimitive(a, 0);
    Avm2Value pb = toPrimitive(b, 0);
    if (pa.isString() || pb.isString()) {
        Avm2String* sa = toString(pa);
        Avm2String* sb = toString(pb);
        return Avm2Value::string(concat(sa, sb));
    }
    return Avm2Value::numberOrInt(toNumber(pa) + toNumber(pb));
}

bool Avm2Vm::strictEquals(const Avm2Value& a, const Avm2Value& b)
{
    if (a.isNumber() && b.isNumber())
        return a.numberValue() == b.numberValue();
    if (a.type() != b.type())
        return false;
    switch (a.type()) {
    case Avm2Type::Undefined:
    case Avm2Type::Null:
        return true;
    case Avm2Type::Boolean:
        return a.asBool() == b.asBool();
    case Avm2Type::String:
        return a.asString()->equals(b.asString());
    case Avm2Type::Object: {
        Avm2Object* x = a.asObject();
        Avm2Object* y = b.asObject();
        if (x == y)
            return true;
        if (x->kind() == Avm2ObjectKind::Function && y->kind() == Avm2ObjectKind::Function) {
            auto* f = static_cast<Avm2FunctionObject*>(x);
            auto* g = static_cast<Avm2FunctionObject*>(y);
            return f->isMethodClosure && g->isMethodClosure && f->method == g->method
                && f->boundThis.sameBits(g->boundThis);
        }
        if (equalsHook_) {
            int r = equalsHook_(*this, a, b, true);
            if (r >= 0)
                return r == 1;
        }
        return false;
    }
    default:
        return false;
    }
}

bool Avm2Vm::equals(const Avm2Value& a, const Avm2Value& b)
{
    if (a.isNumber() && b.isNumber())
        return a.numberValue() == b.numberValue();
    if (a.type() == b.type()) {
        if (a.isObject() && equalsHook_) {
            int r = equalsHook_(*this, a, b, false);
            if (r >= 0)
                return r == 1;
        }
        return strictEquals(a, b);
    }
    if (a.isNullish() && b.isNullish())
        return true;
    if ((a.isUndefined() && b.isObject()) || (b.isUndefined() && a.isObject())) {
        // An empty XMLList equals undefined.
        if (equalsHook_) {
            int r = a.isObject() ? equalsHook_(*this, a, b, false) : equalsHook_(*this, b, a, false);
            if (r >= 0)
                return r == 1;
        }
        return false;
    }
    if (a.isNullish() || b.isNullish())
        return false;
    if (a.isObject() && b.isObject())
        return strictEquals(a, b);
    if (a.isObject() && equalsHook_) {
        int r = equalsHook_(*this, a, b, false);
        if (r >= 0)
            return r == 1;
    }
    if (b.isObject() && equalsHook_) {
        int r = equalsHook_(*this, b, a, false);
        if (r >= 0)
            return r == 1;
    }
    if (a.isNumber() && b.isString())
        return a.numberValue() == toNumber(b);
    if (a.isString() && b.isNumber())
        return toNumber(a) == b.numberValue();
    if (a.isBool())
        return equals(Avm2Value::fromInt(a.asBool() ? 1 : 0), b);
    if (b.isBool())
        return equals(a, Avm2Value::fromInt(b.asBool() ? 1 : 0));
    if (a.isObject())
        return equals(toPrimitive(a, 0), b);
    if (b.isObject())
        return equals(a, toPrimitive(b, 0));
    return false;
}

int Avm2Vm::lessThan(const Avm2Value& a, const Avm2Value& b)
{
    if (a.isInt() && b.isInt())
        return a.asInt() < b.asInt();
    if (a.isNumber() && b.isNumber()) {
        double x = a.numberValue(), y = b.numberValue();
        if (std::isnan(x) || std::isnan(y))
            return -1;
        return x < y;
    }
    Avm2Value pa = toPrimitive(a, 1);
    Avm2Value pb = toPrimitive(b, 1);
    if (pa.isString() && pb.isString())
        return pa.asString()->view() < pb.asString()->view();
    double x = toNumber(pa), y = toNumber(pb);
    if (std::isnan(x) || std::isnan(y))
        return -1;
    return x < y;
}

}  // namespace player
