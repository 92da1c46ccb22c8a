// flash.display.Graphics: the drawing methods of a Sprite or Shape over
// the engine's Drawing (player/render/Drawing.h): line styles, solid,
// gradient and bitmap fills, pen moves, curves, and the shapes drawRect,
// drawRoundRect, drawCircle, drawEllipse and drawPath make of them.

#include "player/avm2/Avm2FlashClasses.h"
#include "player/avm2/Avm2GraphicsData.h"

#include "player/avm2/Avm2ArrayObject.h"
#include "player/avm2/Avm2Builtins.h"
#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2ClassObject.h"
#include "player/avm2/Avm2DisplayAccess.h"
#include "player/avm2/Avm2String.h"
#include "player/display/Movie.h"
#include "player/display/MovieClip.h"
#include "player/render/Drawing.h"

#include <algorithm>
#include <cmath>

namespace player {

namespace {

constexpr double kPi = 3.14159265358979323846;

class Avm2GraphicsObject : public Avm2Object {
public:
    Avm2GraphicsObject(const Avm2Traits* t, Avm2Object* proto) : Avm2Object(t, proto, avm2kind::Graphics) { }
    Avm2Value owner = Avm2Value::null();
    void trace(Avm2Heap& heap) const override
    {
        Avm2Object::trace(heap);
        heap.markValue(owner);
    }
    size_t cellBytes() const override { return sizeof(*this); }
};

Avm2Object* makeGraphicsInstance(Avm2Vm& vm, Avm2ClassObject* cls)
{
    return vm.heap().make<Avm2GraphicsObject>(cls->instanceTraits.get(), cls->prototype);
}

Avm2GraphicsObject* thisGraphics(Avm2Vm& vm, const Avm2Value& self)
{
    Avm2Object* o = self.objectOrNull();
    if (!o || o->kind() != avm2kind::Graphics)
        vm.throwError(Avm2ErrorKind::TypeError, 1034, { vm.describe(self), u"flash.display.Graphics" });
    return static_cast<Avm2GraphicsObject*>(o);
}

/// The drawing a Graphics object paints (nullptr: its owner draws nothing).
Drawing* drawingOf(Avm2Vm& vm, const Avm2Value& self)
{
    Avm2DisplayObject* d = asDisplay(thisGraphics(vm, self)->owner);
    if (!d || !d->display || d->display->type() != DisplayObject::Type::Sprite)
        return nullptr;
    return &static_cast<MovieClip*>(d->display)->drawing();
}

void changed(Avm2Vm& vm, const Avm2Value& self)
{
    Avm2DisplayObject* d = asDisplay(thisGraphics(vm, self)->owner);
    if (d && d->display)
        d->display->movie().invalidate();
}

double numArg(Avm2Vm& vm, const Avm2Value* args, uint32_t argc, uint32_t i, double def)
{
    return i < argc && !args[i].isUndefined() ? vm.toNumber(args[i]) : def;
}

/// A pixel coordinate to twips (NaN and endless values to 0, as the player keeps them).
double tw(double px)
{
    double t = px * 20;
    return std::isfinite(t) ? std::clamp(t, -1e9, 1e9) : 0;
}

Rgba colorOf(uint32_t rgb, double alpha)
{
    alpha = std::isfinite(alpha) ? std::clamp(alpha, 0.0, 1.0) : 1.0;
    return { uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), uint8_t(std::lround(alpha * 255)) };
}

Avm2Value gClear(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    if (Drawing* d = drawingOf(vm, self)) {
        d->clear();
        changed(vm, self);
    }
    return Avm2Value();
}

Avm2Value gBeginFill(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Drawing* d = drawingOf(vm, self);
    FillStyle f;
    f.color = colorOf(vm.toUint32(argAt(args, argc, 0)), numArg(vm, args, argc, 1, 1));
    if (d) {
        d->beginFill(f);
        changed(vm, self);
    }
    return Avm2Value();
}

bool gradientFill(Avm2Vm& vm, const Avm2Value* args, uint32_t argc, FillStyle& f)
{
    std::string type = vm.toString(argAt(args, argc, 0))->utf8();
    if (type != "linear" && type != "radial")
        vm.throwError(Avm2ErrorKind::ArgumentError, 2008, { u"type" });
    Avm2ArrayObject* colors = asArray(argAt(args, argc, 1));
    Avm2ArrayObject* alphas = asArray(argAt(args, argc, 2));
    Avm2ArrayObject* ratios = asArray(argAt(args, argc, 3));
    // Without alphas every colour is opaque; without ratios the colours
    // spread evenly over the gradient.
    if (!colors)
        return false;
    f.kind = type == "linear" ? FillStyle::Linear : FillStyle::Radial;
    Matrix m;
    if (readMatrix(vm, argAt(args, argc, 4), m))
        f.matrix = Matrix { m.a, m.b, m.c, m.d, m.tx, m.ty };
    else
        f.matrix = Matrix {};
    uint32_t n = std::min(colors->length(), 16u);
    if (alphas)
        n = std::min(n, alphas->length());
    if (ratios)
        n = std::min(n, ratios->length());
    for (uint32_t i = 0; i < n; ++i) {
        GradientStop s;
        double r = ratios ? vm.toNumber(ratios->get(i)) : n > 1 ? std::round(i * 255.0 / (n - 1)) : 0;
        s.ratio = static_cast<uint8_t>(std::isfinite(r) ? std::clamp(r, 0.0, 255.0) : 0);
        s.color = colorOf(vm.toUint32(colors->get(i)), alphas ? vm.toNumber(alphas->get(i)) : 1.0);
        f.gradient.stops.push_back(s);
    }
    if (f.gradient.stops.empty())
        return false;
    std::string spread = argc > 5 && !args[5].isNullish() ? vm.toString(args[5])->utf8() : "pad";
    f.gradient.spread = spread == "reflect" ? Gradient::Reflect : spread == "repeat" ? Gradient::Repeat : Gradient::Pad;
    f.gradient.linearRgb = argc > 6 && !args[6].isNullish() && vm.toString(args[6])->utf8() == "linearRGB";
    double focal = numArg(vm, args, argc, 7, 0);
    if (f.kind == FillStyle::Radial && std::isfinite(focal) && focal != 0) {
        f.kind = FillStyle::Focal;
        f.gradient.focal = std::clamp(focal, -1.0, 1.0);
    }
    return true;
}

Avm2Value gBeginGradientFill(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Drawing* d = drawingOf(vm, self);
    FillStyle f;
    bool ok = gradientFill(vm, args, argc, f);
    if (d) {
        if (ok)
            d->beginFill(f);
        else
            d->endFill();
        changed(vm, self);
    }
    return Avm2Value();
}

bool bitmapFill(Avm2Vm& vm, Drawing* d, const Avm2Value* args, uint32_t argc, FillStyle& f)
{
    Avm2FlashClasses& fc = flashClasses(vm);
    std::shared_ptr<BitmapSurface> surface = fc.surfaceOf ? fc.surfaceOf(vm, argAt(args, argc, 0)) : nullptr;
    if (!surface)
        return false;
    Matrix m;
    if (!readMatrix(vm, argAt(args, argc, 1), m))
        m = Matrix {};
    f.kind = FillStyle::Bitmap;
    f.matrix = Matrix { m.a * 20, m.b * 20, m.c * 20, m.d * 20, m.tx, m.ty };
    f.repeat = argc > 2 ? vm.toBoolean(args[2]) : true;
    f.smoothed = argc > 3 && vm.toBoolean(args[3]);
    if (d)
        d->setFillBitmap(surface);
    return true;
}

Avm2Value gBeginBitmapFill(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    if (argAt(args, argc, 0).isNullish())
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { u"bitmap" });
    Drawing* d = drawingOf(vm, self);
    FillStyle f;
    bool ok = bitmapFill(vm, d, args, argc, f);
    if (d) {
        if (ok)
            d->beginFill(f);
        else
            d->endFill();
        changed(vm, self);
    }
    return Avm2Value();
}

Avm2Value gEndFill(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    if (Drawing* d = drawingOf(vm, self)) {
        d->endFill();
        changed(vm, self);
    }
    return Avm2Value();
}

Avm2Value gLineStyle(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Drawing* d = drawingOf(vm, self);
    double w = numArg(vm, args, argc, 0, NAN);
    if (!std::isfinite(w)) {
        if (d)
            d->lineStyle(std::nullopt);
        return Avm2Value();
    }
    LineStyle s;
    s.width = std::clamp(w, 0.0, 255.0) * 20;
    s.color = colorOf(vm.toUint32(argAt(args, argc, 1)), numArg(vm, args, argc, 2, 1));
    s.pixelHinting = argc > 3 && vm.toBoolean(args[3]);
    std::string scale = argc > 4 && !args[4].isNullish() ? vm.toString(args[4])->utf8() : "normal";
    s.noHScale = scale == "none" || scale == "vertical";
    s.noVScale = scale == "none" || scale == "horizontal";
    std::string caps = argc > 5 && !args[5].isNullish() ? vm.toString(args[5])->utf8() : "round";
    s.startCap = s.endCap = caps == "none" ? LineStyle::NoCap : caps == "square" ? LineStyle::SquareCap : LineStyle::RoundCap;
    std::string joint = argc > 6 && !args[6].isNullish() ? vm.toString(args[6])->utf8() : "round";
    s.join = joint == "miter" ? LineStyle::MiterJoin : joint == "bevel" ? LineStyle::BevelJoin : LineStyle::RoundJoin;
    double miter = numArg(vm, args, argc, 7, 3);
    s.miterLimit = std::isfinite(miter) ? std::clamp(miter, 1.0, 255.0) : 3;
    if (d)
        d->lineStyle(s);
    return Avm2Value();
}

// A gradient or bitmap for the line in use: its edges are painted with the
// fill instead of the line's colour (no line in use: nothing changes).
void setLineFill(Drawing* d, const FillStyle& f)
{
    if (!d || !d->currentLineStyle())
        return;
    LineStyle s = *d->currentLineStyle();
    s.hasFill = true;
    s.fill = f;
    d->lineStyle(s);
}

Avm2Value gLineGradientStyle(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    thisGraphics(vm, self);
    Drawing* d = drawingOf(vm, self);
    FillStyle f;
    if (gradientFill(vm, args, argc, f))
        setLineFill(d, f);
    return Avm2Value();
}

Avm2Value gLineBitmapStyle(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    thisGraphics(vm, self);
    Drawing* d = drawingOf(vm, self);
    FillStyle f;
    if (d && d->currentLineStyle() && bitmapFill(vm, d, args, argc, f))
        setLineFill(d, f);
    return Avm2Value();
}

Avm2Value gMoveTo(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    if (Drawing* d = drawingOf(vm, self))
        d->moveTo(tw(vm.toNumber(argAt(args, argc, 0))), tw(vm.toNumber(argAt(args, argc, 1))));
    return Avm2Value();
}

Avm2Value gLineTo(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    if (Drawing* d = drawingOf(vm, self)) {
        d->lineTo(tw(vm.toNumber(argAt(args, argc, 0))), tw(vm.toNumber(argAt(args, argc, 1))));
        changed(vm, self);
    }
    return Avm2Value();
}

Avm2Value gCurveTo(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    if (Drawing* d = drawingOf(vm, self)) {
        d->curveTo(tw(vm.toNumber(argAt(args, argc, 0))), tw(vm.toNumber(argAt(args, argc, 1))),
            tw(vm.toNumber(argAt(args, argc, 2))), tw(vm.toNumber(argAt(args, argc, 3))));
        changed(vm, self);
    }
    return Avm2Value();
}

/// A cubic curve from the pen as quadratic pieces.
void cubicTo(Drawing& d, double x0, double y0, double c1x, double c1y, double c2x, double c2y, double x, double y)
{
    constexpr int kPieces = 8;
    auto at = [&](double t, double a, double b, double c, double e) {
        double u = 1 - t;
        return u * u * u * a + 3 * u * u * t * b + 3 * u * t * t * c + t * t * t * e;
    };
    auto slope = [&](double t, double a, double b, double c, double e) {
        double u = 1 - t;
        return 3 * u * u * (b - a) + 6 * u * t * (c - b) + 3 * t * t * (e - c);
    };
    double px = x0, py = y0;
    for (int i = 1; i <= kPieces; ++i) {
        double t0 = double(i - 1) / kPieces, t1 = double(i) / kPieces;
        double ex = at(t1, x0, c1x, c2x, x), ey = at(t1, y0, c1y, c2y, y);
        // The control point where the tangents at both ends meet (the midpoint when they are parallel).
        double dx0 = slope(t0, x0, c1x, c2x, x), dy0 = slope(t0, y0, c1y, c2y, y);
        double dx1 = slope(t1, x0, c1x, c2x, x), dy1 = slope(t1, y0, c1y, c2y, y);
        double den = dx0 * dy1 - dy0 * dx1;
        double cx = (px + ex) / 2, cy = (py + ey) / 2;
        if (std::fabs(den) > 1e-9) {
            double s = ((ex - px) * dy1 - (ey - py) * dx1) / den;
            cx = px + s * dx0;
            cy = py + s * dy0;
        }
        d.curveTo(cx, cy, ex, ey);
        px = ex;
        py = ey;
    }
}

Avm2Value gCubicCurveTo(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Drawing* d = drawingOf(vm, self);
    if (!d)
        return Avm2Value();
    double v[6];
    for (uint32_t i = 0; i < 6; ++i)
        v[i] = tw(vm.toNumber(argAt(args, argc, i)));
    cubicTo(*d, d->penX(), d->penY(), v[0], v[1], v[2], v[3], v[4], v[5]);
    changed(vm, self);
    return Avm2Value();
}

void ellipse(Drawing& d, double cx, double cy, double rx, double ry)
{
    // Eight quadratic pieces, as the player draws circles.
    const double k = 1 / std::cos(kPi / 8);
    d.moveTo(cx + rx, cy);
    for (int i = 1; i <= 8; ++i) {
        double a0 = (i - 0.5) * kPi / 4, a1 = i * kPi / 4;
        d.curveTo(cx + rx * k * std::cos(a0), cy + ry * k * std::sin(a0), cx + rx * std::cos(a1), cy + ry * std::sin(a1));
    }
}

Avm2Value gDrawCircle(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    if (Drawing* d = drawingOf(vm, self)) {
        double r = tw(vm.toNumber(argAt(args, argc, 2)));
        ellipse(*d, tw(vm.toNumber(argAt(args, argc, 0))), tw(vm.toNumber(argAt(args, argc, 1))), r, r);
        changed(vm, self);
    }
    return Avm2Value();
}

Avm2Value gDrawEllipse(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    if (Drawing* d = drawingOf(vm, self)) {
        double x = tw(vm.toNumber(argAt(args, argc, 0))), y = tw(vm.toNumber(argAt(args, argc, 1)));
        double w = tw(vm.toNumber(argAt(args, argc, 2))), h = tw(vm.toNumber(argAt(args, argc, 3)));
        ellipse(*d, x + w / 2, y + h / 2, w / 2, h / 2);
        changed(vm, self);
    }
    return Avm2Value();
}

Avm2Value gDrawRect(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    if (Drawing* d = drawingOf(vm, self)) {
        double x = tw(vm.toNumber(argAt(args, argc, 0))), y = tw(vm.toNumber(argAt(args, argc, 1)));
        double w = tw(vm.toNumber(argAt(args, argc, 2))), h = tw(vm.toNumber(argAt(args, argc, 3)));
        d->moveTo(x, y);
        d->lineTo(x + w, y);
        d->lineTo(x + w, y + h);
        d->lineTo(x, y + h);
        d->lineTo(x, y);
        changed(vm, self);
    }
    return Avm2Value();
}

void roundRect(Drawing& d, double x, double y, double w, double h, double rtl, double rtr, double rbl, double rbr,
               double ry)
{
    // Corner radii (horizontal; vertical ones scale by ry), each at most half a side.
    auto fit = [&](double r, double side) { return std::clamp(r, 0.0, std::fabs(side) / 2); };
    double tl = fit(rtl, w), tr = fit(rtr, w), bl = fit(rbl, w), br = fit(rbr, w);
    double tlv = fit(rtl * ry, h), trv = fit(rtr * ry, h), blv = fit(rbl * ry, h), brv = fit(rbr * ry, h);
    auto quarter = [&](double cx, double cy, double rx, double rv, double startAngle) {
        // Two quadratic pieces per quarter circle around centre (cx, cy).
        const double kk = 1 / std::cos(kPi / 8);
        for (int i = 1; i <= 2; ++i) {
            double a0 = startAngle + (i - 0.5) * kPi / 4, a1 = startAngle + i * kPi / 4;
            d.curveTo(cx + rx * kk * std::cos(a0), cy + rv * kk * std::sin(a0), cx + rx * std::cos(a1), cy + rv * std::sin(a1));
        }
    };
    d.moveTo(x + w, y + h - brv);
    quarter(x + w - br, y + h - brv, br, brv, 0);
    d.lineTo(x + bl, y + h);
    quarter(x + bl, y + h - blv, bl, blv, kPi / 2);
    d.lineTo(x, y + tlv);
    quarter(x + tl, y + tlv, tl, tlv, kPi);
    d.lineTo(x + w - tr, y);
    quarter(x + w - tr, y + trv, tr, trv, 3 * kPi / 2);
    d.lineTo(x + w, y + h - brv);
}

Avm2Value gDrawRoundRect(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    if (Drawing* d = drawingOf(vm, self)) {
        double x = tw(vm.toNumber(argAt(args, argc, 0))), y = tw(vm.toNumber(argAt(args, argc, 1)));
        double w = tw(vm.toNumber(argAt(args, argc, 2))), h = tw(vm.toNumber(argAt(args, argc, 3)));
        double ew = tw(vm.toNumber(argAt(args, argc, 4)));
        double eh = argc > 5 && !std::isnan(vm.toNumber(args[5])) ? tw(vm.toNumber(args[5])) : ew;
        double r = ew / 2, ratio = ew != 0 ? eh / ew : 1;
        if (r <= 0 || eh <= 0) {
            d->moveTo(x, y);
            d->lineTo(x + w, y);
            d->lineTo(x + w, y + h);
            d->lineTo(x, y + h);
            d->lineTo(x, y);
        } else {
            roundRect(*d, x, y, w, h, r, r, r, r, ratio);
        }
        changed(vm, self);
    }
    return Avm2Value();
}

Avm2Value gDrawRoundRectComplex(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    if (Drawing* d = drawingOf(vm, self)) {
        double v[8];
        for (uint32_t i = 0; i < 8; ++i)
            v[i] = tw(vm.toNumber(argAt(args, argc, i)));
        roundRect(*d, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], 1);
        changed(vm, self);
    }
    return Avm2Value();
}

Avm2Value gDrawPath(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Drawing* d = drawingOf(vm, self);
    const Avm2Value& cmds = argAt(args, argc, 0);
    const Avm2Value& data = argAt(args, argc, 1);
    if (cmds.isNullish())
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { u"commands" });
    if (data.isNullish())
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { u"data" });
    if (argc > 2) {
        const Avm2Value& w = args[2];
        std::u16string_view wv = w.isString() ? w.asString()->view() : std::u16string_view();
        if (wv != u"evenOdd" && wv != u"nonZero")
            vm.throwError(Avm2ErrorKind::ArgumentError, 2008, { u"winding" });
    }
    if (!d)
        return Avm2Value();
    uint32_t nc = vm.toUint32(vm.getPublic(cmds, "length")), nd = vm.toUint32(vm.getPublic(data, "length"));
    uint32_t at = 0;
    auto next = [&]() { return at < nd ? tw(vm.toNumber(vm.getIndex(data, at++))) : 0.0; };
    double penX = 0, penY = 0;
    // Without coordinates the commands are ignored; commands with an odd
    // number of coordinates draw nothing and are ArgumentError #2004; the
    // commands stop where the coordinates run out; unknown ones do nothing.
    static constexpr uint32_t kNeeds[7] = { 0, 2, 2, 4, 4, 4, 6 };
    if (nd == 0)
        return Avm2Value();
    if (nc > 0 && nd % 2)
        vm.throwError(Avm2ErrorKind::ArgumentError, 2004);
    for (uint32_t i = 0; i < nc; ++i) {
        int c = vm.toInt32(vm.getIndex(cmds, i));
        if (c >= 1 && c <= 6 && at + kNeeds[c] > nd)
            break;
        switch (c) {
        case 1: {  // moveTo
            double x = next(), y = next();
            d->moveTo(x, y);
            penX = x;
            penY = y;
            break;
        }
        case 2: {  // lineTo
            double x = next(), y = next();
            d->lineTo(x, y);
            penX = x;
            penY = y;
            break;
        }
        case 3: {  // curveTo
            double cx = next(), cy = next(), x = next(), y = next();
            d->curveTo(cx, cy, x, y);
            penX = x;
            penY = y;
            break;
        }
        case 4: {  // wideMoveTo
            next();
            next();
            double x = next(), y = next();
            d->moveTo(x, y);
            penX = x;
            penY = y;
            break;
        }
        case 5: {  // wideLineTo
            next();
            next();
            double x = next(), y = next();
            d->lineTo(x, y);
            penX = x;
            penY = y;
            break;
        }
        case 6: {  // cubicCurveTo
            double c1x = next(), c1y = next(), c2x = next(), c2y = next(), x = next(), y = next();
            cubicTo(*d, penX, penY, c1x, c1y, c2x, c2y, x, y);
            penX = x;
            penY = y;
            break;
        }
        default:
            break;
        }
    }
    changed(vm, self);
    return Avm2Value();
}

// Each triangle of `vertices` (x, y pairs), taken three indices at a time or,
// without indices, three vertices at a time, is a closed outline in the
// current fill and line. Indices past the vertices end the drawing. Culling
// "positive" leaves out triangles turning clockwise on screen (y down),
// "negative" those turning the other way. Vertex or index counts that make no
// whole triangles, and unknown culling, are ArgumentError #2004.
Avm2Value gDrawTriangles(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Drawing* d = drawingOf(vm, self);
    const Avm2Value& verts = argAt(args, argc, 0);
    const Avm2Value& indices = argAt(args, argc, 1);
    if (verts.isNullish())
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { u"vertices" });
    int cull = 0;
    if (argc > 3) {
        const Avm2Value& c = args[3];
        std::u16string_view cv = c.isString() ? c.asString()->view() : std::u16string_view();
        if (cv == u"positive")
            cull = 1;
        else if (cv == u"negative")
            cull = -1;
        else if (cv != u"none")
            vm.throwError(Avm2ErrorKind::ArgumentError, 2004);
    }
    const uint32_t nc = vm.toUint32(vm.getPublic(verts, "length"));
    const uint32_t nv = nc / 2;
    const bool indexed = !indices.isNullish();
    const uint32_t ni = indexed ? vm.toUint32(vm.getPublic(indices, "length")) : nv;
    if (nc % 2 || ni % 3)
        vm.throwError(Avm2ErrorKind::ArgumentError, 2004);
    if (!d)
        return Avm2Value();
    auto point = [&](uint32_t k, double& x, double& y) {
        uint32_t v = k;
        if (indexed) {
            const int32_t i = vm.toInt32(vm.getIndex(indices, k));
            if (i < 0 || static_cast<uint32_t>(i) >= nv)
                return false;
            v = static_cast<uint32_t>(i);
        }
        x = tw(vm.toNumber(vm.getIndex(verts, v * 2)));
        y = tw(vm.toNumber(vm.getIndex(verts, v * 2 + 1)));
        return true;
    };
    for (uint32_t k = 0; k + 2 < ni; k += 3) {
        double x[3], y[3];
        if (!point(k, x[0], y[0]) || !point(k + 1, x[1], y[1]) || !point(k + 2, x[2], y[2]))
            break;
        const double turn = (x[1] - x[0]) * (y[2] - y[0]) - (y[1] - y[0]) * (x[2] - x[0]);
        if ((cull > 0 && turn > 0) || (cull < 0 && turn < 0))
            continue;
        d->moveTo(x[0], y[0]);
        d->lineTo(x[1], y[1]);
        d->lineTo(x[2], y[2]);
        d->lineTo(x[0], y[0]);
    }
    changed(vm, self);
    return Avm2Value();
}

Avm2Value gCopyFrom(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2GraphicsObject* me = thisGraphics(vm, self);
    Avm2GraphicsObject* from = thisGraphics(vm, argAt(args, argc, 0));
    Avm2DisplayObject* a = asDisplay(me->owner);
    Avm2DisplayObject* b = asDisplay(from->owner);
    if (a && b && a->display && b->display && a->display->type() == DisplayObject::Type::Sprite
        && b->display->type() == DisplayObject::Type::Sprite) {
        static_cast<MovieClip*>(a->display)->copyDrawing(static_cast<MovieClip*>(b->display)->drawingIfAny());
    }
    return Avm2Value();
}

Avm2Value gInit(Avm2Vm& vm, const Avm2Value&, const Avm2Value*, uint32_t)
{
    vm.throwError(Avm2ErrorKind::ArgumentError, 2012, { u"Graphics$" });
}

Avm2Value makeGraphics(Avm2Vm& vm, Avm2Object* owner)
{
    auto* g = static_cast<Avm2GraphicsObject*>(vm.createInstance(flashClasses(vm).graphics));
    g->owner = Avm2Value::object(owner);
    return Avm2Value::object(g);
}

}  // namespace

void installGraphicsClass(Avm2Vm& vm)
{
    Avm2FlashClasses& fc = flashClasses(vm);
    Avm2ClassBuilder b(vm, "flash.display::Graphics", vm.builtins().objectClass, false, true);
    b.factory(makeGraphicsInstance)
        .init(gInit)
        .method("clear", gClear, 0)
        .method("beginFill", gBeginFill, 1)
        .method("beginGradientFill", gBeginGradientFill, 4)
        .method("beginBitmapFill", gBeginBitmapFill, 1)
        .method("endFill", gEndFill, 0)
        .method("lineStyle", gLineStyle, 0)
        .method("lineGradientStyle", gLineGradientStyle, 4)
        .method("lineBitmapStyle", gLineBitmapStyle, 1)
        .method("moveTo", gMoveTo, 2)
        .needs(2)
        .method("lineTo", gLineTo, 2)
        .needs(2)
        .method("curveTo", gCurveTo, 4)
        .needs(4)
        .method("cubicCurveTo", gCubicCurveTo, 6)
        .needs(6)
        .method("drawCircle", gDrawCircle, 3)
        .needs(3)
        .method("drawEllipse", gDrawEllipse, 4)
        .needs(4)
        .method("drawRect", gDrawRect, 4)
        .needs(4)
        .method("drawRoundRect", gDrawRoundRect, 5)
        .needs(5)
        .method("drawRoundRectComplex", gDrawRoundRectComplex, 8)
        .needs(8)
        .method("drawPath", gDrawPath, 2)
        .needs(2)
        .method("drawTriangles", gDrawTriangles, 1)
        .method("drawGraphicsData", graphicsDrawGraphicsData, 1)
        .method("copyFrom", gCopyFrom, 1)
        .needs(1);
    fc.graphics = b.done();
    fc.makeGraphics = makeGraphics;
    installGraphicsDataClasses(vm);
}

}  // namespace player
