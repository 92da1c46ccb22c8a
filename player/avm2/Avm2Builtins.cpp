#include "player/avm2/Avm2Builtins.h"

#include "player/avm2/Avm2ArrayObject.h"
#include "player/avm2/Avm2ClassObject.h"
#include "player/avm2/Avm2ScopeChain.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2Vm.h"

namespace player {

Avm2ArrayObject* asArray(const Avm2Value& v)
{
    Avm2Object* o = v.objectOrNull();
    return o && o->kind() == Avm2ObjectKind::Array ? static_cast<Avm2ArrayObject*>(o) : nullptr;
}

void Avm2Vm::installBuiltins()
{
    builtinScript_ = std::make_unique<Avm2Script>();
    builtinScript_->traits = std::make_unique<Avm2Traits>();
    builtinScript_->traits->dynamic = true;
    builtinGlobal_ = heap_.make<Avm2Object>(builtinScript_->traits.get(), nullptr, Avm2ObjectKind::Global);
    builtinScript_->global = builtinGlobal_;
    builtinScript_->state = Avm2Script::Done;
    Avm2Value g = Avm2Value::object(builtinGlobal_);
    builtinScript_->scope = newScopeChain(nullptr, &g, nullptr, 1);
    installObjectClass(*this);
    builtinGlobal_->setProto(builtins_.objectProto);
    installFunctionClass(*this);
    installErrorClasses(*this);
    installNamespaceClasses(*this);
    installBooleanClass(*this);
    installNumberClasses(*this);
    installStringClass(*this);
    installArrayClass(*this);
    installMathClass(*this);
    installVectorClasses(*this);
    installDateClass(*this);
    installRegExpClass(*this);
    installJsonClass(*this);
    installDictionaryClass(*this);
    installProxyClass(*this);
    installXmlClasses(*this);
    installXmlNodeClasses(*this);
    installTimerFunctions(*this);
    installFlashErrorClasses(*this);
    installByteArrayClass(*this);
    installAmfFunctions(*this);
    installApplicationDomainClass(*this);
    installUtilsConstants(*this);
    installMultiByteFunctions(*this);
    installDescribeType(*this);
    installGlobalFunctions(*this);
    installDisplayClasses(*this);
}

Avm2ClassObject* Avm2Vm::newNativeClass(Avm2String* n, const Avm2Namespace* ns, Avm2ClassObject* base, bool dynamic,
                                        bool isFinal)
{
    auto st = std::make_unique<Avm2Traits>(builtins_.classClass->instanceTraits.get());
    auto* cls = heap_.make<Avm2ClassObject>(st.get(), builtins_.classClass->prototype);
    cls->staticTraits = std::move(st);
    cls->staticTraits->owner = cls;
    cls->staticTraits->isStatic = true;
    cls->staticTraits->dynamic = true;
    cls->name = n;
    cls->ns = ns;
    cls->base = base;
    auto it = base ? std::make_unique<Avm2Traits>(base->instanceTraits.get()) : std::make_unique<Avm2Traits>();
    it->owner = cls;
    it->isStatic = false;
    it->dynamic = dynamic;
    it->isFinal = isFinal;
    cls->instanceTraits = std::move(it);
    Avm2Object* proto = heap_.make<Avm2Object>(builtins_.objectTraits, base ? base->prototype : builtins_.objectProto);
    proto->ensureDynamic().set(name("constructor"), Avm2Value::object(cls));
    proto->dynamicProps()->setDontEnum(name("constructor"), true);
    cls->prototype = proto;
    cls->factory = base ? base->factory : nullptr;
    if (base)
        cls->interfaces = base->interfaces;
    cls->scope = builtinScript_->scope;
    return cls;
}

}  // namespace player
