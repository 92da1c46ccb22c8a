// The conversions of values in the movie's version (toString, toNumber,
// toPrimitive through valueOf and toString), typeof, the equalities and
// comparisons, and instanceof.
#include "player/avm1/Avm1Interpreter.h"

#include "player/avm1/Avm1Array.h"
#include "player/avm1/Avm1Builtins.h"
#include "player/avm1/Avm1ClipObject.h"
#include "player/avm1/Avm1Frame.h"
#include "player/avm1/Avm1SuperObject.h"

#include <algorithm>
#include <cmath>

namespace player {

// --- conversions

std::string Avm1Interpreter::toString(const Avm1Value& v)
{
    switch (v.type()) {
    case Avm1Type::Undefined:
        return version_ >= 7 ? "undefined" : "";
    case Avm1Type::Null:
        return "null";
    case Avm1Type::Boolean:
        if (activeSwfVersion() < 5)
            return v.asBool() ? "1" : "0";
        return v.asBool() ? "true" : "false";
    case Avm1Type::Number:
        return avm1::numberToString(v.asNumber());
    case Avm1Type::String:
        return v.asString();
    case Avm1Type::Object:
        break;
    }
    Avm1Object* o = v.asObject();
    Avm1Kind k = o->kind();
    // Display objects (a video placed on the stage too) read as their target paths.
    if (k == Avm1Kind::Clip || k == Avm1Kind::Button || k == Avm1Kind::TextField || k == Avm1Kind::Video) {
        if (Avm1ClipObject::isOnStage(o))
            return targetPath(o);
        // A reference to a removed clip names whatever now lives at its path, or nothing.
        auto* c = static_cast<Avm1ClipObject*>(o);
        if (!c->lastPath.empty())
            if (Avm1Object* again = resolveTarget(nullptr, c->lastPath); again && again != c && Avm1ClipObject::isOnStage(again))
                return targetPath(again);
        return "";
    }
    Avm1Value fn;
    if (k == Avm1Kind::Super) {
        // `super` reads as its object does through the class above: that class's
        // toString, called on the object.
        Avm1Value r;
        if (callThroughSuper(o, "toString", r) && r.isString())
            return r.asString();
        return "[type Object]";
    }
    if (o->tryGet(*this, "toString", fn) && fn.asObject() && fn.asObject()->isCallable()) {
        std::vector<Avm1Value> none;
        Avm1Value r = call(fn, v, none);
        // A toString answering anything but text leaves the type name.
        if (r.isString())
            return r.asString();
        return k == Avm1Kind::Function ? "[type Function]" : "[type Object]";
    }
    return k == Avm1Kind::Function ? "[type Function]" : "[type Object]";
}

bool Avm1Interpreter::callThroughSuper(Avm1Object* super, const char* name, Avm1Value& result)
{
    auto* sup = static_cast<Avm1SuperObject*>(super);
    Avm1Object* startAt = sup->lookupStart();
    Avm1Value fn;
    if (!startAt || !startAt->tryGet(*this, name, fn) || !fn.asObject() || !fn.asObject()->isCallable())
        return false;
    std::vector<Avm1Value> none;
    result = call(fn, Avm1Value(sup->thisObject()), none);
    return true;
}

Avm1Value Avm1Interpreter::toPrimitive(const Avm1Value& v, bool preferString)
{
    Avm1Object* o = v.asObject();
    if (!o)
        return v;
    Avm1Kind k = o->kind();
    if (preferString)
        return Avm1Value(toString(v));
    Avm1Value fn;
    if (k == Avm1Kind::Super) {
        // `super` asks the class above for valueOf, on its object.
        Avm1Value r;
        if (callThroughSuper(o, "valueOf", r))
            return r.isPrimitive() ? r : v;
        return {};
    }
    if (k == Avm1Kind::Date && version_ >= 6) {
        // Dates ask toString first (SWF 5 dates use valueOf like other objects).
        if (o->tryGet(*this, "toString", fn) && fn.asObject() && fn.asObject()->isCallable()) {
            std::vector<Avm1Value> none;
            Avm1Value r = call(fn, v, none);
            return r.isPrimitive() ? r : v;
        }
        return Avm1Value("undefined");
    }
    if (o->tryGet(*this, "valueOf", fn) && fn.asObject() && fn.asObject()->isCallable()) {
        std::vector<Avm1Value> none;
        Avm1Value r = call(fn, v, none);
        // A valueOf that answers with an object leaves the object itself: the
        // player does not fall back to toString here (numbers become NaN,
        // concatenation asks toString later).
        return r.isPrimitive() ? r : v;
    }
    return {};
}

double Avm1Interpreter::toNumber(const Avm1Value& v)
{
    switch (v.type()) {
    case Avm1Type::Undefined:
    case Avm1Type::Null:
        return version_ >= 7 ? std::nan("") : 0.0;
    case Avm1Type::Boolean:
        return v.asBool() ? 1 : 0;
    case Avm1Type::Number:
        return v.asNumber();
    case Avm1Type::String:
        return avm1::stringToNumber(v.asString(), version_);
    case Avm1Type::Object:
        break;
    }
    Avm1Value p = toPrimitive(v);
    if (p.isObject())  // SWF 4 reads the object's text instead (usually 0)
        return version_ < 5 ? avm1::stringToNumberSwf4(toString(p)) : std::nan("");
    if (p.isUndefined() || p.isNull())
        return std::nan("");
    return toNumber(p);
}

bool Avm1Interpreter::toBoolean(const Avm1Value& v) const
{
    switch (v.type()) {
    case Avm1Type::Undefined:
    case Avm1Type::Null:
        return false;
    case Avm1Type::Boolean:
        return v.asBool();
    case Avm1Type::Number:
        return v.asNumber() != 0 && !std::isnan(v.asNumber());
    case Avm1Type::String:
        if (version_ >= 7)
            return !v.asString().empty();
        {
            double n = avm1::stringToNumber(v.asString(), version_);
            return n != 0 && !std::isnan(n);
        }
    case Avm1Type::Object:
        return true;
    }
    return false;
}

Avm1Interpreter::Boxing Avm1Interpreter::boxingOf(const Avm1Value& v, Avm1Value& ctor)
{
    const char* name = v.isString() ? "String" : v.isNumber() ? "Number" : "Boolean";
    Avm1Object* builtin = v.isString() ? builtins_.stringClass : v.isNumber() ? builtins_.numberClass : builtins_.booleanClass;
    // The class is looked up on _global and its prototypes, getters included
    // (__resolve is not asked).
    ctor = Avm1Value();
    int guard = 0;
    for (Avm1Object* p = global_; p && guard < 256; p = p->proto(), ++guard) {
        Avm1Property* prop = p->findOwn(name, caseSensitive());
        if (!prop)
            continue;
        if (prop->isAccessor()) {
            std::vector<Avm1Value> none;
            ctor = prop->getter ? call(Avm1Value(prop->getter), Avm1Value(global_), none) : Avm1Value();
        } else {
            ctor = prop->value;
        }
        break;
    }
    Avm1Object* c = ctor.asObject();
    if (c && c == builtin)
        return Boxing::Builtin;
    // Only a function of the movie's own code takes the built-in's place.
    if (c && c->kind() == Avm1Kind::Function && c->isCallable() && static_cast<Avm1Function*>(c)->script())
        return Boxing::Script;
    return Boxing::None;
}

void Avm1Interpreter::boxCalledPrimitive(const Avm1Value& v)
{
    if (v.isObject() || v.isNullish())
        return;
    Avm1Value ctor;
    if (boxingOf(v, ctor) == Boxing::Script) {
        std::vector<Avm1Value> args { v };
        construct(ctor, args);
    }
}

Avm1Object* Avm1Interpreter::toObject(const Avm1Value& v)
{
    switch (v.type()) {
    case Avm1Type::Undefined:
    case Avm1Type::Null:
        return nullptr;
    case Avm1Type::Object:
        return v.asObject();
    default:
        break;
    }
    Avm1Value ctor;
    switch (boxingOf(v, ctor)) {
    case Boxing::None:
        return nullptr;
    case Boxing::Script: {
        std::vector<Avm1Value> args { v };
        return construct(ctor, args).asObject();
    }
    case Boxing::Builtin:
        break;
    }
    switch (v.type()) {
    case Avm1Type::Boolean: {
        Avm1Object* o = make<Avm1Object>(builtins_.booleanProto);
        o->setPrimitive(v);
        return o;
    }
    case Avm1Type::Number: {
        Avm1Object* o = make<Avm1Object>(builtins_.numberProto);
        o->setPrimitive(v);
        return o;
    }
    case Avm1Type::String: {
        Avm1Object* o = make<Avm1Object>(builtins_.stringProto);
        o->setPrimitive(v);
        o->defineValue("length", Avm1Value(static_cast<double>(avm1::utf16Length(v.asString()))), kAvm1DontEnum | kAvm1DontDelete);
        return o;
    }
    default:
        return nullptr;
    }
}

std::string Avm1Interpreter::typeOf(const Avm1Value& v)
{
    switch (v.type()) {
    case Avm1Type::Undefined: return "undefined";
    case Avm1Type::Null: return "null";
    case Avm1Type::Boolean: return "boolean";
    case Avm1Type::Number: return "number";
    case Avm1Type::String: return "string";
    case Avm1Type::Object: break;
    }
    switch (v.asObject()->kind()) {
    case Avm1Kind::Function: return "function";
    case Avm1Kind::Clip: return "movieclip";
    default: return "object";
    }
}

bool Avm1Interpreter::strictEquals(const Avm1Value& a, const Avm1Value& b)
{
    if (a.type() != b.type())
        return false;
    switch (a.type()) {
    case Avm1Type::Undefined:
    case Avm1Type::Null: return true;
    case Avm1Type::Boolean: return a.asBool() == b.asBool();
    case Avm1Type::Number:
        // The player compares NaN equal to itself.
        return a.asNumber() == b.asNumber() || (std::isnan(a.asNumber()) && std::isnan(b.asNumber()));
    case Avm1Type::String: return a.asString() == b.asString();
    case Avm1Type::Object:
        if (a.asObject() == b.asObject())
            return true;
        // Scripts know clips by their target paths: two clips of one name in one
        // place are the same clip to them.
        return a.asObject()->kind() == Avm1Kind::Clip && b.asObject()->kind() == Avm1Kind::Clip
            && Avm1ClipObject::isOnStage(a.asObject()) && Avm1ClipObject::isOnStage(b.asObject())
            && targetPath(a.asObject()) == targetPath(b.asObject());
    }
    return false;
}

bool Avm1Interpreter::looseEquals(const Avm1Value& a, const Avm1Value& b)
{
    if (version_ < 6 && a.isObject() && b.isObject() && a.asObject() != b.asObject()) {
        // SWF 5 compares two objects by their values.
        Avm1Value pa = toPrimitive(a);
        Avm1Value pb = toPrimitive(b);
        if (pa.isObject() || pb.isObject())
            return strictEquals(pa, pb);
        return looseEquals(pa, pb);
    }
    if (a.type() == b.type())
        return strictEquals(a, b);
    if (a.isNullish() && b.isNullish())
        return true;
    // An object without valueOf turns into undefined and so equals undefined and null.
    if (a.isObject() && b.isNullish()) {
        Avm1Value p = toPrimitive(a);
        return !p.isObject() && p.isNullish();
    }
    if (b.isObject() && a.isNullish()) {
        Avm1Value p = toPrimitive(b);
        return !p.isObject() && p.isNullish();
    }
    if (a.isNullish() || b.isNullish())
        return false;
    if (a.isNumber() && b.isString())
        return a.asNumber() == toNumber(b);
    if (a.isString() && b.isNumber())
        return toNumber(a) == b.asNumber();
    if (a.isBool())
        return looseEquals(Avm1Value(a.asBool() ? 1.0 : 0.0), b);
    if (b.isBool())
        return looseEquals(a, Avm1Value(b.asBool() ? 1.0 : 0.0));
    if (a.isObject() && !b.isObject()) {
        Avm1Value p = toPrimitive(a);
        if (p.isObject())
            return false;
        return looseEquals(p, b);
    }
    if (b.isObject() && !a.isObject()) {
        Avm1Value p = toPrimitive(b);
        if (p.isObject())
            return false;
        return looseEquals(a, p);
    }
    return false;
}

Avm1Value Avm1Interpreter::lessThan(const Avm1Value& a, const Avm1Value& b)
{
    // An operand that stays an object after valueOf makes the comparison false
    // before the other operand is looked at.
    // Display objects take part as NaN.
    auto operand = [&](const Avm1Value& v) {
        Avm1Object* o = v.asObject();
        if (o && (o->kind() == Avm1Kind::Clip || o->kind() == Avm1Kind::Button || o->kind() == Avm1Kind::TextField))
            return Avm1Value(std::nan(""));
        return toPrimitive(v);
    };
    Avm1Value pa = operand(a);
    if (pa.isObject())
        return Avm1Value(false);
    Avm1Value pb = operand(b);
    if (pb.isObject())
        return Avm1Value(false);
    if (pa.isString() && pb.isString())
        return Avm1Value(avm1::compareText(pa.asString(), pb.asString()) < 0);
    double x = toNumber(pa), y = toNumber(pb);
    if (std::isnan(x) || std::isnan(y))
        return {};
    return Avm1Value(x < y);
}

bool Avm1Interpreter::instanceOf(const Avm1Value& v, Avm1Object* ctor)
{
    Avm1Object* o = v.asObject();
    if (!o || !ctor)
        return false;
    Avm1Object* proto = ctor->get(*this, "prototype").asObject();
    if (!proto)
        return false;
    int guard = 0;
    for (Avm1Object* p = o->proto(); p && guard < 256; p = p->proto(), ++guard) {
        if (p == proto)
            return true;
        // Interfaces a class declared with `implements`.
        if (p->implementsPrototype(proto))
            return true;
    }
    return false;
}


bool Avm1Interpreter::instanceOfAction(const Avm1Value& v, const Avm1Value& ctorValue)
{
    Avm1Object* o = v.asObject();
    if (!o)
        return false;
    auto isDisplay = [](const Avm1Object* x) {
        const Avm1Kind k = x->kind();
        return k == Avm1Kind::Clip || k == Avm1Kind::Button || k == Avm1Kind::TextField;
    };
    auto removedClip = [&](const Avm1Object* x) { return isDisplay(x) && !Avm1ClipObject::isOnStage(x); };
    Avm1Object* ctor = ctorValue.isObject() ? ctorValue.asObject() : toObject(ctorValue);
    if (!ctor || removedClip(ctor))
        return false;
    // The prototype as the class holds it: its own stored value (a getter put
    // over it is not called), whatever the version.
    auto ownPrototype = [&](Avm1Object* c) -> Avm1Object* {
        Avm1Property* own = c->findOwn("prototype", caseSensitive());
        if (!own)
            return nullptr;
        Avm1Object* p = own->value.isObject() ? own->value.asObject() : toObject(own->value);
        return p && !isDisplay(p) ? p : nullptr;
    };
    Avm1Object* proto = ownPrototype(ctor);
    if (removedClip(o))
        return false;
    int guard = 0;
    for (Avm1Object* p = o->proto(); p && guard < 256; p = p->proto(), ++guard) {
        if (proto && p == proto)
            return true;
        // Interfaces a class declared with `implements`.
        if (proto && p->implementsPrototype(proto))
            return true;
    }
    return false;
}

}  // namespace player
