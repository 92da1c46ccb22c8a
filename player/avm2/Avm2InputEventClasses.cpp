// The events of the user's input: MouseEvent, KeyboardEvent, FocusEvent and
// TextEvent, with their fields, type names and text forms.

#include "player/avm2/Avm2FlashClasses.h"

#include "player/avm2/Avm2Builtins.h"
#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2EventFields.h"
#include "player/avm2/Avm2Events.h"
#include "player/avm2/Avm2Vm.h"

#include <cmath>
#include <limits>

namespace player {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// --- MouseEvent: fields
enum : uint32_t {
    mLocalX, mLocalY, mRelated, mCtrl, mAlt, mShift, mButtonDown, mDelta, mCommand, mControl, mClickCount, mInaccessible,
    mMovementX, mMovementY
};

Avm2Value mouseInit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2EventObject* e = initEventBase(vm, self, args, argc, true);
    if (!e)
        return Avm2Value();
    EventArgs a { vm, e, args, argc };
    a.number(mLocalX, 3, kNaN);
    a.number(mLocalY, 4, kNaN);
    a.any(mRelated, 5);
    a.boolean(mCtrl, 6);
    a.boolean(mAlt, 7);
    a.boolean(mShift, 8);
    a.boolean(mButtonDown, 9);
    a.integer(mDelta, 10, 0);
    a.boolean(mCommand, 11);
    a.boolean(mControl, 12);
    a.integer(mClickCount, 13, 0);
    e->fields[mInaccessible] = Avm2Value::boolean(false);
    e->fields[mMovementX] = Avm2Value::fromInt(0);
    e->fields[mMovementY] = Avm2Value::fromInt(0);
    return Avm2Value();
}

Avm2Value mouseStage(Avm2Vm& vm, const Avm2Value& self, bool wantY)
{
    Avm2EventObject* e = thisEvent(vm, self);
    double x = vm.toNumber(e->fields[mLocalX]), y = vm.toNumber(e->fields[mLocalY]);
    Avm2FlashClasses& fc = flashClasses(vm);
    if (fc.toStage && fc.toStage(vm, e->target, x, y))
        return Avm2Value::numberOrInt(wantY ? y : x);
    // Without a display object to measure from, the point maps to the origin.
    return Avm2Value::numberOrInt(x * 0 + y * 0);
}

Avm2Value mouseStageX(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t) { return mouseStage(vm, self, false); }
Avm2Value mouseStageY(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t) { return mouseStage(vm, self, true); }

Avm2Value mouseToString(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return formatEvent(vm, self, "MouseEvent",
        { "type", "bubbles", "cancelable", "eventPhase", "localX", "localY", "stageX", "stageY", "relatedObject",
            "ctrlKey", "altKey", "shiftKey", "buttonDown", "delta" });
}

Avm2Value updateAfterEvent(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    thisEvent(vm, self);
    Avm2FlashClasses& fc = flashClasses(vm);
    if (fc.updateAfterEvent)
        fc.updateAfterEvent(vm);
    return Avm2Value();
}

// --- KeyboardEvent
enum : uint32_t { kChar, kKey, kLocation, kCtrl, kAlt, kShift, kControl, kCommand };

Avm2Value keyInit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2EventObject* e = initEventBase(vm, self, args, argc, true);
    if (!e)
        return Avm2Value();
    EventArgs a { vm, e, args, argc };
    a.unsignedInt(kChar, 3);
    a.unsignedInt(kKey, 4);
    a.unsignedInt(kLocation, 5);
    a.boolean(kCtrl, 6);
    a.boolean(kAlt, 7);
    a.boolean(kShift, 8);
    a.boolean(kControl, 9);
    a.boolean(kCommand, 10);
    return Avm2Value();
}

Avm2Value keyToString(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return formatEvent(vm, self, "KeyboardEvent",
        { "type", "bubbles", "cancelable", "eventPhase", "charCode", "keyCode", "keyLocation", "ctrlKey", "altKey",
            "shiftKey" });
}

// --- FocusEvent
enum : uint32_t { fRelated, fShift, fKeyCode, fDirection, fInaccessible };

Avm2Value focusInit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2EventObject* e = initEventBase(vm, self, args, argc, true);
    if (!e)
        return Avm2Value();
    EventArgs a { vm, e, args, argc };
    a.any(fRelated, 3);
    a.boolean(fShift, 4);
    a.unsignedInt(fKeyCode, 5);
    a.string(fDirection, 6, "none");
    e->fields[fInaccessible] = Avm2Value::boolean(false);
    return Avm2Value();
}

Avm2Value focusToString(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return formatEvent(vm, self, "FocusEvent",
        { "type", "bubbles", "cancelable", "eventPhase", "relatedObject", "shiftKey", "keyCode" });
}

// --- TextEvent (field 0, the text, is shared with ErrorEvent and DataEvent)
Avm2Value textInit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2EventObject* e = initEventBase(vm, self, args, argc, false);
    if (!e)
        return Avm2Value();
    EventArgs a { vm, e, args, argc };
    a.string(0, 3, "");
    return Avm2Value();
}

Avm2Value textToString(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return formatEvent(vm, self, "TextEvent", { "type", "bubbles", "cancelable", "eventPhase", "text" });
}

const char* const kMouseTypes[][2] = {
    { "CLICK", "click" }, { "CONTEXT_MENU", "contextMenu" }, { "DOUBLE_CLICK", "doubleClick" },
    { "MIDDLE_CLICK", "middleClick" }, { "MIDDLE_MOUSE_DOWN", "middleMouseDown" }, { "MIDDLE_MOUSE_UP", "middleMouseUp" },
    { "MOUSE_DOWN", "mouseDown" }, { "MOUSE_MOVE", "mouseMove" }, { "MOUSE_OUT", "mouseOut" }, { "MOUSE_OVER", "mouseOver" },
    { "MOUSE_UP", "mouseUp" }, { "MOUSE_WHEEL", "mouseWheel" }, { "RELEASE_OUTSIDE", "releaseOutside" },
    { "RIGHT_CLICK", "rightClick" }, { "RIGHT_MOUSE_DOWN", "rightMouseDown" }, { "RIGHT_MOUSE_UP", "rightMouseUp" },
    { "ROLL_OUT", "rollOut" }, { "ROLL_OVER", "rollOver" },
};

}  // namespace

void installInputEventClasses(Avm2Vm& vm)
{
    Avm2FlashClasses& fc = flashClasses(vm);

    Avm2ClassBuilder mb(vm, "flash.events::MouseEvent", fc.event);
    mb.init(mouseInit)
        .getter("localX", eventFieldGet<mLocalX>)
        .setter("localX", eventFieldSet<mLocalX, eventFieldAsNumber>)
        .getter("localY", eventFieldGet<mLocalY>)
        .setter("localY", eventFieldSet<mLocalY, eventFieldAsNumber>)
        .getter("stageX", mouseStageX)
        .getter("stageY", mouseStageY)
        .getter("relatedObject", eventFieldGet<mRelated>)
        .setter("relatedObject", eventFieldSet<mRelated, eventFieldAsAny>)
        .getter("ctrlKey", eventFieldGet<mCtrl>)
        .setter("ctrlKey", eventFieldSet<mCtrl, eventFieldAsBool>)
        .getter("altKey", eventFieldGet<mAlt>)
        .setter("altKey", eventFieldSet<mAlt, eventFieldAsBool>)
        .getter("shiftKey", eventFieldGet<mShift>)
        .setter("shiftKey", eventFieldSet<mShift, eventFieldAsBool>)
        .getter("buttonDown", eventFieldGet<mButtonDown>)
        .setter("buttonDown", eventFieldSet<mButtonDown, eventFieldAsBool>)
        .getter("delta", eventFieldGet<mDelta>)
        .setter("delta", eventFieldSet<mDelta, eventFieldAsInt>)
        .getter("commandKey", eventFieldGet<mCommand>)
        .setter("commandKey", eventFieldSet<mCommand, eventFieldAsBool>)
        .getter("controlKey", eventFieldGet<mControl>)
        .setter("controlKey", eventFieldSet<mControl, eventFieldAsBool>)
        .getter("clickCount", eventFieldGet<mClickCount>)
        .getter("movementX", eventFieldGet<mMovementX>)
        .setter("movementX", eventFieldSet<mMovementX, eventFieldAsNumber>)
        .getter("movementY", eventFieldGet<mMovementY>)
        .setter("movementY", eventFieldSet<mMovementY, eventFieldAsNumber>)
        .getter("isRelatedObjectInaccessible", eventFieldGet<mInaccessible>)
        .setter("isRelatedObjectInaccessible", eventFieldSet<mInaccessible, eventFieldAsBool>)
        .method("updateAfterEvent", updateAfterEvent, 0)
        .method("toString", mouseToString, 0);
    for (const auto& t : kMouseTypes)
        mb.staticConst(t[0], vm.str(t[1]));
    fc.mouseEvent = mb.done();

    Avm2ClassBuilder kb(vm, "flash.events::KeyboardEvent", fc.event);
    kb.init(keyInit)
        .getter("charCode", eventFieldGet<kChar>)
        .setter("charCode", eventFieldSet<kChar, eventFieldAsUint>)
        .getter("keyCode", eventFieldGet<kKey>)
        .setter("keyCode", eventFieldSet<kKey, eventFieldAsUint>)
        .getter("keyLocation", eventFieldGet<kLocation>)
        .setter("keyLocation", eventFieldSet<kLocation, eventFieldAsUint>)
        .getter("ctrlKey", eventFieldGet<kCtrl>)
        .setter("ctrlKey", eventFieldSet<kCtrl, eventFieldAsBool>)
        .getter("altKey", eventFieldGet<kAlt>)
        .setter("altKey", eventFieldSet<kAlt, eventFieldAsBool>)
        .getter("shiftKey", eventFieldGet<kShift>)
        .setter("shiftKey", eventFieldSet<kShift, eventFieldAsBool>)
        .getter("controlKey", eventFieldGet<kControl>)
        .setter("controlKey", eventFieldSet<kControl, eventFieldAsBool>)
        .getter("commandKey", eventFieldGet<kCommand>)
        .setter("commandKey", eventFieldSet<kCommand, eventFieldAsBool>)
        .method("updateAfterEvent", updateAfterEvent, 0)
        .method("toString", keyToString, 0)
        .staticConst("KEY_DOWN", vm.str("keyDown"))
        .staticConst("KEY_UP", vm.str("keyUp"));
    fc.keyboardEvent = kb.done();

    Avm2ClassBuilder fb(vm, "flash.events::FocusEvent", fc.event);
    fb.init(focusInit)
        .getter("relatedObject", eventFieldGet<fRelated>)
        .setter("relatedObject", eventFieldSet<fRelated, eventFieldAsAny>)
        .getter("shiftKey", eventFieldGet<fShift>)
        .setter("shiftKey", eventFieldSet<fShift, eventFieldAsBool>)
        .getter("keyCode", eventFieldGet<fKeyCode>)
        .setter("keyCode", eventFieldSet<fKeyCode, eventFieldAsUint>)
        .getter("direction", eventFieldGet<fDirection>)
        .setter("direction", eventFieldSet<fDirection, eventFieldAsString>)
        .getter("isRelatedObjectInaccessible", eventFieldGet<fInaccessible>)
        .setter("isRelatedObjectInaccessible", eventFieldSet<fInaccessible, eventFieldAsBool>)
        .method("toString", focusToString, 0)
        .staticConst("FOCUS_IN", vm.str("focusIn"))
        .staticConst("FOCUS_OUT", vm.str("focusOut"))
        .staticConst("KEY_FOCUS_CHANGE", vm.str("keyFocusChange"))
        .staticConst("MOUSE_FOCUS_CHANGE", vm.str("mouseFocusChange"));
    fc.focusEvent = fb.done();

    Avm2ClassBuilder tb(vm, "flash.events::TextEvent", fc.event);
    tb.init(textInit)
        .getter("text", eventFieldGet<0>)
        .setter("text", eventFieldSet<0, eventFieldAsString>)
        .method("toString", textToString, 0)
        .staticConst("LINK", vm.str("link"))
        .staticConst("TEXT_INPUT", vm.str("textInput"));
    fc.textEvent = tb.done();
}

}  // namespace player
