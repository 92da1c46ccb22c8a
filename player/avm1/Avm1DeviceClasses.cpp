// Classes for things a movie on the desktop does not have or may not use:
// accessibility, camera, microphone, printing, sockets, local connections to
// other movies, the context menu; plus TextField.StyleSheet's store of styles.
// Each answers as the Flash Player does when the thing is absent or refused.
#include "player/avm1/Avm1Array.h"
#include "player/avm1/Avm1Builtins.h"
#include "player/avm1/Avm1FileReferenceClass.h"
#include "player/avm1/Avm1Function.h"
#include "player/avm1/Avm1Host.h"
#include "player/avm1/Avm1LocalConnection.h"
#include "player/avm1/Avm1Interpreter.h"
#include "player/avm1/Avm1TextFormatClass.h"
#include "player/avm1/Avm1TimerQueue.h"
#include "player/avm1/Avm1XmlSocketClass.h"
#include "player/display/TextFormat.h"

#include <cmath>
#include <limits>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace player {

namespace {

struct M {
    const char* name;
    Avm1NativeFn fn;
};

constexpr uint32_t kMethodFlags = kAvm1DontEnum | kAvm1DontDelete | kAvm1ReadOnly;

Avm1Value none(Avm1CallArgs&) { return {}; }
Avm1Value no(Avm1CallArgs&) { return Avm1Value(false); }
Avm1Value nothingThere(Avm1CallArgs&) { return Avm1Value(static_cast<Avm1Object*>(nullptr)); }
Avm1Value localhost(Avm1CallArgs&) { return Avm1Value("localhost"); }
Avm1Value nothingPrinted(Avm1CallArgs&) { return Avm1Value(0.0); }

Avm1Object* makeClass(Avm1Interpreter& vm, Avm1Object* on, const char* name, Avm1NativeFn ctor,
                      std::initializer_list<M> methods, uint32_t flags = kMethodFlags)
{
    Avm1Object* proto = vm.newObject();
    Avm1Function* cls = vm.defineClass(on, name, ctor, ctor, proto);
    for (const M& m : methods)
        vm.defineMethod(proto, m.name, m.fn, flags);
    return cls;
}

// --- ContextMenu and ContextMenuItem

// In the order they are made (for..in lists them newest first).
const char* const kBuiltInItems[] = {"print", "forward_back", "rewind", "loop", "play", "quality", "zoom", "save"};

Avm1Value menuCtor(Avm1CallArgs& c)
{
    Avm1Object* self = c.thisObject();
    if (!self)
        return {};
    self->set(c.vm, "onSelect", c.arg(0));
    Avm1Object* builtIn = c.vm.newObject();
    for (const char* n : kBuiltInItems)
        builtIn->set(c.vm, n, Avm1Value(true));
    self->set(c.vm, "builtInItems", Avm1Value(builtIn));
    self->set(c.vm, "customItems", Avm1Value(static_cast<Avm1Object*>(c.vm.newArray())));
    return {};
}

Avm1Value menuHideBuiltIn(Avm1CallArgs& c)
{
    Avm1Object* self = c.thisObject();
    Avm1Object* builtIn = self ? self->get(c.vm, "builtInItems").asObject() : nullptr;
    if (builtIn)
        for (const char* n : kBuiltInItems)
            builtIn->set(c.vm, n, Avm1Value(false));
    return {};
}

Avm1Value copyOf(Avm1CallArgs& c, const char* cls, const std::vector<const char*>& names)
{
    Avm1Object* self = c.thisObject();
    if (!self)
        return {};
    Avm1Value ctor = c.vm.global()->get(c.vm, cls);
    std::vector<Avm1Value> noArgs;
    Avm1Value copy = c.vm.construct(ctor, noArgs);
    if (Avm1Object* o = copy.asObject())
        for (const char* n : names)
            o->set(c.vm, n, self->get(c.vm, n));
    return copy;
}

// A copy has the same handler and its own copy of the built-in items' settings;
// its list of custom items starts empty, as in the Flash Player.
Avm1Value menuCopy(Avm1CallArgs& c)
{
    Avm1Value copy = copyOf(c, "ContextMenu", {"onSelect"});
    Avm1Object* self = c.thisObject();
    Avm1Object* from = self ? self->get(c.vm, "builtInItems").asObject() : nullptr;
    Avm1Object* to = copy.asObject() ? copy.asObject()->get(c.vm, "builtInItems").asObject() : nullptr;
    if (from && to)
        for (const char* n : kBuiltInItems)
            to->set(c.vm, n, from->get(c.vm, n));
    return copy;
}

Avm1Value itemCtor(Avm1CallArgs& c)
{
    Avm1Object* self = c.thisObject();
    if (!self)
        return {};
    self->set(c.vm, "caption", c.arg(0));
    self->set(c.vm, "onSelect", c.arg(1));
    self->set(c.vm, "separatorBefore", Avm1Value(c.size() > 2 ? c.vm.toBoolean(c.arg(2)) : false));
    self->set(c.vm, "enabled", Avm1Value(c.size() > 3 ? c.vm.toBoolean(c.arg(3)) : true));
    self->set(c.vm, "visible", Avm1Value(c.size() > 4 ? c.vm.toBoolean(c.arg(4)) : true));
    return {};
}

Avm1Value itemCopy(Avm1CallArgs& c)
{
    return copyOf(c, "ContextMenuItem", {"caption", "onSelect", "separatorBefore", "enabled", "visible"});
}

// --- TextField.StyleSheet: styles by name, as objects of CSS-like properties.

Avm1Object* styles(Avm1CallArgs& c, const char* which)
{
    Avm1Object* self = c.thisObject();
    if (!self)
        return nullptr;
    Avm1Object* s = self->get(c.vm, which).asObject();
    if (!s) {
        s = c.vm.newObject();
        self->set(c.vm, which, Avm1Value(s));
    }
    return s;
}

Avm1Object* copyObject(Avm1Interpreter& vm, Avm1Object* from)
{
    Avm1Object* to = vm.newObject();
    std::vector<std::string> names;
    from->enumerableNames(vm, names);
    for (auto it = names.rbegin(); it != names.rend(); ++it)
        to->set(vm, *it, from->get(vm, *it));
    return to;
}

// The whole number a CSS value starts with (after white space, with a sign),
// NaN when it starts with none.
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

// The TextFormat a style object stands for: CSS property names and values
// ("fontSize": "12px", "textAlign": "center", "color": "#RRGGBB" ...). Values
// that convert to false are left out; values that do not read are ignored.
Avm1Value sheetTransform(Avm1CallArgs& c)
{
    if (c.size() == 0 || c.arg(0).isNullish())
        return Avm1Value::null();
    TextFormat tf;
    tf.kerning = false;
    Avm1Object* style = c.arg(0).asObject();
    auto get = [&](const char* name, Avm1Value& v) {
        if (!style)
            return false;
        v = style->get(c.vm, name);
        return c.vm.toBoolean(v);
    };
    auto whole = [](double d) { return std::isnan(d) ? 0 : static_cast<int>(std::clamp(d, -2147483648.0, 2147483647.0)); };
    Avm1Value v;
    if (get("color", v)) {
        std::string s = c.vm.toString(v);
        bool hex = s.size() == 7 && s[0] == '#';
        for (size_t i = 1; hex && i < s.size(); ++i)
            hex = std::isxdigit(static_cast<unsigned char>(s[i])) != 0;
        if (hex)
            tf.color = static_cast<uint32_t>(std::stoul(s.substr(1), nullptr, 16));
    }
    if (get("display", v)) {
        std::string s = c.vm.toString(v);
        if (s == "inline" || s == "none")
            tf.display = s;
    }
    if (get("fontFamily", v)) {
        // Names of a list lose the white space before them; empty names go.
        std::string names = c.vm.toString(v), out;
        size_t p = 0;
        while (p <= names.size()) {
            size_t comma = names.find(',', p);
            std::string one = names.substr(p, comma == std::string::npos ? std::string::npos : comma - p);
            size_t lead = 0;
            while (lead < one.size() && std::isspace(static_cast<unsigned char>(one[lead])))
                ++lead;
            one.erase(0, lead);
            if (!one.empty())
                out += (out.empty() ? "" : ",") + one;
            if (comma == std::string::npos)
                break;
            p = comma + 1;
        }
        tf.font = out;
    }
    if (get("fontSize", v)) {
        double n = leadingInteger(c.vm.toString(v));
        if (n > 0)
            tf.size = whole(n);
    }
    if (get("fontStyle", v)) {
        std::string s = c.vm.toString(v);
        if (s == "normal" || s == "italic")
            tf.italic = s == "italic";
    }
    if (get("fontWeight", v)) {
        std::string s = c.vm.toString(v);
        if (s == "normal" || s == "bold")
            tf.bold = s == "bold";
    }
    if (get("kerning", v)) {
        if (v.isNumber())
            tf.kerning = std::trunc(v.asNumber()) != 0;
        else if (v.isString()) {
            double n = leadingInteger(v.asString());
            tf.kerning = v.asString() == "true" || (!std::isnan(n) && n != 0);
        }
    }
    if (get("leading", v))
        tf.leading = whole(leadingInteger(c.vm.toString(v)));
    if (get("letterSpacing", v))
        tf.letterSpacing = leadingInteger(c.vm.toString(v));
    if (get("marginLeft", v))
        tf.leftMargin = std::max(0, whole(leadingInteger(c.vm.toString(v))));
    if (get("marginRight", v))
        tf.rightMargin = std::max(0, whole(leadingInteger(c.vm.toString(v))));
    if (get("textAlign", v))
        tf.align = TextFormat::alignFromName(c.vm.toString(v));
    if (get("textDecoration", v)) {
        std::string s = c.vm.toString(v);
        if (s == "none" || s == "underline")
            tf.underline = s == "underline";
    }
    if (get("textIndent", v))
        tf.indent = whole(leadingInteger(c.vm.toString(v)));
    return Avm1Value(avm1NewTextFormat(c.vm, tf));
}

Avm1Value sheetSetStyle(Avm1CallArgs& c)
{
    if (c.size() == 0)
        return {};
    const std::string name = c.vm.toString(c.arg(0));
    Avm1Object* css = styles(c, "_css");
    Avm1Object* parsed = styles(c, "_styles");
    if (!css || !parsed)
        return {};
    Avm1Object* style = c.arg(1).asObject();
    Avm1Object* copy = style ? copyObject(c.vm, style) : nullptr;
    // The sheet keeps each style also as the TextFormat its transform makes of it
    // (a subclass may make its own).
    std::vector<Avm1Value> args{copy ? Avm1Value(copy) : Avm1Value::null()};
    Avm1Value format = c.vm.callMethod(c.thisValue, "transform", args);
    if (!style) {
        // The name stays listed, with no style.
        css->set(c.vm, name, Avm1Value::null());
        parsed->set(c.vm, name, Avm1Value::null());
        return {};
    }
    css->set(c.vm, name, Avm1Value(copy));
    parsed->set(c.vm, name, format);
    return {};
}

Avm1Value sheetGetStyle(Avm1CallArgs& c)
{
    Avm1Object* self = c.thisObject();
    Avm1Object* css = self ? self->get(c.vm, "_css").asObject() : nullptr;
    Avm1Object* style = css ? css->get(c.vm, c.vm.toString(c.arg(0))).asObject() : nullptr;
    return style ? Avm1Value(copyObject(c.vm, style)) : Avm1Value(static_cast<Avm1Object*>(nullptr));
}

Avm1Value sheetGetStyleNames(Avm1CallArgs& c)
{
    Avm1Array* out = c.vm.newArray();
    Avm1Object* self = c.thisObject();
    if (Avm1Object* css = self ? self->get(c.vm, "_css").asObject() : nullptr) {
        std::vector<std::string> names;
        css->enumerableNames(c.vm, names);
        for (const auto& n : names)
            out->push(c.vm, Avm1Value(n));
    }
    return Avm1Value(static_cast<Avm1Object*>(out));
}

Avm1Value sheetClear(Avm1CallArgs& c)
{
    if (Avm1Object* self = c.thisObject()) {
        self->set(c.vm, "_css", Avm1Value(c.vm.newObject()));
        self->set(c.vm, "_styles", Avm1Value(c.vm.newObject()));
    }
    return {};
}

// "font-size" → "fontSize": a dash raises the character after it (a second
// dash is that character).
std::string camelCase(const std::string& s)
{
    std::string out;
    bool up = false;
    for (char ch : s) {
        if (ch == '-' && !up) {
            up = true;
            continue;
        }
        out += up ? static_cast<char>(std::toupper(static_cast<unsigned char>(ch))) : ch;
        up = false;
    }
    return out;
}

// selector[, selector] { name: value; ... } ...; false when the text is not CSS,
// and then no style changes. Selectors end at white space; a property name runs
// to its colon (white space may only trail it), a value from its first non-blank
// character to ";" or "}". A block left open at the end of the text is complete.
Avm1Value sheetParseCss(Avm1CallArgs& c)
{
    const std::string css = c.vm.toString(c.arg(0));
    const size_t n = css.size();
    size_t at = 0;
    auto blank = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n'; };
    auto skipBlanks = [&]() {
        while (at < n && blank(css[at]))
            ++at;
    };
    struct Rule {
        std::vector<std::string> selectors;
        std::vector<std::pair<std::string, std::string>> props;
    };
    std::vector<Rule> rules;
    for (;;) {
        skipBlanks();
        if (at >= n)
            break;
        Rule r;
        for (;;) {
            size_t start = at;
            while (at < n && !blank(css[at]) && css[at] != '{' && css[at] != ',')
                ++at;
            if (at == start)
                return Avm1Value(false);
            r.selectors.push_back(css.substr(start, at - start));
            skipBlanks();
            if (at < n && css[at] == ',') {
                ++at;
                skipBlanks();
                continue;
            }
            if (at >= n || css[at] != '{')
                return Avm1Value(false);
            ++at;
            break;
        }
        for (;;) {
            skipBlanks();
            if (at >= n)
                break;
            if (css[at] == '}') {
                ++at;
                break;
            }
            size_t colon = css.find(':', at);
            if (colon == std::string::npos)
                return Avm1Value(false);
            std::string name = css.substr(at, colon - at);
            size_t lastInk = name.find_last_not_of(" \t\r\n");
            if (lastInk != std::string::npos && name.find_first_of(" \t\r\n") < lastInk)
                return Avm1Value(false);
            at = colon + 1;
            skipBlanks();
            size_t end = css.find_first_of(";}", at);
            if (end == std::string::npos)
                return Avm1Value(false);
            if (!name.empty())
                r.props.emplace_back(camelCase(name), css.substr(at, end - at));
            at = end + 1;
            if (css[end] == '}')
                break;
        }
        rules.push_back(std::move(r));
    }
    for (const Rule& r : rules) {
        for (const std::string& s : r.selectors) {
            Avm1Object* style = c.vm.newObject();
            for (const auto& [k, v] : r.props)
                style->set(c.vm, k, Avm1Value(v));
            std::vector<Avm1Value> args{Avm1Value(s), Avm1Value(style)};
            Avm1CallArgs set{c.vm, c.thisValue, args, nullptr, false};
            sheetSetStyle(set);
        }
    }
    return Avm1Value(true);
}

// The loaded file reaches the sheet's onData as the text, or undefined when it
// could not be read.
Avm1Value sheetDeliver(Avm1CallArgs& c)
{
    if (!c.arg(0).asObject())
        return {};
    std::vector<Avm1Value> args{c.vm.toBoolean(c.arg(1)) ? c.arg(2) : Avm1Value()};
    c.vm.callMethod(c.arg(0), "onData", args);
    return {};
}

// The sheet parses what arrived with its own parse method and reports to onLoad.
Avm1Value sheetOnData(Avm1CallArgs& c)
{
    bool ok = false;
    if (!c.arg(0).isUndefined()) {
        std::vector<Avm1Value> args{c.arg(0)};
        ok = c.vm.toBoolean(c.vm.callMethod(c.thisValue, "parse", args));
    }
    std::vector<Avm1Value> args{Avm1Value(ok)};
    c.vm.callMethod(c.thisValue, "onLoad", args);
    return {};
}

// Reads a CSS file found by the movie's file rule; the result arrives later,
// as it would from a network.
Avm1Value sheetLoad(Avm1CallArgs& c)
{
    if (!c.thisObject() || c.size() == 0)
        return Avm1Value(false);
    std::string body;
    bool ok = c.vm.host().readMovieFile(c.vm.toString(c.arg(0)), body);
    Avm1TimerQueue::Timer t;
    t.target = Avm1Value(c.vm.newNative(sheetDeliver));
    t.args = {c.thisValue, Avm1Value(ok), Avm1Value(body)};
    t.repeat = false;
    t.dueMs = c.vm.nowMs();
    c.vm.timers().add(std::move(t));
    return Avm1Value(true);
}

}  // namespace

void Avm1BuiltinsInstaller::installDeviceClasses(Avm1Interpreter& vm)
{
    Avm1Object* g = vm.global();
    // Assistive technology is not attached.
    Avm1Object* access = vm.newObject();
    for (const M& m : {M{"isActive", no}, M{"updateProperties", none}, M{"sendEvent", none}})
        vm.defineMethod(access, m.name, m.fn, kMethodFlags);
    g->defineValue("Accessibility", Avm1Value(access), kAvm1DontEnum);

    // No camera or microphone is offered to movies.
    Avm1Object* camera = makeClass(vm, g, "Camera", none, {{"setMode", none}, {"setQuality", none},
                                                           {"setMotionLevel", none}, {"setKeyFrameInterval", none},
                                                           {"setLoopback", none}});
    vm.defineMethod(camera, "get", nothingThere, kMethodFlags);
    Avm1Object* mic = makeClass(vm, g, "Microphone", none, {{"setRate", none}, {"setGain", none},
                                                            {"setSilenceLevel", none}, {"setUseEchoSuppression", none}});
    vm.defineMethod(mic, "get", nothingThere, kMethodFlags);

    makeClass(vm, g, "ContextMenu", menuCtor, {{"hideBuiltInItems", menuHideBuiltIn}, {"copy", menuCopy}});
    makeClass(vm, g, "ContextMenuItem", itemCtor, {{"copy", itemCopy}});

    // Connections reach the movies of this player only.
    // Its methods may be replaced by a movie (they are not read-only).
    makeClass(vm, g, "LocalConnection", none,
        {{"connect", avm1LocalConnectionConnect}, {"send", avm1LocalConnectionSend},
         {"close", avm1LocalConnectionClose}, {"domain", localhost}},
        kAvm1DontEnum | kAvm1DontDelete);
    avm1InstallLocalConnections(vm);
    // Movies do not print.
    Avm1Object* printJob = makeClass(vm, g, "PrintJob", none, {{"start", no}, {"addPage", no}, {"send", none}});
    // Its page sizes are listed (newest first) and read as 0, as no printer
    // was chosen; scripts cannot change them.
    if (Avm1Object* proto = printJob->get(vm, "prototype").asObject()) {
        Avm1Object* zero = vm.newNative(nothingPrinted);
        for (const char* n : {"paperHeight", "paperWidth", "pageHeight", "pageWidth", "orientation"})
            proto->defineAccessor(n, zero, nullptr, kAvm1DontDelete);
    }
    avm1InstallXmlSocket(vm);
    avm1InstallFileReference(vm);

    if (Avm1Object* textField = g->get(vm, "TextField").asObject()) {
        Avm1Object* sheet = makeClass(vm, textField, "StyleSheet", none,
            {{"setStyle", sheetSetStyle}, {"getStyle", sheetGetStyle}, {"getStyleNames", sheetGetStyleNames},
             {"clear", sheetClear}, {"parseCSS", sheetParseCss}, {"parse", sheetParseCss}, {"load", sheetLoad}, {"onData", sheetOnData},
             {"transform", sheetTransform}});
        // Style sheets came with Flash 7.
        textField->defineValue("StyleSheet", Avm1Value(sheet), kAvm1DontEnum | kAvm1Version7);
    }
}

}  // namespace player
