#include "player/avm1/Avm1TextFormatClass.h"

#include "player/avm1/Avm1Array.h"
#include "player/avm1/Avm1Function.h"
#include "player/avm1/Avm1Host.h"
#include "player/avm1/Avm1Interpreter.h"
#include "player/avm1/Avm1Object.h"

#include <climits>
#include <cmath>

namespace player {

namespace {

class Avm1TextFormatObject : public Avm1Object {
public:
    using Avm1Object::Avm1Object;
    Avm1Kind kind() const override { return Avm1Kind::TextFormat; }
    TextFormat format;
};

Avm1TextFormatObject* formatOf(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    return o && o->kind() == Avm1Kind::TextFormat ? static_cast<Avm1TextFormatObject*>(o) : nullptr;
}

bool isNothing(const Avm1Value& v)
{
    return v.isUndefined() || v.isNull();
}

// Whole numbers are kept as 32-bit integers; a value that does not fit (or is not
// a number) becomes the smallest integer. Movies of version 8 and later round to
// the nearest (ties to even), older ones drop the fraction.
int toWhole(double n, bool round)
{
    n = round ? std::nearbyint(n) : std::trunc(n);
    if (!(n >= INT_MIN && n <= INT_MAX))
        return INT_MIN;
    return static_cast<int>(n);
}

// Font names are kept to 64 bytes, never cutting a UTF-8 sequence.
std::string fontName(std::string s)
{
    if (s.size() <= 64)
        return s;
    size_t n = 64;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80)
        --n;
    s.resize(n);
    return s;
}

enum class Field {
    Font, Size, Color, Bold, Italic, Underline, Url, Target, Align, LeftMargin, RightMargin, Indent, Leading,
    BlockIndent, TabStops, Bullet, Kerning, LetterSpacing, Display
};

std::optional<int>* wholeField(TextFormat& f, Field k)
{
    switch (k) {
    case Field::Size: return &f.size;
    case Field::LeftMargin: return &f.leftMargin;
    case Field::RightMargin: return &f.rightMargin;
    case Field::Indent: return &f.indent;
    case Field::Leading: return &f.leading;
    case Field::BlockIndent: return &f.blockIndent;
    default: return nullptr;
    }
}

std::optional<bool>* flagField(TextFormat& f, Field k)
{
    switch (k) {
    case Field::Bold: return &f.bold;
    case Field::Italic: return &f.italic;
    case Field::Underline: return &f.underline;
    case Field::Bullet: return &f.bullet;
    case Field::Kerning: return &f.kerning;
    default: return nullptr;
    }
}

std::optional<std::string>* textField(TextFormat& f, Field k)
{
    switch (k) {
    case Field::Font: return &f.font;
    case Field::Url: return &f.url;
    case Field::Target: return &f.target;
    default: return nullptr;
    }
}

Avm1Value readField(Avm1Interpreter& vm, TextFormat& f, Field k)
{
    if (auto* w = wholeField(f, k))
        return *w ? Avm1Value(static_cast<double>(**w)) : Avm1Value::null();
    if (auto* b = flagField(f, k))
        return *b ? Avm1Value(**b) : Avm1Value::null();
    if (auto* s = textField(f, k))
        return *s ? Avm1Value(**s) : Avm1Value::null();
    switch (k) {
    case Field::Color: return f.color ? Avm1Value(static_cast<double>(*f.color)) : Avm1Value::null();
    case Field::Align: return f.align ? Avm1Value(TextFormat::alignName(*f.align)) : Avm1Value::null();
    case Field::LetterSpacing: return f.letterSpacing ? Avm1Value(*f.letterSpacing) : Avm1Value::null();
    case Field::Display: return Avm1Value(f.display);
    case Field::TabStops: {
        if (!f.tabStops)
            return Avm1Value::null();
        Avm1Array* a = vm.newArray();
        for (int t : *f.tabStops)
            a->push(vm, Avm1Value(static_cast<double>(t)));
        return Avm1Value(a);
    }
    default: return {};
    }
}

// Stores a script value. `fromConstructor`: the constructor's arguments drop
// fractions and keep negative margins, the property setters round and clamp.
void writeField(Avm1Interpreter& vm, TextFormat& f, Field k, const Avm1Value& v, bool fromConstructor)
{
    bool nothing = isNothing(v);
    bool v8 = vm.swfVersion() >= 8;
    if (auto* w = wholeField(f, k)) {
        if (nothing) {
            w->reset();
            return;
        }
        double n = vm.toNumber(v);
        bool clamp = !fromConstructor && (k == Field::LeftMargin || k == Field::RightMargin ||
                                          (!v8 && k != Field::Size));
        if (clamp)
            n = n > 0 ? n : 0;
        *w = toWhole(n, v8 && !fromConstructor);
        return;
    }
    if (auto* b = flagField(f, k)) {
        if (nothing)
            b->reset();
        else
            *b = vm.toBoolean(v);
        return;
    }
    if (auto* s = textField(f, k)) {
        if (nothing)
            s->reset();
        else
            *s = k == Field::Font ? fontName(vm.toString(v)) : vm.toString(v);
        return;
    }
    switch (k) {
    case Field::Color:
        if (nothing)
            f.color.reset();
        else
            f.color = avm1::toUint32(vm.toNumber(v));
        break;
    case Field::Align:
        // Only the four names change the alignment; anything else leaves it.
        if (fromConstructor && nothing)
            f.align.reset();
        else if (!nothing)
            if (auto a = TextFormat::alignFromName(vm.toString(v)))
                f.align = a;
        break;
    case Field::LetterSpacing:
        if (nothing)
            f.letterSpacing.reset();
        else
            f.letterSpacing = vm.toNumber(v);
        break;
    case Field::Display: {
        std::string s = nothing ? std::string() : vm.toString(v);
        f.display = s == "inline" || s == "none" ? s : "block";
        break;
    }
    case Field::TabStops: {
        Avm1Object* o = v.asObject();
        if (nothing) {
            f.tabStops.reset();
        } else if (o) {
            std::vector<int> stops;
            int32_t n = vm.toInt32(o->get(vm, "length"));
            for (int32_t i = 0; i < n && i < 10000; ++i)
                stops.push_back(toWhole(vm.toNumber(o->get(vm, std::to_string(i))), v8));
            f.tabStops = std::move(stops);
        }
        break;
    }
    default: break;
    }
}

struct FieldEntry {
    const char* name;
    Field field;
    Avm1NativeFn get, set;
};

template <Field K>
Avm1Value getField(Avm1CallArgs& c)
{
    Avm1TextFormatObject* o = formatOf(c);
    return o ? readField(c.vm, o->format, K) : Avm1Value();
}

template <Field K>
Avm1Value setField(Avm1CallArgs& c)
{
    if (Avm1TextFormatObject* o = formatOf(c))
        writeField(c.vm, o->format, K, c.arg(0), false);
    return {};
}

#define TF_ENTRY(n, k) {n, Field::k, getField<Field::k>, setField<Field::k>}
const FieldEntry kFields[] = {
    TF_ENTRY("font", Font), TF_ENTRY("size", Size), TF_ENTRY("color", Color), TF_ENTRY("bold", Bold),
    TF_ENTRY("italic", Italic), TF_ENTRY("underline", Underline), TF_ENTRY("url", Url),
    TF_ENTRY("target", Target), TF_ENTRY("align", Align), TF_ENTRY("leftMargin", LeftMargin),
    TF_ENTRY("rightMargin", RightMargin), TF_ENTRY("indent", Indent), TF_ENTRY("leading", Leading),
    TF_ENTRY("blockIndent", BlockIndent), TF_ENTRY("tabStops", TabStops), TF_ENTRY("bullet", Bullet),
    TF_ENTRY("kerning", Kerning), TF_ENTRY("letterSpacing", LetterSpacing), TF_ENTRY("display", Display),
};
#undef TF_ENTRY

Avm1Value textFormatCtor(Avm1CallArgs& c)
{
    Avm1Object* self = c.thisObject();
    Avm1Object* proto = self ? self->proto() : nullptr;
    if (!proto)
        if (Avm1Object* ctor = c.vm.global()->get(c.vm, "TextFormat").asObject())
            proto = ctor->get(c.vm, "prototype").asObject();
    auto* o = c.vm.make<Avm1TextFormatObject>(proto);
    // The arguments, in order: font, size, color, bold, italic, underline, url,
    // target, align, leftMargin, rightMargin, indent, leading.
    for (size_t i = 0; i < 13 && i < c.size(); ++i)
        writeField(c.vm, o->format, kFields[i].field, c.arg(i), true);
    if (self)
        for (auto& p : self->ownProperties())
            o->defineValue(p.name, p.value, p.flags);
    return Avm1Value(o);
}

// getTextExtent(text[, width]): the size the text takes in this format, and the
// size of a field that shows it (two pixels of gutter on each side).
Avm1Value textFormatGetTextExtent(Avm1CallArgs& c)
{
    Avm1TextFormatObject* o = formatOf(c);
    if (!o || c.size() == 0)
        return {};
    std::string text = c.vm.toString(c.arg(0));
    double width = 0;
    if (c.size() > 1 && !c.arg(1).isUndefined()) {
        width = c.vm.toNumber(c.arg(1));
        if (!std::isfinite(width))
            width = 0;
    }
    TextFormat f = TextFormat::defaults();
    f.apply(o->format);
    double m[4] = {0, 0, 0, 0};
    if (!c.vm.host().measureText(f, text, width, m))
        return {};
    // A bare object: no prototype, so it prints as "[type Object]".
    Avm1Object* r = c.vm.make<Avm1Object>(nullptr);
    r->set(c.vm, "ascent", Avm1Value(std::round(m[2])));
    r->set(c.vm, "descent", Avm1Value(std::round(m[3])));
    r->set(c.vm, "width", Avm1Value(std::round(m[0])));
    r->set(c.vm, "height", Avm1Value(std::round(m[1])));
    r->set(c.vm, "textFieldHeight", Avm1Value(std::round(m[1]) + 4));
    r->set(c.vm, "textFieldWidth", Avm1Value(width > 0 ? width : std::round(m[0]) + 4));
    return Avm1Value(r);
}

}  // namespace

namespace {

// flash.text.TextRenderer is a holder of settings: it makes no instances.
Avm1Value textRendererCtor(Avm1CallArgs& c)
{
    c.refused = true;
    return {};
}

Avm1Value textRendererSetTable(Avm1CallArgs&)
{
    return {};
}

// flash.text (from version 8) with TextRenderer's settings of advanced anti-aliasing.
void installTextRenderer(Avm1Interpreter& vm)
{
    Avm1Object* flash = vm.global()->get(vm, "flash").asObject();
    if (!flash)
        return;
    Avm1Object* text = flash->get(vm, "text").asObject();
    if (!text) {
        text = vm.newObject();
        flash->defineValue("text", Avm1Value(text));
    }
    Avm1Function* renderer = vm.defineClass(text, "TextRenderer", textRendererCtor, textRendererCtor, nullptr);
    renderer->defineValue("maxLevel", Avm1Value(4.0), kAvm1DontEnum);
    renderer->defineValue("displayMode", Avm1Value("default"), kAvm1DontEnum);
    vm.defineMethod(renderer, "setAdvancedAntialiasingTable", textRendererSetTable);
}

}  // namespace

void avm1InstallTextFormat(Avm1Interpreter& vm)
{
    installTextRenderer(vm);
    Avm1Function* ctor = vm.defineClass(vm.global(), "TextFormat", textFormatCtor, textFormatCtor, nullptr);
    Avm1Object* proto = ctor->get(vm, "prototype").asObject();
    for (const auto& e : kFields)
        proto->defineAccessor(e.name, vm.newNative(e.get), vm.newNative(e.set), kAvm1DontEnum);
    vm.defineMethod(proto, "getTextExtent", textFormatGetTextExtent);
}

Avm1Object* avm1NewTextFormat(Avm1Interpreter& vm, const TextFormat& f)
{
    Avm1Object* ctor = vm.global()->get(vm, "TextFormat").asObject();
    Avm1Object* proto = ctor ? ctor->get(vm, "prototype").asObject() : nullptr;
    auto* o = vm.make<Avm1TextFormatObject>(proto);
    o->format = f;
    return o;
}

bool avm1ReadTextFormat(Avm1Object* o, TextFormat& out)
{
    if (!o || o->kind() != Avm1Kind::TextFormat)
        return false;
    out = static_cast<Avm1TextFormatObject*>(o)->format;
    return true;
}

}  // namespace player
