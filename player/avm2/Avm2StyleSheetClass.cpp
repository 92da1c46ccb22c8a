// flash.text.StyleSheet: styles by lower-case name (each kept as a shallow
// copy of the object given), CSS text read as the player's own parser reads
// it, and transform, which makes a TextFormat of a style's CSS properties.

#include "player/avm2/Avm2FlashClasses.h"

#include "player/avm2/Avm2ArrayObject.h"
#include "player/avm2/Avm2Builtins.h"
#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2ClassObject.h"
#include "player/avm2/Avm2DispatcherObject.h"
#include "player/avm2/Avm2FlashKinds.h"
#include "player/avm2/Avm2Heap.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2TextFormatObject.h"
#include "player/avm2/Avm2Utf.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <limits>

namespace player {

namespace {

class Avm2StyleSheetObject : public Avm2DispatcherObject {
public:
    Avm2StyleSheetObject(const Avm2Traits* traits, Avm2Object* proto) : Avm2DispatcherObject(traits, proto) { }
    /// Styles in the order they were first set.
    std::vector<std::pair<std::u16string, Avm2Value>> styles;

    Avm2Value* find(const std::u16string& name)
    {
        for (auto& [n, v] : styles)
            if (n == name)
                return &v;
        return nullptr;
    }
    void trace(Avm2Heap& heap) const override
    {
        Avm2DispatcherObject::trace(heap);
        for (const auto& [n, v] : styles)
            heap.markValue(v);
    }
    size_t cellBytes() const override { return Avm2DispatcherObject::cellBytes() + styles.size() * 64; }
};

Avm2Object* makeSheet(Avm2Vm& vm, Avm2ClassObject* cls)
{
    return vm.heap().make<Avm2StyleSheetObject>(cls->instanceTraits.get(), cls->prototype);
}

Avm2StyleSheetObject* asSheet(const Avm2Value& v)
{
    Avm2Object* o = v.objectOrNull();
    return o && o->kind() == avm2kind::Dispatcher ? dynamic_cast<Avm2StyleSheetObject*>(o) : nullptr;
}

Avm2StyleSheetObject* thisSheet(Avm2Vm& vm, const Avm2Value& self)
{
    Avm2StyleSheetObject* s = asSheet(self);
    if (!s)
        vm.throwError(Avm2ErrorKind::TypeError, 1034, { vm.describe(self), u"flash.text.StyleSheet" });
    return s;
}

std::u16string lower(std::u16string s)
{
    for (char16_t& c : s)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    return s;
}

/// A new plain object with the enumerable properties of `from`.
Avm2Value shallowCopy(Avm2Vm& vm, Avm2Object* from)
{
    Avm2Value copy = Avm2Value::object(vm.newObject());
    Avm2Vm::Root keep(vm, copy);
    if (from)
        for (uint32_t i = from->nextEnumIndex(vm, 0); i; i = from->nextEnumIndex(vm, i))
            vm.setProperty(copy, vm.publicName(vm.toString(from->enumName(vm, i))), from->enumValue(vm, i));
    return copy;
}

void setStyle(Avm2Vm& vm, Avm2StyleSheetObject* sheet, const std::u16string& rawName, const Avm2Value& style)
{
    std::u16string name = lower(rawName);
    // What is no object makes an empty style.
    Avm2Value copy = shallowCopy(vm, style.objectOrNull());
    if (Avm2Value* at = sheet->find(name))
        *at = copy;
    else
        sheet->styles.emplace_back(name, copy);
}

Avm2Value ssInit(Avm2Vm&, const Avm2Value&, const Avm2Value*, uint32_t) { return Avm2Value(); }

Avm2Value ssGetStyle(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2StyleSheetObject* s = thisSheet(vm, self);
    std::u16string name = lower(std::u16string(vm.toString(argAt(args, argc, 0))->view()));
    Avm2Value* v = s->find(name);
    return shallowCopy(vm, v ? v->objectOrNull() : nullptr);
}

Avm2Value ssSetStyle(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2StyleSheetObject* s = thisSheet(vm, self);
    setStyle(vm, s, std::u16string(vm.toString(argAt(args, argc, 0))->view()), argAt(args, argc, 1));
    return Avm2Value();
}

Avm2Value ssClear(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    thisSheet(vm, self)->styles.clear();
    return Avm2Value();
}

Avm2Value ssStyleNames(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2StyleSheetObject* s = thisSheet(vm, self);
    Avm2ArrayObject* out = vm.newArray();
    Avm2Value keep = Avm2Value::object(out);
    for (const auto& [n, v] : s->styles)
        out->push(vm, Avm2Value::string(vm.intern(n)));
    return keep;
}

// --- parseCSS

bool blank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

/// A property name as a style keeps it: "font-size" is "fontSize" (the
/// character after each dash goes to upper case, the dash away).
std::u16string camelCase(const std::u16string& name)
{
    std::u16string out;
    bool up = false;
    for (char16_t c : name) {
        if (c == u'-' && !up) {
            up = true;
            continue;
        }
        out += up && c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
        up = false;
    }
    return out;
}

struct Rule {
    std::vector<std::u16string> selectors;
    std::vector<std::pair<std::u16string, std::u16string>> props;
};

/// The rules of a CSS text; false when it is not CSS the player reads (then
/// no style changes). Selectors are what comes before "{", split at commas;
/// a property name runs to its colon (white space may only trail it), a value
/// from its first non-blank character to ";", "}" or a line end. A block left
/// open where a name would start is complete.
bool parseRules(const std::u16string& css, std::vector<Rule>& rules)
{
    const size_t n = css.size();
    size_t at = 0;
    auto skipBlanks = [&] {
        while (at < n && blank(css[at]))
            ++at;
    };
    for (;;) {
        skipBlanks();
        // Comments come between rules; one left open ends the text as no CSS.
        while (at + 1 < n && css[at] == u'/' && css[at + 1] == u'*') {
            size_t end = css.find(u"*/", at + 2);
            if (end == std::u16string::npos)
                return false;
            at = end + 2;
            skipBlanks();
        }
        if (at >= n)
            return true;
        size_t open = css.find(u'{', at);
        if (open == std::u16string::npos)
            return false;
        Rule r;
        std::u16string head = css.substr(at, open - at);
        for (size_t p = 0; p <= head.size();) {
            size_t comma = head.find(u',', p);
            std::u16string one = head.substr(p, comma == std::u16string::npos ? std::u16string::npos : comma - p);
            size_t b = 0, e = one.size();
            while (b < e && blank(one[b]))
                ++b;
            while (e > b && blank(one[e - 1]))
                --e;
            one = one.substr(b, e - b);
            for (char16_t c : one)
                if (blank(c))
                    return false;
            r.selectors.push_back(one);
            if (comma == std::u16string::npos)
                break;
            p = comma + 1;
        }
        at = open + 1;
        for (;;) {
            skipBlanks();
            if (at >= n)
                break;
            if (css[at] == u'}') {
                ++at;
                break;
            }
            size_t colon = css.find(u':', at);
            if (colon == std::u16string::npos)
                return false;
            std::u16string name = css.substr(at, colon - at);
            size_t ink = name.size();
            while (ink > 0 && blank(name[ink - 1]))
                --ink;
            for (size_t i = 0; i < ink; ++i)
                if (blank(name[i]))
                    return false;
            at = colon + 1;
            skipBlanks();
            size_t end = at;
            while (end < n && css[end] != u';' && css[end] != u'}' && css[end] != u'\n' && css[end] != u'\r')
                ++end;
            if (end >= n)
                return false;
            r.props.emplace_back(camelCase(name), css.substr(at, end - at));
            at = end;
            if (css[at] == u';')
                ++at;
        }
        rules.push_back(std::move(r));
    }
}

Avm2Value ssParseCss(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2StyleSheetObject* s = thisSheet(vm, self);
    std::vector<Rule> rules;
    if (!parseRules(std::u16string(vm.toString(argAt(args, argc, 0))->view()), rules))
        return Avm2Value();
    for (const Rule& r : rules)
        for (const std::u16string& sel : r.selectors) {
            Avm2Value style = Avm2Value::object(vm.newObject());
            Avm2Vm::Root keep(vm, style);
            for (const auto& [k, v] : r.props)
                vm.setProperty(style, vm.publicName(vm.intern(k)), Avm2Value::string(vm.intern(v)));
            setStyle(vm, s, sel, style);
        }
    return Avm2Value();
}

// --- transform

/// The whole number a CSS value starts with (after white space, with a
/// sign), NaN when it starts with none.
double leadingInteger(const std::string& s)
{
    size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        negative = s[i++] == '-';
    double v = 0;
    size_t digits = 0;
    for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i, ++digits)
        v = v * 10 + (s[i] - '0');
    if (digits == 0)
        return std::numeric_limits<double>::quiet_NaN();
    return negative ? -v : v;
}

/// A number as the player stores it in an int: NaN and values outside go to the lowest int.
int wholeOf(double d)
{
    if (!std::isfinite(d) || d < -2147483648.0 || d > 2147483647.0)
        return std::numeric_limits<int>::min();
    return static_cast<int>(d);
}

/// A CSS colour: "#" and up to six hex digits, white space may follow; anything else is black.
uint32_t cssColor(const std::string& s)
{
    if (s.empty() || s[0] != '#')
        return 0;
    size_t i = 1;
    uint32_t v = 0;
    while (i < s.size() && std::isxdigit(static_cast<unsigned char>(s[i]))) {
        v = v * 16 + static_cast<uint32_t>(std::isdigit(static_cast<unsigned char>(s[i]))
                ? s[i] - '0' : std::tolower(static_cast<unsigned char>(s[i])) - 'a' + 10);
        ++i;
    }
    if (i > 7)
        return 0;
    for (; i < s.size(); ++i)
        if (!std::isspace(static_cast<unsigned char>(s[i])))
            return 0;
    return v;
}

/// Generic CSS family names as the player's device font names.
std::string fontName(const std::string& name)
{
    if (name == "mono")
        return "_typewriter";
    if (name == "sans-serif")
        return "_sans";
    if (name == "serif")
        return "_serif";
    return name;
}

}  // namespace

bool styleToFormat(Avm2Vm& vm, const Avm2Value& style, TextFormat& tf)
{
    if (style.isNullish())
        return false;
    // A value of a sealed class has none of the properties read.
    if (!style.isObject())
        vm.throwError(Avm2ErrorKind::ReferenceError, 1069, { u"color", vm.describe(style) });
    tf = TextFormat();
    tf.kerning = false;
    // Values that convert to false set nothing.
    auto get = [&](const char* name, std::string& out) {
        Avm2Value v = vm.getPublic(style, name);
        if (!vm.toBoolean(v))
            return false;
        out = vm.toString(v)->utf8();
        return true;
    };
    std::string v;
    if (get("color", v))
        tf.color = cssColor(v);
    if (get("display", v))
        tf.display = v == "inline" || v == "block" || v == "none" ? v : std::string();
    if (get("fontFamily", v)) {
        // Names of a list lose the white space before them; empty names go.
        std::string out;
        for (size_t p = 0; p <= v.size();) {
            size_t comma = v.find(',', p);
            std::string one = v.substr(p, comma == std::string::npos ? std::string::npos : comma - p);
            size_t lead = 0;
            while (lead < one.size() && std::isspace(static_cast<unsigned char>(one[lead])))
                ++lead;
            one.erase(0, lead);
            if (!one.empty()) {
                if (!out.empty())
                    out += ',';
                out += fontName(one);
            }
            if (comma == std::string::npos)
                break;
            p = comma + 1;
        }
        tf.font = out;
    }
    if (get("fontSize", v)) {
        double n = leadingInteger(v);
        if (n > 0)
            tf.size = wholeOf(n);
    }
    if (get("fontStyle", v) && (v == "normal" || v == "italic"))
        tf.italic = v == "italic";
    if (get("fontWeight", v) && (v == "normal" || v == "bold"))
        tf.bold = v == "bold";
    if (get("kerning", v)) {
        double n = leadingInteger(v);
        tf.kerning = v == "true" || (!std::isnan(n) && n != 0);
    }
    if (get("leading", v))
        tf.leading = wholeOf(leadingInteger(v));
    if (get("letterSpacing", v)) {
        Avm2Value num = vm.call(vm.getDefinition(u"parseFloat"), Avm2Value::null(),
            std::array<Avm2Value, 1> { Avm2Value::string(vm.newStringUtf8(v)) }.data(), 1);
        tf.letterSpacing = vm.toNumber(num);
    }
    if (get("marginLeft", v))
        tf.leftMargin = wholeOf(leadingInteger(v));
    if (get("marginRight", v))
        tf.rightMargin = wholeOf(leadingInteger(v));
    if (get("textAlign", v)) {
        auto a = TextFormat::alignFromName(v);
        if (!a)
            vm.throwError(Avm2ErrorKind::ArgumentError, 2008, { u"align" });
        tf.align = a;
    }
    if (get("textDecoration", v) && (v == "none" || v == "underline"))
        tf.underline = v == "underline";
    if (get("textIndent", v))
        tf.indent = wholeOf(leadingInteger(v));
    return true;
}

namespace {

Avm2Value ssTransform(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    thisSheet(vm, self);
    TextFormat tf;
    if (!styleToFormat(vm, argAt(args, argc, 0), tf))
        return Avm2Value::null();
    return makeTextFormat(vm, tf);
}

}  // namespace

bool sheetFormat(Avm2Vm& vm, const Avm2Value& sheet, std::u16string_view selector, TextFormat& tf)
{
    Avm2StyleSheetObject* o = asSheet(sheet);
    if (!o)
        return false;
    Avm2Value* style = o->find(lower(std::u16string(selector)));
    return style && styleToFormat(vm, *style, tf);
}

void installStyleSheetClass(Avm2Vm& vm)
{
    Avm2ClassBuilder b(vm, "flash.text::StyleSheet", flashClasses(vm).eventDispatcher, true);
    b.factory(makeSheet)
        .init(ssInit)
        .method("getStyle", ssGetStyle, 1)
        .method("setStyle", ssSetStyle, 2)
        .method("clear", ssClear, 0)
        .method("parseCSS", ssParseCss, 1)
        .method("transform", ssTransform, 1)
        .getter("styleNames", ssStyleNames);
    b.done();
}

}  // namespace player
