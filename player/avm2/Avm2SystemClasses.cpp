// flash.system: System (memory, gc, clipboard), Capabilities (what the
// player says of itself), Security (accepted, with the sandbox of a local
// movie), SecurityDomain, LoaderContext, JPEGLoaderContext and IME.

#include "player/avm2/Avm2FlashClasses.h"

#include "player/avm2/Avm2Builtins.h"
#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2ClassObject.h"
#include "player/avm2/Avm2DisplayAccess.h"
#include "player/avm2/Avm2FunctionObject.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2Utf.h"
#include "player/avm2/Avm2Vm.h"
#include "player/display/Movie.h"

namespace player {

namespace {

Avm2Value nothing(Avm2Vm&, const Avm2Value&, const Avm2Value*, uint32_t) { return Avm2Value(); }
Avm2Value yes(Avm2Vm&, const Avm2Value&, const Avm2Value*, uint32_t) { return Avm2Value::boolean(true); }
Avm2Value no(Avm2Vm&, const Avm2Value&, const Avm2Value*, uint32_t) { return Avm2Value::boolean(false); }
Avm2Value nullValue(Avm2Vm&, const Avm2Value&, const Avm2Value*, uint32_t) { return Avm2Value::null(); }

// --- System

Avm2Value sysMemory(Avm2Vm& vm, const Avm2Value&, const Avm2Value*, uint32_t)
{
    return Avm2Value::numberOrInt(static_cast<double>(vm.heap().bytesInUse()));
}

Avm2Value sysFreeMemory(Avm2Vm&, const Avm2Value&, const Avm2Value*, uint32_t) { return Avm2Value::fromInt(1 << 20); }

Avm2Value sysGc(Avm2Vm&, const Avm2Value&, const Avm2Value*, uint32_t)
{
    // A collection needs every native frame gone; it happens after this run.
    return Avm2Value();
}

Avm2Value sysSetClipboard(Avm2Vm& vm, const Avm2Value&, const Avm2Value* args, uint32_t argc)
{
    const Avm2Value& v = argAt(args, argc, 0);
    if (v.isNullish())
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { u"string" });
    if (Avm2Engine* e = engineOf(vm))
        e->movie().setClipboard(vm.toString(v)->utf8());
    return Avm2Value();
}

/// A movie that is not a trusted local file may not close the player.
Avm2Value sysExit(Avm2Vm& vm, const Avm2Value&, const Avm2Value*, uint32_t)
{
    vm.throwError(Avm2ErrorKind::SecurityError, 2017);
}

Avm2Value sysUseCodePage(Avm2Vm&, const Avm2Value&, const Avm2Value*, uint32_t) { return Avm2Value::boolean(false); }

// --- Capabilities

Avm2Value capVersion(Avm2Vm& vm, const Avm2Value&, const Avm2Value*, uint32_t) { return vm.str("LNX 32,0,0,465"); }
Avm2Value capOs(Avm2Vm& vm, const Avm2Value&, const Avm2Value*, uint32_t) { return vm.str("Linux"); }
Avm2Value capPlayerType(Avm2Vm& vm, const Avm2Value&, const Avm2Value*, uint32_t) { return vm.str("StandAlone"); }
Avm2Value capLanguage(Avm2Vm& vm, const Avm2Value&, const Avm2Value*, uint32_t) { return vm.str("en"); }
Avm2Value capManufacturer(Avm2Vm& vm, const Avm2Value&, const Avm2Value*, uint32_t) { return vm.str("Adobe Linux"); }
Avm2Value capCpu(Avm2Vm& vm, const Avm2Value&, const Avm2Value*, uint32_t) { return vm.str("x86"); }
Avm2Value capColor(Avm2Vm& vm, const Avm2Value&, const Avm2Value*, uint32_t) { return vm.str("color"); }
Avm2Value capResX(Avm2Vm&, const Avm2Value&, const Avm2Value*, uint32_t) { return Avm2Value::fromInt(1536); }
Avm2Value capResY(Avm2Vm&, const Avm2Value&, const Avm2Value*, uint32_t) { return Avm2Value::fromInt(864); }
Avm2Value capDpi(Avm2Vm&, const Avm2Value&, const Avm2Value*, uint32_t) { return Avm2Value::fromInt(72); }
Avm2Value capOne(Avm2Vm&, const Avm2Value&, const Avm2Value*, uint32_t) { return Avm2Value::fromInt(1); }
Avm2Value capMaxLevel(Avm2Vm&, const Avm2Value&, const Avm2Value*, uint32_t) { return Avm2Value::fromInt(0); }
Avm2Value capServerString(Avm2Vm& vm, const Avm2Value&, const Avm2Value*, uint32_t)
{
    return vm.str("A=t&SA=t&SV=t&EV=t&MP3=t&AE=t&VE=t&ACC=f&PR=t&SP=t&SB=f&DEB=t&V=LNX%2032%2C0%2C0%2C465&M=Adobe%20Linux"
                  "&R=1536x864&COL=color&AR=1.0&OS=Linux&ARCH=x86&L=en&IME=t&PR32=t&PR64=t&LS=en-US&PT=StandAlone&AVD=f"
                  "&LFD=f&WD=f&TLS=t&ML=5.1&DP=72");
}

// --- Security

Avm2Value secSandboxType(Avm2Vm& vm, const Avm2Value&, const Avm2Value*, uint32_t)
{
    Avm2Engine* e = engineOf(vm);
    bool network = e && e->movie().def().useNetwork;
    return vm.str(network ? "localWithNetwork" : "localWithFile");
}

// --- LoaderContext (checkPolicyFile, applicationDomain, securityDomain)

Avm2Value lcInit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    vm.setPublic(self, "checkPolicyFile", Avm2Value::boolean(vm.toBoolean(argAt(args, argc, 0))));
    vm.setPublic(self, "applicationDomain", argAt(args, argc, 1).isUndefined() ? Avm2Value::null() : args[1]);
    vm.setPublic(self, "securityDomain", argAt(args, argc, 2).isUndefined() ? Avm2Value::null() : args[2]);
    return Avm2Value();
}

Avm2Value jlcInit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    vm.setPublic(self, "deblockingFilter", Avm2Value::numberOrInt(vm.toNumber(argAt(args, argc, 0))));
    Avm2Value rest[3] = { argAt(args, argc, 1), argAt(args, argc, 2), argAt(args, argc, 3) };
    return lcInit(vm, self, rest, 3);
}

const char kCurrentSecurityDomain = 0;

/// The movie's one SecurityDomain (the same object every time).
Avm2Value sdCurrent(Avm2Vm& vm, const Avm2Value&, const Avm2Value*, uint32_t)
{
    if (Avm2Cell* c = vm.libraryState(&kCurrentSecurityDomain))
        return Avm2Value::object(static_cast<Avm2Object*>(c));
    Avm2Object* d = vm.createInstance(flashClasses(vm).securityDomain);
    vm.setLibraryState(&kCurrentSecurityDomain, d);
    return Avm2Value::object(d);
}

Avm2Value sdInit(Avm2Vm& vm, const Avm2Value&, const Avm2Value*, uint32_t)
{
    vm.throwError(Avm2ErrorKind::ArgumentError, 2012, { u"SecurityDomain$" });
}

// flash.system.fscommand: a command for the program playing the movie ("quit", "fullscreen" ...).
Avm2Value sysFsCommand(Avm2Vm& vm, const Avm2Value&, const Avm2Value* args, uint32_t argc)
{
    const Avm2Value command = argAt(args, argc, 0), arguments = argAt(args, argc, 1);
    if (command.isNullish())
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { u"command" });
    Avm2Engine* engine = engineOf(vm);
    if (!engine)
        return Avm2Value();
    const std::string cmd = avm2utf::toUtf8(vm.toString(command)->view());
    const std::string arg = arguments.isNullish() ? std::string() : avm2utf::toUtf8(vm.toString(arguments)->view());
    engine->movie().host().fsCommand(cmd, arg);
    return Avm2Value();
}

}  // namespace

void installSystemClasses(Avm2Vm& vm)
{
    Avm2FlashClasses& fc = flashClasses(vm);
    Avm2ClassObject* object = vm.builtins().objectClass;

    vm.defineGlobal(vm.internNs(Avm2NsKind::Public, vm.name("flash.system")), vm.name("fscommand"),
        Avm2Value::object(vm.newNativeFunction(sysFsCommand, 2, "fscommand")));

    Avm2ClassBuilder sys(vm, "flash.system::System", object, false, true);
    sys.staticGetter("totalMemory", sysMemory)
        .staticGetter("totalMemoryNumber", sysMemory)
        .staticGetter("privateMemory", sysMemory)
        .staticGetter("freeMemory", sysFreeMemory)
        .staticGetter("processCPUUsage", capMaxLevel)
        .staticGetter("useCodePage", sysUseCodePage)
        .staticSetter("useCodePage", nothing)
        .staticGetter("ime", nullValue)
        .staticMethod("gc", sysGc, 0)
        .staticMethod("pause", nothing, 0)
        .staticMethod("resume", nothing, 0)
        .staticMethod("exit", sysExit, 1)
        .staticMethod("setClipboard", sysSetClipboard, 1)
        .staticMethod("pauseForGCIfCollectionImminent", nothing, 0)
        .staticMethod("disposeXML", nothing, 1);
    sys.done();

    Avm2ClassBuilder cap(vm, "flash.system::Capabilities", object, false, true);
    cap.staticGetter("version", capVersion)
        .staticGetter("os", capOs)
        .staticGetter("playerType", capPlayerType)
        .staticGetter("language", capLanguage)
        .staticGetter("manufacturer", capManufacturer)
        .staticGetter("cpuArchitecture", capCpu)
        .staticGetter("screenColor", capColor)
        .staticGetter("screenResolutionX", capResX)
        .staticGetter("screenResolutionY", capResY)
        .staticGetter("screenDPI", capDpi)
        .staticGetter("pixelAspectRatio", capOne)
        .staticGetter("maxLevelIDC", capMaxLevel)
        .staticGetter("serverString", capServerString)
        .staticGetter("isDebugger", yes)
        .staticGetter("isEmbeddedInAcrobat", no)
        .staticGetter("localFileReadDisable", no)
        .staticGetter("avHardwareDisable", no)
        .staticGetter("hasAccessibility", no)
        .staticGetter("hasAudio", yes)
        .staticGetter("hasAudioEncoder", yes)
        .staticGetter("hasEmbeddedVideo", yes)
        .staticGetter("hasIME", yes)
        .staticGetter("hasMP3", yes)
        .staticGetter("hasPrinting", yes)
        .staticGetter("hasScreenBroadcast", no)
        .staticGetter("hasScreenPlayback", no)
        .staticGetter("hasStreamingAudio", yes)
        .staticGetter("hasStreamingVideo", yes)
        .staticGetter("hasTLS", yes)
        .staticGetter("hasVideoEncoder", yes)
        .staticGetter("supports32BitProcesses", yes)
        .staticGetter("supports64BitProcesses", yes)
        .staticGetter("touchscreenType", capColor)
        .staticMethod("hasMultiChannelAudio", no, 1);
    cap.done();

    Avm2ClassBuilder sec(vm, "flash.system::Security", object, false, true);
    sec.staticGetter("sandboxType", secSandboxType)
        .staticGetter("exactSettings", yes)
        .staticSetter("exactSettings", nothing)
        .staticGetter("disableAVM1Loading", no)
        .staticSetter("disableAVM1Loading", nothing)
        .staticGetter("pageDomain", nullValue)
        .staticMethod("allowDomain", nothing, 0)
        .staticMethod("allowInsecureDomain", nothing, 0)
        .staticMethod("loadPolicyFile", nothing, 1)
        .staticMethod("showSettings", nothing, 0)
        .staticConst("APPLICATION", vm.str("application"))
        .staticConst("LOCAL_TRUSTED", vm.str("localTrusted"))
        .staticConst("LOCAL_WITH_FILE", vm.str("localWithFile"))
        .staticConst("LOCAL_WITH_NETWORK", vm.str("localWithNetwork"))
        .staticConst("REMOTE", vm.str("remote"));
    sec.done();

    Avm2ClassBuilder sd(vm, "flash.system::SecurityDomain", object, false, true);
    sd.init(sdInit).staticGetter("currentDomain", sdCurrent).getter("domainID", capVersion);
    fc.securityDomain = sd.done();

    Avm2ClassBuilder lc(vm, "flash.system::LoaderContext", object);
    lc.init(lcInit)
        .slot("checkPolicyFile", Avm2Value::boolean(false), Avm2Coercion::Boolean)
        .slot("applicationDomain", Avm2Value::null())
        .slot("securityDomain", Avm2Value::null())
        .slot("allowCodeImport", Avm2Value::boolean(true), Avm2Coercion::Boolean)
        .slot("allowLoadBytesCodeExecution", Avm2Value::boolean(true), Avm2Coercion::Boolean)
        .slot("imageDecodingPolicy", vm.str("onDemand"))
        .slot("parameters", Avm2Value::null())
        .slot("requestedContentParent", Avm2Value::null());
    Avm2ClassObject* loaderContext = lc.done();

    Avm2ClassBuilder jlc(vm, "flash.system::JPEGLoaderContext", loaderContext);
    jlc.init(jlcInit).slot("deblockingFilter", Avm2Value::fromInt(0), Avm2Coercion::Number);
    jlc.done();

    Avm2ClassBuilder ime(vm, "flash.system::IME", fc.eventDispatcher, false, true);
    ime.staticGetter("enabled", no)
        .staticSetter("enabled", nothing)
        .staticGetter("conversionMode", capColor)
        .staticSetter("conversionMode", nothing)
        .staticGetter("isSupported", no)
        .staticMethod("compositionAbandoned", nothing, 0)
        .staticMethod("compositionSelectionChanged", nothing, 2)
        .staticMethod("doConversion", nothing, 0)
        .staticMethod("setCompositionString", nothing, 1);
    ime.done();
}

}  // namespace player
