// flash.utils.Timer: a dispatcher of "timer" events every `delay`
// milliseconds of the movie's clock (the engine advances it by one frame's
// time a frame), "timerComplete" after `repeatCount` of them. A timer fires
// at most once a frame.

#include "player/avm2/Avm2FlashClasses.h"

#include "player/avm2/Avm2Builtins.h"
#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2ClassObject.h"
#include "player/avm2/Avm2DispatcherObject.h"
#include "player/avm2/Avm2Events.h"
#include "player/avm2/Avm2Vm.h"

#include <algorithm>
#include <cmath>

namespace player {

namespace {

class Avm2TimerObject : public Avm2DispatcherObject {
public:
    Avm2TimerObject(const Avm2Traits* t, Avm2Object* proto) : Avm2DispatcherObject(t, proto, avm2kind::Dispatcher) { }
    double delay = 0;
    int32_t repeatCount = 0;
    int32_t currentCount = 0;
    bool running = false;
    double dueMs = 0;
    bool ticking = false;  // its "timer" event is being sent
    size_t cellBytes() const override { return Avm2DispatcherObject::cellBytes() + 32; }
};

Avm2Object* makeTimer(Avm2Vm& vm, Avm2ClassObject* cls)
{
    return vm.heap().make<Avm2TimerObject>(cls->instanceTraits.get(), cls->prototype);
}

Avm2TimerObject* thisTimer(Avm2Vm& vm, const Avm2Value& self)
{
    Avm2Object* o = self.objectOrNull();
    auto* t = o && o->kind() == avm2kind::Dispatcher ? dynamic_cast<Avm2TimerObject*>(o) : nullptr;
    if (!t)
        vm.throwError(Avm2ErrorKind::TypeError, 1034, { vm.describe(self), u"flash.utils.Timer" });
    return t;
}

double delayArg(Avm2Vm& vm, const Avm2Value& v)
{
    double d = vm.toNumber(v);
    if (!(d >= 0) || !std::isfinite(d))
        vm.throwError(Avm2ErrorKind::RangeError, 2066);
    return d;
}

void schedule(Avm2Vm& vm, Avm2TimerObject* t)
{
    Avm2FlashClasses& fc = flashClasses(vm);
    t->dueMs = fc.clockMs + std::max(t->delay, 1.0);
    auto& list = fc.timers;
    if (std::find(list.begin(), list.end(), t) == list.end())
        list.push_back(t);
}

Avm2Value timerInit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Object* o = self.objectOrNull();
    auto* t = o ? dynamic_cast<Avm2TimerObject*>(o) : nullptr;
    double d = delayArg(vm, argAt(args, argc, 0));
    if (t) {
        t->delay = d;
        t->repeatCount = vm.toInt32(argAt(args, argc, 1));
    }
    return Avm2Value();
}

Avm2Value timerStart(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2TimerObject* t = thisTimer(vm, self);
    if (!t->running) {
        t->running = true;
        schedule(vm, t);
    }
    return Avm2Value();
}

Avm2Value timerStop(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    thisTimer(vm, self)->running = false;
    return Avm2Value();
}

Avm2Value timerReset(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2TimerObject* t = thisTimer(vm, self);
    t->running = false;
    t->currentCount = 0;
    return Avm2Value();
}

Avm2Value timerDelay(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return Avm2Value::numberOrInt(thisTimer(vm, self)->delay);
}

Avm2Value timerSetDelay(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2TimerObject* t = thisTimer(vm, self);
    t->delay = delayArg(vm, argAt(args, argc, 0));
    if (t->running)
        schedule(vm, t);
    return Avm2Value();
}

Avm2Value timerRepeat(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return Avm2Value::fromInt(thisTimer(vm, self)->repeatCount);
}

Avm2Value timerSetRepeat(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2TimerObject* t = thisTimer(vm, self);
    t->repeatCount = vm.toInt32(argAt(args, argc, 0));
    // A count already reached stops a running timer, with no timerComplete
    // (inside its own "timer" event the tick completes it as usual).
    if (t->running && t->repeatCount > 0 && t->currentCount >= t->repeatCount && !t->ticking)
        t->running = false;
    return Avm2Value();
}

Avm2Value timerCount(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return Avm2Value::fromInt(thisTimer(vm, self)->currentCount);
}

Avm2Value timerRunning(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return Avm2Value::boolean(thisTimer(vm, self)->running);
}

}  // namespace

void runTimers(Avm2Vm& vm)
{
    Avm2FlashClasses& fc = flashClasses(vm);
    std::vector<Avm2DispatcherObject*> due = fc.timers;
    for (Avm2DispatcherObject* d : due) {
        auto* t = static_cast<Avm2TimerObject*>(d);
        if (!t->running || fc.clockMs < t->dueMs)
            continue;
        ++t->currentCount;
        // The last tick's "timer" still sees the timer running; a repeat count
        // raised inside it lets the timer go on.
        t->ticking = true;
        struct Ticking {
            Avm2TimerObject* t;
            ~Ticking() { t->ticking = false; }
        } ticking { t };
        Avm2Events::dispatch(vm, t, Avm2Events::make(vm, fc.timerEvent, vm.name("timer"), false, false));
        if (!t->running)
            continue;
        if (t->repeatCount > 0 && t->currentCount >= t->repeatCount) {
            t->running = false;
            Avm2Events::dispatch(vm, t, Avm2Events::make(vm, fc.timerEvent, vm.name("timerComplete"), false, false));
        } else {
            t->dueMs = std::max(t->dueMs + std::max(t->delay, 1.0), fc.clockMs);
        }
    }
    // Stopped timers leave the list (and may be collected).
    auto& list = fc.timers;
    list.erase(std::remove_if(list.begin(), list.end(),
                   [](Avm2DispatcherObject* d) { return !static_cast<Avm2TimerObject*>(d)->running; }),
        list.end());
}

void installTimerClass(Avm2Vm& vm)
{
    Avm2FlashClasses& fc = flashClasses(vm);
    Avm2ClassBuilder b(vm, "flash.utils::Timer", fc.eventDispatcher);
    b.factory(makeTimer)
        .init(timerInit)
        .method("start", timerStart, 0)
        .method("stop", timerStop, 0)
        .method("reset", timerReset, 0)
        .getter("delay", timerDelay)
        .setter("delay", timerSetDelay)
        .getter("repeatCount", timerRepeat)
        .setter("repeatCount", timerSetRepeat)
        .getter("currentCount", timerCount)
        .getter("running", timerRunning);
    fc.timer = b.done();
}

}  // namespace player
