#include "player/avm2/Avm2ClassBuilder.h"

#include "player/avm2/Avm2FunctionObject.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2Utf.h"
#include "player/avm2/Avm2Vm.h"

namespace player {

Avm2ClassBuilder::Avm2ClassBuilder(Avm2Vm& vm, std::string_view qualifiedName, Avm2ClassObject* base, bool dynamic,
                                   bool isFinal)
    : vm_(vm), cls_(nullptr)
{
    std::string_view pkg, local = qualifiedName;
    size_t colons = qualifiedName.find("::");
    if (colons != std::string_view::npos) {
        pkg = qualifiedName.substr(0, colons);
        local = qualifiedName.substr(colons + 2);
    }
    cls_ = vm.newNativeClass(vm.name(local), vm.internNs(Avm2NsKind::Public, vm.name(pkg)), base, dynamic, isFinal);
}

Avm2ClassBuilder::Avm2ClassBuilder(Avm2Vm& vm, Avm2ClassObject* cls) : vm_(vm), cls_(cls) { }

Avm2ClassBuilder& Avm2ClassBuilder::factory(Avm2InstanceFactory f)
{
    cls_->factory = f;
    return *this;
}

Avm2ClassBuilder& Avm2ClassBuilder::construct(Avm2ClassNative f)
{
    cls_->nativeConstruct = f;
    return *this;
}

Avm2ClassBuilder& Avm2ClassBuilder::call(Avm2ClassNative f)
{
    cls_->nativeCall = f;
    return *this;
}

Avm2ClassBuilder& Avm2ClassBuilder::init(Avm2NativeFn f)
{
    cls_->nativeInit = f;
    return *this;
}

Avm2Method* Avm2ClassBuilder::native(std::string_view name, Avm2NativeFn fn, int length, const Avm2Namespace* ns,
                                     bool isStatic, const char* prefix)
{
    // Named as stack traces show them: "Array/push", "Number/http://adobe.com/AS3/2006/builtin::toFixed".
    std::u16string full = cls_->qualifiedName() + (isStatic ? u"$" : u"") + u"/" + avm2utf::ascii(prefix);
    if (ns && !ns->isPublic())
        full += std::u16string(ns->uri->view()) + u"::";
    full += avm2utf::ascii(name);
    Avm2Method* m = vm_.nativeMethod(fn, length, vm_.intern(full));
    m->declaringClass = cls_;
    last_ = m;
    return m;
}

Avm2ClassBuilder& Avm2ClassBuilder::method(std::string_view name, Avm2NativeFn fn, int length, const Avm2Namespace* ns)
{
    if (!ns)
        ns = vm_.publicNs();
    Avm2Traits& t = *cls_->instanceTraits;
    Avm2MethodEntry e { native(name, fn, length, ns, false, ""), nullptr, vm_.name(name), ns, false };
    Avm2Binding existing = t.findQName(e.name, ns);
    Avm2Binding b;
    b.kind = Avm2Binding::Method;
    if (existing.kind == Avm2Binding::Method) {
        b.index = existing.index;
        t.methods[b.index] = e;
    } else {
        b.index = t.addMethod(e);
    }
    t.bind(e.name, ns, b);
    return *this;
}

Avm2ClassBuilder& Avm2ClassBuilder::as3Method(std::string_view name, Avm2NativeFn fn, int length)
{
    method(name, fn, length, vm_.as3Ns());
    Avm2Method* shared = last_;
    protoMethod(name, fn, length);
    // One method behind both, so that needs() applies to both.
    Avm2String* n = vm_.name(name);
    if (auto* f = cls_->prototype->dynamicProps()->find(n); f && f->isObject())
        static_cast<Avm2FunctionObject*>(f->asObject())->method = shared;
    last_ = shared;
    return *this;
}

void Avm2ClassBuilder::addAccessor(Avm2Traits& t, std::string_view name, Avm2NativeFn fn, const Avm2Namespace* ns,
                                   bool isGetter, bool isStatic)
{
    if (!ns)
        ns = vm_.publicNs();
    Avm2String* n = vm_.name(name);
    Avm2MethodEntry e { native(name, fn, isGetter ? 0 : 1, ns, isStatic, isGetter ? "get " : "set "), nullptr, n, ns,
        false };
    Avm2Binding existing = t.findQName(n, ns);
    Avm2Binding b = existing.kind == Avm2Binding::Accessor ? existing : Avm2Binding {};
    b.kind = Avm2Binding::Accessor;
    int32_t& slot = isGetter ? b.getter : b.setter;
    if (slot >= 0)
        t.methods[static_cast<size_t>(slot)] = e;
    else
        slot = static_cast<int32_t>(t.addMethod(e));
    t.bind(n, ns, b);
}

Avm2ClassBuilder& Avm2ClassBuilder::getter(std::string_view name, Avm2NativeFn fn, const Avm2Namespace* ns)
{
    addAccessor(*cls_->instanceTraits, name, fn, ns, true, false);
    return *this;
}

Avm2ClassBuilder& Avm2ClassBuilder::setter(std::string_view name, Avm2NativeFn fn, const Avm2Namespace* ns)
{
    addAccessor(*cls_->instanceTraits, name, fn, ns, false, false);
    return *this;
}

Avm2ClassBuilder& Avm2ClassBuilder::slot(std::string_view name, const Avm2Value& initial, Avm2Coercion c, bool isConst)
{
    Avm2Traits& t = *cls_->instanceTraits;
    Avm2SlotInfo s;
    s.name = vm_.name(name);
    s.ns = vm_.publicNs();
    s.initial = initial;
    s.coercion = c;
    s.isConst = isConst;
    Avm2Binding b;
    b.kind = isConst ? Avm2Binding::Const : Avm2Binding::Slot;
    b.index = t.addSlot(s);
    lastSlot_ = b.index;
    t.bind(s.name, s.ns, b);
    return *this;
}

Avm2ClassBuilder& Avm2ClassBuilder::staticMethod(std::string_view name, Avm2NativeFn fn, int length,
                                                 const Avm2Namespace* ns)
{
    if (!ns)
        ns = vm_.publicNs();
    Avm2Traits& t = *cls_->staticTraits;
    Avm2MethodEntry e { native(name, fn, length, ns, true, ""), nullptr, vm_.name(name), ns, false };
    Avm2Binding b;
    b.kind = Avm2Binding::Method;
    b.index = t.addMethod(e);
    t.bind(e.name, ns, b);
    return *this;
}

Avm2ClassBuilder& Avm2ClassBuilder::staticGetter(std::string_view name, Avm2NativeFn fn)
{
    addAccessor(*cls_->staticTraits, name, fn, nullptr, true, true);
    return *this;
}

Avm2ClassBuilder& Avm2ClassBuilder::staticSetter(std::string_view name, Avm2NativeFn fn)
{
    addAccessor(*cls_->staticTraits, name, fn, nullptr, false, true);
    return *this;
}

Avm2ClassBuilder& Avm2ClassBuilder::staticConst(std::string_view name, const Avm2Value& v)
{
    Avm2Traits& t = *cls_->staticTraits;
    Avm2SlotInfo s;
    s.name = vm_.name(name);
    s.ns = vm_.publicNs();
    s.initial = v;
    s.isConst = true;
    Avm2Binding b;
    b.kind = Avm2Binding::Const;
    b.index = t.addSlot(s);
    t.bind(s.name, s.ns, b);
    cls_->syncSlots();
    cls_->slot(b.index) = v;
    return *this;
}

Avm2ClassBuilder& Avm2ClassBuilder::staticVar(std::string_view name, const Avm2Value& v, Avm2Coercion c)
{
    Avm2Traits& t = *cls_->staticTraits;
    Avm2SlotInfo s;
    s.name = vm_.name(name);
    s.ns = vm_.publicNs();
    s.initial = v;
    s.coercion = c;
    Avm2Binding b;
    b.kind = Avm2Binding::Slot;
    b.index = t.addSlot(s);
    t.bind(s.name, s.ns, b);
    cls_->syncSlots();
    cls_->slot(b.index) = v;
    return *this;
}

Avm2ClassBuilder& Avm2ClassBuilder::protoMethod(std::string_view name, Avm2NativeFn fn, int length)
{
    Avm2Method* m = native(name, fn, length, nullptr, false, "");
    Avm2FunctionObject* f = vm_.newFunction(m, nullptr);
    Avm2String* n = vm_.name(name);
    cls_->prototype->ensureDynamic().set(n, Avm2Value::object(f));
    cls_->prototype->dynamicProps()->setDontEnum(n, true);
    return *this;
}

Avm2ClassBuilder& Avm2ClassBuilder::needs(uint32_t n)
{
    if (last_)
        last_->required = n;
    return *this;
}

Avm2ClassObject* Avm2ClassBuilder::done()
{
    vm_.defineGlobal(cls_->ns, cls_->name, Avm2Value::object(cls_));
    return cls_;
}

}  // namespace player
