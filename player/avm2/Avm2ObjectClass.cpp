// Object and Class: the root of every class and the class of class objects.
// They are made by hand (each needs the other); everything else is built
// with Avm2ClassBuilder on top of them.

#include "player/avm2/Avm2Builtins.h"

#include "player/avm2/Avm2ArrayObject.h"
#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2ClassObject.h"
#include "player/avm2/Avm2FunctionObject.h"
#include "player/avm2/Avm2Method.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2Vm.h"

namespace player {

namespace {

Avm2Value objectToString(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2Object* o = self.objectOrNull();
    if (o && o->kind() == Avm2ObjectKind::Class)
        return Avm2Value::string(vm.newString(u"[class " + std::u16string(static_cast<Avm2ClassObject*>(o)->name->view()) + u"]"));
    if (o && o->kind() == Avm2ObjectKind::Function) {
        // Functions of a file are numbered by their method: "[object Function-12]".
        Avm2Method* m = static_cast<Avm2FunctionObject*>(o)->method;
        if (m && m->unit)
            return Avm2Value::string(vm.newString(u"[object Function-" + vm.intToString(static_cast<int32_t>(m->index))->str() + u"]"));
        return vm.str("[object Function]");
    }
    if (o && o->kind() == Avm2ObjectKind::Global)
        return vm.str("[object global]");
    Avm2ClassObject* c = vm.classOf(self);
    std::u16string n = c ? std::u16string(c->name->view()) : u"Object";
    return Avm2Value::string(vm.newString(u"[object " + n + u"]"));
}

Avm2Value objectValueOf(Avm2Vm&, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return self;
}

Avm2Multiname publicNameOf(Avm2Vm& vm, const Avm2Value& v)
{
    return vm.publicName(vm.intern(vm.toString(v)));
}

Avm2Value hasOwnProperty(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    if (self.isNullish())
        return Avm2Value::boolean(false);
    const Avm2Value& key = argAt(args, argc, 0);
    Avm2Multiname mn = publicNameOf(vm, key);
    Avm2Object* o = self.objectOrNull();
    const Avm2Traits* t = vm.traitsOf(self);
    if (t && t->find(mn).found())
        return Avm2Value::boolean(true);
    if (!o)
        return Avm2Value::boolean(false);
    uint32_t index;
    if (o->hasIndexedStorage() && Avm2Vm::arrayIndex(mn.name->view(), index))
        return Avm2Value::boolean(o->hasIndexed(vm, index));
    if (o->isProxy())
        return Avm2Value::boolean(o->proxyHas(vm, mn, Avm2Value::string(mn.name)));
    return Avm2Value::boolean(o->hasDynamic(vm, mn.name));
}

Avm2Value propertyIsEnumerable(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Object* o = self.objectOrNull();
    if (!o)
        return Avm2Value::boolean(false);
    Avm2Multiname mn = publicNameOf(vm, argAt(args, argc, 0));
    uint32_t index;
    if (o->hasIndexedStorage() && Avm2Vm::arrayIndex(mn.name->view(), index))
        return Avm2Value::boolean(o->hasIndexed(vm, index));
    return Avm2Value::boolean(o->isEnumerable(vm, mn.name));
}

Avm2Value setPropertyIsEnumerable(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Object* o = self.objectOrNull();
    if (o) {
        Avm2Multiname mn = publicNameOf(vm, argAt(args, argc, 0));
        o->setEnumerable(vm, mn.name, vm.toBoolean(argAt(args, argc, 1)));
    }
    return Avm2Value();
}

Avm2Value isPrototypeOf(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Object* o = self.objectOrNull();
    const Avm2Value& v = argAt(args, argc, 0);
    if (!o || v.isNullish())
        return Avm2Value::boolean(false);
    for (Avm2Object* p = vm.protoOf(v); p; p = p->proto())
        if (p == o)
            return Avm2Value::boolean(true);
    return Avm2Value::boolean(false);
}

Avm2Value objectConstruct(Avm2Vm& vm, Avm2ClassObject*, const Avm2Value* args, uint32_t argc)
{
    if (argc > 0 && !args[0].isNullish())
        return args[0];
    return Avm2Value::object(vm.newObject());
}

Avm2Value classPrototype(Avm2Vm&, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2Object* o = self.objectOrNull();
    if (o && o->kind() == Avm2ObjectKind::Class)
        return Avm2Value::object(static_cast<Avm2ClassObject*>(o)->prototype);
    return Avm2Value();
}

}  // namespace

void installObjectClass(Avm2Vm& vm)
{
    Avm2Builtins& b = vm.builtins();
    Avm2Heap& heap = vm.heap();
    // Object's instance traits, the Class class's instance traits, then the two class objects.
    auto objectTraits = std::make_unique<Avm2Traits>();
    objectTraits->dynamic = true;
    auto classInstanceTraits = std::make_unique<Avm2Traits>(objectTraits.get());
    classInstanceTraits->dynamic = true;
    b.objectTraits = objectTraits.get();
    b.objectProto = heap.make<Avm2Object>(b.objectTraits, nullptr);
    Avm2Object* classProto = heap.make<Avm2Object>(b.objectTraits, b.objectProto);

    auto classStatic = std::make_unique<Avm2Traits>(classInstanceTraits.get());
    auto* classClass = heap.make<Avm2ClassObject>(classStatic.get(), classProto);
    classClass->staticTraits = std::move(classStatic);
    classClass->instanceTraits = std::move(classInstanceTraits);
    classClass->prototype = classProto;
    classClass->name = vm.name("Class");
    classClass->ns = vm.publicNs();
    b.classClass = classClass;

    auto objectStatic = std::make_unique<Avm2Traits>(classClass->instanceTraits.get());
    auto* objectClass = heap.make<Avm2ClassObject>(objectStatic.get(), classProto);
    objectClass->staticTraits = std::move(objectStatic);
    objectClass->instanceTraits = std::move(objectTraits);
    objectClass->prototype = b.objectProto;
    objectClass->name = vm.name("Object");
    objectClass->ns = vm.publicNs();
    objectClass->coercion = Avm2Coercion::Object;
    b.objectClass = objectClass;
    classClass->base = objectClass;
    for (Avm2ClassObject* c : { objectClass, classClass }) {
        c->staticTraits->owner = c;
        c->staticTraits->isStatic = true;
        c->staticTraits->dynamic = true;
        c->instanceTraits->owner = c;
        c->prototype->ensureDynamic().set(vm.name("constructor"), Avm2Value::object(c));
        c->prototype->dynamicProps()->setDontEnum(vm.name("constructor"), true);
    }

    Avm2ClassBuilder cb(vm, classClass);
    cb.getter("prototype", classPrototype);
    // Object's static traits were copied from Class's before the getter existed: add it there too.
    Avm2ClassBuilder ob(vm, objectClass);
    ob.construct(objectConstruct).call(objectConstruct);
    {
        Avm2Traits& st = *objectClass->staticTraits;
        Avm2Binding pb = classClass->instanceTraits->findQName(vm.name("prototype"), vm.publicNs());
        st.methods = classClass->instanceTraits->methods;
        st.bind(vm.name("prototype"), vm.publicNs(), pb);
        Avm2Traits& cst = *classClass->staticTraits;
        cst.methods = classClass->instanceTraits->methods;
        cst.bind(vm.name("prototype"), vm.publicNs(), pb);
    }
    ob.staticConst("length", Avm2Value::fromInt(1));
    ob.as3Method("hasOwnProperty", hasOwnProperty, 1)
        .as3Method("isPrototypeOf", isPrototypeOf, 1)
        .as3Method("propertyIsEnumerable", propertyIsEnumerable, 1)
        .protoMethod("setPropertyIsEnumerable", setPropertyIsEnumerable, 2)
        .protoMethod("toString", objectToString, 0)
        .protoMethod("toLocaleString", objectToString, 0)
        .protoMethod("valueOf", objectValueOf, 0);
    cb.staticConst("length", Avm2Value::fromInt(1));
    ob.done();
    cb.done();
}

}  // namespace player
