#pragma once
// The script object of a display object (DisplayObject and its subclasses
// up to MovieClip, and the Stage): the object on the display list it stands
// for (nullptr once that is gone), whether its constructor ran, the frame
// scripts a MovieClip registered and the listeners of its EventDispatcher
// part (EventDispatcher objects that are no display objects use the same).

#include "player/avm2/Avm2Object.h"

#include <map>
#include <string>
#include <vector>

namespace player {

class DisplayObject;

class Avm2DisplayObject : public Avm2Object {
public:
    Avm2DisplayObject(const Avm2Traits* traits, Avm2Object* proto) : Avm2Object(traits, proto, Avm2ObjectKind::Display) { }

    DisplayObject* display = nullptr;
    bool constructed = false;
    bool isStage = false;
    // InteractiveObject / Sprite settings the mouse picking reads.
    bool mouseEnabled = true, mouseChildren = true, doubleClickEnabled = false, buttonMode = false;
    /// Its Graphics object, made on first use.
    Avm2Object* graphics = nullptr;
    /// addFrameScript: function per frame (0-based).
    std::map<int, Avm2Value> frameScripts;
    struct Listener {
        Avm2Value fn;
        bool useCapture = false;
        int priority = 0;
    };
    /// addEventListener: listeners by event type, highest priority first, then in the order added.
    std::map<std::u16string, std::vector<Listener>> listeners;

    void trace(Avm2Heap& heap) const override;
    size_t cellBytes() const override { return sizeof(*this) + frameScripts.size() * 64 + listeners.size() * 96; }
};

}  // namespace player
