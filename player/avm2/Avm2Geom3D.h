#pragma once
// flash.geom's three-dimensional classes (Vector3D, Matrix3D, Orientation3D,
// PerspectiveProjection, Utils3D): how native code reads and makes them.

#include "player/avm2/Avm2Value.h"

#include <cstdint>

namespace player {

class Avm2Vm;

struct Vec4 {
    double x = 0, y = 0, z = 0, w = 0;
};

/// A Vector3D's fields (TypeError #1034 when the value is no Vector3D).
Vec4 readVector3D(Avm2Vm& vm, const Avm2Value& v);
void writeVector3D(Avm2Vm& vm, const Avm2Value& target, const Vec4& v);
Avm2Value makeVector3D(Avm2Vm& vm, const Vec4& v);

void installVector3DClass(Avm2Vm& vm);
void installMatrix3DClass(Avm2Vm& vm);
void installPerspectiveProjectionClass(Avm2Vm& vm);
/// Transform.perspectiveProjection.
Avm2Value transformPerspective(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc);
Avm2Value setTransformPerspective(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc);

}  // namespace player
