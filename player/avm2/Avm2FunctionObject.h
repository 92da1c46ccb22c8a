#pragma once
// A function value: a method with the scope chain it closes over; a method
// closure (obj.method taken as a value) also remembers its receiver.

#include "player/avm2/Avm2Object.h"

namespace player {

class Avm2Method;
class Avm2ScopeChain;

class Avm2FunctionObject : public Avm2Object {
public:
    Avm2FunctionObject(const Avm2Traits* traits, Avm2Object* proto, Avm2Method* method, Avm2ScopeChain* scope)
        : Avm2Object(traits, proto, Avm2ObjectKind::Function), method(method), scope(scope)
    {
    }

    Avm2Method* method;
    Avm2ScopeChain* scope;
    /// A method closure's receiver (isMethodClosure).
    Avm2Value boundThis;
    bool isMethodClosure = false;
    /// The object `new f()` gives its instances as prototype; made on first use.
    Avm2Object* prototypeObject = nullptr;
    /// A script set the prototype to no object: it reads as undefined until
    /// `new f()` makes a fresh one.
    bool prototypeCleared = false;

    void trace(Avm2Heap& heap) const override;
    size_t cellBytes() const override { return Avm2Object::cellBytes() + sizeof(*this) - sizeof(Avm2Object); }
};

}  // namespace player
