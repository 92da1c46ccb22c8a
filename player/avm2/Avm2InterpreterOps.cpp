// The interpreter's instructions beyond the hot loop: property access and
// calls (through the instruction's cache when it holds), scope lookups,
// object and function making, slots, for-in and throw.

#include "player/avm2/Avm2Vm.h"

#include "player/avm2/Avm2ArrayObject.h"
#include "player/avm2/Avm2ClassObject.h"
#include "player/avm2/Avm2Frame.h"
#include "player/avm2/Avm2FunctionObject.h"
#include "player/avm2/Avm2Object.h"
#include "player/avm2/Avm2Opcodes.h"
#include "player/avm2/Avm2ScopeChain.h"
#include "player/avm2/Avm2String.h"

namespace player {

namespace {

inline const Avm2Multiname& mnOf(const Avm2Instr& in)
{
    return *static_cast<const Avm2Multiname*>(in.p);
}

inline bool isStatic(const Avm2Multiname& mn)
{
    return !(mn.flags & (Avm2Multiname::RuntimeName | Avm2Multiname::RuntimeNs));
}

}  // namespace

void Avm2Vm::execute(Avm2Frame& f, const Avm2Instr& in)
{
    Avm2Value*& sp = f.sp;
    auto scopesNow = [&]() { return FrameScopes { f.scopes, f.withs, f.scopeDepth, f.outer }; };
    auto global = [&]() -> Avm2Value {
        if (f.outer && f.outer->size() > 0)
            return f.outer->at(0).value;
        return f.scopeDepth > 0 ? f.scopes[0] : Avm2Value::object(builtinGlobal_);
    };
    switch (in.op) {
    case op::getproperty: {
        const Avm2Multiname& mn = mnOf(in);
        if (isStatic(mn)) {
            Avm2Value& obj = sp[-1];
            if (obj.isObject()) {
                Avm2Object* o = obj.asObject();
                if (in.cache->traits == o->traits()) {
                    const Avm2Binding& b = in.cache->binding;
                    if ((b.kind == Avm2Binding::Slot || b.kind == Avm2Binding::Const) && b.index < o->slotCount()) {
                        obj = o->slot(b.index);
                        return;
                    }
                }
            }
            obj = getProperty(obj, mn, in.cache);
            return;
        }
        // a[i] on indexed storage without making a name.
        if (mn.runtimeName() && !mn.runtimeNs() && mn.hasPublicNs()) {
            const Avm2Value& key = sp[-1];
            Avm2Object* o = sp[-2].objectOrNull();
            uint32_t index;
            if (o && o->hasIndexedStorage() && (key.isInt() || key.isDouble()) && arrayIndex(key, index)) {
                Avm2Value out;
                if (o->getIndexed(*this, index, out)) {
                    sp[-2] = out;
                    --sp;
                    return;
                }
            }
        }
        Avm2Multiname rt;
        runtimeName(mn, sp, rt);
        sp[-1] = getProperty(sp[-1], rt);
        return;
    }
    case op::setproperty:
    case op::initproperty: {
        const Avm2Multiname& mn = mnOf(in);
        bool init = in.op == op::initproperty;
        if (isStatic(mn)) {
            Avm2Value& obj = sp[-2];
            const Avm2Value& v = sp[-1];
            if (obj.isObject()) {
                Avm2Object* o = obj.asObject();
                if (in.cache->traits == o->traits()) {
                    const Avm2Binding& b = in.cache->binding;
                    if (b.kind == Avm2Binding::Slot && b.index < o->slotCount()
                        && o->traits()->slots[b.index].coercion == Avm2Coercion::Any) {
                        o->slot(b.index) = v;
                        sp -= 2;
                        return;
                    }
                }
            }
            setProperty(obj, mn, v, in.cache, init);
            sp -= 2;
            return;
        }
        if (mn.runtimeName() && !mn.runtimeNs() && mn.hasPublicNs()) {
            const Avm2Value& key = sp[-2];
            Avm2Object* o = sp[-3].objectOrNull();
            uint32_t index;
            if (o && o->hasIndexedStorage() && (key.isInt() || key.isDouble()) && arrayIndex(key, index)
                && o->setIndexed(*this, index, sp[-1])) {
                sp -= 3;
                return;
            }
        }
        Avm2Value v = *--sp;
        Avm2Multiname rt;
        runtimeName(mn, sp, rt);
        setProperty(sp[-1], rt, v, nullptr, init);
        --sp;
        return;
    }
    case op::deleteproperty: {
        Avm2Multiname rt;
        runtimeName(mnOf(in), sp, rt);
        sp[-1] = Avm2Value::boolean(deleteProperty(sp[-1], rt));
        return;
    }
    case op::getlex: {
        const Avm2Multiname& mn = mnOf(in);
        Avm2Value obj = findProperty(scopesNow(), mn, true);
        *sp++ = obj;
        sp[-1] = getProperty(sp[-1], mn, in.cache);
        return;
    }
    case op::findpropstrict:
    case op::findproperty: {
        Avm2Multiname rt;
        runtimeName(mnOf(in), sp, rt, false);
        Avm2Value obj = findProperty(scopesNow(), rt, in.op == op::findpropstrict);
        *sp++ = obj;
        return;
    }
    case op::finddef: {
        Avm2Object* g = findDefinition(mnOf(in));
        if (!g)
            throwError(Avm2ErrorKind::ReferenceError, 1065, { nameForError(mnOf(in)) });
        *sp++ = Avm2Value::object(g);
        return;
    }
    case op::callproperty:
    case op::callpropvoid:
    case op::callproplex: {
        const Avm2Multiname& mn = mnOf(in);
        uint32_t argc = static_cast<uint32_t>(in.a);
        Avm2Value* argv = sp - argc;
        Avm2Value r;
        if (isStatic(mn)) {
            Avm2Value& recv = argv[-1];
            Avm2Object* o = recv.objectOrNull();
            if (o && in.cache->traits == o->traits() && in.cache->binding.kind == Avm2Binding::Method) {
                const Avm2MethodEntry& e = o->traits()->methods[in.cache->binding.index];
                r = invoke(e.method, e.scope, recv, argv, argc);
            } else {
                r = callProperty(recv, mn, argv, argc, in.op == op::callproplex, in.cache);
            }
            sp = argv - 1;
        } else {
            // Runtime name parts sit between the receiver and the arguments.
            Avm2Value* top = argv;
            Avm2Multiname rt;
            runtimeName(mn, top, rt);
            r = callProperty(top[-1], rt, argv, argc, in.op == op::callproplex);
            sp = top - 1;
        }
        if (in.op != op::callpropvoid)
            *sp++ = r;
        return;
    }
    case op::call: {
        uint32_t argc = static_cast<uint32_t>(in.a);
        Avm2Value* argv = sp - argc;
        Avm2Value r = call(argv[-2], argv[-1], argv, argc);
        sp = argv - 2;
        *sp++ = r;
        return;
    }
    case op::construct: {
        uint32_t argc = static_cast<uint32_t>(in.a);
        Avm2Value* argv = sp - argc;
        Avm2Value r = construct(argv[-1], argv, argc);
        sp = argv - 1;
        *sp++ = r;
        return;
    }
    case op::constructprop: {
        uint32_t argc = static_cast<uint32_t>(in.a);
        Avm2Value* argv = sp - argc;
        Avm2Value* top = argv;
        Avm2Multiname rt;
        runtimeName(mnOf(in), top, rt);
        Avm2Value r = constructProperty(top[-1], rt, argv, argc);
        sp = top - 1;
        *sp++ = r;
        return;
    }
    case op::constructsuper: {
        uint32_t argc = static_cast<uint32_t>(in.a);
        Avm2Value* argv = sp - argc;
        Avm2ClassObject* cls = f.method->declaringClass;
        if (argv[-1].isNullish())
            throwError(Avm2ErrorKind::TypeError, argv[-1].isNull() ? 1009 : 1010);
        if (cls && cls->base)
            runConstructor(cls->base, argv[-1], argv, argc);
        sp = argv - 1;
        return;
    }
    case op::callsuper:
    case op::callsupervoid: {
        uint32_t argc = static_cast<uint32_t>(in.a);
        Avm2Value* argv = sp - argc;
        Avm2Value* top = argv;
        Avm2Multiname rt;
        runtimeName(mnOf(in), top, rt);
        Avm2Value r = callSuper(top[-1], f.method->declaringClass, rt, argv, argc);
        sp = top - 1;
        if (in.op == op::callsuper)
            *sp++ = r;
        return;
    }
    case op::getsuper: {
        Avm2Multiname rt;
        runtimeName(mnOf(in), sp, rt);
        sp[-1] = getSuper(sp[-1], f.method->declaringClass, rt);
        return;
    }
    case op::setsuper: {
        Avm2Value v = *--sp;
        Avm2Multiname rt;
        runtimeName(mnOf(in), sp, rt);
        setSuper(sp[-1], f.method->declaringClass, rt, v);
        --sp;
        return;
    }
    case op::callmethod: {
        uint32_t argc = static_cast<uint32_t>(in.a);
        Avm2Value* argv = sp - argc;
        Avm2Object* o = argv[-1].objectOrNull();
        if (!o)
            throwError(Avm2ErrorKind::TypeError, argv[-1].isNull() ? 1009 : 1010);
        const Avm2Traits* t = o->traits();
        uint32_t disp = static_cast<uint32_t>(in.b);
        if (!t || disp == 0 || disp > t->methods.size())
            throwError(Avm2ErrorKind::VerifyError, 1029, { intToString(static_cast<int32_t>(disp))->str(), typeNameForError(argv[-1]) });
        const Avm2MethodEntry& e = t->methods[disp - 1];
        Avm2Value r = invoke(e.method, e.scope, argv[-1], argv, argc);
        sp = argv - 1;
        *sp++ = r;
        return;
    }
    case op::callstatic: {
        uint32_t argc = static_cast<uint32_t>(in.a);
        Avm2Value* argv = sp - argc;
        Avm2Method* target = f.unit->methods[static_cast<size_t>(in.b)].get();
        Avm2Value r = invoke(target, f.outer, argv[-1], argv, argc);
        sp = argv - 1;
        *sp++ = r;
        return;
    }
    case op::newfunction: {
        Avm2Method* fm = f.unit->methods[static_cast<size_t>(in.a)].get();
        fm->isClosure = true;
        Avm2ScopeChain* chain = newScopeChain(f.outer, f.scopes, f.withs, f.scopeDepth);
        *sp++ = Avm2Value::object(newFunction(fm, chain));
        return;
    }
    case op::newclass: {
        Avm2Value baseValue = sp[-1];
        Avm2Object* b = baseValue.objectOrNull();
        if (b && b->kind() != Avm2ObjectKind::Class)
            throwError(Avm2ErrorKind::VerifyError, 1108);
        Avm2ScopeChain* chain = newScopeChain(f.outer, f.scopes, f.withs, f.scopeDepth);
        Avm2ClassObject* cls = newClassFromAbc(f.unit, static_cast<uint32_t>(in.a), static_cast<Avm2ClassObject*>(b), chain);
        sp[-1] = Avm2Value::object(cls);
        return;
    }
    case op::newobject: {
        uint32_t n = static_cast<uint32_t>(in.a);
        Avm2Value* items = sp - 2 * n;
        Avm2Object* o = newObject();
        Avm2Value ov = Avm2Value::object(o);
        // The pairs go in from the last: the object lists its properties
        // last-written first, as the player's does. A name given twice keeps
        // the value written last.
        for (uint32_t i = n; i-- > 0;) {
            Avm2String* key = intern(toString(items[2 * i]));
            if (!o->hasDynamic(*this, key))
                o->setDynamic(*this, key, items[2 * i + 1]);
        }
        sp = items;
        *sp++ = ov;
        return;
    }
    case op::newarray: {
        uint32_t n = static_cast<uint32_t>(in.a);
        Avm2Value* items = sp - n;
        Avm2ArrayObject* a = newArray(n);
        for (uint32_t i = 0; i < n; ++i)
            a->push(*this, items[i]);
        sp = items;
        *sp++ = Avm2Value::object(a);
        return;
    }
    case op::newactivation: {
        Avm2Method* m = f.method;
        if (!m->activationTraits) {
            m->activationTraits = std::make_unique<Avm2Traits>();
            m->activationTraits->dynamic = false;
        }
        auto* o = heap_.make<Avm2Object>(m->activationTraits.get(), nullptr, Avm2ObjectKind::Activation);
        *sp++ = Avm2Value::object(o);
        return;
    }
    case op::newcatch: {
        const auto& h = f.code->handlers[static_cast<size_t>(in.a)];
        auto* o = heap_.make<Avm2Object>(h.catchTraits.get(), nullptr, Avm2ObjectKind::Catch);
        *sp++ = Avm2Value::object(o);
        return;
    }
    case op::getslot:
    case op::setslot: {
        bool set = in.op == op::setslot;
        Avm2Value& objv = set ? sp[-2] : sp[-1];
        Avm2Object* o = objv.objectOrNull();
        if (!o)
            throwError(Avm2ErrorKind::TypeError, objv.isNull() ? 1009 : 1010);
        uint32_t slot = static_cast<uint32_t>(in.a);
        if (slot == 0 || slot > o->slotCount())
            throwError(Avm2ErrorKind::VerifyError, 1026,
                { intToString(static_cast<int32_t>(slot))->str(), intToString(static_cast<int32_t>(o->slotCount()))->str(), typeNameForError(objv) });
        if (!set) {
            objv = o->slot(slot - 1);
            return;
        }
        const Avm2SlotInfo& info = o->traits()->slots[slot - 1];
        Avm2Value v = sp[-1];
        if (info.coercion != Avm2Coercion::Any) {
            if (info.coercion == Avm2Coercion::Class && !info.typeResolved && info.typeUnit) {
                info.type = resolveClass(info.typeUnit, info.typeName, false);
                info.typeResolved = info.type != nullptr;
            }
            v = coerceTo(v, info.coercion, info.type);
        }
        o->slot(slot - 1) = v;
        sp -= 2;
        return;
    }
    case op::getglobalslot:
    case op::setglobalslot: {
        Avm2Value g = global();
        Avm2Object* o = g.objectOrNull();
        uint32_t slot = static_cast<uint32_t>(in.a);
        if (!o || slot == 0 || slot > o->slotCount())
            throwError(Avm2ErrorKind::VerifyError, 1026, { intToString(static_cast<int32_t>(slot))->str(), u"0", u"global" });
        if (in.op == op::getglobalslot)
            *sp++ = o->slot(slot - 1);
        else
            o->slot(slot - 1) = *--sp;
        return;
    }
    case op::getglobalscope:
        *sp++ = global();
        return;
    case op::getouterscope: {
        uint32_t i = static_cast<uint32_t>(in.a);
        if (!f.outer || i >= f.outer->size())
            throwError(Avm2ErrorKind::VerifyError, 1019, { intToString(static_cast<int32_t>(i))->str() });
        *sp++ = f.outer->at(i).value;
        return;
    }
    case op::hasnext2: {
        bool more = hasNext2(f.regs[in.a], f.regs[in.b]);
        *sp++ = Avm2Value::boolean(more);
        return;
    }
    case op::hasnext: {
        Avm2Object* o = sp[-2].objectOrNull();
        uint32_t i = static_cast<uint32_t>(toInt32(sp[-1]));
        uint32_t next = o ? o->nextEnumIndex(*this, i) : 0;
        sp[-2] = Avm2Value::fromInt(static_cast<int32_t>(next));
        --sp;
        return;
    }
    case op::nextname:
    case op::nextvalue: {
        Avm2Object* o = sp[-2].objectOrNull();
        uint32_t i = static_cast<uint32_t>(toInt32(sp[-1]));
        Avm2Value r;
        if (o)
            r = in.op == op::nextname ? o->enumName(*this, i) : o->enumValue(*this, i);
        sp[-2] = r;
        --sp;
        return;
    }
    case op::throw_: {
        Avm2Value v = *--sp;
        Avm2Object* o = v.objectOrNull();
        if (!o || o->kind() != Avm2ObjectKind::Error)
            thrownStack = stackTrace();
        throw Avm2Exception { v };
    }
    case op::dxns:
        defaultXmlNs = internNs(Avm2NsKind::Public, static_cast<Avm2String*>(const_cast<void*>(in.p)));
        return;
    case op::dxnslate:
        defaultXmlNs = internNs(Avm2NsKind::Public, toString(*--sp));
        return;
    case op::getdescendants: {
        Avm2Multiname rt;
        runtimeName(mnOf(in), sp, rt);
        if (!descendantsHook_)
            throwError(Avm2ErrorKind::TypeError, 1016, { typeNameForError(sp[-1]) });
        sp[-1] = descendantsHook_(*this, sp[-1], rt);
        return;
    }
    case op::applytype: {
        uint32_t argc = static_cast<uint32_t>(in.a);
        Avm2Value* argv = sp - argc;
        Avm2Object* g = argv[-1].objectOrNull();
        if (!g || g->kind() != Avm2ObjectKind::Class || !applyTypeHook_)
            throwError(Avm2ErrorKind::TypeError, 1127);
        Avm2ClassObject* param = argc > 0 && argv[0].isObject() && argv[0].asObject()->kind() == Avm2ObjectKind::Class
            ? static_cast<Avm2ClassObject*>(argv[0].asObject()) : nullptr;
        Avm2ClassObject* applied = applyTypeHook_(*this, static_cast<Avm2ClassObject*>(g), param);
        if (!applied)
            throwError(Avm2ErrorKind::TypeError, 1127);
        sp = argv - 1;
        *sp++ = Avm2Value::object(applied);
        return;
    }
    case op::li8: case op::li16: case op::li32: case op::lf32: case op::lf64:
    case op::si8: case op::si16: case op::si32: case op::sf32: case op::sf64:
        if (!domainMemoryHook_)
            throwError(Avm2ErrorKind::RangeError, 1506);
        domainMemoryHook_(*this, in.op, sp);
        return;
    default:
        throwError(Avm2ErrorKind::VerifyError, 1011,
            { f.method->name ? std::u16string(f.method->name->view()) : u"", intToString(in.op)->str(), intToString(static_cast<int32_t>(in.offset))->str() });
    }
}

}  // namespace player
