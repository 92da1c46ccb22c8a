#pragma once
// An instance of flash.events.Event or a subclass: the type and flags, where
// the event is in its flight (phase, target, current target), whether a
// listener stopped it or prevented its default action, and the fields of the
// native subclasses (MouseEvent's coordinates, KeyboardEvent's codes ...).

#include "player/avm2/Avm2FlashKinds.h"
#include "player/avm2/Avm2Heap.h"

#include <array>

namespace player {

class Avm2EventObject : public Avm2Object {
public:
    Avm2EventObject(const Avm2Traits* traits, Avm2Object* proto) : Avm2Object(traits, proto, avm2kind::Event) { }

    Avm2Value type = Avm2Value::null();
    bool bubbles = false;
    bool cancelable = false;
    uint8_t phase = 2;  // 1 capture, 2 at target, 3 bubbling
    Avm2Value target = Avm2Value::null();
    Avm2Value currentTarget = Avm2Value::null();
    bool stopped = false;     // stopPropagation
    bool stoppedNow = false;  // stopImmediatePropagation
    bool prevented = false;   // preventDefault on a cancelable event
    /// The fields of the native subclasses, numbered by each subclass.
    std::array<Avm2Value, 14> fields {};

    void trace(Avm2Heap& heap) const override
    {
        Avm2Object::trace(heap);
        heap.markValue(type);
        heap.markValue(target);
        heap.markValue(currentTarget);
        for (const Avm2Value& v : fields)
            heap.markValue(v);
    }
    size_t cellBytes() const override { return Avm2Object::cellBytes() + sizeof(*this) - sizeof(Avm2Object); }
};

inline Avm2EventObject* asEvent(const Avm2Value& v)
{
    Avm2Object* o = v.objectOrNull();
    return o && o->kind() == avm2kind::Event ? static_cast<Avm2EventObject*>(o) : nullptr;
}

}  // namespace player
