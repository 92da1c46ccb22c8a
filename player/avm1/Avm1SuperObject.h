#pragma once
// The object `super` names inside a method: member lookups start above the
// prototype the method was found on, and calls keep the original `this`.

#include "player/avm1/Avm1Object.h"

namespace player {

/// `super` for one method activation.
class Avm1SuperObject : public Avm1Object {
public:
    Avm1SuperObject(Avm1Object* thisObject, Avm1Object* base)
        : Avm1Object(nullptr), thisObject_(thisObject), base_(base)
    {
        // Remember how far up the chain the base sits: a script that swaps
        // this.__proto__ later still reaches the class above through it.
        int d = 1;
        for (Avm1Object* p = thisObject ? thisObject->proto() : nullptr; p && d < 256; p = p->proto(), ++d)
            if (p == base) {
                depth_ = d;
                break;
            }
    }
    Avm1Kind kind() const override { return Avm1Kind::Super; }
    /// The object `this` stays bound to.
    Avm1Object* thisObject() const { return thisObject_; }
    /// The prototype the running method came from; lookups start at its __proto__.
    Avm1Object* base() const
    {
        // A method the object holds itself counts as coming from its prototype:
        // the class above is the one after that.
        if (base_ && base_ == thisObject_)
            return thisObject_->proto();
        if (depth_ <= 0 || !thisObject_)
            return base_;
        Avm1Object* p = thisObject_;
        for (int i = 0; i < depth_ && p; ++i)
            p = p->proto();
        return p;
    }
    /// Where member lookups through `super` start: above the base, nothing when
    /// the base is a display object's (its members are not looked up that way).
    /// A `super` object as the base passes the lookup on to where its own starts.
    Avm1Object* lookupStart() const
    {
        Avm1Object* b = base();
        return startAbove(b);
    }
    /// The object super() finds the constructor on, by the same rules.
    Avm1Object* constructorHolder() const
    {
        Avm1Object* b = base();
        for (int guard = 0; b && b->kind() == Avm1Kind::Super && guard < 256; ++guard)
            b = static_cast<Avm1SuperObject*>(b)->lookupStart();
        return b && !isDisplayKind(b) ? b : nullptr;
    }
    void trace(Avm1Tracer& t) override
    {
        Avm1Object::trace(t);
        t.mark(thisObject_);
        t.mark(base_);
    }

private:
    static bool isDisplayKind(const Avm1Object* o)
    {
        const Avm1Kind k = o->kind();
        return k == Avm1Kind::Clip || k == Avm1Kind::Button || k == Avm1Kind::TextField;
    }
    static Avm1Object* startAbove(Avm1Object* b)
    {
        for (int guard = 0; b && b->kind() == Avm1Kind::Super && guard < 256; ++guard)
            b = static_cast<Avm1SuperObject*>(b)->base();
        if (!b || isDisplayKind(b))
            return nullptr;
        return b->proto();
    }

    Avm1Object* thisObject_;
    Avm1Object* base_;
    int depth_ = 0;
};

}  // namespace player
