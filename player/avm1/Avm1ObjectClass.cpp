// Object and Function: the root prototypes, addProperty, watch, call and apply.
#include "player/avm1/Avm1Array.h"
#include "player/avm1/Avm1Builtins.h"
#include "player/avm1/Avm1Interpreter.h"

namespace player {

namespace {

Avm1Value objectCall(Avm1CallArgs& c)
{
    if (c.size() > 0 && !c.arg(0).isNullish())
        return Avm1Value(c.vm.toObject(c.arg(0)));
    // Called as a function without a value, Object gives a bare object with no prototype.
    return Avm1Value(c.vm.make<Avm1Object>(nullptr));
}

Avm1Value objectCtor(Avm1CallArgs& c)
{
    if (c.size() > 0 && !c.arg(0).isNullish())
        return Avm1Value(c.vm.toObject(c.arg(0)));
    return c.thisValue;
}

Avm1Value objectToString(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    if (o && o->kind() == Avm1Kind::Function)
        return Avm1Value("[type Function]");
    return Avm1Value("[object Object]");
}

Avm1Value objectValueOf(Avm1CallArgs& c)
{
    return c.thisValue;
}

Avm1Value objectHasOwnProperty(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    if (!o || c.size() == 0)
        return Avm1Value(false);
    return Avm1Value(o->hasOwn(c.vm, c.vm.toString(c.arg(0))));
}

Avm1Value objectIsPropertyEnumerable(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    if (!o || c.size() == 0)
        return Avm1Value(false);
    Avm1Property* p = o->findOwn(c.vm.toString(c.arg(0)), c.vm.caseSensitive());
    return Avm1Value(p != nullptr && !(p->flags & kAvm1DontEnum));
}

Avm1Value objectIsPrototypeOf(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    Avm1Object* v = c.arg(0).asObject();
    if (!o || !v)
        return Avm1Value(false);
    int guard = 0;
    for (Avm1Object* p = v->proto(); p && guard < 256; p = p->proto(), ++guard)
        if (p == o)
            return Avm1Value(true);
    return Avm1Value(false);
}

Avm1Value objectAddProperty(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    // The setter argument must be given (null for a read-only property).
    if (!o || c.size() < 3)
        return Avm1Value(false);
    std::string name = c.vm.toString(c.arg(0));
    Avm1Object* getter = c.arg(1).asObject();
    Avm1Value setterV = c.arg(2);
    Avm1Object* setter = setterV.asObject();
    if (name.empty() || !getter || !getter->isCallable())
        return Avm1Value(false);
    if (setter && !setter->isCallable())
        return Avm1Value(false);
    if (!setter && !setterV.isNull() && !setterV.isUndefined())
        return Avm1Value(false);
    uint32_t flags = 0;
    if (Avm1Property* existing = o->findOwn(name, c.vm.caseSensitive()))
        flags = existing->flags & ~kAvm1ReadOnly;
    if (!setter)
        flags |= kAvm1ReadOnly;
    o->defineAccessor(name, getter, setter, flags);
    return Avm1Value(true);
}

Avm1Value objectWatch(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    if (!o || c.size() < 2)
        return Avm1Value(false);
    Avm1Object* fn = c.arg(1).asObject();
    if (!fn || !fn->isCallable())
        return Avm1Value(false);
    std::string name = c.vm.toString(c.arg(0));
    o->setWatcher(name, fn, c.arg(2));
    return Avm1Value(true);
}

Avm1Value objectUnwatch(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    if (!o || c.size() < 1)
        return Avm1Value(false);
    return Avm1Value(o->removeWatcher(c.vm.toString(c.arg(0))));
}

Avm1Value functionCall(Avm1CallArgs& c)
{
    std::vector<Avm1Value> args;
    for (size_t i = 1; i < c.size(); ++i)
        args.push_back(c.args[i]);
    // A primitive runs as the object its class makes of it; without an object
    // to run on, the function runs on the global object.
    Avm1Value self = c.arg(0);
    if (!self.isObject()) {
        Avm1Object* boxed = c.vm.toObject(self);
        self = Avm1Value(boxed ? boxed : c.vm.global());
    }
    return c.vm.call(c.thisValue, self, args);
}

Avm1Value functionApply(Avm1CallArgs& c)
{
    std::vector<Avm1Value> args;
    if (Avm1Object* list = c.arg(1).asObject()) {
        double n = c.vm.toNumber(list->get(c.vm, "length"));
        int32_t count = n > 0 && n < 100000 ? static_cast<int32_t>(n) : 0;
        for (int32_t i = 0; i < count; ++i)
            args.push_back(list->get(c.vm, std::to_string(i)));
    }
    // A primitive runs as the object its class makes of it; without an object
    // to run on, the function runs on the global object.
    Avm1Value self = c.arg(0);
    if (!self.isObject()) {
        Avm1Object* boxed = c.vm.toObject(self);
        self = Avm1Value(boxed ? boxed : c.vm.global());
    }
    return c.vm.call(c.thisValue, self, args);
}

Avm1Value functionCtor(Avm1CallArgs& c)
{
    if (!c.constructing) {
        // Function(x) answers x; without an argument, a bare object with no prototype.
        if (c.size() == 0)
            return Avm1Value(c.vm.make<Avm1Object>(nullptr));
        return c.arg(0);
    }
    return c.thisValue;
}

Avm1Value objectRegisterClass(Avm1CallArgs& c)
{
    if (c.size() < 2)
        return Avm1Value(false);
    // Only a function (to register) or null/undefined (to unregister) is accepted.
    Avm1Object* ctor = c.arg(1).asObject();
    if (ctor && !ctor->isCallable())
        return Avm1Value(false);
    if (!ctor && !c.arg(1).isNullish())
        return Avm1Value(false);
    c.vm.registerClass(c.vm.toString(c.arg(0)), ctor);
    return Avm1Value(true);
}

}  // namespace

void Avm1BuiltinsInstaller::installObject(Avm1Interpreter& vm)
{
    Avm1Object* proto = vm.builtins().objectProto;
    Avm1Function* ctor = vm.defineClass(vm.global(), "Object", objectCall, objectCtor, proto);
    vm.builtins().object = ctor;
    vm.defineMethod(proto, "toString", objectToString);
    vm.defineMethod(proto, "toLocaleString", objectToString);
    vm.defineMethod(proto, "valueOf", objectValueOf);
    vm.defineMethod(proto, "hasOwnProperty", objectHasOwnProperty, kAvm1DontEnum | kAvm1Version6);
    vm.defineMethod(proto, "isPropertyEnumerable", objectIsPropertyEnumerable, kAvm1DontEnum | kAvm1Version6);
    vm.defineMethod(proto, "isPrototypeOf", objectIsPrototypeOf, kAvm1DontEnum | kAvm1Version6);
    vm.defineMethod(proto, "addProperty", objectAddProperty);
    vm.defineMethod(proto, "watch", objectWatch, kAvm1DontEnum | kAvm1Version6);
    vm.defineMethod(proto, "unwatch", objectUnwatch, kAvm1DontEnum | kAvm1Version6);
    vm.defineMethod(ctor, "registerClass", objectRegisterClass);
}

void Avm1BuiltinsInstaller::installFunction(Avm1Interpreter& vm)
{
    Avm1Object* proto = vm.builtins().functionProto;
    Avm1Function* ctor = vm.defineClass(vm.global(), "Function", functionCtor, functionCtor, proto);
    vm.builtins().function = ctor;
    vm.defineMethod(proto, "call", functionCall, kAvm1DontEnum | kAvm1Version6);
    vm.defineMethod(proto, "apply", functionApply, kAvm1DontEnum | kAvm1Version6);
}

void Avm1BuiltinsInstaller::installAll(Avm1Interpreter& vm)
{
    installObject(vm);
    installFunction(vm);
    installArray(vm);
    installString(vm);
    installNumberAndBoolean(vm);
    installMath(vm);
    installDate(vm);
    installError(vm);
    installGlobals(vm);
    installDisplay(vm);
    installBroadcasters(vm);
    installSystem(vm);
    installGeometry(vm);
    installMedia(vm);
    installXml(vm);
    installNetStream(vm);
    installExternalInterface(vm);
    installDeviceClasses(vm);
    installBitmapData(vm);
    // Last: the numbered tables point at the built-ins installed above.
    installNativeTables(vm);
}

}  // namespace player
