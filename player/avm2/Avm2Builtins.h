#pragma once
// The built-in classes and functions of the ActionScript 3 machine, one
// install function per file (Avm2<Name>Class.cpp), called in order by
// Avm2Vm::installBuiltins. Helpers the native methods share live here too.

#include "player/avm2/Avm2Value.h"

#include <cstdint>
#include <string>

namespace player {

class Avm2Vm;
class Avm2ArrayObject;
class Avm2Object;

void installObjectClass(Avm2Vm& vm);
void installFunctionClass(Avm2Vm& vm);
void installErrorClasses(Avm2Vm& vm);
void installNamespaceClasses(Avm2Vm& vm);
void installBooleanClass(Avm2Vm& vm);
void installNumberClasses(Avm2Vm& vm);
void installStringClass(Avm2Vm& vm);
void installArrayClass(Avm2Vm& vm);
void installMathClass(Avm2Vm& vm);
void installGlobalFunctions(Avm2Vm& vm);
void installDisplayClasses(Avm2Vm& vm);

/// Argument i, or undefined past the end.
inline const Avm2Value& argAt(const Avm2Value* args, uint32_t argc, uint32_t i)
{
    static const Avm2Value none;
    return i < argc ? args[i] : none;
}

/// The Array object of a receiver, or nullptr when it is none.
Avm2ArrayObject* asArray(const Avm2Value& v);

}  // namespace player
