// flash.net.NetConnection, flash.net.NetStream, flash.net.NetStreamPlayOptions
// and flash.events.NetFilterEvent. A connection to null (progressive files)
// connects at once and tells NetConnection.Connect.Success; an address is
// kept as the connection's uri but never reached (the player holds no
// network connections), so such a connection stays unconnected. Properties
// of a live connection throw Error #2126 before it is connected.

#include "player/avm2/Avm2FlashClasses.h"

#include "player/avm2/Avm2ArrayObject.h"
#include "player/avm2/Avm2Builtins.h"
#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2EventFields.h"
#include "player/avm2/Avm2Events.h"
#include "player/avm2/Avm2NetConnectionObject.h"
#include "player/avm2/Avm2Vm.h"

#include <utility>

namespace player {

namespace {

Avm2Object* makeConnection(Avm2Vm& vm, Avm2ClassObject* cls)
{
    return vm.heap().make<Avm2NetConnectionObject>(cls->instanceTraits.get(), cls->prototype);
}

Avm2NetConnectionObject* asConnection(const Avm2Value& v)
{
    Avm2Object* o = v.objectOrNull();
    return o && o->kind() == avm2kind::Dispatcher ? dynamic_cast<Avm2NetConnectionObject*>(o) : nullptr;
}

Avm2NetConnectionObject* thisConnection(Avm2Vm& vm, const Avm2Value& self, const char16_t* cls)
{
    Avm2NetConnectionObject* c = asConnection(self);
    if (!c)
        vm.throwError(Avm2ErrorKind::TypeError, 1034, { vm.describe(self), cls });
    return c;
}

Avm2NetConnectionObject* thisNc(Avm2Vm& vm, const Avm2Value& self)
{
    return thisConnection(vm, self, u"flash.net.NetConnection");
}

Avm2NetConnectionObject* thisNs(Avm2Vm& vm, const Avm2Value& self)
{
    return thisConnection(vm, self, u"flash.net.NetStream");
}

/// A netStatus event with an info object of the given (name, text) pairs.
void sendStatus(Avm2Vm& vm, Avm2DispatcherObject* target, std::initializer_list<std::pair<const char*, const char*>> info)
{
    Avm2Value self = Avm2Value::object(target);
    Avm2Vm::Root keep(vm, self);
    Avm2Value o = Avm2Value::object(vm.newObject());
    Avm2Vm::Root keepInfo(vm, o);
    for (const auto& [name, text] : info)
        vm.setPublic(o, name, vm.str(text));
    auto* e = Avm2Events::make(vm, flashClasses(vm).netStatusEvent, vm.name("netStatus"), false, false);
    e->fields[0] = o;
    Avm2Events::dispatch(vm, target, e);
}

Avm2Value ncConnect(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2NetConnectionObject* c = thisNc(vm, self);
    const Avm2Value& command = argAt(args, argc, 0);
    if (c->connected) {
        c->connected = false;
        sendStatus(vm, c, { { "code", "NetConnection.Connect.Closed" }, { "level", "status" } });
    }
    if (command.isNullish()) {
        c->uri = vm.str("null");
        c->connected = true;
        sendStatus(vm, c, { { "code", "NetConnection.Connect.Success" }, { "level", "status" } });
        return Avm2Value();
    }
    // An address: kept, never reached.
    c->uri = Avm2Value::string(vm.toString(command));
    return Avm2Value();
}

Avm2Value ncClose(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2NetConnectionObject* c = thisNc(vm, self);
    const bool wasConnected = c->connected, hadAddress = !c->uri.isNullish();
    c->connected = false;
    c->uri = Avm2Value::null();
    if (wasConnected || hadAddress)
        sendStatus(vm, c, { { "code", "NetConnection.Connect.Closed" }, { "level", "status" } });
    // A connection to an address that was never reached also tells of its empty call.
    if (hadAddress && !wasConnected)
        sendStatus(vm, c, { { "code", "" }, { "description", "" }, { "details", "" }, { "level", "status" } });
    return Avm2Value();
}

/// Properties only a connected NetConnection answers (ArgumentError #2126 before).
Avm2NetConnectionObject* connectedNc(Avm2Vm& vm, const Avm2Value& self)
{
    Avm2NetConnectionObject* c = thisNc(vm, self);
    if (!c->connected)
        vm.throwError(Avm2ErrorKind::ArgumentError, 2126);
    return c;
}

Avm2Value ncNone(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    connectedNc(vm, self);
    return vm.str("none");
}

Avm2Value ncEmpty(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    connectedNc(vm, self);
    return vm.str("");
}

Avm2Value ncNonce(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    connectedNc(vm, self);
    return vm.str(std::string(64, '0'));
}

Avm2Value ncProtocol(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    connectedNc(vm, self);
    return vm.str("rtmp");
}

Avm2Value ncPeerStreams(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    connectedNc(vm, self);
    return Avm2Value::object(vm.newArray());
}

Avm2Value ncUsingTls(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    connectedNc(vm, self);
    return Avm2Value::boolean(false);
}

Avm2Value ncConnected(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return Avm2Value::boolean(thisNc(vm, self)->connected);
}

Avm2Value ncUri(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t) { return thisNc(vm, self)->uri; }

Avm2Value ncMaxPeers(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return Avm2Value::fromUint(static_cast<uint32_t>(thisNc(vm, self)->maxPeerConnections));
}

Avm2Value ncSetMaxPeers(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    thisNc(vm, self)->maxPeerConnections = vm.toUint32(argAt(args, argc, 0));
    return Avm2Value();
}

Avm2Value ncEncoding(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return Avm2Value::fromUint(thisConnection(vm, self, u"flash.net.NetConnection")->objectEncoding);
}

Avm2Value ncSetEncoding(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2NetConnectionObject* c = thisNc(vm, self);
    uint32_t e = vm.toUint32(argAt(args, argc, 0));
    if (e != 0 && e != 3)
        vm.throwError(Avm2ErrorKind::ArgumentError, 2008, { u"objectEncoding" });
    c->objectEncoding = e;
    return Avm2Value();
}

Avm2Value ncProxyType(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return vm.str(thisNc(vm, self)->proxyType);
}

Avm2Value ncSetProxyType(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2NetConnectionObject* c = thisNc(vm, self);
    c->proxyType = vm.toString(argAt(args, argc, 0))->utf8();
    return Avm2Value();
}

Avm2Value ncCall(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2NetConnectionObject* c = thisNc(vm, self);
    if (!c->connected && c->uri.isNullish())
        vm.throwError(Avm2ErrorKind::Error, 2126);
    return Avm2Value();
}

// client of both classes: the object itself until set; only an object may be set.
Avm2Value getClient(Avm2Vm&, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2NetConnectionObject* c = asConnection(self);
    return !c ? Avm2Value::null() : c->client.isObject() ? c->client : self;
}

Avm2Value setClient(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2NetConnectionObject* c = thisConnection(vm, self, u"flash.net.NetConnection");
    const Avm2Value& v = argAt(args, argc, 0);
    if (!v.isObject())
        vm.throwError(Avm2ErrorKind::TypeError, 2004);
    c->client = v;
    return Avm2Value();
}

Avm2Value nsInit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2NetConnectionObject* s = thisNs(vm, self);
    const Avm2Value& conn = argAt(args, argc, 0);
    if (conn.isNullish())
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { u"connection" });
    Avm2NetConnectionObject* c = asConnection(conn);
    if (!c)
        vm.throwError(Avm2ErrorKind::TypeError, 1034, { vm.describe(conn), u"flash.net.NetConnection" });
    if (!c->connected)
        vm.throwError(Avm2ErrorKind::ArgumentError, 2126);
    s->connection = conn;
    s->playback = std::make_shared<NetStreamPlayback>();
    return Avm2Value();
}

Avm2NetConnectionObject* playingStream(Avm2Vm& vm, const Avm2Value& self)
{
    Avm2NetConnectionObject* s = thisNs(vm, self);
    if (!s->playback)
        vm.throwError(Avm2ErrorKind::Error, 2154);
    return s;
}

Avm2Value nsPlay(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    playingStream(vm, self);
    const Avm2Value& name = argAt(args, argc, 0);
    startNetStream(vm, self, name.isNullish() ? std::string() : vm.toString(name)->utf8());
    return Avm2Value();
}

Avm2Value nsSeek(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2NetConnectionObject* s = playingStream(vm, self);
    s->playback->seek(vm.toNumber(argAt(args, argc, 0)));
    return Avm2Value();
}

Avm2Value nsPause(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    playingStream(vm, self)->playback->pause(1);
    return Avm2Value();
}

Avm2Value nsResume(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    playingStream(vm, self)->playback->pause(0);
    return Avm2Value();
}

Avm2Value nsToggle(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    playingStream(vm, self)->playback->pause(-1);
    return Avm2Value();
}

Avm2Value nsClose(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    playingStream(vm, self)->playback->close();
    return Avm2Value();
}

Avm2Value nsTime(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return Avm2Value::numberOrInt(playingStream(vm, self)->playback->timeSeconds());
}

Avm2Value nsBytes(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return Avm2Value::numberOrInt(static_cast<double>(playingStream(vm, self)->playback->bytesTotal()));
}

Avm2Value nsNothing(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    thisNs(vm, self);
    return Avm2Value();
}

Avm2Value nsZero(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    thisNs(vm, self);
    return Avm2Value::fromInt(0);
}

Avm2Value nsBufferTime(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    thisNs(vm, self);
    return Avm2Value::number(0.1);
}

// NetStreamPlayOptions: plain settings.
Avm2Value playOptionsInit(Avm2Vm&, const Avm2Value&, const Avm2Value*, uint32_t) { return Avm2Value(); }

// NetFilterEvent: field 0 header, 1 data (ByteArrays); its text names NetTransformEvent, as the player's does.
Avm2Value filterInit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    if (Avm2EventObject* e = initEventBase(vm, self, args, argc, false)) {
        EventArgs a { vm, e, args, argc };
        a.any(0, 3);
        a.any(1, 4);
    }
    return Avm2Value();
}

Avm2Value filterToString(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return formatEvent(vm, self, "NetTransformEvent", { "type", "bubbles", "cancelable", "eventPhase", "header", "data" });
}

}  // namespace

void installNetConnectionClasses(Avm2Vm& vm)
{
    Avm2FlashClasses& fc = flashClasses(vm);

    Avm2ClassBuilder cb(vm, "flash.net::NetConnection", fc.eventDispatcher);
    cb.factory(makeConnection)
        .method("connect", ncConnect, 1)
        .needs(1)
        .method("close", ncClose, 0)
        .method("call", ncCall, 2)
        .needs(2)
        .method("addHeader", ncCall, 1)
        .getter("client", getClient)
        .setter("client", setClient)
        .getter("connected", ncConnected)
        .getter("connectedProxyType", ncNone)
        .getter("farID", ncEmpty)
        .getter("farNonce", ncNonce)
        .getter("nearID", ncEmpty)
        .getter("nearNonce", ncNonce)
        .getter("protocol", ncProtocol)
        .getter("unconnectedPeerStreams", ncPeerStreams)
        .getter("usingTLS", ncUsingTls)
        .getter("maxPeerConnections", ncMaxPeers)
        .setter("maxPeerConnections", ncSetMaxPeers)
        .getter("objectEncoding", ncEncoding)
        .setter("objectEncoding", ncSetEncoding)
        .getter("proxyType", ncProxyType)
        .setter("proxyType", ncSetProxyType)
        .getter("uri", ncUri)
        .staticConst("defaultObjectEncoding", Avm2Value::fromInt(3));
    cb.done();

    Avm2ClassBuilder sb(vm, "flash.net::NetStream", fc.eventDispatcher);
    sb.factory(makeConnection)
        .init(nsInit)
        .getter("client", getClient)
        .setter("client", setClient)
        .method("play", nsPlay, 0)
        .method("play2", nsNothing, 1)
        .method("pause", nsPause, 0)
        .method("resume", nsResume, 0)
        .method("togglePause", nsToggle, 0)
        .method("seek", nsSeek, 1)
        .method("close", nsClose, 0)
        .method("dispose", nsNothing, 0)
        .method("attach", nsNothing, 1)
        .method("appendBytes", nsNothing, 1)
        .method("appendBytesAction", nsNothing, 1)
        .getter("time", nsTime)
        .getter("bytesLoaded", nsBytes)
        .getter("bytesTotal", nsBytes)
        .getter("bufferLength", nsZero)
        .getter("currentFPS", nsZero)
        .getter("liveDelay", nsZero)
        .getter("bufferTime", nsBufferTime)
        .setter("bufferTime", nsNothing)
        .staticConst("CONNECT_TO_FMS", vm.str("connectToFMS"))
        .staticConst("DIRECT_CONNECTIONS", vm.str("directConnections"));
    sb.done();

    Avm2ClassBuilder ob(vm, "flash.net::NetStreamPlayOptions", fc.eventDispatcher);
    ob.init(playOptionsInit)
        .slot("len", Avm2Value::fromInt(-1), Avm2Coercion::Number)
        .slot("offset", Avm2Value::fromInt(-1), Avm2Coercion::Number)
        .slot("oldStreamName", Avm2Value::null(), Avm2Coercion::String)
        .slot("start", Avm2Value::fromInt(-2), Avm2Coercion::Number)
        .slot("streamName", Avm2Value::null(), Avm2Coercion::String)
        .slot("transition", Avm2Value::null(), Avm2Coercion::String);
    ob.done();

    Avm2ClassBuilder fb(vm, "flash.events::NetFilterEvent", fc.event);
    fb.init(filterInit)
        .getter("header", eventFieldGet<0>)
        .setter("header", eventFieldSet<0, eventFieldAsAny>)
        .getter("data", eventFieldGet<1>)
        .setter("data", eventFieldSet<1, eventFieldAsAny>)
        .method("toString", filterToString, 0);
    fb.done();
}

}  // namespace player
