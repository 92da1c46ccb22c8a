// Vector.<T>: the generic class __AS3__.vec::Vector, its four classes of the
// player (Vector.<int>, Vector.<uint>, Vector.<Number> and Vector.<*>) and the
// classes Vector.<T> of every other T, made on first use as subclasses of
// Vector.<*> (so a Vector.<String> is a Vector.<*>, a Vector.<int> is not).
// The methods live in Avm2VectorMethods.cpp.

#include "player/avm2/Avm2Builtins.h"

#include "player/avm2/Avm2ArrayObject.h"
#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2VectorClasses.h"
#include "player/avm2/Avm2VectorObject.h"
#include "player/avm2/Avm2Vm.h"

#include <cmath>
#include <unordered_map>

namespace player {

namespace {

const char kStateKey = 0;

/// The Vector classes of one machine.
class VectorTypes : public Avm2Cell {
public:
    Avm2ClassObject* generic = nullptr;
    Avm2ClassObject* anyClass = nullptr;
    Avm2ClassObject* intClass = nullptr;
    Avm2ClassObject* uintClass = nullptr;
    Avm2ClassObject* numberClass = nullptr;
    std::unordered_map<Avm2ClassObject*, Avm2ClassObject*> applied;

    void trace(Avm2Heap& heap) const override
    {
        heap.mark(generic);
        heap.mark(anyClass);
        heap.mark(intClass);
        heap.mark(uintClass);
        heap.mark(numberClass);
        for (const auto& [param, cls] : applied) {
            heap.mark(param);
            heap.mark(cls);
        }
    }
    size_t cellBytes() const override { return sizeof(*this) + applied.size() * 32; }
};

VectorTypes* typesOf(Avm2Vm& vm)
{
    return static_cast<VectorTypes*>(vm.libraryState(&kStateKey));
}

Avm2VectorObject::Elem elemFor(Avm2Vm& vm, Avm2ClassObject* param)
{
    const Avm2Builtins& b = vm.builtins();
    if (!param)
        return Avm2VectorObject::Elem::Any;
    if (param == b.intClass)
        return Avm2VectorObject::Elem::Int;
    if (param == b.uintClass)
        return Avm2VectorObject::Elem::Uint;
    if (param == b.numberClass)
        return Avm2VectorObject::Elem::Number;
    return Avm2VectorObject::Elem::Typed;
}

/// The class that says what a vector class holds (itself, or a script class below it).
Avm2ClassObject* vectorClassOf(Avm2ClassObject* cls)
{
    for (Avm2ClassObject* c = cls; c; c = c->base) {
        if (c->genericBase)
            return c;
    }
    return nullptr;
}

Avm2Object* makeVector(Avm2Vm& vm, Avm2ClassObject* cls)
{
    Avm2ClassObject* vc = vectorClassOf(cls);
    Avm2ClassObject* param = vc ? vc->typeParam : nullptr;
    return vm.heap().make<Avm2VectorObject>(cls->instanceTraits.get(), cls->prototype, elemFor(vm, param), param);
}

uint32_t lengthArg(Avm2Vm& vm, const Avm2Value& v)
{
    return v.isUndefined() ? 0 : vm.toUint32(v);
}

Avm2Value vectorConstruct(Avm2Vm& vm, Avm2ClassObject* cls, const Avm2Value* args, uint32_t argc)
{
    VectorTypes* t = typesOf(vm);
    if (cls == t->generic)
        cls = t->anyClass;
    uint32_t n = lengthArg(vm, argAt(args, argc, 0));
    bool fixed = vm.toBoolean(argAt(args, argc, 1));
    auto* v = static_cast<Avm2VectorObject*>(vm.createInstance(cls));
    Avm2Value result = Avm2Value::object(v);
    v->resize(vm, n);
    v->fixed = fixed;
    return result;
}

/// Vector.<T>(value): the same vector when it is one of the class, else a new
/// one with the elements of an Array or another Vector converted.
Avm2Value vectorCall(Avm2Vm& vm, Avm2ClassObject* cls, const Avm2Value* args, uint32_t argc)
{
    VectorTypes* t = typesOf(vm);
    if (cls == t->generic)
        cls = t->anyClass;
    if (argc != 1)
        vm.throwError(Avm2ErrorKind::ArgumentError, 1112, { std::u16string(vm.intToString(static_cast<int32_t>(argc))->view()) });
    const Avm2Value& src = args[0];
    Avm2VectorObject* sv = asVector(src);
    if (sv && sv->instanceClass() == cls)
        return src;
    if (!src.isObject())
        vm.throwError(Avm2ErrorKind::TypeError, 1034, { vm.describe(src), cls->dottedName() });
    // An Array, another Vector, or any object with a length and elements.
    Avm2ArrayObject* sa = asArray(src);
    auto* v = static_cast<Avm2VectorObject*>(vm.createInstance(cls));
    Avm2Value result = Avm2Value::object(v);
    uint32_t n = sv ? sv->length() : sa ? sa->length() : vm.toUint32(vm.getPublic(src, "length"));
    v->reserveMore(vm, n);
    for (uint32_t i = 0; i < n; ++i) {
        Avm2Value e = sv ? sv->items()[i] : sa ? sa->get(i) : vm.getIndex(src, i);
        v->items().push_back(v->coerceElement(vm, e));
    }
    return result;
}

Avm2ClassObject* buildVectorClass(Avm2Vm& vm, const char* qualifiedName, Avm2ClassObject* generic,
                                  Avm2ClassObject* param)
{
    Avm2ClassBuilder b(vm, qualifiedName, vm.builtins().objectClass, false, true);
    b.factory(makeVector).construct(vectorConstruct).call(vectorCall);
    b.cls()->genericBase = generic;
    b.cls()->typeParam = param;
    addVectorMembers(b);
    return b.done();
}

Avm2ClassObject* applyType(Avm2Vm& vm, Avm2ClassObject* generic, Avm2ClassObject* param)
{
    VectorTypes* t = typesOf(vm);
    if (!t || generic != t->generic)
        return nullptr;
    Avm2VectorObject::Elem e = elemFor(vm, param);
    switch (e) {
    case Avm2VectorObject::Elem::Int: return t->intClass;
    case Avm2VectorObject::Elem::Uint: return t->uintClass;
    case Avm2VectorObject::Elem::Number: return t->numberClass;
    case Avm2VectorObject::Elem::Any: return t->anyClass;
    case Avm2VectorObject::Elem::Typed: break;
    }
    auto it = t->applied.find(param);
    if (it != t->applied.end())
        return it->second;
    std::u16string n = u"Vector.<" + param->qualifiedName() + u">";
    Avm2ClassObject* cls = vm.newNativeClass(vm.intern(n), t->anyClass->ns, t->anyClass, false, true);
    cls->nativeConstruct = vectorConstruct;
    cls->nativeCall = vectorCall;
    cls->genericBase = generic;
    cls->typeParam = param;
    t->applied.emplace(param, cls);
    return cls;
}

}  // namespace

Avm2Value definitionByName(Avm2Vm& vm, std::u16string_view name, int depth)
{
    size_t open = name.find(u".<");
    if (open == std::u16string_view::npos || name.empty() || name.back() != u'>' || depth > 32)
        return vm.getDefinition(name);
    std::u16string_view base = name.substr(0, open), inner = name.substr(open + 2, name.size() - open - 3);
    VectorTypes* t = typesOf(vm);
    if (!t || (base != u"Vector" && base != u"__AS3__.vec::Vector" && base != u"__AS3__.vec.Vector"))
        return vm.getDefinition(name);  // a name that only looks like a type application
    Avm2ClassObject* param = nullptr;
    if (inner != u"*") {
        Avm2Object* p = definitionByName(vm, inner, depth + 1).objectOrNull();
        if (!p || p->kind() != Avm2ObjectKind::Class)
            return vm.getDefinition(name);
        param = static_cast<Avm2ClassObject*>(p);
    }
    return Avm2Value::object(applyType(vm, t->generic, param));
}

void installVectorClasses(Avm2Vm& vm)
{
    auto* t = vm.heap().make<VectorTypes>();
    vm.setLibraryState(&kStateKey, t);
    Avm2ClassBuilder g(vm, "__AS3__.vec::Vector", vm.builtins().objectClass, false, true);
    g.construct(vectorConstruct).call(vectorCall);
    t->generic = g.done();
    const Avm2Builtins& b = vm.builtins();
    t->anyClass = buildVectorClass(vm, "__AS3__.vec::Vector.<*>", t->generic, nullptr);
    t->intClass = buildVectorClass(vm, "__AS3__.vec::Vector.<int>", t->generic, b.intClass);
    t->uintClass = buildVectorClass(vm, "__AS3__.vec::Vector.<uint>", t->generic, b.uintClass);
    t->numberClass = buildVectorClass(vm, "__AS3__.vec::Vector.<Number>", t->generic, b.numberClass);
    // The player's own names of the four classes, internal to their package.
    const Avm2Namespace* internal = vm.internNs(Avm2NsKind::PackageInternal, vm.name("__AS3__.vec"));
    vm.defineGlobal(internal, vm.name("Vector$object"), Avm2Value::object(t->anyClass));
    vm.defineGlobal(internal, vm.name("Vector$int"), Avm2Value::object(t->intClass));
    vm.defineGlobal(internal, vm.name("Vector$uint"), Avm2Value::object(t->uintClass));
    vm.defineGlobal(internal, vm.name("Vector$double"), Avm2Value::object(t->numberClass));
    vm.applyTypeHook_ = applyType;
}

}  // namespace player
