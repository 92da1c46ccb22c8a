// Events of timers, loading and errors: TimerEvent, ProgressEvent,
// ErrorEvent and its subclasses (IOErrorEvent, SecurityErrorEvent,
// AsyncErrorEvent, UncaughtErrorEvent), HTTPStatusEvent, NetStatusEvent,
// StatusEvent and DataEvent.

#include "player/avm2/Avm2FlashClasses.h"

#include "player/avm2/Avm2ArrayObject.h"
#include "player/avm2/Avm2Builtins.h"
#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2EventFields.h"
#include "player/avm2/Avm2Events.h"
#include "player/avm2/Avm2Vm.h"

namespace player {

namespace {

Avm2Value plainInit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    initEventBase(vm, self, args, argc, false);
    return Avm2Value();
}

Avm2Value timerToString(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return formatEvent(vm, self, "TimerEvent", { "type", "bubbles", "cancelable", "eventPhase" });
}

Avm2Value updateAfterEvent(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    thisEvent(vm, self);
    Avm2FlashClasses& fc = flashClasses(vm);
    if (fc.updateAfterEvent)
        fc.updateAfterEvent(vm);
    return Avm2Value();
}

Avm2Value progressInit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    if (Avm2EventObject* e = initEventBase(vm, self, args, argc, false)) {
        EventArgs a { vm, e, args, argc };
        a.number(0, 3, 0);
        a.number(1, 4, 0);
    }
    return Avm2Value();
}

Avm2Value progressToString(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return formatEvent(vm, self, "ProgressEvent",
        { "type", "bubbles", "cancelable", "eventPhase", "bytesLoaded", "bytesTotal" });
}

// ErrorEvent: field 0 text (as TextEvent), 1 errorID, 2 error (async and uncaught errors).
Avm2Value errorInit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    if (Avm2EventObject* e = initEventBase(vm, self, args, argc, false)) {
        EventArgs a { vm, e, args, argc };
        a.string(0, 3, "");
        a.integer(1, 4, 0);
    }
    return Avm2Value();
}

Avm2Value asyncErrorInit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    if (Avm2EventObject* e = initEventBase(vm, self, args, argc, false)) {
        EventArgs a { vm, e, args, argc };
        a.string(0, 3, "");
        a.any(2, 4);
        e->fields[1] = Avm2Value::fromInt(0);
    }
    return Avm2Value();
}

Avm2Value uncaughtInit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2EventObject* e = asEvent(self);
    if (!e)
        return Avm2Value();
    e->type = argc > 0 ? vm.coerceString(args[0]) : vm.str("uncaughtError");
    e->bubbles = argc > 1 ? vm.toBoolean(args[1]) : true;
    e->cancelable = argc > 2 ? vm.toBoolean(args[2]) : true;
    EventArgs a { vm, e, args, argc };
    a.any(2, 3);
    e->fields[0] = vm.str("");
    e->fields[1] = Avm2Value::fromInt(0);
    return Avm2Value();
}

template <const char* Name>
Avm2Value errorToString(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return formatEvent(vm, self, Name, { "type", "bubbles", "cancelable", "eventPhase", "text" });
}

constexpr char kErrorEvent[] = "ErrorEvent";
constexpr char kIOErrorEvent[] = "IOErrorEvent";
constexpr char kSecurityErrorEvent[] = "SecurityErrorEvent";
constexpr char kAsyncErrorEvent[] = "AsyncErrorEvent";
constexpr char kUncaughtErrorEvent[] = "UncaughtErrorEvent";

// HTTPStatusEvent: 0 status, 1 redirected, 2 responseURL, 3 responseHeaders.
Avm2Value httpInit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    if (Avm2EventObject* e = initEventBase(vm, self, args, argc, false)) {
        EventArgs a { vm, e, args, argc };
        a.integer(0, 3, 0);
        a.boolean(1, 4);
        e->fields[2] = Avm2Value::null();
        e->fields[3] = Avm2Value::object(vm.newArray());
    }
    return Avm2Value();
}

Avm2Value httpToString(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return formatEvent(vm, self, "HTTPStatusEvent",
        { "type", "bubbles", "cancelable", "eventPhase", "status", "redirected", "responseURL" });
}

Avm2Value netStatusInit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    if (Avm2EventObject* e = initEventBase(vm, self, args, argc, false)) {
        EventArgs a { vm, e, args, argc };
        a.any(0, 3);
    }
    return Avm2Value();
}

Avm2Value netStatusToString(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return formatEvent(vm, self, "NetStatusEvent", { "type", "bubbles", "cancelable", "eventPhase", "info" });
}

Avm2Value statusInit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    if (Avm2EventObject* e = initEventBase(vm, self, args, argc, false)) {
        EventArgs a { vm, e, args, argc };
        a.string(0, 3, "");
        a.string(1, 4, "");
    }
    return Avm2Value();
}

Avm2Value statusToString(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return formatEvent(vm, self, "StatusEvent", { "type", "bubbles", "cancelable", "eventPhase", "code", "level" });
}

Avm2Value dataInit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    if (Avm2EventObject* e = initEventBase(vm, self, args, argc, false)) {
        EventArgs a { vm, e, args, argc };
        a.string(0, 3, "");
    }
    return Avm2Value();
}

Avm2Value dataToString(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return formatEvent(vm, self, "DataEvent", { "type", "bubbles", "cancelable", "eventPhase", "data" });
}

}  // namespace

void installStatusEventClasses(Avm2Vm& vm)
{
    Avm2FlashClasses& fc = flashClasses(vm);

    Avm2ClassBuilder tb(vm, "flash.events::TimerEvent", fc.event);
    tb.init(plainInit)
        .method("updateAfterEvent", updateAfterEvent, 0)
        .method("toString", timerToString, 0)
        .staticConst("TIMER", vm.str("timer"))
        .staticConst("TIMER_COMPLETE", vm.str("timerComplete"));
    fc.timerEvent = tb.done();

    Avm2ClassBuilder pb(vm, "flash.events::ProgressEvent", fc.event);
    pb.init(progressInit)
        .getter("bytesLoaded", eventFieldGet<0>)
        .setter("bytesLoaded", eventFieldSet<0, eventFieldAsNumber>)
        .getter("bytesTotal", eventFieldGet<1>)
        .setter("bytesTotal", eventFieldSet<1, eventFieldAsNumber>)
        .method("toString", progressToString, 0)
        .staticConst("PROGRESS", vm.str("progress"))
        .staticConst("SOCKET_DATA", vm.str("socketData"))
        .staticConst("STANDARD_ERROR_DATA", vm.str("standardErrorData"))
        .staticConst("STANDARD_INPUT_PROGRESS", vm.str("standardInputProgress"))
        .staticConst("STANDARD_OUTPUT_DATA", vm.str("standardOutputData"));
    fc.progressEvent = pb.done();

    Avm2ClassBuilder eb(vm, "flash.events::ErrorEvent", fc.textEvent);
    eb.init(errorInit)
        .getter("errorID", eventFieldGet<1>)
        .method("toString", errorToString<kErrorEvent>, 0)
        .staticConst("ERROR", vm.str("error"));
    fc.errorEvent = eb.done();

    Avm2ClassBuilder iob(vm, "flash.events::IOErrorEvent", fc.errorEvent);
    iob.init(errorInit)
        .method("toString", errorToString<kIOErrorEvent>, 0)
        .staticConst("IO_ERROR", vm.str("ioError"))
        .staticConst("NETWORK_ERROR", vm.str("networkError"))
        .staticConst("DISK_ERROR", vm.str("diskError"))
        .staticConst("VERIFY_ERROR", vm.str("verifyError"))
        .staticConst("STANDARD_ERROR_IO_ERROR", vm.str("standardErrorIoError"))
        .staticConst("STANDARD_INPUT_IO_ERROR", vm.str("standardInputIoError"))
        .staticConst("STANDARD_OUTPUT_IO_ERROR", vm.str("standardOutputIoError"));
    fc.ioErrorEvent = iob.done();

    Avm2ClassBuilder sb(vm, "flash.events::SecurityErrorEvent", fc.errorEvent);
    sb.init(errorInit)
        .method("toString", errorToString<kSecurityErrorEvent>, 0)
        .staticConst("SECURITY_ERROR", vm.str("securityError"));
    fc.securityErrorEvent = sb.done();

    Avm2ClassBuilder ab(vm, "flash.events::AsyncErrorEvent", fc.errorEvent);
    ab.init(asyncErrorInit)
        .getter("error", eventFieldGet<2>)
        .setter("error", eventFieldSet<2, eventFieldAsAny>)
        .method("toString", errorToString<kAsyncErrorEvent>, 0)
        .staticConst("ASYNC_ERROR", vm.str("asyncError"));
    fc.asyncErrorEvent = ab.done();

    Avm2ClassBuilder ub(vm, "flash.events::UncaughtErrorEvent", fc.errorEvent);
    ub.init(uncaughtInit)
        .getter("error", eventFieldGet<2>)
        .method("toString", errorToString<kUncaughtErrorEvent>, 0)
        .staticConst("UNCAUGHT_ERROR", vm.str("uncaughtError"));
    fc.uncaughtErrorEvent = ub.done();

    Avm2ClassBuilder hb(vm, "flash.events::HTTPStatusEvent", fc.event);
    hb.init(httpInit)
        .getter("status", eventFieldGet<0>)
        .getter("redirected", eventFieldGet<1>)
        .setter("redirected", eventFieldSet<1, eventFieldAsBool>)
        .getter("responseURL", eventFieldGet<2>)
        .setter("responseURL", eventFieldSet<2, eventFieldAsString>)
        .getter("responseHeaders", eventFieldGet<3>)
        .setter("responseHeaders", eventFieldSet<3, eventFieldAsAny>)
        .method("toString", httpToString, 0)
        .staticConst("HTTP_STATUS", vm.str("httpStatus"))
        .staticConst("HTTP_RESPONSE_STATUS", vm.str("httpResponseStatus"));
    fc.httpStatusEvent = hb.done();

    Avm2ClassBuilder nb(vm, "flash.events::NetStatusEvent", fc.event);
    nb.init(netStatusInit)
        .getter("info", eventFieldGet<0>)
        .setter("info", eventFieldSet<0, eventFieldAsAny>)
        .method("toString", netStatusToString, 0)
        .staticConst("NET_STATUS", vm.str("netStatus"));
    fc.netStatusEvent = nb.done();

    Avm2ClassBuilder stb(vm, "flash.events::StatusEvent", fc.event);
    stb.init(statusInit)
        .getter("code", eventFieldGet<0>)
        .setter("code", eventFieldSet<0, eventFieldAsString>)
        .getter("level", eventFieldGet<1>)
        .setter("level", eventFieldSet<1, eventFieldAsString>)
        .method("toString", statusToString, 0)
        .staticConst("STATUS", vm.str("status"));
    fc.statusEvent = stb.done();

    Avm2ClassBuilder db(vm, "flash.events::DataEvent", fc.textEvent);
    db.init(dataInit)
        .getter("data", eventFieldGet<0>)
        .setter("data", eventFieldSet<0, eventFieldAsString>)
        .method("toString", dataToString, 0)
        .staticConst("DATA", vm.str("data"))
        .staticConst("UPLOAD_COMPLETE_DATA", vm.str("uploadCompleteData"));
    db.done();
}

}  // namespace player
