// flash.net.Socket over the host's socket connections (the host decides
// whether a movie may reach a peer at all; one that may not fails the
// connection as an unreachable peer does). Reads and writes go through two
// ByteArrays: what arrived and is not read yet, what was written and is not
// flushed yet. The connection's events (connect, socketData, close, ioError)
// come at the frame start.

#include "player/avm2/Avm2FlashClasses.h"

#include "player/avm2/Avm2ArrayObject.h"
#include "player/avm2/Avm2Builtins.h"
#include "player/avm2/Avm2ByteArrayObject.h"
#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2DisplayAccess.h"
#include "player/avm2/Avm2Events.h"
#include "player/avm2/Avm2SocketObject.h"
#include "player/avm2/Avm2SocketReads.h"
#include "player/avm2/Avm2Vm.h"
#include "player/display/Movie.h"

namespace player {

namespace {

const char kOpenKey = 0;
// Sockets open at once; further connects fail.
constexpr uint32_t kMaxSockets = 64;
// Bytes a socket keeps unread; a peer sending more closes the connection.
constexpr size_t kMaxUnread = 16u << 20;

Avm2Object* makeSocket(Avm2Vm& vm, Avm2ClassObject* cls)
{
    return vm.heap().make<Avm2SocketObject>(cls->instanceTraits.get(), cls->prototype);
}

Avm2SocketObject* asSocket(const Avm2Value& v)
{
    Avm2Object* o = v.objectOrNull();
    return o && o->kind() == avm2kind::Dispatcher ? dynamic_cast<Avm2SocketObject*>(o) : nullptr;
}

Avm2SocketObject* thisSocket(Avm2Vm& vm, const Avm2Value& self)
{
    Avm2SocketObject* s = asSocket(self);
    if (!s)
        vm.throwError(Avm2ErrorKind::TypeError, 1034, { vm.describe(self), u"flash.net.Socket" });
    return s;
}

Avm2Value newBytes(Avm2Vm& vm) { return vm.construct(vm.getDefinition(u"flash.utils::ByteArray"), nullptr, 0); }

/// The socket's two buffers, made on first use.
void ensureBuffers(Avm2Vm& vm, Avm2SocketObject* s)
{
    if (!s->input.isObject())
        s->input = newBytes(vm);
    if (!s->output.isObject())
        s->output = newBytes(vm);
}

/// A socket that must be connected (Error #2002 when it is not).
Avm2SocketObject* liveSocket(Avm2Vm& vm, const Avm2Value& self)
{
    Avm2SocketObject* s = thisSocket(vm, self);
    if (!s->connected)
        throwFlashError(vm, "IOError", 2002);
    ensureBuffers(vm, s);
    return s;
}

Avm2ArrayObject* openSockets(Avm2Vm& vm)
{
    auto* a = static_cast<Avm2ArrayObject*>(vm.libraryState(&kOpenKey));
    if (!a) {
        a = vm.newArray();
        vm.setLibraryState(&kOpenKey, a);
    }
    return a;
}

void forget(Avm2Vm& vm, Avm2SocketObject* s)
{
    Avm2ArrayObject* list = openSockets(vm);
    for (uint32_t i = 0; i < list->length(); ++i) {
        if (list->get(i).objectOrNull() != s)
            continue;
        for (uint32_t j = i; j + 1 < list->length(); ++j)
            list->set(vm, j, list->get(j + 1));
        list->setLength(vm, list->length() - 1);
        return;
    }
}

/// A write: the method of the same name on the bytes not flushed yet.
template <const char* Name>
Avm2Value writeVia(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2SocketObject* s = liveSocket(vm, self);
    vm.callProperty(s->output, vm.publicName(vm.name(Name)), args, argc, false);
    return Avm2Value();
}

Avm2Value sockConnect(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2SocketObject* s = thisSocket(vm, self);
    const Avm2Value& host = argAt(args, argc, 0);
    const int32_t port = vm.toInt32(argAt(args, argc, 1));
    if (port < 0 || port > 65535)
        vm.throwError(Avm2ErrorKind::SecurityError, 2003);
    if (s->socket) {
        s->socket->close();
        s->socket.reset();
    }
    s->connected = false;
    s->host = host.isNullish() ? std::string() : vm.toString(host)->utf8();
    s->port = port;
    ensureBuffers(vm, s);
    Avm2Engine* e = engineOf(vm);
    Navigator* n = e ? e->movie().host().navigator() : nullptr;
    if (n)
        s->socket = n->connectSocket(s->host, port);
    Avm2ArrayObject* list = openSockets(vm);
    if (list->length() < kMaxSockets)
        list->push(vm, self);
    return Avm2Value();
}

Avm2Value sockClose(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2SocketObject* s = liveSocket(vm, self);
    if (s->socket)
        s->socket->close();
    s->socket.reset();
    s->connected = false;
    forget(vm, s);
    return Avm2Value();
}

Avm2Value sockFlush(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2SocketObject* s = liveSocket(vm, self);
    if (Avm2ByteArrayObject* out = asByteArray(s->output)) {
        if (s->socket && !out->bytes().empty())
            s->socket->send(std::string(out->bytes().begin(), out->bytes().end()));
        out->bytes().clear();
        out->position = 0;
    }
    return Avm2Value();
}

Avm2Value sockConnected(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return Avm2Value::boolean(thisSocket(vm, self)->connected);
}

Avm2Value sockAvailable(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2SocketObject* s = thisSocket(vm, self);
    Avm2ByteArrayObject* in = asByteArray(s->input);
    return Avm2Value::fromUint(in ? in->available() : 0);
}

Avm2Value sockPending(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2SocketObject* s = thisSocket(vm, self);
    Avm2ByteArrayObject* out = asByteArray(s->output);
    return Avm2Value::fromUint(out ? out->length() : 0);
}

Avm2Value sockEndian(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2SocketObject* s = thisSocket(vm, self);
    ensureBuffers(vm, s);
    return vm.getPublic(s->input, "endian");
}

Avm2Value sockSetEndian(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2SocketObject* s = thisSocket(vm, self);
    ensureBuffers(vm, s);
    vm.setPublic(s->input, "endian", argAt(args, argc, 0));
    vm.setPublic(s->output, "endian", argAt(args, argc, 0));
    return Avm2Value();
}

Avm2Value sockEncoding(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2SocketObject* s = thisSocket(vm, self);
    ensureBuffers(vm, s);
    return vm.getPublic(s->output, "objectEncoding");
}

Avm2Value sockSetEncoding(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2SocketObject* s = thisSocket(vm, self);
    ensureBuffers(vm, s);
    vm.setPublic(s->input, "objectEncoding", argAt(args, argc, 0));
    vm.setPublic(s->output, "objectEncoding", argAt(args, argc, 0));
    return Avm2Value();
}

Avm2Value sockTimeout(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return Avm2Value::numberOrInt(thisSocket(vm, self)->timeout);
}

Avm2Value sockSetTimeout(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    thisSocket(vm, self)->timeout = std::max(250u, vm.toUint32(argAt(args, argc, 0)));
    return Avm2Value();
}

Avm2Value sockInit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2SocketObject* s = thisSocket(vm, self);
    ensureBuffers(vm, s);
    if (argc > 0 && !args[0].isNullish())
        sockConnect(vm, self, args, argc);
    return Avm2Value();
}

void dispatchPlain(Avm2Vm& vm, Avm2SocketObject* s, std::string_view type)
{
    Avm2Events::dispatch(vm, s, Avm2Events::make(vm, type));
}

#define KV_NAME(n) constexpr char n[] = #n;
KV_NAME(writeBoolean)
KV_NAME(writeByte)
KV_NAME(writeShort)
KV_NAME(writeInt)
KV_NAME(writeUnsignedInt)
KV_NAME(writeFloat)
KV_NAME(writeDouble)
KV_NAME(writeUTF)
KV_NAME(writeUTFBytes)
KV_NAME(writeMultiByte)
KV_NAME(writeBytes)
KV_NAME(writeObject)
#undef KV_NAME

}  // namespace

void runSockets(Avm2Vm& vm)
{
    if (!vm.libraryState(&kOpenKey))
        return;
    Avm2ArrayObject* list = openSockets(vm);
    Avm2FlashClasses& fc = flashClasses(vm);
    // A copy: listeners may connect or close sockets.
    std::vector<Avm2Value> now;
    for (uint32_t i = 0; i < list->length(); ++i)
        now.push_back(list->get(i));
    Avm2ArrayObject* holder = vm.newArray();
    Avm2Value keep = Avm2Value::object(holder);
    Avm2Vm::Root root(vm, keep);
    for (const Avm2Value& v : now)
        holder->push(vm, v);
    std::vector<NavigatorSocketEvent> events;
    for (const Avm2Value& v : now) {
        Avm2SocketObject* s = asSocket(v);
        if (!s)
            continue;
        if (!s->socket) {
            // No peer may be reached: the connection fails as an unreachable one does.
            forget(vm, s);
            auto* e = Avm2Events::make(vm, fc.ioErrorEvent, vm.name("ioError"), false, false);
            e->fields[0] = Avm2Value::string(vm.newStringUtf8("Error #2031: Socket Error. URL: " + s->host));
            e->fields[1] = Avm2Value::fromInt(2031);
            if (Avm2Events::willTrigger(vm, s, vm.name("ioError")))
                Avm2Events::dispatch(vm, s, e);
            else
                vm.trace("Error #2044: Unhandled IOErrorEvent:. text=Error #2031: Socket Error. URL: " + s->host);
            continue;
        }
        events.clear();
        s->socket->poll(events);
        for (NavigatorSocketEvent& ev : events) {
            if (!s->socket)
                break;
            switch (ev.kind) {
            case NavigatorSocketEvent::Kind::Connected:
                s->connected = true;
                dispatchPlain(vm, s, "connect");
                break;
            case NavigatorSocketEvent::Kind::Failed:
                s->socket.reset();
                s->connected = false;
                forget(vm, s);
                {
                    auto* e = Avm2Events::make(vm, fc.ioErrorEvent, vm.name("ioError"), false, false);
                    e->fields[0] = Avm2Value::string(vm.newStringUtf8("Error #2031: Socket Error. URL: " + s->host));
                    e->fields[1] = Avm2Value::fromInt(2031);
                    Avm2Events::dispatch(vm, s, e);
                }
                break;
            case NavigatorSocketEvent::Kind::Data: {
                Avm2ByteArrayObject* in = asByteArray(s->input);
                if (!in)
                    break;
                // Bytes read already go; the unread ones stay in order.
                auto& b = in->bytes();
                if (in->position > 0 && in->position <= b.size()) {
                    b.erase(b.begin(), b.begin() + static_cast<ptrdiff_t>(in->position));
                    in->position = 0;
                }
                if (b.size() + ev.data.size() > kMaxUnread) {
                    s->socket->close();
                    s->socket.reset();
                    s->connected = false;
                    forget(vm, s);
                    dispatchPlain(vm, s, "close");
                    break;
                }
                b.insert(b.end(), ev.data.begin(), ev.data.end());
                auto* e = Avm2Events::make(vm, fc.progressEvent, vm.name("socketData"), false, false);
                e->fields[0] = Avm2Value::numberOrInt(static_cast<double>(ev.data.size()));
                e->fields[1] = Avm2Value::fromInt(0);
                Avm2Events::dispatch(vm, s, e);
                break;
            }
            case NavigatorSocketEvent::Kind::Closed:
                s->socket.reset();
                s->connected = false;
                forget(vm, s);
                dispatchPlain(vm, s, "close");
                break;
            }
        }
    }
}

void installSocketClass(Avm2Vm& vm)
{
    Avm2FlashClasses& fc = flashClasses(vm);
    Avm2ClassBuilder b(vm, "flash.net::Socket", fc.eventDispatcher);
    b.factory(makeSocket)
        .init(sockInit)
        .method("connect", sockConnect, 2)
        .needs(2)
        .method("close", sockClose, 0)
        .method("flush", sockFlush, 0)
        .getter("connected", sockConnected)
        .getter("bytesAvailable", sockAvailable)
        .getter("bytesPending", sockPending)
        .getter("endian", sockEndian)
        .setter("endian", sockSetEndian)
        .getter("objectEncoding", sockEncoding)
        .setter("objectEncoding", sockSetEncoding)
        .getter("timeout", sockTimeout)
        .setter("timeout", sockSetTimeout);
    socketreads::addReads<liveSocket>(b);
    b.method("writeBoolean", writeVia<writeBoolean>, 1)
        .method("writeByte", writeVia<writeByte>, 1)
        .method("writeShort", writeVia<writeShort>, 1)
        .method("writeInt", writeVia<writeInt>, 1)
        .method("writeUnsignedInt", writeVia<writeUnsignedInt>, 1)
        .method("writeFloat", writeVia<writeFloat>, 1)
        .method("writeDouble", writeVia<writeDouble>, 1)
        .method("writeUTF", writeVia<writeUTF>, 1)
        .method("writeUTFBytes", writeVia<writeUTFBytes>, 1)
        .method("writeMultiByte", writeVia<writeMultiByte>, 2)
        .method("writeBytes", writeVia<writeBytes>, 3)
        .method("writeObject", writeVia<writeObject>, 1);
    b.done();
}

}  // namespace player
