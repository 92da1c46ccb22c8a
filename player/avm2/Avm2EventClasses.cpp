// Event and EventDispatcher: listeners by type and priority, dispatch with
// the capture, target and bubbling phases along the display list,
// preventDefault and the stopping of propagation; broadcast events
// (enterFrame and its kin) go to every dispatcher that listens for them.

#include "player/avm2/Avm2Builtins.h"

#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2DisplayObject.h"
#include "player/avm2/Avm2Engine.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2Vm.h"
#include "player/display/DisplayObject.h"

#include <algorithm>

namespace player {

void Avm2DisplayObject::trace(Avm2Heap& heap) const
{
    Avm2Object::trace(heap);
    heap.mark(graphics);
    for (const auto& [f, fn] : frameScripts)
        heap.markValue(fn);
    for (const auto& [t, list] : listeners)
        for (const auto& l : list)
            heap.markValue(l.fn);
}

namespace {

class EventObject : public Avm2Object {
public:
    EventObject(const Avm2Traits* t, Avm2Object* proto) : Avm2Object(t, proto, Avm2ObjectKind::Event) { }
    Avm2String* type = nullptr;
    bool bubbles = false, cancelable = false, defaultPrevented = false;
    bool stopped = false, stoppedNow = false;
    int phase = 2;
    Avm2Value target = Avm2Value::null(), currentTarget = Avm2Value::null();
    void trace(Avm2Heap& heap) const override
    {
        Avm2Object::trace(heap);
        heap.mark(type);
        heap.markValue(target);
        heap.markValue(currentTarget);
    }
    size_t cellBytes() const override { return sizeof(*this); }
};

EventObject* eventOf(Avm2Vm& vm, const Avm2Value& v)
{
    Avm2Object* o = v.objectOrNull();
    if (!o || o->kind() != Avm2ObjectKind::Event)
        vm.throwError(Avm2ErrorKind::TypeError, 1034, { vm.describe(v), u"flash.events.Event" });
    return static_cast<EventObject*>(o);
}

Avm2Object* makeEvent(Avm2Vm& vm, Avm2ClassObject* cls)
{
    return vm.heap().make<EventObject>(cls->instanceTraits.get(), cls->prototype);
}

Avm2Value eventInit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    EventObject* e = eventOf(vm, self);
    e->type = vm.intern(vm.toString(argAt(args, argc, 0)));
    e->bubbles = vm.toBoolean(argAt(args, argc, 1));
    e->cancelable = vm.toBoolean(argAt(args, argc, 2));
    return Avm2Value();
}

Avm2Value evType(Avm2Vm& vm, const Avm2Value& s, const Avm2Value*, uint32_t)
{
    EventObject* e = eventOf(vm, s);
    return e->type ? Avm2Value::string(e->type) : Avm2Value::null();
}
Avm2Value evBubbles(Avm2Vm& vm, const Avm2Value& s, const Avm2Value*, uint32_t)
{
    return Avm2Value::boolean(eventOf(vm, s)->bubbles);
}
Avm2Value evCancelable(Avm2Vm& vm, const Avm2Value& s, const Avm2Value*, uint32_t)
{
    return Avm2Value::boolean(eventOf(vm, s)->cancelable);
}
Avm2Value evTarget(Avm2Vm& vm, const Avm2Value& s, const Avm2Value*, uint32_t)
{
    return eventOf(vm, s)->target;
}
Avm2Value evCurrentTarget(Avm2Vm& vm, const Avm2Value& s, const Avm2Value*, uint32_t)
{
    return eventOf(vm, s)->currentTarget;
}
Avm2Value evPhase(Avm2Vm& vm, const Avm2Value& s, const Avm2Value*, uint32_t)
{
    return Avm2Value::fromInt(eventOf(vm, s)->phase);
}
Avm2Value evPrevent(Avm2Vm& vm, const Avm2Value& s, const Avm2Value*, uint32_t)
{
    EventObject* e = eventOf(vm, s);
    if (e->cancelable)
        e->defaultPrevented = true;
    return Avm2Value();
}
Avm2Value evPrevented(Avm2Vm& vm, const Avm2Value& s, const Avm2Value*, uint32_t)
{
    return Avm2Value::boolean(eventOf(vm, s)->defaultPrevented);
}
Avm2Value evStop(Avm2Vm& vm, const Avm2Value& s, const Avm2Value*, uint32_t)
{
    eventOf(vm, s)->stopped = true;
    return Avm2Value();
}
Avm2Value evStopNow(Avm2Vm& vm, const Avm2Value& s, const Avm2Value*, uint32_t)
{
    EventObject* e = eventOf(vm, s);
    e->stopped = e->stoppedNow = true;
    return Avm2Value();
}
Avm2Value evClone(Avm2Vm& vm, const Avm2Value& s, const Avm2Value*, uint32_t)
{
    EventObject* e = eventOf(vm, s);
    Avm2Value a[3] = { e->type ? Avm2Value::string(e->type) : Avm2Value::null(), Avm2Value::boolean(e->bubbles),
        Avm2Value::boolean(e->cancelable) };
    return vm.constructClass(e->instanceClass(), a, 3);
}

/// "[Name a=1 b="text"]" as formatToString and the events' toString print.
Avm2Value formatEvent(Avm2Vm& vm, const Avm2Value& self, std::u16string_view className, const Avm2Value* names,
                      uint32_t count)
{
    std::u16string out = u"[" + std::u16string(className);
    for (uint32_t i = 0; i < count; ++i) {
        Avm2String* n = vm.toString(names[i]);
        Avm2Value v = vm.getPublic(self, n);
        out += u" " + std::u16string(n->view()) + u"=";
        if (v.isString())
            out += u"\"" + std::u16string(v.asString()->view()) + u"\"";
        else
            out += vm.toString(v)->view();
    }
    out += u"]";
    return Avm2Value::string(vm.newString(std::move(out)));
}

Avm2Value evFormat(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* args, uint32_t argc)
{
    std::u16string name(vm.toString(argAt(args, argc, 0))->view());
    return formatEvent(vm, s, name, argc > 1 ? args + 1 : nullptr, argc > 1 ? argc - 1 : 0);
}

Avm2Value evToString(Avm2Vm& vm, const Avm2Value& s, const Avm2Value*, uint32_t)
{
    Avm2Value names[4] = { vm.str("type"), vm.str("bubbles"), vm.str("cancelable"), vm.str("eventPhase") };
    Avm2ClassObject* c = vm.classOf(s);
    return formatEvent(vm, s, c ? std::u16string(c->name->view()) : u"Event", names, 4);
}

// --- EventDispatcher

bool isBroadcast(std::u16string_view type)
{
    return type == u"enterFrame" || type == u"frameConstructed" || type == u"exitFrame" || type == u"render"
        || type == u"activate" || type == u"deactivate";
}

Avm2DisplayObject* dispatcherOf(const Avm2Value& v)
{
    Avm2Object* o = v.objectOrNull();
    return o && o->kind() == Avm2ObjectKind::Display ? static_cast<Avm2DisplayObject*>(o) : nullptr;
}

Avm2Value edAdd(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    const Avm2Value& fn = argAt(args, argc, 1);
    Avm2Object* f = fn.objectOrNull();
    if (!f || (f->kind() != Avm2ObjectKind::Function && f->kind() != Avm2ObjectKind::Class))
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { u"listener" });
    Avm2DisplayObject* d = dispatcherOf(self);
    if (!d)
        return Avm2Value();
    std::u16string type(vm.toString(argAt(args, argc, 0))->view());
    bool capture = vm.toBoolean(argAt(args, argc, 2));
    int priority = vm.toInt32(argAt(args, argc, 3));
    auto& list = d->listeners[type];
    for (const auto& l : list)
        if (l.useCapture == capture && vm.strictEquals(l.fn, fn))
            return Avm2Value();
    auto at = std::find_if(list.begin(), list.end(), [&](const Avm2DisplayObject::Listener& l) { return l.priority < priority; });
    list.insert(at, { fn, capture, priority });
    if (isBroadcast(type))
        if (auto* engine = static_cast<Avm2Engine*>(vm.host))
            engine->listenBroadcast(d, type);
    return Avm2Value();
}

Avm2Value edRemove(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2DisplayObject* d = dispatcherOf(self);
    if (!d)
        return Avm2Value();
    auto it = d->listeners.find(std::u16string(vm.toString(argAt(args, argc, 0))->view()));
    if (it == d->listeners.end())
        return Avm2Value();
    bool capture = vm.toBoolean(argAt(args, argc, 2));
    auto& list = it->second;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].useCapture == capture && vm.strictEquals(list[i].fn, argAt(args, argc, 1))) {
            list.erase(list.begin() + static_cast<ptrdiff_t>(i));
            break;
        }
    }
    return Avm2Value();
}

Avm2Value edHas(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2DisplayObject* d = dispatcherOf(self);
    if (!d)
        return Avm2Value::boolean(false);
    auto it = d->listeners.find(std::u16string(vm.toString(argAt(args, argc, 0))->view()));
    return Avm2Value::boolean(it != d->listeners.end() && !it->second.empty());
}

/// Calls the listeners of one dispatcher for one phase.
void deliver(Avm2Vm& vm, Avm2DisplayObject* d, EventObject* e, const Avm2Value& event, bool capturePhase)
{
    if (!e->type)
        return;
    auto it = d->listeners.find(std::u16string(e->type->view()));
    if (it == d->listeners.end())
        return;
    std::vector<Avm2Value> fns;
    for (const auto& l : it->second)
        if (l.useCapture == capturePhase)
            fns.push_back(l.fn);
    e->currentTarget = Avm2Value::object(d);
    for (const auto& fn : fns) {
        if (e->stoppedNow)
            break;
        vm.call(fn, Avm2Value::null(), &event, 1);
    }
}

}  // namespace

void dispatchEvent(Avm2Vm& vm, const Avm2Value& target, const Avm2Value& eventValue)
{
    Avm2DisplayObject* d = dispatcherOf(target);
    EventObject* e = eventOf(vm, eventValue);
    e->target = target;
    e->stopped = e->stoppedNow = false;
    if (!d)
        return;
    // The chain of display parents for the capture and bubbling phases.
    std::vector<Avm2DisplayObject*> chain;
    auto* engine = static_cast<Avm2Engine*>(vm.host);
    if (engine && d->display && e->type && !isBroadcast(e->type->view())) {
        for (DisplayObject* p = d->display->parent; p; p = p->parent)
            if (Avm2DisplayObject* ps = engine->objectFor(p))
                chain.push_back(ps);
        if (engine->onStage(d->display))
            chain.push_back(engine->stage());
    }
    e->phase = 1;
    for (size_t i = chain.size(); i-- > 0 && !e->stopped;)
        deliver(vm, chain[i], e, eventValue, true);
    e->phase = 2;
    if (!e->stopped)
        deliver(vm, d, e, eventValue, false);
    if (e->bubbles) {
        e->phase = 3;
        for (size_t i = 0; i < chain.size() && !e->stopped; ++i)
            deliver(vm, chain[i], e, eventValue, false);
    }
    e->phase = 2;
    e->currentTarget = Avm2Value::null();
}

namespace {

Avm2Value edDispatch(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Value event = argAt(args, argc, 0);
    EventObject* e = eventOf(vm, event);
    if (e->target.isObject()) {
        // An event dispatched before goes out as a copy.
        event = vm.callProperty(event, vm.publicName(vm.name("clone")), nullptr, 0, false);
        e = eventOf(vm, event);
    }
    Avm2Vm::Root keep(vm, event);
    dispatchEvent(vm, self, event);
    return Avm2Value::boolean(!e->defaultPrevented);
}

Avm2Object* makeDispatcher(Avm2Vm& vm, Avm2ClassObject* cls)
{
    return vm.heap().make<Avm2DisplayObject>(cls->instanceTraits.get(), cls->prototype);
}

Avm2Value edInit(Avm2Vm&, const Avm2Value&, const Avm2Value*, uint32_t)
{
    return Avm2Value();
}

}  // namespace

void installEventClasses(Avm2Vm& vm)
{
    Avm2Builtins& b = vm.builtins();
    Avm2ClassBuilder eb(vm, "flash.events::Event", b.objectClass);
    eb.factory(makeEvent)
        .init(eventInit)
        .getter("type", evType)
        .getter("bubbles", evBubbles)
        .getter("cancelable", evCancelable)
        .getter("target", evTarget)
        .getter("currentTarget", evCurrentTarget)
        .getter("eventPhase", evPhase)
        .method("preventDefault", evPrevent, 0)
        .method("isDefaultPrevented", evPrevented, 0)
        .method("stopPropagation", evStop, 0)
        .method("stopImmediatePropagation", evStopNow, 0)
        .method("clone", evClone, 0)
        .method("formatToString", evFormat, 1)
        .method("toString", evToString, 0);
    const char* constants[][2] = { { "ENTER_FRAME", "enterFrame" }, { "EXIT_FRAME", "exitFrame" },
        { "FRAME_CONSTRUCTED", "frameConstructed" }, { "ADDED", "added" }, { "ADDED_TO_STAGE", "addedToStage" },
        { "REMOVED", "removed" }, { "REMOVED_FROM_STAGE", "removedFromStage" }, { "COMPLETE", "complete" },
        { "INIT", "init" }, { "CHANGE", "change" }, { "RENDER", "render" }, { "ACTIVATE", "activate" },
        { "DEACTIVATE", "deactivate" }, { "RESIZE", "resize" }, { "OPEN", "open" }, { "CLOSE", "close" },
        { "CANCEL", "cancel" }, { "SELECT", "select" }, { "SCROLL", "scroll" }, { "UNLOAD", "unload" },
        { "CONNECT", "connect" }, { "SOUND_COMPLETE", "soundComplete" }, { "TAB_CHILDREN_CHANGE", "tabChildrenChange" },
        { "TAB_ENABLED_CHANGE", "tabEnabledChange" }, { "TAB_INDEX_CHANGE", "tabIndexChange" },
        { "MOUSE_LEAVE", "mouseLeave" }, { "FULLSCREEN", "fullScreen" }, { "ID3", "id3" } };
    for (auto& c : constants)
        eb.staticConst(c[0], vm.str(c[1]));
    eb.staticConst("length", Avm2Value::fromInt(1));
    eb.done();

    Avm2ClassBuilder db(vm, "flash.events::EventDispatcher", b.objectClass);
    db.factory(makeDispatcher)
        .init(edInit)
        .method("addEventListener", edAdd, 5).needs(2)
        .method("removeEventListener", edRemove, 3).needs(2)
        .method("hasEventListener", edHas, 1).needs(1)
        .method("willTrigger", edHas, 1).needs(1)
        .method("dispatchEvent", edDispatch, 1).needs(1);
    db.done();
}

}  // namespace player
