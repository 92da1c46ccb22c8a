// Boolean, Number, int and uint. Their values are primitives: `new Number(5)`
// is the number 5, as in the Flash Player.

#include "player/avm2/Avm2Builtins.h"

#include "player/avm2/Avm2ClassBuilder.h"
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
    return Avm2Value::boolean(argc > 0 && vm.toBoolean(args[0]));
}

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

std::u16string radixString(double d, int radix)
{
    // Whole numbers in any radix; fractions get up to 20 digits after the point.
    if (std::isnan(d))
        return u"NaN";
    if (std::isinf(d))
        return d < 0 ? u"-Infinity" : u"Infinity";
    bool neg = d < 0;
    d = std::fabs(d);
    double ip = std::floor(d);
    double fp = d - ip;
    std::u16string digits;
    const char* set = "0123456789abcdefghijklmnopqrstuvwxyz";
    if (ip == 0)
        digits = u"0";
    while (ip > 0) {
        double q = std::floor(ip / radix);
        int r = static_cast<int>(ip - q * radix);
        digits.insert(digits.begin(), static_cast<char16_t>(set[r]));
        ip = q;
    }
    if (fp > 0) {
        digits += u'.';
        for (int i = 0; i < 20 && fp > 0; ++i) {
            fp *= radix;
            int r = static_cast<int>(fp);
            digits += static_cast<char16_t>(set[r]);
            fp -= r;
        }
    }
    return neg ? u"-" + digits : digits;
}

template <const char* Cls>
Avm2Value numToString(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    double d = numberThis(vm, self, Cls, "toString");
    int radix = argc > 0 && !args[0].isUndefined() ? vm.toInt32(args[0]) : 10;
    if (radix < 2 || radix > 36)
        vm.throwError(Avm2ErrorKind::RangeError, 1003, { vm.intToString(radix)->str() });
    if (radix == 10)
        return Avm2Value::string(vm.numberToString(d));
    // Other radixes print the whole part only.
    return Avm2Value::string(vm.newString(radixString(std::isfinite(d) ? std::trunc(d) : d, radix)));
}

template <const char* Cls>
Avm2Value numValueOf(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return Avm2Value::numberOrInt(numberThis(vm, self, Cls, "valueOf"));
}

int digitsArg(Avm2Vm& vm, const Avm2Value* args, uint32_t argc, int lo, int hi)
{
    double p = argc > 0 ? vm.toNumber(args[0]) : 0;
    if (std::isnan(p))
        p = 0;
    if (p < lo || p > hi)
        vm.throwError(Avm2ErrorKind::RangeError, 1002);
    return static_cast<int>(p);
}

template <const char* Cls>
Avm2Value numToFixed(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    double d = numberThis(vm, self, Cls, "toFixed");
    int digits = digitsArg(vm, args, argc, 0, 20);
    if (!std::isfinite(d) || std::fabs(d) >= 1e21)
        return Avm2Value::string(vm.numberToString(d));
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", digits, d);
    return Avm2Value::string(vm.newString(avm2utf::ascii(buf)));
}

template <const char* Cls>
Avm2Value numToExponential(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    double d = numberThis(vm, self, Cls, "toExponential");
    int digits = digitsArg(vm, args, argc, 0, 20);
    if (!std::isfinite(d))
        return Avm2Value::string(vm.numberToString(d));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", digits, d);
    std::string s = buf;
    size_t e = s.find('e');
    std::string mant = s.substr(0, e);
    int exp = std::atoi(s.c_str() + e + 1);
    std::string out = mant + "e" + (exp < 0 ? "-" : "+") + std::to_string(std::abs(exp));
    return Avm2Value::string(vm.newString(avm2utf::ascii(out)));
}

template <const char* Cls>
Avm2Value numToPrecision(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    double d = numberThis(vm, self, Cls, "toPrecision");
    if (argc == 0 || args[0].isUndefined())
        return Avm2Value::string(vm.numberToString(d));
    int p = digitsArg(vm, args, argc, 1, 21);
    if (!std::isfinite(d))
        return Avm2Value::string(vm.numberToString(d));
    if (d == 0)
        return Avm2Value::string(vm.newString(p > 1 ? u"0." + std::u16string(static_cast<size_t>(p - 1), u'0') : u"0"));
    int e = static_cast<int>(std::floor(std::log10(std::fabs(d))));
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*e", p - 1, d);
    e = std::atoi(std::strchr(buf, 'e') + 1);
    if (e < -6 || e >= p) {
        std::string s = buf;
        size_t ep = s.find('e');
        std::string out = s.substr(0, ep) + "e" + (e < 0 ? "-" : "+") + std::to_string(std::abs(e));
        return Avm2Value::string(vm.newString(avm2utf::ascii(out)));
    }
    std::snprintf(buf, sizeof buf, "%.*f", std::max(0, p - 1 - e), d);
    return Avm2Value::string(vm.newString(avm2utf::ascii(buf)));
}

constexpr char kNumber[] = "Number";
constexpr char kInt[] = "int";
constexpr char kUint[] = "uint";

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
    b.booleanClass = bb.done();
}

void installNumberClasses(Avm2Vm& vm)
{
    Avm2Builtins& b = vm.builtins();
    Avm2ClassBuilder nb(vm, "Number", b.objectClass, false, true);
    nb.construct(numberConstruct).call(numberConstruct);
    numberMethods<kNumber>(nb);
    nb.staticConst("NaN", Avm2Value::number(std::numeric_limits<double>::quiet_NaN()))
        .staticConst("NEGATIVE_INFINITY", Avm2Value::number(-INFINITY))
        .staticConst("POSITIVE_INFINITY", Avm2Value::number(INFINITY))
        .staticConst("MIN_VALUE", Avm2Value::number(std::numeric_limits<double>::denorm_min()))
        .staticConst("MAX_VALUE", Avm2Value::number(DBL_MAX));
    nb.cls()->coercion = Avm2Coercion::Number;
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
    ub.staticConst("MIN_VALUE", Avm2Value::fromInt(0)).staticConst("MAX_VALUE", Avm2Value::fromUint(UINT32_MAX));
    ub.cls()->coercion = Avm2Coercion::Uint;
    b.uintClass = ub.done();
}

}  // namespace player
