// The Math object.
#include "player/avm1/Avm1Builtins.h"
#include "player/avm1/Avm1Interpreter.h"

#include <cmath>
#include <limits>

namespace player {

namespace {

double num(Avm1CallArgs& c, size_t i)
{
    return i < c.size() ? c.vm.toNumber(c.arg(i)) : std::nan("");
}

// Every Math function converts its first two arguments, used or not.
#define AVM1_MATH1(name, expr)                \
    Avm1Value name(Avm1CallArgs& c)           \
    {                                         \
        double x = num(c, 0);                 \
        num(c, 1);                            \
        return Avm1Value(static_cast<double>(expr)); \
    }

AVM1_MATH1(mathAbs, std::fabs(x))
AVM1_MATH1(mathAcos, std::acos(x))
AVM1_MATH1(mathAsin, std::asin(x))
AVM1_MATH1(mathAtan, std::atan(x))
AVM1_MATH1(mathCeil, std::ceil(x))
AVM1_MATH1(mathCos, std::cos(x))
AVM1_MATH1(mathExp, std::exp(x))
AVM1_MATH1(mathFloor, std::floor(x))
AVM1_MATH1(mathLog, std::log(x))
AVM1_MATH1(mathSin, std::sin(x))
AVM1_MATH1(mathSqrt, std::sqrt(x))
AVM1_MATH1(mathTan, std::tan(x))
AVM1_MATH1(mathRound, std::floor(x + 0.5))
#undef AVM1_MATH1

Avm1Value mathAtan2(Avm1CallArgs& c)
{
    double y = num(c, 0);
    double x = num(c, 1);
    return Avm1Value(std::atan2(y, x));
}

Avm1Value mathPow(Avm1CallArgs& c)
{
    double x = num(c, 0);
    double y = num(c, 1);
    return Avm1Value(std::pow(x, y));
}

Avm1Value mathMax(Avm1CallArgs& c)
{
    if (c.size() == 0)
        return Avm1Value(-std::numeric_limits<double>::infinity());
    double a = num(c, 0);
    if (c.size() == 1)
        return Avm1Value(std::nan(""));
    double b = num(c, 1);
    if (std::isnan(a) || std::isnan(b))
        return Avm1Value(std::nan(""));
    return Avm1Value(a > b ? a : b);
}

Avm1Value mathMin(Avm1CallArgs& c)
{
    if (c.size() == 0)
        return Avm1Value(std::numeric_limits<double>::infinity());
    double a = num(c, 0);
    if (c.size() == 1)
        return Avm1Value(std::nan(""));
    double b = num(c, 1);
    if (std::isnan(a) || std::isnan(b))
        return Avm1Value(std::nan(""));
    return Avm1Value(a < b ? a : b);
}

Avm1Value mathRandom(Avm1CallArgs& c)
{
    num(c, 0);
    num(c, 1);
    return Avm1Value(c.vm.random());
}

}  // namespace

void Avm1BuiltinsInstaller::installMath(Avm1Interpreter& vm)
{
    Avm1Object* m = vm.newObject();
    vm.global()->defineValue("Math", Avm1Value(m), kAvm1DontEnum);
    struct Entry {
        const char* name;
        Avm1NativeFn fn;
    };
    const Entry fns[] = {
        {"abs", mathAbs}, {"acos", mathAcos}, {"asin", mathAsin}, {"atan", mathAtan}, {"atan2", mathAtan2},
        {"ceil", mathCeil}, {"cos", mathCos}, {"exp", mathExp}, {"floor", mathFloor}, {"log", mathLog},
        {"max", mathMax}, {"min", mathMin}, {"pow", mathPow}, {"random", mathRandom}, {"round", mathRound},
        {"sin", mathSin}, {"sqrt", mathSqrt}, {"tan", mathTan},
    };
    for (auto& e : fns)
        vm.defineMethod(m, e.name, e.fn);
    uint32_t k = kAvm1DontEnum | kAvm1DontDelete | kAvm1ReadOnly;
    m->defineValue("E", Avm1Value(M_E), k);
    m->defineValue("LN10", Avm1Value(M_LN10), k);
    m->defineValue("LN2", Avm1Value(M_LN2), k);
    m->defineValue("LOG10E", Avm1Value(M_LOG10E), k);
    m->defineValue("LOG2E", Avm1Value(M_LOG2E), k);
    m->defineValue("PI", Avm1Value(M_PI), k);
    m->defineValue("SQRT1_2", Avm1Value(M_SQRT1_2), k);
    m->defineValue("SQRT2", Avm1Value(M_SQRT2), k);
}

}  // namespace player
