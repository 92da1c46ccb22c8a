// The package-level functions: trace, isNaN, isFinite, parseInt, parseFloat
// and the flash.utils reflection helpers and clock; the NaN, Infinity and
// undefined constants.

#include "player/avm2/Avm2Builtins.h"

#include "player/avm2/Avm2ClassObject.h"
#include "player/avm2/Avm2FunctionObject.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2Utf.h"
#include "player/avm2/Avm2Vm.h"

#include <cmath>
#include <cstdlib>

namespace player {

namespace {

bool isSpaceChar(char16_t c)
{
    return c == 0x20 || (c >= 0x09 && c <= 0x0D) || c == 0xA0 || c == 0xFEFF || c == 0x2028 || c == 0x2029
        || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x205F || c == 0x3000;
}

Avm2Value gTrace(Avm2Vm& vm, const Avm2Value&, const Avm2Value* args, uint32_t argc)
{
    std::u16string line;
    for (uint32_t i = 0; i < argc; ++i) {
        if (i > 0)
            line.push_back(u' ');
        line += vm.toString(args[i])->view();
    }
    vm.trace(avm2utf::toUtf8(line));
    return Avm2Value();
}

Avm2Value gIsNaN(Avm2Vm& vm, const Avm2Value&, const Avm2Value* args, uint32_t argc)
{
    return Avm2Value::boolean(std::isnan(argc ? vm.toNumber(args[0]) : NAN));
}

Avm2Value gIsFinite(Avm2Vm& vm, const Avm2Value&, const Avm2Value* args, uint32_t argc)
{
    return Avm2Value::boolean(std::isfinite(argc ? vm.toNumber(args[0]) : NAN));
}

Avm2Value gParseInt(Avm2Vm& vm, const Avm2Value&, const Avm2Value* args, uint32_t argc)
{
    std::u16string_view s = argc ? vm.toString(args[0])->view() : u"undefined";
    int radix = argc > 1 ? vm.toInt32(args[1]) : 0;
    size_t i = 0;
    while (i < s.size() && isSpaceChar(s[i]))
        ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
        neg = s[i] == u'-';
        ++i;
    }
    if (radix != 0 && (radix < 2 || radix > 36))
        return Avm2Value::number(NAN);
    if ((radix == 0 || radix == 16) && i + 1 < s.size() && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
        radix = 16;
        i += 2;
    }
    if (radix == 0)
        radix = 10;
    double v = 0;
    size_t start = i;
    for (; i < s.size(); ++i) {
        char16_t c = s[i];
        int d = c >= u'0' && c <= u'9' ? c - u'0' : c >= u'a' && c <= u'z' ? c - u'a' + 10
            : c >= u'A' && c <= u'Z' ? c - u'A' + 10 : 99;
        if (d >= radix)
            break;
        v = v * radix + d;
    }
    if (i == start)
        return Avm2Value::number(NAN);
    if (radix == 10 && i - start > 15) {
        // Long decimal runs round as the decimal text does.
        std::string digits(s.begin() + static_cast<ptrdiff_t>(start), s.begin() + static_cast<ptrdiff_t>(i));
        v = std::strtod(digits.c_str(), nullptr);
    }
    return Avm2Value::numberOrInt(neg ? -v : v);
}

Avm2Value gParseFloat(Avm2Vm& vm, const Avm2Value&, const Avm2Value* args, uint32_t argc)
{
    std::u16string_view s = argc ? vm.toString(args[0])->view() : u"undefined";
    size_t i = 0;
    while (i < s.size() && isSpaceChar(s[i]))
        ++i;
    std::string text;
    size_t j = i;
    if (j < s.size() && (s[j] == u'+' || s[j] == u'-'))
        text.push_back(static_cast<char>(s[j++]));
    if (s.substr(j, 8) == u"Infinity")
        return Avm2Value::number(text == "-" ? -INFINITY : INFINITY);
    bool digits = false, dot = false;
    size_t lastGood = 0;
    std::string good;
    for (; j < s.size(); ++j) {
        char16_t c = s[j];
        if (c >= u'0' && c <= u'9') {
            text.push_back(static_cast<char>(c));
            digits = true;
            good = text;
            lastGood = j;
        } else if (c == u'.' && !dot) {
            dot = true;
            text.push_back('.');
        } else if ((c == u'e' || c == u'E') && digits) {
            std::string exp = "e";
            size_t k = j + 1;
            if (k < s.size() && (s[k] == u'+' || s[k] == u'-'))
                exp.push_back(static_cast<char>(s[k++]));
            bool expDigits = false;
            while (k < s.size() && s[k] >= u'0' && s[k] <= u'9') {
                exp.push_back(static_cast<char>(s[k++]));
                expDigits = true;
            }
            if (expDigits)
                good = text + exp;
            break;
        } else {
            break;
        }
    }
    (void)lastGood;
    if (!digits)
        return Avm2Value::number(NAN);
    return Avm2Value::numberOrInt(std::strtod(good.c_str(), nullptr));
}

Avm2Value gQualifiedClassName(Avm2Vm& vm, const Avm2Value&, const Avm2Value* args, uint32_t argc)
{
    return Avm2Value::string(vm.newString(vm.qualifiedClassName(argAt(args, argc, 0))));
}

Avm2Value gQualifiedSuperclassName(Avm2Vm& vm, const Avm2Value&, const Avm2Value* args, uint32_t argc)
{
    const Avm2Value& v = argAt(args, argc, 0);
    Avm2Object* o = v.objectOrNull();
    Avm2ClassObject* c = o && o->kind() == Avm2ObjectKind::Class ? static_cast<Avm2ClassObject*>(o) : vm.classOf(v);
    if (!c || !c->base)
        return Avm2Value::null();
    return Avm2Value::string(vm.newString(c->base->qualifiedName()));
}

Avm2Value gDefinitionByName(Avm2Vm& vm, const Avm2Value&, const Avm2Value* args, uint32_t argc)
{
    Avm2String* n = vm.toString(argAt(args, argc, 0));
    Avm2Value v = vm.getDefinition(n->view());
    if (v.isUndefined())
        vm.throwError(Avm2ErrorKind::ReferenceError, 1065, { std::u16string(n->view()) });
    return v;
}

Avm2Value gGetTimer(Avm2Vm& vm, const Avm2Value&, const Avm2Value*, uint32_t)
{
    return Avm2Value::fromInt(vm.timer());
}

void defineFunction(Avm2Vm& vm, const char* pkg, const char* name, Avm2NativeFn fn, int length)
{
    std::string full = std::string(*pkg ? std::string(pkg) + "::" : "") + name;
    auto* f = vm.newFunction(vm.nativeMethod(fn, length, vm.name(full)), nullptr);
    vm.defineGlobal(vm.internNs(Avm2NsKind::Public, vm.name(pkg)), vm.name(name), Avm2Value::object(f));
}

}  // namespace

void installGlobalFunctions(Avm2Vm& vm)
{
    defineFunction(vm, "", "trace", gTrace, 1);
    defineFunction(vm, "", "isNaN", gIsNaN, 1);
    defineFunction(vm, "", "isFinite", gIsFinite, 1);
    defineFunction(vm, "", "parseInt", gParseInt, 2);
    defineFunction(vm, "", "parseFloat", gParseFloat, 1);
    for (const char* pkg : { "flash.utils", "avmplus" }) {
        defineFunction(vm, pkg, "getQualifiedClassName", gQualifiedClassName, 1);
        defineFunction(vm, pkg, "getQualifiedSuperclassName", gQualifiedSuperclassName, 1);
    }
    defineFunction(vm, "flash.utils", "getDefinitionByName", gDefinitionByName, 1);
    defineFunction(vm, "flash.utils", "getTimer", gGetTimer, 0);
    vm.defineGlobal(vm.publicNs(), vm.name("NaN"), Avm2Value::number(NAN));
    vm.defineGlobal(vm.publicNs(), vm.name("Infinity"), Avm2Value::number(INFINITY));
    vm.defineGlobal(vm.publicNs(), vm.name("undefined"), Avm2Value());
}

}  // namespace player
