// String: the methods of string values (which are primitives; `new String(x)`
// is a string). Pattern methods take strings here; a RegExp argument goes to
// the RegExp class's own methods when that class is installed.

#include "player/avm2/Avm2Builtins.h"

#include "player/avm2/Avm2ArrayObject.h"
#include "player/avm2/Avm2CaseMapping.h"
#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2Utf.h"
#include "player/avm2/Avm2Vm.h"

#include <algorithm>
#include <cmath>

namespace player {

namespace {

Avm2String* thisString(Avm2Vm& vm, const Avm2Value& self)
{
    if (self.isString())
        return self.asString();
    if (self.isObject() && self.asObject() == vm.builtins().stringClass->prototype)
        return vm.emptyString();
    if (self.isNullish())
        vm.throwError(Avm2ErrorKind::TypeError, self.isNull() ? 1009 : 1010);
    return vm.toString(self);
}

double integerArg(Avm2Vm& vm, const Avm2Value* args, uint32_t argc, uint32_t i, double dflt)
{
    // The parameters are typed Number: an undefined argument is NaN, not the default.
    if (i >= argc)
        return dflt;
    double d = vm.toNumber(args[i]);
    if (std::isnan(d))
        return 0;
    return std::trunc(d);
}

Avm2Value str(Avm2Vm& vm, std::u16string s)
{
    return Avm2Value::string(vm.newString(std::move(s)));
}

Avm2Value sLength(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return Avm2Value::fromInt(static_cast<int32_t>(thisString(vm, self)->length()));
}

Avm2Value sCharAt(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2String* s = thisString(vm, self);
    double p = integerArg(vm, args, argc, 0, 0);
    if (p < 0 || p >= s->length())
        return Avm2Value::string(vm.emptyString());
    return Avm2Value::string(vm.intern(s->view().substr(static_cast<size_t>(p), 1)));
}

Avm2Value sCharCodeAt(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2String* s = thisString(vm, self);
    double p = integerArg(vm, args, argc, 0, 0);
    if (p < 0 || p >= s->length())
        return Avm2Value::number(NAN);
    return Avm2Value::fromInt(s->at(static_cast<uint32_t>(p)));
}

Avm2Value sConcat(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2String* s = thisString(vm, self);
    for (uint32_t i = 0; i < argc; ++i)
        s = vm.concat(s, vm.toString(args[i]));
    return Avm2Value::string(s);
}

Avm2Value sIndexOf(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    std::u16string_view s = thisString(vm, self)->view();
    // The text is typed String: null and undefined become null, found nowhere.
    if (argc > 0 && args[0].isNullish())
        return Avm2Value::fromInt(-1);
    Avm2String* what = argc > 0 ? vm.toString(args[0]) : vm.name("undefined");
    double start = integerArg(vm, args, argc, 1, 0);
    size_t from = static_cast<size_t>(std::clamp(start, 0.0, static_cast<double>(s.size())));
    size_t at = s.find(what->view(), from);
    return Avm2Value::fromInt(at == std::u16string_view::npos ? -1 : static_cast<int32_t>(at));
}

Avm2Value sLastIndexOf(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    std::u16string_view s = thisString(vm, self)->view();
    // The text is typed String: null and undefined become null, found nowhere.
    if (argc > 0 && args[0].isNullish())
        return Avm2Value::fromInt(-1);
    Avm2String* what = argc > 0 ? vm.toString(args[0]) : vm.name("undefined");
    double start = 2147483647.0;
    if (argc > 1) {
        double d = vm.toNumber(args[1]);
        start = std::isnan(d) ? 2147483647.0 : std::trunc(d);
    }
    // The player finds nothing before a negative start.
    if (start < 0)
        return Avm2Value::fromInt(-1);
    size_t from = static_cast<size_t>(std::clamp(start, 0.0, static_cast<double>(s.size())));
    size_t at = s.rfind(what->view(), from);
    return Avm2Value::fromInt(at == std::u16string_view::npos ? -1 : static_cast<int32_t>(at));
}

Avm2Value sLocaleCompare(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    if (argc > 1)
        vm.throwError(Avm2ErrorKind::ArgumentError, 1063, { u"String/localeCompare()", u"1", vm.toString(Avm2Value::fromUint(argc))->str() });
    std::u16string_view a = thisString(vm, self)->view();
    // Movies before version 10 compare any text as equal to null or undefined
    // (the empty text as greater).
    if (vm.swfVersion() < 10 && (argc == 0 || args[0].isNullish()))
        return Avm2Value::fromInt(a.empty() ? 1 : 0);
    Avm2String* b = argc > 0 ? vm.toString(args[0]) : vm.name("undefined");
    // The difference of the first code units that differ; -1 or 1 when one text starts the other.
    std::u16string_view bv = b->view();
    size_t n = std::min(a.size(), bv.size());
    for (size_t i = 0; i < n; ++i)
        if (a[i] != bv[i])
            return Avm2Value::fromInt(static_cast<int32_t>(a[i]) - static_cast<int32_t>(bv[i]));
    return Avm2Value::fromInt(a.size() < bv.size() ? -1 : a.size() > bv.size() ? 1 : 0);
}

double relIndex(double v, double len)
{
    if (v < 0)
        return std::max(0.0, len + v);
    return std::min(v, len);
}

Avm2Value sSlice(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2String* s = thisString(vm, self);
    double len = s->length();
    double from = relIndex(integerArg(vm, args, argc, 0, 0), len);
    double to = relIndex(integerArg(vm, args, argc, 1, len), len);
    if (to <= from)
        return Avm2Value::string(vm.emptyString());
    return str(vm, std::u16string(s->view().substr(static_cast<size_t>(from), static_cast<size_t>(to - from))));
}

Avm2Value sSubstring(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2String* s = thisString(vm, self);
    double len = s->length();
    double from = std::clamp(integerArg(vm, args, argc, 0, 0), 0.0, len);
    double to = std::clamp(integerArg(vm, args, argc, 1, len), 0.0, len);
    if (from > to)
        std::swap(from, to);
    return str(vm, std::u16string(s->view().substr(static_cast<size_t>(from), static_cast<size_t>(to - from))));
}

Avm2Value sSubstr(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    // As the player: the end is the start plus the count, and a negative end
    // counts back from the end of the text (so a negative count shortens it).
    Avm2String* s = thisString(vm, self);
    double len = s->length();
    double from = relIndex(integerArg(vm, args, argc, 0, 0), len);
    double to = relIndex(integerArg(vm, args, argc, 1, 2147483647.0) + from, len);
    if (to <= from)
        return Avm2Value::string(vm.emptyString());
    return str(vm, std::u16string(s->view().substr(static_cast<size_t>(from), static_cast<size_t>(to - from))));
}

Avm2Value sToLower(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return str(vm, Avm2CaseMapping::lower(thisString(vm, self)->view()));
}

Avm2Value sToUpper(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return str(vm, Avm2CaseMapping::upper(thisString(vm, self)->view()));
}

Avm2Value sToString(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    if (self.isObject() && self.asObject() == vm.builtins().stringClass->prototype)
        return Avm2Value::string(vm.emptyString());
    if (!self.isString())
        vm.throwError(Avm2ErrorKind::TypeError, 1004, { u"String.prototype.toString" });
    return self;
}

Avm2Value sValueOf(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    if (self.isObject() && self.asObject() == vm.builtins().stringClass->prototype)
        return Avm2Value::string(vm.emptyString());
    if (!self.isString())
        vm.throwError(Avm2ErrorKind::TypeError, 1004, { u"String.prototype.valueOf" });
    return self;
}

Avm2Value sSplit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2String* s = thisString(vm, self);
    const Avm2Value& sep = argAt(args, argc, 0);
    uint32_t limit = argc > 1 && !args[1].isUndefined() ? vm.toUint32(args[1]) : 0xFFFFFFFFu;
    if (isRegExp(sep))
        return regExpSplit(vm, sep, s, limit);
    Avm2ArrayObject* out = vm.newArray();
    Avm2Value result = Avm2Value::object(out);
    if (limit == 0)
        return result;
    if (argc == 0) {
        out->push(vm, Avm2Value::string(s));
        return result;
    }
    std::u16string_view text = s->view();
    std::u16string d(vm.toString(sep)->view());
    if (d.empty() && text.empty()) {
        out->push(vm, Avm2Value::string(s));
        return result;
    }
    if (d.empty()) {
        for (size_t i = 0; i < text.size() && out->length() < limit; ++i)
            out->push(vm, Avm2Value::string(vm.intern(text.substr(i, 1))));
        return result;
    }
    size_t at = 0;
    while (out->length() < limit) {
        size_t next = text.find(d, at);
        if (next == std::u16string_view::npos) {
            out->push(vm, str(vm, std::u16string(text.substr(at))));
            break;
        }
        out->push(vm, str(vm, std::u16string(text.substr(at, next - at))));
        at = next + d.size();
    }
    return result;
}

// The replacement text for one match: $$, $&, $`, $' and $n as ECMA-262 15.5.4.11 says.
std::u16string expand(std::u16string_view repl, std::u16string_view text, size_t at, size_t len)
{
    std::u16string out;
    for (size_t i = 0; i < repl.size(); ++i) {
        char16_t c = repl[i];
        if (c != u'$' || i + 1 >= repl.size()) {
            out.push_back(c);
            continue;
        }
        char16_t n = repl[i + 1];
        if (n == u'$') {
            out.push_back(u'$');
            ++i;
        } else if (n == u'&') {
            out.append(text.substr(at, len));
            ++i;
        } else if (n == u'`') {
            out.append(text.substr(0, at));
            ++i;
        } else if (n == u'\'') {
            out.append(text.substr(at + len));
            ++i;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

Avm2Value sReplace(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2String* s = thisString(vm, self);
    const Avm2Value& pattern = argAt(args, argc, 0);
    if (isRegExp(pattern))
        return regExpReplace(vm, pattern, s, argAt(args, argc, 1));
    std::u16string_view text = s->view();
    Avm2String* p = vm.toString(pattern);
    size_t at = text.find(p->view());
    if (at == std::u16string_view::npos)
        return Avm2Value::string(s);
    const Avm2Value& repl = argAt(args, argc, 1);
    std::u16string with;
    Avm2Object* fn = repl.objectOrNull();
    if (fn && fn->kind() == Avm2ObjectKind::Function) {
        Avm2Value a[3] = { Avm2Value::string(p), Avm2Value::fromInt(static_cast<int32_t>(at)), Avm2Value::string(s) };
        with = vm.toString(vm.call(repl, Avm2Value::null(), a, 3))->view();
    } else {
        with = expand(vm.toString(repl)->view(), text, at, p->length());
    }
    std::u16string out(text.substr(0, at));
    out += with;
    out.append(text.substr(at + p->length()));
    return str(vm, std::move(out));
}

/// The pattern of match and search: a RegExp, or one made of the argument.
Avm2Value patternOf(Avm2Vm& vm, const Avm2Value* args, uint32_t argc)
{
    const Avm2Value& pattern = argAt(args, argc, 0);
    if (isRegExp(pattern))
        return pattern;
    Avm2Value cls = vm.getDefinition(u"RegExp");
    Avm2Value arg = Avm2Value::string(vm.toString(pattern));
    return vm.constructClass(static_cast<Avm2ClassObject*>(cls.asObject()), &arg, 1);
}

Avm2Value sSearch(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2String* s = thisString(vm, self);
    return regExpSearch(vm, patternOf(vm, args, argc), s);
}

Avm2Value sMatch(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2String* s = thisString(vm, self);
    return regExpMatch(vm, patternOf(vm, args, argc), s);
}

Avm2Value sFromCharCode(Avm2Vm& vm, const Avm2Value&, const Avm2Value* args, uint32_t argc)
{
    std::u16string out;
    out.reserve(argc);
    for (uint32_t i = 0; i < argc; ++i)
        out.push_back(static_cast<char16_t>(vm.toUint32(args[i]) & 0xFFFF));
    return str(vm, std::move(out));
}

Avm2Value sConstruct(Avm2Vm& vm, Avm2ClassObject*, const Avm2Value* args, uint32_t argc)
{
    return Avm2Value::string(argc ? vm.toString(args[0]) : vm.emptyString());
}

}  // namespace

void installStringClass(Avm2Vm& vm)
{
    Avm2Builtins& b = vm.builtins();
    Avm2ClassBuilder sb(vm, "String", b.objectClass, false, true);
    sb.construct(sConstruct)
        .call(sConstruct)
        .getter("length", sLength)
        .as3Method("charAt", sCharAt, 1)
        .as3Method("charCodeAt", sCharCodeAt, 1)
        .as3Method("concat", sConcat, 0)
        .as3Method("indexOf", sIndexOf, 2)
        .as3Method("lastIndexOf", sLastIndexOf, 2)
        .as3Method("localeCompare", sLocaleCompare, 1)
        .as3Method("match", sMatch, 1)
        .as3Method("replace", sReplace, 2)
        .as3Method("search", sSearch, 1)
        .as3Method("slice", sSlice, 2)
        .as3Method("split", sSplit, 2)
        .as3Method("substr", sSubstr, 2)
        .as3Method("substring", sSubstring, 2)
        .as3Method("toLowerCase", sToLower, 0)
        .as3Method("toUpperCase", sToUpper, 0)
        .as3Method("toLocaleLowerCase", sToLower, 0)
        .as3Method("toLocaleUpperCase", sToUpper, 0)
        .as3Method("toString", sToString, 0)
        .as3Method("valueOf", sValueOf, 0)
        .staticMethod("fromCharCode", sFromCharCode, 0)
        .staticMethod("fromCharCode", sFromCharCode, 0, vm.as3Ns())
        .staticConst("length", Avm2Value::fromInt(1));
    sb.cls()->coercion = Avm2Coercion::String;
    b.stringClass = sb.done();
}

}  // namespace player
