// Calls and construction; classes made from ABC class definitions (newclass);
// types: resolution of type names, coercion, `is` and `instanceof`.

#include "player/avm2/Avm2Vm.h"

#include "player/avm2/Avm2ClassObject.h"
#include "player/avm2/Avm2FunctionObject.h"
#include "player/avm2/Avm2Object.h"
#include "player/avm2/Avm2ScopeChain.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2Utf.h"
#include "player/avm2/Avm2Verifier.h"

#include <cmath>
#include <cstdio>

namespace player {

namespace {

/// Counts the native frames on the C++ stack: no collection runs while one holds bare values.
struct NativeScope {
    explicit NativeScope(int& depth) : depth_(depth) { ++depth_; }
    ~NativeScope() { --depth_; }
    int& depth_;
};

}  // namespace

Avm2Value Avm2Vm::invoke(Avm2Method* m, Avm2ScopeChain* scope, const Avm2Value& self, const Avm2Value* args,
                         uint32_t argc, Avm2Object* callee)
{
    if (m->native) {
        if (argc < m->required) {
            std::u16string n = m->name ? std::u16string(m->name->view()) : u"Function/<anonymous>";
            throwError(Avm2ErrorKind::ArgumentError, 1063,
                { n + u"()", intToString(static_cast<int32_t>(m->required))->str(), intToString(static_cast<int32_t>(argc))->str() });
        }
        NativeScope guard(nativeDepth_);
        frames_.push_back({ m, nullptr, nullptr });
        struct Pop {
            std::vector<Avm2CallFrame>& f;
            ~Pop() { f.pop_back(); }
        } pop { frames_ };
        return m->native(*this, self, args, argc);
    }
    if (!m->verified)
        prepareMethod(m);
    if (m->verifyError) {
        std::u16string a[3];
        for (int i = 0; i < 3; ++i)
            a[i] = avm2utf::fromUtf8(m->verifyDetail[i]);
        if (m->verifyError == 1011 || m->verifyError == 1067)
            a[0] = m->name ? std::u16string(m->name->view()) : u"";
        throwError(Avm2ErrorKind::VerifyError, m->verifyError, { a[0], a[1], a[2] });
    }
    return interpret(m, scope, self, args, argc, callee);
}

void Avm2Vm::prepareMethod(Avm2Method* m)
{
    m->verified = true;
    Avm2Verifier::Result r = Avm2Verifier::run(*m->unit, *m);
    if (r.error) {
        m->verifyError = r.error;
        for (int i = 0; i < 3; ++i)
            m->verifyDetail[i] = r.args[i];
        return;
    }
    m->code = std::move(r.code);
    const Avm2AbcBody& body = m->unit->file->bodies[static_cast<size_t>(m->body)];
    if (!body.traits.empty()) {
        m->activationTraits = std::make_unique<Avm2Traits>();
        m->activationTraits->dynamic = false;
        addTraits(*m->activationTraits, m->unit, body.traits, nullptr, false, nullptr);
    }
    // A catch scope holds the caught value in its one slot, named as the handler says.
    for (auto& h : m->code->handlers) {
        auto t = std::make_unique<Avm2Traits>();
        t->dynamic = false;
        if (h.varName && h.varName->name) {
            Avm2SlotInfo s;
            s.name = h.varName->name;
            s.ns = h.varName->ns ? h.varName->ns : publicNs_;
            Avm2Binding b;
            b.kind = Avm2Binding::Slot;
            b.index = t->addSlot(s);
            t->bind(s.name, s.ns, b);
        } else {
            t->addSlot(Avm2SlotInfo {});
        }
        h.catchTraits = std::move(t);
    }
}

void Avm2Vm::resolveParams(Avm2Method* m)
{
    m->paramsResolved = true;
    if (!m->unit)
        return;
    const Avm2AbcMethod& info = m->unit->file->methods[m->index];
    auto typeOf = [&](uint32_t mn) {
        Avm2ParamType p;
        p.typeName = mn;
        if (mn == 0)
            return p;
        const Avm2Multiname& type = m->unit->multinames[mn];
        if (type.name && type.ns && type.ns->isPublic() && !(type.flags & Avm2Multiname::TypeName)) {
            std::u16string_view tn = type.name->view();
            if (tn == u"int") p.coercion = Avm2Coercion::Int;
            else if (tn == u"uint") p.coercion = Avm2Coercion::Uint;
            else if (tn == u"Number") p.coercion = Avm2Coercion::Number;
            else if (tn == u"Boolean") p.coercion = Avm2Coercion::Boolean;
            else if (tn == u"String") p.coercion = Avm2Coercion::String;
            else if (tn == u"Object") p.coercion = Avm2Coercion::Object;
            else if (tn == u"void") p.coercion = Avm2Coercion::Void;
            else if (tn == u"*") p.coercion = Avm2Coercion::Any;
            else p.coercion = Avm2Coercion::Class;
        } else {
            p.coercion = Avm2Coercion::Class;
        }
        if (p.coercion == Avm2Coercion::Class)
            p.type = resolveClass(m->unit, mn, false);
        return p;
    };
    m->params.clear();
    bool untyped = true;
    for (uint32_t t : info.paramTypes) {
        m->params.push_back(typeOf(t));
        untyped = untyped && t == 0;
    }
    m->lenientArgs = m->isClosure && untyped;
    m->returnType = typeOf(info.returnType);
}

Avm2Value Avm2Vm::call(const Avm2Value& fn, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Object* o = fn.objectOrNull();
    if (o && o->kind() == Avm2ObjectKind::Function) {
        auto* f = static_cast<Avm2FunctionObject*>(o);
        Avm2Value thisv = f->isMethodClosure ? f->boundThis : self;
        if (thisv.isNullish() && !f->method->native) {
            Avm2Value g = f->scope ? f->scope->global() : Avm2Value();
            thisv = g.isObject() ? g : Avm2Value::object(builtinGlobal_);
        }
        return invoke(f->method, f->scope, thisv, args, argc, f);
    }
    if (o && o->kind() == Avm2ObjectKind::Class) {
        auto* cls = static_cast<Avm2ClassObject*>(o);
        if (cls->nativeCall)
            return cls->nativeCall(*this, cls, args, argc);
        if (argc != 1)
            throwError(Avm2ErrorKind::ArgumentError, 1112, { intToString(static_cast<int32_t>(argc))->str() });
        return coerce(args[0], cls);
    }
    throwError(Avm2ErrorKind::TypeError, 1006, { u"value" });
}

Avm2Value Avm2Vm::construct(const Avm2Value& ctor, const Avm2Value* args, uint32_t argc)
{
    Avm2Object* o = ctor.objectOrNull();
    if (o && o->kind() == Avm2ObjectKind::Class)
        return constructClass(static_cast<Avm2ClassObject*>(o), args, argc);
    if (o && o->kind() == Avm2ObjectKind::Function) {
        auto* f = static_cast<Avm2FunctionObject*>(o);
        if (f->isMethodClosure || f->method->isConstructor || (f->method->declaringClass && !f->method->native))
            throwError(Avm2ErrorKind::TypeError, 1064, { f->method->name ? std::u16string(f->method->name->view()) + u"()" : u"" });
        if (f->method->native && !f->prototypeObject)
            throwError(Avm2ErrorKind::TypeError, 1115, { u"value" });
        if (f->prototypeCleared) {
            f->prototypeCleared = false;
            f->prototypeObject = nullptr;
            functionPrototype(f);
        }
        Avm2Value protoValue = getPublic(ctor, name("prototype"));
        Avm2Object* proto = protoValue.isObject() ? protoValue.asObject() : builtins_.objectProto;
        Avm2Object* obj = heap_.make<Avm2Object>(builtins_.objectTraits, proto);
        Avm2Value self = Avm2Value::object(obj);
        Root keep(*this, self);
        Avm2Value r = invoke(f->method, f->scope, self, args, argc, f);
        return r.isObject() ? r : self;
    }
    throwError(Avm2ErrorKind::TypeError, 1007);
}

Avm2Value Avm2Vm::constructClass(Avm2ClassObject* cls, const Avm2Value* args, uint32_t argc)
{
    if (cls->nativeConstruct)
        return cls->nativeConstruct(*this, cls, args, argc);
    if (cls->isInterface())
        throwError(Avm2ErrorKind::TypeError, 1007);
    Avm2Object* obj = createInstance(cls);
    Avm2Value self = Avm2Value::object(obj);
    Root keep(*this, self);
    runConstructor(cls, self, args, argc);
    return self;
}

void Avm2Vm::runConstructor(Avm2ClassObject* cls, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    for (Avm2ClassObject* c = cls; c; c = c->base) {
        if (c->iinit) {
            invoke(c->iinit, c->scope, self, args, argc);
            return;
        }
        if (c->nativeInit) {
            NativeScope guard(nativeDepth_);
            c->nativeInit(*this, self, args, argc);
            return;
        }
    }
}

// --- classes from ABC

Avm2ClassObject* Avm2Vm::newClassFromAbc(Avm2AbcUnit* u, uint32_t index, Avm2ClassObject* base, Avm2ScopeChain* scope)
{
    const Avm2AbcInstance& info = u->file->instances[index];
    const Avm2AbcClass& cinfo = u->file->classes[index];
    const Avm2Multiname& qn = u->multinames[info.name];
    // An interface made early for a class that names it before its newclass ran.
    if ((info.flags & abc::ClassInterface) && u->classes[index])
        return u->classes[index];
    if (base && base->isFinal())
        throwError(Avm2ErrorKind::VerifyError, 1103, { base->qualifiedName() });
    if (base && base->isInterface())
        throwError(Avm2ErrorKind::VerifyError, 1110, { qn.name ? std::u16string(qn.name->view()) : u"", base->qualifiedName() });
    auto staticTraits = std::make_unique<Avm2Traits>(builtins_.classClass->instanceTraits.get());
    auto* cls = heap_.make<Avm2ClassObject>(staticTraits.get(), builtins_.classClass->prototype);
    Avm2Value clsValue = Avm2Value::object(cls);
    Root keepClass(*this, clsValue);
    cls->staticTraits = std::move(staticTraits);
    cls->name = qn.name ? qn.name : empty_;
    cls->ns = qn.ns ? qn.ns : publicNs_;
    cls->base = base;
    cls->unit = u;
    cls->classIndex = index;
    cls->staticTraits->owner = cls;
    cls->staticTraits->isStatic = true;
    cls->staticTraits->dynamic = true;
    cls->scope = newScopeChain(scope, &clsValue, nullptr, 1);
    if (base) {
        cls->factory = base->factory;
        cls->coercion = Avm2Coercion::Class;
    }
    auto it = base && base->instanceTraits ? std::make_unique<Avm2Traits>(base->instanceTraits.get())
                                           : std::make_unique<Avm2Traits>();
    it->owner = cls;
    it->isStatic = false;
    it->dynamic = !(info.flags & abc::ClassSealed);
    it->isFinal = (info.flags & abc::ClassFinal) != 0;
    it->isInterface = (info.flags & abc::ClassInterface) != 0;
    it->protectedNs = info.protectedNs ? u->namespaces[info.protectedNs] : nullptr;
    if (it->isInterface) {
        // Interfaces hold only method declarations: nothing of a base.
        it = std::make_unique<Avm2Traits>();
        it->owner = cls;
        it->isInterface = true;
        it->dynamic = false;
    }
    // Members the base protects are protected here too.
    if (base && base->instanceTraits && base->instanceTraits->protectedNs && it->protectedNs) {
        const Avm2Namespace* bp = base->instanceTraits->protectedNs;
        for (const auto& [n, list] : base->instanceTraits->allBindings())
            for (const auto& nb : list)
                if (nb.ns == bp)
                    it->bind(const_cast<Avm2String*>(n), it->protectedNs, nb.binding);
    }
    cls->instanceTraits = std::move(it);
    // The prototype delegates to the base's.
    Avm2Object* proto = heap_.make<Avm2Object>(builtins_.objectTraits, base ? base->prototype : builtins_.objectProto);
    proto->ensureDynamic().set(name("constructor"), clsValue);
    proto->dynamicProps()->setDontEnum(name("constructor"), true);
    cls->prototype = proto;
    for (uint32_t iface : info.interfaces) {
        Avm2ClassObject* ic = resolveClass(u, iface, false);
        if (!ic)
            ic = interfaceOfUnit(u, iface, scope);
        if (!ic)
            ic = resolveClass(u, iface, true);
        if (!ic || !ic->isInterface())
            throwError(Avm2ErrorKind::VerifyError, 1111, { cls->qualifiedName(), nameForError(u->multinames[iface]) });
        auto add = [&](Avm2ClassObject* c) {
            for (auto* have : cls->interfaces)
                if (have == c)
                    return;
            cls->interfaces.push_back(c);
        };
        add(ic);
        for (auto* sup : ic->interfaces)
            add(sup);
    }
    if (base)
        for (auto* i : base->interfaces) {
            bool have = false;
            for (auto* c : cls->interfaces)
                have = have || c == i;
            if (!have)
                cls->interfaces.push_back(i);
        }
    addTraits(*cls->instanceTraits, u, info.traits, cls->scope, false, nullptr);
    addTraits(*cls->staticTraits, u, cinfo.traits, cls->scope, true, cls);
    cls->syncSlots();
    addInterfaceAliases(cls);
    cls->iinit = u->methods[info.iinit].get();
    cls->iinit->isConstructor = true;
    cls->iinit->declaringClass = cls;
    cls->iinit->name = intern(cls->qualifiedName());
    u->classes[index] = cls;
    Avm2Method* cinit = u->methods[cinfo.cinit].get();
    cinit->name = intern(cls->qualifiedName() + u"$cinit");
    cinit->declaringClass = cls;
    cinit->interpreted = true;
    invoke(cinit, cls->scope, clsValue, nullptr, 0);
    return cls;
}

Avm2ClassObject* Avm2Vm::interfaceOfUnit(Avm2AbcUnit* u, uint32_t mnIndex, Avm2ScopeChain* scope)
{
    // Interfaces of a file may come after the classes that implement them (or
    // extend each other in any order): the one of that name is made now.
    if (mnIndex == 0 || mnIndex >= u->multinames.size())
        return nullptr;
    const Avm2Multiname& mn = u->multinames[mnIndex];
    if (!mn.name || (mn.flags & (Avm2Multiname::AnyName | Avm2Multiname::TypeName)))
        return nullptr;
    static thread_local int depth = 0;
    if (depth > 64)
        throwError(Avm2ErrorKind::VerifyError, 1107);
    for (uint32_t i = 0; i < u->file->instances.size(); ++i) {
        const Avm2AbcInstance& info = u->file->instances[i];
        if (!(info.flags & abc::ClassInterface) || i >= u->classes.size() || info.name >= u->multinames.size())
            continue;
        const Avm2Multiname& qn = u->multinames[info.name];
        if (!qn.name || !qn.name->equals(mn.name))
            continue;
        bool sameNs = false;
        for (size_t k = 0, n = mn.nsCount(); k < n && !sameNs; ++k)
            sameNs = mn.nsAt(k) == qn.ns;
        if (!sameNs)
            continue;
        if (u->classes[i])
            return u->classes[i];
        struct Depth {
            int& d;
            ~Depth() { --d; }
        } guard { ++depth };
        return newClassFromAbc(u, i, nullptr, scope);
    }
    return nullptr;
}

void Avm2Vm::addInterfaceAliases(Avm2ClassObject* cls)
{
    if (cls->isInterface())
        return;
    Avm2Traits& t = *cls->instanceTraits;
    for (Avm2ClassObject* iface : cls->interfaces) {
        for (const auto& [n, list] : iface->instanceTraits->allBindings()) {
            for (const auto& nb : list) {
                if (t.findQName(n, nb.ns).found())
                    continue;
                Avm2Binding pub = t.findQName(n, publicNs_);
                if (pub.found())
                    t.bind(const_cast<Avm2String*>(n), nb.ns, pub);
            }
        }
    }
}

// --- types

Avm2ClassObject* Avm2Vm::resolveClass(const Avm2AbcUnit* unit, uint32_t mnIndex, bool mustExist)
{
    if (mnIndex == 0 || !unit || mnIndex >= unit->multinames.size())
        return nullptr;
    auto* u = const_cast<Avm2AbcUnit*>(unit);
    auto cached = u->typeCache.find(mnIndex);
    if (cached != u->typeCache.end())
        return cached->second;
    const Avm2Multiname& mn = unit->multinames[mnIndex];
    if (mn.isAnyName())
        return nullptr;
    if (mn.flags & Avm2Multiname::TypeName) {
        // Type names nest (Vector.<Vector.<int>>); a damaged file may make them a cycle.
        if (typeNameDepth_ > 32)
            throwError(Avm2ErrorKind::VerifyError, 1107);
        struct Depth {
            int& d;
            ~Depth() { --d; }
        } depth { ++typeNameDepth_ };
        Avm2ClassObject* generic = resolveClass(unit, mn.typeBase, mustExist);
        Avm2ClassObject* param = mn.typeParams.empty() ? nullptr : resolveClass(unit, mn.typeParams[0], false);
        if (!generic || !applyTypeHook_)
            return nullptr;
        Avm2ClassObject* applied = applyTypeHook_(*this, generic, param);
        if (applied)
            u->typeCache[mnIndex] = applied;
        return applied;
    }
    Avm2Object* g = findDefinition(mn);
    if (!g) {
        if (mustExist)
            throwError(Avm2ErrorKind::ReferenceError, 1065, { nameForError(mn) });
        return nullptr;
    }
    Avm2Value v = getProperty(Avm2Value::object(g), mn);
    if (!v.isObject() || v.asObject()->kind() != Avm2ObjectKind::Class) {
        if (mustExist)
            throwError(Avm2ErrorKind::VerifyError, 1014, { nameForError(mn) });
        return nullptr;
    }
    auto* cls = static_cast<Avm2ClassObject*>(v.asObject());
    u->typeCache[mnIndex] = cls;
    return cls;
}

bool Avm2Vm::isType(const Avm2Value& v, Avm2ClassObject* cls)
{
    if (!cls)
        return true;
    const auto& b = builtins_;
    if (cls == b.objectClass)
        return !v.isNullish();
    if (cls == b.numberClass)
        return v.isNumber();
    if (cls == b.intClass || cls == b.uintClass) {
        if (v.isInt())
            return cls == b.intClass || v.asInt() >= 0;
        if (!v.isDouble())
            return false;
        double d = v.asDouble();
        if (d != std::trunc(d))
            return false;
        return cls == b.intClass ? (d >= -2147483648.0 && d <= 2147483647.0) : (d >= 0 && d <= 4294967295.0);
    }
    if (cls == b.stringClass)
        return v.isString();
    if (cls == b.booleanClass)
        return v.isBool();
    if (v.isNullish())
        return false;
    Avm2ClassObject* c = classOf(v);
    return c && c->isSubclassOf(cls);
}

Avm2Value Avm2Vm::coerce(const Avm2Value& v, Avm2ClassObject* cls)
{
    return coerceTo(v, coercionFor(cls), cls);
}

Avm2Value Avm2Vm::coerceTo(const Avm2Value& v, Avm2Coercion c, Avm2ClassObject* cls)
{
    switch (c) {
    case Avm2Coercion::Any:
        return v;
    case Avm2Coercion::Int:
        return v.isInt() ? v : Avm2Value::fromInt(toInt32(v));
    case Avm2Coercion::Uint:
        return (v.isInt() && v.asInt() >= 0) ? v : Avm2Value::fromUint(toUint32(v));
    case Avm2Coercion::Number:
        return v.isNumber() ? v : Avm2Value::number(toNumber(v));
    case Avm2Coercion::Boolean:
        return v.isBool() ? v : Avm2Value::boolean(toBoolean(v));
    case Avm2Coercion::String:
        return coerceString(v);
    case Avm2Coercion::Object:
        return v.isUndefined() ? Avm2Value::null() : v;
    case Avm2Coercion::Void:
        return Avm2Value();
    case Avm2Coercion::Class:
        if (v.isNullish())
            return Avm2Value::null();
        if (!cls || isType(v, cls))
            return v;
        throwError(Avm2ErrorKind::TypeError, 1034, { describe(v), cls->dottedName() });
    }
    return v;
}

bool Avm2Vm::instanceOf(const Avm2Value& v, const Avm2Value& type)
{
    Avm2Object* t = type.objectOrNull();
    Avm2Object* proto = nullptr;
    if (t && t->kind() == Avm2ObjectKind::Class)
        proto = static_cast<Avm2ClassObject*>(t)->prototype;
    else if (t && t->kind() == Avm2ObjectKind::Function)
        proto = getPublic(type, name("prototype")).objectOrNull();
    else
        throwError(Avm2ErrorKind::TypeError, 1040);
    if (v.isNullish() || !proto)
        return false;
    for (Avm2Object* p = protoOf(v); p; p = p->proto())
        if (p == proto)
            return true;
    return false;
}

std::u16string Avm2Vm::describe(const Avm2Value& v)
{
    if (v.isObject()) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "@%011llx",
            static_cast<unsigned long long>((reinterpret_cast<uintptr_t>(v.asObject()) & 0xFFFFFFFFFFFull) | 0x10000000000ull));
        Avm2Object* o = v.asObject();
        if (o->kind() == Avm2ObjectKind::Function)
            return u"Function" + avm2utf::ascii(buf);
        if (o->kind() == Avm2ObjectKind::Class)
            return static_cast<Avm2ClassObject*>(o)->dottedName() + u"$";
        // A vector's class shows with its package as "__AS3__.vec::Vector.<T>".
        if (o->kind() == Avm2ObjectKind::Vector)
            if (Avm2ClassObject* c = classOf(v))
                return c->qualifiedName() + avm2utf::ascii(buf);
        return typeNameForError(v) + avm2utf::ascii(buf);
    }
    if (v.isString())
        return u"\"" + std::u16string(v.asString()->view()) + u"\"";
    return std::u16string(toString(v)->view());
}

std::u16string Avm2Vm::qualifiedClassName(const Avm2Value& v)
{
    if (v.isNull())
        return u"null";
    if (v.isUndefined())
        return u"void";
    Avm2Object* o = v.objectOrNull();
    if (o && o->kind() == Avm2ObjectKind::Class)
        return static_cast<Avm2ClassObject*>(o)->qualifiedName();
    if (o && o->kind() == Avm2ObjectKind::Function && static_cast<Avm2FunctionObject*>(o)->isMethodClosure)
        return u"builtin.as$0::MethodClosure";
    // A number is an int when the player keeps it as one: an integer of 29 bits.
    if (v.isNumber()) {
        double d = v.numberValue();
        bool small = d >= -268435456.0 && d <= 268435455.0 && d == std::trunc(d) && !(d == 0 && std::signbit(d));
        return small ? u"int" : u"Number";
    }
    Avm2ClassObject* c = classOf(v);
    return c ? c->qualifiedName() : u"Object";
}

}  // namespace player
