// Array: the constructor, length and the methods of ECMA-262 15.4 with the
// ActionScript 3 additions (indexOf, every, filter, forEach, map, some). The
// methods are generic: on an object that is no Array they work through its
// length and indexed properties.

#include "player/avm2/Avm2Builtins.h"

#include "player/avm2/Avm2ArrayObject.h"
#include "player/avm2/Avm2ArraySort.h"
#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2Vm.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace player {

namespace {

Avm2Object* makeArray(Avm2Vm& vm, Avm2ClassObject* cls)
{
    return vm.heap().make<Avm2ArrayObject>(cls->instanceTraits.get(), cls->prototype);
}

/// The elements of the receiver: an Array directly, anything else by its properties.
struct Elems {
    Avm2Vm& vm;
    Avm2Value self;
    Avm2ArrayObject* a;

    Elems(Avm2Vm& v, const Avm2Value& s) : vm(v), self(s), a(asArray(s))
    {
        if (s.isNullish())
            vm.throwError(Avm2ErrorKind::TypeError, s.isNull() ? 1009 : 1010);
    }
    uint32_t length() { return a ? a->length() : vm.toUint32(vm.getPublic(self, "length")); }
    /// An element; a hole reads through the prototype chain (Array.prototype[i]).
    Avm2Value get(uint32_t i) { return a && a->has(i) ? a->get(i) : vm.getIndex(self, i); }
    void set(uint32_t i, const Avm2Value& v)
    {
        if (a)
            a->set(vm, i, v);
        else
            vm.setIndex(self, i, v);
    }
    bool has(uint32_t i)
    {
        if (a)
            return a->has(i);
        Avm2Object* o = self.objectOrNull();
        return o && o->hasDynamic(vm, vm.intern(vm.toString(Avm2Value::fromUint(i))));
    }
    void remove(uint32_t i)
    {
        if (a)
            a->remove(i);
        else if (Avm2Object* o = self.objectOrNull())
            o->deleteDynamic(vm, vm.intern(vm.toString(Avm2Value::fromUint(i))));
    }
    void setLength(uint32_t n)
    {
        if (a)
            a->setLength(vm, n);
        else
            vm.setPublic(self, "length", Avm2Value::fromUint(n));
    }
};

uint32_t lengthArg(Avm2Vm& vm, const Avm2Value& v)
{
    double d = vm.toNumber(v);
    if (!(d >= 0 && d <= 4294967295.0 && d == std::floor(d)))
        vm.throwError(Avm2ErrorKind::RangeError, 1005, { std::u16string(vm.toString(v)->view()) });
    return static_cast<uint32_t>(d);
}

Avm2Value arrayConstruct(Avm2Vm& vm, Avm2ClassObject* cls, const Avm2Value* args, uint32_t argc)
{
    auto* a = static_cast<Avm2ArrayObject*>(vm.createInstance(cls));
    Avm2Value result = Avm2Value::object(a);
    if (argc == 1 && args[0].isNumber()) {
        a->setLength(vm, lengthArg(vm, args[0]));
        return result;
    }
    for (uint32_t i = 0; i < argc; ++i)
        a->push(vm, args[i]);
    return result;
}

Avm2Value arrayCall(Avm2Vm& vm, Avm2ClassObject*, const Avm2Value* args, uint32_t argc)
{
    return arrayConstruct(vm, vm.builtins().arrayClass, args, argc);
}

Avm2Value aGetLength(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    (void)vm;
    Avm2ArrayObject* a = asArray(self);
    return a ? Avm2Value::fromUint(a->length()) : Avm2Value::fromInt(0);
}

Avm2Value aSetLength(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    if (Avm2ArrayObject* a = asArray(self))
        a->setLength(vm, lengthArg(vm, argAt(args, argc, 0)));
    return Avm2Value();
}

Avm2String* joinWith(Avm2Vm& vm, const Avm2Value& self, Avm2String* sep, bool locale)
{
    Elems e(vm, self);
    uint32_t n = e.length();
    std::u16string out;
    for (uint32_t i = 0; i < n; ++i) {
        if (i > 0)
            out += sep->view();
        Avm2Value v = e.get(i);
        if (v.isNullish())
            continue;
        if (locale)
            v = vm.callProperty(v, vm.publicName(vm.name("toLocaleString")), nullptr, 0, false);
        out += vm.toString(v)->view();
        if (out.size() > vm.limits().maxStringLength)
            vm.throwError(Avm2ErrorKind::Error, 1000);
    }
    return vm.newString(std::move(out));
}

Avm2Value aJoin(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2String* sep = argc > 0 && !args[0].isUndefined() ? vm.toString(args[0]) : vm.name(",");
    return Avm2Value::string(joinWith(vm, self, sep, false));
}

Avm2Value aToString(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return Avm2Value::string(joinWith(vm, self, vm.name(","), false));
}

Avm2Value aToLocaleString(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return Avm2Value::string(joinWith(vm, self, vm.name(","), true));
}

Avm2Value aPush(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Elems e(vm, self);
    if (e.a) {
        for (uint32_t i = 0; i < argc; ++i)
            e.a->push(vm, args[i]);
        return Avm2Value::fromUint(e.a->length());
    }
    uint32_t n = e.length();
    for (uint32_t i = 0; i < argc; ++i)
        e.set(n + i, args[i]);
    e.setLength(n + argc);
    return Avm2Value::fromUint(n + argc);
}

Avm2Value aPop(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Elems e(vm, self);
    uint32_t n = e.length();
    if (n == 0) {
        e.setLength(0);
        return Avm2Value();
    }
    Avm2Value v = e.get(n - 1);
    e.remove(n - 1);
    e.setLength(n - 1);
    return v;
}

Avm2Value aShift(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Elems e(vm, self);
    uint32_t n = e.length();
    if (n == 0) {
        e.setLength(0);
        return Avm2Value();
    }
    if (e.a && e.a->isDense()) {
        auto& d = e.a->dense();
        Avm2Value v = d.front();
        d.erase(d.begin());
        e.a->setLength(vm, n - 1);
        return v;
    }
    Avm2Value first = e.get(0);
    for (uint32_t i = 1; i < n; ++i) {
        if (e.has(i))
            e.set(i - 1, e.get(i));
        else
            e.remove(i - 1);
    }
    e.remove(n - 1);
    e.setLength(n - 1);
    return first;
}

Avm2Value aUnshift(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Elems e(vm, self);
    uint32_t n = e.length();
    if (e.a && e.a->isDense()) {
        auto& d = e.a->dense();
        d.insert(d.begin(), args, args + argc);
        e.a->setLength(vm, static_cast<uint32_t>(d.size()));
        e.a->compact();
        return Avm2Value::fromUint(n + argc);
    }
    for (uint32_t i = n; i-- > 0;) {
        if (e.has(i))
            e.set(i + argc, e.get(i));
        else
            e.remove(i + argc);
    }
    for (uint32_t i = 0; i < argc; ++i)
        e.set(i, args[i]);
    e.setLength(n + argc);
    return Avm2Value::fromUint(n + argc);
}

Avm2Value aConcat(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2ArrayObject* out = vm.newArray();
    Avm2Value result = Avm2Value::object(out);
    auto append = [&](const Avm2Value& v) {
        if (Avm2ArrayObject* a = asArray(v)) {
            uint32_t base = out->length();
            for (uint32_t i = 0; i < a->length(); ++i)
                if (a->has(i))
                    out->set(vm, base + i, a->get(i));
            out->setLength(vm, base + a->length());
        } else {
            out->push(vm, v);
        }
    };
    append(self);
    for (uint32_t i = 0; i < argc; ++i)
        append(args[i]);
    return result;
}

Avm2Value aReverse(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Elems e(vm, self);
    if (e.a && e.a->isDense()) {
        std::reverse(e.a->dense().begin(), e.a->dense().end());
        return self;
    }
    uint32_t n = e.length();
    // A sparse Array turns round the indices up to its last element (the holes
    // past it stay where they are), as the player's does.
    if (e.a) {
        std::vector<uint32_t> held = e.a->indices();
        n = held.empty() ? 0 : std::min(n, held.back() + 1);
    }
    for (uint32_t lo = 0, hi = n ? n - 1 : 0; lo < hi; ++lo, --hi) {
        bool hasLo = e.has(lo), hasHi = e.has(hi);
        Avm2Value vl = e.get(lo), vh = e.get(hi);
        if (hasHi)
            e.set(lo, vh);
        else
            e.remove(lo);
        if (hasLo)
            e.set(hi, vl);
        else
            e.remove(hi);
    }
    return self;
}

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

Avm2Value aSlice(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Elems e(vm, self);
    uint32_t n = e.length();
    uint32_t from = clampIndex(vm, args, argc, 0, 0, n);
    uint32_t to = clampIndex(vm, args, argc, 1, 4294967295.0, n);
    Avm2ArrayObject* out = vm.newArray(to > from ? to - from : 0);
    Avm2Value result = Avm2Value::object(out);
    // As the player: every element is read (a hole through the prototype).
    for (uint32_t i = from; i < to; ++i)
        out->set(vm, i - from, e.get(i));
    if (to > from)
        out->setLength(vm, to - from);
    return result;
}

Avm2Value aSplice(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Elems e(vm, self);
    if (argc == 0)
        return Avm2Value();
    uint32_t n = e.length();
    uint32_t start = clampIndex(vm, args, argc, 0, 0, n);
    double dc = argc > 1 ? vm.toNumber(args[1]) : static_cast<double>(n - start);
    if (std::isnan(dc))
        dc = 0;
    uint32_t del = static_cast<uint32_t>(std::clamp(std::trunc(dc), 0.0, static_cast<double>(n - start)));
    uint32_t add = argc > 2 ? argc - 2 : 0;
    Avm2ArrayObject* removed = vm.newArray(del);
    Avm2Value result = Avm2Value::object(removed);
    for (uint32_t i = 0; i < del; ++i)
        removed->set(vm, i, e.get(start + i));
    removed->setLength(vm, del);
    if (e.a && e.a->isDense()) {
        auto& d = e.a->dense();
        d.erase(d.begin() + start, d.begin() + start + del);
        d.insert(d.begin() + start, args + 2, args + 2 + add);
        e.a->setLength(vm, static_cast<uint32_t>(d.size()));
        return result;
    }
    std::vector<Avm2Value> tail;
    std::vector<bool> tailHas;
    for (uint32_t i = start + del; i < n; ++i) {
        tailHas.push_back(true);
        tail.push_back(e.get(i));
    }
    for (uint32_t i = 0; i < add; ++i)
        e.set(start + i, args[2 + i]);
    for (size_t i = 0; i < tail.size(); ++i) {
        uint32_t at = start + add + static_cast<uint32_t>(i);
        if (tailHas[i])
            e.set(at, tail[i]);
        else
            e.remove(at);
    }
    uint32_t newLength = n - del + add;
    for (uint32_t i = newLength; i < n; ++i)
        e.remove(i);
    e.setLength(newLength);
    return result;
}

/// removeAt(i): splice(i, 1)[0]; insertAt(i, v): splice(i, 0, v).
Avm2Value aRemoveAt(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Value a[2] = { Avm2Value::fromInt(vm.toInt32(argAt(args, argc, 0))), Avm2Value::fromInt(1) };
    Avm2Value removed = aSplice(vm, self, a, 2);
    Avm2Object* r = removed.objectOrNull();
    return r && r->kind() == Avm2ObjectKind::Array ? static_cast<Avm2ArrayObject*>(r)->get(0) : Avm2Value();
}

Avm2Value aInsertAt(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Value a[3] = { Avm2Value::fromInt(vm.toInt32(argAt(args, argc, 0))), Avm2Value::fromInt(0), argAt(args, argc, 1) };
    aSplice(vm, self, a, 3);
    return Avm2Value();
}

Avm2Value aIndexOf(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Elems e(vm, self);
    uint32_t n = e.length();
    const Avm2Value& what = argAt(args, argc, 0);
    double from = argc > 1 ? std::trunc(vm.toNumber(args[1])) : 0;
    if (std::isnan(from))
        from = 0;
    if (from < 0)
        from = std::max(0.0, n + from);
    for (uint32_t i = static_cast<uint32_t>(std::min(from, static_cast<double>(n))); i < n; ++i)
        if (vm.strictEquals(e.get(i), what))
            return Avm2Value::fromInt(static_cast<int32_t>(i));
    return Avm2Value::fromInt(-1);
}

Avm2Value aLastIndexOf(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Elems e(vm, self);
    uint32_t n = e.length();
    if (n == 0)
        return Avm2Value::fromInt(-1);
    const Avm2Value& what = argAt(args, argc, 0);
    double from = argc > 1 ? std::trunc(vm.toNumber(args[1])) : 2147483647.0;
    if (std::isnan(from))
        from = 0;
    if (from < 0)
        from = std::max(0.0, n + from);
    for (int64_t i = static_cast<int64_t>(std::min(from, static_cast<double>(n - 1))); i >= 0; --i)
        if (vm.strictEquals(e.get(static_cast<uint32_t>(i)), what))
            return Avm2Value::fromInt(static_cast<int32_t>(i));
    return Avm2Value::fromInt(-1);
}

enum class Walk { Every, Filter, ForEach, Map, Some };

Avm2Value walk(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc, Walk kind)
{
    Elems e(vm, self);
    const Avm2Value& fn = argAt(args, argc, 0);
    Avm2Value thisArg = argAt(args, argc, 1);
    Avm2ArrayObject* out = (kind == Walk::Filter || kind == Walk::Map) ? vm.newArray() : nullptr;
    Avm2Value result = out ? Avm2Value::object(out) : Avm2Value();
    Avm2Object* f = fn.objectOrNull();
    if (!f || (f->kind() != Avm2ObjectKind::Function && f->kind() != Avm2ObjectKind::Class)) {
        if (kind == Walk::Every)
            return Avm2Value::boolean(true);
        if (kind == Walk::Some)
            return Avm2Value::boolean(false);
        return result;
    }
    uint32_t n = e.length();
    for (uint32_t i = 0; i < n; ++i) {
        Avm2Value item = e.get(i);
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
            if (vm.toBoolean(r))
                out->push(vm, item);
            break;
        case Walk::Map:
            out->push(vm, r);
            break;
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

Avm2Value aEvery(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* a, uint32_t n) { return walk(vm, s, a, n, Walk::Every); }
Avm2Value aFilter(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* a, uint32_t n) { return walk(vm, s, a, n, Walk::Filter); }
Avm2Value aForEach(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* a, uint32_t n) { return walk(vm, s, a, n, Walk::ForEach); }
Avm2Value aMap(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* a, uint32_t n) { return walk(vm, s, a, n, Walk::Map); }
Avm2Value aSome(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* a, uint32_t n) { return walk(vm, s, a, n, Walk::Some); }

Avm2Value aSort(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    return Avm2ArraySort::sort(vm, self, args, argc);
}

Avm2Value aSortOn(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    return Avm2ArraySort::sortOn(vm, self, args, argc);
}

}  // namespace

void installArrayClass(Avm2Vm& vm)
{
    Avm2Builtins& b = vm.builtins();
    Avm2ClassBuilder ab(vm, "Array", b.objectClass, true);
    b.arrayClass = ab.cls();
    b.arrayTraits = ab.cls()->instanceTraits.get();
    // Array.prototype is itself an (empty) array.
    auto* proto = vm.heap().make<Avm2ArrayObject>(b.arrayTraits, b.objectProto);
    proto->ensureDynamic().set(vm.name("constructor"), Avm2Value::object(ab.cls()));
    proto->dynamicProps()->setDontEnum(vm.name("constructor"), true);
    ab.cls()->prototype = proto;
    b.arrayProto = proto;
    ab.factory(makeArray)
        .construct(arrayConstruct)
        .call(arrayCall)
        .getter("length", aGetLength)
        .setter("length", aSetLength)
        .as3Method("join", aJoin, 1)
        .as3Method("push", aPush, 0)
        .as3Method("pop", aPop, 0)
        .as3Method("shift", aShift, 0)
        .as3Method("unshift", aUnshift, 0)
        .as3Method("concat", aConcat, 0)
        .as3Method("reverse", aReverse, 0)
        .as3Method("slice", aSlice, 2)
        .as3Method("splice", aSplice, 0)
        .as3Method("removeAt", aRemoveAt, 1)
        .as3Method("insertAt", aInsertAt, 2)
        .as3Method("sort", aSort, 0)
        .as3Method("sortOn", aSortOn, 2)
        .as3Method("indexOf", aIndexOf, 2)
        .as3Method("lastIndexOf", aLastIndexOf, 2)
        .as3Method("every", aEvery, 2)
        .as3Method("filter", aFilter, 2)
        .as3Method("forEach", aForEach, 2)
        .as3Method("map", aMap, 2)
        .as3Method("some", aSome, 2)
        .protoMethod("toString", aToString, 0)
        .protoMethod("toLocaleString", aToLocaleString, 0)
        .staticConst("CASEINSENSITIVE", Avm2Value::fromInt(1))
        .staticConst("DESCENDING", Avm2Value::fromInt(2))
        .staticConst("UNIQUESORT", Avm2Value::fromInt(4))
        .staticConst("RETURNINDEXEDARRAY", Avm2Value::fromInt(8))
        .staticConst("NUMERIC", Avm2Value::fromInt(16))
        .staticConst("length", Avm2Value::fromInt(1));
    ab.done();
}

}  // namespace player
