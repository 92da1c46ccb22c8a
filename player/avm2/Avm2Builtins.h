#pragma once
// The built-in classes and functions of the ActionScript 3 machine, one
// install function per file (Avm2<Name>Class.cpp), called in order by
// Avm2Vm::installBuiltins. Helpers the native methods share live here too.

#include "player/avm2/Avm2Value.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
void installVectorClasses(Avm2Vm& vm);
void installDateClass(Avm2Vm& vm);
void installRegExpClass(Avm2Vm& vm);
void installJsonClass(Avm2Vm& vm);
void installDictionaryClass(Avm2Vm& vm);
void installProxyClass(Avm2Vm& vm);
void installXmlClasses(Avm2Vm& vm);
void installXmlNodeClasses(Avm2Vm& vm);  // flash.xml.XMLNode, XMLNodeType, XMLDocument
void installTimerFunctions(Avm2Vm& vm);
void installFlashErrorClasses(Avm2Vm& vm);
void installByteArrayClass(Avm2Vm& vm);
void installAmfFunctions(Avm2Vm& vm);
void installApplicationDomainClass(Avm2Vm& vm);
void installUtilsConstants(Avm2Vm& vm);
void installMultiByteFunctions(Avm2Vm& vm);
void installTimerClass(Avm2Vm& vm);
void installDescribeType(Avm2Vm& vm);

/// Runs the setTimeout and setInterval calls due by `nowMs` on the engine's
/// frame clock (milliseconds since the movie started).
void runDueTimers(Avm2Vm& vm, double nowMs);
/// A call of the library's own on the same clock (Timer objects): `fn(args)`
/// after `delay` ms, again each `delay` ms when `repeat`; returns its id.
uint32_t scheduleCall(Avm2Vm& vm, const Avm2Value& fn, const std::vector<Avm2Value>& args, double delay, bool repeat);
void cancelCall(Avm2Vm& vm, uint32_t id);
/// The frame clock the timers last ran at (milliseconds since the movie started).
double frameClock(Avm2Vm& vm);
void installGlobalFunctions(Avm2Vm& vm);
void installSystemClasses(Avm2Vm& vm);
void installDisplayClasses(Avm2Vm& vm);
void installEventClasses(Avm2Vm& vm);
void installEventSubclasses(Avm2Vm& vm);
void installGraphicsClass(Avm2Vm& vm);

class Avm2DisplayObject;
/// The Graphics object of a Sprite or Shape.
Avm2Value graphicsFor(Avm2Vm& vm, Avm2DisplayObject* owner);

/// Throws the error of a flash.errors class ("EOFError", "IOError",
/// "MemoryError", "IllegalOperationError") with the player's text of `id`.
[[noreturn]] void throwFlashError(Avm2Vm& vm, const char* className, int id);

/// A definition by its name as getDefinitionByName takes it ("flash.display.Sprite",
/// "flash.display::Sprite", "Vector.<String>", "__AS3__.vec::Vector.<int>");
/// undefined when there is none.
Avm2Value definitionByName(Avm2Vm& vm, std::u16string_view name, int depth = 0);

/// Argument i, or undefined past the end.
inline const Avm2Value& argAt(const Avm2Value* args, uint32_t argc, uint32_t i)
{
    static const Avm2Value none;
    return i < argc ? args[i] : none;
}

/// The Array object of a receiver, or nullptr when it is none.
Avm2ArrayObject* asArray(const Avm2Value& v);

/// Dispatches an Event to a dispatcher (with the capture and bubbling phases on the display list).
void dispatchEvent(Avm2Vm& vm, const Avm2Value& target, const Avm2Value& event);

/// Equality of Namespace and QName values (-1: neither).
int namespaceValueEquals(Avm2Vm& vm, const Avm2Value& a, const Avm2Value& b, bool strict);

/// Whether a value is a RegExp.
bool isRegExp(const Avm2Value& v);
/// String.prototype.match, replace, search and split with a RegExp pattern.
Avm2Value regExpMatch(Avm2Vm& vm, const Avm2Value& re, Avm2String* s);
Avm2Value regExpReplace(Avm2Vm& vm, const Avm2Value& re, Avm2String* s, const Avm2Value& replacement);
Avm2Value regExpSearch(Avm2Vm& vm, const Avm2Value& re, Avm2String* s);
Avm2Value regExpSplit(Avm2Vm& vm, const Avm2Value& re, Avm2String* s, uint32_t limit);

}  // namespace player
