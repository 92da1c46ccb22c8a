// Error and its subclasses (TypeError, ReferenceError ...): message, name,
// errorID and the stack trace taken when the error was made.

#include "player/avm2/Avm2Builtins.h"

#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2ErrorMessages.h"
#include "player/avm2/Avm2ErrorObject.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2Utf.h"
#include "player/avm2/Avm2Vm.h"

namespace player {

namespace {

constexpr const char* kErrorNames[] = { "Error", "DefinitionError", "EvalError", "RangeError", "ReferenceError",
    "SecurityError", "SyntaxError", "TypeError", "URIError", "VerifyError", "UninitializedError", "ArgumentError" };

// Slots of every error: message, then name.
constexpr uint32_t kMessageSlot = 0;
constexpr uint32_t kNameSlot = 1;

Avm2Object* makeError(Avm2Vm& vm, Avm2ClassObject* cls)
{
    return vm.heap().make<Avm2ErrorObject>(cls->instanceTraits.get(), cls->prototype);
}

Avm2ErrorObject* errorOf(const Avm2Value& v)
{
    Avm2Object* o = v.objectOrNull();
    return o && o->kind() == Avm2ObjectKind::Error ? static_cast<Avm2ErrorObject*>(o) : nullptr;
}

Avm2Value errorInit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2ErrorObject* e = errorOf(self);
    if (!e)
        return Avm2Value();
    if (argc > 0 && !args[0].isUndefined())
        e->slot(kMessageSlot) = Avm2Value::string(vm.toString(args[0]));
    e->errorId = argc > 1 ? vm.toInt32(args[1]) : 0;
    Avm2ClassObject* c = e->instanceClass();
    // The name is the nearest built-in error class's (a script's subclass keeps its
    // base's); the errors of the flash packages are named Error.
    while (c && c->unit)
        c = c->base;
    if (c)
        e->slot(kNameSlot) = c->ns == vm.publicNs() ? Avm2Value::string(c->name) : vm.str("Error");
    e->stack = vm.stackTrace();
    return Avm2Value();
}

Avm2Value errorToString(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2Value n = vm.getPublic(self, "name");
    Avm2Value m = vm.getPublic(self, "message");
    Avm2String* ns = vm.toString(n);
    Avm2String* ms = m.isNullish() ? vm.emptyString() : vm.toString(m);
    if (ms->empty())
        return Avm2Value::string(ns);
    return Avm2Value::string(vm.concat(vm.concat(ns, vm.name(": ")), ms));
}

Avm2Value errorId(Avm2Vm&, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2ErrorObject* e = errorOf(self);
    return Avm2Value::fromInt(e ? e->errorId : 0);
}

Avm2Value errorStackTrace(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2ErrorObject* e = errorOf(self);
    if (!e)
        return Avm2Value::null();
    Avm2String* head = vm.toString(self);
    return Avm2Value::string(vm.concat(head, vm.newString(e->stack)));
}

Avm2Value errorCall(Avm2Vm& vm, Avm2ClassObject* cls, const Avm2Value* args, uint32_t argc)
{
    return vm.constructClass(cls, args, argc);
}

Avm2Value errorGetMessage(Avm2Vm& vm, const Avm2Value&, const Avm2Value* args, uint32_t argc)
{
    int id = vm.toInt32(argAt(args, argc, 0));
    std::u16string msg = u"Error #" + avm2utf::ascii(std::to_string(id));
    if (const char* t = Avm2ErrorMessages::text(id))
        msg += u": " + avm2utf::fromUtf8(t);
    return Avm2Value::string(vm.newString(std::move(msg)));
}

Avm2Value errorThrow(Avm2Vm& vm, const Avm2Value&, const Avm2Value* args, uint32_t argc)
{
    Avm2Value type = argAt(args, argc, 0);
    int id = vm.toInt32(argAt(args, argc, 1));
    std::u16string msg = u"Error #" + avm2utf::ascii(std::to_string(id));
    if (const char* t = Avm2ErrorMessages::text(id)) {
        std::u16string text = avm2utf::fromUtf8(t);
        std::u16string filled;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == u'%' && i + 1 < text.size() && text[i + 1] >= u'1' && text[i + 1] <= u'9') {
                uint32_t n = static_cast<uint32_t>(text[i + 1] - u'1') + 2;
                filled += n < argc ? std::u16string(vm.toString(args[n])->view()) : u"";
                ++i;
            } else {
                filled.push_back(text[i]);
            }
        }
        msg += u": " + filled;
    }
    Avm2Value a[2] = { Avm2Value::string(vm.newString(std::move(msg))), Avm2Value::fromInt(id) };
    vm.throwValue(vm.construct(type, a, 2));
}

}  // namespace

void installErrorClasses(Avm2Vm& vm)
{
    Avm2Builtins& b = vm.builtins();
    Avm2ClassBuilder eb(vm, "Error", b.objectClass, true);
    eb.factory(makeError)
        .call(errorCall)
        .init(errorInit)
        .slot("message", Avm2Value::string(vm.emptyString()))
        .slot("name", vm.str("Error"))
        .getter("errorID", errorId)
        .as3Method("getStackTrace", errorStackTrace, 0)
        .protoMethod("toString", errorToString, 0)
        .staticMethod("getErrorMessage", errorGetMessage, 1)
        .staticMethod("throwError", errorThrow, 2)
        .staticConst("length", Avm2Value::fromInt(1));
    b.errorClasses[0] = eb.done();
    Avm2Object* proto = b.errorClasses[0]->prototype;
    for (const char* field : { "name", "message" }) {
        proto->ensureDynamic().set(vm.name(field), vm.str("Error"));
        proto->dynamicProps()->setDontEnum(vm.name(field), true);
    }
    for (int k = 1; k < static_cast<int>(Avm2ErrorKind::Count); ++k) {
        Avm2ClassBuilder sb(vm, kErrorNames[k], b.errorClasses[0], true);
        sb.staticConst("length", Avm2Value::fromInt(1)).call(errorCall);
        sb.cls()->prototype->ensureDynamic().set(vm.name("name"), vm.str(kErrorNames[k]));
        sb.cls()->prototype->dynamicProps()->setDontEnum(vm.name("name"), true);
        b.errorClasses[k] = sb.done();
    }
}

}  // namespace player
