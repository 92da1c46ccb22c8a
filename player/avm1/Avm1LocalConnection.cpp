#include "player/avm1/Avm1LocalConnection.h"

#include "player/avm1/Avm1Array.h"
#include "player/avm1/Avm1Function.h"
#include "player/avm1/Avm1Host.h"
#include "player/avm1/Avm1Interpreter.h"
#include "player/avm1/Avm1TimerQueue.h"

#include <cctype>
#include <unordered_map>
#include <unordered_set>

namespace player {

namespace {

constexpr int kMaxDepth = 64;
// The name a receiver is connected under, kept on it (hidden).
constexpr const char* kConnectedAs = "__connectedAs";

// Names match in any case; those without a leading '_' belong to the movie's
// domain, unless a sender names the domain itself ("host:name").
std::string connectionKey(const std::string& name)
{
    const bool global = name.size() && name[0] == '_';
    std::string key = global || name.find(':') != std::string::npos ? name : "localhost:" + name;
    for (char& ch : key)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return key;
}

Avm1Object* table(Avm1Interpreter& vm)
{
    return vm.builtins().localConnections;
}

// A copy of a value as it arrives at the receiver: data only. Functions come
// as empty objects (and are left out as members), display objects as
// undefined, getters are not run, an object met twice stays one object.
struct Copier {
    Avm1Interpreter& vm;
    std::unordered_map<Avm1Object*, Avm1Object*> made;

    Avm1Value copy(const Avm1Value& v, int depth)
    {
        Avm1Object* o = v.asObject();
        if (!o)
            return v;
        if (auto it = made.find(o); it != made.end())
            return Avm1Value(it->second);
        if (depth >= kMaxDepth)
            return {};
        switch (o->kind()) {
        case Avm1Kind::Clip:
        case Avm1Kind::Button:
        case Avm1Kind::TextField:
        case Avm1Kind::Video:
            return {};
        case Avm1Kind::Date: {
            std::vector<Avm1Value> args{Avm1Value(vm.toNumber(o->primitive()))};
            return remember(o, vm.construct(vm.global()->get(vm, "Date"), args));
        }
        case Avm1Kind::Xml:
        case Avm1Kind::XmlNode: {
            std::vector<Avm1Value> none;
            std::vector<Avm1Value> args{vm.callMethod(v, "toString", none)};
            return remember(o, vm.construct(vm.global()->get(vm, "XML"), args));
        }
        case Avm1Kind::Array: {
            auto* from = static_cast<Avm1Array*>(o);
            Avm1Array* to = vm.newArray();
            made.emplace(o, to);
            const int32_t length = from->length() < 0 ? 0 : from->length();
            for (int32_t i = 0; i < length; ++i) {
                Avm1Property* p = o->findOwn(std::to_string(i), true);
                to->put(vm, i, p && !p->isAccessor() ? copy(p->value, depth + 1) : Avm1Value());
            }
            for (const Avm1Property& p : o->ownProperties())
                if (!(p.flags & kAvm1DontEnum) && Avm1Array::indexOf(p.name) < 0 && !isFunction(p))
                    to->set(vm, p.name, p.isAccessor() ? Avm1Value() : copy(p.value, depth + 1));
            return Avm1Value(static_cast<Avm1Object*>(to));
        }
        default:
            break;
        }
        Avm1Object* to = vm.newObject();
        made.emplace(o, to);
        if (o->isCallable())
            return Avm1Value(to);
        std::unordered_set<std::string> met;
        int hops = 0;
        for (Avm1Object* at = o; at && hops < 256; at = at->proto(), ++hops)
            for (const Avm1Property& p : at->ownProperties()) {
                if (!met.insert(p.name).second || (p.flags & kAvm1DontEnum) || p.name == "__constructor__" ||
                    isFunction(p))
                    continue;
                to->set(vm, p.name, p.isAccessor() ? Avm1Value() : copy(p.value, depth + 1));
            }
        return Avm1Value(to);
    }

    Avm1Value remember(Avm1Object* from, const Avm1Value& to)
    {
        if (Avm1Object* o = to.asObject())
            made.emplace(from, o);
        return to;
    }

    static bool isFunction(const Avm1Property& p)
    {
        return !p.isAccessor() && p.value.isObject() && p.value.asObject()->isCallable();
    }
};

Avm1Object* statusInfo(Avm1Interpreter& vm, const char* level)
{
    Avm1Object* info = vm.newObject();
    info->set(vm, "level", Avm1Value(level));
    return info;
}

Avm1Object* receiverFor(Avm1Interpreter& vm, const std::string& key)
{
    Avm1Object* t = table(vm);
    Avm1Property* p = t ? t->findOwn(key, true) : nullptr;
    return p ? p->value.asObject() : nullptr;
}

// After the frame: the message reaches whoever is connected under its name,
// provided someone was when it was sent; else the sender hears of the error.
Avm1Value deliver(Avm1CallArgs& c)
{
    Avm1Object* sender = c.arg(0).asObject();
    const std::string key = c.vm.toString(c.arg(1));
    const std::string method = c.vm.toString(c.arg(2));
    Avm1Object* args = c.arg(3).asObject();
    Avm1Object* receiver = receiverFor(c.vm, key);
    const bool reached = receiver && c.vm.toBoolean(c.arg(4));
    if (sender)
        c.vm.callMethodIfPresent(sender, "onStatus", {Avm1Value(statusInfo(c.vm, reached ? "status" : "error"))});
    if (!reached)
        return {};
    std::vector<Avm1Value> list;
    if (auto* a = dynamic_cast<Avm1Array*>(args))
        for (int32_t i = 0; i < a->length(); ++i)
            list.push_back(a->at(c.vm, i));
    c.vm.callMethodIfPresent(receiver, method, std::move(list));
    return {};
}

}  // namespace

void avm1InstallLocalConnections(Avm1Interpreter& vm)
{
    if (vm.builtins().localConnections)
        return;
    vm.builtins().localConnections = vm.newObject();
    vm.addRoot(vm.builtins().localConnections);
}

Avm1Value avm1LocalConnectionConnect(Avm1CallArgs& c)
{
    Avm1Object* self = c.thisObject();
    Avm1Object* t = table(c.vm);
    if (!self || !t || c.size() == 0 || !c.arg(0).isString())
        return Avm1Value(false);
    const std::string name = c.arg(0).asString();
    // One name per connection, one connection per name.
    if (name.empty() || name.find(':') != std::string::npos || self->findOwn(kConnectedAs, true))
        return Avm1Value(false);
    const std::string key = connectionKey(name);
    if (receiverFor(c.vm, key))
        return Avm1Value(false);
    if (t->ownProperties().size() >= 1024)
        return Avm1Value(false);
    t->defineValue(key, Avm1Value(self));
    self->defineValue(kConnectedAs, Avm1Value(key), kAvm1DontEnum);
    return Avm1Value(true);
}

Avm1Value avm1LocalConnectionClose(Avm1CallArgs& c)
{
    Avm1Object* self = c.thisObject();
    Avm1Object* t = table(c.vm);
    if (!self || !t)
        return {};
    if (Avm1Property* p = self->findOwn(kConnectedAs, true)) {
        const std::string key = c.vm.toString(p->value);
        if (receiverFor(c.vm, key) == self)
            t->remove(c.vm, key);
        self->remove(c.vm, kConnectedAs);
    }
    return {};
}

Avm1Value avm1LocalConnectionSend(Avm1CallArgs& c)
{
    Avm1Object* self = c.thisObject();
    if (!self || c.size() < 2 || !c.arg(0).isString() || !c.arg(1).isString())
        return Avm1Value(false);
    const std::string method = c.arg(1).asString();
    // The connection's own methods cannot be called from afar.
    static const char* const kReserved[] = {"send", "connect", "close", "domain", "allowDomain", "allowInsecureDomain"};
    if (c.arg(0).asString().empty() || method.empty())
        return Avm1Value(false);
    for (const char* r : kReserved)
        if (method == r)
            return Avm1Value(false);
    const std::string key = connectionKey(c.arg(0).asString());
    Copier copier{c.vm, {}};
    Avm1Array* args = c.vm.newArray();
    for (size_t i = 2; i < c.size(); ++i)
        args->push(c.vm, copier.copy(c.args[i], 0));
    Avm1Object* receiver = receiverFor(c.vm, key);
    // Delivered with the frame's timers, after the frame's other network news.
    Avm1TimerQueue::Timer t;
    t.target = Avm1Value(c.vm.newNative(deliver));
    t.args = {Avm1Value(self), Avm1Value(key), Avm1Value(method), Avm1Value(static_cast<Avm1Object*>(args)),
              Avm1Value(receiver != nullptr)};
    t.repeat = false;
    t.dueMs = c.vm.nowMs();
    c.vm.timers().add(std::move(t));
    return Avm1Value(true);
}

}  // namespace player
