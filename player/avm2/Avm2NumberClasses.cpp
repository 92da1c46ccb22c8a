// Boolean, Number, int and uint. Their values are primitives: `new Number(5)`
// is the number 5, as in the Flash Player.

#include "player/avm2/Avm2Builtins.h"

#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2NumberText.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2Utf.h"
#include "player/avm2/Avm2Vm.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace player {

namespace {

// --- Boolean

Avm2Value boolConstruct(Avm2Vm& vm, Avm2ClassObject*, const Avm2Value* args, uint32_t argc)
{
    // An empty argument list gives false before args[0] is read, so the order of the two tests
    // matters.
    return Avm2Value::boolean(argc > 0 && vm.toBoolean(args[0]));
}

// Fetches the primitive behind `this` for toString and valueOf. The prototype is an object rather
// than a Boolean value, so it is recognised by identity before the type test, which would
// otherwise raise error 1004 for it.
bool boolThis(Avm2Vm& vm, const Avm2Value& self, const char* method)
{
    // Boolean.prototype stands for false.
    if (self.isObject() && self.asObject() == vm.builtins().booleanClass->prototype)
        return false;
    if (!self.isBool())
        vm.throwError(Avm2ErrorKind::TypeError, 1004, { u"Boolean.prototype." + avm2utf::ascii(method) });
    return self.asBool();
}

Avm2Value boolToString(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return vm.str(boolThis(vm, self, "toString") ? "true" : "false");
}

Avm2Value boolValueOf(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return Avm2Value::boolean(boolThis(vm, self, "valueOf"));
}

// --- Number, int, uint

double numberThis(Avm2Vm& vm, const Avm2Value& self, const char* cls, const char* method)
{
    // The prototypes of the number classes stand for 0.
    if (Avm2Object* o = self.objectOrNull()) {
        // The three prototypes are accepted whichever class the method belongs to, so an int
        // method run on Number.prototype also sees 0. `cls` and `method` serve the error text
        // alone.
        const Avm2Builtins& b = vm.builtins();
        if (o == b.numberClass->prototype || o == b.intClass->prototype || o == b.uintClass->prototype)
            return 0;
    }
    if (!self.isNumber())
        vm.throwError(Avm2ErrorKind::TypeError, 1004,
            { avm2utf::ascii(cls) + u".prototype." + avm2utf::ascii(method) });
    return self.numberValue();
}

Avm2Value numberConstruct(Avm2Vm& vm, Avm2ClassObject*, const Avm2Value* args, uint32_t argc)
{
    // Only an empty argument list means 0 here. An explicit undefined still goes through
    // vm.toNumber like any other argument.
    if (argc == 0)
        return Avm2Value::fromInt(0);
    double d = vm.toNumber(args[0]);
    return Avm2Value::numberOrInt(d);
}

Avm2Value intConstruct(Avm2Vm& vm, Avm2ClassObject*, const Avm2Value* args, uint32_t argc)
{
    return Avm2Value::fromInt(argc ? vm.toInt32(args[0]) : 0);
}

Avm2Value uintConstruct(Avm2Vm& vm, Avm2ClassObject*, const Avm2Value* args, uint32_t argc)
{
    return Avm2Value::fromUint(argc ? vm.toUint32(args[0]) : 0);
}

// Shared tail of toFixed, toExponential and toPrecision: a nonzero errorId becomes a RangeError,
// otherwise the text becomes a string value. toString does this step itself because its error
// message also takes the radix.
Avm2Value formatted(Avm2Vm& vm, const avm2numbertext::FormattedNumber& f)
{
    if (f.errorId)
        vm.throwError(Avm2ErrorKind::RangeError, f.errorId);
    return Avm2Value::string(vm.newString(f.text));
}

/// A digit count argument as the player reads it: ToInteger, undefined as 0.
int digitsArg(Avm2Vm& vm, const Avm2Value* args, uint32_t argc)
{
    // NaN counts as 0, and fractions are cut toward zero: 2.9 asks for 2 digits and -0.5 for 0.
    double p = argc > 0 ? vm.toNumber(args[0]) : 0;
    if (std::isnan(p))
        return 0;
    p = std::trunc(p);
    // Clamping keeps the cast to int defined for huge and infinite values. The limits lie well
    // outside the accepted digit ranges, so 1e10 becomes 1000 and is still rejected by the
    // formatter.
    return p < -1000 ? -1000 : p > 1000 ? 1000 : static_cast<int>(p);
}

template <const char* Cls>
Avm2Value numToString(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    // The receiver is checked before the argument is converted, so a wrong `this` is reported
    // before any conversion of the radix runs.
    double d = numberThis(vm, self, Cls, "toString");
    int radix = argc > 0 && !args[0].isUndefined() ? vm.toInt32(args[0]) : 10;
    // Radix 10 must not reach toRadixString from here as a special case of the others: the other
    // radices drop the fraction, so 255.9 in radix 16 is "ff".
    if (radix == 10)
        return Avm2Value::string(vm.numberToString(d));
    avm2numbertext::FormattedNumber f = avm2numbertext::toRadixString(d, radix);
    if (f.errorId)
        vm.throwError(Avm2ErrorKind::RangeError, f.errorId, { vm.intToString(radix)->str() });
    return Avm2Value::string(vm.newString(f.text));
}

template <const char* Cls>
Avm2Value numValueOf(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return Avm2Value::numberOrInt(numberThis(vm, self, Cls, "valueOf"));
}

template <const char* Cls>
Avm2Value numToFixed(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    double d = numberThis(vm, self, Cls, "toFixed");
    return formatted(vm, avm2numbertext::toFixed(d, digitsArg(vm, args, argc)));
}

template <const char* Cls>
Avm2Value numToExponential(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    double d = numberThis(vm, self, Cls, "toExponential");
    return formatted(vm, avm2numbertext::toExponential(d, digitsArg(vm, args, argc)));
}

template <const char* Cls>
Avm2Value numToPrecision(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    double d = numberThis(vm, self, Cls, "toPrecision");
    // Without a precision the plain text is returned. Passing the argument on would make digitsArg
    // yield 0 for undefined, which toPrecision rejects as below 1.
    if (argc == 0 || args[0].isNullish())
        return Avm2Value::string(vm.numberToString(d));
    return formatted(vm, avm2numbertext::toPrecision(d, digitsArg(vm, args, argc)));
}

// Named arrays because a string literal cannot be a template argument, while an array with static
// storage can.
constexpr char kNumber[] = "Number";
constexpr char kInt[] = "int";
constexpr char kUint[] = "uint";

// Gives the three classes the same methods; the template argument changes just the class name in
// error texts. toLocaleString is the same function as toString, declared with no parameters.
template <const char* Cls>
void numberMethods(Avm2ClassBuilder& b)
{
    b.as3Method("toString", numToString<Cls>, 1)
        .as3Method("toLocaleString", numToString<Cls>, 0)
        .as3Method("valueOf", numValueOf<Cls>, 0)
        .as3Method("toFixed", numToFixed<Cls>, 1)
        .as3Method("toExponential", numToExponential<Cls>, 1)
        .as3Method("toPrecision", numToPrecision<Cls>, 1)
        .staticConst("length", Avm2Value::fromInt(1));
}

}  // namespace

void installBooleanClass(Avm2Vm& vm)
{
    Avm2Builtins& b = vm.builtins();
    Avm2ClassBuilder bb(vm, "Boolean", b.objectClass, false, true);
    bb.construct(boolConstruct)
        .call(boolConstruct)
        .as3Method("toString", boolToString, 0)
        .as3Method("valueOf", boolValueOf, 0)
        .staticConst("length", Avm2Value::fromInt(1));
    bb.cls()->coercion = Avm2Coercion::Boolean;
    // boolThis reads this pointer, so it must be stored before a Boolean method runs.
    b.booleanClass = bb.done();
}

void installNumberClasses(Avm2Vm& vm)
{
    Avm2Builtins& b = vm.builtins();
    Avm2ClassBuilder nb(vm, "Number", b.objectClass, false, true);
    nb.construct(numberConstruct).call(numberConstruct);
    numberMethods<kNumber>(nb);
    // MIN_VALUE is the smallest positive denormal, about 4.9e-324, not the most negative number.
    // For int and uint it is the lower bound of the range.
    nb.staticConst("NaN", Avm2Value::number(std::numeric_limits<double>::quiet_NaN()))
        .staticConst("NEGATIVE_INFINITY", Avm2Value::number(-INFINITY))
        .staticConst("POSITIVE_INFINITY", Avm2Value::number(INFINITY))
        .staticConst("MIN_VALUE", Avm2Value::number(std::numeric_limits<double>::denorm_min()))
        .staticConst("MAX_VALUE", Avm2Value::number(DBL_MAX));
    nb.cls()->coercion = Avm2Coercion::Number;
    // numberThis compares object receivers with the prototypes of Number, int and uint in turn, so
    // the three pointers must be set before such a method runs.
    b.numberClass = nb.done();

    Avm2ClassBuilder ib(vm, "int", b.objectClass, false, true);
    ib.construct(intConstruct).call(intConstruct);
    numberMethods<kInt>(ib);
    ib.staticConst("MIN_VALUE", Avm2Value::fromInt(INT32_MIN)).staticConst("MAX_VALUE", Avm2Value::fromInt(INT32_MAX));
    ib.cls()->coercion = Avm2Coercion::Int;
    b.intClass = ib.done();

    Avm2ClassBuilder ub(vm, "uint", b.objectClass, false, true);
    ub.construct(uintConstruct).call(uintConstruct);
    numberMethods<kUint>(ub);
    // The maximum needs fromUint, since 4294967295 does not fit a signed 32-bit integer.
    ub.staticConst("MIN_VALUE", Avm2Value::fromInt(0)).staticConst("MAX_VALUE", Avm2Value::fromUint(UINT32_MAX));
    ub.cls()->coercion = Avm2Coercion::Uint;
    b.uintClass = ub.done();
}

}  // namespace player
