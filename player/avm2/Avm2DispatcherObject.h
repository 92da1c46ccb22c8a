#pragma once
// An object that dispatches events (flash.events.EventDispatcher and every
// class built on it): its listeners by event type, each list in the order
// listeners are called (higher priority first, then the order they came in),
// and the target named to EventDispatcher's constructor. Display objects
// derive from it and name their parent as the next object of an event's path.

#include "player/avm2/Avm2FlashKinds.h"
#include "player/avm2/Avm2String.h"

#include <utility>
#include <vector>

namespace player {

class Avm2Vm;

struct Avm2Listener {
    Avm2Value fn;
    int32_t priority = 0;
    bool capture = false;
};

class Avm2DispatcherObject : public Avm2Object {
public:
    Avm2DispatcherObject(const Avm2Traits* traits, Avm2Object* proto, Avm2ObjectKind kind = avm2kind::Dispatcher)
        : Avm2Object(traits, proto, kind)
    {
    }

    /// The listeners of one event type (interned name), or nullptr.
    std::vector<Avm2Listener>* listenersOf(const Avm2String* type)
    {
        for (auto& [t, list] : listeners_)
            if (t == type)
                return &list;
        return nullptr;
    }
    /// Adds a listener unless the same function listens to the same phase already.
    /// Returns true when it was added.
    bool addListener(Avm2String* type, const Avm2Value& fn, bool capture, int32_t priority, Avm2Vm& vm);
    /// Removes a listener; true when it was there.
    bool removeListener(const Avm2String* type, const Avm2Value& fn, bool capture, Avm2Vm& vm);
    bool hasListeners(const Avm2String* type)
    {
        auto* l = listenersOf(type);
        return l && !l->empty();
    }

    /// The object events come from when EventDispatcher was made with a target.
    Avm2Value target = Avm2Value::null();

    /// The next object on an event's path up (a display object's parent), or nullptr.
    virtual Avm2DispatcherObject* eventParent(Avm2Vm&) { return nullptr; }

    void trace(Avm2Heap& heap) const override;
    size_t cellBytes() const override;

private:
    std::vector<std::pair<Avm2String*, std::vector<Avm2Listener>>> listeners_;
};

inline Avm2DispatcherObject* asDispatcher(const Avm2Value& v)
{
    Avm2Object* o = v.objectOrNull();
    return avm2kind::isDispatcher(o) ? static_cast<Avm2DispatcherObject*>(o) : nullptr;
}

}  // namespace player
