#pragma once
// What the native display classes share: the engine of the machine, the
// display object behind a receiver, script values of display objects, and
// the geometry objects (Point, Rectangle, Matrix, ColorTransform) they read
// and make.

#include "player/avm2/Avm2DisplayObject.h"
#include "player/avm2/Avm2Engine.h"
#include "player/avm2/Avm2Vm.h"
#include "player/render/Geometry.h"

namespace player {

class MovieClip;

/// The engine running the machine, or nullptr (a machine without a movie).
inline Avm2Engine* engineOf(Avm2Vm& vm) { return static_cast<Avm2Engine*>(vm.host); }

/// The script object of the receiver; TypeError #1034 when it is no display object.
Avm2DisplayObject* thisDisplay(Avm2Vm& vm, const Avm2Value& self, const char16_t* cls = u"flash.display.DisplayObject");
/// The display object behind the receiver (nullptr when it has none).
DisplayObject* displayOf(Avm2Vm& vm, const Avm2Value& self);
/// The clip behind the receiver (nullptr when it shows no clip).
MovieClip* clipOf(Avm2Vm& vm, const Avm2Value& self);
/// A display object as scripts see it (its script object, made on first use), or null.
Avm2Value displayValue(Avm2Vm& vm, DisplayObject* obj);

// Geometry objects: made with their class's public fields, and read back.
Avm2Value makePoint(Avm2Vm& vm, double x, double y);
/// Pixels; the rectangle of an empty Rect is all zeros.
Avm2Value makeRectangle(Avm2Vm& vm, double x, double y, double w, double h);
/// From twips to a Matrix in pixels (tx, ty).
Avm2Value makeMatrix(Avm2Vm& vm, const Matrix& m);
Avm2Value makeColorTransform(Avm2Vm& vm, const ColorTransform& c);
/// A Matrix value to twips; false when it is no Matrix.
bool readMatrix(Avm2Vm& vm, const Avm2Value& v, Matrix& out);
bool readColorTransform(Avm2Vm& vm, const Avm2Value& v, ColorTransform& out);
/// x and y of any object (a Point).
void readPoint(Avm2Vm& vm, const Avm2Value& v, double& x, double& y);

}  // namespace player
