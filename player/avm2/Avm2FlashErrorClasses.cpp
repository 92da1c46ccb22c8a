// The error classes of flash.errors the class library throws: IOError and
// its EOFError, and MemoryError (IllegalOperationError comes with Proxy). As in the player their
// name is "Error": only their class tells them apart.

#include "player/avm2/Avm2Builtins.h"

#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2ErrorMessages.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2Utf.h"
#include "player/avm2/Avm2Vm.h"

#include <string>

namespace player {

namespace {

/// Error's constructor, then the name every flash.errors error has: "Error".
Avm2Value flashErrorInit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2ClassObject* error = vm.builtins().errorClasses[0];
    if (error->nativeInit)
        error->nativeInit(vm, self, args, argc);
    vm.setPublic(self, "name", vm.str("Error"));
    return Avm2Value();
}

Avm2ClassObject* defineError(Avm2Vm& vm, const char* name, Avm2ClassObject* base)
{
    std::string qualified = std::string("flash.errors::") + name;
    Avm2ClassBuilder b(vm, qualified, base, true);
    b.staticConst("length", Avm2Value::fromInt(1)).init(flashErrorInit);
    b.cls()->nativeCall = base->nativeCall;
    return b.done();
}

}  // namespace

void installFlashErrorClasses(Avm2Vm& vm)
{
    Avm2ClassObject* error = vm.builtins().errorClasses[0];
    Avm2ClassObject* io = defineError(vm, "IOError", error);
    defineError(vm, "EOFError", io);
    defineError(vm, "MemoryError", error);
}

void throwFlashError(Avm2Vm& vm, const char* className, int id)
{
    std::u16string msg = u"Error #" + avm2utf::ascii(std::to_string(id));
    if (const char* t = Avm2ErrorMessages::text(id))
        msg += u": " + avm2utf::fromUtf8(t);
    Avm2Value cls = vm.getDefinition(u"flash.errors::" + avm2utf::ascii(className));
    Avm2Value a[2] = { Avm2Value::string(vm.newString(std::move(msg))), Avm2Value::fromInt(id) };
    if (!cls.isObject())
        vm.throwError(Avm2ErrorKind::Error, id);
    vm.throwValue(vm.construct(cls, a, 2));
}

}  // namespace player
