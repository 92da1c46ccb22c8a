#pragma once
// Installs the built-in classes and global functions into a machine.

namespace player {

class Avm1Interpreter;

/// The built-in library of the ActionScript 1/2 machine, by area.
class Avm1BuiltinsInstaller {
public:
    static void installAll(Avm1Interpreter& vm);
    static void installObject(Avm1Interpreter& vm);
    static void installFunction(Avm1Interpreter& vm);
    static void installArray(Avm1Interpreter& vm);
    static void installString(Avm1Interpreter& vm);
    static void installNumberAndBoolean(Avm1Interpreter& vm);
    static void installMath(Avm1Interpreter& vm);
    static void installDate(Avm1Interpreter& vm);
    static void installError(Avm1Interpreter& vm);
    static void installGlobals(Avm1Interpreter& vm);
    static void installDisplay(Avm1Interpreter& vm);
    static void installBroadcasters(Avm1Interpreter& vm);
    static void installSystem(Avm1Interpreter& vm);
    static void installGeometry(Avm1Interpreter& vm);
    static void installMedia(Avm1Interpreter& vm);
};

}  // namespace player
