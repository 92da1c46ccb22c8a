// flash.text.TextFormat over the engine's TextFormat (every attribute may be
// unset: null to scripts) and flash.text.TextLineMetrics.

#include "player/avm2/Avm2TextFormatObject.h"

#include "player/avm2/Avm2ArrayObject.h"
#include "player/avm2/Avm2Builtins.h"
#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2ClassObject.h"
#include "player/avm2/Avm2FlashClasses.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2Utf.h"
#include "player/avm2/Avm2Vm.h"

#include <cmath>
#include <limits>

namespace player {

namespace {

Avm2Object* makeFormat(Avm2Vm& vm, Avm2ClassObject* cls)
{
    return vm.heap().make<Avm2TextFormatObject>(cls->instanceTraits.get(), cls->prototype);
}

TextFormat& fmt(Avm2Vm& vm, const Avm2Value& self) { return thisTextFormat(vm, self)->format; }

// Whole-number attributes round to the nearest integer, halves to the even
// one; a value outside the int range (NaN and the infinities too) becomes
// the smallest int, as the player's conversion gives.
int formatInt(Avm2Vm& vm, const Avm2Value& v)
{
    const double d = std::nearbyint(vm.toNumber(v));
    if (!(d >= -2147483648.0 && d <= 2147483647.0))
        return std::numeric_limits<int>::min();
    return static_cast<int>(d);
}

std::optional<int> intOf(Avm2Vm& vm, const Avm2Value& v)
{
    if (v.isNullish())
        return std::nullopt;
    return formatInt(vm, v);
}

// A face name keeps its first 64 characters.
std::optional<std::string> fontOf(Avm2Vm& vm, const Avm2Value& v)
{
    if (v.isNullish())
        return std::nullopt;
    Avm2String* s = vm.toString(v);
    if (s->length() <= 64)
        return s->utf8();
    return avm2utf::toUtf8(s->view().substr(0, 64));
}

std::optional<bool> boolOf(Avm2Vm& vm, const Avm2Value& v)
{
    if (v.isNullish())
        return std::nullopt;
    return vm.toBoolean(v);
}

std::optional<std::string> stringOf(Avm2Vm& vm, const Avm2Value& v)
{
    if (v.isNullish())
        return std::nullopt;
    return vm.toString(v)->utf8();
}

template <class T>
Avm2Value numberOut(const std::optional<T>& v)
{
    return v ? Avm2Value::numberOrInt(static_cast<double>(*v)) : Avm2Value::null();
}

Avm2Value boolOut(const std::optional<bool>& v) { return v ? Avm2Value::boolean(*v) : Avm2Value::null(); }

Avm2Value stringOut(Avm2Vm& vm, const std::optional<std::string>& v)
{
    return v ? Avm2Value::string(vm.newStringUtf8(*v)) : Avm2Value::null();
}

#define TF_INT(NAME, FIELD)                                                                                        \
    Avm2Value get_##NAME(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)                           \
    {                                                                                                              \
        return numberOut(fmt(vm, self).FIELD);                                                                     \
    }                                                                                                              \
    Avm2Value set_##NAME(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)                 \
    {                                                                                                              \
        fmt(vm, self).FIELD = intOf(vm, argAt(args, argc, 0));                                                     \
        return Avm2Value();                                                                                        \
    }
#define TF_BOOL(NAME, FIELD)                                                                                       \
    Avm2Value get_##NAME(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)                           \
    {                                                                                                              \
        return boolOut(fmt(vm, self).FIELD);                                                                       \
    }                                                                                                              \
    Avm2Value set_##NAME(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)                 \
    {                                                                                                              \
        fmt(vm, self).FIELD = boolOf(vm, argAt(args, argc, 0));                                                    \
        return Avm2Value();                                                                                        \
    }
#define TF_STRING(NAME, FIELD)                                                                                     \
    Avm2Value get_##NAME(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)                           \
    {                                                                                                              \
        return stringOut(vm, fmt(vm, self).FIELD);                                                                 \
    }                                                                                                              \
    Avm2Value set_##NAME(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)                 \
    {                                                                                                              \
        fmt(vm, self).FIELD = stringOf(vm, argAt(args, argc, 0));                                                  \
        return Avm2Value();                                                                                        \
    }

TF_INT(size, size)
TF_INT(leftMargin, leftMargin)
TF_INT(rightMargin, rightMargin)
TF_INT(indent, indent)
TF_INT(leading, leading)
TF_INT(blockIndent, blockIndent)
TF_BOOL(bold, bold)
TF_BOOL(italic, italic)
TF_BOOL(underline, underline)
TF_BOOL(bullet, bullet)
TF_BOOL(kerning, kerning)
TF_STRING(url, url)
TF_STRING(target, target)

Avm2Value get_font(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return stringOut(vm, fmt(vm, self).font);
}

Avm2Value set_font(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    fmt(vm, self).font = fontOf(vm, argAt(args, argc, 0));
    return Avm2Value();
}

#undef TF_INT
#undef TF_BOOL
#undef TF_STRING

Avm2Value getColor(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    const auto& c = fmt(vm, self).color;
    // The colour reads back as a signed int (0xFFFFFFFF as -1).
    return c ? Avm2Value::fromInt(static_cast<int32_t>(*c)) : Avm2Value::null();
}

Avm2Value setColor(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    const Avm2Value& v = argAt(args, argc, 0);
    fmt(vm, self).color = v.isNullish() ? std::nullopt : std::optional<uint32_t>(vm.toUint32(v));
    return Avm2Value();
}

Avm2Value getLetterSpacing(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return numberOut(fmt(vm, self).letterSpacing);
}

Avm2Value setLetterSpacing(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    const Avm2Value& v = argAt(args, argc, 0);
    fmt(vm, self).letterSpacing = v.isNullish() ? std::nullopt : std::optional<double>(vm.toNumber(v));
    return Avm2Value();
}

Avm2Value getAlign(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    const auto& a = fmt(vm, self).align;
    return a ? vm.str(TextFormat::alignName(*a)) : Avm2Value::null();
}

Avm2Value setAlign(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    const Avm2Value& v = argAt(args, argc, 0);
    if (v.isNullish()) {
        fmt(vm, self).align.reset();
        return Avm2Value();
    }
    std::string name = vm.toString(v)->utf8();
    if (name == "start")
        name = "left";
    else if (name == "end")
        name = "right";
    auto a = TextFormat::alignFromName(name);
    if (!a || name != TextFormat::alignName(*a))
        vm.throwError(Avm2ErrorKind::ArgumentError, 2008, { u"align" });
    fmt(vm, self).align = a;
    return Avm2Value();
}

Avm2Value getTabStops(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    const auto& t = fmt(vm, self).tabStops;
    if (!t)
        return Avm2Value::null();
    Avm2ArrayObject* a = vm.newArray();
    for (int v : *t)
        a->push(vm, Avm2Value::fromInt(v));
    return Avm2Value::object(a);
}

Avm2Value setTabStops(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    const Avm2Value& v = argAt(args, argc, 0);
    if (v.isNullish()) {
        fmt(vm, self).tabStops.reset();
        return Avm2Value();
    }
    std::vector<int> stops;
    uint32_t n = vm.toUint32(vm.getPublic(v, "length"));
    for (uint32_t i = 0; i < n && i < 1000; ++i)
        stops.push_back(formatInt(vm, vm.getIndex(v, i)));
    fmt(vm, self).tabStops = std::move(stops);
    return Avm2Value();
}

// display: "block", "inline" or "none"; another name leaves it unset (null).
Avm2Value getDisplay(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    const std::string& d = fmt(vm, self).display;
    return d.empty() ? Avm2Value::null() : Avm2Value::string(vm.newStringUtf8(d));
}

Avm2Value setDisplay(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    const Avm2Value& v = argAt(args, argc, 0);
    if (v.isNullish())
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { u"display" });
    std::string d = vm.toString(v)->utf8();
    fmt(vm, self).display = d == "block" || d == "inline" || d == "none" ? d : std::string();
    return Avm2Value();
}

Avm2Value formatInit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Object* o = self.objectOrNull();
    if (!o || o->kind() != avm2kind::Native)
        return Avm2Value();
    Avm2NativeFn setters[] = { set_font, set_size, setColor, set_bold, set_italic, set_underline, set_url, set_target,
        setAlign, set_leftMargin, set_rightMargin, set_indent, set_leading };
    for (uint32_t i = 0; i < argc && i < 13; ++i)
        setters[i](vm, self, &args[i], 1);
    return Avm2Value();
}

// --- TextLineMetrics: public fields x, width, height, ascent, descent, leading.

Avm2Value metricsInit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Object* o = self.objectOrNull();
    for (uint32_t i = 0; o && i < 6 && i < o->slotCount(); ++i)
        o->slot(i) = Avm2Value::numberOrInt(vm.toNumber(argAt(args, argc, i)));
    return Avm2Value();
}

}  // namespace

Avm2TextFormatObject* thisTextFormat(Avm2Vm& vm, const Avm2Value& self)
{
    Avm2Object* o = self.objectOrNull();
    auto* f = o && o->kind() == avm2kind::Native ? dynamic_cast<Avm2TextFormatObject*>(o) : nullptr;
    if (!f)
        vm.throwError(Avm2ErrorKind::TypeError, 1034, { vm.describe(self), u"flash.text.TextFormat" });
    return f;
}

Avm2Value makeTextFormat(Avm2Vm& vm, const TextFormat& f)
{
    auto* o = static_cast<Avm2TextFormatObject*>(vm.createInstance(flashClasses(vm).textFormat));
    o->format = f;
    return Avm2Value::object(o);
}

void installTextFormatClass(Avm2Vm& vm)
{
    Avm2FlashClasses& fc = flashClasses(vm);
    Avm2ClassBuilder b(vm, "flash.text::TextFormat", vm.builtins().objectClass);
    b.factory(makeFormat).init(formatInit);
#define TF_PROP(NAME) b.getter(#NAME, get_##NAME).setter(#NAME, set_##NAME);
    TF_PROP(size)
    TF_PROP(leftMargin)
    TF_PROP(rightMargin)
    TF_PROP(indent)
    TF_PROP(leading)
    TF_PROP(blockIndent)
    TF_PROP(bold)
    TF_PROP(italic)
    TF_PROP(underline)
    TF_PROP(bullet)
    TF_PROP(kerning)
    TF_PROP(font)
    TF_PROP(url)
    TF_PROP(target)
#undef TF_PROP
    b.getter("color", getColor)
        .setter("color", setColor)
        .getter("letterSpacing", getLetterSpacing)
        .setter("letterSpacing", setLetterSpacing)
        .getter("align", getAlign)
        .setter("align", setAlign)
        .getter("tabStops", getTabStops)
        .setter("tabStops", setTabStops)
        .getter("display", getDisplay)
        .setter("display", setDisplay);
    fc.textFormat = b.done();

    Avm2ClassBuilder mb(vm, "flash.text::TextLineMetrics", vm.builtins().objectClass);
    mb.init(metricsInit);
    for (const char* n : { "x", "width", "height", "ascent", "descent", "leading" })
        mb.slot(n, Avm2Value::fromInt(0), Avm2Coercion::Number);
    fc.textLineMetrics = mb.done();
}

}  // namespace player
