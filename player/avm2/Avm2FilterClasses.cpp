// flash.filters: BitmapFilter and its kinds (blur, glow, drop shadow, bevel,
// gradient glow and bevel, colour matrix, convolution, displacement map) as
// objects of public fields, and a display object's `filters` turned into the
// FILTERLIST records the engine's renderer draws (and back).

#include "player/avm2/Avm2FlashClasses.h"

#include "player/avm2/Avm2ArrayObject.h"
#include "player/avm2/Avm2Builtins.h"
#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2ClassObject.h"
#include "player/avm2/Avm2DisplayAccess.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2Utf.h"
#include "player/display/Movie.h"
#include "player/swf/FilterReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace player {

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Field {
    const char* name;
    Avm2Coercion coercion;
    double number;          // default for numbers and booleans
    const char* text = nullptr;  // default for strings (nullptr: null for objects)
};

enum class Kind { Blur, Glow, DropShadow, Bevel, GradientGlow, GradientBevel, ColorMatrix, Convolution, Displacement };

struct FilterClass {
    const char* qname;
    Kind kind;
    std::vector<Field> fields;
};

const Avm2Coercion N = Avm2Coercion::Number, B = Avm2Coercion::Boolean, U = Avm2Coercion::Uint, I = Avm2Coercion::Int,
                   S = Avm2Coercion::String, A = Avm2Coercion::Any;

const std::vector<FilterClass>& filterClasses()
{
    static const std::vector<FilterClass> classes = {
        { "flash.filters::BlurFilter", Kind::Blur, { { "blurX", N, 4 }, { "blurY", N, 4 }, { "quality", I, 1 } } },
        { "flash.filters::GlowFilter", Kind::Glow,
            { { "color", U, 0xFF0000 }, { "alpha", N, 1 }, { "blurX", N, 6 }, { "blurY", N, 6 }, { "strength", N, 2 },
                { "quality", I, 1 }, { "inner", B, 0 }, { "knockout", B, 0 } } },
        { "flash.filters::DropShadowFilter", Kind::DropShadow,
            { { "distance", N, 4 }, { "angle", N, 45 }, { "color", U, 0 }, { "alpha", N, 1 }, { "blurX", N, 4 },
                { "blurY", N, 4 }, { "strength", N, 1 }, { "quality", I, 1 }, { "inner", B, 0 }, { "knockout", B, 0 },
                { "hideObject", B, 0 } } },
        { "flash.filters::BevelFilter", Kind::Bevel,
            { { "distance", N, 4 }, { "angle", N, 45 }, { "highlightColor", U, 0xFFFFFF }, { "highlightAlpha", N, 1 },
                { "shadowColor", U, 0 }, { "shadowAlpha", N, 1 }, { "blurX", N, 4 }, { "blurY", N, 4 },
                { "strength", N, 1 }, { "quality", I, 1 }, { "type", S, 0, "inner" }, { "knockout", B, 0 } } },
        { "flash.filters::GradientGlowFilter", Kind::GradientGlow,
            { { "distance", N, 4 }, { "angle", N, 45 }, { "colors", A, 0 }, { "alphas", A, 0 }, { "ratios", A, 0 },
                { "blurX", N, 4 }, { "blurY", N, 4 }, { "strength", N, 1 }, { "quality", I, 1 },
                { "type", S, 0, "inner" }, { "knockout", B, 0 } } },
        { "flash.filters::GradientBevelFilter", Kind::GradientBevel,
            { { "distance", N, 4 }, { "angle", N, 45 }, { "colors", A, 0 }, { "alphas", A, 0 }, { "ratios", A, 0 },
                { "blurX", N, 4 }, { "blurY", N, 4 }, { "strength", N, 1 }, { "quality", I, 1 },
                { "type", S, 0, "inner" }, { "knockout", B, 0 } } },
        { "flash.filters::ColorMatrixFilter", Kind::ColorMatrix, { { "matrix", A, 0 } } },
        { "flash.filters::ConvolutionFilter", Kind::Convolution,
            { { "matrixX", N, 0 }, { "matrixY", N, 0 }, { "matrix", A, 0 }, { "divisor", N, 1 }, { "bias", N, 0 },
                { "preserveAlpha", B, 1 }, { "clamp", B, 1 }, { "color", U, 0 }, { "alpha", N, 0 } } },
        { "flash.filters::DisplacementMapFilter", Kind::Displacement,
            { { "mapBitmap", A, 0 }, { "mapPoint", A, 0 }, { "componentX", U, 0 }, { "componentY", U, 0 },
                { "scaleX", N, 0 }, { "scaleY", N, 0 }, { "mode", S, 0, "wrap" }, { "color", U, 0 }, { "alpha", N, 0 } } },
    };
    return classes;
}

Avm2Value defaultOf(Avm2Vm& vm, const Field& f)
{
    switch (f.coercion) {
    case Avm2Coercion::Boolean:
        return Avm2Value::boolean(f.number != 0);
    case Avm2Coercion::String:
        return f.text ? vm.str(f.text) : Avm2Value::null();
    case Avm2Coercion::Any:
        return Avm2Value::null();
    case Avm2Coercion::Uint:
        return Avm2Value::fromUint(static_cast<uint32_t>(f.number));
    case Avm2Coercion::Int:
        return Avm2Value::fromInt(static_cast<int32_t>(f.number));
    default:
        return Avm2Value::numberOrInt(f.number);
    }
}

const FilterClass* classOf(Avm2Vm& vm, Avm2Object* o)
{
    Avm2ClassObject* cls = o ? o->instanceClass() : nullptr;
    for (Avm2ClassObject* c = cls; c; c = c->base) {
        if (c->unit)
            continue;
        std::u16string q = c->qualifiedName();
        for (const FilterClass& fc : filterClasses())
            if (q == std::u16string(vm.name(fc.qname)->view()))
                return &fc;
        return nullptr;
    }
    return nullptr;
}

/// The class (by its position in the table) a native filter method runs on.
const FilterClass* tableEntry(Avm2Vm& vm, const Avm2Value& self)
{
    Avm2Object* o = self.objectOrNull();
    const FilterClass* fc = classOf(vm, o);
    if (!fc || o->slotCount() < fc->fields.size())
        vm.throwError(Avm2ErrorKind::TypeError, 1034, { vm.describe(self), u"flash.filters.BitmapFilter" });
    return fc;
}

Avm2Value copyArray(Avm2Vm& vm, const Avm2Value& v)
{
    if (v.isNullish())
        return Avm2Value::null();
    Avm2ArrayObject* a = vm.newArray();
    uint32_t n = vm.toUint32(vm.getPublic(v, "length"));
    for (uint32_t i = 0; i < n && i < 4096; ++i)
        a->push(vm, vm.getIndex(v, i));
    return Avm2Value::object(a);
}

Avm2Value filterInit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Object* o = self.objectOrNull();
    const FilterClass* fc = classOf(vm, o);
    if (!fc || o->slotCount() < fc->fields.size())
        return Avm2Value();
    for (uint32_t i = 0; i < fc->fields.size(); ++i) {
        const Field& f = fc->fields[i];
        Avm2Value v = i < argc && !(f.coercion == Avm2Coercion::Any && args[i].isUndefined()) ? args[i] : defaultOf(vm, f);
        if (f.coercion == Avm2Coercion::Any && (std::strcmp(f.name, "matrix") == 0 || std::strcmp(f.name, "colors") == 0
                                                 || std::strcmp(f.name, "alphas") == 0 || std::strcmp(f.name, "ratios") == 0))
            v = copyArray(vm, v);
        o->slot(i) = f.coercion == Avm2Coercion::Any ? v : vm.coerceTo(v, f.coercion, nullptr);
    }
    if (fc->kind == Kind::ColorMatrix && o->slot(0).isNull()) {
        Avm2ArrayObject* m = vm.newArray();
        for (int i = 0; i < 20; ++i)
            m->push(vm, Avm2Value::fromInt(i % 6 == 0 ? 1 : 0));
        o->slot(0) = Avm2Value::object(m);
    }
    return Avm2Value();
}

Avm2Value filterClone(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    const FilterClass* fc = tableEntry(vm, self);
    Avm2Object* o = self.asObject();
    std::vector<Avm2Value> args;
    for (uint32_t i = 0; i < fc->fields.size(); ++i)
        args.push_back(o->slot(i));
    return vm.constructClass(o->instanceClass(), args.data(), static_cast<uint32_t>(args.size()));
}

Avm2Value bitmapFilterClone(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return Avm2Value::object(vm.createInstance(self.asObject()->instanceClass()));
}

// --- FILTERLIST records

struct Writer {
    std::vector<uint8_t> out;
    void u8(uint32_t v) { out.push_back(static_cast<uint8_t>(v)); }
    void fixed16(double v)
    {
        double d = std::isfinite(v) ? std::clamp(v, -32768.0, 32767.0) : 0;
        int32_t f = static_cast<int32_t>(std::lround(d * 65536));
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>((static_cast<uint32_t>(f) >> (8 * i)) & 0xFF));
    }
    void fixed8(double v)
    {
        double d = std::isfinite(v) ? std::clamp(v, -128.0, 127.0) : 0;
        int16_t f = static_cast<int16_t>(std::lround(d * 256));
        out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(f) & 0xFF));
        out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(f) >> 8));
    }
    void f32(double v)
    {
        float f = static_cast<float>(v);
        uint32_t b;
        std::memcpy(&b, &f, 4);
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>((b >> (8 * i)) & 0xFF));
    }
    void rgba(uint32_t rgb, double alpha)
    {
        u8(rgb >> 16);
        u8(rgb >> 8);
        u8(rgb);
        double a = std::isfinite(alpha) ? std::clamp(alpha, 0.0, 1.0) : 0;
        u8(static_cast<uint32_t>(std::lround(a * 255)));
    }
};

bool writeFilter(Avm2Vm& vm, Avm2Object* o, Writer& w)
{
    const FilterClass* fc = classOf(vm, o);
    if (!fc || o->slotCount() < fc->fields.size())
        return false;
    auto num = [&](uint32_t i) { return vm.toNumber(o->slot(i)); };
    auto u32 = [&](uint32_t i) { return vm.toUint32(o->slot(i)); };
    auto flag = [&](uint32_t i) { return vm.toBoolean(o->slot(i)); };
    auto passes = [&](uint32_t i) { return static_cast<uint32_t>(std::clamp(vm.toInt32(o->slot(i)), 0, 15)); };
    auto rad = [&](uint32_t i) { return num(i) * kPi / 180; };
    auto typeBits = [&](uint32_t i, bool& inner, bool& onTop) {
        std::string t = vm.toString(o->slot(i))->utf8();
        inner = t == "inner";
        onTop = t == "full";
    };
    switch (fc->kind) {
    case Kind::Blur:
        w.u8(Filter::Blur);
        w.fixed16(num(0));
        w.fixed16(num(1));
        w.u8(passes(2) << 3);
        return true;
    case Kind::Glow:
        w.u8(Filter::Glow);
        w.rgba(u32(0), num(1));
        w.fixed16(num(2));
        w.fixed16(num(3));
        w.fixed8(num(4));
        w.u8((flag(6) ? 0x80 : 0) | (flag(7) ? 0x40 : 0) | 0x20 | passes(5));
        return true;
    case Kind::DropShadow:
        w.u8(Filter::DropShadow);
        w.rgba(u32(2), num(3));
        w.fixed16(num(4));
        w.fixed16(num(5));
        w.fixed16(rad(1));
        w.fixed16(num(0));
        w.fixed8(num(6));
        w.u8((flag(8) ? 0x80 : 0) | (flag(9) ? 0x40 : 0) | (flag(10) ? 0 : 0x20) | passes(7));
        return true;
    case Kind::Bevel: {
        bool inner, onTop;
        typeBits(10, inner, onTop);
        w.u8(Filter::Bevel);
        w.rgba(u32(2), num(3));
        w.rgba(u32(4), num(5));
        w.fixed16(num(6));
        w.fixed16(num(7));
        w.fixed16(rad(1));
        w.fixed16(num(0));
        w.fixed8(num(8));
        w.u8((inner ? 0x80 : 0) | (flag(11) ? 0x40 : 0) | 0x20 | (onTop ? 0x10 : 0) | std::min(passes(9), 15u));
        return true;
    }
    case Kind::GradientGlow:
    case Kind::GradientBevel: {
        Avm2Value colors = o->slot(2), alphas = o->slot(3), ratios = o->slot(4);
        uint32_t n = colors.isObject() ? vm.toUint32(vm.getPublic(colors, "length")) : 0;
        n = std::min({ n, alphas.isObject() ? vm.toUint32(vm.getPublic(alphas, "length")) : 0u,
            ratios.isObject() ? vm.toUint32(vm.getPublic(ratios, "length")) : 0u, 16u });
        if (n == 0)
            return false;
        bool inner, onTop;
        typeBits(9, inner, onTop);
        w.u8(fc->kind == Kind::GradientGlow ? Filter::GradientGlow : Filter::GradientBevel);
        w.u8(n);
        for (uint32_t k = 0; k < n; ++k)
            w.rgba(vm.toUint32(vm.getIndex(colors, k)), vm.toNumber(vm.getIndex(alphas, k)));
        for (uint32_t k = 0; k < n; ++k)
            w.u8(static_cast<uint32_t>(std::clamp(vm.toNumber(vm.getIndex(ratios, k)), 0.0, 255.0)));
        w.fixed16(num(5));
        w.fixed16(num(6));
        w.fixed16(rad(1));
        w.fixed16(num(0));
        w.fixed8(num(7));
        w.u8((inner ? 0x80 : 0) | (flag(10) ? 0x40 : 0) | 0x20 | (onTop ? 0x10 : 0) | std::min(passes(8), 15u));
        return true;
    }
    case Kind::ColorMatrix: {
        Avm2Value m = o->slot(0);
        w.u8(Filter::ColorMatrix);
        for (uint32_t k = 0; k < 20; ++k)
            w.f32(m.isObject() ? vm.toNumber(vm.getIndex(m, k)) : (k % 6 == 0 ? 1 : 0));
        return true;
    }
    case Kind::Convolution: {
        uint32_t mx = static_cast<uint32_t>(std::clamp(num(0), 0.0, 15.0)), my = static_cast<uint32_t>(std::clamp(num(1), 0.0, 15.0));
        Avm2Value m = o->slot(2);
        w.u8(Filter::Convolution);
        w.u8(mx);
        w.u8(my);
        w.f32(num(3));
        w.f32(num(4));
        for (uint32_t k = 0; k < mx * my; ++k)
            w.f32(m.isObject() ? vm.toNumber(vm.getIndex(m, k)) : 0);
        w.rgba(u32(7), num(8));
        w.u8((flag(6) ? 0x02 : 0) | (flag(5) ? 0x01 : 0));
        return true;
    }
    case Kind::Displacement:
        return false;
    }
    return false;
}

}  // namespace

bool filterOf(Avm2Vm& vm, const Avm2Value& v, Filter& out)
{
    Avm2Object* o = v.objectOrNull();
    if (!o || !classOf(vm, o))
        return false;
    Writer w;
    w.u8(1);
    if (!writeFilter(vm, o, w))
        return false;
    std::vector<Filter> list = parseFilterList(w.out.data(), w.out.size());
    if (list.empty())
        return false;
    out = list.front();
    return true;
}

namespace {

/// A bevel's or gradient filter's type as the timeline stores it.
Avm2Value typeName(Avm2Vm& vm, const Filter& f)
{
    return Avm2Value::string(vm.newString(f.onTop ? u"full" : f.inner ? u"inner" : u"outer"));
}

}  // namespace

Avm2Value displayFilters(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2DisplayObject* o = thisDisplay(vm, self);
    Avm2ArrayObject* out = vm.newArray();
    Avm2Vm::Root keep(vm, Avm2Value::object(out));
    Avm2Value stored = o->parts[Avm2DisplayObject::FiltersPart];
    if (Avm2ArrayObject* a = asArray(stored)) {
        for (uint32_t i = 0; i < a->length(); ++i)
            out->push(vm, vm.callProperty(a->get(i), vm.publicName(vm.name("clone")), nullptr, 0, false));
        return Avm2Value::object(out);
    }
    // Filters the timeline set: objects made from the records.
    DisplayObject* d = o->display;
    if (!d || d->filters.empty())
        return Avm2Value::object(out);
    for (const Filter& f : parseFilterList(d->filters.data(), d->filters.size())) {
        auto color = [](const Rgba& c) { return Avm2Value::fromUint((uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b); };
        auto alpha = [](const Rgba& c) { return Avm2Value::number(c.a / 255.0); };
        std::vector<Avm2Value> args;
        const char* cls = nullptr;
        switch (f.kind) {
        case Filter::Blur:
            cls = "flash.filters::BlurFilter";
            args = { Avm2Value::numberOrInt(f.blurX), Avm2Value::numberOrInt(f.blurY), Avm2Value::fromInt(f.passes) };
            break;
        case Filter::Glow:
            cls = "flash.filters::GlowFilter";
            args = { color(f.color), alpha(f.color), Avm2Value::numberOrInt(f.blurX), Avm2Value::numberOrInt(f.blurY),
                Avm2Value::numberOrInt(f.strength), Avm2Value::fromInt(f.passes), Avm2Value::boolean(f.inner),
                Avm2Value::boolean(f.knockout) };
            break;
        case Filter::DropShadow:
            cls = "flash.filters::DropShadowFilter";
            args = { Avm2Value::numberOrInt(f.distance), Avm2Value::numberOrInt(f.angle * 180 / kPi), color(f.color),
                alpha(f.color), Avm2Value::numberOrInt(f.blurX), Avm2Value::numberOrInt(f.blurY),
                Avm2Value::numberOrInt(f.strength), Avm2Value::fromInt(f.passes), Avm2Value::boolean(f.inner),
                Avm2Value::boolean(f.knockout), Avm2Value::boolean(!f.compositeSource) };
            break;
        case Filter::Bevel:
            cls = "flash.filters::BevelFilter";
            args = { Avm2Value::numberOrInt(f.distance), Avm2Value::numberOrInt(f.angle * 180 / kPi),
                color(f.highlight), alpha(f.highlight), color(f.color), alpha(f.color), Avm2Value::numberOrInt(f.blurX),
                Avm2Value::numberOrInt(f.blurY), Avm2Value::numberOrInt(f.strength), Avm2Value::fromInt(f.passes),
                typeName(vm, f), Avm2Value::boolean(f.knockout) };
            break;
        case Filter::ColorMatrix:
        case Filter::Convolution: {
            Avm2ArrayObject* m = vm.newArray();
            Avm2Vm::Root keepMatrix(vm, Avm2Value::object(m));
            if (f.kind == Filter::ColorMatrix) {
                cls = "flash.filters::ColorMatrixFilter";
                for (float e : f.colorMatrix)
                    m->push(vm, Avm2Value::numberOrInt(e));
                args = { Avm2Value::object(m) };
            } else {
                cls = "flash.filters::ConvolutionFilter";
                for (float e : f.matrix)
                    m->push(vm, Avm2Value::numberOrInt(e));
                args = { Avm2Value::fromInt(f.matrixX), Avm2Value::fromInt(f.matrixY), Avm2Value::object(m),
                    Avm2Value::numberOrInt(f.divisor), Avm2Value::numberOrInt(f.bias),
                    Avm2Value::boolean(f.preserveAlpha), Avm2Value::boolean(f.clamp), color(f.defaultColor),
                    alpha(f.defaultColor) };
            }
            Avm2Value c = vm.getDefinition(avm2utf::ascii(cls));
            if (c.isObject())
                out->push(vm, vm.construct(c, args.data(), static_cast<uint32_t>(args.size())));
            continue;
        }
        case Filter::GradientGlow:
        case Filter::GradientBevel: {
            cls = f.kind == Filter::GradientGlow ? "flash.filters::GradientGlowFilter" : "flash.filters::GradientBevelFilter";
            Avm2ArrayObject* colors = vm.newArray();
            Avm2Vm::Root keepColors(vm, Avm2Value::object(colors));
            Avm2ArrayObject* alphas = vm.newArray();
            Avm2Vm::Root keepAlphas(vm, Avm2Value::object(alphas));
            Avm2ArrayObject* ratios = vm.newArray();
            Avm2Vm::Root keepRatios(vm, Avm2Value::object(ratios));
            for (size_t k = 0; k < f.gradientColors.size(); ++k) {
                colors->push(vm, color(f.gradientColors[k]));
                alphas->push(vm, alpha(f.gradientColors[k]));
                ratios->push(vm, Avm2Value::fromInt(k < f.gradientRatios.size() ? f.gradientRatios[k] : 0));
            }
            args = { Avm2Value::numberOrInt(f.distance), Avm2Value::numberOrInt(f.angle * 180 / kPi),
                Avm2Value::object(colors), Avm2Value::object(alphas), Avm2Value::object(ratios),
                Avm2Value::numberOrInt(f.blurX), Avm2Value::numberOrInt(f.blurY), Avm2Value::numberOrInt(f.strength),
                Avm2Value::fromInt(f.passes), typeName(vm, f), Avm2Value::boolean(f.knockout) };
            Avm2Value c = vm.getDefinition(avm2utf::ascii(cls));
            if (c.isObject())
                out->push(vm, vm.construct(c, args.data(), static_cast<uint32_t>(args.size())));
            continue;
        }
        default:
            break;
        }
        if (!cls)
            continue;
        Avm2Value c = vm.getDefinition(avm2utf::ascii(cls));
        if (c.isObject())
            out->push(vm, vm.construct(c, args.data(), static_cast<uint32_t>(args.size())));
    }
    return Avm2Value::object(out);
}

namespace {

double clampTo(double v, double lo, double hi) { return std::isfinite(v) ? std::clamp(v, lo, hi) : (v > 0 ? hi : lo); }
double single(double v) { return static_cast<double>(static_cast<float>(v)); }

/// An array of `n` numbers from `v` (missing ones 0), in single precision when asked.
Avm2Value numberList(Avm2Vm& vm, const Avm2Value& v, uint32_t n, bool singlePrecision)
{
    Avm2ArrayObject* a = vm.newArray();
    Avm2Vm::Root keep(vm, Avm2Value::object(a));
    uint32_t have = v.isNullish() ? 0 : vm.toUint32(vm.getPublic(v, "length"));
    for (uint32_t i = 0; i < n; ++i) {
        double d = i < have ? vm.toNumber(vm.getIndex(v, i)) : 0;
        a->push(vm, Avm2Value::numberOrInt(singlePrecision ? single(d) : d));
    }
    return Avm2Value::object(a);
}

/// A filter as a display object keeps it: the values in the ranges and
/// precision the player stores (blurs 0..255, strengths in 1/256, alphas
/// 0..1, colours of 24 bits, single-precision matrices of their full size,
/// gradient lists of one length, whole-pixel map points).
void normalizeStored(Avm2Vm& vm, const FilterClass& fc, Avm2Object* o)
{
    auto slotOf = [&](const char* name) -> int {
        for (size_t i = 0; i < fc.fields.size(); ++i)
            if (std::strcmp(fc.fields[i].name, name) == 0)
                return static_cast<int>(i);
        return -1;
    };
    for (size_t i = 0; i < fc.fields.size(); ++i) {
        const char* n = fc.fields[i].name;
        Avm2Value& v = o->slot(static_cast<uint32_t>(i));
        std::string_view name(n);
        if (name == "blurX" || name == "blurY")
            v = Avm2Value::numberOrInt(clampTo(vm.toNumber(v), 0, 255));
        else if (name == "quality")
            v = Avm2Value::fromInt(static_cast<int32_t>(clampTo(vm.toNumber(v), 0, 15)));
        else if (name == "strength")
            v = Avm2Value::numberOrInt(std::floor(clampTo(vm.toNumber(v), 0, 255) * 256) / 256);
        else if (name == "alpha" || name == "highlightAlpha" || name == "shadowAlpha")
            v = Avm2Value::numberOrInt(clampTo(vm.toNumber(v), 0, 1));
        else if (name == "color" || name == "highlightColor" || name == "shadowColor")
            v = Avm2Value::fromUint(vm.toUint32(v) & 0xFFFFFF);
        else if (name == "bias" || name == "scaleX" || name == "scaleY")
            v = Avm2Value::numberOrInt(single(vm.toNumber(v)));
        else if (name == "matrixX" || name == "matrixY")
            v = Avm2Value::fromInt(static_cast<int32_t>(clampTo(vm.toNumber(v), 0, kMaxConvolutionSide)));
        else if (name == "mapPoint") {
            double x = 0, y = 0;
            if (!v.isNullish()) {
                x = std::trunc(vm.toNumber(vm.getPublic(v, "x")));
                y = std::trunc(vm.toNumber(vm.getPublic(v, "y")));
            }
            v = makePoint(vm, x, y);
        }
    }
    if (fc.kind == Kind::ColorMatrix) {
        o->slot(0) = numberList(vm, o->slot(0), 20, true);
    } else if (fc.kind == Kind::Convolution) {
        int m = slotOf("matrix"), mx = slotOf("matrixX"), my = slotOf("matrixY");
        uint32_t n = static_cast<uint32_t>(vm.toInt32(o->slot(mx)) * vm.toInt32(o->slot(my)));
        o->slot(m) = numberList(vm, o->slot(m), n, true);
    } else if (fc.kind == Kind::GradientGlow || fc.kind == Kind::GradientBevel) {
        int c = slotOf("colors"), a = slotOf("alphas"), r = slotOf("ratios");
        auto len = [&](int i) { return o->slot(i).isNullish() ? 0u : vm.toUint32(vm.getPublic(o->slot(i), "length")); };
        uint32_t n = std::min({ len(c), len(a), len(r), 16u });
        for (int i : { c, a, r }) {
            Avm2ArrayObject* list = vm.newArray();
            Avm2Vm::Root keep(vm, Avm2Value::object(list));
            for (uint32_t k = 0; k < n; ++k) {
                Avm2Value e = vm.getIndex(o->slot(i), k);
                if (i == c)
                    e = Avm2Value::fromUint(vm.toUint32(e) & 0xFFFFFF);
                else if (i == a)
                    e = Avm2Value::numberOrInt(clampTo(vm.toNumber(e), 0, 1));
                else
                    e = Avm2Value::fromInt(static_cast<int32_t>(clampTo(vm.toNumber(e), 0, 255)));
                list->push(vm, e);
            }
            o->slot(i) = Avm2Value::object(list);
        }
    }
}

}  // namespace

Avm2Value setDisplayFilters(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2DisplayObject* o = thisDisplay(vm, self);
    const Avm2Value& v = argAt(args, argc, 0);
    Avm2ArrayObject* copy = vm.newArray();
    Avm2Vm::Root keep(vm, Avm2Value::object(copy));
    Writer w;
    w.u8(0);
    uint32_t count = 0;
    if (!v.isNullish()) {
        uint32_t n = vm.toUint32(vm.getPublic(v, "length"));
        for (uint32_t i = 0; i < n && i < 256; ++i) {
            Avm2Value f = vm.getIndex(v, i);
            Avm2Object* fo = f.objectOrNull();
            if (!fo || !classOf(vm, fo))
                vm.throwError(Avm2ErrorKind::ArgumentError, 2005, { u"0", u"Filter" });
            Avm2Value stored = vm.callProperty(f, vm.publicName(vm.name("clone")), nullptr, 0, false);
            copy->push(vm, stored);
            if (Avm2Object* so = stored.objectOrNull(); so && classOf(vm, so) && so->slotCount() >= classOf(vm, so)->fields.size())
                normalizeStored(vm, *classOf(vm, so), so);
            if (writeFilter(vm, fo, w))
                ++count;
        }
    }
    w.out[0] = static_cast<uint8_t>(count);
    o->parts[Avm2DisplayObject::FiltersPart] = Avm2Value::object(copy);
    if (DisplayObject* d = o->display) {
        d->filters = count ? w.out : std::vector<uint8_t> {};
        d->movie().invalidate();
    }
    return Avm2Value();
}

void installFilterClasses(Avm2Vm& vm)
{
    Avm2FlashClasses& fc = flashClasses(vm);
    Avm2ClassBuilder base(vm, "flash.filters::BitmapFilter", vm.builtins().objectClass);
    base.method("clone", bitmapFilterClone, 0);
    Avm2ClassObject* bitmapFilter = base.done();
    for (const FilterClass& c : filterClasses()) {
        Avm2ClassBuilder b(vm, c.qname, bitmapFilter, false, true);
        b.init(filterInit);
        for (const Field& f : c.fields)
            b.slot(f.name, defaultOf(vm, f), f.coercion);
        b.method("clone", filterClone, 0);
        b.done();
    }
    Avm2ClassBuilder shader(vm, "flash.filters::ShaderFilter", bitmapFilter);
    shader.slot("shader", Avm2Value::null()).slot("leftExtension", Avm2Value::fromInt(0), Avm2Coercion::Int);
    shader.done();
    (void)fc;
}

}  // namespace player
