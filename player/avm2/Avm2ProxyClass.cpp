// flash.utils.Proxy: every access to a name its class does not declare goes
// to the subclass's flash_proxy methods (getProperty, setProperty,
// callProperty, hasProperty, deleteProperty, getDescendants and the
// enumeration trio). Proxy's own versions throw IllegalOperationError #2088.

#include "player/avm2/Avm2Builtins.h"

#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2QNameObject.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2Vm.h"

#include <vector>

namespace player {

namespace {

constexpr const char* kProxyUri = "http://www.adobe.com/2006/actionscript/flash/proxy";

class ProxyObject : public Avm2Object {
public:
    ProxyObject(const Avm2Traits* t, Avm2Object* proto) : Avm2Object(t, proto, Avm2ObjectKind::Native) { }

    bool isProxy() const override { return true; }

    /// Calls the flash_proxy method `name` of this object's class.
    Avm2Value callHook(Avm2Vm& vm, const char* name, const Avm2Value* args, uint32_t argc)
    {
        Avm2Multiname mn;
        mn.name = vm.name(name);
        mn.ns = vm.internNs(Avm2NsKind::Public, vm.name(kProxyUri));
        return vm.callProperty(Avm2Value::object(this), mn, args, argc, false);
    }
    /// The name a hook receives: a QName in the namespace the code used.
    Avm2Value nameArg(Avm2Vm& vm, const Avm2Multiname& mn)
    {
        Avm2Value qn = vm.getDefinition(u"QName");
        Avm2Value parts[2];
        const Avm2Namespace* ns = (!mn.nsSet && mn.ns) ? mn.ns : vm.publicNs();
        parts[0] = mn.isAnyNs() ? Avm2Value::null() : vm.namespaceValue(ns);
        parts[1] = mn.isAnyName() ? vm.str("*") : Avm2Value::string(mn.name ? mn.name : vm.emptyString());
        return vm.construct(qn, parts, 2);
    }
    bool proxyGet(Avm2Vm& vm, const Avm2Multiname& mn, const Avm2Value&, Avm2Value& out) override
    {
        Avm2Value n = nameArg(vm, mn);
        out = callHook(vm, "getProperty", &n, 1);
        return true;
    }
    bool proxySet(Avm2Vm& vm, const Avm2Multiname& mn, const Avm2Value&, const Avm2Value& v) override
    {
        Avm2Value a[2] = { nameArg(vm, mn), v };
        callHook(vm, "setProperty", a, 2);
        return true;
    }
    bool proxyHas(Avm2Vm& vm, const Avm2Multiname& mn, const Avm2Value&) override
    {
        // The `in` operator hands over the name as a string.
        Avm2Value n = Avm2Value::string(mn.name ? mn.name : vm.emptyString());
        return vm.toBoolean(callHook(vm, "hasProperty", &n, 1));
    }
    bool proxyDelete(Avm2Vm& vm, const Avm2Multiname& mn, const Avm2Value&) override
    {
        Avm2Value n = nameArg(vm, mn);
        return vm.toBoolean(callHook(vm, "deleteProperty", &n, 1));
    }
    bool proxyCall(Avm2Vm& vm, const Avm2Multiname& mn, const Avm2Value&, const Avm2Value* args, uint32_t argc,
                   Avm2Value& out) override
    {
        std::vector<Avm2Value> a;
        a.reserve(argc + 1);
        a.push_back(nameArg(vm, mn));
        a.insert(a.end(), args, args + argc);
        out = callHook(vm, "callProperty", a.data(), static_cast<uint32_t>(a.size()));
        return true;
    }
    uint32_t nextEnumIndex(Avm2Vm& vm, uint32_t index) override
    {
        Avm2Value i = Avm2Value::fromUint(index);
        return static_cast<uint32_t>(vm.toInt32(callHook(vm, "nextNameIndex", &i, 1)));
    }
    Avm2Value enumName(Avm2Vm& vm, uint32_t index) override
    {
        Avm2Value i = Avm2Value::fromUint(index);
        return callHook(vm, "nextName", &i, 1);
    }
    Avm2Value enumValue(Avm2Vm& vm, uint32_t index) override
    {
        Avm2Value i = Avm2Value::fromUint(index);
        return callHook(vm, "nextValue", &i, 1);
    }
};

Avm2Object* makeProxy(Avm2Vm& vm, Avm2ClassObject* cls)
{
    return vm.heap().make<ProxyObject>(cls->instanceTraits.get(), cls->prototype);
}

Avm2Value proxyInit(Avm2Vm&, const Avm2Value&, const Avm2Value*, uint32_t)
{
    return Avm2Value();
}

template <const char* Name>
Avm2Value notImplemented(Avm2Vm& vm, const Avm2Value&, const Avm2Value*, uint32_t)
{
    Avm2Value cls = vm.getDefinition(u"flash.errors::IllegalOperationError");
    std::u16string msg = u"Error #2088: The Proxy class does not implement " + std::u16string(vm.name(Name)->view())
        + u". It must be overridden by a subclass.";
    Avm2Value a[2] = { Avm2Value::string(vm.newString(std::move(msg))), Avm2Value::fromInt(2088) };
    vm.throwValue(vm.construct(cls, a, 2));
}

Avm2Value isAttribute(Avm2Vm&, const Avm2Value&, const Avm2Value*, uint32_t)
{
    // The names hooks receive never stand for attributes of this object.
    return Avm2Value::boolean(false);
}

constexpr char kGet[] = "getProperty";
constexpr char kSet[] = "setProperty";
constexpr char kCall[] = "callProperty";
constexpr char kHas[] = "hasProperty";
constexpr char kDelete[] = "deleteProperty";
constexpr char kDescendants[] = "getDescendants";
constexpr char kNextIndex[] = "nextNameIndex";
constexpr char kNextName[] = "nextName";
constexpr char kNextValue[] = "nextValue";

}  // namespace

void installProxyClass(Avm2Vm& vm)
{
    Avm2ClassBuilder eb(vm, "flash.errors::IllegalOperationError", vm.builtins().errorClasses[0], true);
    eb.staticConst("length", Avm2Value::fromInt(1));
    eb.cls()->prototype->ensureDynamic().set(vm.name("name"), vm.str("IllegalOperationError"));
    eb.cls()->prototype->dynamicProps()->setDontEnum(vm.name("name"), true);
    eb.done();
    const Avm2Namespace* proxyNs = vm.internNs(Avm2NsKind::Public, vm.name(kProxyUri));
    vm.defineGlobal(vm.internNs(Avm2NsKind::Public, vm.name("flash.utils")), vm.name("flash_proxy"),
        vm.namespaceValue(proxyNs));
    Avm2ClassBuilder b(vm, "flash.utils::Proxy", vm.builtins().objectClass);
    b.factory(makeProxy)
        .init(proxyInit)
        .method("getProperty", notImplemented<kGet>, 1, proxyNs)
        .method("setProperty", notImplemented<kSet>, 2, proxyNs)
        .method("callProperty", notImplemented<kCall>, 1, proxyNs)
        .method("hasProperty", notImplemented<kHas>, 1, proxyNs)
        .method("deleteProperty", notImplemented<kDelete>, 1, proxyNs)
        .method("getDescendants", notImplemented<kDescendants>, 1, proxyNs)
        .method("nextNameIndex", notImplemented<kNextIndex>, 1, proxyNs)
        .method("nextName", notImplemented<kNextName>, 1, proxyNs)
        .method("nextValue", notImplemented<kNextValue>, 1, proxyNs)
        .method("isAttribute", isAttribute, 1, proxyNs);
    b.done();
}

}  // namespace player
