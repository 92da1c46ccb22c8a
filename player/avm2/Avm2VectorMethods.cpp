// The members of Vector.<T>: length and fixed, and the methods (in the AS3
// namespace and on the prototype) that work like Array's but keep the type:
// what they add is converted to T, what they make is a vector of the same
// class, and a fixed vector refuses every change of its length (#1126).

#include "player/avm2/Avm2Builtins.h"

#include "player/avm2/Avm2ArrayObject.h"
#include "player/avm2/Avm2ArraySort.h"
#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2VectorClasses.h"
#include "player/avm2/Avm2VectorObject.h"
#include "player/avm2/Avm2Vm.h"

#include <algorithm>
#include <cmath>

namespace player {

namespace {

Avm2VectorObject* vec(Avm2Vm& vm, const Avm2Value& self)
{
    Avm2VectorObject* v = asVector(self);
    if (!v) {
        if (self.isNullish())
            vm.throwError(Avm2ErrorKind::TypeError, self.isNull() ? 1009 : 1010);
        vm.throwError(Avm2ErrorKind::TypeError, 1034, { vm.describe(self), u"__AS3__.vec.Vector.<*>" });
    }
    return v;
}

/// An empty vector of the same class as `v`.
Avm2VectorObject* sameKind(Avm2Vm& vm, Avm2VectorObject* v)
{
    return static_cast<Avm2VectorObject*>(vm.createInstance(v->instanceClass()));
}

/// The callback of every, filter, forEach, map and some: a Function (TypeError #1034 otherwise).
Avm2Value callbackArg(Avm2Vm& vm, const Avm2Value& f)
{
    if (f.isNullish())
        return Avm2Value::null();
    return vm.coerce(f, vm.builtins().functionClass);
}

Avm2Value vGetLength(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return Avm2Value::fromUint(vec(vm, self)->length());
}

Avm2Value vSetLength(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2VectorObject* v = vec(vm, self);
    uint32_t n = vm.toUint32(argAt(args, argc, 0));
    v->checkNotFixed(vm);
    v->resize(vm, n);
    return Avm2Value();
}

Avm2Value vGetFixed(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return Avm2Value::boolean(vec(vm, self)->fixed);
}

Avm2Value vSetFixed(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    vec(vm, self)->fixed = vm.toBoolean(argAt(args, argc, 0));
    return Avm2Value();
}

Avm2String* joinWith(Avm2Vm& vm, Avm2VectorObject* v, Avm2String* sep, bool locale)
{
    std::u16string out;
    for (uint32_t i = 0; i < v->length(); ++i) {
        if (i > 0)
            out += sep->view();
        Avm2Value e = v->items()[i];
        if (e.isNullish()) {
            if (v->elem() == Avm2VectorObject::Elem::Typed || v->elem() == Avm2VectorObject::Elem::Any)
                out += e.isNull() ? u"null" : u"undefined";
            continue;
        }
        if (locale)
            e = vm.callProperty(e, vm.publicName(vm.name("toLocaleString")), nullptr, 0, false);
        out += vm.toString(e)->view();
        if (out.size() > vm.limits().maxStringLength)
            vm.throwError(Avm2ErrorKind::Error, 1000);
    }
    return vm.newString(std::move(out));
}

Avm2Value vJoin(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2VectorObject* v = vec(vm, self);
    Avm2String* sep = argc > 0 && !args[0].isUndefined() ? vm.toString(args[0]) : vm.name(",");
    return Avm2Value::string(joinWith(vm, v, sep, false));
}

Avm2Value vToString(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return Avm2Value::string(joinWith(vm, vec(vm, self), vm.name(","), false));
}

Avm2Value vToLocaleString(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return Avm2Value::string(joinWith(vm, vec(vm, self), vm.name(","), true));
}

Avm2Value vPush(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2VectorObject* v = vec(vm, self);
    v->checkNotFixed(vm);
    v->reserveMore(vm, argc);
    for (uint32_t i = 0; i < argc; ++i)
        v->items().push_back(v->coerceElement(vm, args[i]));
    return Avm2Value::fromUint(v->length());
}

Avm2Value vPop(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2VectorObject* v = vec(vm, self);
    v->checkNotFixed(vm);
    if (v->items().empty())
        return v->emptyResult();
    Avm2Value last = v->items().back();
    v->items().pop_back();
    return last;
}

Avm2Value vShift(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2VectorObject* v = vec(vm, self);
    v->checkNotFixed(vm);
    if (v->items().empty())
        return v->emptyResult();
    Avm2Value first = v->items().front();
    v->items().erase(v->items().begin());
    return first;
}

Avm2Value vUnshift(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2VectorObject* v = vec(vm, self);
    v->checkNotFixed(vm);
    std::vector<Avm2Value> add;
    add.reserve(argc);
    for (uint32_t i = 0; i < argc; ++i)
        add.push_back(v->coerceElement(vm, args[i]));
    v->reserveMore(vm, argc);
    v->items().insert(v->items().begin(), add.begin(), add.end());
    return Avm2Value::fromUint(v->length());
}

Avm2Value vInsertAt(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2VectorObject* v = vec(vm, self);
    v->checkNotFixed(vm);
    double at = std::trunc(vm.toNumber(argAt(args, argc, 0)));
    double n = v->length();
    if (std::isnan(at))
        at = 0;
    if (at < 0)
        at = std::max(0.0, n + at);
    at = std::min(at, n);
    Avm2Value e = v->coerceElement(vm, argAt(args, argc, 1));
    v->reserveMore(vm, 1);
    v->items().insert(v->items().begin() + static_cast<ptrdiff_t>(at), e);
    return Avm2Value();
}

Avm2Value vRemoveAt(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2VectorObject* v = vec(vm, self);
    v->checkNotFixed(vm);
    double at = std::trunc(vm.toNumber(argAt(args, argc, 0)));
    double n = v->length();
    if (std::isnan(at))
        at = 0;
    if (at < 0)
        at = std::max(0.0, at + n);
    if (at >= n)
        v->throwRange(vm, at);
    Avm2Value e = v->items()[static_cast<size_t>(at)];
    v->items().erase(v->items().begin() + static_cast<ptrdiff_t>(at));
    return e;
}

/// Whether concat takes the elements of `o` into a vector like `v`: a vector
/// of the same class, or any vector of objects when v holds objects (each
/// element is converted then).
bool concatenable(Avm2Vm& vm, Avm2VectorObject* v, Avm2VectorObject* o)
{
    if (vm.isType(Avm2Value::object(o), v->instanceClass()))
        return true;
    return v->elem() == Avm2VectorObject::Elem::Typed && o->elem() == Avm2VectorObject::Elem::Typed;
}

Avm2Value vConcat(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2VectorObject* v = vec(vm, self);
    Avm2ClassObject* cls = v->instanceClass();
    Avm2VectorObject* out = sameKind(vm, v);
    Avm2Value result = Avm2Value::object(out);
    out->reserveMore(vm, v->length());
    out->items() = v->items();
    for (uint32_t i = 0; i < argc; ++i) {
        Avm2VectorObject* o = asVector(args[i]);
        if (!o || !concatenable(vm, v, o))
            vm.throwError(Avm2ErrorKind::TypeError, 1034, { vm.describe(args[i]), cls->dottedName() });
        out->reserveMore(vm, o->length());
        for (const Avm2Value& e : o->items())
            out->items().push_back(out->coerceElement(vm, e));
    }
    return result;
}

Avm2Value vReverse(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2VectorObject* v = vec(vm, self);
    std::reverse(v->items().begin(), v->items().end());
    return self;
}

/// A start or end index as slice and splice read them: negative counts from the end.
uint32_t clampIndex(Avm2Vm& vm, const Avm2Value* args, uint32_t argc, uint32_t i, double dflt, uint32_t len)
{
    double d = i < argc && !args[i].isUndefined() ? vm.toNumber(args[i]) : dflt;
    if (std::isnan(d))
        d = 0;
    d = std::trunc(d);
    if (d < 0)
        d = std::max(0.0, len + d);
    return static_cast<uint32_t>(std::min(d, static_cast<double>(len)));
}

Avm2Value vSlice(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2VectorObject* v = vec(vm, self);
    uint32_t n = v->length();
    uint32_t from = clampIndex(vm, args, argc, 0, 0, n);
    uint32_t to = clampIndex(vm, args, argc, 1, 16777215.0, n);
    Avm2VectorObject* out = sameKind(vm, v);
    Avm2Value result = Avm2Value::object(out);
    if (to > from) {
        out->reserveMore(vm, to - from);
        out->items().assign(v->items().begin() + from, v->items().begin() + to);
    }
    return result;
}

Avm2Value vSplice(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2VectorObject* v = vec(vm, self);
    uint32_t n = v->length();
    uint32_t start = clampIndex(vm, args, argc, 0, 0, n);
    // A negative count counts back from the end, as slice's end does.
    uint32_t del = n - start;
    if (argc > 1) {
        double dc = std::trunc(vm.toNumber(args[1]));
        if (std::isnan(dc))
            dc = 0;
        if (dc < 0)
            dc = std::max(0.0, n + dc - start);
        del = static_cast<uint32_t>(std::min(dc, static_cast<double>(n - start)));
    }
    uint32_t add = argc > 2 ? argc - 2 : 0;
    std::vector<Avm2Value> added;
    added.reserve(add);
    for (uint32_t i = 0; i < add; ++i)
        added.push_back(v->coerceElement(vm, args[2 + i]));
    Avm2VectorObject* removed = sameKind(vm, v);
    Avm2Value result = Avm2Value::object(removed);
    auto& items = v->items();
    removed->items().assign(items.begin() + start, items.begin() + start + del);
    if (add > del)
        v->reserveMore(vm, add - del);
    items.erase(items.begin() + start, items.begin() + start + del);
    items.insert(items.begin() + start, added.begin(), added.end());
    return result;
}

/// What indexOf looks for: a number for the number vectors, any value as it is for the others.
Avm2Value searched(Avm2Vm& vm, Avm2VectorObject* v, const Avm2Value& what)
{
    if (v->elem() == Avm2VectorObject::Elem::Typed || v->elem() == Avm2VectorObject::Elem::Any)
        return what;
    return v->coerceElement(vm, what);
}

Avm2Value vIndexOf(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2VectorObject* v = vec(vm, self);
    Avm2Value what = searched(vm, v, argAt(args, argc, 0));
    double n = v->length();
    double from = argc > 1 ? std::trunc(vm.toNumber(args[1])) : 0;
    if (std::isnan(from))
        from = 0;
    if (from < 0)
        from = std::max(0.0, n + from);
    for (uint32_t i = static_cast<uint32_t>(std::min(from, n)); i < v->length(); ++i)
        if (vm.strictEquals(v->items()[i], what))
            return Avm2Value::fromInt(static_cast<int32_t>(i));
    return Avm2Value::fromInt(-1);
}

Avm2Value vLastIndexOf(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2VectorObject* v = vec(vm, self);
    Avm2Value what = searched(vm, v, argAt(args, argc, 0));
    double n = v->length();
    if (n == 0)
        return Avm2Value::fromInt(-1);
    double from = argc > 1 ? std::trunc(vm.toNumber(args[1])) : 2147483647.0;
    if (std::isnan(from))
        from = 0;
    if (from < 0)
        from += n;
    if (from < 0)
        return Avm2Value::fromInt(-1);
    for (int64_t i = static_cast<int64_t>(std::min(from, n - 1)); i >= 0; --i) {
        if (static_cast<size_t>(i) < v->items().size() && vm.strictEquals(v->items()[static_cast<size_t>(i)], what))
            return Avm2Value::fromInt(static_cast<int32_t>(i));
    }
    return Avm2Value::fromInt(-1);
}

enum class Walk { Every, Filter, ForEach, Map, Some };

Avm2Value walk(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc, Walk kind)
{
    Avm2VectorObject* v = vec(vm, self);
    Avm2Value fn = callbackArg(vm, argAt(args, argc, 0));
    Avm2Value thisArg = argAt(args, argc, 1);
    Avm2VectorObject* out = (kind == Walk::Filter || kind == Walk::Map) ? sameKind(vm, v) : nullptr;
    Avm2Value result = out ? Avm2Value::object(out) : Avm2Value();
    if (!fn.isObject()) {
        if (kind == Walk::Every)
            return Avm2Value::boolean(true);
        if (kind == Walk::Some)
            return Avm2Value::boolean(false);
        return result;
    }
    for (uint32_t i = 0; i < v->length(); ++i) {
        Avm2Value item = v->items()[i];
        Avm2Value a[3] = { item, Avm2Value::fromUint(i), self };
        Avm2Value r = vm.call(fn, thisArg, a, 3);
        switch (kind) {
        case Walk::Every:
            if (!vm.toBoolean(r))
                return Avm2Value::boolean(false);
            break;
        case Walk::Some:
            if (vm.toBoolean(r))
                return Avm2Value::boolean(true);
            break;
        case Walk::Filter:
            if (vm.toBoolean(r)) {
                out->reserveMore(vm, 1);
                out->items().push_back(item);
            }
            break;
        case Walk::Map: {
            Avm2Value e = out->coerceElement(vm, r);
            out->reserveMore(vm, 1);
            out->items().push_back(e);
            break;
        }
        case Walk::ForEach:
            break;
        }
    }
    if (kind == Walk::Every)
        return Avm2Value::boolean(true);
    if (kind == Walk::Some)
        return Avm2Value::boolean(false);
    return result;
}

Avm2Value vEvery(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* a, uint32_t n) { return walk(vm, s, a, n, Walk::Every); }
Avm2Value vFilter(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* a, uint32_t n) { return walk(vm, s, a, n, Walk::Filter); }
Avm2Value vForEach(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* a, uint32_t n) { return walk(vm, s, a, n, Walk::ForEach); }
Avm2Value vMap(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* a, uint32_t n) { return walk(vm, s, a, n, Walk::Map); }
Avm2Value vSome(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* a, uint32_t n) { return walk(vm, s, a, n, Walk::Some); }

/// sort(compare) or sort(options): Array's sort on a copy of the elements, written back.
Avm2Value vSort(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2VectorObject* v = vec(vm, self);
    Avm2ArrayObject* tmp = vm.newArray(v->length());
    Avm2Value tv = Avm2Value::object(tmp);
    for (const Avm2Value& e : v->items())
        tmp->push(vm, e);
    // Asked for the sorted indices, a vector answers itself as it is.
    for (uint32_t i = 0; i < argc && i < 2; ++i) {
        if (args[i].isNumber() && (vm.toInt32(args[i]) & 8))
            return self;
    }
    Avm2Value r = Avm2ArraySort::sort(vm, tv, args, argc);
    if (!r.isObject() || r.asObject() != tmp)
        return self;  // a UNIQUESORT that found equal elements leaves it as it was
    std::vector<Avm2Value> sorted;
    sorted.reserve(tmp->length());
    for (uint32_t i = 0; i < tmp->length(); ++i)
        sorted.push_back(v->coerceElement(vm, tmp->get(i)));
    v->items() = std::move(sorted);
    return self;
}

}  // namespace

void addVectorMembers(Avm2ClassBuilder& b)
{
    b.getter("length", vGetLength)
        .setter("length", vSetLength)
        .getter("fixed", vGetFixed)
        .setter("fixed", vSetFixed)
        .as3Method("join", vJoin, 1)
        .as3Method("toString", vToString, 0)
        .as3Method("toLocaleString", vToLocaleString, 0)
        .as3Method("push", vPush, 0)
        .as3Method("pop", vPop, 0)
        .as3Method("shift", vShift, 0)
        .as3Method("unshift", vUnshift, 0)
        .as3Method("insertAt", vInsertAt, 2)
        .as3Method("removeAt", vRemoveAt, 1)
        .as3Method("concat", vConcat, 0)
        .as3Method("reverse", vReverse, 0)
        .as3Method("slice", vSlice, 2)
        .as3Method("splice", vSplice, 2)
        .as3Method("sort", vSort, 1)
        .as3Method("indexOf", vIndexOf, 2)
        .as3Method("lastIndexOf", vLastIndexOf, 2)
        .as3Method("every", vEvery, 2)
        .needs(1)
        .as3Method("filter", vFilter, 2)
        .needs(1)
        .as3Method("forEach", vForEach, 2)
        .needs(1)
        .as3Method("map", vMap, 2)
        .needs(1)
        .as3Method("some", vSome, 2)
        .needs(1);
}

}  // namespace player
