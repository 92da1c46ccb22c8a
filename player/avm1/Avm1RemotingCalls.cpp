// Flash Remoting: the calls a movie makes on a NetConnection to a gateway in
// one frame go out together, after the frame's scripts, as one AMF0 packet
// posted to the connection's address: its headers (addHeader), then a body
// per call naming the method, a response path "/N" and the arguments as a
// strict array. The answer's bodies "/N/onResult" and "/N/onStatus" go to
// the responder of call N. Without a host's navigator nothing is sent.
#include "player/avm1/Avm1RemotingCalls.h"

#include "player/swf/Amf0Reader.h"
#include "player/avm1/Avm1Amf0Writer.h"
#include "player/avm1/Avm1Array.h"
#include "player/avm1/Avm1Builtins.h"
#include "player/avm1/Avm1Function.h"
#include "player/avm1/Avm1Host.h"
#include "player/avm1/Avm1Interpreter.h"
#include "player/avm1/Avm1SuperObject.h"
#include "player/display/Navigator.h"


namespace player {

namespace {

// Kept on the connection, hidden from scripts' enumeration.
constexpr const char* kPendingBodies = "__remotingBodies";   // encoded bodies of this frame
constexpr const char* kPendingCount = "__remotingCount";     // how many
constexpr const char* kResponders = "__remotingResponders";  // responder of call N at N
constexpr const char* kHeaderList = "__remotingHeaders";     // name, mustUnderstand, value; ...
constexpr const char* kNextCall = "__remotingNextCall";
constexpr const char* kUri = "__remotingUri";                // the address the above belong to
constexpr size_t kMaxPacket = 16u << 20;

Avm1Value hidden(Avm1Object* o, const char* name)
{
    Avm1Property* p = o->findOwn(name, true);
    return p ? p->value : Avm1Value();
}

void setHidden(Avm1Object* o, const char* name, const Avm1Value& v)
{
    o->defineValue(name, v, kAvm1DontEnum);
}

std::string text(const Avm1Value& v)
{
    return v.isString() ? v.asString() : std::string();
}

double number(const Avm1Value& v)
{
    return v.isNumber() ? v.asNumber() : 0;
}

// A cursor over an answer packet.
struct PacketReader {
    const std::string& bytes;
    size_t at = 0;
    bool u8(uint8_t& v)
    {
        if (at + 1 > bytes.size())
            return false;
        v = static_cast<uint8_t>(bytes[at++]);
        return true;
    }
    bool u16(uint16_t& v)
    {
        uint8_t a, b;
        if (!u8(a) || !u8(b))
            return false;
        v = static_cast<uint16_t>(a << 8 | b);
        return true;
    }
    bool u32(uint32_t& v)
    {
        uint16_t a, b;
        if (!u16(a) || !u16(b))
            return false;
        v = static_cast<uint32_t>(a) << 16 | b;
        return true;
    }
    bool str(std::string& s)
    {
        uint16_t n;
        if (!u16(n) || at + n > bytes.size())
            return false;
        s = bytes.substr(at, n);
        at += n;
        return true;
    }
};

// Reads the answer's bodies: each to the responder of its call.
void deliverAnswer(Avm1Interpreter& vm, Avm1Object* responders, const std::string& answer)
{
    PacketReader in{answer};
    uint16_t version, headers;
    if (!in.u16(version) || !in.u16(headers))
        return;
    for (uint16_t i = 0; i < headers; ++i) {
        std::string name;
        uint8_t must;
        uint32_t length;
        if (!in.str(name) || !in.u8(must) || !in.u32(length) || length > answer.size() - in.at)
            return;
        in.at += length;
    }
    uint16_t bodies;
    if (!in.u16(bodies))
        return;
    for (uint16_t i = 0; i < bodies; ++i) {
        std::string target, response;
        uint32_t length;
        if (!in.str(target) || !in.str(response) || !in.u32(length) || length > answer.size() - in.at)
            return;
        Amf0Reader::Value v;
        Amf0Reader reader(reinterpret_cast<const uint8_t*>(answer.data()) + in.at, length);
        const bool ok = reader.read(v);
        in.at += length;
        // "/N/onResult" or "/N/onStatus"
        size_t slash = target.rfind('/');
        if (!ok || slash == std::string::npos || slash == 0)
            continue;
        std::string handler = target.substr(slash + 1);
        std::string index = target.substr(1, slash - 1);
        if (handler != "onResult" && handler != "onStatus")
            continue;
        Avm1Object* responder = responders ? responders->get(vm, index).asObject() : nullptr;
        if (responder)
            vm.callMethodIfPresent(responder, handler, {avm1FromAmf(vm, v)});
    }
}

// After the frame: the packet of the frame's calls goes out.
Avm1Value flushCalls(Avm1CallArgs& c)
{
    Avm1Object* nc = c.arg(0).asObject();
    if (!nc)
        return {};
    const std::string bodies = text(hidden(nc, kPendingBodies));
    const double count = number(hidden(nc, kPendingCount));
    setHidden(nc, kPendingBodies, Avm1Value(std::string()));
    setHidden(nc, kPendingCount, Avm1Value(0.0));
    if (count <= 0)
        return {};
    std::string packet;
    Avm1Amf0Writer::writeU16(packet, 0);
    // Headers are written as they stand when the packet goes.
    auto* headers = dynamic_cast<Avm1Array*>(hidden(nc, kHeaderList).asObject());
    const int32_t headerCount = headers ? headers->length() / 3 : 0;
    Avm1Amf0Writer::writeU16(packet, static_cast<uint16_t>(headerCount));
    for (int32_t i = 0; i < headerCount; ++i) {
        std::string value;
        Avm1Amf0Writer(c.vm).write(headers->at(c.vm, 3 * i + 2), value);
        Avm1Amf0Writer::writeShortString(packet, c.vm.toString(headers->at(c.vm, 3 * i)));
        packet += static_cast<char>(c.vm.toBoolean(headers->at(c.vm, 3 * i + 1)) ? 1 : 0);
        Avm1Amf0Writer::writeU32(packet, static_cast<uint32_t>(value.size()));
        packet += value;
    }
    Avm1Amf0Writer::writeU16(packet, static_cast<uint16_t>(count));
    packet += bodies;

    NavigatorRequest request;
    request.url = c.vm.toString(nc->get(c.vm, "uri"));
    request.method = NavigatorMethod::Post;
    request.mimeType = "application/x-amf";
    request.body = std::move(packet);
    std::string answer;
    // Only a host's navigator sends: the player alone answers no posts.
    if (!c.vm.host().navigator() || !c.vm.host().fetch(request, answer)) {
        // The gateway could not be reached: the connection hears of it, without details.
        c.vm.callMethodIfPresent(nc, "onStatus", {Avm1Value()});
        return {};
    }
    deliverAnswer(c.vm, hidden(nc, kResponders).asObject(), answer);
    return {};
}

// The connection a call is made on; through `super` in a subclass's method, the object itself.
Avm1Object* connectionOf(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    if (o && o->kind() == Avm1Kind::Super)
        o = static_cast<Avm1SuperObject*>(o)->thisObject();
    return o;
}

// A connection to another address starts afresh: no headers, calls counted from 1.
void followAddress(Avm1Interpreter& vm, Avm1Object* nc)
{
    Avm1Value uri = nc->get(vm, "uri");
    std::string now = uri.isUndefined() ? std::string() : vm.toString(uri);
    if (text(hidden(nc, kUri)) == now && hidden(nc, kUri).isString())
        return;
    setHidden(nc, kUri, Avm1Value(now));
    setHidden(nc, kHeaderList, Avm1Value());
    setHidden(nc, kNextCall, Avm1Value(0.0));
    setHidden(nc, kResponders, Avm1Value());
}

bool remoteConnection(Avm1Interpreter& vm, Avm1Object* nc)
{
    Avm1Property* attempt = nc->findOwn("__remoteAttempt", true);
    return attempt && vm.toBoolean(attempt->value);
}

}  // namespace

Avm1Value avm1NetConnectionCall(Avm1CallArgs& c)
{
    Avm1Object* nc = connectionOf(c);
    if (!nc || c.size() == 0 || !remoteConnection(c.vm, nc))
        return {};
    followAddress(c.vm, nc);
    const std::string method = c.vm.toString(c.arg(0));
    const double callNumber = number(hidden(nc, kNextCall)) + 1;
    setHidden(nc, kNextCall, Avm1Value(callNumber));
    const std::string response = "/" + c.vm.toString(Avm1Value(callNumber));

    // The arguments as they are now: later changes do not reach the call.
    Avm1Array* args = c.vm.newArray();
    for (size_t i = 2; i < c.size(); ++i)
        args->push(c.vm, c.args[i]);
    std::string value;
    Avm1Amf0Writer(c.vm).write(Avm1Value(static_cast<Avm1Object*>(args)), value);

    std::string bodies = text(hidden(nc, kPendingBodies));
    if (bodies.size() + value.size() > kMaxPacket)
        return {};
    Avm1Amf0Writer::writeShortString(bodies, method);
    Avm1Amf0Writer::writeShortString(bodies, response);
    Avm1Amf0Writer::writeU32(bodies, static_cast<uint32_t>(value.size()));
    bodies += value;
    const double pending = number(hidden(nc, kPendingCount));
    setHidden(nc, kPendingBodies, Avm1Value(bodies));
    setHidden(nc, kPendingCount, Avm1Value(pending + 1));

    if (Avm1Object* responder = c.arg(1).asObject()) {
        Avm1Object* responders = hidden(nc, kResponders).asObject();
        if (!responders) {
            responders = c.vm.newObject();
            setHidden(nc, kResponders, Avm1Value(responders));
        }
        responders->defineValue(c.vm.toString(Avm1Value(callNumber)), Avm1Value(responder));
    }
    if (pending == 0)
        c.vm.host().callLater(Avm1Value(c.vm.newNative(flushCalls)), {Avm1Value(nc)});
    return {};
}

Avm1Value avm1NetConnectionAddHeader(Avm1CallArgs& c)
{
    Avm1Object* nc = connectionOf(c);
    if (!nc || c.size() == 0)
        return {};
    followAddress(c.vm, nc);
    // Headers are kept by name: adding one again replaces it where it stood,
    // keeping its mustUnderstand when none is given; no value sends null.
    const std::string name = c.vm.toString(c.arg(0));
    Avm1Object* list = hidden(nc, kHeaderList).asObject();
    if (!list) {
        list = c.vm.newArray();
        setHidden(nc, kHeaderList, Avm1Value(list));
    }
    auto* headers = static_cast<Avm1Array*>(list);
    int32_t slot = headers->length();
    bool must = false;
    for (int32_t i = 0; i < headers->length(); i += 3)
        if (headers->at(c.vm, i).isString() && headers->at(c.vm, i).asString() == name) {
            slot = i;
            must = c.vm.toBoolean(headers->at(c.vm, i + 1));
            break;
        }
    if (slot >= 3 * 256)
        return {};
    if (c.size() > 1)
        must = c.vm.toBoolean(c.arg(1));
    headers->put(c.vm, slot, Avm1Value(name));
    headers->put(c.vm, slot + 1, Avm1Value(must));
    headers->put(c.vm, slot + 2, c.size() > 2 ? c.arg(2) : Avm1Value::null());
    return {};
}

}  // namespace player
