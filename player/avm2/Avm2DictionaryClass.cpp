// flash.utils.Dictionary: a dynamic class whose instances take objects as
// keys (Avm2DictionaryObject); toJSON answers "Dictionary".

#include "player/avm2/Avm2Builtins.h"

#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2DictionaryObject.h"
#include "player/avm2/Avm2Vm.h"

namespace player {

namespace {

Avm2Object* makeDictionary(Avm2Vm& vm, Avm2ClassObject* cls)
{
    return vm.heap().make<Avm2DictionaryObject>(cls->instanceTraits.get(), cls->prototype);
}

Avm2Value dictionaryInit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Object* o = self.objectOrNull();
    if (o && o->kind() == Avm2ObjectKind::Dictionary)
        static_cast<Avm2DictionaryObject*>(o)->weakKeys = vm.toBoolean(argAt(args, argc, 0));
    return Avm2Value();
}

Avm2Value dictionaryToJson(Avm2Vm& vm, const Avm2Value&, const Avm2Value*, uint32_t)
{
    return vm.str("Dictionary");
}

}  // namespace

void installDictionaryClass(Avm2Vm& vm)
{
    Avm2ClassBuilder b(vm, "flash.utils::Dictionary", vm.builtins().objectClass, true);
    b.factory(makeDictionary).init(dictionaryInit).protoMethod("toJSON", dictionaryToJson, 1);
    b.done();
}

}  // namespace player
