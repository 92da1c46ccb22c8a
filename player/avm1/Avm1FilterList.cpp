// Filter objects to and from the renderer's filter descriptions. Angles are
// degrees for scripts and radians inside, alphas 0-1 for scripts and 0-255
// inside, quality is the number of blur passes.
#include "player/avm1/Avm1FilterList.h"

#include "player/avm1/Avm1Array.h"
#include "player/avm1/Avm1Interpreter.h"
#include "player/swf/FilterReader.h"
#include "player/swf/FilterWriter.h"
#include "player/swf/FlashText.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace player {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The classes in Filter::Kind order.
const char* const kClassNames[] = {"DropShadowFilter", "BlurFilter", "GlowFilter", "BevelFilter",
                                   "GradientGlowFilter", "ConvolutionFilter", "ColorMatrixFilter",
                                   "GradientBevelFilter"};

Avm1Object* filterClass(Avm1Interpreter& vm, const char* name)
{
    Avm1Object* flash = vm.global()->get(vm, "flash").asObject();
    Avm1Object* filters = flash ? flash->get(vm, "filters").asObject() : nullptr;
    return filters ? filters->get(vm, name).asObject() : nullptr;
}

double number(Avm1Interpreter& vm, Avm1Object* o, const char* name)
{
    return vm.toNumber(o->get(vm, name));
}

double clampedOr(double v, double lo, double hi, double fallback)
{
    return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
}

Rgba colorOf(Avm1Interpreter& vm, Avm1Object* o, const char* colorName, const char* alphaName)
{
    const uint32_t c = static_cast<uint32_t>(avm1::toInt32(number(vm, o, colorName)));
    const double a = clampedOr(number(vm, o, alphaName), 0, 1, 0);
    return {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c),
            static_cast<uint8_t>(std::lround(a * 255))};
}

double colorNumber(Rgba c)
{
    return static_cast<double>(static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 | c.b);
}

// Blur sizes, quality, strength, angle and distance shared by the blur-based filters.
void readShape(Avm1Interpreter& vm, Avm1Object* o, Filter& f, bool angled, bool strength)
{
    f.blurX = clampedOr(number(vm, o, "blurX"), 0, kMaxBlur, 0);
    f.blurY = clampedOr(number(vm, o, "blurY"), 0, kMaxBlur, 0);
    f.passes = static_cast<int>(clampedOr(number(vm, o, "quality"), 0, kMaxBlurPasses, 1));
    if (strength)
        f.strength = clampedOr(number(vm, o, "strength"), 0, 255, 1);
    if (angled) {
        f.angle = clampedOr(number(vm, o, "angle"), -1e9, 1e9, 0) * kPi / 180;
        f.distance = clampedOr(number(vm, o, "distance"), -4096, 4096, 0);
    }
}

// The bevel's or gradient filter's type: "inner", "outer" or "full".
void readType(Avm1Interpreter& vm, Avm1Object* o, Filter& f)
{
    const std::string t = vm.toString(o->get(vm, "type"));
    f.onTop = t == "full";
    f.inner = t != "outer" && t != "full";
}

Avm1Object* arrayOf(Avm1Interpreter& vm, Avm1Object* o, const char* name)
{
    Avm1Object* a = o->get(vm, name).asObject();
    return a && a->kind() == Avm1Kind::Array ? a : nullptr;
}

int lengthOf(Avm1Interpreter& vm, Avm1Object* a)
{
    return a ? std::clamp(vm.toInt32(a->get(vm, "length")), 0, 65535) : 0;
}

double element(Avm1Interpreter& vm, Avm1Object* a, int i)
{
    return vm.toNumber(a->get(vm, std::to_string(i)));
}

bool readFilter(Avm1Interpreter& vm, Avm1Object* o, Filter::Kind kind, Filter& f)
{
    f.kind = kind;
    switch (kind) {
    case Filter::DropShadow:
        f.color = colorOf(vm, o, "color", "alpha");
        readShape(vm, o, f, true, true);
        f.inner = vm.toBoolean(o->get(vm, "inner"));
        f.knockout = vm.toBoolean(o->get(vm, "knockout"));
        f.compositeSource = !vm.toBoolean(o->get(vm, "hideObject"));
        return true;
    case Filter::Blur:
        readShape(vm, o, f, false, false);
        return true;
    case Filter::Glow:
        f.color = colorOf(vm, o, "color", "alpha");
        readShape(vm, o, f, false, true);
        f.inner = vm.toBoolean(o->get(vm, "inner"));
        f.knockout = vm.toBoolean(o->get(vm, "knockout"));
        return true;
    case Filter::Bevel:
        f.highlight = colorOf(vm, o, "highlightColor", "highlightAlpha");
        f.color = colorOf(vm, o, "shadowColor", "shadowAlpha");
        readShape(vm, o, f, true, true);
        readType(vm, o, f);
        f.knockout = vm.toBoolean(o->get(vm, "knockout"));
        return true;
    case Filter::GradientGlow:
    case Filter::GradientBevel: {
        Avm1Object* colors = arrayOf(vm, o, "colors");
        Avm1Object* alphas = arrayOf(vm, o, "alphas");
        Avm1Object* ratios = arrayOf(vm, o, "ratios");
        const int n = std::min({lengthOf(vm, colors), lengthOf(vm, alphas), lengthOf(vm, ratios), 16});
        for (int i = 0; i < n; ++i) {
            const uint32_t c = static_cast<uint32_t>(avm1::toInt32(element(vm, colors, i)));
            const double a = clampedOr(element(vm, alphas, i), 0, 1, 0);
            f.gradientColors.push_back({static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8),
                                        static_cast<uint8_t>(c), static_cast<uint8_t>(std::lround(a * 255))});
            f.gradientRatios.push_back(static_cast<uint8_t>(clampedOr(element(vm, ratios, i), 0, 255, 0)));
        }
        readShape(vm, o, f, true, true);
        readType(vm, o, f);
        f.knockout = vm.toBoolean(o->get(vm, "knockout"));
        return true;
    }
    case Filter::Convolution: {
        f.matrixX = static_cast<int>(clampedOr(number(vm, o, "matrixX"), 0, kMaxConvolutionSide, 0));
        f.matrixY = static_cast<int>(clampedOr(number(vm, o, "matrixY"), 0, kMaxConvolutionSide, 0));
        Avm1Object* m = arrayOf(vm, o, "matrix");
        const int have = lengthOf(vm, m);
        for (int i = 0; i < f.matrixX * f.matrixY; ++i) {
            const double v = i < have ? element(vm, m, i) : 0;
            f.matrix.push_back(std::isfinite(v) ? static_cast<float>(v) : 0.f);
        }
        const double divisor = number(vm, o, "divisor"), bias = number(vm, o, "bias");
        f.divisor = std::isfinite(divisor) ? static_cast<float>(divisor) : 1.f;
        f.bias = std::isfinite(bias) ? static_cast<float>(bias) : 0.f;
        f.defaultColor = colorOf(vm, o, "color", "alpha");
        f.clamp = vm.toBoolean(o->get(vm, "clamp"));
        f.preserveAlpha = vm.toBoolean(o->get(vm, "preserveAlpha"));
        return true;
    }
    case Filter::ColorMatrix: {
        Avm1Object* m = arrayOf(vm, o, "matrix");
        const int have = lengthOf(vm, m);
        for (int i = 0; i < 20; ++i) {
            const double v = i < have ? element(vm, m, i) : 0;
            f.colorMatrix[static_cast<size_t>(i)] = std::isfinite(v) ? static_cast<float>(v) : 0.f;
        }
        return true;
    }
    }
    return false;
}

void put(Avm1Interpreter& vm, Avm1Object* o, const char* name, const Avm1Value& v)
{
    o->set(vm, name, v);
}

Avm1Value numbersArray(Avm1Interpreter& vm, const std::vector<double>& values)
{
    Avm1Array* a = vm.newArray();
    for (double v : values)
        a->push(vm, Avm1Value(v));
    return Avm1Value(a);
}

void writeShape(Avm1Interpreter& vm, Avm1Object* o, const Filter& f, bool angled, bool strength)
{
    put(vm, o, "blurX", Avm1Value(f.blurX));
    put(vm, o, "blurY", Avm1Value(f.blurY));
    put(vm, o, "quality", Avm1Value(static_cast<double>(f.passes)));
    if (strength)
        put(vm, o, "strength", Avm1Value(f.strength));
    if (angled) {
        put(vm, o, "angle", Avm1Value(f.angle * 180 / kPi));
        put(vm, o, "distance", Avm1Value(f.distance));
    }
}

const char* typeName(const Filter& f)
{
    return f.onTop ? "full" : f.inner ? "inner" : "outer";
}

Avm1Value filterObject(Avm1Interpreter& vm, const Filter& f)
{
    const auto kind = static_cast<size_t>(f.kind);
    if (kind >= std::size(kClassNames))
        return {};
    Avm1Object* cls = filterClass(vm, kClassNames[kind]);
    if (!cls)
        return {};
    std::vector<Avm1Value> none;
    Avm1Object* o = vm.construct(Avm1Value(cls), none).asObject();
    if (!o)
        return {};
    switch (f.kind) {
    case Filter::DropShadow:
        put(vm, o, "color", Avm1Value(colorNumber(f.color)));
        put(vm, o, "alpha", Avm1Value(f.color.a / 255.0));
        writeShape(vm, o, f, true, true);
        put(vm, o, "inner", Avm1Value(f.inner));
        put(vm, o, "knockout", Avm1Value(f.knockout));
        put(vm, o, "hideObject", Avm1Value(!f.compositeSource));
        break;
    case Filter::Blur:
        writeShape(vm, o, f, false, false);
        break;
    case Filter::Glow:
        put(vm, o, "color", Avm1Value(colorNumber(f.color)));
        put(vm, o, "alpha", Avm1Value(f.color.a / 255.0));
        writeShape(vm, o, f, false, true);
        put(vm, o, "inner", Avm1Value(f.inner));
        put(vm, o, "knockout", Avm1Value(f.knockout));
        break;
    case Filter::Bevel:
        put(vm, o, "highlightColor", Avm1Value(colorNumber(f.highlight)));
        put(vm, o, "highlightAlpha", Avm1Value(f.highlight.a / 255.0));
        put(vm, o, "shadowColor", Avm1Value(colorNumber(f.color)));
        put(vm, o, "shadowAlpha", Avm1Value(f.color.a / 255.0));
        writeShape(vm, o, f, true, true);
        put(vm, o, "type", Avm1Value(typeName(f)));
        put(vm, o, "knockout", Avm1Value(f.knockout));
        break;
    case Filter::GradientGlow:
    case Filter::GradientBevel: {
        std::vector<double> colors, alphas, ratios;
        for (size_t i = 0; i < f.gradientColors.size() && i < f.gradientRatios.size(); ++i) {
            colors.push_back(colorNumber(f.gradientColors[i]));
            alphas.push_back(f.gradientColors[i].a / 255.0);
            ratios.push_back(f.gradientRatios[i]);
        }
        put(vm, o, "colors", numbersArray(vm, colors));
        put(vm, o, "alphas", numbersArray(vm, alphas));
        put(vm, o, "ratios", numbersArray(vm, ratios));
        writeShape(vm, o, f, true, true);
        put(vm, o, "type", Avm1Value(typeName(f)));
        put(vm, o, "knockout", Avm1Value(f.knockout));
        break;
    }
    case Filter::Convolution:
        put(vm, o, "matrixX", Avm1Value(static_cast<double>(f.matrixX)));
        put(vm, o, "matrixY", Avm1Value(static_cast<double>(f.matrixY)));
        put(vm, o, "matrix", numbersArray(vm, std::vector<double>(f.matrix.begin(), f.matrix.end())));
        put(vm, o, "divisor", Avm1Value(static_cast<double>(f.divisor)));
        put(vm, o, "bias", Avm1Value(static_cast<double>(f.bias)));
        put(vm, o, "preserveAlpha", Avm1Value(f.preserveAlpha));
        put(vm, o, "clamp", Avm1Value(f.clamp));
        put(vm, o, "color", Avm1Value(colorNumber(f.defaultColor)));
        put(vm, o, "alpha", Avm1Value(f.defaultColor.a / 255.0));
        break;
    case Filter::ColorMatrix:
        put(vm, o, "matrix", numbersArray(vm, std::vector<double>(f.colorMatrix.begin(), f.colorMatrix.end())));
        break;
    }
    return Avm1Value(o);
}

}  // namespace

Avm1Value avm1FilterArray(Avm1Interpreter& vm, const std::vector<uint8_t>& filterList)
{
    const std::vector<Filter> filters = parseFilterList(filterList.data(), filterList.size());
    Avm1Array* out = vm.newArray();
    for (const Filter& f : filters) {
        Avm1Value v = filterObject(vm, f);
        if (v.isObject())
            out->push(vm, v);
    }
    return Avm1Value(out);
}

bool avm1FilterListOf(Avm1Interpreter& vm, const Avm1Value& array, std::vector<uint8_t>& filterList)
{
    Avm1Object* a = array.asObject();
    if (!a || a->kind() != Avm1Kind::Array)
        return false;
    // The classes first: finding them may run scripts, the elements are read after.
    Avm1Object* classes[std::size(kClassNames)];
    for (size_t k = 0; k < std::size(kClassNames); ++k)
        classes[k] = filterClass(vm, kClassNames[k]);
    std::vector<Filter> filters;
    const int n = lengthOf(vm, a);
    for (int i = 0; i < n && filters.size() < 255; ++i) {
        const Avm1Value e = a->get(vm, std::to_string(i));
        Avm1Object* o = e.asObject();
        if (!o)
            continue;
        for (size_t k = 0; k < std::size(kClassNames); ++k) {
            Filter f;
            if (classes[k] && vm.instanceOf(e, classes[k]) && readFilter(vm, o, static_cast<Filter::Kind>(k), f)) {
                filters.push_back(std::move(f));
                break;
            }
        }
    }
    filterList = writeFilterList(filters);
    return true;
}

}  // namespace player
