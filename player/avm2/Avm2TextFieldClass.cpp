// flash.text.TextField over the engine's text fields (EditTextObject): text
// and HTML, formats, the box and its settings, scrolling, the selection and
// the character and line queries.

#include "player/avm2/Avm2FlashClasses.h"

#include "player/avm2/Avm2ArrayObject.h"
#include "player/avm2/Avm2Builtins.h"
#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2ClassObject.h"
#include "player/avm2/Avm2DisplayAccess.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2TextFormatObject.h"
#include "player/avm2/Avm2Utf.h"
#include "player/display/EditTextObject.h"

#include <cmath>

namespace player {

namespace {

EditTextObject* fieldOf(Avm2Vm& vm, const Avm2Value& self)
{
    DisplayObject* d = thisDisplay(vm, self, u"flash.text.TextField")->display;
    return d && d->type() == DisplayObject::Type::EditText ? static_cast<EditTextObject*>(d) : nullptr;
}

Avm2Value utf8Value(Avm2Vm& vm, const std::string& s) { return Avm2Value::string(vm.newStringUtf8(s)); }

std::string textArg(Avm2Vm& vm, const Avm2Value* args, uint32_t argc, uint32_t i, const char16_t* name)
{
    const Avm2Value& v = argAt(args, argc, i);
    if (v.isNullish())
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { name });
    return vm.toString(v)->utf8();
}

Avm2Value tfText(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    EditTextObject* t = fieldOf(vm, self);
    return t ? utf8Value(vm, t->text()) : vm.str("");
}

/// The field's style sheet, or null.
Avm2Value sheetOf(Avm2Vm& vm, const Avm2Value& self)
{
    const Avm2Value& v = thisDisplay(vm, self)->parts[Avm2DisplayObject::ExtraPart];
    return v.isObject() ? v : Avm2Value::null();
}

/// HTML read with the field's style sheet; the field then shows the text it was given as its HTML.
void setStyledHtml(Avm2Vm& vm, const Avm2Value& self, EditTextObject* t, const Avm2Value& sheet, const Avm2Value& given,
                   const std::string& html, bool force = false)
{
    // The same text again is not read again.
    const Avm2Value& before = thisDisplay(vm, self)->parts[Avm2DisplayObject::StyledTextPart];
    if (!force && before.isString() && vm.strictEquals(before, given))
        return;
    t->setHtml(true);
    t->styles = [&](const std::string& selector) -> std::optional<TextFormat> {
        TextFormat tf;
        if (sheetFormat(vm, sheet, avm2utf::fromUtf8(selector), tf))
            return tf;
        return std::nullopt;
    };
    try {
        t->setHtmlText(html);
    } catch (...) {
        t->styles = nullptr;
        throw;
    }
    t->styles = nullptr;
    thisDisplay(vm, self)->parts[Avm2DisplayObject::StyledTextPart] = given;
}

Avm2Value tfSetText(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    std::string s = textArg(vm, args, argc, 0, u"text");
    if (EditTextObject* t = fieldOf(vm, self)) {
        // With a style sheet, text is read as HTML too.
        Avm2Value sheet = sheetOf(vm, self);
        if (sheet.isObject()) {
            setStyledHtml(vm, self, t, sheet, args[0], s);
            return Avm2Value();
        }
        thisDisplay(vm, self)->parts[Avm2DisplayObject::StyledTextPart] = Avm2Value();
        // The text it already has changes nothing (its formats stay).
        if (s == t->text())
            return Avm2Value();
        t->setText(s);
        t->setHtml(true);  // scripts read any field's text as HTML too
    }
    return Avm2Value();
}

Avm2Value tfHtmlText(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    EditTextObject* t = fieldOf(vm, self);
    const Avm2Value& given = thisDisplay(vm, self)->parts[Avm2DisplayObject::StyledTextPart];
    if (given.isString() && sheetOf(vm, self).isObject())
        return given;
    return t ? utf8Value(vm, t->htmlText()) : vm.str("");
}

Avm2Value tfSetHtmlText(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    std::string s = textArg(vm, args, argc, 0, u"htmlText");
    if (EditTextObject* t = fieldOf(vm, self)) {
        Avm2Value sheet = sheetOf(vm, self);
        if (sheet.isObject()) {
            setStyledHtml(vm, self, t, sheet, args[0], s);
            return Avm2Value();
        }
        thisDisplay(vm, self)->parts[Avm2DisplayObject::StyledTextPart] = Avm2Value();
        t->setHtml(true);
        // The very HTML it gives back changes nothing.
        if (s == t->htmlText())
            return Avm2Value();
        t->setHtmlText(s);
    }
    return Avm2Value();
}

Avm2Value tfAppendText(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    std::string s = textArg(vm, args, argc, 0, u"newText");
    if (EditTextObject* t = fieldOf(vm, self))
        t->replaceText(t->length(), t->length(), s);
    return Avm2Value();
}

Avm2Value tfReplaceText(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    EditTextObject* t = fieldOf(vm, self);
    int b = vm.toInt32(argAt(args, argc, 0)), e = vm.toInt32(argAt(args, argc, 1));
    std::string s = textArg(vm, args, argc, 2, u"newText");
    if (t) {
        int len = t->length();
        if (b < 0 || e < b || b > len)
            return Avm2Value();
        t->replaceText(b, std::min(e, len), s);
    }
    return Avm2Value();
}

Avm2Value tfReplaceSelected(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    std::string s = textArg(vm, args, argc, 0, u"value");
    if (EditTextObject* t = fieldOf(vm, self))
        t->replaceSelection(s);
    return Avm2Value();
}

Avm2Value tfLength(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    EditTextObject* t = fieldOf(vm, self);
    return Avm2Value::fromInt(t ? t->length() : 0);
}

Avm2Value tfTextColor(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    EditTextObject* t = fieldOf(vm, self);
    return Avm2Value::fromUint(t ? t->textColor() : 0);
}

Avm2Value tfSetTextColor(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    if (EditTextObject* t = fieldOf(vm, self))
        t->setTextColor(vm.toUint32(argAt(args, argc, 0)) & 0xFFFFFF);
    return Avm2Value();
}

Avm2Value tfTextWidth(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    EditTextObject* t = fieldOf(vm, self);
    return Avm2Value::numberOrInt(t ? std::round(t->textWidthTwips()) / 20.0 : 0);
}

Avm2Value tfTextHeight(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    // An empty text has no height, but where text can be typed its empty line counts.
    EditTextObject* t = fieldOf(vm, self);
    return Avm2Value::numberOrInt(
        t && (t->length() > 0 || t->editable) ? std::round(t->textHeightTwips()) / 20.0 : 0);
}

Avm2Value tfType(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    EditTextObject* t = fieldOf(vm, self);
    return vm.str(t && t->editable ? "input" : "dynamic");
}

Avm2Value tfSetType(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    std::string v = textArg(vm, args, argc, 0, u"type");
    if (v != "input" && v != "dynamic")
        vm.throwError(Avm2ErrorKind::ArgumentError, 2008, { u"type" });
    if (EditTextObject* t = fieldOf(vm, self)) {
        t->editable = v == "input";
        t->invalidateLayout();
    }
    return Avm2Value();
}

template <bool EditTextObject::*Field>
Avm2Value tfFlag(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    EditTextObject* t = fieldOf(vm, self);
    return Avm2Value::boolean(t && t->*Field);
}

template <bool EditTextObject::*Field>
Avm2Value tfSetFlag(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    if (EditTextObject* t = fieldOf(vm, self)) {
        t->*Field = vm.toBoolean(argAt(args, argc, 0));
        t->invalidateLayout();
    }
    return Avm2Value();
}

template <Rgba EditTextObject::*Field>
Avm2Value tfColor(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    EditTextObject* t = fieldOf(vm, self);
    if (!t)
        return Avm2Value::fromInt(0);
    const Rgba& c = t->*Field;
    return Avm2Value::fromUint((uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b);
}

template <Rgba EditTextObject::*Field>
Avm2Value tfSetColor(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    if (EditTextObject* t = fieldOf(vm, self)) {
        uint32_t c = vm.toUint32(argAt(args, argc, 0));
        t->*Field = Rgba { uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), 255 };
        t->invalidateLayout();
    }
    return Avm2Value();
}

Avm2Value tfAutoSize(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    EditTextObject* t = fieldOf(vm, self);
    switch (t ? t->autoSize : EditTextObject::AutoSize::None) {
    case EditTextObject::AutoSize::Left:
        return vm.str("left");
    case EditTextObject::AutoSize::Right:
        return vm.str("right");
    case EditTextObject::AutoSize::Center:
        return vm.str("center");
    default:
        return vm.str("none");
    }
}

Avm2Value tfSetAutoSize(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    std::string v = textArg(vm, args, argc, 0, u"autoSize");
    EditTextObject::AutoSize a;
    if (v == "none")
        a = EditTextObject::AutoSize::None;
    else if (v == "left")
        a = EditTextObject::AutoSize::Left;
    else if (v == "right")
        a = EditTextObject::AutoSize::Right;
    else if (v == "center")
        a = EditTextObject::AutoSize::Center;
    else
        vm.throwError(Avm2ErrorKind::ArgumentError, 2008, { u"autoSize" });
    if (EditTextObject* t = fieldOf(vm, self)) {
        t->autoSize = a;
        t->invalidateLayout();
    }
    return Avm2Value();
}

Avm2Value tfMaxChars(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    EditTextObject* t = fieldOf(vm, self);
    return Avm2Value::fromInt(t ? t->maxChars : 0);
}

Avm2Value tfSetMaxChars(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    if (EditTextObject* t = fieldOf(vm, self))
        t->maxChars = std::max(0, vm.toInt32(argAt(args, argc, 0)));
    return Avm2Value();
}

Avm2Value tfRestrict(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    EditTextObject* t = fieldOf(vm, self);
    return t && t->restrict ? utf8Value(vm, *t->restrict) : Avm2Value::null();
}

Avm2Value tfSetRestrict(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    if (EditTextObject* t = fieldOf(vm, self)) {
        const Avm2Value& v = argAt(args, argc, 0);
        if (v.isNullish())
            t->restrict.reset();
        else
            t->restrict = vm.toString(v)->utf8();
    }
    return Avm2Value();
}

template <std::string EditTextObject::*Field>
Avm2Value tfName(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    EditTextObject* t = fieldOf(vm, self);
    return t ? utf8Value(vm, t->*Field) : vm.str("");
}

template <std::string EditTextObject::*Field>
Avm2Value tfSetName(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    std::string v = textArg(vm, args, argc, 0, u"value");
    if (EditTextObject* t = fieldOf(vm, self))
        t->*Field = v;
    return Avm2Value();
}

template <double EditTextObject::*Field>
Avm2Value tfNumber(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    EditTextObject* t = fieldOf(vm, self);
    return Avm2Value::numberOrInt(t ? t->*Field : 0);
}

// A number kept within -Limit..Limit (NaN stays NaN).
template <double EditTextObject::*Field, int Limit>
Avm2Value tfSetNumber(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    double v = vm.toNumber(argAt(args, argc, 0));
    if (v < -Limit)
        v = -Limit;
    else if (v > Limit)
        v = Limit;
    if (EditTextObject* t = fieldOf(vm, self))
        t->*Field = v;
    return Avm2Value();
}

// What a format changes in a field: an empty face name asks for no change.
TextFormat fieldFormat(const TextFormat& f)
{
    TextFormat out = f;
    if (out.font && out.font->empty())
        out.font.reset();
    return out;
}

Avm2Value tfDefaultFormat(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    EditTextObject* t = fieldOf(vm, self);
    return makeTextFormat(vm, t ? t->newTextFormat() : TextFormat::defaults());
}

Avm2Value tfSetDefaultFormat(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    const Avm2Value& v = argAt(args, argc, 0);
    if (v.isNullish())
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { u"format" });
    Avm2TextFormatObject* f = thisTextFormat(vm, v);
    if (EditTextObject* t = fieldOf(vm, self))
        t->setNewTextFormat(fieldFormat(f->format));
    return Avm2Value();
}

/// The begin and end of a range argument pair (-1 for the whole text or the one character).
bool rangeArgs(Avm2Vm& vm, EditTextObject* t, const Avm2Value* args, uint32_t argc, uint32_t first, int& b, int& e)
{
    int len = t->length();
    b = argc > first ? vm.toInt32(args[first]) : -1;
    e = argc > first + 1 ? vm.toInt32(args[first + 1]) : -1;
    if (b == -1 && e == -1) {
        b = 0;
        e = len;
        return true;
    }
    if (e == -1)
        e = b + 1;
    if (b < 0 || b > len || e > len || e < b)
        return false;
    return true;
}

Avm2Value tfGetTextFormat(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    EditTextObject* t = fieldOf(vm, self);
    if (!t)
        return makeTextFormat(vm, TextFormat {});
    int b, e;
    // A range given by its ends must hold a character.
    const bool whole = (argc < 1 || vm.toInt32(args[0]) == -1) && (argc < 2 || vm.toInt32(args[1]) == -1);
    if (!rangeArgs(vm, t, args, argc, 0, b, e) || (!whole && b >= e))
        vm.throwError(Avm2ErrorKind::RangeError, 2006);
    return makeTextFormat(vm, t->textFormat(b, e));
}

Avm2Value tfSetTextFormat(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    const Avm2Value& v = argAt(args, argc, 0);
    if (v.isNullish())
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { u"format" });
    Avm2TextFormatObject* f = thisTextFormat(vm, v);
    EditTextObject* t = fieldOf(vm, self);
    if (!t)
        return Avm2Value();
    int b, e;
    if (!rangeArgs(vm, t, args, argc, 1, b, e))
        vm.throwError(Avm2ErrorKind::RangeError, 2006);
    t->setTextFormat(b, e, fieldFormat(f->format));
    return Avm2Value();
}

int maxScroll(const EditTextObject& t) { return t.maxScroll(); }

Avm2Value tfScrollV(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    EditTextObject* t = fieldOf(vm, self);
    return Avm2Value::fromInt(t ? t->scroll : 1);
}

Avm2Value tfSetScrollV(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    if (EditTextObject* t = fieldOf(vm, self)) {
        t->scroll = std::clamp(vm.toInt32(argAt(args, argc, 0)), 1, maxScroll(*t));
        t->invalidateLayout();
    }
    return Avm2Value();
}

Avm2Value tfMaxScrollV(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    EditTextObject* t = fieldOf(vm, self);
    return Avm2Value::fromInt(t ? maxScroll(*t) : 1);
}

Avm2Value tfBottomScrollV(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    EditTextObject* t = fieldOf(vm, self);
    return Avm2Value::fromInt(t ? t->bottomLine(t->scroll) : 1);
}

Avm2Value tfScrollH(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    EditTextObject* t = fieldOf(vm, self);
    return Avm2Value::fromInt(t ? t->hscroll : 0);
}

int maxScrollH(const EditTextObject& t)
{
    Rect b = t.localBounds();
    double inner = std::max(0.0, (b.xmax - b.xmin) - 80);  // the box less its 2-pixel gutters
    // An input field scrolls a quarter of its width past the end, room for typing.
    double past = t.editable && inner > 0 ? std::floor(inner / 80) * 20 : 0;
    return std::max(0, static_cast<int>((t.textWidthTwips() + past - inner) / 20));
}

Avm2Value tfSetScrollH(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    if (EditTextObject* t = fieldOf(vm, self)) {
        // A position left of the start counts as far the other way.
        const int32_t v = vm.toInt32(argAt(args, argc, 0));
        const int32_t far = v < 0 ? (v == INT32_MIN ? INT32_MAX : -v) : v;
        t->hscroll = std::clamp(far, 0, maxScrollH(*t));
        t->invalidateLayout();
    }
    return Avm2Value();
}

Avm2Value tfMaxScrollH(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    EditTextObject* t = fieldOf(vm, self);
    return Avm2Value::fromInt(t ? maxScrollH(*t) : 0);
}

Avm2Value tfNumLines(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    EditTextObject* t = fieldOf(vm, self);
    return Avm2Value::fromInt(t ? std::max(1, t->lineCount()) : 1);
}

Avm2Value tfCaret(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    EditTextObject* t = fieldOf(vm, self);
    return Avm2Value::fromInt(t ? t->caretIndex() : 0);
}

Avm2Value tfSelBegin(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    EditTextObject* t = fieldOf(vm, self);
    return Avm2Value::fromInt(t ? t->selectionBegin() : 0);
}

Avm2Value tfSelEnd(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    EditTextObject* t = fieldOf(vm, self);
    return Avm2Value::fromInt(t ? t->selectionEnd() : 0);
}

Avm2Value tfSetSelection(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    if (EditTextObject* t = fieldOf(vm, self)) {
        int len = t->length();
        int b = std::clamp(vm.toInt32(argAt(args, argc, 0)), 0, len);
        int e = std::clamp(vm.toInt32(argAt(args, argc, 1)), 0, len);
        t->setSelection(b, e);
    }
    return Avm2Value();
}

Avm2Value tfSelectedText(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    EditTextObject* t = fieldOf(vm, self);
    return t ? utf8Value(vm, t->selectedText()) : vm.str("");
}

Avm2Value tfCharIndexAtPoint(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    EditTextObject* t = fieldOf(vm, self);
    if (!t)
        return Avm2Value::fromInt(-1);
    double x = vm.toNumber(argAt(args, argc, 0)) * 20, y = vm.toNumber(argAt(args, argc, 1)) * 20;
    Rect b = t->localBounds();
    if (x < b.xmin || y < b.ymin || x > b.xmax || y > b.ymax)
        return Avm2Value::fromInt(-1);
    return Avm2Value::fromInt(t->characterIndexAt(x, y));
}

Avm2Value tfSetWidth(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    if (EditTextObject* t = fieldOf(vm, self)) {
        double v = vm.toNumber(argAt(args, argc, 0));
        if (std::isfinite(v))
            t->setBoxSize(true, v);
    }
    return Avm2Value();
}

Avm2Value tfSetHeight(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    if (EditTextObject* t = fieldOf(vm, self)) {
        double v = vm.toNumber(argAt(args, argc, 0));
        if (std::isfinite(v))
            t->setBoxSize(false, v);
    }
    return Avm2Value();
}

Avm2Value tfIsHtml(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    (void)args;
    (void)argc;
    EditTextObject* t = fieldOf(vm, self);
    return Avm2Value::boolean(t && t->isHtml());
}

Avm2Value tfIgnore(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    fieldOf(vm, self);
    return Avm2Value();
}

Avm2Value tfNull(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    fieldOf(vm, self);
    return Avm2Value::null();
}

// textInteractionMode: the player on a desktop always answers "normal".
Avm2Value tfNormal(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    fieldOf(vm, self);
    return vm.str("normal");
}

Avm2Value tfFalse(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    fieldOf(vm, self);
    return Avm2Value::boolean(false);
}

Avm2Value tfStyleSheet(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    const Avm2Value& v = thisDisplay(vm, self)->parts[Avm2DisplayObject::ExtraPart];
    return v.isUndefined() ? Avm2Value::null() : v;
}

Avm2Value tfSetStyleSheet(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2DisplayObject* o = thisDisplay(vm, self);
    o->parts[Avm2DisplayObject::ExtraPart] = argAt(args, argc, 0);
    if (!argAt(args, argc, 0).isObject()) {
        o->parts[Avm2DisplayObject::StyledTextPart] = Avm2Value();
        return Avm2Value();
    }
    // Text given while a sheet was set is read again with the new one.
    Avm2Value given = o->parts[Avm2DisplayObject::StyledTextPart];
    if (EditTextObject* t = fieldOf(vm, self); t && given.isString())
        setStyledHtml(vm, self, t, args[0], given, vm.toString(given)->utf8(), true);
    return Avm2Value();
}

Avm2Value tfAntiAlias(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    EditTextObject* t = fieldOf(vm, self);
    return utf8Value(vm, t ? t->antiAliasType : "normal");
}

Avm2Value tfSetAntiAlias(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    std::string v = textArg(vm, args, argc, 0, u"antiAliasType");
    if (v != "normal" && v != "advanced")
        return Avm2Value();
    if (EditTextObject* t = fieldOf(vm, self))
        t->antiAliasType = v;
    return Avm2Value();
}

Avm2Value tfGridFit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    EditTextObject* t = fieldOf(vm, self);
    return utf8Value(vm, t ? t->gridFitType : "pixel");
}

Avm2Value tfSetGridFit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    std::string v = textArg(vm, args, argc, 0, u"gridFitType");
    if (v != "pixel" && v != "subpixel")
        v = "none";  // a name the player does not know fits to nothing
    if (EditTextObject* t = fieldOf(vm, self))
        t->gridFitType = v;
    return Avm2Value();
}

}  // namespace

void installTextFieldClass(Avm2Vm& vm)
{
    Avm2FlashClasses& fc = flashClasses(vm);
    Avm2ClassBuilder b(vm, "flash.text::TextField", fc.interactiveObject);
    b.getter("text", tfText)
        .setter("text", tfSetText)
        .getter("htmlText", tfHtmlText)
        .setter("htmlText", tfSetHtmlText)
        .method("appendText", tfAppendText, 1)
        .method("replaceText", tfReplaceText, 3)
        .method("replaceSelectedText", tfReplaceSelected, 1)
        .getter("length", tfLength)
        .getter("textColor", tfTextColor)
        .setter("textColor", tfSetTextColor)
        .getter("textWidth", tfTextWidth)
        .getter("textHeight", tfTextHeight)
        .getter("type", tfType)
        .setter("type", tfSetType)
        .getter("selectable", tfFlag<&EditTextObject::selectable>)
        .setter("selectable", tfSetFlag<&EditTextObject::selectable>)
        .getter("border", tfFlag<&EditTextObject::border>)
        .setter("border", tfSetFlag<&EditTextObject::border>)
        .getter("background", tfFlag<&EditTextObject::background>)
        .setter("background", tfSetFlag<&EditTextObject::background>)
        .getter("borderColor", tfColor<&EditTextObject::borderColor>)
        .setter("borderColor", tfSetColor<&EditTextObject::borderColor>)
        .getter("backgroundColor", tfColor<&EditTextObject::backgroundColor>)
        .setter("backgroundColor", tfSetColor<&EditTextObject::backgroundColor>)
        .getter("multiline", tfFlag<&EditTextObject::multiline>)
        .setter("multiline", tfSetFlag<&EditTextObject::multiline>)
        .getter("wordWrap", tfFlag<&EditTextObject::wordWrap>)
        .setter("wordWrap", tfSetFlag<&EditTextObject::wordWrap>)
        .getter("displayAsPassword", tfFlag<&EditTextObject::password>)
        .setter("displayAsPassword", tfSetFlag<&EditTextObject::password>)
        .getter("embedFonts", tfFlag<&EditTextObject::embedFonts>)
        .setter("embedFonts", tfSetFlag<&EditTextObject::embedFonts>)
        .getter("condenseWhite", tfFlag<&EditTextObject::condenseWhite>)
        .setter("condenseWhite", tfSetFlag<&EditTextObject::condenseWhite>)
        .getter("mouseWheelEnabled", tfFlag<&EditTextObject::mouseWheelEnabled>)
        .setter("mouseWheelEnabled", tfSetFlag<&EditTextObject::mouseWheelEnabled>)
        .getter("autoSize", tfAutoSize)
        .setter("autoSize", tfSetAutoSize)
        .getter("maxChars", tfMaxChars)
        .setter("maxChars", tfSetMaxChars)
        .getter("restrict", tfRestrict)
        .setter("restrict", tfSetRestrict)
        .getter("antiAliasType", tfAntiAlias)
        .setter("antiAliasType", tfSetAntiAlias)
        .getter("gridFitType", tfGridFit)
        .setter("gridFitType", tfSetGridFit)
        .getter("sharpness", tfNumber<&EditTextObject::sharpness>)
        .setter("sharpness", tfSetNumber<&EditTextObject::sharpness, 400>)
        .getter("thickness", tfNumber<&EditTextObject::thickness>)
        .setter("thickness", tfSetNumber<&EditTextObject::thickness, 200>)
        .getter("defaultTextFormat", tfDefaultFormat)
        .setter("defaultTextFormat", tfSetDefaultFormat)
        .method("getTextFormat", tfGetTextFormat, 0)
        .method("setTextFormat", tfSetTextFormat, 1)
        .needs(1)
        .getter("scrollV", tfScrollV)
        .setter("scrollV", tfSetScrollV)
        .getter("maxScrollV", tfMaxScrollV)
        .getter("bottomScrollV", tfBottomScrollV)
        .getter("scrollH", tfScrollH)
        .setter("scrollH", tfSetScrollH)
        .getter("maxScrollH", tfMaxScrollH)
        .getter("numLines", tfNumLines)
        .getter("caretIndex", tfCaret)
        .getter("selectionBeginIndex", tfSelBegin)
        .getter("selectionEndIndex", tfSelEnd)
        .method("setSelection", tfSetSelection, 2)
        .getter("selectedText", tfSelectedText)
        .method("getCharIndexAtPoint", tfCharIndexAtPoint, 2)
        .setter("width", tfSetWidth)
        .setter("height", tfSetHeight)
        .getter("styleSheet", tfStyleSheet)
        .setter("styleSheet", tfSetStyleSheet)
        .getter("alwaysShowSelection", tfFalse)
        .setter("alwaysShowSelection", tfIgnore)
        .getter("useRichTextClipboard", tfFalse)
        .setter("useRichTextClipboard", tfIgnore)
        .getter("textInteractionMode", tfNormal)
        .method("getImageReference", tfNull, 1);
    addTextFieldLineMethods(b);
    (void)tfIsHtml;
    fc.textField = b.done();
}

}  // namespace player
