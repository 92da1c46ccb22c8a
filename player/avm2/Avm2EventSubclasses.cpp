// The Event subclasses of flash.events that carry data: MouseEvent,
// KeyboardEvent, FocusEvent, TextEvent and the error events, ProgressEvent,
// TimerEvent, HTTPStatusEvent and StatusEvent. Their fields are public
// variables set by the constructor (in the order of its parameters after
// type, bubbles and cancelable); toString and clone follow the player.

#include "player/avm2/Avm2Builtins.h"

#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2DisplayObject.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2Vm.h"
#include "player/display/DisplayObject.h"

#include <cmath>
#include <vector>

namespace player {

namespace {

struct Field {
    const char* name;
    Avm2Coercion coercion;
    double number;  // the default of numbers and Booleans (0 / 1)
    const char* text = nullptr;  // the default of strings
    bool isNull = false;  // the default is null (objects)
};

struct EventKind {
    const char* className;  // "flash.events::MouseEvent"
    const char* baseName;   // its base class
    bool bubblesByDefault;
    std::vector<Field> fields;      // constructor parameters after type, bubbles, cancelable
    std::vector<const char*> shown;  // toString's fields after type, bubbles, cancelable, eventPhase
    std::vector<std::pair<const char*, const char*>> constants;
};

const std::vector<EventKind>& kinds()
{
    using C = Avm2Coercion;
    static const std::vector<EventKind> list = {
        { "flash.events::MouseEvent", "flash.events::Event", true,
            { { "localX", C::Number, NAN }, { "localY", C::Number, NAN }, { "relatedObject", C::Any, 0, nullptr, true },
                { "ctrlKey", C::Boolean, 0 }, { "altKey", C::Boolean, 0 }, { "shiftKey", C::Boolean, 0 },
                { "buttonDown", C::Boolean, 0 }, { "delta", C::Int, 0 }, { "commandKey", C::Boolean, 0 },
                { "controlKey", C::Boolean, 0 }, { "clickCount", C::Int, 0 } },
            { "localX", "localY", "stageX", "stageY", "relatedObject", "ctrlKey", "altKey", "shiftKey", "buttonDown",
                "delta" },
            { { "CLICK", "click" }, { "DOUBLE_CLICK", "doubleClick" }, { "MOUSE_DOWN", "mouseDown" },
                { "MOUSE_MOVE", "mouseMove" }, { "MOUSE_OUT", "mouseOut" }, { "MOUSE_OVER", "mouseOver" },
                { "MOUSE_UP", "mouseUp" }, { "MOUSE_WHEEL", "mouseWheel" }, { "ROLL_OUT", "rollOut" },
                { "ROLL_OVER", "rollOver" }, { "MIDDLE_CLICK", "middleClick" }, { "MIDDLE_MOUSE_DOWN", "middleMouseDown" },
                { "MIDDLE_MOUSE_UP", "middleMouseUp" }, { "RIGHT_CLICK", "rightClick" },
                { "RIGHT_MOUSE_DOWN", "rightMouseDown" }, { "RIGHT_MOUSE_UP", "rightMouseUp" },
                { "CONTEXT_MENU", "contextMenu" }, { "RELEASE_OUTSIDE", "releaseOutside" } } },
        { "flash.events::KeyboardEvent", "flash.events::Event", true,
            { { "charCode", C::Uint, 0 }, { "keyCode", C::Uint, 0 }, { "keyLocation", C::Uint, 0 },
                { "ctrlKey", C::Boolean, 0 }, { "altKey", C::Boolean, 0 }, { "shiftKey", C::Boolean, 0 },
                { "controlKey", C::Boolean, 0 }, { "commandKey", C::Boolean, 0 } },
            { "charCode", "keyCode", "keyLocation", "ctrlKey", "altKey", "shiftKey" },
            { { "KEY_DOWN", "keyDown" }, { "KEY_UP", "keyUp" } } },
        { "flash.events::FocusEvent", "flash.events::Event", true,
            { { "relatedObject", C::Any, 0, nullptr, true }, { "shiftKey", C::Boolean, 0 }, { "keyCode", C::Uint, 0 },
                { "direction", C::String, 0, "none" } },
            { "relatedObject", "shiftKey", "keyCode" },
            { { "FOCUS_IN", "focusIn" }, { "FOCUS_OUT", "focusOut" }, { "KEY_FOCUS_CHANGE", "keyFocusChange" },
                { "MOUSE_FOCUS_CHANGE", "mouseFocusChange" } } },
        { "flash.events::TextEvent", "flash.events::Event", false, { { "text", C::String, 0, "" } }, { "text" },
            { { "LINK", "link" }, { "TEXT_INPUT", "textInput" } } },
        { "flash.events::ErrorEvent", "flash.events::TextEvent", false,
            { { "text", C::String, 0, "" }, { "errorID", C::Int, 0 } }, { "text", "errorID" }, { { "ERROR", "error" } } },
        { "flash.events::IOErrorEvent", "flash.events::ErrorEvent", false,
            { { "text", C::String, 0, "" }, { "errorID", C::Int, 0 } }, { "text", "errorID" },
            { { "IO_ERROR", "ioError" }, { "NETWORK_ERROR", "networkError" }, { "DISK_ERROR", "diskError" },
                { "VERIFY_ERROR", "verifyError" } } },
        { "flash.events::SecurityErrorEvent", "flash.events::ErrorEvent", false,
            { { "text", C::String, 0, "" }, { "errorID", C::Int, 0 } }, { "text", "errorID" },
            { { "SECURITY_ERROR", "securityError" } } },
        { "flash.events::AsyncErrorEvent", "flash.events::ErrorEvent", false,
            { { "text", C::String, 0, "" }, { "error", C::Any, 0, nullptr, true } }, { "text", "error" },
            { { "ASYNC_ERROR", "asyncError" } } },
        { "flash.events::ProgressEvent", "flash.events::Event", false,
            { { "bytesLoaded", C::Number, 0 }, { "bytesTotal", C::Number, 0 } }, { "bytesLoaded", "bytesTotal" },
            { { "PROGRESS", "progress" }, { "SOCKET_DATA", "socketData" } } },
        { "flash.events::TimerEvent", "flash.events::Event", false, {}, {},
            { { "TIMER", "timer" }, { "TIMER_COMPLETE", "timerComplete" } } },
        { "flash.events::HTTPStatusEvent", "flash.events::Event", false,
            { { "status", C::Int, 0 }, { "redirected", C::Boolean, 0 } }, { "status", "redirected" },
            { { "HTTP_STATUS", "httpStatus" }, { "HTTP_RESPONSE_STATUS", "httpResponseStatus" } } },
        { "flash.events::StatusEvent", "flash.events::Event", false,
            { { "code", C::String, 0, "" }, { "level", C::String, 0, "" } }, { "code", "level" },
            { { "STATUS", "status" } } },
    };
    return list;
}

const EventKind* kindOf(Avm2Vm& vm, const Avm2Value& self)
{
    // The nearest class of the receiver that is one of ours.
    for (Avm2ClassObject* c = vm.classOf(self); c; c = c->base) {
        std::u16string q = c->qualifiedName();
        for (const EventKind& k : kinds())
            if (vm.newStringUtf8(k.className)->view() == q)
                return &k;
    }
    return nullptr;
}

Avm2Value defaultOf(Avm2Vm& vm, const Field& f)
{
    if (f.isNull)
        return Avm2Value::null();
    if (f.text)
        return vm.str(f.text);
    if (f.coercion == Avm2Coercion::Boolean)
        return Avm2Value::boolean(f.number != 0);
    return Avm2Value::numberOrInt(f.number);
}

Avm2Value subInit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    const EventKind* k = kindOf(vm, self);
    if (!k)
        return Avm2Value();
    // Event's own part: type, bubbles, cancelable (with this class's default for bubbles).
    Avm2Value base[3] = { argAt(args, argc, 0), argc > 1 ? args[1] : Avm2Value::boolean(k->bubblesByDefault),
        argAt(args, argc, 2) };
    Avm2Value eventClass = vm.getDefinition(u"flash.events::Event");
    vm.runConstructor(static_cast<Avm2ClassObject*>(eventClass.asObject()), self, base, 3);
    for (size_t i = 0; i < k->fields.size(); ++i) {
        uint32_t at = static_cast<uint32_t>(i) + 3;
        vm.setPublic(self, k->fields[i].name, at < argc ? args[at] : defaultOf(vm, k->fields[i]));
    }
    return Avm2Value();
}

Avm2Value subToString(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    const EventKind* k = kindOf(vm, self);
    std::vector<Avm2Value> a;
    Avm2ClassObject* c = vm.classOf(self);
    a.push_back(Avm2Value::string(c && c->name ? c->name : vm.name("Event")));
    for (const char* n : { "type", "bubbles", "cancelable", "eventPhase" })
        a.push_back(vm.str(n));
    if (k)
        for (const char* n : k->shown)
            a.push_back(vm.str(n));
    return vm.callProperty(self, vm.publicName(vm.name("formatToString")), a.data(), static_cast<uint32_t>(a.size()), false);
}

Avm2Value subClone(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    const EventKind* k = kindOf(vm, self);
    std::vector<Avm2Value> a = { vm.getPublic(self, "type"), vm.getPublic(self, "bubbles"), vm.getPublic(self, "cancelable") };
    if (k)
        for (const Field& f : k->fields)
            a.push_back(vm.getPublic(self, f.name));
    return vm.constructClass(vm.classOf(self), a.data(), static_cast<uint32_t>(a.size()));
}

/// stageX/stageY: the local position through the target's transform (0 times
/// the local position without a target on the display list).
template <bool X>
Avm2Value mouseStage(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    double lx = vm.toNumber(vm.getPublic(self, "localX")), ly = vm.toNumber(vm.getPublic(self, "localY"));
    Avm2Object* t = vm.getPublic(self, "target").objectOrNull();
    auto* td = t && t->kind() == Avm2ObjectKind::Display ? static_cast<Avm2DisplayObject*>(t) : nullptr;
    if (td && td->isStage)
        return Avm2Value::number(X ? lx : ly);
    DisplayObject* d = td ? td->display : nullptr;
    if (!d)
        return Avm2Value::number((X ? lx : ly) * 0);
    Matrix m = d->worldMatrix();
    return Avm2Value::number((X ? m.mapX(lx * 20, ly * 20) : m.mapY(lx * 20, ly * 20)) / 20);
}

Avm2Value nothing(Avm2Vm&, const Avm2Value&, const Avm2Value*, uint32_t)
{
    return Avm2Value();
}

}  // namespace

void installEventSubclasses(Avm2Vm& vm)
{
    for (const EventKind& k : kinds()) {
        Avm2ClassObject* base = static_cast<Avm2ClassObject*>(vm.getDefinition(vm.newStringUtf8(k.baseName)->view()).asObject());
        Avm2ClassBuilder b(vm, k.className, base);
        b.init(subInit);
        // Fields of a base class of ours are inherited; only the new ones are declared.
        const EventKind* parent = nullptr;
        for (const EventKind& p : kinds())
            if (std::string_view(p.className) == k.baseName)
                parent = &p;
        for (const Field& f : k.fields) {
            bool inherited = false;
            if (parent)
                for (const Field& g : parent->fields)
                    inherited |= std::string_view(g.name) == f.name;
            if (!inherited)
                b.slot(f.name, defaultOf(vm, f), f.coercion);
        }
        if (std::string_view(k.className) == "flash.events::MouseEvent") {
            b.slot("movementX", Avm2Value::fromInt(0), Avm2Coercion::Number)
                .slot("movementY", Avm2Value::fromInt(0), Avm2Coercion::Number)
                .slot("isRelatedObjectInaccessible", Avm2Value::boolean(false), Avm2Coercion::Boolean)
                .getter("stageX", mouseStage<true>)
                .getter("stageY", mouseStage<false>)
                .method("updateAfterEvent", nothing, 0);
        }
        if (std::string_view(k.className) == "flash.events::KeyboardEvent" || std::string_view(k.className) == "flash.events::TimerEvent")
            b.method("updateAfterEvent", nothing, 0);
        b.method("toString", subToString, 0).method("clone", subClone, 0);
        for (const auto& [name, value] : k.constants)
            b.staticConst(name, vm.str(value));
        b.done();
    }
}

}  // namespace player
