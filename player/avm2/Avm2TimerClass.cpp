// flash.utils.Timer and flash.events.TimerEvent: a dispatcher that sends
// "timer" each delay on the engine's frame clock (the calls of
// Avm2TimerFunctions) and "timerComplete" once its count reaches repeatCount;
// the count goes on over restarts, as in the player. Its state lives in slots
// of a private namespace of the class.

#include "player/avm2/Avm2Builtins.h"

#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2FunctionObject.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2Vm.h"

#include <cmath>
#include <vector>

namespace player {

namespace {

enum Field : uint32_t { Delay, RepeatCount, CurrentCount, Running, CallId, FieldCount };
const char* const kFieldNames[FieldCount] = { "delay", "repeatCount", "currentCount", "running", "call" };
const char kStateKey = 0;

/// The Timer class's slots and its tick function.
class TimerClassState : public Avm2Cell {
public:
    Avm2ClassObject* timerClass = nullptr;
    Avm2ClassObject* eventClass = nullptr;
    Avm2Object* tick = nullptr;
    Avm2Object* ticking = nullptr;  // the timer whose "timer" event is being sent
    uint32_t slots[FieldCount] = {};
    void trace(Avm2Heap& heap) const override
    {
        heap.mark(timerClass);
        heap.mark(eventClass);
        heap.mark(tick);
    }
    size_t cellBytes() const override { return sizeof(*this); }
};

TimerClassState* stateOf(Avm2Vm& vm)
{
    return static_cast<TimerClassState*>(vm.libraryState(&kStateKey));
}

Avm2Object* timerOf(Avm2Vm& vm, const Avm2Value& self)
{
    Avm2Object* o = self.objectOrNull();
    TimerClassState* s = stateOf(vm);
    if (!o || !o->instanceClass() || !o->instanceClass()->isSubclassOf(s->timerClass))
        vm.throwError(Avm2ErrorKind::TypeError, 1034, { vm.describe(self), u"flash.utils.Timer" });
    return o;
}

Avm2Value& field(Avm2Vm& vm, Avm2Object* t, Field f)
{
    return t->slot(stateOf(vm)->slots[f]);
}

double delayArg(Avm2Vm& vm, const Avm2Value& v)
{
    double d = vm.toNumber(v);
    if (!(d >= 0) || !std::isfinite(d))
        vm.throwError(Avm2ErrorKind::RangeError, 2066);
    return d;
}

void schedule(Avm2Vm& vm, Avm2Object* t)
{
    std::vector<Avm2Value> args { Avm2Value::object(t) };
    double delay = field(vm, t, Delay).numberValue();
    uint32_t id = scheduleCall(vm, Avm2Value::object(stateOf(vm)->tick), args, delay, true);
    field(vm, t, CallId) = Avm2Value::fromUint(id);
}

void unschedule(Avm2Vm& vm, Avm2Object* t)
{
    Avm2Value& id = field(vm, t, CallId);
    if (!id.isUndefined())
        cancelCall(vm, vm.toUint32(id));
    id = Avm2Value();
}

void dispatch(Avm2Vm& vm, Avm2Object* t, const char* type)
{
    Avm2Value name = vm.str(type);
    Avm2Value event = vm.constructClass(stateOf(vm)->eventClass, &name, 1);
    Avm2Vm::Root keep(vm, event);
    dispatchEvent(vm, Avm2Value::object(t), event);
}

/// One tick of a running timer (the scheduled call, with the timer as argument).
Avm2Value tick(Avm2Vm& vm, const Avm2Value&, const Avm2Value* args, uint32_t argc)
{
    Avm2Object* t = timerOf(vm, argAt(args, argc, 0));
    if (!vm.toBoolean(field(vm, t, Running)))
        return Avm2Value();
    int32_t count = vm.toInt32(field(vm, t, CurrentCount)) + 1;
    field(vm, t, CurrentCount) = Avm2Value::fromInt(count);
    TimerClassState* state = stateOf(vm);
    Avm2Object* outer = state->ticking;
    state->ticking = t;
    struct Restore {
        TimerClassState* s;
        Avm2Object* o;
        ~Restore() { s->ticking = o; }
    } restore { state, outer };
    dispatch(vm, t, "timer");
    int32_t repeat = vm.toInt32(field(vm, t, RepeatCount));
    if (repeat > 0 && count >= repeat && vm.toBoolean(field(vm, t, Running))) {
        unschedule(vm, t);
        field(vm, t, Running) = Avm2Value::boolean(false);
        dispatch(vm, t, "timerComplete");
    }
    return Avm2Value();
}

Avm2Value timerInit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Object* t = timerOf(vm, self);
    field(vm, t, Delay) = Avm2Value::numberOrInt(delayArg(vm, argAt(args, argc, 0)));
    field(vm, t, RepeatCount) = Avm2Value::fromInt(vm.toInt32(argAt(args, argc, 1)));
    field(vm, t, CurrentCount) = Avm2Value::fromInt(0);
    field(vm, t, Running) = Avm2Value::boolean(false);
    return Avm2Value();
}

Avm2Value start(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2Object* t = timerOf(vm, self);
    if (vm.toBoolean(field(vm, t, Running)))
        return Avm2Value();
    field(vm, t, Running) = Avm2Value::boolean(true);
    schedule(vm, t);
    return Avm2Value();
}

Avm2Value stop(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2Object* t = timerOf(vm, self);
    unschedule(vm, t);
    field(vm, t, Running) = Avm2Value::boolean(false);
    return Avm2Value();
}

Avm2Value reset(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    stop(vm, self, args, argc);
    field(vm, timerOf(vm, self), CurrentCount) = Avm2Value::fromInt(0);
    return Avm2Value();
}

template <Field F>
Avm2Value getField(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return field(vm, timerOf(vm, self), F);
}

Avm2Value setDelay(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Object* t = timerOf(vm, self);
    field(vm, t, Delay) = Avm2Value::numberOrInt(delayArg(vm, argAt(args, argc, 0)));
    // A running timer counts its new delay from now.
    if (vm.toBoolean(field(vm, t, Running))) {
        unschedule(vm, t);
        schedule(vm, t);
    }
    return Avm2Value();
}

Avm2Value setRepeatCount(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Object* t = timerOf(vm, self);
    int32_t repeat = vm.toInt32(argAt(args, argc, 0));
    field(vm, t, RepeatCount) = Avm2Value::fromInt(repeat);
    // A count already reached stops a running timer, with no timerComplete
    // (inside its own "timer" event the tick completes it as usual).
    if (repeat > 0 && vm.toInt32(field(vm, t, CurrentCount)) >= repeat && vm.toBoolean(field(vm, t, Running))
        && stateOf(vm)->ticking != t) {
        unschedule(vm, t);
        field(vm, t, Running) = Avm2Value::boolean(false);
    }
    return Avm2Value();
}

Avm2Value updateAfterEvent(Avm2Vm&, const Avm2Value&, const Avm2Value*, uint32_t)
{
    return Avm2Value();
}

}  // namespace

void installTimerClass(Avm2Vm& vm)
{
    Avm2Object* dispatcher = vm.getDefinition(u"flash.events::EventDispatcher").objectOrNull();
    Avm2Object* event = vm.getDefinition(u"flash.events::Event").objectOrNull();
    if (!dispatcher || dispatcher->kind() != Avm2ObjectKind::Class || !event || event->kind() != Avm2ObjectKind::Class)
        return;
    auto* state = vm.heap().make<TimerClassState>();
    vm.setLibraryState(&kStateKey, state);

    // TimerEvent comes with the other events when they define it.
    Avm2Object* timerEvent = vm.getDefinition(u"flash.events::TimerEvent").objectOrNull();
    if (timerEvent && timerEvent->kind() == Avm2ObjectKind::Class) {
        state->eventClass = static_cast<Avm2ClassObject*>(timerEvent);
    } else {
        Avm2ClassBuilder eb(vm, "flash.events::TimerEvent", static_cast<Avm2ClassObject*>(event));
        eb.staticConst("TIMER", vm.str("timer"))
            .staticConst("TIMER_COMPLETE", vm.str("timerComplete"))
            .method("updateAfterEvent", updateAfterEvent, 0);
        state->eventClass = eb.done();
    }

    Avm2ClassBuilder b(vm, "flash.utils::Timer", static_cast<Avm2ClassObject*>(dispatcher));
    const Avm2Namespace* own = vm.newPrivateNs(vm.name("flash.utils:Timer"));
    Avm2Traits& traits = *b.cls()->instanceTraits;
    for (uint32_t f = 0; f < FieldCount; ++f) {
        Avm2SlotInfo s;
        s.name = vm.name(kFieldNames[f]);
        s.ns = own;
        Avm2Binding bind;
        bind.kind = Avm2Binding::Slot;
        bind.index = traits.addSlot(s);
        traits.bind(s.name, own, bind);
        state->slots[f] = bind.index;
    }
    b.init(timerInit)
        .getter("delay", getField<Delay>)
        .setter("delay", setDelay)
        .getter("repeatCount", getField<RepeatCount>)
        .setter("repeatCount", setRepeatCount)
        .getter("currentCount", getField<CurrentCount>)
        .getter("running", getField<Running>)
        .method("start", start, 0)
        .method("stop", stop, 0)
        .method("reset", reset, 0);
    b.needs(0);
    state->timerClass = b.done();
    state->tick = vm.newFunction(vm.nativeMethod(tick, 1, vm.name("flash.utils::Timer/tick")), nullptr);
}

}  // namespace player
