#pragma once
// Installs the built-in classes and global functions into a machine.

#include "player/swf/Amf0Reader.h"

#include <string>

namespace player {

class Avm1Interpreter;
class Avm1Object;
struct Avm1CallArgs;
class Avm1Value;

/// Load progress of XML and LoadVars objects, kept in _bytesLoaded and
/// _bytesTotal (which scripts cannot delete); a negative total leaves it unknown.
void avm1SetLoadProgress(Avm1Interpreter& vm, Avm1Object* o, double loaded, double total);
/// getBytesLoaded() / getBytesTotal(): the recorded progress, undefined before a load.
Avm1Value avm1BytesLoaded(Avm1CallArgs& c);
Avm1Value avm1BytesTotal(Avm1CallArgs& c);

/// An AMF value (FLV script data) as a script value.
Avm1Value avm1FromAmf(Avm1Interpreter& vm, const Amf0Reader::Value& v);
/// The info object of an onStatus call: {code, level}.
Avm1Object* avm1NetStatusInfo(Avm1Interpreter& vm, const std::string& code, const std::string& level);
/// MovieClip.attachBitmap(bitmap, depth, pixelSnapping, smoothing).
Avm1Value avm1AttachBitmap(Avm1CallArgs& c);
/// MovieClip.beginBitmapFill(bitmap, matrix, repeat, smoothing).
Avm1Value avm1BeginBitmapFill(Avm1CallArgs& c);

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
    static void installXml(Avm1Interpreter& vm);
    static void installNetStream(Avm1Interpreter& vm);
    static void installExternalInterface(Avm1Interpreter& vm);
    static void installDeviceClasses(Avm1Interpreter& vm);
    static void installBitmapData(Avm1Interpreter& vm);
    static void installNativeTables(Avm1Interpreter& vm);
};

}  // namespace player
