// flash.display.DisplayObject: placement (x, y, scale, rotation, size),
// appearance (alpha, visible, blend mode, cache, scroll rectangle, mask,
// transform), where it is (parent, root, stage, mouse position) and the
// coordinate and hit-test methods. Also what the display classes share
// (Avm2DisplayAccess.h).

#include "player/avm2/Avm2FlashClasses.h"

#include "player/avm2/Avm2ArrayObject.h"
#include "player/avm2/Avm2Builtins.h"
#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2ClassObject.h"
#include "player/avm2/Avm2DisplayAccess.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2Utf.h"
#include "player/display/ButtonObject.h"
#include "player/display/EditTextObject.h"
#include "player/display/Movie.h"
#include "player/display/MovieClip.h"
#include "player/display/ShapeObject.h"

#include <algorithm>
#include <cmath>

namespace player {

Avm2DisplayObject* thisDisplay(Avm2Vm& vm, const Avm2Value& self, const char16_t* cls)
{
    Avm2DisplayObject* d = asDisplay(self);
    if (!d)
        vm.throwError(Avm2ErrorKind::TypeError, 1034, { vm.describe(self), cls });
    return d;
}

DisplayObject* displayOf(Avm2Vm& vm, const Avm2Value& self) { return thisDisplay(vm, self)->display; }

MovieClip* clipOf(Avm2Vm& vm, const Avm2Value& self)
{
    DisplayObject* d = displayOf(vm, self);
    return d && d->type() == DisplayObject::Type::Sprite ? static_cast<MovieClip*>(d) : nullptr;
}

Avm2Value displayValue(Avm2Vm& vm, DisplayObject* obj)
{
    Avm2Engine* engine = engineOf(vm);
    Avm2DisplayObject* o = obj ? (engine ? engine->objectFor(obj) : scriptOf(obj)) : nullptr;
    return o ? Avm2Value::object(o) : Avm2Value::null();
}

namespace {

constexpr double kPi = 3.14159265358979323846;

double finiteOr(double v, double fallback) { return std::isfinite(v) ? v : fallback; }

Avm2Value doName(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2DisplayObject* o = thisDisplay(vm, self);
    if (o->isStage)
        return Avm2Value::null();
    DisplayObject* d = o->display;
    return d ? Avm2Value::string(vm.newStringUtf8(d->name)) : Avm2Value::null();
}

Avm2Value doSetName(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2DisplayObject* o = thisDisplay(vm, self);
    DisplayObject* d = o->display;
    if (!d)
        return Avm2Value();
    Avm2Value v = vm.coerceString(argAt(args, argc, 0));
    // Objects the timeline placed keep the name it gave them, on a list or off it;
    // so do the roots of movies.
    Avm2Engine* engine = engineOf(vm);
    if (engine ? engine->madeByTimeline(d) : !d->scriptCreated)
        throwFlashError(vm, "IllegalOperationError", 2078);
    if (v.isNull())
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { u"name" });
    d->name = v.asString()->utf8();
    return Avm2Value();
}

/// A text field stands where its box's corner is (autosize may move it).
void boxOrigin(const DisplayObject* d, double& ox, double& oy)
{
    ox = oy = 0;
    if (d->type() == DisplayObject::Type::EditText)
        static_cast<const EditTextObject*>(d)->boxOrigin(ox, oy);
}

Avm2Value doX(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    DisplayObject* d = displayOf(vm, self);
    if (!d)
        return Avm2Value::fromInt(0);
    double ox, oy;
    boxOrigin(d, ox, oy);
    return Avm2Value::numberOrInt(std::round(d->matrix.mapX(ox, oy)) / 20.0);
}

Avm2Value doY(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    DisplayObject* d = displayOf(vm, self);
    if (!d)
        return Avm2Value::fromInt(0);
    double ox, oy;
    boxOrigin(d, ox, oy);
    return Avm2Value::numberOrInt(std::round(d->matrix.mapY(ox, oy)) / 20.0);
}

/// Pixels to whole twips as the player keeps them: cut towards zero, NaN to 0,
/// values beyond a 32-bit twips count to its lowest.
double twips(double px)
{
    double t = std::trunc(px * 20.0);
    if (std::isnan(t))
        return 0;
    if (t > 2147483647.0 || t < -2147483648.0)
        return -2147483648.0;
    return t;
}

/// x = / y =: the box's corner (where autosize moved it) goes to the point given.
template <bool X>
Avm2Value doSetPosition(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    if (DisplayObject* d = displayOf(vm, self)) {
        double ox, oy;
        boxOrigin(d, ox, oy);
        const double shift = X ? d->matrix.a * ox + d->matrix.c * oy : d->matrix.b * ox + d->matrix.d * oy;
        const double v = twips(vm.toNumber(argAt(args, argc, 0))) - std::round(shift);
        double& at = X ? d->matrix.tx : d->matrix.ty;
        if (at != v) {
            at = v;
            d->movie().invalidate();
        }
        d->scriptTransformed = true;
    }
    return Avm2Value();
}

Avm2Value doScaleX(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    DisplayObject* d = displayOf(vm, self);
    return Avm2Value::numberOrInt(d ? d->xScale() / 100.0 : 1);
}

Avm2Value doScaleY(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    DisplayObject* d = displayOf(vm, self);
    return Avm2Value::numberOrInt(d ? d->yScale() / 100.0 : 1);
}

Avm2Value doSetScaleX(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    if (DisplayObject* d = displayOf(vm, self)) {
        double v = vm.toNumber(argAt(args, argc, 0));
        d->setXScale(finiteOr(v, 0) * 100.0);
    }
    return Avm2Value();
}

Avm2Value doSetScaleY(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    if (DisplayObject* d = displayOf(vm, self)) {
        double v = vm.toNumber(argAt(args, argc, 0));
        d->setYScale(finiteOr(v, 0) * 100.0);
    }
    return Avm2Value();
}

Avm2Value doRotation(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    DisplayObject* d = displayOf(vm, self);
    return Avm2Value::numberOrInt(d ? d->rotation() : 0);
}

Avm2Value doSetRotation(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    if (DisplayObject* d = displayOf(vm, self)) {
        double v = vm.toNumber(argAt(args, argc, 0));
        // NaN is remembered as the rotation; the matrix stays as it was.
        Matrix m = d->matrix;
        d->setRotation(v);
        if (!std::isfinite(v))
            d->matrix = m;
    }
    return Avm2Value();
}

Avm2Value doAlpha(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    DisplayObject* d = displayOf(vm, self);
    return Avm2Value::numberOrInt(d ? d->cxform.am / 256.0 : 1);
}

Avm2Value doSetAlpha(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    if (DisplayObject* d = displayOf(vm, self)) {
        double v = vm.toNumber(argAt(args, argc, 0)) * 256.0;
        d->cxform.am = static_cast<int16_t>(std::isfinite(v) ? std::clamp(v, -32768.0, 32767.0) : 0);
        d->movie().invalidate();
    }
    return Avm2Value();
}

Avm2Value doVisible(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    DisplayObject* d = displayOf(vm, self);
    return Avm2Value::boolean(d ? d->visible : true);
}

Avm2Value doSetVisible(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    if (DisplayObject* d = displayOf(vm, self)) {
        bool v = vm.toBoolean(argAt(args, argc, 0));
        if (v != d->visible)
            d->movie().invalidate();
        d->visible = v;
    }
    return Avm2Value();
}

/// The object's bounds in its parent's space, pixels.
Rect boundsInParent(DisplayObject* d)
{
    Rect r = d->shownBoundsIn(d->matrix);
    return r.empty() ? Rect { 0, 0, 0, 0 } : r;
}

Avm2Value doWidth(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    DisplayObject* d = displayOf(vm, self);
    if (!d)
        return Avm2Value::fromInt(0);
    Rect r = boundsInParent(d);
    return Avm2Value::numberOrInt((r.xmax - r.xmin) / 20.0);
}

Avm2Value doHeight(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    DisplayObject* d = displayOf(vm, self);
    if (!d)
        return Avm2Value::fromInt(0);
    Rect r = boundsInParent(d);
    return Avm2Value::numberOrInt((r.ymax - r.ymin) / 20.0);
}

void setSize(DisplayObject* d, double px, bool width)
{
    // A size below zero changes nothing.
    if (!std::isfinite(px) || px < 0)
        return;
    Rect local = d->shownBounds();
    if (local.empty())
        return;
    // The new scale stretches the object's own box to the size asked for,
    // measured along the axes it is rotated to.
    double rad = d->rotation() * kPi / 180.0, cs = std::fabs(std::cos(rad)), sn = std::fabs(std::sin(rad));
    double lw = (local.xmax - local.xmin) / 20.0, lh = (local.ymax - local.ymin) / 20.0;
    double sx = d->xScale() / 100.0, sy = d->yScale() / 100.0;
    if (width) {
        double base = lw * cs + (lh * sy / std::max(std::fabs(sx), 1e-9)) * sn;
        if (base == 0 || !std::isfinite(px / base))
            return;
        d->setXScale(px / base * 100.0);
    } else {
        double base = lh * cs + (lw * sx / std::max(std::fabs(sy), 1e-9)) * sn;
        if (base == 0 || !std::isfinite(px / base))
            return;
        d->setYScale(px / base * 100.0);
    }
}

Avm2Value doSetWidth(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    if (DisplayObject* d = displayOf(vm, self))
        setSize(d, vm.toNumber(argAt(args, argc, 0)), true);
    return Avm2Value();
}

Avm2Value doSetHeight(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    if (DisplayObject* d = displayOf(vm, self))
        setSize(d, vm.toNumber(argAt(args, argc, 0)), false);
    return Avm2Value();
}

Avm2Value doParent(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2DisplayObject* o = thisDisplay(vm, self);
    Avm2Engine* engine = engineOf(vm);
    if (!engine || !o->display || o->isStage)
        return Avm2Value::null();
    Avm2DisplayObject* p = engine->parentOf(o->display);
    return p ? Avm2Value::object(p) : Avm2Value::null();
}

Avm2Value doRoot(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2DisplayObject* o = thisDisplay(vm, self);
    Avm2Engine* engine = engineOf(vm);
    if (!engine || !o->display)
        return Avm2Value::null();
    if (o->isStage)
        return self;
    const DisplayObject* top = o->display;
    while (top->parent) {
        // A button's states that are not shown are off the display list.
        if (top->parent->type() == DisplayObject::Type::Button
            && !static_cast<const ButtonObject*>(top->parent)->showsState(top))
            return Avm2Value::null();
        top = top->parent;
    }
    if (top == &engine->movie().root())
        return displayValue(vm, &engine->movie().root());
    if (top == &engine->stageClip())
        return Avm2Value::object(engine->stageObject());
    return Avm2Value::null();
}

Avm2Value doStage(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2DisplayObject* o = thisDisplay(vm, self);
    Avm2Engine* engine = engineOf(vm);
    if (!engine || !o->display)
        return Avm2Value::null();
    if (o->isStage || engine->onStage(o->display))
        return Avm2Value::object(engine->stageObject());
    return Avm2Value::null();
}

Avm2Value doLoaderInfo(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2DisplayObject* o = thisDisplay(vm, self);
    if (!o->parts[Avm2DisplayObject::LoaderInfoPart].isUndefined())
        return o->parts[Avm2DisplayObject::LoaderInfoPart];
    Avm2Engine* engine = engineOf(vm);
    Avm2FlashClasses& fc = flashClasses(vm);
    if (!engine || !o->display || !fc.makeLoaderInfo)
        return Avm2Value::null();
    // The root of the movie (and the stage) answer with the movie's own; others with their root's.
    const DisplayObject* top = o->display;
    while (top->parent)
        top = top->parent;
    if (o->isStage)
        return fc.makeLoaderInfo(vm, o);
    if (top == &engine->movie().root() || top == &engine->stageClip())
        return fc.makeLoaderInfo(vm, nullptr);
    return Avm2Value::null();
}

Avm2Value doMouseX(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    DisplayObject* d = displayOf(vm, self);
    if (!d)
        return Avm2Value::fromInt(0);
    Movie& m = d->movie();
    double mx = m.mouseX() > -1e8 ? m.mouseX() : 0, my = m.mouseY() > -1e8 ? m.mouseY() : 0;
    Matrix inv = d->worldMatrix().inverted();
    return Avm2Value::numberOrInt(std::round(inv.mapX(mx, my)) / 20.0);
}

Avm2Value doMouseY(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    DisplayObject* d = displayOf(vm, self);
    if (!d)
        return Avm2Value::fromInt(0);
    Movie& m = d->movie();
    double mx = m.mouseX() > -1e8 ? m.mouseX() : 0, my = m.mouseY() > -1e8 ? m.mouseY() : 0;
    Matrix inv = d->worldMatrix().inverted();
    return Avm2Value::numberOrInt(std::round(inv.mapY(mx, my)) / 20.0);
}

const char* const kBlendNames[] = { "normal", "normal", "layer", "multiply", "screen", "lighten", "darken",
    "difference", "add", "subtract", "invert", "alpha", "erase", "overlay", "hardlight", "shader" };

Avm2Value doBlendMode(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    DisplayObject* d = displayOf(vm, self);
    uint8_t b = d ? d->blendMode : 0;
    return vm.str(b < 16 ? kBlendNames[b] : "normal");
}

Avm2Value doSetBlendMode(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    DisplayObject* d = displayOf(vm, self);
    Avm2Value v = vm.coerceString(argAt(args, argc, 0));
    if (v.isNull())
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { u"blendMode" });
    std::string name = v.asString()->utf8();
    for (uint8_t i = 1; i < 16; ++i) {
        if (name == kBlendNames[i]) {
            if (d) {
                d->blendMode = i == 1 ? 0 : i;
                d->movie().invalidate();
            }
            return Avm2Value();
        }
    }
    vm.throwError(Avm2ErrorKind::ArgumentError, 2008, { u"blendMode" });
}

Avm2Value doCacheAsBitmap(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    DisplayObject* d = displayOf(vm, self);
    return Avm2Value::boolean(d && (d->cacheAsBitmap || !d->filters.empty()));
}

Avm2Value doSetCacheAsBitmap(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    if (DisplayObject* d = displayOf(vm, self)) {
        d->cacheAsBitmap = vm.toBoolean(argAt(args, argc, 0));
        d->movie().invalidate();
    }
    return Avm2Value();
}

Avm2Value doOpaqueBackground(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    DisplayObject* d = displayOf(vm, self);
    if (!d || !d->opaqueBackground)
        return Avm2Value::null();
    const Rgba& c = *d->opaqueBackground;
    return Avm2Value::fromUint((uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b);
}

Avm2Value doSetOpaqueBackground(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    if (DisplayObject* d = displayOf(vm, self)) {
        const Avm2Value& v = argAt(args, argc, 0);
        if (v.isNullish()) {
            d->opaqueBackground.reset();
        } else {
            uint32_t c = vm.toUint32(v);
            d->opaqueBackground = Rgba { uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), 255 };
        }
        d->movie().invalidate();
    }
    return Avm2Value();
}

Avm2Value doScrollRect(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    DisplayObject* d = displayOf(vm, self);
    if (!d || !d->scrollRect)
        return Avm2Value::null();
    const Rect& r = *d->scrollRect;
    return makeRectangle(vm, r.xmin, r.ymin, r.xmax - r.xmin, r.ymax - r.ymin);
}

Avm2Value doSetScrollRect(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    if (DisplayObject* d = displayOf(vm, self)) {
        const Avm2Value& v = argAt(args, argc, 0);
        if (v.isNullish()) {
            d->scrollRect.reset();
        } else {
            double x = vm.toNumber(vm.getPublic(v, "x")), y = vm.toNumber(vm.getPublic(v, "y"));
            double w = vm.toNumber(vm.getPublic(v, "width")), h = vm.toNumber(vm.getPublic(v, "height"));
            d->scrollRect = Rect { x, y, x + w, y + h };  // xmin, ymin, xmax, ymax
        }
        d->movie().invalidate();
    }
    return Avm2Value();
}

Avm2Value doTransform(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    thisDisplay(vm, self);
    Avm2Value arg = self;
    return vm.constructClass(flashClasses(vm).transform, &arg, 1);
}

Avm2Value doSetTransform(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    DisplayObject* d = displayOf(vm, self);
    const Avm2Value& t = argAt(args, argc, 0);
    if (t.isNullish())
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { u"transform" });
    Matrix m;
    ColorTransform c;
    bool hasM = readMatrix(vm, vm.getPublic(t, "matrix"), m);
    bool hasC = readColorTransform(vm, vm.getPublic(t, "colorTransform"), c);
    if (d) {
        if (hasM)
            d->setTimelineMatrix(m);
        if (hasC)
            d->cxform = c;
        d->scriptTransformed = true;
        d->movie().invalidate();
    }
    return Avm2Value();
}

Avm2Value doMask(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2DisplayObject* o = thisDisplay(vm, self);
    const Avm2Value& m = o->parts[Avm2DisplayObject::MaskPart];
    Avm2DisplayObject* md = asDisplay(m);
    if (!md || !md->display || !o->display || o->display->maskSerial != md->display->serial)
        return Avm2Value::null();
    return m;
}

Avm2Value doSetMask(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2DisplayObject* o = thisDisplay(vm, self);
    DisplayObject* d = o->display;
    Avm2DisplayObject* m = asDisplay(argAt(args, argc, 0));
    // Masks the timeline made stay as the timeline made them.
    if (d && (d->clipDepth > 0 || (m && m->display && m->display->clipDepth > 0)))
        return Avm2Value();
    // The old mask draws again.
    if (Avm2DisplayObject* old = asDisplay(o->parts[Avm2DisplayObject::MaskPart]); old && old->display)
        old->display->maskOfSerial = 0;
    o->parts[Avm2DisplayObject::MaskPart] = m ? Avm2Value::object(m) : Avm2Value::null();
    if (!d)
        return Avm2Value();
    if (m && m->display && m->display != d) {
        // One object per mask: the object it masked before goes unmasked.
        if (DisplayObject* other = d->movie().liveObject(m->display->maskOfSerial); other && other != d)
            other->maskSerial = 0;
        d->maskSerial = m->display->serial;
        m->display->maskOfSerial = d->serial;
    } else {
        d->maskSerial = 0;
    }
    d->movie().invalidate();
    return Avm2Value();
}

Avm2Value doLocalToGlobal(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    DisplayObject* d = displayOf(vm, self);
    double x, y;
    readPoint(vm, argAt(args, argc, 0), x, y);
    if (!d)
        return makePoint(vm, x, y);
    Matrix w = d->worldMatrix();
    double tx = x * 20, ty = y * 20;
    return makePoint(vm, std::round(w.mapX(tx, ty)) / 20.0, std::round(w.mapY(tx, ty)) / 20.0);
}

Avm2Value doGlobalToLocal(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    DisplayObject* d = displayOf(vm, self);
    double x, y;
    readPoint(vm, argAt(args, argc, 0), x, y);
    if (!d)
        return makePoint(vm, x, y);
    Matrix inv = d->worldMatrix().inverted();
    double tx = x * 20, ty = y * 20;
    return makePoint(vm, std::round(inv.mapX(tx, ty)) / 20.0, std::round(inv.mapY(tx, ty)) / 20.0);
}

Avm2Value boundsIn(Avm2Vm& vm, const Avm2Value& self, const Avm2Value& target)
{
    DisplayObject* d = displayOf(vm, self);
    if (!d)
        return makeRectangle(vm, 0, 0, 0, 0);
    Matrix toTarget = d->worldMatrix();
    if (Avm2DisplayObject* t = asDisplay(target); t && t->display && !t->isStage)
        toTarget = t->display->worldMatrix().inverted() * toTarget;
    else if (target.isNullish())
        toTarget = d->worldMatrix();
    Rect r = d->shownBoundsIn(toTarget);
    if (r.empty()) {
        // An empty object sits where its origin is.
        double x = toTarget.tx, y = toTarget.ty;
        return makeRectangle(vm, x / 20.0, y / 20.0, 0, 0);
    }
    // The player measures in pixels: the size is the difference of the edges.
    return makeRectangle(vm, r.xmin / 20.0, r.ymin / 20.0, r.xmax / 20.0 - r.xmin / 20.0, r.ymax / 20.0 - r.ymin / 20.0);
}

Avm2Value doGetBounds(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    return boundsIn(vm, self, argAt(args, argc, 0));
}

Avm2Value doHitTestObject(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    DisplayObject* d = displayOf(vm, self);
    Avm2DisplayObject* other = asDisplay(argAt(args, argc, 0));
    if (!other)
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { u"obj" });
    if (!d || !other->display)
        return Avm2Value::boolean(false);
    Rect a = d->shownBoundsIn(d->worldMatrix()), b = other->display->shownBoundsIn(other->display->worldMatrix());
    if (a.empty() || b.empty())
        return Avm2Value::boolean(false);
    return Avm2Value::boolean(a.xmin <= b.xmax && b.xmin <= a.xmax && a.ymin <= b.ymax && b.ymin <= a.ymax);
}

Avm2Value doHitTestPoint(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    DisplayObject* d = displayOf(vm, self);
    if (!d)
        return Avm2Value::boolean(false);
    double x = vm.toNumber(argAt(args, argc, 0)) * 20, y = vm.toNumber(argAt(args, argc, 1)) * 20;
    bool shape = vm.toBoolean(argAt(args, argc, 2));
    Matrix w = d->worldMatrix();
    if (shape) {
        Matrix inv = w.inverted();
        return Avm2Value::boolean(d->hitTest(inv.mapX(x, y), inv.mapY(x, y)));
    }
    Rect r = d->shownBoundsIn(w);
    return Avm2Value::boolean(!r.empty() && x >= r.xmin && x <= r.xmax && y >= r.ymin && y <= r.ymax);
}

template <double Avm2DisplayObject::*Field>
Avm2Value doPlain(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return Avm2Value::numberOrInt(thisDisplay(vm, self)->*Field);
}

template <double Avm2DisplayObject::*Field>
Avm2Value doSetPlain(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    thisDisplay(vm, self)->*Field = vm.toNumber(argAt(args, argc, 0));
    return Avm2Value();
}

template <int Part>
Avm2Value doPart(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    const Avm2Value& v = thisDisplay(vm, self)->parts[Part];
    return v.isUndefined() ? Avm2Value::null() : v;
}

template <int Part>
Avm2Value doSetPart(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    thisDisplay(vm, self)->parts[Part] = argAt(args, argc, 0);
    return Avm2Value();
}

Avm2Value doScale9Grid(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    thisDisplay(vm, self);
    return Avm2Value::null();
}

Avm2Value doIgnore(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    thisDisplay(vm, self);
    return Avm2Value();
}

Avm2Value doInit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2DisplayObject* o = asDisplay(self);
    if (!o)
        return Avm2Value();
    Avm2ClassObject* cls = o->instanceClass();
    Avm2FlashClasses& fc = flashClasses(vm);
    // DisplayObject itself and its abstract subclasses cannot be made with new.
    for (Avm2ClassObject* c = cls; c; c = c->base) {
        if (c->unit)
            continue;
        if (c == fc.displayObject || c == fc.interactiveObject || c == fc.container)
            if (!o->display)
                vm.throwError(Avm2ErrorKind::ArgumentError, 2012, { std::u16string(c->name->view()) + u"$" });
        break;
    }
    o->constructed = true;
    o->initialized = true;
    Avm2Engine* engine = engineOf(vm);
    if (!engine)
        return Avm2Value();
    if (!o->display)
        engine->makeDisplay(o);
    engine->constructChildren(o);
    return Avm2Value();
}

Avm2Object* makeDisplayObject(Avm2Vm& vm, Avm2ClassObject* cls)
{
    // DisplayObject, InteractiveObject and DisplayObjectContainer, and classes made
    // straight from them, cannot be made: new fails before any constructor runs.
    Avm2ClassObject* native = cls;
    while (native && native->unit)
        native = native->base;
    Avm2FlashClasses& fc = flashClasses(vm);
    if (native && (native == fc.displayObject || native == fc.interactiveObject || native == fc.container))
        vm.throwError(Avm2ErrorKind::ArgumentError, 2012, { std::u16string(cls->name->view()) + u"$" });
    return vm.heap().make<Avm2DisplayObject>(cls->instanceTraits.get(), cls->prototype);
}

bool toStage(Avm2Vm&, const Avm2Value& target, double& x, double& y)
{
    Avm2DisplayObject* d = asDisplay(target);
    if (d && d->isStage)
        return true;
    if (!d || !d->display)
        return false;
    Matrix w = d->display->worldMatrix();
    double tx = x * 20, ty = y * 20;
    x = w.mapX(tx, ty) / 20.0;
    y = w.mapY(tx, ty) / 20.0;
    return true;
}

}  // namespace

void installDisplayObjectClass(Avm2Vm& vm)
{
    Avm2FlashClasses& fc = flashClasses(vm);
    Avm2ClassBuilder ib(vm, "flash.display::IBitmapDrawable", nullptr);
    ib.cls()->instanceTraits->isInterface = true;
    Avm2ClassObject* drawable = ib.done();

    Avm2ClassBuilder b(vm, "flash.display::DisplayObject", fc.eventDispatcher);
    b.factory(makeDisplayObject)
        .init(doInit)
        .getter("name", doName)
        .setter("name", doSetName)
        .getter("x", doX)
        .setter("x", doSetPosition<true>)
        .getter("y", doY)
        .setter("y", doSetPosition<false>)
        .getter("z", doPlain<&Avm2DisplayObject::z>)
        .setter("z", doSetPlain<&Avm2DisplayObject::z>)
        .getter("scaleX", doScaleX)
        .setter("scaleX", doSetScaleX)
        .getter("scaleY", doScaleY)
        .setter("scaleY", doSetScaleY)
        .getter("scaleZ", doPlain<&Avm2DisplayObject::scaleZ>)
        .setter("scaleZ", doSetPlain<&Avm2DisplayObject::scaleZ>)
        .getter("rotation", doRotation)
        .setter("rotation", doSetRotation)
        .getter("rotationX", doPlain<&Avm2DisplayObject::rotationX>)
        .setter("rotationX", doSetPlain<&Avm2DisplayObject::rotationX>)
        .getter("rotationY", doPlain<&Avm2DisplayObject::rotationY>)
        .setter("rotationY", doSetPlain<&Avm2DisplayObject::rotationY>)
        .getter("rotationZ", doPlain<&Avm2DisplayObject::rotationZ>)
        .setter("rotationZ", doSetPlain<&Avm2DisplayObject::rotationZ>)
        .getter("alpha", doAlpha)
        .setter("alpha", doSetAlpha)
        .getter("visible", doVisible)
        .setter("visible", doSetVisible)
        .getter("width", doWidth)
        .setter("width", doSetWidth)
        .getter("height", doHeight)
        .setter("height", doSetHeight)
        .getter("parent", doParent)
        .getter("root", doRoot)
        .getter("stage", doStage)
        .getter("loaderInfo", doLoaderInfo)
        .getter("mouseX", doMouseX)
        .getter("mouseY", doMouseY)
        .getter("filters", displayFilters)
        .setter("filters", setDisplayFilters)
        .getter("blendMode", doBlendMode)
        .setter("blendMode", doSetBlendMode)
        .getter("blendShader", doPart<Avm2DisplayObject::ExtraPart>)
        .setter("blendShader", doSetPart<Avm2DisplayObject::ExtraPart>)
        .getter("cacheAsBitmap", doCacheAsBitmap)
        .setter("cacheAsBitmap", doSetCacheAsBitmap)
        .getter("cacheAsBitmapMatrix", doPart<Avm2DisplayObject::ExtraPart>)
        .setter("cacheAsBitmapMatrix", doIgnore)
        .getter("opaqueBackground", doOpaqueBackground)
        .setter("opaqueBackground", doSetOpaqueBackground)
        .getter("scrollRect", doScrollRect)
        .setter("scrollRect", doSetScrollRect)
        .getter("scale9Grid", doScale9Grid)
        .setter("scale9Grid", doIgnore)
        .getter("transform", doTransform)
        .setter("transform", doSetTransform)
        .getter("mask", doMask)
        .setter("mask", doSetMask)
        .getter("accessibilityProperties", doPart<Avm2DisplayObject::AccessibilityPart>)
        .setter("accessibilityProperties", doSetPart<Avm2DisplayObject::AccessibilityPart>)
        .getter("metaData", doPart<Avm2DisplayObject::ExtraPart>)
        .setter("metaData", doSetPart<Avm2DisplayObject::ExtraPart>)
        .method("localToGlobal", doLocalToGlobal, 1)
        .needs(1)
        .method("globalToLocal", doGlobalToLocal, 1)
        .needs(1)
        .method("getBounds", doGetBounds, 1)
        .method("getRect", doGetBounds, 1)
        .method("hitTestObject", doHitTestObject, 1)
        .needs(1)
        .method("hitTestPoint", doHitTestPoint, 2)
        .needs(2);
    b.cls()->interfaces.push_back(drawable);
    fc.displayObject = b.done();
    fc.toStage = toStage;
}

}  // namespace player
