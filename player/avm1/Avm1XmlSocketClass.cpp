// XMLSocket: connect, send and close go to the host's socket; what the peer
// sends comes back once a frame, a message per zero byte, to onData (whose
// built-in form parses it and hands the XML to onXML).
#include "player/avm1/Avm1XmlSocketClass.h"

#include "player/avm1/Avm1Function.h"
#include "player/avm1/Avm1Host.h"
#include "player/avm1/Avm1Interpreter.h"

#include <cmath>

namespace player {

namespace {

constexpr size_t kMaxMessage = 16u << 20;  // a peer that never ends its message is cut off

Avm1XmlSocketObject* socketOf(Avm1CallArgs& c)
{
    return dynamic_cast<Avm1XmlSocketObject*>(c.thisObject());
}

Avm1Value socketCtor(Avm1CallArgs& c)
{
    Avm1Object* self = c.thisObject();
    Avm1Object* proto = self && self->proto() ? self->proto() : nullptr;
    if (!proto)
        if (Avm1Object* ctor = c.vm.global()->get(c.vm, "XMLSocket").asObject())
            proto = ctor->get(c.vm, "prototype").asObject();
    return Avm1Value(static_cast<Avm1Object*>(c.vm.make<Avm1XmlSocketObject>(proto)));
}

Avm1Value socketConnect(Avm1CallArgs& c)
{
    Avm1XmlSocketObject* s = socketOf(c);
    if (!s)
        return Avm1Value(false);
    // No host (or null) means the movie's own server; a movie from a file has "localhost".
    const Avm1Value& h = c.arg(0);
    std::string host = h.isUndefined() || h.isNull() ? std::string("localhost") : c.vm.toString(h);
    double p = c.size() > 1 ? c.vm.toNumber(c.arg(1)) : 0;
    int port = std::isfinite(p) && p >= 0 && p <= 65535 ? static_cast<int>(p) : 0;
    if (s->socket)
        s->socket->close();
    s->incoming.clear();
    s->socket = c.vm.host().connectSocket(host, port);
    if (!s->socket)
        return Avm1Value(false);
    c.vm.host().socketOpened(s);
    return Avm1Value(true);
}

Avm1Value socketSend(Avm1CallArgs& c)
{
    Avm1XmlSocketObject* s = socketOf(c);
    if (s && s->socket) {
        std::string text = c.vm.toString(c.arg(0));
        text.push_back('\0');
        s->socket->send(text);
    }
    return {};
}

Avm1Value socketClose(Avm1CallArgs& c)
{
    Avm1XmlSocketObject* s = socketOf(c);
    if (s && s->socket) {
        s->socket->close();
        s->socket.reset();
        s->incoming.clear();
    }
    return {};
}

// The built-in onData: the message as an XML document to onXML.
Avm1Value socketOnData(Avm1CallArgs& c)
{
    Avm1Object* self = c.thisObject();
    if (!self)
        return {};
    Avm1Value xmlClass = c.vm.global()->get(c.vm, "XML");
    std::vector<Avm1Value> args{c.arg(0)};
    Avm1Value doc = c.vm.construct(xmlClass, args);
    c.vm.callMethodIfPresent(self, "onXML", {doc});
    return {};
}

}  // namespace

bool avm1PollXmlSocket(Avm1Interpreter& vm, Avm1Object* o)
{
    auto* s = dynamic_cast<Avm1XmlSocketObject*>(o);
    if (!s || !s->socket)
        return false;
    std::vector<NavigatorSocketEvent> events;
    s->socket->poll(events);
    for (NavigatorSocketEvent& e : events) {
        // A handler may close the socket: what is left is not delivered.
        if (!s->socket)
            return false;
        switch (e.kind) {
        case NavigatorSocketEvent::Kind::Connected:
            vm.callMethodIfPresent(s, "onConnect", {Avm1Value(true)});
            break;
        case NavigatorSocketEvent::Kind::Failed:
            s->socket.reset();
            vm.callMethodIfPresent(s, "onConnect", {Avm1Value(false)});
            return false;
        case NavigatorSocketEvent::Kind::Data: {
            s->incoming += e.data;
            size_t end;
            while (s->socket && (end = s->incoming.find('\0')) != std::string::npos) {
                std::string message = s->incoming.substr(0, end);
                s->incoming.erase(0, end + 1);
                vm.callMethodIfPresent(s, "onData", {Avm1Value(message)});
            }
            if (s->incoming.size() > kMaxMessage)
                s->incoming.clear();
            break;
        }
        case NavigatorSocketEvent::Kind::Closed:
            s->socket.reset();
            s->incoming.clear();
            vm.callMethodIfPresent(s, "onClose", {});
            return false;
        }
    }
    return static_cast<bool>(s->socket);
}

void avm1InstallXmlSocket(Avm1Interpreter& vm)
{
    Avm1Object* proto = vm.newObject();
    vm.defineClass(vm.global(), "XMLSocket", socketCtor, socketCtor, proto);
    struct M {
        const char* name;
        Avm1NativeFn fn;
    };
    for (const M& m : {M{"connect", socketConnect}, M{"send", socketSend}, M{"close", socketClose},
                       M{"onData", socketOnData}})
        vm.defineMethod(proto, m.name, m.fn, kAvm1DontEnum | kAvm1DontDelete);
}

}  // namespace player
