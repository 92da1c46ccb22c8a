// flash.system: Capabilities (what the player reports about itself),
// System (memory figures, gc, setClipboard, exit) and Security (the sandbox
// a local movie runs in, and the domain permissions it may ask for).

#include "player/avm2/Avm2Builtins.h"

#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2Engine.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2Vm.h"
#include "player/display/Movie.h"
#include "player/display/MovieDef.h"

namespace player {

namespace {

template <const char* Text>
Avm2Value text(Avm2Vm& vm, const Avm2Value&, const Avm2Value*, uint32_t)
{
    return vm.str(Text);
}

template <int N>
Avm2Value number(Avm2Vm&, const Avm2Value&, const Avm2Value*, uint32_t)
{
    return Avm2Value::fromInt(N);
}

template <bool B>
Avm2Value flag(Avm2Vm&, const Avm2Value&, const Avm2Value*, uint32_t)
{
    return Avm2Value::boolean(B);
}

Avm2Value nothing(Avm2Vm&, const Avm2Value&, const Avm2Value*, uint32_t)
{
    return Avm2Value();
}

constexpr char kPlayerType[] = "StandAlone";
constexpr char kVersion[] = "LNX 32,0,0,465";
constexpr char kOs[] = "Linux";
constexpr char kManufacturer[] = "Adobe Linux";
constexpr char kLanguage[] = "en";
constexpr char kCpu[] = "x86";
constexpr char kEmpty[] = "";
constexpr char kNone[] = "none";
constexpr char kLevel[] = "5.1";

// --- System

Avm2Value sysTotalMemory(Avm2Vm& vm, const Avm2Value&, const Avm2Value*, uint32_t)
{
    return Avm2Value::numberOrInt(static_cast<double>(vm.heap().bytesInUse()));
}

Avm2Value sysGc(Avm2Vm&, const Avm2Value&, const Avm2Value*, uint32_t)
{
    return Avm2Value();  // collection runs between frames
}

Avm2Value sysExit(Avm2Vm& vm, const Avm2Value&, const Avm2Value*, uint32_t)
{
    vm.throwError(Avm2ErrorKind::SecurityError, 2017);
}

Avm2Value sysSetClipboard(Avm2Vm& vm, const Avm2Value&, const Avm2Value* args, uint32_t argc)
{
    if (argAt(args, argc, 0).isNullish())
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { u"text" });
    return Avm2Value();
}

// --- Security

Avm2Value secSandboxType(Avm2Vm& vm, const Avm2Value&, const Avm2Value*, uint32_t)
{
    // A movie from the disk: with the network when its FileAttributes ask for it.
    auto* engine = static_cast<Avm2Engine*>(vm.host);
    bool network = engine && engine->movie().def().useNetwork;
    return vm.str(network ? "localWithNetwork" : "localWithFile");
}

}  // namespace

void installSystemClasses(Avm2Vm& vm)
{
    Avm2ClassObject* object = vm.builtins().objectClass;
    Avm2ClassBuilder cb(vm, "flash.system::Capabilities", object, false, true);
    cb.staticGetter("playerType", text<kPlayerType>)
        .staticGetter("version", text<kVersion>)
        .staticGetter("os", text<kOs>)
        .staticGetter("manufacturer", text<kManufacturer>)
        .staticGetter("language", text<kLanguage>)
        .staticGetter("cpuArchitecture", text<kCpu>)
        .staticGetter("serverString", text<kEmpty>)
        .staticGetter("touchscreenType", text<kNone>)
        .staticGetter("maxLevelIDC", text<kLevel>)
        .staticGetter("screenResolutionX", number<1024>)
        .staticGetter("screenResolutionY", number<768>)
        .staticGetter("screenDPI", number<72>)
        .staticGetter("pixelAspectRatio", number<1>)
        .staticGetter("screenColor", [](Avm2Vm& v, const Avm2Value&, const Avm2Value*, uint32_t) { return v.str("color"); })
        .staticGetter("isDebugger", flag<false>)
        .staticGetter("isEmbeddedInAcrobat", flag<false>)
        .staticGetter("localFileReadDisable", flag<false>)
        .staticGetter("avHardwareDisable", flag<true>)
        .staticGetter("hasAccessibility", flag<false>)
        .staticGetter("hasAudio", flag<true>)
        .staticGetter("hasAudioEncoder", flag<false>)
        .staticGetter("hasEmbeddedVideo", flag<true>)
        .staticGetter("hasIME", flag<false>)
        .staticGetter("hasMP3", flag<true>)
        .staticGetter("hasPrinting", flag<false>)
        .staticGetter("hasScreenBroadcast", flag<false>)
        .staticGetter("hasScreenPlayback", flag<false>)
        .staticGetter("hasStreamingAudio", flag<true>)
        .staticGetter("hasStreamingVideo", flag<false>)
        .staticGetter("hasTLS", flag<true>)
        .staticGetter("hasVideoEncoder", flag<false>)
        .staticGetter("supports32BitProcesses", flag<true>)
        .staticGetter("supports64BitProcesses", flag<true>);
    cb.done();

    Avm2ClassBuilder sb(vm, "flash.system::System", object, false, true);
    sb.staticGetter("totalMemory", sysTotalMemory)
        .staticGetter("totalMemoryNumber", sysTotalMemory)
        .staticGetter("privateMemory", sysTotalMemory)
        .staticGetter("freeMemory", number<0>)
        .staticGetter("ime", [](Avm2Vm&, const Avm2Value&, const Avm2Value*, uint32_t) { return Avm2Value::null(); })
        .staticVar("useCodePage", Avm2Value::boolean(false), Avm2Coercion::Boolean)
        .staticMethod("gc", sysGc, 0)
        .staticMethod("pause", nothing, 0)
        .staticMethod("resume", nothing, 0)
        .staticMethod("pauseForGCIfCollectionImminent", nothing, 1)
        .staticMethod("disposeXML", nothing, 1)
        .staticMethod("exit", sysExit, 1)
        .staticMethod("setClipboard", sysSetClipboard, 1);
    sb.done();

    Avm2ClassBuilder secb(vm, "flash.system::Security", object, false, true);
    secb.staticGetter("sandboxType", secSandboxType)
        .staticVar("exactSettings", Avm2Value::boolean(true), Avm2Coercion::Boolean)
        .staticVar("disableAVM1Loading", Avm2Value::boolean(false), Avm2Coercion::Boolean)
        .staticGetter("pageDomain", [](Avm2Vm&, const Avm2Value&, const Avm2Value*, uint32_t) { return Avm2Value::null(); })
        .staticMethod("allowDomain", nothing, 0)
        .staticMethod("allowInsecureDomain", nothing, 0)
        .staticMethod("loadPolicyFile", nothing, 1)
        .staticMethod("showSettings", nothing, 1)
        .staticConst("REMOTE", vm.str("remote"))
        .staticConst("LOCAL_WITH_FILE", vm.str("localWithFile"))
        .staticConst("LOCAL_WITH_NETWORK", vm.str("localWithNetwork"))
        .staticConst("LOCAL_TRUSTED", vm.str("localTrusted"))
        .staticConst("APPLICATION", vm.str("application"));
    secb.done();
}

}  // namespace player
