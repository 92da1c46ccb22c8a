#pragma once
// An instance of flash.text.TextFormat: the engine's TextFormat it stands for.

#include "player/avm2/Avm2FlashKinds.h"
#include "player/display/TextFormat.h"

namespace player {

class Avm2Vm;

class Avm2TextFormatObject : public Avm2Object {
public:
    Avm2TextFormatObject(const Avm2Traits* traits, Avm2Object* proto) : Avm2Object(traits, proto, avm2kind::Native) { }
    TextFormat format;
    size_t cellBytes() const override { return Avm2Object::cellBytes() + sizeof(*this) - sizeof(Avm2Object) + 128; }
};

/// The TextFormat a method runs on; TypeError #1034 when it is none.
Avm2TextFormatObject* thisTextFormat(Avm2Vm& vm, const Avm2Value& self);
/// A new TextFormat of the given attributes.
Avm2Value makeTextFormat(Avm2Vm& vm, const TextFormat& f);

}  // namespace player
