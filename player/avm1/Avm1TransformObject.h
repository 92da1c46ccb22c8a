#pragma once
// A script's flash.geom.Transform: a live view of one clip's matrix and colour
// transform (and those it has on the stage through its parents).

#include "player/avm1/Avm1Object.h"

namespace player {

class Avm1TransformObject : public Avm1Object {
public:
    Avm1TransformObject(Avm1Object* proto, Avm1Object* clip) : Avm1Object(proto), clip(clip) { }
    void trace(Avm1Tracer& t) override
    {
        Avm1Object::trace(t);
        t.mark(clip);
    }

    /// The clip whose transform this is (its script object: it answers while on the stage).
    Avm1Object* clip = nullptr;
};

}  // namespace player
