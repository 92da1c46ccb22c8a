// Number and Boolean: conversion functions, wrapper objects, radix output.
#include "player/avm1/Avm1Builtins.h"
#include "player/avm1/Avm1Interpreter.h"

#include <cfloat>
#include <cmath>
#include <limits>

namespace player {

namespace {

Avm1Value numberCall(Avm1CallArgs& c)
{
    return Avm1Value(c.size() ? c.vm.toNumber(c.arg(0)) : 0.0);
}

Avm1Value numberCtor(Avm1CallArgs& c)
{
    if (Avm1Object* o = c.thisObject())
        o->setPrimitive(Avm1Value(c.size() ? c.vm.toNumber(c.arg(0)) : 0.0));
    return c.thisValue;
}

bool thisNumber(Avm1CallArgs& c, double& out)
{
    if (c.thisValue.isNumber()) {
        out = c.thisValue.asNumber();
        return true;
    }
    Avm1Object* o = c.thisObject();
    if (o && o->primitive().isNumber()) {
        out = o->primitive().asNumber();
        return true;
    }
    return false;
}

Avm1Value numberToString(Avm1CallArgs& c)
{
    double n;
    if (!thisNumber(c, n))
        return {};
    int radix = 10;
    if (c.size() && !c.arg(0).isUndefined())
        radix = c.vm.toInt32(c.arg(0));
    if (radix < 2 || radix > 36)
        radix = 10;
    return Avm1Value(avm1::numberToRadixString(n, radix));
}

Avm1Value numberValueOf(Avm1CallArgs& c)
{
    double n;
    if (!thisNumber(c, n))
        return {};
    return Avm1Value(n);
}

Avm1Value booleanCall(Avm1CallArgs& c)
{
    // Boolean() without an argument answers undefined.
    return c.size() ? Avm1Value(c.vm.toBoolean(c.arg(0))) : Avm1Value();
}

Avm1Value booleanCtor(Avm1CallArgs& c)
{
    if (Avm1Object* o = c.thisObject())
        o->setPrimitive(Avm1Value(c.size() ? c.vm.toBoolean(c.arg(0)) : false));
    return c.thisValue;
}

bool thisBool(Avm1CallArgs& c, bool& out)
{
    if (c.thisValue.isBool()) {
        out = c.thisValue.asBool();
        return true;
    }
    Avm1Object* o = c.thisObject();
    if (o && o->primitive().isBool()) {
        out = o->primitive().asBool();
        return true;
    }
    return false;
}

Avm1Value booleanToString(Avm1CallArgs& c)
{
    bool b;
    if (!thisBool(c, b))
        return {};
    return Avm1Value(b ? "true" : "false");
}

Avm1Value booleanValueOf(Avm1CallArgs& c)
{
    bool b;
    if (!thisBool(c, b))
        return {};
    return Avm1Value(b);
}

}  // namespace

void Avm1BuiltinsInstaller::installNumberAndBoolean(Avm1Interpreter& vm)
{
    Avm1Object* proto = vm.newObject();
    proto->setPrimitive(Avm1Value(0.0));
    vm.builtins().numberProto = proto;
    Avm1Function* ctor = vm.defineClass(vm.global(), "Number", numberCall, numberCtor, proto);
    vm.builtins().numberClass = ctor;
    vm.defineMethod(proto, "toString", numberToString);
    vm.defineMethod(proto, "valueOf", numberValueOf);
    uint32_t k = kAvm1DontEnum | kAvm1DontDelete | kAvm1ReadOnly;
    ctor->defineValue("MAX_VALUE", Avm1Value(DBL_MAX), k);
    ctor->defineValue("MIN_VALUE", Avm1Value(std::numeric_limits<double>::denorm_min()), k);
    ctor->defineValue("NaN", Avm1Value(std::nan("")), k);
    ctor->defineValue("NEGATIVE_INFINITY", Avm1Value(-std::numeric_limits<double>::infinity()), k);
    ctor->defineValue("POSITIVE_INFINITY", Avm1Value(std::numeric_limits<double>::infinity()), k);

    Avm1Object* bproto = vm.newObject();
    bproto->setPrimitive(Avm1Value(false));
    vm.builtins().booleanProto = bproto;
    vm.builtins().booleanClass = vm.defineClass(vm.global(), "Boolean", booleanCall, booleanCtor, bproto);
    vm.defineMethod(bproto, "toString", booleanToString);
    vm.defineMethod(bproto, "valueOf", booleanValueOf);
}

}  // namespace player
