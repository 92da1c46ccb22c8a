// Vector: the generic class __AS3__.vec::Vector and its classes per element
// type (Vector.<int>, Vector.<Number>, Vector.<String>, Vector.<*> ...),
// made when code applies the type (Vector.<T>) and kept per parameter.

#include "player/avm2/Avm2Builtins.h"

#include "player/avm2/Avm2ArrayObject.h"
#include "player/avm2/Avm2ArraySort.h"
#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2VectorObject.h"
#include "player/avm2/Avm2Vm.h"

#include <algorithm>
#include <cmath>

namespace player {

Avm2Value Avm2VectorObject::convert(Avm2Vm& vm, const Avm2Value& v) const
{
    return vm.coerceTo(v, coercion, elementType);
}

Avm2Value Avm2VectorObject::defaultValue() const
{
    switch (coercion) {
    case Avm2Coercion::Int:
    case Avm2Coercion::Uint:
        return Avm2Value::fromInt(0);
    case Avm2Coercion::Number:
        return Avm2Value::fromInt(0);
    default:
        // The player's vectors of other types start new elements as null (even Vector.<Boolean>).
        return Avm2Value::null();
    }
}

void Avm2VectorObject::setLength(Avm2Vm& vm, uint32_t n)
{
    if (fixed)
        vm.throwError(Avm2ErrorKind::RangeError, 1126);
    if (n > (1u << 28))
        vm.throwError(Avm2ErrorKind::Error, 1000);
    if (n > items.size())
        vm.heap().noteGrowth(static_cast<ptrdiff_t>((n - items.size()) * sizeof(Avm2Value)));
    items.resize(n, defaultValue());
}

bool Avm2VectorObject::getIndexed(Avm2Vm& vm, uint32_t index, Avm2Value& out)
{
    if (index >= items.size())
        vm.throwError(Avm2ErrorKind::RangeError, 1125,
            { vm.toString(Avm2Value::fromUint(index))->str(), vm.toString(Avm2Value::fromUint(static_cast<uint32_t>(items.size())))->str() });
    out = items[index];
    return true;
}

bool Avm2VectorObject::setIndexed(Avm2Vm& vm, uint32_t index, const Avm2Value& v)
{
    if (index < items.size()) {
        items[index] = convert(vm, v);
        return true;
    }
    if (index == items.size() && !fixed) {
        Avm2Value c = convert(vm, v);
        if (items.size() == items.capacity())
            vm.heap().noteGrowth(static_cast<ptrdiff_t>(items.capacity() * sizeof(Avm2Value) + 64));
        items.push_back(c);
        return true;
    }
    vm.throwError(Avm2ErrorKind::RangeError, 1125,
        { vm.toString(Avm2Value::fromUint(index))->str(), vm.toString(Avm2Value::fromUint(static_cast<uint32_t>(items.size())))->str() });
}

bool Avm2VectorObject::hasIndexed(Avm2Vm&, uint32_t index)
{
    return index < items.size();
}

bool Avm2VectorObject::deleteIndexed(Avm2Vm&, uint32_t)
{
    // The player answers true and keeps the element.
    return true;
}

uint32_t Avm2VectorObject::nextEnumIndex(Avm2Vm&, uint32_t index)
{
    return index < items.size() ? index + 1 : 0;
}

Avm2Value Avm2VectorObject::enumName(Avm2Vm&, uint32_t index)
{
    return index >= 1 && index <= items.size() ? Avm2Value::fromUint(index - 1) : Avm2Value();
}

Avm2Value Avm2VectorObject::enumValue(Avm2Vm&, uint32_t index)
{
    return index >= 1 && index <= items.size() ? items[index - 1] : Avm2Value();
}

void Avm2VectorObject::trace(Avm2Heap& heap) const
{
    Avm2Object::trace(heap);
    heap.mark(elementType);
    for (const auto& v : items)
        heap.markValue(v);
}

namespace {

Avm2VectorObject* vectorOf(Avm2Vm& vm, const Avm2Value& self, const char* method)
{
    Avm2Object* o = self.objectOrNull();
    if (!o || o->kind() != Avm2ObjectKind::Vector)
        vm.throwError(Avm2ErrorKind::TypeError, 1004, { u"Vector.prototype." + std::u16string(vm.name(method)->view()) });
    return static_cast<Avm2VectorObject*>(o);
}

/// A new, empty vector of the same class as `like`.
Avm2VectorObject* sameKind(Avm2Vm& vm, Avm2VectorObject* like)
{
    Avm2ClassObject* cls = like->instanceClass();
    auto* v = static_cast<Avm2VectorObject*>(vm.createInstance(cls));
    v->coercion = like->coercion;
    v->elementType = like->elementType;
    return v;
}

void requireGrowable(Avm2Vm& vm, Avm2VectorObject* v)
{
    if (v->fixed)
        vm.throwError(Avm2ErrorKind::RangeError, 1126);
}

Avm2Value vLength(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return Avm2Value::fromUint(static_cast<uint32_t>(vectorOf(vm, self, "length")->items.size()));
}

Avm2Value vSetLength(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    vectorOf(vm, self, "length")->setLength(vm, vm.toUint32(argAt(args, argc, 0)));
    return Avm2Value();
}

Avm2Value vFixed(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return Avm2Value::boolean(vectorOf(vm, self, "fixed")->fixed);
}

Avm2Value vSetFixed(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    vectorOf(vm, self, "fixed")->fixed = vm.toBoolean(argAt(args, argc, 0));
    return Avm2Value();
}

Avm2Value vPush(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2VectorObject* v = vectorOf(vm, self, "push");
    requireGrowable(vm, v);
    for (uint32_t i = 0; i < argc; ++i)
        v->items.push_back(v->convert(vm, args[i]));
    return Avm2Value::fromUint(static_cast<uint32_t>(v->items.size()));
}

Avm2Value vPop(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2VectorObject* v = vectorOf(vm, self, "pop");
    requireGrowable(vm, v);
    if (v->items.empty())
        return v->coercion == Avm2Coercion::Int || v->coercion == Avm2Coercion::Uint || v->coercion == Avm2Coercion::Number ? v->defaultValue() : Avm2Value();
    Avm2Value r = v->items.back();
    v->items.pop_back();
    return r;
}

Avm2Value vShift(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2VectorObject* v = vectorOf(vm, self, "shift");
    requireGrowable(vm, v);
    if (v->items.empty())
        return v->coercion == Avm2Coercion::Int || v->coercion == Avm2Coercion::Uint || v->coercion == Avm2Coercion::Number ? v->defaultValue() : Avm2Value();
    Avm2Value r = v->items.front();
    v->items.erase(v->items.begin());
    return r;
}

Avm2Value vUnshift(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2VectorObject* v = vectorOf(vm, self, "unshift");
    requireGrowable(vm, v);
    std::vector<Avm2Value> front;
    for (uint32_t i = 0; i < argc; ++i)
        front.push_back(v->convert(vm, args[i]));
    v->items.insert(v->items.begin(), front.begin(), front.end());
    return Avm2Value::fromUint(static_cast<uint32_t>(v->items.size()));
}

uint32_t clampIndex(Avm2Vm& vm, const Avm2Value* args, uint32_t argc, uint32_t i, double dflt, size_t len)
{
    double d = i < argc && !args[i].isUndefined() ? vm.toNumber(args[i]) : dflt;
    if (std::isnan(d))
        d = 0;
    d = std::trunc(d);
    if (d < 0)
        d = std::max(0.0, static_cast<double>(len) + d);
    return static_cast<uint32_t>(std::min(d, static_cast<double>(len)));
}

Avm2Value vInsertAt(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2VectorObject* v = vectorOf(vm, self, "insertAt");
    requireGrowable(vm, v);
    uint32_t at = clampIndex(vm, args, argc, 0, 0, v->items.size());
    v->items.insert(v->items.begin() + at, v->convert(vm, argAt(args, argc, 1)));
    return Avm2Value();
}

Avm2Value vRemoveAt(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2VectorObject* v = vectorOf(vm, self, "removeAt");
    requireGrowable(vm, v);
    double d = std::trunc(vm.toNumber(argAt(args, argc, 0)));
    if (d < 0)
        d = std::max(0.0, d + static_cast<double>(v->items.size()));
    if (!(d >= 0 && d < static_cast<double>(v->items.size())))
        vm.throwError(Avm2ErrorKind::RangeError, 1125,
            { vm.numberToString(d)->str(), vm.toString(Avm2Value::fromUint(static_cast<uint32_t>(v->items.size())))->str() });
    Avm2Value r = v->items[static_cast<size_t>(d)];
    v->items.erase(v->items.begin() + static_cast<ptrdiff_t>(d));
    return r;
}

Avm2Value vSplice(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2VectorObject* v = vectorOf(vm, self, "splice");
    Avm2VectorObject* removed = sameKind(vm, v);
    Avm2Value result = Avm2Value::object(removed);
    if (argc == 0)
        return result;
    size_t n = v->items.size();
    uint32_t start = clampIndex(vm, args, argc, 0, 0, n);
    double dc = argc > 1 ? vm.toNumber(args[1]) : static_cast<double>(n - start);
    uint32_t del = static_cast<uint32_t>(std::clamp(std::isnan(dc) ? 0.0 : std::trunc(dc), 0.0, static_cast<double>(n - start)));
    uint32_t add = argc > 2 ? argc - 2 : 0;
    if (v->fixed && add != del)
        vm.throwError(Avm2ErrorKind::RangeError, 1126);
    removed->items.assign(v->items.begin() + start, v->items.begin() + start + del);
    std::vector<Avm2Value> inserted;
    for (uint32_t i = 0; i < add; ++i)
        inserted.push_back(v->convert(vm, args[2 + i]));
    v->items.erase(v->items.begin() + start, v->items.begin() + start + del);
    v->items.insert(v->items.begin() + start, inserted.begin(), inserted.end());
    return result;
}

Avm2Value vSlice(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2VectorObject* v = vectorOf(vm, self, "slice");
    uint32_t from = clampIndex(vm, args, argc, 0, 0, v->items.size());
    uint32_t to = clampIndex(vm, args, argc, 1, 16777215, v->items.size());
    Avm2VectorObject* out = sameKind(vm, v);
    if (to > from)
        out->items.assign(v->items.begin() + from, v->items.begin() + to);
    return Avm2Value::object(out);
}

Avm2Value vConcat(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2VectorObject* v = vectorOf(vm, self, "concat");
    Avm2VectorObject* out = sameKind(vm, v);
    Avm2Value result = Avm2Value::object(out);
    out->items = v->items;
    for (uint32_t i = 0; i < argc; ++i) {
        Avm2Object* o = args[i].objectOrNull();
        // Any vector: its elements are converted one by one.
        if (!o || o->kind() != Avm2ObjectKind::Vector)
            vm.throwError(Avm2ErrorKind::TypeError, 1034, { vm.describe(args[i]), v->instanceClass()->dottedName() });
        for (const auto& item : static_cast<Avm2VectorObject*>(o)->items)
            out->items.push_back(out->convert(vm, item));
    }
    return result;
}

Avm2Value vReverse(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2VectorObject* v = vectorOf(vm, self, "reverse");
    std::reverse(v->items.begin(), v->items.end());
    return self;
}

Avm2Value vJoin(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2VectorObject* v = vectorOf(vm, self, "join");
    Avm2String* sep = argc > 0 && !args[0].isUndefined() ? vm.toString(args[0]) : vm.name(",");
    std::u16string out;
    for (size_t i = 0; i < v->items.size(); ++i) {
        if (i > 0)
            out += sep->view();
        out += vm.toString(v->items[i])->view();
        if (out.size() > vm.limits().maxStringLength)
            vm.throwError(Avm2ErrorKind::Error, 1000);
    }
    return Avm2Value::string(vm.newString(std::move(out)));
}

Avm2Value vToString(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return vJoin(vm, self, nullptr, 0);
}

Avm2Value vIndexOf(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2VectorObject* v = vectorOf(vm, self, "indexOf");
    double from = argc > 1 ? std::trunc(vm.toNumber(args[1])) : 0;
    if (std::isnan(from))
        from = 0;
    if (from < 0)
        from = std::max(0.0, static_cast<double>(v->items.size()) + from);
    for (size_t i = static_cast<size_t>(from); i < v->items.size(); ++i)
        if (vm.strictEquals(v->items[i], argAt(args, argc, 0)))
            return Avm2Value::fromInt(static_cast<int32_t>(i));
    return Avm2Value::fromInt(-1);
}

Avm2Value vLastIndexOf(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2VectorObject* v = vectorOf(vm, self, "lastIndexOf");
    if (v->items.empty())
        return Avm2Value::fromInt(-1);
    double from = argc > 1 ? std::trunc(vm.toNumber(args[1])) : 2147483647.0;
    if (std::isnan(from))
        from = 0;
    if (from < 0)
        from = static_cast<double>(v->items.size()) + from;
    if (from < 0)
        return Avm2Value::fromInt(-1);
    for (int64_t i = static_cast<int64_t>(std::min(from, static_cast<double>(v->items.size() - 1))); i >= 0; --i)
        if (vm.strictEquals(v->items[static_cast<size_t>(i)], argAt(args, argc, 0)))
            return Avm2Value::fromInt(static_cast<int32_t>(i));
    return Avm2Value::fromInt(-1);
}

enum class Walk { Every, Filter, ForEach, Map, Some };

template <Walk W>
Avm2Value vWalk(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2VectorObject* v = vectorOf(vm, self, "forEach");
    const Avm2Value& fn = args[0];
    Avm2Value thisArg = argAt(args, argc, 1);
    Avm2VectorObject* out = (W == Walk::Filter || W == Walk::Map) ? sameKind(vm, v) : nullptr;
    Avm2Value result = out ? Avm2Value::object(out) : Avm2Value();
    if (!fn.isObject())
        vm.throwError(Avm2ErrorKind::TypeError, 1034, { vm.describe(fn), u"Function" });
    for (size_t i = 0; i < v->items.size(); ++i) {
        Avm2Value item = v->items[i];
        Avm2Value a[3] = { item, Avm2Value::fromUint(static_cast<uint32_t>(i)), self };
        Avm2Value r = vm.call(fn, thisArg, a, 3);
        if (W == Walk::Every && !vm.toBoolean(r))
            return Avm2Value::boolean(false);
        if (W == Walk::Some && vm.toBoolean(r))
            return Avm2Value::boolean(true);
        if (W == Walk::Filter && vm.toBoolean(r))
            out->items.push_back(item);
        if (W == Walk::Map)
            out->items.push_back(out->convert(vm, r));
    }
    if (W == Walk::Every)
        return Avm2Value::boolean(true);
    if (W == Walk::Some)
        return Avm2Value::boolean(false);
    return result;
}

Avm2Value vSort(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2VectorObject* v = vectorOf(vm, self, "sort");
    std::vector<Avm2Value> items = v->items;
    if (Avm2ArraySort::sortList(vm, items, args, argc))
        v->items = std::move(items);
    return self;
}

void vectorMethods(Avm2ClassBuilder& b)
{
    b.getter("length", vLength)
        .setter("length", vSetLength)
        .getter("fixed", vFixed)
        .setter("fixed", vSetFixed)
        .as3Method("push", vPush, 0)
        .as3Method("pop", vPop, 0)
        .as3Method("shift", vShift, 0)
        .as3Method("unshift", vUnshift, 0)
        .as3Method("insertAt", vInsertAt, 2)
        .as3Method("removeAt", vRemoveAt, 1)
        .as3Method("splice", vSplice, 2)
        .as3Method("slice", vSlice, 2)
        .as3Method("concat", vConcat, 0)
        .as3Method("reverse", vReverse, 0)
        .as3Method("join", vJoin, 1)
        .as3Method("indexOf", vIndexOf, 2)
        .as3Method("lastIndexOf", vLastIndexOf, 2)
        .as3Method("every", vWalk<Walk::Every>, 2).needs(1)
        .as3Method("filter", vWalk<Walk::Filter>, 2).needs(1)
        .as3Method("forEach", vWalk<Walk::ForEach>, 2).needs(1)
        .as3Method("map", vWalk<Walk::Map>, 2).needs(1)
        .as3Method("some", vWalk<Walk::Some>, 2).needs(1)
        .as3Method("sort", vSort, 1)
        .protoMethod("toString", vToString, 0)
        .protoMethod("toLocaleString", vToString, 0);
}

Avm2Object* makeVector(Avm2Vm& vm, Avm2ClassObject* cls)
{
    auto* v = vm.heap().make<Avm2VectorObject>(cls->instanceTraits.get(), cls->prototype);
    Avm2ClassObject* param = cls->typeParam;
    v->coercion = param ? vm.coercionFor(param) : Avm2Coercion::Any;
    v->elementType = param && v->coercion == Avm2Coercion::Class ? param : nullptr;
    return v;
}

Avm2Value vectorConstruct(Avm2Vm& vm, Avm2ClassObject* cls, const Avm2Value* args, uint32_t argc)
{
    auto* v = static_cast<Avm2VectorObject*>(vm.createInstance(cls));
    Avm2Value result = Avm2Value::object(v);
    v->setLength(vm, argc > 0 ? vm.toUint32(args[0]) : 0);
    v->fixed = argc > 1 && vm.toBoolean(args[1]);
    return result;
}

Avm2Value vectorCall(Avm2Vm& vm, Avm2ClassObject* cls, const Avm2Value* args, uint32_t argc)
{
    if (argc != 1)
        vm.throwError(Avm2ErrorKind::ArgumentError, 1112, { vm.intToString(static_cast<int32_t>(argc))->str() });
    Avm2Object* o = args[0].objectOrNull();
    if (o && o->instanceClass() == cls)
        return args[0];
    auto* v = static_cast<Avm2VectorObject*>(vm.createInstance(cls));
    Avm2Value result = Avm2Value::object(v);
    if (Avm2ArrayObject* a = asArray(args[0])) {
        for (uint32_t i = 0; i < a->length(); ++i)
            v->items.push_back(v->convert(vm, a->get(i)));
    } else if (o && o->kind() == Avm2ObjectKind::Vector) {
        for (const auto& item : static_cast<Avm2VectorObject*>(o)->items)
            v->items.push_back(v->convert(vm, item));
    } else if (o && o->kind() != Avm2ObjectKind::Function && o->kind() != Avm2ObjectKind::Class) {
        // Any other object counts as a list: its length and its elements.
        uint32_t n = vm.toUint32(vm.getPublic(args[0], "length"));
        for (uint32_t i = 0; i < n; ++i)
            v->items.push_back(v->convert(vm, vm.getIndex(args[0], i)));
    } else {
        vm.throwError(Avm2ErrorKind::TypeError, 1034, { vm.describe(args[0]), cls->dottedName() });
    }
    return result;
}

Avm2ClassObject* applyVector(Avm2Vm& vm, Avm2ClassObject* generic, Avm2ClassObject* param)
{
    for (const auto& [p, c] : generic->applied)
        if (p == param)
            return c;
    const Avm2Builtins& b = vm.builtins();
    std::u16string inner = param ? param->qualifiedName() : u"*";
    std::string name = "__AS3__.vec::Vector.<" + vm.newString(inner)->utf8() + ">";
    bool numeric = param == b.intClass || param == b.uintClass || param == b.numberClass;
    Avm2ClassObject* base = b.objectClass;
    if (param && !numeric)
        base = applyVector(vm, generic, nullptr);
    Avm2ClassBuilder cb(vm, name, base, false, true);
    Avm2ClassObject* cls = cb.cls();
    cls->genericBase = generic;
    cls->typeParam = param;
    cls->factory = makeVector;
    cb.construct(vectorConstruct).call(vectorCall);
    if (base == b.objectClass)
        vectorMethods(cb);
    generic->applied.emplace_back(param, cls);
    return cls;
}

Avm2ClassObject* applyTypeHook(Avm2Vm& vm, Avm2ClassObject* generic, Avm2ClassObject* param)
{
    if (!generic->name || generic->name != vm.name("Vector") || generic->typeParam || generic->genericBase)
        return nullptr;
    return applyVector(vm, generic, param);
}

Avm2Value genericConstruct(Avm2Vm& vm, Avm2ClassObject* cls, const Avm2Value* args, uint32_t argc)
{
    return vectorConstruct(vm, applyVector(vm, cls, nullptr), args, argc);
}

}  // namespace

void installVectorClass(Avm2Vm& vm)
{
    Avm2ClassBuilder b(vm, "__AS3__.vec::Vector", vm.builtins().objectClass, false, true);
    b.construct(genericConstruct);
    Avm2ClassObject* generic = b.done();
    vm.applyTypeHook_ = applyTypeHook;
    // The numeric vectors exist from the start under their own names too.
    applyVector(vm, generic, nullptr);
    applyVector(vm, generic, vm.builtins().intClass);
    applyVector(vm, generic, vm.builtins().uintClass);
    applyVector(vm, generic, vm.builtins().numberClass);
}

}  // namespace player
