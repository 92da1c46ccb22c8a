// flash.ui: Keyboard (key codes, lock keys), Mouse (cursor shown or
// hidden), the context menu objects (accepted: the player shows its own
// menu), Multitouch; and flash.events.ContextMenuEvent and FullScreenEvent.

#include "player/avm2/Avm2FlashClasses.h"

#include "player/avm2/Avm2ArrayObject.h"
#include "player/avm2/Avm2Builtins.h"
#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2ClassObject.h"
#include "player/avm2/Avm2EventFields.h"
#include "player/avm2/Avm2Events.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2Utf.h"
#include "player/avm2/Avm2Vm.h"

#include <string>

namespace player {

namespace {

Avm2Value nothing(Avm2Vm&, const Avm2Value&, const Avm2Value*, uint32_t) { return Avm2Value(); }
Avm2Value yes(Avm2Vm&, const Avm2Value&, const Avm2Value*, uint32_t) { return Avm2Value::boolean(true); }
Avm2Value no(Avm2Vm&, const Avm2Value&, const Avm2Value*, uint32_t) { return Avm2Value::boolean(false); }
Avm2Value zero(Avm2Vm&, const Avm2Value&, const Avm2Value*, uint32_t) { return Avm2Value::fromInt(0); }

Avm2Value keyboardType(Avm2Vm& vm, const Avm2Value&, const Avm2Value*, uint32_t) { return vm.str("alphanumeric"); }
Avm2Value mouseCursor(Avm2Vm& vm, const Avm2Value&, const Avm2Value*, uint32_t)
{
    return vm.str(flashClasses(vm).mouseCursor.c_str());
}

Avm2Value mouseSetCursor(Avm2Vm& vm, const Avm2Value&, const Avm2Value* args, uint32_t argc)
{
    // The MouseCursor names; anything else is refused.
    const std::string name = avm2utf::toUtf8(vm.toString(argAt(args, argc, 0))->view());
    if (name != "auto" && name != "arrow" && name != "button" && name != "hand" && name != "ibeam")
        vm.throwError(Avm2ErrorKind::ArgumentError, 2008, { u"cursor" });
    flashClasses(vm).mouseCursor = name;
    return Avm2Value();
}
Avm2Value touchNone(Avm2Vm& vm, const Avm2Value&, const Avm2Value*, uint32_t) { return vm.str("none"); }
Avm2Value inputGesture(Avm2Vm& vm, const Avm2Value&, const Avm2Value*, uint32_t) { return vm.str("gesture"); }

Avm2Value mouseHide(Avm2Vm& vm, const Avm2Value&, const Avm2Value*, uint32_t)
{
    flashClasses(vm).cursorHidden = true;
    if (flashClasses(vm).showCursor)
        flashClasses(vm).showCursor(vm, false);
    return Avm2Value();
}

Avm2Value mouseShow(Avm2Vm& vm, const Avm2Value&, const Avm2Value*, uint32_t)
{
    flashClasses(vm).cursorHidden = false;
    if (flashClasses(vm).showCursor)
        flashClasses(vm).showCursor(vm, true);
    return Avm2Value();
}

// --- ContextMenu: builtInItems and customItems kept as given.

Avm2Value cmInit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    vm.setPublic(self, "customItems", Avm2Value::object(vm.newArray()));
    vm.setPublic(self, "builtInItems",
        vm.constructClass(static_cast<Avm2ClassObject*>(vm.getDefinition(u"flash.ui::ContextMenuBuiltInItems").asObject()),
            nullptr, 0));
    return Avm2Value();
}

Avm2Value cmHide(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2Value items = vm.getPublic(self, "builtInItems");
    if (items.isObject())
        for (const char* n : { "forwardAndBack", "loop", "play", "print", "quality", "rewind", "save", "zoom" })
            vm.setPublic(items, n, Avm2Value::boolean(false));
    return Avm2Value();
}

Avm2Value cmClone(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2Object* o = self.objectOrNull();
    Avm2Value copy = vm.constructClass(o->instanceClass(), nullptr, 0);
    vm.setPublic(copy, "builtInItems", vm.getPublic(self, "builtInItems"));
    vm.setPublic(copy, "customItems", vm.getPublic(self, "customItems"));
    return copy;
}

Avm2Value cmiInit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    vm.setPublic(self, "caption", vm.coerceString(argAt(args, argc, 0)));
    vm.setPublic(self, "separatorBefore", Avm2Value::boolean(vm.toBoolean(argAt(args, argc, 1))));
    vm.setPublic(self, "enabled", Avm2Value::boolean(argc > 2 ? vm.toBoolean(args[2]) : true));
    vm.setPublic(self, "visible", Avm2Value::boolean(argc > 3 ? vm.toBoolean(args[3]) : true));
    return Avm2Value();
}

Avm2Value cmiClone(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2Value args[4] = { vm.getPublic(self, "caption"), vm.getPublic(self, "separatorBefore"),
        vm.getPublic(self, "enabled"), vm.getPublic(self, "visible") };
    return vm.constructClass(self.asObject()->instanceClass(), args, 4);
}

Avm2Value cmEventInit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    if (Avm2EventObject* e = initEventBase(vm, self, args, argc, false)) {
        EventArgs a { vm, e, args, argc };
        a.any(0, 3);
        a.any(1, 4);
        e->fields[2] = Avm2Value::boolean(false);
    }
    return Avm2Value();
}

Avm2Value cmEventToString(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return formatEvent(vm, self, "ContextMenuEvent",
        { "type", "bubbles", "cancelable", "eventPhase", "mouseTarget", "contextMenuOwner" });
}

Avm2Value fsEventInit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    if (Avm2EventObject* e = initEventBase(vm, self, args, argc, false)) {
        EventArgs a { vm, e, args, argc };
        a.boolean(0, 3);
        a.boolean(1, 4);
    }
    return Avm2Value();
}

Avm2Value fsEventToString(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return formatEvent(vm, self, "FullScreenEvent",
        { "type", "bubbles", "cancelable", "eventPhase", "fullScreen", "interactive" });
}

}  // namespace

void installUiClasses(Avm2Vm& vm)
{
    Avm2FlashClasses& fc = flashClasses(vm);
    Avm2ClassObject* object = vm.builtins().objectClass;

    Avm2ClassBuilder kb(vm, "flash.ui::Keyboard", object, false, true);
    kb.staticGetter("capsLock", no)
        .staticGetter("numLock", no)
        .staticGetter("hasVirtualKeyboard", no)
        .staticGetter("physicalKeyboardType", keyboardType)
        .staticMethod("isAccessible", no, 0);
    for (char c = 'A'; c <= 'Z'; ++c)
        kb.staticConst(std::string(1, c), Avm2Value::fromInt(c));
    for (int i = 0; i <= 9; ++i) {
        kb.staticConst("NUMBER_" + std::to_string(i), Avm2Value::fromInt(48 + i));
        kb.staticConst("NUMPAD_" + std::to_string(i), Avm2Value::fromInt(96 + i));
    }
    for (int i = 1; i <= 15; ++i)
        kb.staticConst("F" + std::to_string(i), Avm2Value::fromInt(111 + i));
    const std::pair<const char*, int> keys[] = { { "BACKSPACE", 8 }, { "TAB", 9 }, { "ENTER", 13 }, { "COMMAND", 15 },
        { "SHIFT", 16 }, { "CONTROL", 17 }, { "ALTERNATE", 18 }, { "CAPS_LOCK", 20 }, { "ESCAPE", 27 },
        { "SPACE", 32 }, { "PAGE_UP", 33 }, { "PAGE_DOWN", 34 }, { "END", 35 }, { "HOME", 36 }, { "LEFT", 37 },
        { "UP", 38 }, { "RIGHT", 39 }, { "DOWN", 40 }, { "INSERT", 45 }, { "DELETE", 46 }, { "NUMPAD_MULTIPLY", 106 },
        { "NUMPAD_ADD", 107 }, { "NUMPAD_ENTER", 108 }, { "NUMPAD_SUBTRACT", 109 }, { "NUMPAD_DECIMAL", 110 },
        { "NUMPAD_DIVIDE", 111 }, { "SEMICOLON", 186 }, { "EQUAL", 187 }, { "COMMA", 188 }, { "MINUS", 189 },
        { "PERIOD", 190 }, { "SLASH", 191 }, { "BACKQUOTE", 192 }, { "LEFTBRACKET", 219 }, { "BACKSLASH", 220 },
        { "RIGHTBRACKET", 221 }, { "QUOTE", 222 } };
    for (const auto& [n, v] : keys)
        kb.staticConst(n, Avm2Value::fromInt(v));
    kb.done();

    Avm2ClassBuilder mb(vm, "flash.ui::Mouse", object, false, true);
    mb.staticMethod("hide", mouseHide, 0)
        .staticMethod("show", mouseShow, 0)
        .staticMethod("registerCursor", nothing, 2)
        .staticMethod("unregisterCursor", nothing, 1)
        .staticGetter("cursor", mouseCursor)
        .staticSetter("cursor", mouseSetCursor)
        .staticGetter("supportsCursor", yes)
        .staticGetter("supportsNativeCursor", yes);
    mb.done();

    Avm2ClassBuilder nm(vm, "flash.display::NativeMenu", fc.eventDispatcher);
    Avm2ClassObject* nativeMenu = nm.done();
    Avm2ClassBuilder cm(vm, "flash.ui::ContextMenu", nativeMenu, false, true);
    cm.init(cmInit)
        .slot("builtInItems", Avm2Value::null())
        .slot("customItems", Avm2Value::null())
        .slot("link", Avm2Value::null())
        .slot("clipboardMenu", Avm2Value::boolean(false), Avm2Coercion::Boolean)
        .slot("clipboardItems", Avm2Value::null())
        .method("hideBuiltInItems", cmHide, 0)
        .method("clone", cmClone, 0)
        .staticGetter("isSupported", yes);
    cm.done();

    Avm2ClassBuilder nmi(vm, "flash.display::NativeMenuItem", fc.eventDispatcher);
    Avm2ClassObject* nativeItem = nmi.done();
    Avm2ClassBuilder cmi(vm, "flash.ui::ContextMenuItem", nativeItem, false, true);
    cmi.init(cmiInit)
        .slot("caption", Avm2Value::null())
        .slot("separatorBefore", Avm2Value::boolean(false), Avm2Coercion::Boolean)
        .slot("enabled", Avm2Value::boolean(true), Avm2Coercion::Boolean)
        .slot("visible", Avm2Value::boolean(true), Avm2Coercion::Boolean)
        .method("clone", cmiClone, 0);
    cmi.done();

    Avm2ClassBuilder bi(vm, "flash.ui::ContextMenuBuiltInItems", object, false, true);
    for (const char* n : { "forwardAndBack", "loop", "play", "print", "quality", "rewind", "save", "zoom" })
        bi.slot(n, Avm2Value::boolean(true), Avm2Coercion::Boolean);
    bi.done();

    Avm2ClassBuilder cci(vm, "flash.ui::ContextMenuClipboardItems", object, false, true);
    for (const char* n : { "clear", "copy", "cut", "paste", "selectAll" })
        cci.slot(n, Avm2Value::boolean(false), Avm2Coercion::Boolean);
    cci.done();

    Avm2ClassBuilder mt(vm, "flash.ui::Multitouch", object, false, true);
    mt.staticGetter("inputMode", touchNone)
        .staticSetter("inputMode", nothing)
        .staticGetter("maxTouchPoints", zero)
        .staticGetter("supportsGestureEvents", no)
        .staticGetter("supportsTouchEvents", no)
        .staticGetter("supportedGestures", nothing)
        .staticGetter("mapTouchToMouse", yes)
        .staticSetter("mapTouchToMouse", nothing);
    mt.done();
    (void)inputGesture;

    Avm2ClassBuilder mim(vm, "flash.ui::MultitouchInputMode", object, false, true);
    mim.staticConst("GESTURE", vm.str("gesture")).staticConst("NONE", vm.str("none")).staticConst("TOUCH_POINT", vm.str("touchPoint"));
    mim.done();

    Avm2ClassBuilder ce(vm, "flash.events::ContextMenuEvent", fc.event);
    ce.init(cmEventInit)
        .getter("mouseTarget", eventFieldGet<0>)
        .setter("mouseTarget", eventFieldSet<0, eventFieldAsAny>)
        .getter("contextMenuOwner", eventFieldGet<1>)
        .setter("contextMenuOwner", eventFieldSet<1, eventFieldAsAny>)
        .getter("isMouseTargetInaccessible", eventFieldGet<2>)
        .setter("isMouseTargetInaccessible", eventFieldSet<2, eventFieldAsBool>)
        .method("toString", cmEventToString, 0)
        .staticConst("MENU_ITEM_SELECT", vm.str("menuItemSelect"))
        .staticConst("MENU_SELECT", vm.str("menuSelect"));
    ce.done();

    Avm2ClassBuilder fs(vm, "flash.events::FullScreenEvent", fc.activityEvent ? fc.activityEvent : fc.event);
    fs.init(fsEventInit)
        .getter("fullScreen", eventFieldGet<0>)
        .getter("interactive", eventFieldGet<1>)
        .method("toString", fsEventToString, 0)
        .staticConst("FULL_SCREEN", vm.str("fullScreen"))
        .staticConst("FULL_SCREEN_INTERACTIVE_ACCEPTED", vm.str("fullScreenInteractiveAccepted"));
    fs.done();
}

}  // namespace player
