// flash.events.EventDispatcher and the IEventDispatcher interface: listeners
// by type, phase and priority, and dispatchEvent (through Avm2Events). Display
// objects listening to the events every display object hears (enterFrame,
// exitFrame, frameConstructed, render, activate, deactivate) are also noted
// for the engine's broadcasts.

#include "player/avm2/Avm2FlashClasses.h"

#include "player/avm2/Avm2Builtins.h"
#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2DispatcherObject.h"
#include "player/avm2/Avm2Events.h"
#include "player/avm2/Avm2FunctionObject.h"
#include "player/avm2/Avm2Namespace.h"
#include "player/avm2/Avm2Vm.h"

#include <algorithm>

namespace player {

bool Avm2DispatcherObject::addListener(Avm2String* type, const Avm2Value& fn, bool capture, int32_t priority, Avm2Vm& vm)
{
    std::vector<Avm2Listener>* list = listenersOf(type);
    if (!list) {
        listeners_.emplace_back(type, std::vector<Avm2Listener> {});
        list = &listeners_.back().second;
    }
    for (const Avm2Listener& l : *list)
        if (l.capture == capture && vm.strictEquals(l.fn, fn))
            return false;
    // Higher priorities first; equal priorities in the order they came.
    auto pos = std::find_if(list->begin(), list->end(), [&](const Avm2Listener& l) { return l.priority < priority; });
    list->insert(pos, Avm2Listener { fn, priority, capture });
    return true;
}

bool Avm2DispatcherObject::removeListener(const Avm2String* type, const Avm2Value& fn, bool capture, Avm2Vm& vm)
{
    std::vector<Avm2Listener>* list = listenersOf(type);
    if (!list)
        return false;
    for (auto it = list->begin(); it != list->end(); ++it) {
        if (it->capture == capture && vm.strictEquals(it->fn, fn)) {
            list->erase(it);
            return true;
        }
    }
    return false;
}

void Avm2DispatcherObject::trace(Avm2Heap& heap) const
{
    Avm2Object::trace(heap);
    heap.markValue(target);
    for (const auto& [t, list] : listeners_) {
        heap.mark(t);
        for (const Avm2Listener& l : list)
            heap.markValue(l.fn);
    }
}

size_t Avm2DispatcherObject::cellBytes() const
{
    size_t n = Avm2Object::cellBytes() + sizeof(*this) - sizeof(Avm2Object);
    for (const auto& [t, list] : listeners_)
        n += 32 + list.capacity() * sizeof(Avm2Listener);
    return n;
}

namespace {

Avm2Object* makeDispatcher(Avm2Vm& vm, Avm2ClassObject* cls)
{
    return vm.heap().make<Avm2DispatcherObject>(cls->instanceTraits.get(), cls->prototype);
}

Avm2DispatcherObject* thisDispatcher(Avm2Vm& vm, const Avm2Value& self)
{
    Avm2DispatcherObject* d = asDispatcher(self);
    if (!d)
        vm.throwError(Avm2ErrorKind::TypeError, 1034, { vm.describe(self), u"flash.events.EventDispatcher" });
    return d;
}

Avm2String* typeArg(Avm2Vm& vm, const Avm2Value& v)
{
    if (v.isNullish())
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { u"type" });
    return vm.intern(vm.toString(v));
}

Avm2Value edInit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    if (Avm2DispatcherObject* d = asDispatcher(self)) {
        const Avm2Value& t = argAt(args, argc, 0);
        if (t.isObject())
            d->target = t;
    }
    (void)vm;
    return Avm2Value();
}

Avm2Value edAdd(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2DispatcherObject* d = thisDispatcher(vm, self);
    Avm2String* type = typeArg(vm, argAt(args, argc, 0));
    const Avm2Value& fn = argAt(args, argc, 1);
    if (fn.isNullish())
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { u"listener" });
    Avm2Object* f = fn.objectOrNull();
    if (!f || (f->kind() != Avm2ObjectKind::Function && f->kind() != Avm2ObjectKind::Class))
        vm.throwError(Avm2ErrorKind::TypeError, 1034, { vm.describe(fn), u"Function" });
    bool capture = vm.toBoolean(argAt(args, argc, 2));
    int32_t priority = vm.toInt32(argAt(args, argc, 3));
    d->addListener(type, fn, capture, priority, vm);
    Avm2FlashClasses& fc = flashClasses(vm);
    if (fc.noteListener)
        fc.noteListener(vm, d, type);
    return Avm2Value();
}

Avm2Value edRemove(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2DispatcherObject* d = thisDispatcher(vm, self);
    Avm2String* type = typeArg(vm, argAt(args, argc, 0));
    const Avm2Value& fn = argAt(args, argc, 1);
    if (fn.isNullish())
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { u"listener" });
    d->removeListener(type, fn, vm.toBoolean(argAt(args, argc, 2)), vm);
    return Avm2Value();
}

Avm2Value edHas(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2DispatcherObject* d = thisDispatcher(vm, self);
    return Avm2Value::boolean(d->hasListeners(typeArg(vm, argAt(args, argc, 0))));
}

Avm2Value edWillTrigger(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2DispatcherObject* d = thisDispatcher(vm, self);
    return Avm2Value::boolean(Avm2Events::willTrigger(vm, d, typeArg(vm, argAt(args, argc, 0))));
}

Avm2Value edDispatchFunction(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2DispatcherObject* d = thisDispatcher(vm, self);
    Avm2EventObject* e = asEvent(argAt(args, argc, 0));
    return Avm2Value::boolean(e ? Avm2Events::dispatch(vm, d, e) : true);
}

Avm2Value edDispatch(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    thisDispatcher(vm, self);
    Avm2Value ev = argAt(args, argc, 0);
    if (ev.isNullish())
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { u"event" });
    Avm2EventObject* e = asEvent(ev);
    if (!e)
        vm.throwError(Avm2ErrorKind::TypeError, 1034, { vm.describe(ev), u"flash.events.Event" });
    if (!vm.getPublic(ev, "target").isNullish()) {
        // An event in flight or sent before goes out as a copy (the class's clone).
        ev = vm.callProperty(ev, vm.publicName(vm.name("clone")), nullptr, 0, false);
        if (ev.isNullish())
            vm.throwError(Avm2ErrorKind::TypeError, 2007, { u"event" });
        e = asEvent(ev);
        if (!e)
            vm.throwError(Avm2ErrorKind::TypeError, 1034, { vm.describe(ev), u"flash.events.Event" });
    }
    Avm2Vm::Root keep(vm, ev);
    Avm2FlashClasses& fc = flashClasses(vm);
    return vm.invoke(fc.dispatchEventFunction, nullptr, self, &ev, 1);
}

Avm2Value ifaceStub(Avm2Vm& vm, const Avm2Value&, const Avm2Value*, uint32_t)
{
    vm.throwError(Avm2ErrorKind::TypeError, 1006, { u"value" });
}

const char* const kDispatcherMethods[] = { "addEventListener", "removeEventListener", "dispatchEvent",
    "hasEventListener", "willTrigger" };

}  // namespace

void installEventDispatcherClass(Avm2Vm& vm)
{
    Avm2FlashClasses& fc = flashClasses(vm);
    const Avm2Namespace* ifaceNs = vm.internNs(Avm2NsKind::Public, vm.name("flash.events:IEventDispatcher"));
    Avm2ClassBuilder ib(vm, "flash.events::IEventDispatcher", nullptr);
    ib.cls()->instanceTraits->isInterface = true;
    for (const char* m : kDispatcherMethods)
        ib.method(m, ifaceStub, 1, ifaceNs);
    Avm2ClassObject* iface = ib.done();

    Avm2ClassBuilder b(vm, "flash.events::EventDispatcher", vm.builtins().objectClass);
    b.factory(makeDispatcher)
        .init(edInit)
        .method("addEventListener", edAdd, 2)
        .needs(2)
        .method("removeEventListener", edRemove, 2)
        .needs(2)
        .method("dispatchEvent", edDispatch, 1)
        .needs(1)
        .method("hasEventListener", edHas, 1)
        .needs(1)
        .method("willTrigger", edWillTrigger, 1)
        .needs(1);
    Avm2ClassObject* cls = b.cls();
    cls->interfaces.push_back(iface);
    Avm2Traits& t = *cls->instanceTraits;
    for (const char* m : kDispatcherMethods) {
        Avm2String* n = vm.name(m);
        t.bind(n, ifaceNs, t.findQName(n, vm.publicNs()));
    }
    fc.eventDispatcher = b.done();
    fc.dispatchEventFunction = vm.nativeMethod(edDispatchFunction, 1,
        vm.intern(std::u16string_view(u"flash.events::EventDispatcher/dispatchEventFunction")));
}

}  // namespace player
