// Runs random ABC files through the ActionScript 3 machine: the reader, the
// verifier (on every method the entry script calls) and the interpreter,
// with small limits so that no input can run or allocate for long.
#include "player/avm2/Avm2Vm.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    player::Avm2Vm vm(10);
    vm.limits().maxRunSeconds = 0.2;
    vm.limits().maxHeapBytes = size_t(64) << 20;
    vm.limits().maxStringLength = 1u << 20;
    vm.loadAbc(data, size, false);
    vm.collect();
    return 0;
}
