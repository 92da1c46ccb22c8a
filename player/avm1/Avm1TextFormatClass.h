#pragma once
// The TextFormat class: a script object around a TextFormat, whose properties
// convert what scripts store the way the Flash Player does.

#include "player/display/TextFormat.h"

namespace player {

class Avm1Interpreter;
class Avm1Object;

/// Installs TextFormat into the machine's globals.
void avm1InstallTextFormat(Avm1Interpreter& vm);
/// A new TextFormat object holding `f`.
Avm1Object* avm1NewTextFormat(Avm1Interpreter& vm, const TextFormat& f);
/// The format a TextFormat object holds; false when `o` is not one.
bool avm1ReadTextFormat(Avm1Object* o, TextFormat& out);

}  // namespace player
