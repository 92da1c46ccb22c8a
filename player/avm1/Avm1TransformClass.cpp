// flash.geom.Transform: each read makes a new Matrix, ColorTransform or
// Rectangle from the clip as it is now; matrix and colorTransform take only
// objects of their classes and change the clip at once.
#include "player/avm1/Avm1TransformClass.h"

#include "player/avm1/Avm1Builtins.h"
#include "player/avm1/Avm1Function.h"
#include "player/avm1/Avm1Host.h"
#include "player/avm1/Avm1Interpreter.h"
#include "player/avm1/Avm1TransformObject.h"
#include "player/swf/FlashText.h"

#include <cmath>
#include <cstdint>

namespace player {

namespace {

const char* const kMatrixFields[] = {"a", "b", "c", "d", "tx", "ty"};
const char* const kColorFields[] = {"redMultiplier", "greenMultiplier", "blueMultiplier", "alphaMultiplier",
                                    "redOffset", "greenOffset", "blueOffset", "alphaOffset"};

Avm1Object* geomClass(Avm1Interpreter& vm, const char* name)
{
    Avm1Object* flash = vm.global()->get(vm, "flash").asObject();
    Avm1Object* geom = flash ? flash->get(vm, "geom").asObject() : nullptr;
    return geom ? geom->get(vm, name).asObject() : nullptr;
}

bool isClip(const Avm1Value& v)
{
    Avm1Object* o = v.asObject();
    return o && o->kind() == Avm1Kind::Clip;
}

// The clip of a Transform, or null for anything else.
Avm1Object* clipOf(const Avm1Value& v)
{
    auto* t = dynamic_cast<Avm1TransformObject*>(v.asObject());
    return t ? t->clip : nullptr;
}

Avm1Value newTransform(Avm1Interpreter& vm, Avm1Object* clip)
{
    Avm1Object* cls = geomClass(vm, "Transform");
    if (!cls)
        return {};
    std::vector<Avm1Value> args {Avm1Value(clip)};
    return vm.construct(Avm1Value(cls), args);
}

Avm1Value transformCtor(Avm1CallArgs& c)
{
    // Only a movie clip has a transform: anything else gives no object at all.
    if (!isClip(c.arg(0))) {
        c.refused = true;
        return {};
    }
    Avm1Object* self = c.thisObject();
    auto* t = c.vm.make<Avm1TransformObject>(self ? self->proto() : nullptr, c.arg(0).asObject());
    if (self)
        for (const Avm1Property& p : self->ownProperties())
            t->defineValue(p.name, p.value, p.flags);
    return Avm1Value(t);
}

Avm1Value makeMatrix(Avm1Interpreter& vm, const double* six)
{
    std::vector<Avm1Value> args;
    for (int i = 0; i < 6; ++i)
        args.emplace_back(six[i]);
    return vm.construct(Avm1Value(geomClass(vm, "Matrix")), args);
}

Avm1Value makeColorTransform(Avm1Interpreter& vm, const double* eight)
{
    std::vector<Avm1Value> args;
    for (int i = 0; i < 8; ++i)
        args.emplace_back(i < 4 ? eight[i] / 256 : eight[i]);
    return vm.construct(Avm1Value(geomClass(vm, "ColorTransform")), args);
}

Avm1Value getMatrix(Avm1CallArgs& c, bool concatenated)
{
    double m[6];
    Avm1Object* clip = clipOf(c.thisValue);
    if (!clip || !c.vm.host().matrix(clip, concatenated, m))
        return {};
    return makeMatrix(c.vm, m);
}

Avm1Value transformMatrix(Avm1CallArgs& c) { return getMatrix(c, false); }
Avm1Value transformConcatenatedMatrix(Avm1CallArgs& c) { return getMatrix(c, true); }

Avm1Value transformSetMatrix(Avm1CallArgs& c)
{
    Avm1Object* clip = clipOf(c.thisValue);
    if (!clip || !c.vm.instanceOf(c.arg(0), geomClass(c.vm, "Matrix")))
        return {};
    double m[6];
    for (int i = 0; i < 6; ++i)
        m[i] = c.vm.toNumber(c.vm.getMember(c.arg(0), kMatrixFields[i]));
    c.vm.host().setMatrix(clip, m);
    return {};
}

Avm1Value transformColorTransform(Avm1CallArgs& c)
{
    double cx[8];
    Avm1Object* clip = clipOf(c.thisValue);
    if (!clip || !c.vm.host().getColorTransform(clip, cx))
        return {};
    return makeColorTransform(c.vm, cx);
}

Avm1Value transformConcatenatedColorTransform(Avm1CallArgs& c)
{
    double cx[8];
    Avm1Object* clip = clipOf(c.thisValue);
    if (!clip || !c.vm.host().getColorTransform(clip, cx))
        return {};
    // The clip's own first, then each parent's over it, every step kept in the
    // 16-bit fields (multipliers in 8.8 fixed point) that wrap around.
    auto field = [](double v) { return static_cast<double>(static_cast<int16_t>(static_cast<uint16_t>(avm1::toInt32(std::floor(v))))); };
    for (Avm1Object* p = c.vm.host().parentOf(clip); p; p = c.vm.host().parentOf(p)) {
        double pc[8];
        if (!c.vm.host().getColorTransform(p, pc))
            break;
        for (int i = 0; i < 4; ++i) {
            cx[i + 4] = field(cx[i + 4] * pc[i] / 256 + pc[i + 4]);
            cx[i] = field(cx[i] * pc[i] / 256);
        }
    }
    return makeColorTransform(c.vm, cx);
}

Avm1Value transformSetColorTransform(Avm1CallArgs& c)
{
    Avm1Object* clip = clipOf(c.thisValue);
    if (!clip || !c.vm.instanceOf(c.arg(0), geomClass(c.vm, "ColorTransform")))
        return {};
    double cx[8];
    for (int i = 0; i < 8; ++i) {
        // Kept as 16-bit fields (multipliers in 8.8 fixed point) that wrap.
        const double n = c.vm.toNumber(c.vm.getMember(c.arg(0), kColorFields[i]));
        const double raw = i < 4 ? n * 256 : n;
        cx[i] = static_cast<int16_t>(static_cast<uint16_t>(avm1::toInt32(raw)));
    }
    c.vm.host().setColorTransform(clip, cx);
    return {};
}

Avm1Value transformPixelBounds(Avm1CallArgs& c)
{
    Avm1Object* clip = clipOf(c.thisValue);
    Avm1Rect r;
    if (!clip || !c.vm.host().stageBounds(clip, r))
        return {};
    std::vector<Avm1Value> args {Avm1Value(r.xMin), Avm1Value(r.yMin), Avm1Value(r.xMax - r.xMin),
                                 Avm1Value(r.yMax - r.yMin)};
    return c.vm.construct(Avm1Value(geomClass(c.vm, "Rectangle")), args);
}

Avm1Value clipTransform(Avm1CallArgs& c)
{
    if (!isClip(c.thisValue))
        return {};
    return newTransform(c.vm, c.thisObject());
}

Avm1Value clipSetTransform(Avm1CallArgs& c)
{
    // Another clip's Transform gives this clip that clip's matrix and colours.
    Avm1Object* from = clipOf(c.arg(0));
    if (!isClip(c.thisValue) || !from)
        return {};
    double m[6], cx[8];
    if (c.vm.host().matrix(from, false, m))
        c.vm.host().setMatrix(c.thisObject(), m);
    if (c.vm.host().getColorTransform(from, cx))
        c.vm.host().setColorTransform(c.thisObject(), cx);
    return {};
}

}  // namespace

void avm1InstallTransform(Avm1Interpreter& vm, Avm1Object* geom)
{
    Avm1Function* cls = vm.defineClass(geom, "Transform", transformCtor, transformCtor, nullptr);
    Avm1Object* proto = cls->get(vm, "prototype").asObject();
    struct Field {
        const char* name;
        Avm1NativeFn get;
        Avm1NativeFn set;
    };
    const Field fields[] = {
        {"matrix", transformMatrix, transformSetMatrix},
        {"concatenatedMatrix", transformConcatenatedMatrix, nullptr},
        {"colorTransform", transformColorTransform, transformSetColorTransform},
        {"concatenatedColorTransform", transformConcatenatedColorTransform, nullptr},
        {"pixelBounds", transformPixelBounds, nullptr},
    };
    for (const Field& f : fields)
        proto->defineAccessor(f.name, vm.newNative(f.get), f.set ? vm.newNative(f.set) : nullptr, 0);
    if (Avm1Object* clipProto = vm.builtins().movieClipProto)
        clipProto->defineAccessor("transform", vm.newNative(clipTransform), vm.newNative(clipSetTransform),
                                  kAvm1DontEnum | kAvm1DontDelete | kAvm1Version8);
}

}  // namespace player
