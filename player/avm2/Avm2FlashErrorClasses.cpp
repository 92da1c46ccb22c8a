// The error classes of flash.errors: IOError and its EOFError, MemoryError,
// InvalidSWFError, ScriptTimeoutError, StackOverflowError and DRMManagerError
// (IllegalOperationError comes with Proxy). As in the player their prototypes
// carry the class's name but the errors themselves are named "Error".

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
    // The prototype tells the class's name; the errors themselves say "Error".
    b.cls()->prototype->ensureDynamic().set(vm.name("name"), vm.str(name));
    b.cls()->prototype->dynamicProps()->setDontEnum(vm.name("name"), true);
    return b.done();
}

// DRMManagerError(message, id, subErrorID): its own text and a sub error number.
const char kSubErrorKey[] = "subErrorID";

Avm2Value drmInit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    flashErrorInit(vm, self, args, argc);
    if (Avm2Object* o = self.objectOrNull()) {
        o->ensureDynamic().set(vm.name(kSubErrorKey), Avm2Value::fromInt(vm.toInt32(argAt(args, argc, 2))));
        o->dynamicProps()->setDontEnum(vm.name(kSubErrorKey), true);
    }
    return Avm2Value();
}

Avm2Value drmSubErrorId(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2Object* o = self.objectOrNull();
    const Avm2Value* v = o && o->dynamicProps() ? o->dynamicProps()->find(vm.name(kSubErrorKey)) : nullptr;
    return v ? *v : Avm2Value::fromInt(0);
}

Avm2Value drmToString(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    std::u16string t = u"DRMManagerError: '" + std::u16string(vm.toString(vm.getPublic(self, "message"))->view())
        + u"', error ID:'" + std::u16string(vm.toString(vm.getPublic(self, "errorID"))->view()) + u"', subErrorID:'"
        + std::u16string(vm.toString(drmSubErrorId(vm, self, nullptr, 0))->view()) + u"'";
    return Avm2Value::string(vm.newString(std::move(t)));
}

}  // namespace

void installFlashErrorClasses(Avm2Vm& vm)
{
    Avm2ClassObject* error = vm.builtins().errorClasses[0];
    Avm2ClassObject* io = defineError(vm, "IOError", error);
    defineError(vm, "EOFError", io);
    defineError(vm, "MemoryError", error);
    defineError(vm, "InvalidSWFError", error);
    defineError(vm, "ScriptTimeoutError", error);
    defineError(vm, "StackOverflowError", error);
    Avm2ClassBuilder drm(vm, "flash.errors::DRMManagerError", error, true);
    drm.init(drmInit).getter("subErrorID", drmSubErrorId).method("toString", drmToString, 0);
    drm.cls()->nativeCall = error->nativeCall;
    // Its prototype names nothing (Error's name does not show through), as in the player.
    drm.cls()->prototype->ensureDynamic().set(vm.name("name"), Avm2Value());
    drm.cls()->prototype->dynamicProps()->setDontEnum(vm.name("name"), true);
    drm.done();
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
