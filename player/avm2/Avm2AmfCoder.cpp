#include "player/avm2/Avm2AmfCoder.h"

#include "player/avm2/Avm2AmfReader.h"
#include "player/avm2/Avm2AmfWriter.h"
#include "player/avm2/Avm2Builtins.h"
#include "player/avm2/Avm2ByteArrayObject.h"
#include "player/avm2/Avm2ClassObject.h"
#include "player/avm2/Avm2FunctionObject.h"
#include "player/avm2/Avm2Heap.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2Vm.h"

#include <unordered_map>

namespace player {

namespace {

const char kStateKey = 0;

/// The aliases of registerClassAlias, both ways.
class AliasTable : public Avm2Cell {
public:
    std::unordered_map<const Avm2String*, Avm2ClassObject*> classes;
    std::unordered_map<const Avm2ClassObject*, Avm2String*> aliases;

    void trace(Avm2Heap& heap) const override
    {
        for (const auto& [alias, cls] : classes) {
            heap.mark(alias);
            heap.mark(cls);
        }
        for (const auto& [cls, alias] : aliases) {
            heap.mark(cls);
            heap.mark(alias);
        }
    }
    size_t cellBytes() const override { return sizeof(*this) + (classes.size() + aliases.size()) * 48; }
};

AliasTable* tableOf(Avm2Vm& vm)
{
    auto* t = static_cast<AliasTable*>(vm.libraryState(&kStateKey));
    if (!t) {
        t = vm.heap().make<AliasTable>();
        vm.setLibraryState(&kStateKey, t);
    }
    return t;
}

Avm2ClassObject* classArg(Avm2Vm& vm, const Avm2Value& v)
{
    Avm2Object* o = v.objectOrNull();
    if (!o || o->kind() != Avm2ObjectKind::Class)
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { u"classObject" });
    return static_cast<Avm2ClassObject*>(o);
}

Avm2Value nRegisterClassAlias(Avm2Vm& vm, const Avm2Value&, const Avm2Value* args, uint32_t argc)
{
    Avm2Value alias = vm.coerceString(argAt(args, argc, 0));
    if (!alias.isString())
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { u"aliasName" });
    Avm2AmfCoder::registerAlias(vm, vm.intern(alias.asString()), classArg(vm, argAt(args, argc, 1)));
    return Avm2Value();
}

Avm2Value nGetClassByAlias(Avm2Vm& vm, const Avm2Value&, const Avm2Value* args, uint32_t argc)
{
    Avm2Value alias = vm.coerceString(argAt(args, argc, 0));
    if (!alias.isString())
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { u"aliasName" });
    Avm2ClassObject* cls = Avm2AmfCoder::classOfAlias(vm, vm.intern(alias.asString()));
    if (!cls)
        vm.throwError(Avm2ErrorKind::ReferenceError, 1014, { std::u16string(alias.asString()->view()) });
    return Avm2Value::object(cls);
}

void defineNetFunction(Avm2Vm& vm, const char* name, Avm2NativeFn fn, int length)
{
    Avm2Method* m = vm.nativeMethod(fn, length, vm.name(std::string("flash.net::") + name));
    m->required = static_cast<uint32_t>(length);
    vm.defineGlobal(vm.internNs(Avm2NsKind::Public, vm.name("flash.net")), vm.name(name),
        Avm2Value::object(vm.newFunction(m, nullptr)));
}

}  // namespace

Avm2Value Avm2AmfCoder::read(Avm2Vm& vm, Avm2ByteArrayObject& bytes)
{
    Avm2AmfReader r(vm, bytes);
    return bytes.objectEncoding == 0 ? r.readAmf0() : r.readAmf3();
}

void Avm2AmfCoder::write(Avm2Vm& vm, Avm2ByteArrayObject& bytes, const Avm2Value& v)
{
    Avm2AmfWriter w(vm, bytes);
    if (bytes.objectEncoding == 0)
        w.writeAmf0(v);
    else
        w.writeAmf3(v);
}

void Avm2AmfCoder::registerAlias(Avm2Vm& vm, Avm2String* alias, Avm2ClassObject* cls)
{
    AliasTable* t = tableOf(vm);
    t->classes[alias] = cls;
    t->aliases[cls] = alias;
}

Avm2ClassObject* Avm2AmfCoder::classOfAlias(Avm2Vm& vm, const Avm2String* alias)
{
    AliasTable* t = tableOf(vm);
    auto it = t->classes.find(vm.intern(alias));
    return it == t->classes.end() ? nullptr : it->second;
}

Avm2String* Avm2AmfCoder::aliasOfClass(Avm2Vm& vm, const Avm2ClassObject* cls)
{
    AliasTable* t = tableOf(vm);
    auto it = t->aliases.find(cls);
    return it == t->aliases.end() ? nullptr : it->second;
}

void installAmfFunctions(Avm2Vm& vm)
{
    defineNetFunction(vm, "registerClassAlias", nRegisterClassAlias, 2);
    defineNetFunction(vm, "getClassByAlias", nGetClassByAlias, 1);
}

}  // namespace player
