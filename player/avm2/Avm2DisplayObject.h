#pragma once
// The script object of a display object (DisplayObject and its subclasses
// up to MovieClip): a pointer to the object on the display list (cleared
// when it goes away), the frame scripts a MovieClip registered and the event
// listeners of its EventDispatcher part.

#include "player/avm2/Avm2DispatcherObject.h"

#include <map>
#include <string>
#include <vector>

namespace player {

class DisplayObject;

class Avm2DisplayObject : public Avm2DispatcherObject {
public:
    Avm2DisplayObject(const Avm2Traits* traits, Avm2Object* proto) : Avm2DispatcherObject(traits, proto, avm2kind::Display) { }

    DisplayObject* display = nullptr;
    /// addFrameScript: function per frame (0-based).
    std::map<int, Avm2Value> frameScripts;

    void trace(Avm2Heap& heap) const override;
    size_t cellBytes() const override { return sizeof(*this) + frameScripts.size() * 64; }
};

}  // namespace player
