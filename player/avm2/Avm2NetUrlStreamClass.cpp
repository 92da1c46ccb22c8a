// flash.net.URLStream: a load whose bytes a script reads as they arrive. The
// file comes from the movie's folder (or the host's navigator) when load() is
// called; open, progress (the bytes readable from then on) and complete, or
// ioError, come when the frame ends. Reads go to a ByteArray of what arrived.

#include "player/avm2/Avm2FlashClasses.h"

#include "player/avm2/Avm2Builtins.h"
#include "player/avm2/Avm2ByteArrayObject.h"
#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2DisplayAccess.h"
#include "player/avm2/Avm2SocketObject.h"
#include "player/avm2/Avm2SocketReads.h"
#include "player/avm2/Avm2Vm.h"

namespace player {

namespace {

Avm2Object* makeStream(Avm2Vm& vm, Avm2ClassObject* cls)
{
    // The socket object's buffers and state serve the stream as well.
    return vm.heap().make<Avm2SocketObject>(cls->instanceTraits.get(), cls->prototype);
}

Avm2SocketObject* thisStream(Avm2Vm& vm, const Avm2Value& self)
{
    Avm2Object* o = self.objectOrNull();
    auto* s = o && o->kind() == avm2kind::Dispatcher ? dynamic_cast<Avm2SocketObject*>(o) : nullptr;
    if (!s)
        vm.throwError(Avm2ErrorKind::TypeError, 1034, { vm.describe(self), u"flash.net.URLStream" });
    if (!s->input.isObject())
        s->input = vm.construct(vm.getDefinition(u"flash.utils::ByteArray"), nullptr, 0);
    return s;
}

Avm2Value streamLoad(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2SocketObject* s = thisStream(vm, self);
    const Avm2Value& req = argAt(args, argc, 0);
    if (req.isNullish())
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { u"request" });
    Avm2Value url = vm.getPublic(req, "url");
    const std::string path = url.isNullish() ? std::string() : vm.toString(url)->utf8();
    Avm2Engine* e = engineOf(vm);
    if (!e)
        return Avm2Value();
    if (Avm2ByteArrayObject* in = asByteArray(s->input)) {
        in->bytes().clear();
        in->position = 0;
    }
    s->connected = true;
    std::string bytes;
    if (!e->readFile(path, bytes)) {
        e->queueEvent(s, "ioError", 0, "Error #2032: Stream Error. URL: " + path, -1, [s] { s->connected = false; });
        return Avm2Value();
    }
    const double size = static_cast<double>(bytes.size());
    e->queueEvent(s, "open");
    e->queueEvent(s, "progress", size, {}, size, [s, data = std::move(bytes)] {
        if (Avm2ByteArrayObject* in = asByteArray(s->input))
            in->bytes().insert(in->bytes().end(), data.begin(), data.end());
    });
    e->queueEvent(s, "complete", 0, {}, -1, [s] { s->connected = false; });
    return Avm2Value();
}

Avm2Value streamClose(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2SocketObject* s = thisStream(vm, self);
    if (!s->connected)
        throwFlashError(vm, "IOError", 2029);
    s->connected = false;
    return Avm2Value();
}

Avm2Value streamConnected(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return Avm2Value::boolean(thisStream(vm, self)->connected);
}

Avm2Value streamAvailable(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2ByteArrayObject* in = asByteArray(thisStream(vm, self)->input);
    return Avm2Value::fromUint(in ? in->available() : 0);
}

Avm2Value streamEndian(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return vm.getPublic(thisStream(vm, self)->input, "endian");
}

Avm2Value streamSetEndian(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    vm.setPublic(thisStream(vm, self)->input, "endian", argAt(args, argc, 0));
    return Avm2Value();
}

Avm2Value streamEncoding(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return vm.getPublic(thisStream(vm, self)->input, "objectEncoding");
}

Avm2Value streamSetEncoding(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    vm.setPublic(thisStream(vm, self)->input, "objectEncoding", argAt(args, argc, 0));
    return Avm2Value();
}


}  // namespace

void installUrlStreamClass(Avm2Vm& vm)
{
    Avm2FlashClasses& fc = flashClasses(vm);
    Avm2ClassBuilder b(vm, "flash.net::URLStream", fc.eventDispatcher);
    b.factory(makeStream)
        .method("load", streamLoad, 1)
        .needs(1)
        .method("close", streamClose, 0)
        .getter("connected", streamConnected)
        .getter("bytesAvailable", streamAvailable)
        .getter("endian", streamEndian)
        .setter("endian", streamSetEndian)
        .getter("objectEncoding", streamEncoding)
        .setter("objectEncoding", streamSetEncoding);
    socketreads::addReads<thisStream>(b);
    b.done();
}

}  // namespace player
