#pragma once
// An instance of Error or one of its subclasses: the error number and the
// call stack at the time it was made (what getStackTrace prints).

#include "player/avm2/Avm2Object.h"

#include <string>

namespace player {

class Avm2ErrorObject : public Avm2Object {
public:
    Avm2ErrorObject(const Avm2Traits* traits, Avm2Object* proto) : Avm2Object(traits, proto, Avm2ObjectKind::Error) { }

    int32_t errorId = 0;
    std::u16string stack;  // "\tat ..." lines, innermost first

    size_t cellBytes() const override { return Avm2Object::cellBytes() + sizeof(*this) - sizeof(Avm2Object) + stack.capacity() * 2; }
};

}  // namespace player
