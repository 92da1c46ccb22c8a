// flash.utils.setTimeout, setInterval, clearTimeout and clearInterval. The
// calls wait in a list the machine keeps; the engine hands the time of its
// frame clock to runDueTimers after each frame, and every timer due by then
// runs once in the order it falls due (an interval comes back one interval
// later). Ids count up from 1 and are never used twice.

#include "player/avm2/Avm2Builtins.h"

#include "player/avm2/Avm2FunctionObject.h"
#include "player/avm2/Avm2Heap.h"
#include "player/avm2/Avm2Object.h"
#include "player/avm2/Avm2Vm.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace player {

namespace {

const char kStateKey = 0;

/// Timers wait at most this long past their due time.
constexpr double kLongestDelay = 2147483647.0;
/// Timers one machine may have waiting at once.
constexpr size_t kMaxTimers = 100000;
/// Where the ids of the library's own calls start.
constexpr uint32_t kInternalIds = 0x80000000u;

class TimerList : public Avm2Cell {
public:
    struct Timer {
        uint32_t id = 0;
        Avm2Value fn;
        std::vector<Avm2Value> args;
        double due = 0;
        double interval = 0;
        bool repeat = false;
    };
    std::vector<Timer> timers;
    uint32_t lastId = 0;
    // The calls of Timer objects count apart, so that they take no id of setTimeout's.
    uint32_t lastInternalId = kInternalIds;
    double now = 0;  // the frame clock at the last run

    void trace(Avm2Heap& heap) const override
    {
        for (const Timer& t : timers) {
            heap.markValue(t.fn);
            for (const Avm2Value& a : t.args)
                heap.markValue(a);
        }
    }
    size_t cellBytes() const override { return sizeof(*this) + timers.capacity() * sizeof(Timer); }
};

TimerList* listOf(Avm2Vm& vm)
{
    auto* l = static_cast<TimerList*>(vm.libraryState(&kStateKey));
    if (!l) {
        l = vm.heap().make<TimerList>();
        vm.setLibraryState(&kStateKey, l);
    }
    return l;
}

Avm2Value addTimer(Avm2Vm& vm, const Avm2Value* args, uint32_t argc, bool repeat)
{
    Avm2Value fn = vm.coerce(argAt(args, argc, 0), vm.builtins().functionClass);
    double delay = vm.toNumber(argAt(args, argc, 1));
    if (!(delay > 0))
        delay = 0;
    delay = std::min(delay, kLongestDelay);
    TimerList* l = listOf(vm);
    if (l->timers.size() >= kMaxTimers)
        vm.throwError(Avm2ErrorKind::Error, 1000);
    TimerList::Timer t;
    t.id = ++l->lastId;
    t.fn = fn;
    for (uint32_t i = 2; i < argc; ++i)
        t.args.push_back(args[i]);
    t.due = l->now + delay;
    t.interval = delay;
    t.repeat = repeat;
    l->timers.push_back(std::move(t));
    return Avm2Value::fromUint(l->lastId);
}

Avm2Value uSetTimeout(Avm2Vm& vm, const Avm2Value&, const Avm2Value* args, uint32_t argc)
{
    return addTimer(vm, args, argc, false);
}

Avm2Value uSetInterval(Avm2Vm& vm, const Avm2Value&, const Avm2Value* args, uint32_t argc)
{
    return addTimer(vm, args, argc, true);
}

Avm2Value uClear(Avm2Vm& vm, const Avm2Value&, const Avm2Value* args, uint32_t argc)
{
    uint32_t id = vm.toUint32(argAt(args, argc, 0));
    if (id > kInternalIds)
        return Avm2Value();
    TimerList* l = listOf(vm);
    l->timers.erase(std::remove_if(l->timers.begin(), l->timers.end(), [&](const TimerList::Timer& t) {
        return t.id == id;
    }), l->timers.end());
    return Avm2Value();
}

void defineFunction(Avm2Vm& vm, const char* name, Avm2NativeFn fn, int length, uint32_t required)
{
    std::string full = std::string("flash.utils::") + name;
    Avm2Method* m = vm.nativeMethod(fn, length, vm.name(full));
    m->required = required;
    auto* f = vm.newFunction(m, nullptr);
    vm.defineGlobal(vm.internNs(Avm2NsKind::Public, vm.name("flash.utils")), vm.name(name), Avm2Value::object(f));
}

}  // namespace

uint32_t scheduleCall(Avm2Vm& vm, const Avm2Value& fn, const std::vector<Avm2Value>& args, double delay, bool repeat)
{
    TimerList* l = listOf(vm);
    if (l->timers.size() >= kMaxTimers)
        vm.throwError(Avm2ErrorKind::Error, 1000);
    TimerList::Timer t;
    t.id = ++l->lastInternalId;
    t.fn = fn;
    t.args = args;
    t.due = l->now + delay;
    t.interval = delay;
    t.repeat = repeat;
    l->timers.push_back(std::move(t));
    return l->lastInternalId;
}

double frameClock(Avm2Vm& vm)
{
    return listOf(vm)->now;
}

void cancelCall(Avm2Vm& vm, uint32_t id)
{
    TimerList* l = listOf(vm);
    l->timers.erase(std::remove_if(l->timers.begin(), l->timers.end(), [&](const TimerList::Timer& t) {
        return t.id == id;
    }), l->timers.end());
}

void installTimerFunctions(Avm2Vm& vm)
{
    defineFunction(vm, "setTimeout", uSetTimeout, 2, 2);
    defineFunction(vm, "setInterval", uSetInterval, 2, 2);
    defineFunction(vm, "clearTimeout", uClear, 1, 1);
    defineFunction(vm, "clearInterval", uClear, 1, 1);
}

void runDueTimers(Avm2Vm& vm, double nowMs)
{
    TimerList* l = listOf(vm);
    l->now = std::max(l->now, nowMs);
    // Each timer due now runs once, earliest first; one set or brought back
    // by a callback waits for the next run.
    std::vector<std::pair<double, uint32_t>> due;
    for (const TimerList::Timer& t : l->timers) {
        if (t.due <= l->now)
            due.emplace_back(t.due, t.id);
    }
    std::sort(due.begin(), due.end());
    for (const auto& [when, id] : due) {
        auto it = std::find_if(l->timers.begin(), l->timers.end(), [id = id](const TimerList::Timer& t) {
            return t.id == id;
        });
        if (it == l->timers.end())
            continue;  // cleared by an earlier callback
        Avm2Value fn = it->fn;
        std::vector<Avm2Value> args = it->args;
        if (it->repeat)
            it->due = std::max(it->due + it->interval, l->now);
        else
            l->timers.erase(it);
        vm.callTopLevel(fn, Avm2Value::null(), args.data(), static_cast<uint32_t>(args.size()));
    }
}

}  // namespace player
