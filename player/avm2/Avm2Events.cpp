#include "player/avm2/Avm2Events.h"

#include "player/avm2/Avm2ArrayObject.h"
#include "player/avm2/Avm2ClassObject.h"
#include "player/avm2/Avm2DispatcherObject.h"
#include "player/avm2/Avm2FlashClasses.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2Vm.h"

#include <cmath>

namespace player {

namespace {

// Longest path an event walks (display lists are shallower; this bounds a cycle).
constexpr int kMaxPath = 4096;

}  // namespace

Avm2EventObject* thisEvent(Avm2Vm& vm, const Avm2Value& self)
{
    Avm2EventObject* e = asEvent(self);
    if (!e)
        vm.throwError(Avm2ErrorKind::TypeError, 1034, { vm.describe(self), u"flash.events.Event" });
    return e;
}

Avm2Value eventFieldAsNumber(Avm2Vm& vm, const Avm2Value& v) { return Avm2Value::number(vm.toNumber(v)); }
Avm2Value eventFieldAsInt(Avm2Vm& vm, const Avm2Value& v) { return Avm2Value::fromInt(vm.toInt32(v)); }
Avm2Value eventFieldAsUint(Avm2Vm& vm, const Avm2Value& v) { return Avm2Value::fromUint(vm.toUint32(v)); }
Avm2Value eventFieldAsBool(Avm2Vm& vm, const Avm2Value& v) { return Avm2Value::boolean(vm.toBoolean(v)); }
Avm2Value eventFieldAsString(Avm2Vm& vm, const Avm2Value& v) { return vm.coerceString(v); }
Avm2Value eventFieldAsAny(Avm2Vm&, const Avm2Value& v) { return v.isUndefined() ? Avm2Value::null() : v; }

Avm2Value Avm2Events::targetOf(Avm2DispatcherObject* d)
{
    return d->target.isObject() ? d->target : Avm2Value::object(d);
}

void Avm2Events::callListeners(Avm2Vm& vm, Avm2DispatcherObject* at, Avm2EventObject* ev, bool capture)
{
    if (!ev->type.isString())
        return;
    std::vector<Avm2Listener>* list = at->listenersOf(vm.intern(ev->type.asString()));
    if (!list || list->empty())
        return;
    // The listeners as they are now: ones added or removed by a listener
    // change the next dispatch, not this one.
    Avm2ArrayObject* fns = vm.newArray(static_cast<uint32_t>(list->size()));
    Avm2Vm::Root keep(vm, Avm2Value::object(fns));
    for (const Avm2Listener& l : *list)
        if (l.capture == capture)
            fns->push(vm, l.fn);
    if (fns->length() == 0)
        return;
    ev->currentTarget = targetOf(at);
    Avm2Value evv = Avm2Value::object(ev);
    for (uint32_t i = 0; i < fns->length(); ++i) {
        if (ev->stoppedNow)
            break;
        Avm2Value fn = fns->get(i);
        try {
            vm.call(fn, Avm2Value::null(), &evv, 1);
        } catch (const Avm2Exception& e) {
            Avm2Vm::Root k(vm, e.value);
            try {
                vm.trace(vm.uncaughtText(e.value));
            } catch (const Avm2Exception&) {
                vm.trace("Error: uncaught exception");
            }
        }
        ev->currentTarget = targetOf(at);
    }
}

bool Avm2Events::dispatch(Avm2Vm& vm, Avm2DispatcherObject* target, Avm2EventObject* ev, Avm2DispatcherObject* parent)
{
    Avm2Vm::Root keepEvent(vm, Avm2Value::object(ev));
    Avm2Vm::Root keepTarget(vm, Avm2Value::object(target));
    Avm2ArrayObject* path = vm.newArray();
    Avm2Vm::Root keepPath(vm, Avm2Value::object(path));
    int n = 0;
    bool heard = ev->type.isString() && target->hasListeners(vm.intern(ev->type.asString()));
    Avm2DispatcherObject* first = target->eventParent(vm);
    // A dispatcher made for another object (new EventDispatcher(child)) sends
    // its events along that object's path: its own listeners take the target
    // phase, the object's parents the capture and bubble phases.
    if (Avm2DispatcherObject* as = asDispatcher(target->target); !first && as && as != target)
        first = as->eventParent(vm);
    if (!first)
        first = parent;
    for (Avm2DispatcherObject* p = first; p && n < kMaxPath; p = p->eventParent(vm), ++n) {
        path->push(vm, Avm2Value::object(p));
        heard = heard || (ev->type.isString() && p->hasListeners(vm.intern(ev->type.asString())));
    }
    // An event nobody listens to is left as it was (no target, not sent).
    if (!heard)
        return !ev->prevented;
    auto at = [&](uint32_t i) { return static_cast<Avm2DispatcherObject*>(path->get(i).asObject()); };
    ev->target = targetOf(target);
    ev->stopped = ev->stoppedNow = false;
    for (uint32_t i = path->length(); i-- > 0 && !ev->stopped;) {
        ev->phase = 1;
        callListeners(vm, at(i), ev, true);
    }
    if (!ev->stopped) {
        ev->phase = 2;
        callListeners(vm, target, ev, false);
    }
    if (ev->bubbles) {
        for (uint32_t i = 0; i < path->length() && !ev->stopped; ++i) {
            ev->phase = 3;
            callListeners(vm, at(i), ev, false);
        }
    }
    ev->currentTarget = Avm2Value::null();
    return !ev->prevented;
}

void Avm2Events::dispatchAtTarget(Avm2Vm& vm, Avm2DispatcherObject* target, Avm2EventObject* ev)
{
    Avm2Vm::Root keepEvent(vm, Avm2Value::object(ev));
    Avm2Vm::Root keepTarget(vm, Avm2Value::object(target));
    ev->target = targetOf(target);
    ev->phase = 2;
    ev->stopped = ev->stoppedNow = false;
    callListeners(vm, target, ev, false);
    ev->currentTarget = Avm2Value::null();
}

bool Avm2Events::willTrigger(Avm2Vm& vm, Avm2DispatcherObject* target, Avm2String* type)
{
    Avm2String* t = vm.intern(type);
    int n = 0;
    for (Avm2DispatcherObject* p = target; p && n < kMaxPath; p = p->eventParent(vm), ++n)
        if (p->hasListeners(t))
            return true;
    return false;
}

Avm2EventObject* Avm2Events::make(Avm2Vm& vm, Avm2ClassObject* cls, Avm2String* type, bool bubbles, bool cancelable)
{
    if (!cls)
        cls = flashClasses(vm).event;
    Avm2Object* o = vm.createInstance(cls);
    auto* e = asEvent(Avm2Value::object(o));
    if (!e)
        return nullptr;
    Avm2Value args[3] = { Avm2Value::string(type), Avm2Value::boolean(bubbles), Avm2Value::boolean(cancelable) };
    for (Avm2ClassObject* c = cls; c; c = c->base) {
        if (c->nativeInit) {
            Avm2Vm::Root keep(vm, Avm2Value::object(e));
            c->nativeInit(vm, Avm2Value::object(e), args, 3);
            break;
        }
    }
    return e;
}

Avm2EventObject* Avm2Events::make(Avm2Vm& vm, std::string_view type, bool bubbles, bool cancelable)
{
    return make(vm, nullptr, vm.name(type), bubbles, cancelable);
}

Avm2Value Avm2Events::format(Avm2Vm& vm, const Avm2Value& self, const Avm2Value& className, const Avm2Value* names,
                             uint32_t count)
{
    std::u16string out = u"[";
    out += vm.toString(className)->view();
    for (uint32_t i = 0; i < count; ++i) {
        // The names are Strings: undefined and null read as "null".
        Avm2String* n = names[i].isNullish() ? vm.name("null") : vm.toString(names[i]);
        Avm2Value v = vm.getPublic(self, n);
        out += u" ";
        out += n->view();
        out += u"=";
        if (v.isString()) {
            out += u"\"";
            out += v.asString()->view();
            out += u"\"";
        } else {
            out += vm.toString(v)->view();
        }
    }
    out += u"]";
    return Avm2Value::string(vm.newString(std::move(out)));
}

}  // namespace player
