// Loading ABC files: pools into machine strings, namespaces and multinames;
// scripts with their global objects; traits of scripts, classes and
// activations; the domain of global definitions.

#include "player/avm2/Avm2Vm.h"

#include "player/avm2/Avm2ClassObject.h"
#include "player/avm2/Avm2FunctionObject.h"
#include "player/avm2/Avm2Object.h"
#include "player/avm2/Avm2ScopeChain.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2Utf.h"

namespace player {

Avm2Method::Avm2Method(Avm2AbcUnit* u, uint32_t i) : unit(u), index(i)
{
    const Avm2AbcMethod& m = u->file->methods[i];
    paramCount = static_cast<uint32_t>(m.paramTypes.size());
    optionalCount = static_cast<uint32_t>(m.optional.size());
    flags = m.flags;
    body = m.body;
}

Avm2Method::Avm2Method(Avm2NativeFn fn, int length, Avm2String* n)
    : native(fn), name(n), paramCount(static_cast<uint32_t>(length < 0 ? 0 : length))
{
}

Avm2Method::~Avm2Method() = default;

Avm2Value Avm2AbcUnit::constant(const Avm2AbcConstant& c, Avm2Vm& vm) const
{
    switch (c.kind) {
    case abc::Int:
        return Avm2Value::fromInt(file->ints[c.index]);
    case abc::UInt:
        return Avm2Value::fromUint(file->uints[c.index]);
    case abc::Double:
        return Avm2Value::number(file->doubles[c.index]);
    case abc::Utf8:
        return Avm2Value::string(strings[c.index]);
    case abc::True:
        return Avm2Value::boolean(true);
    case abc::False:
        return Avm2Value::boolean(false);
    case abc::Null:
        return Avm2Value::null();
    case abc::Undefined:
        return Avm2Value();
    default:
        // A namespace constant: a Namespace object for the pool's namespace, of its kind.
        if (c.index >= namespaces.size() || !namespaces[c.index])
            return Avm2Value();
        return vm.namespaceValue(namespaces[c.index]);
    }
}

void Avm2AbcUnit::trace(Avm2Heap& heap) const
{
    for (Avm2String* s : strings)
        heap.mark(s);
    for (const auto& m : methods) {
        heap.mark(m->name);
        if (m->activationTraits)
            m->activationTraits->trace(heap);
        for (const auto& p : m->params)
            heap.mark(p.type);
        heap.mark(m->returnType.type);
        if (m->code)
            for (const auto& h : m->code->handlers)
                if (h.catchTraits)
                    h.catchTraits->trace(heap);
    }
    for (Avm2ClassObject* c : classes)
        heap.mark(c);
    for (const auto& [k, c] : typeCache)
        heap.mark(c);
    for (const auto& s : scripts) {
        heap.mark(s->global);
        heap.mark(s->scope);
        if (s->traits)
            s->traits->trace(heap);
    }
}

namespace {

Avm2NsKind nsKindOf(uint8_t k)
{
    switch (k) {
    case abc::PackageInternalNs:
        return Avm2NsKind::PackageInternal;
    case abc::ProtectedNamespace:
        return Avm2NsKind::Protected;
    case abc::ExplicitNamespace:
        return Avm2NsKind::Explicit;
    case abc::StaticProtectedNs:
        return Avm2NsKind::StaticProtected;
    case abc::PrivateNs:
        return Avm2NsKind::Private;
    default:
        return Avm2NsKind::Public;
    }
}

}  // namespace

bool Avm2Vm::loadAbc(const uint8_t* data, size_t size, bool lazy)
{
    std::string why;
    auto file = Avm2AbcFile::read(data, size, why);
    if (!file) {
        runTopLevel([&] { throwError(Avm2ErrorKind::VerifyError, 1107); });
        return false;
    }
    auto unit = std::make_unique<Avm2AbcUnit>(std::move(file));
    Avm2AbcUnit* u = unit.get();
    u->swfVersion = swfVersion_;
    const Avm2AbcFile& f = *u->file;
    for (const auto& s : f.strings)
        u->strings.push_back(intern(s));
    u->namespaces.push_back(nullptr);
    for (size_t i = 1; i < f.namespaces.size(); ++i) {
        const auto& ns = f.namespaces[i];
        Avm2String* uri = u->strings[ns.name];
        u->namespaces.push_back(ns.kind == abc::PrivateNs ? newPrivateNs(uri) : internNs(nsKindOf(ns.kind), uri));
    }
    for (const auto& set : f.nsSets) {
        Avm2NsSet s;
        for (uint32_t n : set)
            s.push_back(u->namespaces[n]);
        u->nsSets.push_back(std::move(s));
    }
    u->multinames.resize(f.multinames.size());
    for (size_t i = 1; i < f.multinames.size(); ++i) {
        const auto& m = f.multinames[i];
        Avm2Multiname& mn = u->multinames[i];
        if (m.isAttribute())
            mn.flags |= Avm2Multiname::Attribute;
        switch (m.kind) {
        case abc::QName:
        case abc::QNameA:
            mn.ns = u->namespaces[m.ns];
            if (!mn.ns)
                mn.flags |= Avm2Multiname::AnyNs;
            mn.name = m.name ? u->strings[m.name] : nullptr;
            if (!m.name)
                mn.flags |= Avm2Multiname::AnyName;
            break;
        case abc::RTQName:
        case abc::RTQNameA:
            mn.flags |= Avm2Multiname::RuntimeNs;
            mn.name = m.name ? u->strings[m.name] : nullptr;
            if (!m.name)
                mn.flags |= Avm2Multiname::AnyName;
            break;
        case abc::RTQNameL:
        case abc::RTQNameLA:
            mn.flags |= Avm2Multiname::RuntimeNs | Avm2Multiname::RuntimeName;
            break;
        case abc::Multiname:
        case abc::MultinameA:
            mn.nsSet = &u->nsSets[m.nsSet];
            mn.name = m.name ? u->strings[m.name] : nullptr;
            if (!m.name)
                mn.flags |= Avm2Multiname::AnyName;
            break;
        case abc::MultinameL:
        case abc::MultinameLA:
            mn.nsSet = &u->nsSets[m.nsSet];
            mn.flags |= Avm2Multiname::RuntimeName;
            break;
        case abc::TypeName:
            mn = u->multinames[m.typeBase];
            mn.flags |= Avm2Multiname::TypeName;
            mn.typeBase = m.typeBase;
            mn.typeParams = m.typeParams;
            break;
        }
    }
    // Type names may name a base that comes later in the pool: copy once more.
    for (size_t i = 1; i < f.multinames.size(); ++i) {
        const auto& m = f.multinames[i];
        if (m.kind == abc::TypeName) {
            Avm2Multiname& mn = u->multinames[i];
            const Avm2Multiname& b = u->multinames[m.typeBase];
            mn.name = b.name;
            mn.ns = b.ns;
            mn.nsSet = b.nsSet;
        }
    }
    for (size_t i = 0; i < f.methods.size(); ++i) {
        u->methods.push_back(std::make_unique<Avm2Method>(u, static_cast<uint32_t>(i)));
        const auto& m = f.methods[i];
        std::u16string n = m.name ? f.strings[m.name] : std::u16string();
        u->methods.back()->name = n.empty() ? nullptr : u->strings[m.name];
    }
    u->classes.assign(f.classes.size(), nullptr);
    units_.push_back(std::move(unit));
    for (size_t i = 0; i < f.scripts.size(); ++i) {
        auto s = std::make_unique<Avm2Script>();
        s->unit = u;
        s->index = static_cast<uint32_t>(i);
        u->scripts.push_back(std::move(s));
    }
    bool ok = runTopLevel([&] {
        for (auto& s : u->scripts)
            buildScriptTraits(*s);
        for (auto& s : u->scripts) {
            for (const auto& t : f.scripts[s->index].traits) {
                const Avm2Multiname& mn = u->multinames[t.name];
                auto& list = domain_[mn.name];
                bool known = false;
                for (const auto& e : list)
                    known = known || e.ns == mn.ns;
                if (!known)
                    list.push_back({ mn.ns, s.get() });
            }
        }
    });
    if (!ok || u->scripts.empty())
        return ok;
    if (!lazy) {
        Avm2Script* entry = u->scripts.back().get();
        ok = runTopLevel([&] { runScript(*entry); });
    }
    return ok;
}

void Avm2Vm::buildScriptTraits(Avm2Script& s)
{
    Avm2AbcUnit* u = s.unit;
    s.traits = std::make_unique<Avm2Traits>();
    s.traits->dynamic = true;
    auto* global = heap_.make<Avm2Object>(nullptr, builtins_.objectProto, Avm2ObjectKind::Global);
    s.global = global;
    Avm2Value g = Avm2Value::object(global);
    s.scope = newScopeChain(nullptr, &g, nullptr, 1);
    addTraits(*s.traits, u, u->file->scripts[s.index].traits, s.scope, false, global);
    global->setTraits(s.traits.get());
    // Function traits hold their function from the start.
    for (const auto& t : u->file->scripts[s.index].traits) {
        if (t.kind == abc::TraitFunction) {
            const Avm2Multiname& mn = u->multinames[t.name];
            Avm2Binding b = s.traits->findQName(mn.name, mn.ns);
            if (b.kind == Avm2Binding::Slot || b.kind == Avm2Binding::Const)
                global->slot(b.index) = Avm2Value::object(newFunction(u->methods[t.index].get(), s.scope));
        }
    }
}

void Avm2Vm::runScript(Avm2Script& s)
{
    if (s.state != Avm2Script::Pending)
        return;
    s.state = Avm2Script::Running;
    Avm2Method* init = s.unit->methods[s.unit->file->scripts[s.index].init].get();
    if (!init->name)
        init->name = name("global$init");
    init->interpreted = true;
    invoke(init, nullptr, Avm2Value::object(s.global), nullptr, 0);
    s.state = Avm2Script::Done;
}

Avm2Coercion Avm2Vm::coercionFor(Avm2ClassObject* cls) const
{
    if (!cls)
        return Avm2Coercion::Any;
    return cls->coercion;
}

void Avm2Vm::addTraits(Avm2Traits& t, Avm2AbcUnit* u, const std::vector<Avm2AbcTrait>& traits,
                       Avm2ScopeChain* scope, bool isStatic, Avm2Object* holder)
{
    (void)isStatic;
    (void)holder;
    const Avm2AbcFile& f = *u->file;
    for (const auto& tr : traits) {
        const Avm2Multiname& mn = u->multinames[tr.name];
        Avm2String* n = mn.name ? mn.name : empty_;
        const Avm2Namespace* ns = mn.ns ? mn.ns : publicNs_;
        switch (tr.kind) {
        case abc::TraitSlot:
        case abc::TraitConst:
        case abc::TraitClass:
        case abc::TraitFunction: {
            Avm2SlotInfo slot;
            slot.name = n;
            slot.ns = ns;
            slot.isConst = tr.kind == abc::TraitConst;
            if (tr.kind == abc::TraitSlot || tr.kind == abc::TraitConst) {
                slot.typeUnit = u;
                slot.typeName = tr.typeName;
                slot.coercion = Avm2Coercion::Any;
                if (tr.typeName) {
                    const Avm2Multiname& type = u->multinames[tr.typeName];
                    slot.coercion = Avm2Coercion::Class;
                    if (type.name && type.ns && type.ns->isPublic() && !(type.flags & Avm2Multiname::TypeName)) {
                        std::u16string_view tn = type.name->view();
                        if (tn == u"int")
                            slot.coercion = Avm2Coercion::Int;
                        else if (tn == u"uint")
                            slot.coercion = Avm2Coercion::Uint;
                        else if (tn == u"Number")
                            slot.coercion = Avm2Coercion::Number;
                        else if (tn == u"Boolean")
                            slot.coercion = Avm2Coercion::Boolean;
                        else if (tn == u"String")
                            slot.coercion = Avm2Coercion::String;
                        else if (tn == u"Object")
                            slot.coercion = Avm2Coercion::Object;
                        else if (tn == u"*")
                            slot.coercion = Avm2Coercion::Any;
                    }
                }
                switch (slot.coercion) {
                case Avm2Coercion::Int:
                case Avm2Coercion::Uint:
                    slot.initial = Avm2Value::fromInt(0);
                    break;
                case Avm2Coercion::Number:
                    slot.initial = Avm2Value::number(std::numeric_limits<double>::quiet_NaN());
                    break;
                case Avm2Coercion::Boolean:
                    slot.initial = Avm2Value::boolean(false);
                    break;
                case Avm2Coercion::Any:
                    slot.initial = Avm2Value();
                    break;
                default:
                    slot.initial = Avm2Value::null();
                    break;
                }
                if (tr.value.index != 0 || tr.value.kind != 0) {
                    Avm2Value v = u->constant(tr.value, *this);
                    slot.initial = slot.coercion == Avm2Coercion::Class || slot.coercion == Avm2Coercion::Any
                        ? v : coerceTo(v, slot.coercion, nullptr);
                }
            } else {
                slot.initial = Avm2Value::null();
                if (tr.kind == abc::TraitFunction)
                    slot.initial = Avm2Value();
            }
            uint32_t index;
            if (tr.slotId > 0 && tr.slotId <= 0xFFFF) {
                index = tr.slotId - 1;
                if (t.slots.size() <= index)
                    t.slots.resize(index + 1);
                t.slots[index] = slot;
            } else {
                index = t.addSlot(slot);
            }
            Avm2Binding b;
            b.kind = tr.kind == abc::TraitConst ? Avm2Binding::Const : Avm2Binding::Slot;
            if (tr.kind == abc::TraitClass)
                b.kind = Avm2Binding::Const;
            b.index = index;
            t.bind(n, ns, b);
            break;
        }
        case abc::TraitMethod:
        case abc::TraitGetter:
        case abc::TraitSetter: {
            Avm2Method* m = u->methods[tr.index].get();
            {
                // Stack traces name methods after their class: "Test/run", "Test/get x".
                std::u16string owner;
                if (t.owner)
                    owner = t.owner->qualifiedName() + (t.isStatic ? u"$" : u"");
                std::u16string pre = tr.kind == abc::TraitGetter ? u"get " : tr.kind == abc::TraitSetter ? u"set " : u"";
                // Names in a namespace of their own show it: "Test/uri::f".
                std::u16string local(n->view());
                if (!ns->isPublic() && ns->kind != Avm2NsKind::Private && ns->kind != Avm2NsKind::PackageInternal
                    && ns->kind != Avm2NsKind::Protected && !ns->uri->empty())
                    local = std::u16string(ns->uri->view()) + u"::" + local;
                // (private methods show their plain name: "Test/test")
                std::u16string full = owner.empty() ? local : owner + u"/" + pre + local;
                m->name = intern(full);
            }
            m->declaringClass = t.owner;
            Avm2MethodEntry e { m, scope, n, ns, (tr.attrs & abc::AttrFinal) != 0 };
            Avm2Binding existing = t.findQName(n, ns);
            if (tr.kind == abc::TraitMethod) {
                Avm2Binding b;
                b.kind = Avm2Binding::Method;
                if (existing.kind == Avm2Binding::Method) {
                    b.index = existing.index;
                    t.methods[b.index] = e;
                } else {
                    b.index = t.addMethod(e);
                }
                t.bind(n, ns, b);
            } else {
                Avm2Binding b = existing.kind == Avm2Binding::Accessor ? existing : Avm2Binding {};
                b.kind = Avm2Binding::Accessor;
                int32_t& slot = tr.kind == abc::TraitGetter ? b.getter : b.setter;
                if (slot >= 0)
                    t.methods[static_cast<size_t>(slot)] = e;
                else
                    slot = static_cast<int32_t>(t.addMethod(e));
                t.bind(n, ns, b);
            }
            break;
        }
        default:
            break;
        }
    }
    (void)f;
}

Avm2Script* Avm2Vm::scriptFor(const Avm2Multiname& mn, const Avm2Namespace** nsOut)
{
    if (!mn.name)
        return nullptr;
    auto it = domain_.find(mn.name);
    if (it == domain_.end())
        return nullptr;
    const auto& list = it->second;
    for (size_t i = 0, n = mn.nsCount(); i < n; ++i) {
        const Avm2Namespace* ns = mn.nsAt(i);
        for (const auto& e : list) {
            if (e.ns == ns) {
                if (nsOut)
                    *nsOut = ns;
                return e.script;
            }
        }
    }
    if (mn.isAnyNs() && !list.empty()) {
        if (nsOut)
            *nsOut = list.front().ns;
        return list.front().script;
    }
    return nullptr;
}

Avm2Object* Avm2Vm::findDefinition(const Avm2Multiname& mn)
{
    Avm2Script* s = scriptFor(mn, nullptr);
    if (!s)
        return nullptr;
    if (s->state == Avm2Script::Pending)
        runScript(*s);
    return s->global;
}

void Avm2Vm::defineGlobal(const Avm2Namespace* ns, Avm2String* n, const Avm2Value& v)
{
    Avm2Traits& t = *builtinScript_->traits;
    Avm2Binding b = t.findQName(n, ns);
    if (!b.found()) {
        Avm2SlotInfo slot;
        slot.name = n;
        slot.ns = ns;
        slot.isConst = true;
        b.kind = Avm2Binding::Const;
        b.index = t.addSlot(slot);
        t.bind(n, ns, b);
        builtinGlobal_->syncSlots();
        auto& list = domain_[n];
        list.insert(list.begin(), DomainEntry { ns, builtinScript_.get() });
    }
    builtinGlobal_->slot(b.index) = v;
}

Avm2Value Avm2Vm::getDefinition(std::u16string_view qualifiedName)
{
    std::u16string_view pkg, local = qualifiedName;
    size_t colons = qualifiedName.rfind(u"::");
    if (colons != std::u16string_view::npos) {
        pkg = qualifiedName.substr(0, colons);
        local = qualifiedName.substr(colons + 2);
    } else {
        size_t dot = qualifiedName.rfind(u'.');
        if (dot != std::u16string_view::npos) {
            pkg = qualifiedName.substr(0, dot);
            local = qualifiedName.substr(dot + 1);
        }
    }
    Avm2Multiname mn;
    mn.name = intern(local);
    mn.ns = internNs(Avm2NsKind::Public, intern(pkg));
    Avm2Object* g = findDefinition(mn);
    if (!g)
        return Avm2Value();
    return getProperty(Avm2Value::object(g), mn);
}

std::vector<std::u16string> Avm2Vm::definitionNames() const
{
    std::vector<std::u16string> out;
    for (const auto& u : units_) {
        for (const Avm2AbcScript& script : u->file->scripts) {
            for (const Avm2AbcTrait& t : script.traits) {
                if (t.name >= u->multinames.size())
                    continue;
                const Avm2Multiname& mn = u->multinames[t.name];
                if (!mn.name || !mn.ns || mn.ns->kind == Avm2NsKind::Private)
                    continue;
                std::u16string n(mn.name->view());
                if (mn.ns->uri && !mn.ns->uri->empty())
                    n = std::u16string(mn.ns->uri->view()) + u"::" + n;
                out.push_back(std::move(n));
            }
        }
    }
    return out;
}

}  // namespace player
