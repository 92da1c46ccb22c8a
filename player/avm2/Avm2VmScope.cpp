// Names at run time: scope chain lookups, runtime multinames, namespaces as
// values, and the for-in walk.

#include "player/avm2/Avm2Vm.h"

#include "player/avm2/Avm2ClassObject.h"
#include "player/avm2/Avm2NamespaceObject.h"
#include "player/avm2/Avm2Object.h"
#include "player/avm2/Avm2ScopeChain.h"
#include "player/avm2/Avm2String.h"

namespace player {

Avm2Value Avm2Vm::findProperty(const FrameScopes& s, const Avm2Multiname& mn, bool strict)
{
    for (uint32_t i = s.depth; i-- > 0;) {
        const Avm2Value& v = s.values[i];
        if (!v.isNullish() && hasBinding(v, mn))
            return v;
        if (s.withs[i] && v.isObject() && v.asObject()->isProxy() && v.asObject()->proxyHas(*this, mn, Avm2Value::string(mn.name ? mn.name : empty_)))
            return v;
    }
    if (s.outer) {
        for (size_t i = s.outer->size(); i-- > 0;) {
            const auto& sc = s.outer->at(i);
            if (!sc.value.isNullish() && hasBinding(sc.value, mn))
                return sc.value;
        }
    }
    if (Avm2Object* g = findDefinition(mn))
        return Avm2Value::object(g);
    if (strict)
        throwError(Avm2ErrorKind::ReferenceError, 1065, { nameForError(mn) });
    if (s.outer && s.outer->size() > 0)
        return s.outer->at(0).value;
    if (s.depth > 0)
        return s.values[0];
    return Avm2Value::object(builtinGlobal_);
}

const Avm2Namespace* Avm2Vm::namespaceOf(const Avm2Value& v)
{
    Avm2Object* o = v.objectOrNull();
    if (o && o->kind() == Avm2ObjectKind::Namespace)
        return static_cast<Avm2NamespaceObject*>(o)->ns;
    if (v.isNullish())
        throwError(Avm2ErrorKind::TypeError, v.isNull() ? 1009 : 1010);
    return internNs(Avm2NsKind::Public, toString(v));
}

Avm2Value Avm2Vm::namespaceValue(const Avm2Namespace* ns)
{
    Avm2ClassObject* c = builtins_.namespaceClass;
    auto* o = heap_.make<Avm2NamespaceObject>(c ? c->instanceTraits.get() : builtins_.objectTraits,
        c ? c->prototype : builtins_.objectProto, ns);
    return Avm2Value::object(o);
}

void Avm2Vm::runtimeName(const Avm2Multiname& mn, Avm2Value*& sp, Avm2Multiname& out, bool hasReceiver)
{
    out = mn;
    if (mn.runtimeName()) {
        Avm2Value n = *--sp;
        out.flags &= static_cast<uint8_t>(~Avm2Multiname::RuntimeName);
        out.flags |= Avm2Multiname::HasValue;
        out.value = n;
        Avm2Object* receiver = nullptr;
        if (n.isObject() && hasReceiver)
            receiver = (mn.runtimeNs() ? sp[-2] : sp[-1]).objectOrNull();
        Avm2String* keyName = receiver ? receiver->objectKeyName(*this, n.asObject()) : nullptr;
        if (keyName) {
            out.name = keyName;  // an object as the key of a Dictionary
        } else if (n.isObject() && qnameHook_ && qnameHook_(*this, n, out)) {
            // A QName names both parts.
        } else {
            out.name = n.isString() ? intern(n.asString()) : intern(toString(n));
        }
    }
    if (mn.runtimeNs()) {
        Avm2Value ns = *--sp;
        out.flags &= static_cast<uint8_t>(~Avm2Multiname::RuntimeNs);
        out.ns = namespaceOf(ns);
        out.nsSet = nullptr;
    }
}

bool Avm2Vm::hasNext2(Avm2Value& obj, Avm2Value& index)
{
    uint32_t i = static_cast<uint32_t>(toInt32(index));
    while (true) {
        if (obj.isNullish()) {
            obj = Avm2Value::null();
            index = Avm2Value::fromInt(0);
            return false;
        }
        Avm2Object* o = obj.objectOrNull();
        if (o) {
            uint32_t next = o->nextEnumIndex(*this, i);
            if (next) {
                index = Avm2Value::fromInt(static_cast<int32_t>(next));
                return true;
            }
        }
        Avm2Object* p = protoOf(obj);
        obj = Avm2Value::object(p);
        i = 0;
    }
}

}  // namespace player
