// Runs random action bytes through the script machine.
#include "player/avm1/Avm1Interpreter.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    player::Avm1Interpreter vm(4 + data[0] % 5);
    player::Avm1Limits limits;
    limits.maxRunSeconds = 0.2;
    limits.maxObjects = 200000;
    limits.maxStringLength = 1 << 20;
    vm.setLimits(limits);
    // Scripts may make bitmaps (flash.display.BitmapData); keep them small here.
    vm.bitmapBudget.limit = size_t(16) << 20;
    auto code = std::make_shared<player::Avm1Code>();
    code->bytes.assign(data + 1, data + size);
    code->swfVersion = 4 + data[0] % 5;
    vm.runActions(code, nullptr);
    vm.runTimers(1000);
    vm.collectGarbage();
    return 0;
}
