// Math: constants and functions of ECMA-262 15.8. Math is a class that can
// be neither called nor constructed.

#include "player/avm2/Avm2Builtins.h"

#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2Vm.h"

#include <cmath>
#include <random>

namespace player {

namespace {

double num(Avm2Vm& vm, const Avm2Value* args, uint32_t argc, uint32_t i)
{
    return i < argc ? vm.toNumber(args[i]) : NAN;
}

template <double (*F)(double)>
Avm2Value unary(Avm2Vm& vm, const Avm2Value&, const Avm2Value* args, uint32_t argc)
{
    return Avm2Value::numberOrInt(F(num(vm, args, argc, 0)));
}

double roundHalfUp(double d)
{
    if (!std::isfinite(d) || d == 0)
        return d;
    double f = std::floor(d);
    double r = (d - f >= 0.5) ? f + 1 : f;
    if (r == 0 && d < 0)
        return -0.0;
    return r;
}

double absOf(double d) { return std::fabs(d); }
double acosOf(double d) { return std::acos(d); }
double asinOf(double d) { return std::asin(d); }
double atanOf(double d) { return std::atan(d); }
double ceilOf(double d) { return std::ceil(d); }
double cosOf(double d) { return std::cos(d); }
double expOf(double d) { return std::exp(d); }
double floorOf(double d) { return std::floor(d); }
double logOf(double d) { return std::log(d); }
double sinOf(double d) { return std::sin(d); }
double sqrtOf(double d) { return std::sqrt(d); }
double tanOf(double d) { return std::tan(d); }

Avm2Value mathAtan2(Avm2Vm& vm, const Avm2Value&, const Avm2Value* args, uint32_t argc)
{
    return Avm2Value::numberOrInt(std::atan2(num(vm, args, argc, 0), num(vm, args, argc, 1)));
}

Avm2Value mathPow(Avm2Vm& vm, const Avm2Value&, const Avm2Value* args, uint32_t argc)
{
    double x = num(vm, args, argc, 0), y = num(vm, args, argc, 1);
    if (std::isnan(y) || ((x == 1 || x == -1) && std::isinf(y)))
        return Avm2Value::number(NAN);
    return Avm2Value::numberOrInt(std::pow(x, y));
}

Avm2Value minMax(Avm2Vm& vm, const Avm2Value* args, uint32_t argc, bool isMax)
{
    double r = isMax ? -INFINITY : INFINITY;
    bool nan = false;
    for (uint32_t i = 0; i < argc; ++i) {
        double d = vm.toNumber(args[i]);
        if (std::isnan(d)) {
            nan = true;
            continue;
        }
        if (isMax ? (d > r || (d == 0 && r == 0 && !std::signbit(d))) : (d < r || (d == 0 && r == 0 && std::signbit(d))))
            r = d;
    }
    return nan ? Avm2Value::number(NAN) : Avm2Value::numberOrInt(r);
}

Avm2Value mathMax(Avm2Vm& vm, const Avm2Value&, const Avm2Value* args, uint32_t argc)
{
    return minMax(vm, args, argc, true);
}

Avm2Value mathMin(Avm2Vm& vm, const Avm2Value&, const Avm2Value* args, uint32_t argc)
{
    return minMax(vm, args, argc, false);
}

Avm2Value mathRandom(Avm2Vm&, const Avm2Value&, const Avm2Value*, uint32_t)
{
    // 31 random bits over 2^31, as the player's generator gives them: sums and
    // small multiples of such numbers are exact.
    static thread_local std::mt19937 gen { std::random_device {}() };
    return Avm2Value::number(static_cast<double>(gen() & 0x7FFFFFFFu) / 2147483648.0);
}

Avm2Value mathNotFunction(Avm2Vm& vm, Avm2ClassObject*, const Avm2Value*, uint32_t)
{
    vm.throwError(Avm2ErrorKind::TypeError, 1075);
}

Avm2Value mathNotConstructor(Avm2Vm& vm, Avm2ClassObject*, const Avm2Value*, uint32_t)
{
    vm.throwError(Avm2ErrorKind::TypeError, 1076);
}

}  // namespace

/// The constants and functions of Math; Number has them as statics too.
static void mathMembers(Avm2ClassBuilder& mb)
{
    mb.staticConst("E", Avm2Value::number(M_E))
        .staticConst("LN10", Avm2Value::number(M_LN10))
        .staticConst("LN2", Avm2Value::number(M_LN2))
        .staticConst("LOG10E", Avm2Value::number(M_LOG10E))
        .staticConst("LOG2E", Avm2Value::number(M_LOG2E))
        .staticConst("PI", Avm2Value::number(M_PI))
        .staticConst("SQRT1_2", Avm2Value::number(M_SQRT1_2))
        .staticConst("SQRT2", Avm2Value::number(M_SQRT2))
        .staticMethod("abs", unary<absOf>, 1).needs(1)
        .staticMethod("acos", unary<acosOf>, 1).needs(1)
        .staticMethod("asin", unary<asinOf>, 1).needs(1)
        .staticMethod("atan", unary<atanOf>, 1).needs(1)
        .staticMethod("atan2", mathAtan2, 2).needs(2)
        .staticMethod("ceil", unary<ceilOf>, 1).needs(1)
        .staticMethod("cos", unary<cosOf>, 1).needs(1)
        .staticMethod("exp", unary<expOf>, 1).needs(1)
        .staticMethod("floor", unary<floorOf>, 1).needs(1)
        .staticMethod("log", unary<logOf>, 1).needs(1)
        .staticMethod("max", mathMax, 2)
        .staticMethod("min", mathMin, 2)
        .staticMethod("pow", mathPow, 2).needs(2)
        .staticMethod("random", mathRandom, 0)
        .staticMethod("round", unary<roundHalfUp>, 1).needs(1)
        .staticMethod("sin", unary<sinOf>, 1).needs(1)
        .staticMethod("sqrt", unary<sqrtOf>, 1).needs(1)
        .staticMethod("tan", unary<tanOf>, 1).needs(1);
}

void installMathClass(Avm2Vm& vm)
{
    Avm2ClassBuilder mb(vm, "Math", vm.builtins().objectClass, false, true);
    mb.construct(mathNotConstructor).call(mathNotFunction);
    mathMembers(mb);
    vm.builtins().mathClass = mb.done();
    Avm2ClassBuilder nb(vm, vm.builtins().numberClass);
    mathMembers(nb);
}

}  // namespace player
