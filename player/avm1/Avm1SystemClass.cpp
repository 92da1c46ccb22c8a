// System, System.capabilities and System.security, as a desktop player reports them.
#include "player/avm1/Avm1Builtins.h"
#include "player/avm1/Avm1Interpreter.h"

namespace player {

namespace {

Avm1Value returnTrue(Avm1CallArgs&)
{
    return Avm1Value(true);
}

Avm1Value returnUndefined(Avm1CallArgs&)
{
    return {};
}

// The security sandbox of the movie whose script asks.
Avm1Value sandboxType(Avm1CallArgs& c)
{
    return Avm1Value(c.vm.host().sandboxType(c.vm.currentTarget()));
}

Avm1Value returnFalse(Avm1CallArgs&)
{
    return Avm1Value(false);
}

// No input method editor is attached to the player.
Avm1Value imeConversionMode(Avm1CallArgs&)
{
    return Avm1Value("UNKNOWN");
}

}  // namespace

void Avm1BuiltinsInstaller::installSystem(Avm1Interpreter& vm)
{
    Avm1Object* system = vm.newObject();
    vm.global()->defineValue("System", Avm1Value(system), kAvm1DontEnum);
    system->defineValue("useCodepage", Avm1Value(false));
    system->defineValue("exactSettings", Avm1Value(true));
    vm.defineMethod(system, "showSettings", returnUndefined);
    vm.defineMethod(system, "setClipboard", returnTrue);

    Avm1Object* caps = vm.newObject();
    system->defineValue("capabilities", Avm1Value(caps));
    struct Cap {
        const char* name;
        Avm1Value value;
    };
    const Cap caps1[] = {
        {"avHardwareDisable", Avm1Value(true)}, {"hasAccessibility", Avm1Value(false)},
        {"hasAudio", Avm1Value(true)}, {"hasAudioEncoder", Avm1Value(false)},
        {"hasEmbeddedVideo", Avm1Value(false)}, {"hasIME", Avm1Value(false)}, {"hasMP3", Avm1Value(true)},
        {"hasPrinting", Avm1Value(false)}, {"hasScreenBroadcast", Avm1Value(false)},
        {"hasScreenPlayback", Avm1Value(false)}, {"hasStreamingAudio", Avm1Value(true)},
        {"hasStreamingVideo", Avm1Value(false)}, {"hasVideoEncoder", Avm1Value(false)},
        {"isDebugger", Avm1Value(false)}, {"localFileReadDisable", Avm1Value(false)},
        {"language", Avm1Value("en")}, {"manufacturer", Avm1Value("Kelvane Linux")},
        {"os", Avm1Value("Linux")}, {"pixelAspectRatio", Avm1Value(1.0)},
        {"playerType", Avm1Value("StandAlone")}, {"screenColor", Avm1Value("color")},
        {"screenDPI", Avm1Value(72.0)}, {"screenResolutionX", Avm1Value(1536.0)},
        {"screenResolutionY", Avm1Value(864.0)}, {"version", Avm1Value("LNX 9,0,0,0")},
        {"serverString", Avm1Value("")},
    };
    for (auto& c : caps1)
        caps->defineValue(c.name, c.value);

    Avm1Object* security = vm.newObject();
    system->defineValue("security", Avm1Value(security));
    vm.defineMethod(security, "allowDomain", returnTrue);
    vm.defineMethod(security, "allowInsecureDomain", returnTrue);
    vm.defineMethod(security, "loadPolicyFile", returnUndefined);
    security->defineAccessor("sandboxType", vm.newNative(sandboxType), nullptr, kAvm1DontEnum);

    // System.IME: a broadcaster (onIMEComposition) that reports no input method.
    Avm1Object* ime = vm.newObject();
    system->defineValue("IME", Avm1Value(ime));
    if (Avm1Object* b = vm.global()->get(vm, "AsBroadcaster").asObject()) {
        std::vector<Avm1Value> args{Avm1Value(ime)};
        vm.call(b->get(vm, "initialize"), Avm1Value(b), args);
    }
    vm.defineMethod(ime, "getEnabled", returnFalse);
    vm.defineMethod(ime, "setEnabled", returnFalse);
    vm.defineMethod(ime, "getConversionMode", imeConversionMode);
    vm.defineMethod(ime, "setConversionMode", returnFalse);
    vm.defineMethod(ime, "setCompositionString", returnFalse);
    vm.defineMethod(ime, "doConversion", returnFalse);
    for (const char* mode : {"ALPHANUMERIC_FULL", "ALPHANUMERIC_HALF", "CHINESE", "JAPANESE_HIRAGANA",
                             "JAPANESE_KATAKANA_FULL", "JAPANESE_KATAKANA_HALF", "KOREAN", "UNKNOWN"})
        ime->defineValue(mode, Avm1Value(mode), kAvm1DontEnum | kAvm1DontDelete | kAvm1ReadOnly);

    vm.global()->defineValue("$version", Avm1Value("LNX 9,0,0,0"), kAvm1DontEnum);
}

}  // namespace player
