#pragma once
// flash.geom.Transform and MovieClip.transform: a clip's matrix and colour
// transform read and set as Matrix and ColorTransform objects, the ones it has
// on the stage, and its bounds there in pixels.

namespace player {

class Avm1Interpreter;
class Avm1Object;

/// Installs Transform in `geom` (flash.geom) and transform on the MovieClip prototype.
void avm1InstallTransform(Avm1Interpreter& vm, Avm1Object* geom);

}  // namespace player
