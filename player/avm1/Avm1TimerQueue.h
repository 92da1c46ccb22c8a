#pragma once
// setInterval / setTimeout timers of a movie; the host's clock drives them.

#include "player/avm1/Avm1Value.h"

#include <string>
#include <vector>

namespace player {

class Avm1Interpreter;
class Avm1Tracer;

/// Pending interval and timeout callbacks, fired by Avm1Interpreter::runTimers.
class Avm1TimerQueue {
public:
    struct Timer {
        int id = 0;
        Avm1Value target;     // a function, or the object whose method is named
        std::string method;   // empty: call target itself
        std::vector<Avm1Value> args;
        double intervalMs = 0;
        double dueMs = 0;
        bool repeat = true;
    };

    /// Adds a timer and returns its id (ids start at 1).
    int add(Timer t);
    /// Removes a timer; false when there is none with that id.
    bool remove(int id);
    /// Fires every timer due at nowMs (each at most once per call).
    void run(Avm1Interpreter& vm, double nowMs);
    void trace(Avm1Tracer& t) const;
    bool empty() const { return timers_.empty(); }
    /// Most timers a movie may hold at once.
    static constexpr size_t kMaxTimers = 10000;

private:
    std::vector<Timer> timers_;
    int nextId_ = 1;
};

}  // namespace player
