#include "player/avm1/Avm1TextFieldClass.h"

#include "player/avm1/Avm1Array.h"
#include "player/avm1/Avm1ClipObject.h"
#include "player/avm1/Avm1Function.h"
#include "player/avm1/Avm1Host.h"
#include "player/avm1/Avm1Interpreter.h"
#include "player/avm1/Avm1Object.h"
#include "player/avm1/Avm1TextFormatClass.h"
#include "player/display/EditTextObject.h"

#include <algorithm>
#include <cmath>
#include <strings.h>

namespace player {

namespace {

double colorNumber(const Rgba& c)
{
    return static_cast<double>((uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b);
}

Rgba colorFrom(Avm1Interpreter& vm, const Avm1Value& v, uint8_t alpha)
{
    uint32_t u = avm1::toUint32(vm.toNumber(v));
    return Rgba { uint8_t(u >> 16), uint8_t(u >> 8), uint8_t(u), alpha };
}

const char* autoSizeName(EditTextObject::AutoSize a)
{
    switch (a) {
    case EditTextObject::AutoSize::Left: return "left";
    case EditTextObject::AutoSize::Right: return "right";
    case EditTextObject::AutoSize::Center: return "center";
    default: return "none";
    }
}

// true means "left"; the names count in any letter case; anything else is "none".
EditTextObject::AutoSize autoSizeFrom(Avm1Interpreter& vm, const Avm1Value& v)
{
    if (v.isBool())
        return v.asBool() ? EditTextObject::AutoSize::Left : EditTextObject::AutoSize::None;
    if (v.isUndefined() || v.isNull() || v.isNumber())
        return EditTextObject::AutoSize::None;
    std::string s = vm.toString(v);
    if (strcasecmp(s.c_str(), "left") == 0)
        return EditTextObject::AutoSize::Left;
    if (strcasecmp(s.c_str(), "right") == 0)
        return EditTextObject::AutoSize::Right;
    if (strcasecmp(s.c_str(), "center") == 0)
        return EditTextObject::AutoSize::Center;
    return EditTextObject::AutoSize::None;
}

int maxScroll(const EditTextObject& t)
{
    int lines = t.lineCount();
    int first = 1;
    while (first < lines && t.bottomLine(first) < lines)
        ++first;
    return first;
}

// How far (pixels) the text can scroll sideways: the width of its text past
// the box inside its 2-pixel gutters.
int maxHScroll(const EditTextObject& t)
{
    const Rect box = t.localBounds();
    const double room = (box.xmax - box.xmin) - 80;
    const double over = std::round((t.textWidthTwips() - room) / 20);
    return over > 0 && std::isfinite(over) ? static_cast<int>(std::min(over, 1e9)) : 0;
}

// A line (or pixel) position a script sets: its number, less one for lines, as
// a 32-bit integer that wraps around, then kept within [low, high].
int scrollPosition(int32_t v, bool lines, int low, int high)
{
    const int32_t index = lines ? static_cast<int32_t>(static_cast<uint32_t>(v) - 1u) : v;
    return std::clamp(index, lines ? low - 1 : low, lines ? high - 1 : high) + (lines ? 1 : 0);
}

// The properties in the order the prototype lists them (for..in shows the newest first).
const char* const kProperties[] = {
    "gridFitType", "antiAliasType", "thickness", "sharpness", "filters", "scroll", "maxscroll", "borderColor",
    "backgroundColor", "textColor", "tabIndex", "autoSize", "text", "type", "htmlText", "variable", "hscroll",
    "maxhscroll", "maxChars", "embedFonts", "html", "border", "background", "wordWrap", "password", "multiline",
    "selectable", "length", "bottomScroll", "textWidth", "textHeight", "restrict", "condenseWhite",
    "mouseWheelEnabled", "styleSheet",
};
// The first names only exist for movies of version 8 and later.
constexpr size_t kVersion8Properties = 5;

EditTextObject* fieldOf(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    if (!o || o->kind() != Avm1Kind::TextField || !Avm1ClipObject::isOnStage(o))
        return nullptr;
    return Avm1ClipObject::textFieldOf(o);
}

const std::string& propertyName(Avm1CallArgs& c)
{
    static const std::string none;
    auto* f = static_cast<Avm1Function*>(c.callee);
    return f && f->slot.isString() ? f->slot.asString() : none;
}

Avm1Value protoGet(Avm1CallArgs& c)
{
    Avm1Value out;
    if (EditTextObject* t = fieldOf(c))
        avm1TextFieldGet(c.vm, c.thisObject(), *t, propertyName(c), out);
    return out;
}

Avm1Value protoSet(Avm1CallArgs& c)
{
    if (EditTextObject* t = fieldOf(c))
        avm1TextFieldSet(c.vm, c.thisObject(), *t, propertyName(c), c.arg(0));
    return {};
}

// Range arguments: none = the whole text, one = that character, two = begin..end.
void rangeOf(Avm1CallArgs& c, const EditTextObject& t, size_t count, int& begin, int& end)
{
    int len = t.length();
    begin = 0;
    end = len;
    if (count == 1) {
        begin = c.vm.toInt32(c.arg(0));
        end = begin + 1;
    } else if (count >= 2) {
        begin = c.vm.toInt32(c.arg(0));
        end = c.vm.toInt32(c.arg(1));
    }
}

Avm1Value tfGetTextFormat(Avm1CallArgs& c)
{
    EditTextObject* t = fieldOf(c);
    if (!t)
        return {};
    int b, e;
    rangeOf(c, *t, std::min<size_t>(c.size(), 2), b, e);
    return Avm1Value(avm1NewTextFormat(c.vm, t->textFormat(b, e)));
}

Avm1Value tfGetNewTextFormat(Avm1CallArgs& c)
{
    EditTextObject* t = fieldOf(c);
    return t ? Avm1Value(avm1NewTextFormat(c.vm, t->newTextFormat())) : Avm1Value();
}

Avm1Value tfSetTextFormat(Avm1CallArgs& c)
{
    EditTextObject* t = fieldOf(c);
    if (!t || c.size() == 0)
        return {};
    // The format is the last argument; numbers before it give the range.
    size_t n = std::min<size_t>(c.size(), 3);
    TextFormat f;
    if (!avm1ReadTextFormat(c.arg(n - 1).asObject(), f))
        return {};
    int b, e;
    rangeOf(c, *t, n - 1, b, e);
    t->setTextFormat(b, e, f);
    return {};
}

Avm1Value tfSetNewTextFormat(Avm1CallArgs& c)
{
    EditTextObject* t = fieldOf(c);
    TextFormat f;
    if (t && avm1ReadTextFormat(c.arg(0).asObject(), f))
        t->setNewTextFormat(f);
    return {};
}

Avm1Value tfReplaceText(Avm1CallArgs& c)
{
    EditTextObject* t = fieldOf(c);
    if (!t || c.size() < 3)
        return {};
    int b = c.vm.toInt32(c.arg(0)), e = c.vm.toInt32(c.arg(1));
    if (b < 0 || e < b)
        return {};
    t->replaceText(b, e, c.vm.toString(c.arg(2)));
    return {};
}

Avm1Value tfReplaceSel(Avm1CallArgs& c)
{
    // A field without the focus keeps its last selection (the start, at first).
    EditTextObject* t = fieldOf(c);
    if (!t || c.size() == 0)
        return {};
    t->replaceSelection(c.vm.toString(c.arg(0)));
    return {};
}

Avm1Value tfRemove(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    if (o && o->kind() == Avm1Kind::TextField && Avm1ClipObject::isOnStage(o))
        c.vm.host().removeClip(o);
    return {};
}

Avm1Value tfGetDepth(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    if (!o || o->kind() != Avm1Kind::TextField || !Avm1ClipObject::isOnStage(o))
        return {};
    return Avm1Value(static_cast<double>(c.vm.host().depthOf(o)));
}

// The object holding a field's variable and the variable's own name: the path
// before the last ':' or '.' names a clip from the field's parent.
Avm1Object* variableHome(Avm1Interpreter& vm, Avm1Object* object, const EditTextObject& t, std::string& name)
{
    const std::string& path = t.variableName();
    if (path.empty())
        return nullptr;
    Avm1Object* parent = vm.host().parentOf(object);
    // A button is no timeline: a field among its states keeps its variable on the
    // clip that holds the button.
    while (parent && parent->kind() == Avm1Kind::Button)
        parent = vm.host().parentOf(parent);
    if (!parent)
        return nullptr;
    size_t cut = path.find_last_of(":.");
    if (cut == std::string::npos) {
        name = path;
        return parent;
    }
    name = path.substr(cut + 1);
    if (name.empty())
        return nullptr;
    return vm.resolveTarget(parent, path.substr(0, cut));
}

void storeVariable(Avm1Interpreter& vm, Avm1Object* object, EditTextObject& t)
{
    std::string name;
    if (Avm1Object* home = variableHome(vm, object, t, name))
        home->set(vm, name, Avm1Value(t.isHtml() ? t.htmlText() : t.text()));
}

bool isTextName(Avm1Interpreter& vm, const std::string& name)
{
    for (const char* n : {"text", "htmlText", "length", "textWidth", "textHeight", "maxscroll", "bottomScroll",
                          "scroll"})
        if (vm.caseSensitive() ? name == n : avm1::equalsIgnoreCase(name, n))
            return true;
    return false;
}

}  // namespace

void avm1StoreTextVariable(Avm1Interpreter& vm, Avm1Object* object, EditTextObject& t)
{
    storeVariable(vm, object, t);
}

void avm1SyncTextVariable(Avm1Interpreter& vm, Avm1Object* object, EditTextObject& t, bool placing)
{
    std::string name;
    Avm1Object* home = variableHome(vm, object, t, name);
    if (!home)
        return;
    Avm1Value v;
    if (!home->tryGet(vm, name, v) || v.isUndefined()) {
        if (placing && t.length() > 0)
            storeVariable(vm, object, t);
        return;
    }
    // A variable kept by a plain object (not a clip) is shown once; later
    // changes to it do not reach the field.
    const bool clipHome = home->kind() == Avm1Kind::Clip || home->kind() == Avm1Kind::Button;
    if (!clipHome && t.shownObjectVariable && !placing)
        return;
    t.shownObjectVariable = !clipHome;
    std::string shown = vm.toString(v);
    if (t.isHtml()) {
        if (shown != t.htmlText())
            t.setHtmlText(shown);
    } else if (shown != t.text()) {
        t.setText(shown);
    }
}

bool avm1TextFieldGet(Avm1Interpreter& vm, Avm1Object* object, EditTextObject& t, const std::string& name,
                      Avm1Value& out)
{
    auto is = [&](const char* n) { return vm.caseSensitive() ? name == n : avm1::equalsIgnoreCase(name, n); };
    if (!t.variableName().empty() && isTextName(vm, name))
        avm1SyncTextVariable(vm, object, t, false);
    if (is("text")) out = Avm1Value(t.text());
    else if (is("htmlText")) out = Avm1Value(t.htmlText());
    else if (is("html")) out = Avm1Value(t.isHtml());
    else if (is("length")) out = Avm1Value(static_cast<double>(t.length()));
    else if (is("variable")) out = t.variableName().empty() ? Avm1Value::null() : Avm1Value(t.variableName());
    else if (is("border")) out = Avm1Value(t.border);
    else if (is("background")) out = Avm1Value(t.background);
    else if (is("borderColor")) out = Avm1Value(colorNumber(t.borderColor));
    else if (is("backgroundColor")) out = Avm1Value(colorNumber(t.backgroundColor));
    else if (is("textColor")) out = Avm1Value(static_cast<double>(t.textColor()));
    else if (is("wordWrap")) out = Avm1Value(t.wordWrap);
    else if (is("multiline")) out = Avm1Value(t.multiline);
    else if (is("scroll")) out = Avm1Value(static_cast<double>(std::clamp(t.scroll, 1, maxScroll(t))));
    else if (is("maxscroll")) out = Avm1Value(static_cast<double>(maxScroll(t)));
    else if (is("bottomScroll")) out = Avm1Value(static_cast<double>(t.bottomLine(std::clamp(t.scroll, 1, maxScroll(t)))));
    else if (is("hscroll")) out = Avm1Value(static_cast<double>(std::clamp(t.hscroll, 0, maxHScroll(t))));
    else if (is("maxhscroll")) out = Avm1Value(static_cast<double>(maxHScroll(t)));
    else if (is("autoSize")) out = Avm1Value(autoSizeName(t.autoSize));
    else if (is("type")) out = Avm1Value(t.editable ? "input" : "dynamic");
    else if (is("password")) out = Avm1Value(t.password);
    else if (is("selectable")) out = Avm1Value(t.selectable);
    else if (is("condenseWhite")) out = Avm1Value(t.condenseWhite);
    else if (is("embedFonts")) out = Avm1Value(t.embedFonts);
    else if (is("mouseWheelEnabled")) out = Avm1Value(t.mouseWheelEnabled);
    else if (is("maxChars")) out = t.maxChars > 0 ? Avm1Value(static_cast<double>(t.maxChars)) : Avm1Value::null();
    else if (is("restrict")) out = t.restrict ? Avm1Value(*t.restrict) : Avm1Value::null();
    else if (is("textWidth")) out = Avm1Value(std::floor(t.textWidthTwips() / 20));
    else if (is("textHeight")) out = Avm1Value(std::floor(t.textHeightTwips() / 20));
    else if (vm.swfVersion() >= 8 && is("antiAliasType")) out = Avm1Value(t.antiAliasType);
    else if (vm.swfVersion() >= 8 && is("gridFitType")) out = Avm1Value(t.gridFitType);
    else if (vm.swfVersion() >= 8 && is("sharpness")) out = Avm1Value(t.sharpness);
    else if (vm.swfVersion() >= 8 && is("thickness")) out = Avm1Value(t.thickness);
    else
        return false;
    return true;
}

bool avm1TextFieldSet(Avm1Interpreter& vm, Avm1Object* object, EditTextObject& t, const std::string& name,
                      const Avm1Value& v)
{
    auto is = [&](const char* n) { return vm.caseSensitive() ? name == n : avm1::equalsIgnoreCase(name, n); };
    if (is("text") || is("htmlText")) {
        if (is("text"))
            t.setText(vm.toString(v));
        else
            t.setHtmlText(vm.toString(v));
        storeVariable(vm, object, t);
    } else if (is("variable")) {
        // A new binding starts from the field's defined text when the variable is unset.
        t.setVariableName(v.isUndefined() || v.isNull() ? std::string() : vm.toString(v));
        std::string var;
        Avm1Value now;
        if (Avm1Object* home = variableHome(vm, object, t, var); home && (!home->tryGet(vm, var, now) || now.isUndefined()))
            t.restoreInitialText();
        avm1SyncTextVariable(vm, object, t, true);
    }
    else if (is("html")) t.setHtml(vm.toBoolean(v));
    else if (is("border")) t.border = vm.toBoolean(v);
    else if (is("background")) t.background = vm.toBoolean(v);
    else if (is("borderColor")) t.borderColor = colorFrom(vm, v, 255);
    else if (is("backgroundColor")) t.backgroundColor = colorFrom(vm, v, 255);
    else if (is("textColor")) t.setTextColor(avm1::toUint32(vm.toNumber(v)));
    else if (is("wordWrap")) t.wordWrap = vm.toBoolean(v);
    else if (is("multiline")) t.multiline = vm.toBoolean(v);
    else if (is("autoSize")) t.autoSize = autoSizeFrom(vm, v);
    else if (is("password")) t.password = vm.toBoolean(v);
    else if (is("selectable")) t.selectable = vm.toBoolean(v);
    else if (is("condenseWhite")) t.condenseWhite = vm.toBoolean(v);
    else if (is("embedFonts")) t.embedFonts = vm.toBoolean(v);
    else if (is("mouseWheelEnabled")) t.mouseWheelEnabled = vm.toBoolean(v);
    else if (is("type")) {
        std::string s = vm.toString(v);
        if (strcasecmp(s.c_str(), "input") == 0)
            t.editable = true;
        else if (strcasecmp(s.c_str(), "dynamic") == 0)
            t.editable = false;
    } else if (is("maxChars")) {
        t.maxChars = v.isUndefined() || v.isNull() ? 0 : std::max(0, vm.toInt32(v));
    } else if (is("restrict")) {
        if (v.isUndefined() || v.isNull() || vm.toString(v).empty())
            t.restrict.reset();
        else
            t.restrict = vm.toString(v);
    } else if (is("scroll")) {
        t.scroll = scrollPosition(vm.toInt32(v), true, 1, maxScroll(t));
    } else if (is("hscroll")) {
        t.hscroll = scrollPosition(vm.toInt32(v), false, 0, maxHScroll(t));
    } else if (vm.swfVersion() >= 8 && is("antiAliasType")) {
        std::string s = vm.toString(v);
        if (s == "normal" || s == "advanced")
            t.antiAliasType = s;
    } else if (vm.swfVersion() >= 8 && is("gridFitType")) {
        std::string s = vm.toString(v);
        if (s == "none" || s == "pixel" || s == "subpixel")
            t.gridFitType = s;
    } else if (vm.swfVersion() >= 8 && is("sharpness")) {
        t.sharpness = vm.toNumber(v);
    } else if (vm.swfVersion() >= 8 && is("thickness")) {
        t.thickness = vm.toNumber(v);
    } else if (is("length") || is("textWidth") || is("textHeight") || is("maxscroll") || is("bottomScroll") ||
               is("maxhscroll")) {
        return true;  // read-only
    } else {
        return false;
    }
    t.invalidateLayout();
    return true;
}

void avm1InitTextFieldObject(Avm1Interpreter& vm, Avm1Object* field)
{
    Avm1Object* b = vm.global()->get(vm, "AsBroadcaster").asObject();
    if (!b)
        return;
    std::vector<Avm1Value> args { Avm1Value(field) };
    vm.call(b->get(vm, "initialize"), Avm1Value(b), args);
    if (Avm1Property* p = field->findOwn("_listeners", true))
        if (Avm1Object* list = p->value.asObject(); list && list->kind() == Avm1Kind::Array)
            static_cast<Avm1Array*>(list)->push(vm, Avm1Value(field));
}

void avm1InstallTextField(Avm1Interpreter& vm, Avm1Object* proto)
{
    for (size_t i = 0; i < std::size(kProperties); ++i) {
        const char* name = kProperties[i];
        if (i < kVersion8Properties && vm.swfVersion() < 8) {
            proto->defineValue(name, Avm1Value());
            continue;
        }
        Avm1Function* get = vm.newNative(protoGet);
        get->slot = Avm1Value(name);
        Avm1Function* set = vm.newNative(protoSet);
        set->slot = Avm1Value(name);
        proto->defineAccessor(name, get, set, 0);
    }
    vm.defineMethod(proto, "replaceSel", tfReplaceSel);
    vm.defineMethod(proto, "getTextFormat", tfGetTextFormat);
    vm.defineMethod(proto, "setTextFormat", tfSetTextFormat);
    vm.defineMethod(proto, "removeTextField", tfRemove);
    vm.defineMethod(proto, "getNewTextFormat", tfGetNewTextFormat);
    vm.defineMethod(proto, "setNewTextFormat", tfSetNewTextFormat);
    vm.defineMethod(proto, "getDepth", tfGetDepth);
    if (vm.swfVersion() >= 7)
        vm.defineMethod(proto, "replaceText", tfReplaceText);
}

int avm1TextFieldMaxScroll(const EditTextObject& field) { return maxScroll(field); }

}  // namespace player
