// flash.display.Graphics: the drawing API of Sprite and Shape (lineStyle,
// fills, pen moves, rectangles, circles, ellipses and rounded rectangles),
// drawn into the display object's Drawing in twips.

#include "player/avm2/Avm2Builtins.h"

#include "player/avm2/Avm2ArrayObject.h"
#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2DisplayObject.h"
#include "player/avm2/Avm2Engine.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2Vm.h"
#include "player/display/Movie.h"
#include "player/display/MovieClip.h"

#include <algorithm>
#include <cmath>

namespace player {

namespace {

class GraphicsObject : public Avm2Object {
public:
    GraphicsObject(const Avm2Traits* t, Avm2Object* proto) : Avm2Object(t, proto, Avm2ObjectKind::Native) { }
    Avm2DisplayObject* owner = nullptr;
    void trace(Avm2Heap& heap) const override
    {
        Avm2Object::trace(heap);
        heap.mark(owner);
    }
    size_t cellBytes() const override { return sizeof(*this); }
};

Avm2Object* makeGraphics(Avm2Vm& vm, Avm2ClassObject* cls)
{
    return vm.heap().make<GraphicsObject>(cls->instanceTraits.get(), cls->prototype);
}

Drawing* drawingOf(const Avm2Value& self)
{
    Avm2Object* o = self.objectOrNull();
    auto* g = dynamic_cast<GraphicsObject*>(o);
    if (!g || !g->owner || !g->owner->display || g->owner->display->type() != DisplayObject::Type::Sprite)
        return nullptr;
    auto* clip = static_cast<MovieClip*>(g->owner->display);
    clip->movie().invalidate();
    return &clip->drawing();
}

double num(Avm2Vm& vm, const Avm2Value* args, uint32_t argc, uint32_t i, double dflt = 0)
{
    if (i >= argc || args[i].isUndefined())
        return dflt;
    double d = vm.toNumber(args[i]);
    return std::isfinite(d) ? d : dflt;
}

Rgba colorOf(Avm2Vm& vm, const Avm2Value* args, uint32_t argc, uint32_t colorAt, uint32_t alphaAt)
{
    uint32_t c = colorAt < argc ? vm.toUint32(args[colorAt]) : 0;
    double a = std::clamp(num(vm, args, argc, alphaAt, 1.0), 0.0, 1.0);
    return Rgba { static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c),
        static_cast<uint8_t>(std::lround(a * 255)) };
}

Avm2Value gClear(Avm2Vm&, const Avm2Value& s, const Avm2Value*, uint32_t)
{
    if (Drawing* d = drawingOf(s))
        d->clear();
    return Avm2Value();
}

Avm2Value gBeginFill(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* args, uint32_t argc)
{
    if (Drawing* d = drawingOf(s)) {
        FillStyle f;
        f.kind = FillStyle::Solid;
        f.color = colorOf(vm, args, argc, 0, 1);
        d->beginFill(f);
    }
    return Avm2Value();
}

Avm2Value gBeginGradientFill(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* args, uint32_t argc)
{
    // Gradients show as their first colour for now.
    if (Drawing* d = drawingOf(s)) {
        FillStyle f;
        f.kind = FillStyle::Solid;
        Avm2ArrayObject* colors = asArray(argAt(args, argc, 1));
        Avm2ArrayObject* alphas = asArray(argAt(args, argc, 2));
        Avm2Value c[2] = { colors && colors->length() ? colors->get(0) : Avm2Value::fromInt(0),
            alphas && alphas->length() ? alphas->get(0) : Avm2Value::fromInt(1) };
        f.color = colorOf(vm, c, 2, 0, 1);
        d->beginFill(f);
    }
    return Avm2Value();
}

Avm2Value gEndFill(Avm2Vm&, const Avm2Value& s, const Avm2Value*, uint32_t)
{
    if (Drawing* d = drawingOf(s))
        d->endFill();
    return Avm2Value();
}

Avm2Value gLineStyle(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* args, uint32_t argc)
{
    Drawing* d = drawingOf(s);
    if (!d)
        return Avm2Value();
    if (argc == 0 || args[0].isUndefined() || (args[0].isNumber() && std::isnan(args[0].numberValue()))) {
        d->lineStyle(std::nullopt);
        return Avm2Value();
    }
    LineStyle l;
    l.width = std::clamp(num(vm, args, argc, 0), 0.0, 255.0) * 20;
    l.color = colorOf(vm, args, argc, 1, 2);
    l.pixelHinting = vm.toBoolean(argAt(args, argc, 3));
    if (argc > 5 && args[5].isString()) {
        std::u16string_view cap = args[5].asString()->view();
        l.startCap = l.endCap = cap == u"none" ? LineStyle::NoCap : cap == u"square" ? LineStyle::SquareCap : LineStyle::RoundCap;
    }
    if (argc > 6 && args[6].isString()) {
        std::u16string_view join = args[6].asString()->view();
        l.join = join == u"bevel" ? LineStyle::BevelJoin : join == u"miter" ? LineStyle::MiterJoin : LineStyle::RoundJoin;
    }
    l.miterLimit = num(vm, args, argc, 7, 3);
    d->lineStyle(l);
    return Avm2Value();
}

Avm2Value gMoveTo(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* args, uint32_t argc)
{
    if (Drawing* d = drawingOf(s))
        d->moveTo(num(vm, args, argc, 0) * 20, num(vm, args, argc, 1) * 20);
    return Avm2Value();
}

Avm2Value gLineTo(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* args, uint32_t argc)
{
    if (Drawing* d = drawingOf(s))
        d->lineTo(num(vm, args, argc, 0) * 20, num(vm, args, argc, 1) * 20);
    return Avm2Value();
}

Avm2Value gCurveTo(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* args, uint32_t argc)
{
    if (Drawing* d = drawingOf(s))
        d->curveTo(num(vm, args, argc, 0) * 20, num(vm, args, argc, 1) * 20, num(vm, args, argc, 2) * 20,
            num(vm, args, argc, 3) * 20);
    return Avm2Value();
}

Avm2Value gDrawRect(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* args, uint32_t argc)
{
    if (Drawing* d = drawingOf(s)) {
        double x = num(vm, args, argc, 0) * 20, y = num(vm, args, argc, 1) * 20;
        double w = num(vm, args, argc, 2) * 20, h = num(vm, args, argc, 3) * 20;
        d->moveTo(x, y);
        d->lineTo(x + w, y);
        d->lineTo(x + w, y + h);
        d->lineTo(x, y + h);
        d->lineTo(x, y);
    }
    return Avm2Value();
}

/// An ellipse as eight quadratic curves, starting and ending at its right end.
void ellipse(Drawing* d, double cx, double cy, double rx, double ry)
{
    // Each control point lies on the tangents of its arc's ends.
    const double r = 1 / std::cos(M_PI / 8);
    d->moveTo(cx + rx, cy);
    for (int i = 0; i < 8; ++i) {
        double a0 = i * M_PI / 4, a1 = (i + 1) * M_PI / 4, am = (a0 + a1) / 2;
        d->curveTo(cx + std::cos(am) * rx * r, cy + std::sin(am) * ry * r, cx + std::cos(a1) * rx, cy + std::sin(a1) * ry);
    }
}

Avm2Value gDrawCircle(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* args, uint32_t argc)
{
    if (Drawing* d = drawingOf(s)) {
        double r = num(vm, args, argc, 2) * 20;
        ellipse(d, num(vm, args, argc, 0) * 20, num(vm, args, argc, 1) * 20, r, r);
    }
    return Avm2Value();
}

Avm2Value gDrawEllipse(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* args, uint32_t argc)
{
    if (Drawing* d = drawingOf(s)) {
        double w = num(vm, args, argc, 2) * 20, h = num(vm, args, argc, 3) * 20;
        ellipse(d, num(vm, args, argc, 0) * 20 + w / 2, num(vm, args, argc, 1) * 20 + h / 2, w / 2, h / 2);
    }
    return Avm2Value();
}

Avm2Value gDrawRoundRect(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* args, uint32_t argc)
{
    Drawing* d = drawingOf(s);
    if (!d)
        return Avm2Value();
    double x = num(vm, args, argc, 0) * 20, y = num(vm, args, argc, 1) * 20;
    double w = num(vm, args, argc, 2) * 20, h = num(vm, args, argc, 3) * 20;
    double ew = std::min(num(vm, args, argc, 4) * 20, w), eh = std::min(num(vm, args, argc, 5, num(vm, args, argc, 4)) * 20, h);
    double rx = ew / 2, ry = eh / 2;
    d->moveTo(x + rx, y);
    d->lineTo(x + w - rx, y);
    d->curveTo(x + w, y, x + w, y + ry);
    d->lineTo(x + w, y + h - ry);
    d->curveTo(x + w, y + h, x + w - rx, y + h);
    d->lineTo(x + rx, y + h);
    d->curveTo(x, y + h, x, y + h - ry);
    d->lineTo(x, y + ry);
    d->curveTo(x, y, x + rx, y);
    return Avm2Value();
}

Avm2Value gNothing(Avm2Vm&, const Avm2Value&, const Avm2Value*, uint32_t)
{
    return Avm2Value();
}

}  // namespace

Avm2Value graphicsFor(Avm2Vm& vm, Avm2DisplayObject* owner)
{
    if (owner->graphics)
        return Avm2Value::object(owner->graphics);
    Avm2Value cls = vm.getDefinition(u"flash.display::Graphics");
    auto* g = static_cast<GraphicsObject*>(vm.createInstance(static_cast<Avm2ClassObject*>(cls.asObject())));
    g->owner = owner;
    owner->graphics = g;
    return Avm2Value::object(g);
}

void installGraphicsClass(Avm2Vm& vm)
{
    Avm2ClassBuilder b(vm, "flash.display::Graphics", vm.builtins().objectClass, false, true);
    b.factory(makeGraphics)
        .method("clear", gClear, 0)
        .method("beginFill", gBeginFill, 2).needs(1)
        .method("beginGradientFill", gBeginGradientFill, 8).needs(4)
        .method("beginBitmapFill", gNothing, 4).needs(1)
        .method("endFill", gEndFill, 0)
        .method("lineStyle", gLineStyle, 8)
        .method("lineGradientStyle", gNothing, 8).needs(4)
        .method("lineBitmapStyle", gNothing, 4).needs(1)
        .method("moveTo", gMoveTo, 2).needs(2)
        .method("lineTo", gLineTo, 2).needs(2)
        .method("curveTo", gCurveTo, 4).needs(4)
        .method("drawRect", gDrawRect, 4).needs(4)
        .method("drawCircle", gDrawCircle, 3).needs(3)
        .method("drawEllipse", gDrawEllipse, 4).needs(4)
        .method("drawRoundRect", gDrawRoundRect, 6).needs(5);
    b.done();
}

}  // namespace player
