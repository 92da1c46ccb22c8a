#include "player/avm1/Avm1TimerQueue.h"

#include "player/avm1/Avm1ClipObject.h"
#include "player/avm1/Avm1Interpreter.h"

#include <algorithm>

namespace player {

int Avm1TimerQueue::add(Timer t)
{
    if (timers_.size() >= kMaxTimers)
        return 0;
    t.id = nextId_++;
    timers_.push_back(std::move(t));
    return timers_.back().id;
}

bool Avm1TimerQueue::remove(int id)
{
    auto it = std::find_if(timers_.begin(), timers_.end(), [id](const Timer& t) { return t.id == id; });
    if (it == timers_.end())
        return false;
    timers_.erase(it);
    return true;
}

void Avm1TimerQueue::run(Avm1Interpreter& vm, double nowMs)
{
    // Snapshot the ids due now: callbacks may add or clear timers.
    std::vector<int> due;
    for (auto& t : timers_)
        if (t.dueMs <= nowMs)
            due.push_back(t.id);
    std::sort(due.begin(), due.end(), [this](int a, int b) {
        auto fa = std::find_if(timers_.begin(), timers_.end(), [a](const Timer& t) { return t.id == a; });
        auto fb = std::find_if(timers_.begin(), timers_.end(), [b](const Timer& t) { return t.id == b; });
        return fa->dueMs != fb->dueMs ? fa->dueMs < fb->dueMs : a < b;
    });
    for (int id : due) {
        auto it = std::find_if(timers_.begin(), timers_.end(), [id](const Timer& t) { return t.id == id; });
        if (it == timers_.end())
            continue;
        Timer copy = *it;
        if (copy.repeat) {
            it->dueMs = std::max(it->dueMs + std::max(it->intervalMs, 1.0), nowMs);
        } else {
            timers_.erase(it);
        }
        if (copy.method.empty()) {
            vm.callFunctionSafely(copy.target, Avm1Value(), copy.args);
        } else if (Avm1Object* o = copy.target.asObject()) {
            // A clip that has left the stage stands for the clip now at its
            // path, as a member read through it does; with none there the
            // method is not found.
            const Avm1Kind k = o->kind();
            if (k == Avm1Kind::Clip || k == Avm1Kind::Button || k == Avm1Kind::TextField) {
                auto* clip = static_cast<Avm1ClipObject*>(o);
                if (!Avm1ClipObject::isOnStage(clip)) {
                    Avm1Object* again = clip->lastPath.empty() ? nullptr : vm.resolveTarget(nullptr, clip->lastPath);
                    o = again && again != clip && Avm1ClipObject::isOnStage(again) ? again : nullptr;
                }
            }
            if (o)
                vm.callMethodIfPresent(o, copy.method, copy.args);
        }
    }
}

void Avm1TimerQueue::trace(Avm1Tracer& t) const
{
    for (auto& timer : timers_) {
        t.mark(timer.target);
        for (auto& a : timer.args)
            t.mark(a);
    }
}

}  // namespace player
