// NetConnection, NetStream and Video: FLV files a movie plays from its own folder.
#include "player/avm1/Avm1Array.h"
#include "player/avm1/Avm1Builtins.h"
#include "player/avm1/Avm1Function.h"
#include "player/avm1/Avm1Interpreter.h"
#include "player/avm1/Avm1NetStreamObject.h"
#include "player/avm1/Avm1RemotingCalls.h"

namespace player {

bool Avm1NetStreamObject::getSpecial(Avm1Interpreter&, const std::string& name, Avm1Value& out)
{
    const NetStreamPlayback& p = *playback;
    if (name == "time")
        out = Avm1Value(p.timeSeconds());
    else if (name == "bytesLoaded" || name == "bytesTotal")
        out = Avm1Value(static_cast<double>(p.bytesTotal()));
    else if (name == "bufferTime")
        out = Avm1Value(bufferTime);
    else if (name == "bufferLength")
        out = Avm1Value(0.0);
    else if (name == "currentFps" || name == "liveDelay")
        out = Avm1Value(0.0);
    else
        return false;
    return true;
}

namespace {

Avm1Object* statusInfo(Avm1Interpreter& vm, const std::string& code, const std::string& level)
{
    // Made in the Flash Player's order, which for..in lists backwards.
    Avm1Object* info = vm.newObject();
    info->set(vm, "code", Avm1Value(code));
    info->set(vm, "level", Avm1Value(level));
    return info;
}

// --- NetConnection
//
// Only the local "connection" of connect(null) exists: nothing a movie does
// reaches the network.

Avm1Value ncCtor(Avm1CallArgs& c)
{
    if (Avm1Object* self = c.thisObject())
        self->set(c.vm, "isConnected", Avm1Value(false));
    return {};
}

void ncStatus(Avm1CallArgs& c, Avm1Object* self, const std::string& code)
{
    c.vm.callMethodIfPresent(self, "onStatus", {Avm1Value(statusInfo(c.vm, code, "status"))});
}

Avm1Value ncConnect(Avm1CallArgs& c)
{
    Avm1Object* self = c.thisObject();
    if (!self)
        return {};
    // Connecting again ends the connection before, a gateway's included.
    Avm1Property* before = self->findOwn("__remoteAttempt", true);
    if (c.vm.toBoolean(self->get(c.vm, "isConnected")) || (before && c.vm.toBoolean(before->value)))
        ncStatus(c, self, "NetConnection.Connect.Closed");
    const bool local = c.size() == 0 || c.arg(0).isNullish();
    self->set(c.vm, "isConnected", Avm1Value(local));
    self->defineValue("__remoteAttempt", Avm1Value(!local), kAvm1DontEnum);
    if (local) {
        self->set(c.vm, "uri", Avm1Value("null"));
        ncStatus(c, self, "NetConnection.Connect.Success");
    } else {
        self->set(c.vm, "uri", Avm1Value(c.vm.toString(c.arg(0))));
    }
    return Avm1Value(local);
}

Avm1Value ncClose(Avm1CallArgs& c)
{
    Avm1Object* self = c.thisObject();
    if (!self)
        return {};
    const bool connected = c.vm.toBoolean(self->get(c.vm, "isConnected"));
    Avm1Property* attempt = self->findOwn("__remoteAttempt", true);
    const bool remote = attempt && c.vm.toBoolean(attempt->value);
    if (connected || remote) {
        self->set(c.vm, "isConnected", Avm1Value(false));
        ncStatus(c, self, "NetConnection.Connect.Closed");
    }
    if (remote) {
        // The connection attempt that never got anywhere is given up without an answer.
        self->defineValue("__remoteAttempt", Avm1Value(false), kAvm1DontEnum);
        c.vm.callMethodIfPresent(self, "onStatus", {Avm1Value()});
    }
    return {};
}

// --- NetStream

Avm1NetStreamObject* stream(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    return o && o->kind() == Avm1Kind::NetStream ? static_cast<Avm1NetStreamObject*>(o) : nullptr;
}

Avm1Value nsCtor(Avm1CallArgs& c)
{
    Avm1Object* self = c.thisObject();
    Avm1Object* proto = self && self->proto() ? self->proto() : nullptr;
    if (!proto)
        if (Avm1Object* ctor = c.vm.global()->get(c.vm, "NetStream").asObject())
            proto = ctor->get(c.vm, "prototype").asObject();
    auto* ns = c.vm.make<Avm1NetStreamObject>(proto);
    return Avm1Value(static_cast<Avm1Object*>(ns));
}

Avm1Value nsPlay(Avm1CallArgs& c)
{
    Avm1NetStreamObject* ns = stream(c);
    if (!ns || c.size() == 0)
        return {};
    const std::string path = c.vm.host().movieFilePath(c.vm.toString(c.arg(0)));
    ns->playback->play(path);
    c.vm.host().netStreamStarted(ns);
    return {};
}

Avm1Value nsSeek(Avm1CallArgs& c)
{
    if (Avm1NetStreamObject* ns = stream(c))
    {
        ns->playback->seek(c.size() ? c.vm.toNumber(c.arg(0)) : 0.0);
        // A stream that had ended plays on from where it was sent.
        c.vm.host().netStreamStarted(ns);
    }
    return {};
}

Avm1Value nsPause(Avm1CallArgs& c)
{
    if (Avm1NetStreamObject* ns = stream(c))
        ns->playback->pause(c.size() == 0 || c.arg(0).isUndefined() ? -1 : c.vm.toBoolean(c.arg(0)) ? 1 : 0);
    return {};
}

Avm1Value nsClose(Avm1CallArgs& c)
{
    if (Avm1NetStreamObject* ns = stream(c))
        ns->playback->close();
    return {};
}

Avm1Value nsSetBufferTime(Avm1CallArgs& c)
{
    if (Avm1NetStreamObject* ns = stream(c)) {
        double t = c.size() ? c.vm.toNumber(c.arg(0)) : 0.0;
        ns->bufferTime = t > 0 ? t : 0.0;
    }
    return {};
}

// --- Video

Avm1Value videoAttach(Avm1CallArgs& c)
{
    Avm1Object* video = c.thisObject();
    if (!video || video->kind() != Avm1Kind::Video)
        return {};
    Avm1Object* src = c.size() ? c.arg(0).asObject() : nullptr;
    std::shared_ptr<NetStreamPlayback> playback;
    if (src && src->kind() == Avm1Kind::NetStream)
        playback = static_cast<Avm1NetStreamObject*>(src)->playback;
    c.vm.host().attachVideo(video, playback);
    return {};
}

Avm1Value videoClear(Avm1CallArgs& c)
{
    if (Avm1Object* video = c.thisObject())
        if (video->kind() == Avm1Kind::Video)
            c.vm.host().attachVideo(video, nullptr);
    return {};
}

}  // namespace

Avm1Value avm1FromAmf(Avm1Interpreter& vm, const Amf0Reader::Value& v)
{
    using K = Amf0Reader::Value::Kind;
    switch (v.kind) {
    case K::Undefined: return {};
    case K::Null: return Avm1Value(static_cast<Avm1Object*>(nullptr));
    case K::Number:
    case K::Date: return Avm1Value(v.number);
    case K::Boolean: return Avm1Value(v.boolean);
    case K::String: return Avm1Value(v.text);
    case K::Object:
    case K::EcmaArray: {
        Avm1Object* o = vm.newObject();
        for (size_t i = 0; i < v.keys.size() && i < v.items.size(); ++i)
            o->set(vm, v.keys[i], avm1FromAmf(vm, v.items[i]));
        return Avm1Value(o);
    }
    case K::StrictArray: {
        Avm1Array* a = vm.newArray();
        for (const auto& item : v.items)
            a->push(vm, avm1FromAmf(vm, item));
        return Avm1Value(static_cast<Avm1Object*>(a));
    }
    }
    return {};
}

Avm1Object* avm1NetStatusInfo(Avm1Interpreter& vm, const std::string& code, const std::string& level)
{
    return statusInfo(vm, code, level);
}

void Avm1BuiltinsInstaller::installNetStream(Avm1Interpreter& vm)
{
    struct M {
        const char* name;
        Avm1NativeFn fn;
    };
    Avm1Object* ncProto = vm.newObject();
    vm.defineClass(vm.global(), "NetConnection", ncCtor, ncCtor, ncProto);
    for (const M& m : {M{"connect", ncConnect}, M{"close", ncClose}, M{"call", avm1NetConnectionCall},
                       M{"addHeader", avm1NetConnectionAddHeader}})
        vm.defineMethod(ncProto, m.name, m.fn);

    Avm1Object* nsProto = vm.newObject();
    vm.defineClass(vm.global(), "NetStream", nsCtor, nsCtor, nsProto);
    for (const M& m : {M{"play", nsPlay}, M{"seek", nsSeek}, M{"pause", nsPause}, M{"close", nsClose},
                       M{"setBufferTime", nsSetBufferTime}})
        vm.defineMethod(nsProto, m.name, m.fn);

    Avm1Object* videoProto = vm.newObject();
    vm.builtins().videoProto = videoProto;
    vm.defineClass(vm.global(), "Video", nullptr, nullptr, videoProto);
    for (const M& m : {M{"attachVideo", videoAttach}, M{"clear", videoClear}})
        vm.defineMethod(videoProto, m.name, m.fn);
}

}  // namespace player
