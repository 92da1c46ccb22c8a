// The package-level functions: trace, isNaN, isFinite, parseInt, parseFloat
// and the flash.utils reflection helpers and clock; the NaN, Infinity and
// undefined constants.

#include "player/avm2/Avm2Builtins.h"

#include "player/avm2/Avm2ClassObject.h"
#include "player/avm2/Avm2FunctionObject.h"
#include "player/avm2/Avm2NumberText.h"
#include "player/avm2/Avm2UriCoding.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2Utf.h"
#include "player/avm2/Avm2Vm.h"
#include "player/avm2/Avm2Xml.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace player {

namespace {

Avm2Value gTrace(Avm2Vm& vm, const Avm2Value&, const Avm2Value* args, uint32_t argc)
{
    std::u16string line;
    for (uint32_t i = 0; i < argc; ++i) {
        if (i > 0)
            line.push_back(u' ');
        line += vm.toString(args[i])->view();
    }
    // The player's output leaves out NUL characters and ends a line at each CR.
    line.erase(std::remove(line.begin(), line.end(), u'\0'), line.end());
    std::replace(line.begin(), line.end(), u'\r', u'\n');
    vm.trace(avm2utf::toUtf8(line, true));
    return Avm2Value();
}

Avm2Value gIsXmlName(Avm2Vm& vm, const Avm2Value&, const Avm2Value* args, uint32_t argc)
{
    if (argc == 0)
        return Avm2Value::boolean(false);
    return Avm2Value::boolean(Avm2Xml::isXmlName(vm.toString(args[0])->view()));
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
    // A String parameter: null or undefined given read "null".
    std::u16string_view s = argc ? (args[0].isNullish() ? std::u16string_view(u"null") : vm.toString(args[0])->view())
                                 : std::u16string_view(u"NaN");
    int radix = argc > 1 ? vm.toInt32(args[1]) : 0;
    return Avm2Value::numberOrInt(avm2numbertext::parseInt(s, radix));
}

Avm2Value gParseFloat(Avm2Vm& vm, const Avm2Value&, const Avm2Value* args, uint32_t argc)
{
    std::u16string_view s = argc ? (args[0].isNullish() ? std::u16string_view(u"null") : vm.toString(args[0])->view())
                                 : std::u16string_view(u"NaN");
    return Avm2Value::numberOrInt(avm2numbertext::parseFloat(s));
}

/// A String parameter: undefined arrives as null (and reads "null"), a missing one as "undefined".
Avm2String* stringParam(Avm2Vm& vm, const Avm2Value* args, uint32_t argc)
{
    if (argc == 0)
        return vm.name("undefined");
    return vm.toString(vm.coerceString(args[0]));
}

Avm2Value gEscape(Avm2Vm& vm, const Avm2Value&, const Avm2Value* args, uint32_t argc)
{
    return Avm2Value::string(vm.newString(avm2uricoding::escape(stringParam(vm, args, argc)->view())));
}

Avm2Value gUnescape(Avm2Vm& vm, const Avm2Value&, const Avm2Value* args, uint32_t argc)
{
    return Avm2Value::string(vm.newString(avm2uricoding::unescape(stringParam(vm, args, argc)->view())));
}

template <avm2uricoding::CodedText (*F)(std::u16string_view), const char* Name>
Avm2Value gUri(Avm2Vm& vm, const Avm2Value&, const Avm2Value* args, uint32_t argc)
{
    std::u16string_view s = stringParam(vm, args, argc)->view();
    avm2uricoding::CodedText t = F(s);
    if (t.errorId)
        vm.throwError(Avm2ErrorKind::URIError, t.errorId, { avm2utf::ascii(Name) });
    return Avm2Value::string(vm.newString(std::move(t.text)));
}

constexpr char kEncodeURI[] = "encodeURI";
constexpr char kEncodeURIComponent[] = "encodeURIComponent";
constexpr char kDecodeURI[] = "decodeURI";
constexpr char kDecodeURIComponent[] = "decodeURIComponent";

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
    Avm2Value v = definitionByName(vm, n->view());
    if (v.isUndefined()) {
        // The error names the definition without its package.
        std::u16string full(n->view());
        size_t cut = full.rfind(u"::");
        cut = cut == std::u16string::npos ? full.rfind(u'.') : cut + 1;
        vm.throwError(Avm2ErrorKind::ReferenceError, 1065, { cut == std::u16string::npos ? full : full.substr(cut + 1) });
    }
    return v;
}

Avm2Value gGetTimer(Avm2Vm& vm, const Avm2Value&, const Avm2Value*, uint32_t)
{
    // Never behind the frame clock the timers run by, so that a script sees its
    // timers wait as long as they were asked to even when frames come faster
    // than their rate.
    return Avm2Value::fromInt(std::max(vm.timer(), static_cast<int32_t>(frameClock(vm))));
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
    defineFunction(vm, "", "isXMLName", gIsXmlName, 1);
    defineFunction(vm, "", "isFinite", gIsFinite, 1);
    defineFunction(vm, "", "parseInt", gParseInt, 2);
    defineFunction(vm, "", "parseFloat", gParseFloat, 1);
    defineFunction(vm, "", "escape", gEscape, 1);
    defineFunction(vm, "", "unescape", gUnescape, 1);
    defineFunction(vm, "", "encodeURI", gUri<avm2uricoding::encodeURI, kEncodeURI>, 1);
    defineFunction(vm, "", "encodeURIComponent", gUri<avm2uricoding::encodeURIComponent, kEncodeURIComponent>, 1);
    defineFunction(vm, "", "decodeURI", gUri<avm2uricoding::decodeURI, kDecodeURI>, 1);
    defineFunction(vm, "", "decodeURIComponent", gUri<avm2uricoding::decodeURIComponent, kDecodeURIComponent>, 1);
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
