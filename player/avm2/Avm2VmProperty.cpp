// The property algorithm: a name is looked up in the traits of the value
// (slots, methods, accessors), then in indexed storage, then among the
// dynamic properties of the object and its prototype chain.

#include "player/avm2/Avm2Vm.h"

#include "player/avm2/Avm2ArrayObject.h"
#include "player/avm2/Avm2ClassObject.h"
#include "player/avm2/Avm2FunctionObject.h"
#include "player/avm2/Avm2Object.h"
#include "player/avm2/Avm2ScopeChain.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2Utf.h"

namespace player {

Avm2ClassObject* Avm2Vm::classOf(const Avm2Value& v)
{
    switch (v.type()) {
    case Avm2Type::Undefined:
    case Avm2Type::Null:
        return nullptr;
    case Avm2Type::Boolean:
        return builtins_.booleanClass;
    case Avm2Type::Int:
        return builtins_.intClass;
    case Avm2Type::Number: {
        double d = v.asDouble();
        if (d >= -2147483648.0 && d <= 2147483647.0 && d == static_cast<double>(static_cast<int32_t>(d))
            && !(d == 0 && std::signbit(d)))
            return builtins_.intClass;
        return builtins_.numberClass;
    }
    case Avm2Type::String:
        return builtins_.stringClass;
    case Avm2Type::Object: {
        Avm2Object* o = v.asObject();
        if (Avm2ClassObject* c = o->instanceClass())
            return c;
        if (o->kind() == Avm2ObjectKind::Class)
            return builtins_.classClass;
        if (o->kind() == Avm2ObjectKind::Function)
            return builtins_.functionClass;
        return builtins_.objectClass;
    }
    }
    return nullptr;
}

const Avm2Traits* Avm2Vm::traitsOf(const Avm2Value& v)
{
    if (v.isObject())
        return v.asObject()->traits();
    Avm2ClassObject* c = classOf(v);
    return c ? c->instanceTraits.get() : nullptr;
}

Avm2Object* Avm2Vm::protoOf(const Avm2Value& v)
{
    if (v.isObject())
        return v.asObject()->proto();
    // Every number, int or not, delegates to Number.prototype.
    if (v.isNumber())
        return builtins_.numberClass ? builtins_.numberClass->prototype : nullptr;
    Avm2ClassObject* c = classOf(v);
    return c ? c->prototype : nullptr;
}

std::u16string Avm2Vm::nameForError(const Avm2Multiname& mn)
{
    std::u16string n = mn.name ? std::u16string(mn.name->view()) : u"*";
    if (!mn.nsSet && mn.ns && !mn.ns->uri->empty() && mn.ns->kind != Avm2NsKind::Private)
        return std::u16string(mn.ns->uri->view()) + u"::" + n;
    return n;
}

std::u16string Avm2Vm::typeNameForError(const Avm2Value& obj)
{
    if (obj.isObject()) {
        Avm2Object* o = obj.asObject();
        if (o->kind() == Avm2ObjectKind::Class)
            return static_cast<Avm2ClassObject*>(o)->dottedName() + u"$";
        if (o->kind() == Avm2ObjectKind::Global)
            return u"global";
        if (o->kind() == Avm2ObjectKind::Function && static_cast<Avm2FunctionObject*>(o)->isMethodClosure)
            return u"MethodClosure";
        if (o->kind() == Avm2ObjectKind::Activation)
            return u"Object";
    }
    if (obj.isNumber())
        return u"Number";
    Avm2ClassObject* c = classOf(obj);
    return c ? c->dottedName() : u"Object";
}

Avm2Value Avm2Vm::getSlotOrAccessor(const Avm2Value& obj, const Avm2Traits* t, const Avm2Binding& b,
                                    const Avm2Multiname& mn)
{
    switch (b.kind) {
    case Avm2Binding::Slot:
    case Avm2Binding::Const:
        if (obj.isObject() && b.index < obj.asObject()->slotCount())
            return obj.asObject()->slot(b.index);
        return Avm2Value();
    case Avm2Binding::Method:
        return Avm2Value::object(methodClosure(obj, t->methods[b.index]));
    case Avm2Binding::Accessor: {
        if (b.getter < 0)
            throwError(Avm2ErrorKind::ReferenceError, 1077, { nameForError(mn), typeNameForError(obj) });
        const Avm2MethodEntry& e = t->methods[static_cast<size_t>(b.getter)];
        return invoke(e.method, e.scope, obj, nullptr, 0);
    }
    default:
        return Avm2Value();
    }
}

void Avm2Vm::setBinding(const Avm2Value& obj, const Avm2Traits* t, const Avm2Binding& b, const Avm2Multiname& mn,
                        const Avm2Value& v, bool init)
{
    switch (b.kind) {
    case Avm2Binding::Const:
        if (!init)
            throwError(Avm2ErrorKind::ReferenceError, 1074, { nameForError(mn), typeNameForError(obj) });
        [[fallthrough]];
    case Avm2Binding::Slot: {
        if (!obj.isObject() || b.index >= obj.asObject()->slotCount())
            return;
        const Avm2SlotInfo& s = t->slots[b.index];
        Avm2Value stored = v;
        if (s.coercion != Avm2Coercion::Any) {
            if (s.coercion == Avm2Coercion::Class && !s.typeResolved && s.typeUnit) {
                s.type = resolveClass(s.typeUnit, s.typeName, false);
                s.typeResolved = s.type != nullptr;
            }
            stored = coerceTo(v, s.coercion, s.type);
        }
        obj.asObject()->slot(b.index) = stored;
        return;
    }
    case Avm2Binding::Method:
        throwError(Avm2ErrorKind::ReferenceError, 1037, { nameForError(mn), typeNameForError(obj) });
    case Avm2Binding::Accessor: {
        if (b.setter < 0)
            throwError(Avm2ErrorKind::ReferenceError, 1074, { nameForError(mn), typeNameForError(obj) });
        const Avm2MethodEntry& e = t->methods[static_cast<size_t>(b.setter)];
        invoke(e.method, e.scope, obj, &v, 1);
        return;
    }
    default:
        return;
    }
}

Avm2Value Avm2Vm::getDynamicChain(const Avm2Value& obj, const Avm2Multiname& mn, bool& found)
{
    found = false;
    Avm2Value out;
    if (!mn.name || !mn.hasPublicNs())
        return out;
    Avm2Object* o = obj.objectOrNull();
    uint32_t index = 0;
    bool isIndex = arrayIndex(mn.name->view(), index);
    auto lookIn = [&](Avm2Object* p) {
        if (isIndex && p->hasIndexedStorage() && p->getIndexed(*this, index, out))
            return true;
        return p->getDynamic(*this, mn.name, out);
    };
    if (o && o->getDynamic(*this, mn.name, out)) {
        found = true;
        return out;
    }
    for (Avm2Object* p = o ? o->proto() : protoOf(obj); p; p = p->proto()) {
        if (lookIn(p)) {
            found = true;
            return out;
        }
    }
    return out;
}

Avm2Value Avm2Vm::getProperty(const Avm2Value& obj, const Avm2Multiname& mn, Avm2PropCache* cache)
{
    if (obj.isNullish())
        throwError(Avm2ErrorKind::TypeError, obj.isNull() ? 1009 : 1010);
    Avm2Object* o = obj.objectOrNull();
    if (o && o->proxyFirst()) {
        Avm2Value out;
        Avm2Value nameValue = (mn.flags & Avm2Multiname::HasValue) ? mn.value : mn.name ? Avm2Value::string(mn.name) : Avm2Value();
        if (o->proxyGet(*this, mn, nameValue, out))
            return out;
    }
    const Avm2Traits* t = o ? o->traits() : traitsOf(obj);
    if (t && mn.name) {
        Avm2Binding b = t->find(mn);
        if (b.found()) {
            if (cache && !(o && o->proxyFirst())) {
                cache->traits = t;
                cache->binding = b;
            }
            return getSlotOrAccessor(obj, t, b, mn);
        }
    }
    if (o && o->isProxy()) {
        Avm2Value out;
        Avm2Value nameValue = (mn.flags & Avm2Multiname::HasValue) ? mn.value : mn.name ? Avm2Value::string(mn.name) : Avm2Value();
        if (o->proxyGet(*this, mn, nameValue, out))
            return out;
    }
    if (o && mn.name && o->hasIndexedStorage() && mn.hasPublicNs()) {
        uint32_t index;
        if (arrayIndex(mn.name->view(), index)) {
            Avm2Value out;
            if (o->getIndexed(*this, index, out))
                return out;
        }
    }
    bool found;
    Avm2Value v = getDynamicChain(obj, mn, found);
    if (found)
        return v;
    if (o ? !o->isDynamic() : true)
        throwError(Avm2ErrorKind::ReferenceError, 1069, { nameForError(mn), typeNameForError(obj) });
    // A dynamic object has no property of the any-name, nor dynamic ones outside
    // the public namespace (which the player's interpreter looks up as public).
    if (mn.isAnyName())
        throwError(Avm2ErrorKind::ReferenceError, 1081, { nameForError(mn), typeNameForError(obj) });
    if (!mn.hasPublicNs()) {
        if (!frames_.empty() && frames_.back().method && frames_.back().method->interpreted && mn.name) {
            Avm2Multiname pub = publicName(mn.name);
            return getProperty(obj, pub);
        }
        throwError(Avm2ErrorKind::ReferenceError, 1081, { nameForError(mn), typeNameForError(obj) });
    }
    return Avm2Value();
}

void Avm2Vm::setProperty(const Avm2Value& obj, const Avm2Multiname& mn, const Avm2Value& v, Avm2PropCache* cache,
                         bool init)
{
    if (obj.isNullish())
        throwError(Avm2ErrorKind::TypeError, obj.isNull() ? 1009 : 1010);
    Avm2Object* o = obj.objectOrNull();
    if (o && o->proxyFirst()) {
        Avm2Value nameValue = (mn.flags & Avm2Multiname::HasValue) ? mn.value : mn.name ? Avm2Value::string(mn.name) : Avm2Value();
        if (o->proxySet(*this, mn, nameValue, v))
            return;
    }
    const Avm2Traits* t = o ? o->traits() : traitsOf(obj);
    if (t && mn.name) {
        Avm2Binding b = t->find(mn);
        if (b.found()) {
            if (cache && !(o && o->proxyFirst())) {
                cache->traits = t;
                cache->binding = b;
            }
            setBinding(obj, t, b, mn, v, init);
            return;
        }
    }
    if (o && o->isProxy()) {
        Avm2Value nameValue = (mn.flags & Avm2Multiname::HasValue) ? mn.value : mn.name ? Avm2Value::string(mn.name) : Avm2Value();
        if (o->proxySet(*this, mn, nameValue, v))
            return;
    }
    if (o && mn.name && mn.hasPublicNs()) {
        if (o->hasIndexedStorage()) {
            uint32_t index;
            if (arrayIndex(mn.name->view(), index) && o->setIndexed(*this, index, v))
                return;
        }
        if (o->isDynamic()) {
            o->setDynamic(*this, mn.name, v);
            return;
        }
    }
    throwError(Avm2ErrorKind::ReferenceError, 1056, { nameForError(mn), typeNameForError(obj) });
}

bool Avm2Vm::deleteProperty(const Avm2Value& obj, const Avm2Multiname& mn)
{
    if (obj.isNullish())
        throwError(Avm2ErrorKind::TypeError, obj.isNull() ? 1009 : 1010);
    Avm2Object* o = obj.objectOrNull();
    if (!o)
        return false;
    if (o->isProxy()) {
        Avm2Value nameValue = (mn.flags & Avm2Multiname::HasValue) ? mn.value : mn.name ? Avm2Value::string(mn.name) : Avm2Value();
        if (o->proxyFirst() || !(mn.name && o->traits() && o->traits()->find(mn).found()))
            return o->proxyDelete(*this, mn, nameValue);
    }
    if (mn.name && o->traits() && o->traits()->find(mn).found())
        return false;
    if (!mn.name || !mn.hasPublicNs())
        return false;
    if (o->hasIndexedStorage()) {
        uint32_t index;
        if (arrayIndex(mn.name->view(), index) && o->deleteIndexed(*this, index))
            return true;
    }
    if (!o->isDynamic())
        return false;
    return o->deleteDynamic(*this, mn.name);
}

bool Avm2Vm::hasProperty(const Avm2Value& obj, const Avm2Multiname& mn)
{
    if (obj.isNullish())
        throwError(Avm2ErrorKind::TypeError, obj.isNull() ? 1009 : 1010);
    Avm2Object* o = obj.objectOrNull();
    if (o && o->isProxy()) {
        Avm2Value nameValue = (mn.flags & Avm2Multiname::HasValue) ? mn.value : mn.name ? Avm2Value::string(mn.name) : Avm2Value();
        return o->proxyHas(*this, mn, nameValue);
    }
    return hasBinding(obj, mn);
}

bool Avm2Vm::hasBinding(const Avm2Value& obj, const Avm2Multiname& mn)
{
    Avm2Object* o = obj.objectOrNull();
    if (o && o->proxyFirst()) {
        Avm2Value nameValue = (mn.flags & Avm2Multiname::HasValue) ? mn.value : mn.name ? Avm2Value::string(mn.name) : Avm2Value();
        return o->proxyHas(*this, mn, nameValue);
    }
    if (!mn.name)
        return false;
    const Avm2Traits* t = o ? o->traits() : traitsOf(obj);
    if (t && t->find(mn).found())
        return true;
    if (!mn.hasPublicNs())
        return false;
    if (o && o->hasIndexedStorage()) {
        uint32_t index;
        if (arrayIndex(mn.name->view(), index) && o->hasIndexed(*this, index))
            return true;
    }
    if (o && o->hasDynamic(*this, mn.name))
        return true;
    for (Avm2Object* p = o ? o->proto() : protoOf(obj); p; p = p->proto())
        if (p->hasDynamic(*this, mn.name))
            return true;
    return false;
}

Avm2Value Avm2Vm::callProperty(const Avm2Value& obj, const Avm2Multiname& mn, const Avm2Value* args, uint32_t argc,
                               bool lex, Avm2PropCache* cache)
{
    if (obj.isNullish())
        throwError(Avm2ErrorKind::TypeError, obj.isNull() ? 1009 : 1010);
    Avm2Object* o = obj.objectOrNull();
    const Avm2Traits* t = o ? o->traits() : traitsOf(obj);
    if (t && mn.name) {
        Avm2Binding b = t->find(mn);
        if (b.found()) {
            if (cache) {
                cache->traits = t;
                cache->binding = b;
            }
            if (b.kind == Avm2Binding::Method) {
                const Avm2MethodEntry& e = t->methods[b.index];
                return invoke(e.method, e.scope, obj, args, argc);
            }
            Avm2Value fn = getSlotOrAccessor(obj, t, b, mn);
            if (!fn.isObject())
                throwError(Avm2ErrorKind::TypeError, 1006, { nameForError(mn) });
            return call(fn, lex ? Avm2Value::null() : obj, args, argc);
        }
    }
    if (o && o->isProxy()) {
        Avm2Value out;
        Avm2Value nameValue = (mn.flags & Avm2Multiname::HasValue) ? mn.value : mn.name ? Avm2Value::string(mn.name) : Avm2Value();
        if (o->proxyCall(*this, mn, nameValue, args, argc, out))
            return out;
    }
    Avm2Value fn;
    bool found = false;
    if (o && mn.name && o->hasIndexedStorage()) {
        uint32_t index;
        if (arrayIndex(mn.name->view(), index))
            found = o->getIndexed(*this, index, fn);
    }
    if (!found)
        fn = getDynamicChain(obj, mn, found);
    if (!found && (o ? !o->isDynamic() : true))
        throwError(Avm2ErrorKind::ReferenceError, 1069, { nameForError(mn), typeNameForError(obj) });
    if (!fn.isObject())
        throwError(Avm2ErrorKind::TypeError, 1006, { nameForError(mn) });
    return call(fn, lex ? Avm2Value::null() : obj, args, argc);
}

Avm2Value Avm2Vm::constructProperty(const Avm2Value& obj, const Avm2Multiname& mn, const Avm2Value* args,
                                    uint32_t argc)
{
    Avm2Value ctor = getProperty(obj, mn);
    if (!ctor.isObject())
        throwError(Avm2ErrorKind::TypeError, 1007);
    return construct(ctor, args, argc);
}

Avm2Value Avm2Vm::getPublic(const Avm2Value& obj, Avm2String* n)
{
    Avm2Multiname mn = publicName(intern(n));
    mn.nsSet = nullptr;
    if (obj.isNullish())
        throwError(Avm2ErrorKind::TypeError, obj.isNull() ? 1009 : 1010);
    Avm2Object* o = obj.objectOrNull();
    if (o && o->isDynamic()) {
        return getProperty(obj, mn);
    }
    // Sealed values answer undefined for names they lack (no error from the engine's own lookups).
    const Avm2Traits* t = o ? o->traits() : traitsOf(obj);
    if (t && t->find(mn).found())
        return getProperty(obj, mn);
    if (o && o->isProxy())
        return getProperty(obj, mn);
    bool found;
    return getDynamicChain(obj, mn, found);
}

void Avm2Vm::setPublic(const Avm2Value& obj, Avm2String* n, const Avm2Value& v)
{
    setProperty(obj, publicName(intern(n)), v);
}

Avm2Value Avm2Vm::getIndex(const Avm2Value& obj, uint32_t i)
{
    if (Avm2Object* o = obj.objectOrNull()) {
        Avm2Value out;
        if (o->hasIndexedStorage() && o->getIndexed(*this, i, out))
            return out;
    }
    return getPublic(obj, intern(toString(Avm2Value::fromUint(i))));
}

void Avm2Vm::setIndex(const Avm2Value& obj, uint32_t i, const Avm2Value& v)
{
    if (Avm2Object* o = obj.objectOrNull()) {
        if (o->hasIndexedStorage() && o->setIndexed(*this, i, v))
            return;
    }
    setPublic(obj, intern(toString(Avm2Value::fromUint(i))), v);
}

Avm2Value Avm2Vm::getSuper(const Avm2Value& self, Avm2ClassObject* cls, const Avm2Multiname& mn)
{
    if (self.isNullish())
        throwError(Avm2ErrorKind::TypeError, self.isNull() ? 1009 : 1010);
    Avm2ClassObject* base = cls ? cls->base : nullptr;
    const Avm2Traits* t = base ? base->instanceTraits.get() : nullptr;
    if (t && mn.name) {
        Avm2Binding b = t->find(mn);
        if (b.found())
            return getSlotOrAccessor(self, t, b, mn);
    }
    bool found;
    Avm2Value v = getDynamicChain(self, mn, found);
    if (found)
        return v;
    throwError(Avm2ErrorKind::ReferenceError, 1069, { nameForError(mn), base ? base->dottedName() : u"Object" });
}

void Avm2Vm::setSuper(const Avm2Value& self, Avm2ClassObject* cls, const Avm2Multiname& mn, const Avm2Value& v)
{
    if (self.isNullish())
        throwError(Avm2ErrorKind::TypeError, self.isNull() ? 1009 : 1010);
    Avm2ClassObject* base = cls ? cls->base : nullptr;
    const Avm2Traits* t = base ? base->instanceTraits.get() : nullptr;
    if (t && mn.name) {
        Avm2Binding b = t->find(mn);
        if (b.found()) {
            setBinding(self, t, b, mn, v, false);
            return;
        }
    }
    setProperty(self, mn, v);
}

Avm2Value Avm2Vm::callSuper(const Avm2Value& self, Avm2ClassObject* cls, const Avm2Multiname& mn,
                            const Avm2Value* args, uint32_t argc)
{
    if (self.isNullish())
        throwError(Avm2ErrorKind::TypeError, self.isNull() ? 1009 : 1010);
    Avm2ClassObject* base = cls ? cls->base : nullptr;
    const Avm2Traits* t = base ? base->instanceTraits.get() : nullptr;
    if (t && mn.name) {
        Avm2Binding b = t->find(mn);
        if (b.kind == Avm2Binding::Method) {
            const Avm2MethodEntry& e = t->methods[b.index];
            return invoke(e.method, e.scope, self, args, argc);
        }
        if (b.found())
            return call(getSlotOrAccessor(self, t, b, mn), self, args, argc);
    }
    bool found;
    Avm2Value fn = getDynamicChain(self, mn, found);
    if (!found)
        throwError(Avm2ErrorKind::ReferenceError, 1070, { nameForError(mn), base ? base->dottedName() : u"Object" });
    return call(fn, self, args, argc);
}

}  // namespace player
