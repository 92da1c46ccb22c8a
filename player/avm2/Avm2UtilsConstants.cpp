// The classes of constants beside ByteArray: flash.utils.Endian,
// flash.utils.CompressionAlgorithm and flash.net.ObjectEncoding.

#include "player/avm2/Avm2Builtins.h"

#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2Vm.h"

namespace player {

void installUtilsConstants(Avm2Vm& vm)
{
    Avm2ClassObject* object = vm.builtins().objectClass;
    Avm2ClassBuilder endian(vm, "flash.utils::Endian", object, false, true);
    endian.staticConst("BIG_ENDIAN", vm.str("bigEndian")).staticConst("LITTLE_ENDIAN", vm.str("littleEndian"));
    endian.done();
    Avm2ClassBuilder algorithm(vm, "flash.utils::CompressionAlgorithm", object, false, true);
    algorithm.staticConst("ZLIB", vm.str("zlib")).staticConst("DEFLATE", vm.str("deflate")).staticConst("LZMA", vm.str("lzma"));
    algorithm.done();
    Avm2ClassBuilder encoding(vm, "flash.net::ObjectEncoding", object, false, true);
    encoding.staticConst("AMF0", Avm2Value::fromInt(0))
        .staticConst("AMF3", Avm2Value::fromInt(3))
        .staticConst("DEFAULT", Avm2Value::fromInt(3));
    encoding.done();
}

}  // namespace player
