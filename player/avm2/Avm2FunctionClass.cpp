// Function: function values (closures and method closures), call and apply.

#include "player/avm2/Avm2Builtins.h"

#include "player/avm2/Avm2ArrayObject.h"
#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2FunctionObject.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2Vm.h"

#include <vector>

namespace player {

namespace {

Avm2FunctionObject* functionOf(Avm2Vm& vm, const Avm2Value& self, const char* method)
{
    Avm2Object* o = self.objectOrNull();
    if (!o || o->kind() != Avm2ObjectKind::Function)
        vm.throwError(Avm2ErrorKind::TypeError, 1004, { u"Function.prototype." + std::u16string(vm.name(method)->view()) });
    return static_cast<Avm2FunctionObject*>(o);
}

Avm2Value fnCall(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    functionOf(vm, self, "call");
    Avm2Value thisv = argAt(args, argc, 0);
    return vm.call(self, thisv, argc > 0 ? args + 1 : nullptr, argc > 0 ? argc - 1 : 0);
}

Avm2Value fnApply(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    functionOf(vm, self, "apply");
    Avm2Value thisv = argAt(args, argc, 0);
    const Avm2Value& list = argAt(args, argc, 1);
    if (list.isNullish())
        return vm.call(self, thisv, nullptr, 0);
    Avm2ArrayObject* a = asArray(list);
    if (!a)
        vm.throwError(Avm2ErrorKind::TypeError, 1116);
    // The arguments go onto the machine's stack so that they stay alive during the call.
    std::vector<Avm2Value> copy;
    copy.reserve(a->length());
    for (uint32_t i = 0; i < a->length(); ++i)
        copy.push_back(a->has(i) ? a->get(i) : vm.getIndex(list, i));
    return vm.call(self, thisv, copy.data(), static_cast<uint32_t>(copy.size()));
}

Avm2Value fnLength(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2FunctionObject* f = functionOf(vm, self, "length");
    return Avm2Value::fromInt(f->method->length());
}

Avm2Value fnGetPrototype(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2FunctionObject* f = functionOf(vm, self, "prototype");
    if (f->isMethodClosure)
        return Avm2Value::null();
    if (f->prototypeCleared)
        return Avm2Value();
    return Avm2Value::object(vm.functionPrototype(f));
}

Avm2Value fnSetPrototype(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2FunctionObject* f = functionOf(vm, self, "prototype");
    if (f->isMethodClosure)
        vm.throwError(Avm2ErrorKind::ReferenceError, 1074, { u"prototype", u"MethodClosure" });
    const Avm2Value& v = argAt(args, argc, 0);
    f->prototypeObject = v.objectOrNull();
    f->prototypeCleared = !f->prototypeObject;
    if (!f->prototypeObject)
        f->prototypeObject = vm.newObject();
    return Avm2Value();
}

Avm2Value fnToString(Avm2Vm& vm, const Avm2Value&, const Avm2Value*, uint32_t)
{
    return vm.str("function Function() {}");
}

Avm2Value fnEmpty(Avm2Vm&, const Avm2Value&, const Avm2Value*, uint32_t)
{
    return Avm2Value();
}

Avm2Value fnConstruct(Avm2Vm& vm, Avm2ClassObject*, const Avm2Value*, uint32_t argc)
{
    if (argc > 0)
        vm.throwError(Avm2ErrorKind::EvalError, 1066);
    return Avm2Value::object(vm.newNativeFunction(fnEmpty, 0, ""));
}

}  // namespace

void installFunctionClass(Avm2Vm& vm)
{
    Avm2Builtins& b = vm.builtins();
    Avm2ClassBuilder fb(vm, "Function", b.objectClass, true);
    Avm2ClassObject* fc = fb.cls();
    b.functionClass = fc;
    b.functionTraits = fc->instanceTraits.get();
    // Function.prototype is itself a function that does nothing.
    Avm2Method* empty = vm.nativeMethod(fnEmpty, 0, vm.name("Function/<anonymous>"));
    auto* proto = vm.heap().make<Avm2FunctionObject>(b.functionTraits, b.objectProto, empty, nullptr);
    proto->ensureDynamic().set(vm.name("constructor"), Avm2Value::object(fc));
    proto->dynamicProps()->setDontEnum(vm.name("constructor"), true);
    fc->prototype = proto;
    b.functionProto = proto;
    fb.construct(fnConstruct).call(fnConstruct)
        .getter("prototype", fnGetPrototype)
        .setter("prototype", fnSetPrototype)
        .getter("length", fnLength)
        .as3Method("call", fnCall, 1)
        .as3Method("apply", fnApply, 2)
        .protoMethod("toString", fnToString, 0)
        .protoMethod("toLocaleString", fnToString, 0)
        .staticConst("length", Avm2Value::fromInt(1));
    fb.done();
    // Functions made before now (prototype methods of Object) get the Function traits.
    for (Avm2Object* holder : { b.objectProto, static_cast<Avm2Object*>(b.classClass->prototype) }) {
        if (!holder->dynamicProps())
            continue;
        for (const auto& e : holder->dynamicProps()->entries()) {
            if (auto* f = e.value.objectOrNull(); f && f->kind() == Avm2ObjectKind::Function) {
                f->setTraits(b.functionTraits);
                f->setProto(proto);
            }
        }
    }
}

}  // namespace player
