// flash.events.Event: type, flags, phase and targets, the methods that stop
// an event or prevent its default action, clone and the text forms, and the
// event type names as constants.

#include "player/avm2/Avm2FlashClasses.h"

#include "player/avm2/Avm2Builtins.h"
#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2Events.h"
#include "player/avm2/Avm2Vm.h"

namespace player {

namespace {

Avm2Object* makeEvent(Avm2Vm& vm, Avm2ClassObject* cls)
{
    return vm.heap().make<Avm2EventObject>(cls->instanceTraits.get(), cls->prototype);
}

Avm2Value eventInit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2EventObject* e = asEvent(self);
    if (!e)
        return Avm2Value();
    e->type = vm.coerceString(argAt(args, argc, 0));
    e->bubbles = vm.toBoolean(argAt(args, argc, 1));
    e->cancelable = vm.toBoolean(argAt(args, argc, 2));
    return Avm2Value();
}

Avm2Value eventType(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t) { return thisEvent(vm, self)->type; }
Avm2Value eventBubbles(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return Avm2Value::boolean(thisEvent(vm, self)->bubbles);
}
Avm2Value eventCancelable(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return Avm2Value::boolean(thisEvent(vm, self)->cancelable);
}
Avm2Value eventPhase(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return Avm2Value::fromInt(thisEvent(vm, self)->phase);
}
Avm2Value eventTarget(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t) { return thisEvent(vm, self)->target; }
Avm2Value eventCurrentTarget(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return thisEvent(vm, self)->currentTarget;
}

Avm2Value eventStop(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    thisEvent(vm, self)->stopped = true;
    return Avm2Value();
}

Avm2Value eventStopNow(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2EventObject* e = thisEvent(vm, self);
    e->stopped = e->stoppedNow = true;
    return Avm2Value();
}

Avm2Value eventPreventDefault(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2EventObject* e = thisEvent(vm, self);
    if (e->cancelable)
        e->prevented = true;
    return Avm2Value();
}

Avm2Value eventIsDefaultPrevented(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return Avm2Value::boolean(thisEvent(vm, self)->prevented);
}

Avm2Value eventClone(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2EventObject* e = thisEvent(vm, self);
    // A copy of the nearest built-in class: script subclasses override clone themselves.
    Avm2ClassObject* cls = e->instanceClass();
    while (cls && cls->unit)
        cls = cls->base;
    if (!cls)
        cls = flashClasses(vm).event;
    auto* c = asEvent(Avm2Value::object(vm.createInstance(cls)));
    if (!c)
        return Avm2Value::null();
    c->type = e->type;
    c->bubbles = e->bubbles;
    c->cancelable = e->cancelable;
    c->fields = e->fields;
    return Avm2Value::object(c);
}

Avm2Value eventFormat(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    return Avm2Events::format(vm, self, argAt(args, argc, 0), argc > 1 ? args + 1 : nullptr, argc > 1 ? argc - 1 : 0);
}

Avm2Value eventToString(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2Value names[] = { vm.str("type"), vm.str("bubbles"), vm.str("cancelable"), vm.str("eventPhase") };
    return Avm2Events::format(vm, self, vm.str("Event"), names, 4);
}

const char* const kEventTypes[][2] = {
    { "ACTIVATE", "activate" }, { "ADDED", "added" }, { "ADDED_TO_STAGE", "addedToStage" },
    { "BROWSER_ZOOM_CHANGE", "browserZoomChange" }, { "CANCEL", "cancel" }, { "CHANGE", "change" },
    { "CHANNEL_MESSAGE", "channelMessage" }, { "CHANNEL_STATE", "channelState" }, { "CLEAR", "clear" },
    { "CLOSE", "close" }, { "CLOSING", "closing" }, { "COMPLETE", "complete" }, { "CONNECT", "connect" },
    { "CONTEXT3D_CREATE", "context3DCreate" }, { "COPY", "copy" }, { "CUT", "cut" }, { "DEACTIVATE", "deactivate" },
    { "DISPLAYING", "displaying" }, { "ENTER_FRAME", "enterFrame" }, { "EXIT_FRAME", "exitFrame" },
    { "EXITING", "exiting" }, { "FRAME_CONSTRUCTED", "frameConstructed" }, { "FRAME_LABEL", "frameLabel" },
    { "FULLSCREEN", "fullScreen" }, { "HTML_BOUNDS_CHANGE", "htmlBoundsChange" }, { "HTML_DOM_INITIALIZE", "htmlDOMInitialize" },
    { "HTML_RENDER", "htmlRender" }, { "ID3", "id3" }, { "INIT", "init" }, { "LOCATION_CHANGE", "locationChange" },
    { "MOUSE_LEAVE", "mouseLeave" }, { "NETWORK_CHANGE", "networkChange" }, { "OPEN", "open" }, { "PASTE", "paste" },
    { "PREPARING", "preparing" }, { "REMOVED", "removed" }, { "REMOVED_FROM_STAGE", "removedFromStage" },
    { "RENDER", "render" }, { "RESIZE", "resize" }, { "SCROLL", "scroll" }, { "SELECT", "select" },
    { "SELECT_ALL", "selectAll" }, { "SOUND_COMPLETE", "soundComplete" }, { "STANDARD_ERROR_CLOSE", "standardErrorClose" },
    { "STANDARD_INPUT_CLOSE", "standardInputClose" }, { "STANDARD_OUTPUT_CLOSE", "standardOutputClose" },
    { "SUSPEND", "suspend" }, { "TAB_CHILDREN_CHANGE", "tabChildrenChange" }, { "TAB_ENABLED_CHANGE", "tabEnabledChange" },
    { "TAB_INDEX_CHANGE", "tabIndexChange" }, { "TEXT_INTERACTION_MODE_CHANGE", "textInteractionModeChange" },
    { "TEXTURE_READY", "textureReady" }, { "UNLOAD", "unload" }, { "USER_IDLE", "userIdle" },
    { "USER_PRESENT", "userPresent" }, { "VIDEO_FRAME", "videoFrame" }, { "WORKER_STATE", "workerState" },
};

}  // namespace

void installEventClasses(Avm2Vm& vm)
{
    Avm2ClassBuilder b(vm, "flash.events::Event", vm.builtins().objectClass);
    b.factory(makeEvent)
        .init(eventInit)
        .getter("type", eventType)
        .getter("bubbles", eventBubbles)
        .getter("cancelable", eventCancelable)
        .getter("eventPhase", eventPhase)
        .getter("target", eventTarget)
        .getter("currentTarget", eventCurrentTarget)
        .method("stopPropagation", eventStop, 0)
        .method("stopImmediatePropagation", eventStopNow, 0)
        .method("preventDefault", eventPreventDefault, 0)
        .method("isDefaultPrevented", eventIsDefaultPrevented, 0)
        .method("clone", eventClone, 0)
        .method("formatToString", eventFormat, 1)
        .needs(1)
        .method("toString", eventToString, 0);
    for (const auto& t : kEventTypes)
        b.staticConst(t[0], vm.str(t[1]));
    flashClasses(vm).event = b.done();
}

}  // namespace player
