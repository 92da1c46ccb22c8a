#pragma once
// The drawing commands as objects (flash.display.IGraphicsData and the
// classes that implement it) and Graphics.drawGraphicsData over them.

#include "player/avm2/Avm2Value.h"

#include <cstdint>

namespace player {

class Avm2Vm;

void installGraphicsDataClasses(Avm2Vm& vm);
/// Graphics.drawGraphicsData: each object becomes the Graphics call it stands for.
Avm2Value graphicsDrawGraphicsData(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc);

}  // namespace player
