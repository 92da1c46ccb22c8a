// flash.display.PNGEncoderOptions, JPEGEncoderOptions and
// JPEGXREncoderOptions: the settings BitmapData.encode takes, public fields
// set from the constructor's arguments.

#include "player/avm2/Avm2FlashClasses.h"

#include "player/avm2/Avm2Builtins.h"
#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2Vm.h"

namespace player {

namespace {

template <int N>
Avm2Value optionsInit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    static const char* const kNames[3][3] = { { "fastCompression" }, { "quality" },
        { "quantization", "colorSpace", "trimFlexBits" } };
    for (uint32_t i = 0; i < argc && i < 3 && kNames[N][i]; ++i)
        vm.setPublic(self, kNames[N][i], args[i]);
    return Avm2Value();
}

}  // namespace

void installBitmapEncoderOptionsClasses(Avm2Vm& vm)
{
    Avm2ClassObject* objectClass = vm.builtins().objectClass;
    {
        Avm2ClassBuilder b(vm, "flash.display::PNGEncoderOptions", objectClass, false, true);
        b.init(optionsInit<0>).slot("fastCompression", Avm2Value::boolean(false), Avm2Coercion::Boolean);
        b.done();
    }
    {
        Avm2ClassBuilder b(vm, "flash.display::JPEGEncoderOptions", objectClass, false, true);
        b.init(optionsInit<1>).slot("quality", Avm2Value::fromUint(80), Avm2Coercion::Uint);
        b.done();
    }
    {
        Avm2ClassBuilder b(vm, "flash.display::JPEGXREncoderOptions", objectClass, false, true);
        b.init(optionsInit<2>)
            .slot("quantization", Avm2Value::fromUint(20), Avm2Coercion::Uint)
            .slot("colorSpace", vm.str("auto"), Avm2Coercion::String)
            .slot("trimFlexBits", Avm2Value::fromUint(0), Avm2Coercion::Uint);
        b.done();
    }
}

}  // namespace player
