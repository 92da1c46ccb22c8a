// flash.display.Stage: the size and settings of the stage (scale mode,
// alignment, quality, frame rate, colour, focus) and the properties a Stage
// refuses (IllegalOperationError #2071).

#include "player/avm2/Avm2FlashClasses.h"

#include "player/avm2/Avm2Builtins.h"
#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2ClassObject.h"
#include "player/avm2/Avm2DisplayAccess.h"
#include "player/avm2/Avm2String.h"
#include "player/display/Movie.h"

#include <cmath>

namespace player {

namespace {

Avm2Engine* stageEngine(Avm2Vm& vm, const Avm2Value& self)
{
    thisDisplay(vm, self, u"flash.display.Stage");
    return engineOf(vm);
}

Avm2Value stWidth(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2Engine* e = stageEngine(vm, self);
    if (!e)
        return Avm2Value::fromInt(0);
    const Rect& r = e->movie().def().stage;
    return Avm2Value::fromInt(static_cast<int32_t>((r.xmax - r.xmin) / 20));
}

Avm2Value stHeight(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2Engine* e = stageEngine(vm, self);
    if (!e)
        return Avm2Value::fromInt(0);
    const Rect& r = e->movie().def().stage;
    return Avm2Value::fromInt(static_cast<int32_t>((r.ymax - r.ymin) / 20));
}

Avm2Value stIgnore(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    stageEngine(vm, self);
    return Avm2Value();
}

Avm2Value stRefuse(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    stageEngine(vm, self);
    Avm2Value err = vm.getDefinition(u"flash.errors::IllegalOperationError");
    if (err.isObject()) {
        Avm2Value args[2] = { vm.str("Error #2071: The Stage class does not implement this property or method."),
            Avm2Value::fromInt(2071) };
        vm.throwValue(vm.construct(err, args, 2));
    }
    vm.throwError(Avm2ErrorKind::Error, 2071);
}

// Settings kept per stage (the engine's stage object is one per movie).
struct StageSettings {
    std::string scaleMode = "showAll", align = "", displayState = "normal";
    bool showDefaultContextMenu = true, stageFocusRect = true, mouseChildren = true, tabChildren = true;
    uint32_t color = 0xFFFFFFFF;
    double frameRate = -1;
};

StageSettings& settings(Avm2Vm& vm)
{
    static_assert(sizeof(StageSettings) > 0);
    Avm2FlashClasses& fc = flashClasses(vm);
    if (!fc.stageSettings)
        fc.stageSettings = std::make_shared<StageSettings>();
    return *static_cast<StageSettings*>(fc.stageSettings.get());
}

Avm2Value stScaleMode(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    stageEngine(vm, self);
    return Avm2Value::string(vm.newStringUtf8(settings(vm).scaleMode));
}

Avm2Value stSetScaleMode(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    stageEngine(vm, self);
    std::string v = vm.toString(argAt(args, argc, 0))->utf8();
    for (const char* m : { "exactFit", "noBorder", "noScale", "showAll" })
        if (v == m)
            settings(vm).scaleMode = v;
    return Avm2Value();
}

Avm2Value stAlign(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    stageEngine(vm, self);
    return Avm2Value::string(vm.newStringUtf8(settings(vm).align));
}

Avm2Value stSetAlign(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    stageEngine(vm, self);
    std::string v = vm.toString(argAt(args, argc, 0))->utf8();
    // The player keeps the letters it knows, in the order T, B, L, R.
    std::string out;
    for (char want : { 'T', 'B', 'L', 'R' })
        for (char c : v)
            if (std::toupper(static_cast<unsigned char>(c)) == want) {
                out += want;
                break;
            }
    settings(vm).align = out;
    return Avm2Value();
}

Avm2Value stQuality(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2Engine* e = stageEngine(vm, self);
    if (!e)
        return vm.str("HIGH");
    static const char* const names[] = { "LOW", "MEDIUM", "HIGH", "BEST" };
    return vm.str(names[static_cast<int>(e->movie().quality())]);
}

Avm2Value stSetQuality(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Engine* e = stageEngine(vm, self);
    std::string v = vm.toString(argAt(args, argc, 0))->utf8();
    for (char& c : v)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (!e)
        return Avm2Value();
    if (v == "LOW")
        e->movie().setQuality(Quality::Low);
    else if (v == "MEDIUM")
        e->movie().setQuality(Quality::Medium);
    else if (v == "HIGH" || v.rfind("16X16", 0) == 0 || v.rfind("8X8", 0) == 0)
        e->movie().setQuality(Quality::High);
    else if (v == "BEST")
        e->movie().setQuality(Quality::Best);
    return Avm2Value();
}

Avm2Value stFrameRate(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2Engine* e = stageEngine(vm, self);
    double r = settings(vm).frameRate;
    if (r < 0)
        r = e ? e->movie().def().frameRate : 24;
    return Avm2Value::numberOrInt(r);
}

Avm2Value stSetFrameRate(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    stageEngine(vm, self);
    double r = vm.toNumber(argAt(args, argc, 0));
    if (std::isnan(r))
        return Avm2Value();
    settings(vm).frameRate = std::clamp(r, 0.01, 1000.0);
    return Avm2Value();
}

Avm2Value stColor(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2Engine* e = stageEngine(vm, self);
    if (!e)
        return Avm2Value::fromUint(settings(vm).color);
    Rgba c = e->movie().background();
    return Avm2Value::fromUint(0xFF000000u | (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b);
}

Avm2Value stSetColor(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Engine* e = stageEngine(vm, self);
    uint32_t c = vm.toUint32(argAt(args, argc, 0));
    settings(vm).color = c | 0xFF000000u;
    if (e)
        e->movie().setBackground({ uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), 255 });
    return Avm2Value();
}

Avm2Value stDisplayState(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    stageEngine(vm, self);
    return Avm2Value::string(vm.newStringUtf8(settings(vm).displayState));
}

template <bool StageSettings::*Field>
Avm2Value stFlag(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    stageEngine(vm, self);
    return Avm2Value::boolean(settings(vm).*Field);
}

template <bool StageSettings::*Field>
Avm2Value stSetFlag(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    stageEngine(vm, self);
    settings(vm).*Field = vm.toBoolean(argAt(args, argc, 0));
    return Avm2Value();
}

Avm2Value stFocus(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    stageEngine(vm, self);
    Avm2FlashClasses& fc = flashClasses(vm);
    return fc.getFocus ? fc.getFocus(vm) : Avm2Value::null();
}

Avm2Value stSetFocus(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    stageEngine(vm, self);
    Avm2FlashClasses& fc = flashClasses(vm);
    if (fc.setFocus)
        fc.setFocus(vm, argAt(args, argc, 0));
    return Avm2Value();
}

Avm2Value stInvalidate(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    stageEngine(vm, self);
    flashClasses(vm).renderDue = true;
    return Avm2Value();
}

Avm2Value stOne(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    stageEngine(vm, self);
    return Avm2Value::fromInt(1);
}

Avm2Value stTrue(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    stageEngine(vm, self);
    return Avm2Value::boolean(true);
}

Avm2Value stSetTabChildren(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    // The stage's own stays true: the setting goes to the movie's root.
    Avm2Engine* e = stageEngine(vm, self);
    if (Avm2DisplayObject* root = e ? e->objectFor(&e->movie().root()) : nullptr)
        root->tabChildren = vm.toBoolean(argAt(args, argc, 0));
    return Avm2Value();
}

Avm2Value stFalse(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    stageEngine(vm, self);
    return Avm2Value::boolean(false);
}

Avm2Value stNull(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    stageEngine(vm, self);
    return Avm2Value::null();
}

Avm2Value stFullWidth(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* a, uint32_t n) { return stWidth(vm, self, a, n); }
Avm2Value stFullHeight(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* a, uint32_t n) { return stHeight(vm, self, a, n); }

Avm2Value stColorCorrection(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    stageEngine(vm, self);
    return vm.str("default");
}

Avm2Value stColorSupport(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    stageEngine(vm, self);
    return vm.str("unknown");
}

Avm2Value stInit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2DisplayObject* o = asDisplay(self);
    if (!o || !o->isStage)
        vm.throwError(Avm2ErrorKind::ArgumentError, 2012, { u"Stage$" });
    return Avm2Value();
}

}  // namespace

void installStageClass(Avm2Vm& vm)
{
    Avm2FlashClasses& fc = flashClasses(vm);
    Avm2ClassBuilder b(vm, "flash.display::Stage", fc.container, false, true);
    b.init(stInit)
        .getter("stageWidth", stWidth)
        .setter("stageWidth", stIgnore)
        .getter("stageHeight", stHeight)
        .setter("stageHeight", stIgnore)
        .getter("scaleMode", stScaleMode)
        .setter("scaleMode", stSetScaleMode)
        .getter("align", stAlign)
        .setter("align", stSetAlign)
        .getter("quality", stQuality)
        .setter("quality", stSetQuality)
        .getter("frameRate", stFrameRate)
        .setter("frameRate", stSetFrameRate)
        .getter("color", stColor)
        .setter("color", stSetColor)
        .getter("displayState", stDisplayState)
        .setter("displayState", stIgnore)
        .getter("focus", stFocus)
        .setter("focus", stSetFocus)
        .getter("showDefaultContextMenu", stFlag<&StageSettings::showDefaultContextMenu>)
        .setter("showDefaultContextMenu", stSetFlag<&StageSettings::showDefaultContextMenu>)
        .getter("stageFocusRect", stFlag<&StageSettings::stageFocusRect>)
        .setter("stageFocusRect", stSetFlag<&StageSettings::stageFocusRect>)
        .getter("fullScreenWidth", stFullWidth)
        .getter("fullScreenHeight", stFullHeight)
        .getter("fullScreenSourceRect", stNull)
        .setter("fullScreenSourceRect", stIgnore)
        .getter("allowsFullScreen", stTrue)
        .getter("tabChildren", stTrue)
        .setter("tabChildren", stSetTabChildren)
        .getter("allowsFullScreenInteractive", stFalse)
        .getter("contentsScaleFactor", stOne)
        .getter("browserZoomFactor", stOne)
        .getter("colorCorrection", stColorCorrection)
        .setter("colorCorrection", stIgnore)
        .getter("colorCorrectionSupport", stColorSupport)
        .getter("wmodeGPU", stFalse)
        .getter("mouseLock", stFalse)
        .setter("mouseLock", stIgnore)
        .getter("nativeWindow", stNull)
        .getter("softKeyboardRect", stNull)
        .method("invalidate", stInvalidate, 0)
        .method("isFocusInaccessible", stFalse, 0);
    // What a Stage refuses of the display object it also is.
    for (const char* n : { "x", "y", "z", "alpha", "rotation", "rotationX", "rotationY", "rotationZ", "scaleX",
             "scaleY", "scaleZ", "visible", "mask", "blendMode", "cacheAsBitmap", "filters", "opaqueBackground",
             "scrollRect", "transform", "name", "accessibilityProperties", "contextMenu", "focusRect", "tabEnabled",
             "tabIndex", "width", "height", "scale9Grid" })
        b.setter(n, stRefuse);
    fc.stage = b.done();
    fc.stageFocusRect = [](Avm2Vm& v) { return settings(v).stageFocusRect; };
}

}  // namespace player
