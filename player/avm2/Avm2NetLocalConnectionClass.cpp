// flash.net.LocalConnection between the connections of the movies one player
// runs: connect() takes a name (one object per name), send() is delivered
// when the frame ends, to a name connected both then and when it was sent:
// the sender hears a status event ("status" when a
// connection of that name exists, "error" when none does), then the
// receiver's client runs the method (an AsyncErrorEvent to the receiver when
// that fails).

#include "player/avm2/Avm2FlashClasses.h"

#include "player/avm2/Avm2ArrayObject.h"
#include "player/avm2/Avm2Builtins.h"
#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2EventFields.h"
#include "player/avm2/Avm2Events.h"
#include "player/avm2/Avm2NetConnectionObject.h"
#include "player/avm2/Avm2Utf.h"
#include "player/avm2/Avm2Vm.h"

#include <cctype>

namespace player {

namespace {

// Messages waiting at once; further sends are dropped.
constexpr uint32_t kMaxPendingSends = 1024;

const char kStateKey = 0;

Avm2Object* makeLocalConnection(Avm2Vm& vm, Avm2ClassObject* cls)
{
    return vm.heap().make<Avm2NetConnectionObject>(cls->instanceTraits.get(), cls->prototype);
}

Avm2NetConnectionObject* thisLc(Avm2Vm& vm, const Avm2Value& self)
{
    Avm2Object* o = self.objectOrNull();
    auto* c = o && o->kind() == avm2kind::Dispatcher ? dynamic_cast<Avm2NetConnectionObject*>(o) : nullptr;
    if (!c)
        vm.throwError(Avm2ErrorKind::TypeError, 1034, { vm.describe(self), u"flash.net.LocalConnection" });
    return c;
}

/// The connected objects (index 0) and the messages not delivered yet (index 1).
Avm2ArrayObject* state(Avm2Vm& vm, uint32_t part)
{
    auto* s = static_cast<Avm2ArrayObject*>(vm.libraryState(&kStateKey));
    if (!s) {
        s = vm.newArray();
        vm.setLibraryState(&kStateKey, s);
        s->push(vm, Avm2Value::object(vm.newArray()));
        s->push(vm, Avm2Value::object(vm.newArray()));
    }
    return static_cast<Avm2ArrayObject*>(s->get(part).objectOrNull());
}

/// Takes element `i` out of a list, the later ones moving down.
void removeAt(Avm2Vm& vm, Avm2ArrayObject* list, uint32_t i)
{
    for (uint32_t j = i; j + 1 < list->length(); ++j)
        list->set(vm, j, list->get(j + 1));
    list->setLength(vm, list->length() - 1);
}

/// A connection name as the player keys it: names starting with '_' are
/// shared by every domain, others belong to the domain named before ':'
/// (the movie's own, "localhost", when none is). Case does not matter.
std::string keyOf(Avm2Vm& vm, const Avm2Value& name)
{
    std::string k = vm.toString(name)->utf8();
    for (char& c : k)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!k.empty() && k[0] != '_' && k.find(':') == std::string::npos)
        k = "localhost:" + k;
    return k;
}

Avm2NetConnectionObject* receiverNamed(Avm2Vm& vm, const std::string& key)
{
    Avm2ArrayObject* list = state(vm, 0);
    for (uint32_t i = 0; i < list->length(); ++i) {
        Avm2Object* o = list->get(i).objectOrNull();
        auto* c = o ? dynamic_cast<Avm2NetConnectionObject*>(o) : nullptr;
        if (c && c->uri.isString() && keyOf(vm, c->uri) == key)
            return c;
    }
    return nullptr;
}

/// A name argument: not null (TypeError #2007), not empty (ArgumentError #2085).
const Avm2Value& nonNull(Avm2Vm& vm, const Avm2Value* args, uint32_t argc, uint32_t i, const char16_t* name)
{
    const Avm2Value& v = argAt(args, argc, i);
    if (v.isNullish())
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { name });
    if (vm.toString(v)->length() == 0)
        vm.throwError(Avm2ErrorKind::ArgumentError, 2085, { name });
    return v;
}

Avm2Value lcConnect(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2NetConnectionObject* c = thisLc(vm, self);
    const Avm2Value& name = nonNull(vm, args, argc, 0, u"connectionName");
    // A name of another domain ("host:name") cannot be taken.
    if (vm.toString(name)->utf8().find(':') != std::string::npos)
        vm.throwError(Avm2ErrorKind::ArgumentError, 2004);
    if (c->connected || receiverNamed(vm, keyOf(vm, name)))
        vm.throwError(Avm2ErrorKind::ArgumentError, 2082);
    c->uri = Avm2Value::string(vm.toString(name));
    c->connected = true;
    state(vm, 0)->push(vm, self);
    return Avm2Value();
}

Avm2Value lcClose(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2NetConnectionObject* c = thisLc(vm, self);
    if (!c->connected)
        vm.throwError(Avm2ErrorKind::ArgumentError, 2083);
    c->connected = false;
    c->uri = Avm2Value::null();
    Avm2ArrayObject* list = state(vm, 0);
    for (uint32_t i = 0; i < list->length(); ++i)
        if (list->get(i).objectOrNull() == c) {
            removeAt(vm, list, i);
            break;
        }
    return Avm2Value();
}

Avm2Value lcSend(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    thisLc(vm, self);
    const Avm2Value& name = nonNull(vm, args, argc, 0, u"connectionName");
    const Avm2Value& method = nonNull(vm, args, argc, 1, u"methodName");
    // The methods of LocalConnection itself cannot be called from elsewhere.
    const std::string m = vm.toString(method)->utf8();
    for (const char* reserved : { "send", "connect", "close", "allowDomain", "allowInsecureDomain", "domain" })
        if (m == reserved)
            vm.throwError(Avm2ErrorKind::ArgumentError, 2004);
    Avm2ArrayObject* pending = state(vm, 1);
    if (pending->length() >= kMaxPendingSends)
        return Avm2Value();
    Avm2ArrayObject* message = vm.newArray();
    Avm2Value keep = Avm2Value::object(message);
    Avm2Vm::Root root(vm, keep);
    message->push(vm, self);
    // A message reaches a name connected both when it is sent and when it is delivered.
    const bool connectedNow = receiverNamed(vm, keyOf(vm, name)) != nullptr;
    message->push(vm, connectedNow ? Avm2Value::string(vm.toString(name)) : Avm2Value::null());
    message->push(vm, Avm2Value::string(vm.toString(method)));
    for (uint32_t i = 2; i < argc; ++i)
        message->push(vm, args[i]);
    pending->push(vm, keep);
    return Avm2Value();
}

Avm2Value lcDomain(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    thisLc(vm, self);
    return vm.str("localhost");
}

Avm2Value lcNothing(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    thisLc(vm, self);
    return Avm2Value();
}

Avm2Value lcClient(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2NetConnectionObject* c = thisLc(vm, self);
    return c->client.isObject() ? c->client : self;
}

Avm2Value lcSetClient(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2NetConnectionObject* c = thisLc(vm, self);
    const Avm2Value& v = argAt(args, argc, 0);
    if (!v.isObject())
        vm.throwError(Avm2ErrorKind::TypeError, 2004);
    c->client = v;
    return Avm2Value();
}

Avm2Value lcSupported(Avm2Vm&, const Avm2Value&, const Avm2Value*, uint32_t) { return Avm2Value::boolean(true); }

void deliver(Avm2Vm& vm, Avm2ArrayObject* message)
{
    Avm2FlashClasses& fc = flashClasses(vm);
    Avm2Object* senderObj = message->get(0).objectOrNull();
    auto* sender = senderObj ? dynamic_cast<Avm2DispatcherObject*>(senderObj) : nullptr;
    Avm2NetConnectionObject* receiver
        = message->get(1).isString() ? receiverNamed(vm, keyOf(vm, message->get(1))) : nullptr;
    if (sender) {
        auto* e = Avm2Events::make(vm, fc.statusEvent, vm.name("status"), false, false);
        e->fields[0] = Avm2Value::null();
        e->fields[1] = vm.str(receiver ? "status" : "error");
        Avm2Events::dispatch(vm, sender, e);
    }
    if (!receiver)
        return;
    Avm2Value target = Avm2Value::object(receiver);
    Avm2Value client = receiver->client.isObject() ? receiver->client : target;
    std::vector<Avm2Value> args;
    for (uint32_t i = 3; i < message->length(); ++i)
        args.push_back(message->get(i));
    Avm2Value fn;
    try {
        fn = vm.getProperty(client, vm.publicName(vm.toString(message->get(2))));
        if (!fn.isObject())
            vm.throwError(Avm2ErrorKind::TypeError, 1006, { u"value" });
    } catch (const Avm2Exception& ex) {
        Avm2Vm::Root k(vm, ex.value);
        auto* e = Avm2Events::make(vm, fc.asyncErrorEvent, vm.name("asyncError"), false, false);
        e->fields[0] = Avm2Value::string(vm.toString(ex.value));
        e->fields[2] = ex.value;
        if (Avm2Events::willTrigger(vm, receiver, vm.name("asyncError")))
            Avm2Events::dispatch(vm, receiver, e);
        else
            vm.trace("Error #2044: Unhandled AsyncErrorEvent:. text=" + vm.toString(ex.value)->utf8());
        return;
    }
    // What the method throws goes no further.
    try {
        Avm2Vm::Root k(vm, fn);
        vm.call(fn, client, args.data(), static_cast<uint32_t>(args.size()));
    } catch (const Avm2Exception&) {
    }
}

}  // namespace

void deliverLocalConnections(Avm2Vm& vm)
{
    if (!vm.libraryState(&kStateKey))
        return;
    Avm2ArrayObject* pending = state(vm, 1);
    if (pending->length() == 0)
        return;
    // Messages sent while these are delivered wait for the next frame.
    Avm2ArrayObject* now = vm.newArray();
    Avm2Value keep = Avm2Value::object(now);
    Avm2Vm::Root root(vm, keep);
    for (uint32_t i = 0; i < pending->length(); ++i)
        now->push(vm, pending->get(i));
    pending->setLength(vm, 0);
    for (uint32_t i = 0; i < now->length(); ++i)
        if (auto* m = static_cast<Avm2ArrayObject*>(now->get(i).objectOrNull()))
            deliver(vm, m);
}

void installLocalConnectionClass(Avm2Vm& vm)
{
    Avm2FlashClasses& fc = flashClasses(vm);
    Avm2ClassBuilder b(vm, "flash.net::LocalConnection", fc.eventDispatcher);
    b.factory(makeLocalConnection)
        .method("connect", lcConnect, 1)
        .needs(1)
        .method("close", lcClose, 0)
        .method("send", lcSend, 2)
        .needs(2)
        .method("allowDomain", lcNothing, 0)
        .method("allowInsecureDomain", lcNothing, 0)
        .getter("domain", lcDomain)
        .getter("client", lcClient)
        .setter("client", lcSetClient)
        .getter("isPerUser", lcSupported)
        .setter("isPerUser", lcNothing)
        .staticGetter("isSupported", lcSupported);
    b.done();
}

}  // namespace player
