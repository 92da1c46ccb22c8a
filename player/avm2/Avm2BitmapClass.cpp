// flash.display.Bitmap: a display object showing the pixels of a BitmapData
// (the engine's BitmapDisplayObject), with its smoothing and pixel snapping.

#include "player/avm2/Avm2FlashClasses.h"

#include "player/avm2/Avm2BitmapDataObject.h"
#include "player/avm2/Avm2Builtins.h"
#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2ClassObject.h"
#include "player/avm2/Avm2DisplayAccess.h"
#include "player/avm2/Avm2String.h"
#include "player/display/BitmapDisplayObject.h"

namespace player {

namespace {

BitmapDisplayObject* bitmapOf(Avm2Vm& vm, const Avm2Value& self)
{
    DisplayObject* d = thisDisplay(vm, self, u"flash.display.Bitmap")->display;
    return d && d->type() == DisplayObject::Type::Bitmap ? static_cast<BitmapDisplayObject*>(d) : nullptr;
}

Avm2Value bmData(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2DisplayObject* o = thisDisplay(vm, self);
    BitmapDisplayObject* b = bitmapOf(vm, self);
    if (!b || !b->surface())
        return Avm2Value::null();
    // One BitmapData object per picture, so that reading twice gives the same object.
    Avm2Value& cached = o->parts[Avm2DisplayObject::ExtraPart];
    if (Avm2BitmapDataObject* c = asBitmapData(cached); c && c->surface == b->surface())
        return cached;
    cached = makeBitmapData(vm, b->surface());
    return cached;
}

Avm2Value bmSetData(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2DisplayObject* o = thisDisplay(vm, self);
    BitmapDisplayObject* b = bitmapOf(vm, self);
    const Avm2Value& v = argAt(args, argc, 0);
    Avm2BitmapDataObject* data = asBitmapData(v);
    if (!v.isNullish() && !data)
        vm.throwError(Avm2ErrorKind::TypeError, 1034, { vm.describe(v), u"flash.display.BitmapData" });
    o->parts[Avm2DisplayObject::ExtraPart] = data ? v : Avm2Value::null();
    if (b)
        b->setSurface(data ? data->surface : nullptr);
    return Avm2Value();
}

Avm2Value bmSmoothing(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    BitmapDisplayObject* b = bitmapOf(vm, self);
    return Avm2Value::boolean(b && b->smoothing());
}

Avm2Value bmSetSmoothing(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    if (BitmapDisplayObject* b = bitmapOf(vm, self))
        b->setSmoothing(vm.toBoolean(argAt(args, argc, 0)));
    return Avm2Value();
}

Avm2Value bmSnapping(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    const Avm2Value& v = thisDisplay(vm, self)->parts[Avm2DisplayObject::AccessibilityPart];
    return v.isString() ? v : vm.str("auto");
}

Avm2Value bmSetSnapping(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2DisplayObject* o = thisDisplay(vm, self);
    std::string v = argAt(args, argc, 0).isNullish() ? "" : vm.toString(args[0])->utf8();
    if (v != "auto" && v != "always" && v != "never")
        vm.throwError(Avm2ErrorKind::ArgumentError, 2008, { u"pixelSnapping" });
    o->parts[Avm2DisplayObject::AccessibilityPart] = vm.str(v);
    return Avm2Value();
}

Avm2Value bmInit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2DisplayObject* o = asDisplay(self);
    if (!o)
        return Avm2Value();
    o->constructed = true;
    Avm2Engine* engine = engineOf(vm);
    if (engine && !o->display)
        engine->makeDisplay(o);
    if (argc > 0 && !args[0].isNullish()) {
        bmSetData(vm, self, args, 1);
    } else if (BitmapDisplayObject* b = bitmapOf(vm, self)) {
        // A new Bitmap without data shows none (bitmapData is null); one
        // placed with a symbol's pixels keeps them.
        if (b->surface() && b->surface()->w == 0 && b->surface()->h == 0 && !b->surface()->disposed)
            b->setSurface(nullptr);
    }
    if (argc > 1 && !args[1].isNullish())
        bmSetSnapping(vm, self, args + 1, 1);
    if (argc > 2)
        bmSetSmoothing(vm, self, args + 2, 1);
    return Avm2Value();
}

}  // namespace

void installBitmapClass(Avm2Vm& vm)
{
    Avm2FlashClasses& fc = flashClasses(vm);
    Avm2ClassBuilder b(vm, "flash.display::Bitmap", fc.displayObject);
    b.init(bmInit)
        .getter("bitmapData", bmData)
        .setter("bitmapData", bmSetData)
        .getter("smoothing", bmSmoothing)
        .setter("smoothing", bmSetSmoothing)
        .getter("pixelSnapping", bmSnapping)
        .setter("pixelSnapping", bmSetSnapping);
    fc.bitmap = b.done();
}

}  // namespace player
