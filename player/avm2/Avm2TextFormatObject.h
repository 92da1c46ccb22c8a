#pragma once
// An instance of flash.text.TextFormat: the engine's TextFormat it stands for.

#include "player/avm2/Avm2FlashKinds.h"
#include "player/display/TextFormat.h"

#include <string_view>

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

/// The format a style object of CSS properties stands for (StyleSheet.transform);
/// false for no object.
bool styleToFormat(Avm2Vm& vm, const Avm2Value& style, TextFormat& tf);
/// The format of one style of a StyleSheet ("p", ".name" ...); false when it has none.
bool sheetFormat(Avm2Vm& vm, const Avm2Value& sheet, std::u16string_view selector, TextFormat& tf);

}  // namespace player
