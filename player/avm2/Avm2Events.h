#pragma once
// How events travel (used by EventDispatcher.dispatchEvent and by the engine
// for the events it sends): the capture phase from the top of the target's
// path down to its parent, the target itself, then, for bubbling events, the
// way back up. Each object's listeners of the phase are called in their
// order from a copy taken when the event reaches it; a listener's uncaught
// error is printed and the next listener still runs. Also helpers the event
// classes share: making events, reading and writing their fields.

#include "player/avm2/Avm2EventObject.h"

#include <string_view>

namespace player {

class Avm2ClassObject;
class Avm2DispatcherObject;
class Avm2String;
class Avm2Vm;

class Avm2Events {
public:
    /// Sends an event from `target` along its path; false when a listener
    /// prevented its default action. `parent` starts the path of a target
    /// that has none of its own now (an object just taken off its list).
    static bool dispatch(Avm2Vm& vm, Avm2DispatcherObject* target, Avm2EventObject* ev,
                         Avm2DispatcherObject* parent = nullptr);
    /// Sends an event to one object only, at its target phase (broadcast events).
    static void dispatchAtTarget(Avm2Vm& vm, Avm2DispatcherObject* target, Avm2EventObject* ev);
    /// A new event of a native event class (Event when `cls` is null), its fields at their defaults.
    static Avm2EventObject* make(Avm2Vm& vm, Avm2ClassObject* cls, Avm2String* type, bool bubbles, bool cancelable);
    static Avm2EventObject* make(Avm2Vm& vm, std::string_view type, bool bubbles = false, bool cancelable = false);
    /// Whether anything on the target's path listens to `type` (willTrigger).
    static bool willTrigger(Avm2Vm& vm, Avm2DispatcherObject* target, Avm2String* type);
    /// "[Name a=1 b="two"]" as Event.formatToString writes it; `names` are property names.
    static Avm2Value format(Avm2Vm& vm, const Avm2Value& self, const Avm2Value& className, const Avm2Value* names,
                            uint32_t count);
    /// The object events of a dispatcher name as their target (its constructor's target, or itself).
    static Avm2Value targetOf(Avm2DispatcherObject* d);

private:
    static void callListeners(Avm2Vm& vm, Avm2DispatcherObject* at, Avm2EventObject* ev, bool capture);
};

/// The event a method runs on; TypeError #1034 when it is none.
Avm2EventObject* thisEvent(Avm2Vm& vm, const Avm2Value& self);

// Field accessors of the native event classes: getter and setters of fields[I].
template <uint32_t I>
Avm2Value eventFieldGet(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return thisEvent(vm, self)->fields[I];
}

Avm2Value eventFieldAsNumber(Avm2Vm& vm, const Avm2Value& v);
Avm2Value eventFieldAsInt(Avm2Vm& vm, const Avm2Value& v);
Avm2Value eventFieldAsUint(Avm2Vm& vm, const Avm2Value& v);
Avm2Value eventFieldAsBool(Avm2Vm& vm, const Avm2Value& v);
Avm2Value eventFieldAsString(Avm2Vm& vm, const Avm2Value& v);
Avm2Value eventFieldAsAny(Avm2Vm& vm, const Avm2Value& v);

template <uint32_t I, Avm2Value (*Convert)(Avm2Vm&, const Avm2Value&)>
Avm2Value eventFieldSet(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2EventObject* e = thisEvent(vm, self);
    e->fields[I] = Convert(vm, argc ? args[0] : Avm2Value());
    return Avm2Value();
}

}  // namespace player
