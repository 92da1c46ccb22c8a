#pragma once
// The object `super` names inside a method: member lookups start above the
// prototype the method was found on, and calls keep the original `this`.

#include "player/Avm1Object.h"

namespace player {

/// `super` for one method activation.
class Avm1SuperObject : public Avm1Object {
public:
    Avm1SuperObject(Avm1Object* thisObject, Avm1Object* base)
        : Avm1Object(nullptr), thisObject_(thisObject), base_(base) { }
    Avm1Kind kind() const override { return Avm1Kind::Super; }
    /// The object `this` stays bound to.
    Avm1Object* thisObject() const { return thisObject_; }
    /// The prototype the running method came from; lookups start at its __proto__.
    Avm1Object* base() const { return base_; }
    void trace(Avm1Tracer& t) override
    {
        Avm1Object::trace(t);
        t.mark(thisObject_);
        t.mark(base_);
    }

private:
    Avm1Object* thisObject_;
    Avm1Object* base_;
};

}  // namespace player
