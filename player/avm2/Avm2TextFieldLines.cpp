// flash.text.TextField's line, paragraph and character queries (getLineMetrics,
// getLineText, getCharBoundaries, getLineIndexAtPoint, getTextRuns ...) over
// the field's layout, and flash.text.TextRun.

#include "player/avm2/Avm2FlashClasses.h"

#include "player/avm2/Avm2ArrayObject.h"
#include "player/avm2/Avm2Builtins.h"
#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2DisplayAccess.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2TextFormatObject.h"
#include "player/avm2/Avm2Utf.h"
#include "player/display/EditTextObject.h"

#include <climits>
#include <cmath>

namespace player {

namespace {

EditTextObject* fieldOf(Avm2Vm& vm, const Avm2Value& self)
{
    DisplayObject* d = thisDisplay(vm, self, u"flash.text.TextField")->display;
    return d && d->type() == DisplayObject::Type::EditText ? static_cast<EditTextObject*>(d) : nullptr;
}

Avm2Value pixels(double twips) { return Avm2Value::numberOrInt(twips / 20); }

/// The line a script names; RangeError #2006 for none.
EditTextObject::LineMetrics lineArg(Avm2Vm& vm, EditTextObject* t, const Avm2Value* args, uint32_t argc)
{
    const int32_t i = vm.toInt32(argAt(args, argc, 0));
    std::vector<EditTextObject::LineMetrics> lines = t ? t->lineMetrics() : std::vector<EditTextObject::LineMetrics> {};
    if (lines.empty() && i == 0)
        return { 0, 0, 40, 0, 40, 0, 0, 0 };
    if (i < 0 || static_cast<size_t>(i) >= lines.size())
        vm.throwError(Avm2ErrorKind::RangeError, 2006);
    return lines[static_cast<size_t>(i)];
}

Avm2Value tfLineMetrics(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    EditTextObject* t = fieldOf(vm, self);
    EditTextObject::LineMetrics m = lineArg(vm, t, args, argc);
    Avm2Value a[6] = { pixels(m.x), pixels(m.width), pixels(m.ascent + m.descent + m.leading), pixels(m.ascent),
        pixels(m.descent), pixels(m.leading) };
    return vm.constructClass(flashClasses(vm).textLineMetrics, a, 6);
}

Avm2Value tfLineLength(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    return Avm2Value::fromInt(lineArg(vm, fieldOf(vm, self), args, argc).length);
}

Avm2Value tfLineOffset(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    return Avm2Value::fromInt(lineArg(vm, fieldOf(vm, self), args, argc).offset);
}

Avm2Value tfLineText(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    EditTextObject* t = fieldOf(vm, self);
    EditTextObject::LineMetrics m = lineArg(vm, t, args, argc);
    std::u16string all = t ? avm2utf::fromUtf8(t->text()) : std::u16string {};
    const size_t b = std::min(all.size(), static_cast<size_t>(m.offset));
    return Avm2Value::string(vm.intern(all.substr(b, static_cast<size_t>(m.length))));
}

Avm2Value tfLineIndexOfChar(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    EditTextObject* t = fieldOf(vm, self);
    const int32_t i = vm.toInt32(argAt(args, argc, 0));
    if (!t || i < 0 || i >= t->characterCount())
        return Avm2Value::fromInt(-1);
    std::vector<EditTextObject::LineMetrics> lines = t->lineMetrics();
    for (size_t l = 0; l < lines.size(); ++l)
        if (i >= lines[l].offset && i < lines[l].offset + lines[l].length)
            return Avm2Value::fromInt(static_cast<int32_t>(l));
    return Avm2Value::fromInt(lines.empty() ? -1 : static_cast<int32_t>(lines.size() - 1));
}

Avm2Value tfCharBoundaries(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    EditTextObject* t = fieldOf(vm, self);
    Rect box;
    if (!t || !t->characterBox(vm.toInt32(argAt(args, argc, 0)), box))
        return Avm2Value::null();
    return makeRectangle(vm, box.xmin / 20, box.ymin / 20, (box.xmax - box.xmin) / 20, (box.ymax - box.ymin) / 20);
}

Avm2Value tfLineIndexAtPoint(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    EditTextObject* t = fieldOf(vm, self);
    if (!t)
        return Avm2Value::fromInt(-1);
    const double x = vm.toNumber(argAt(args, argc, 0)) * 20, y = vm.toNumber(argAt(args, argc, 1)) * 20;
    Rect b = t->localBounds();
    if (!(x >= b.xmin && x <= b.xmax && y >= b.ymin && y <= b.ymax))
        return Avm2Value::fromInt(-1);
    return Avm2Value::fromInt(t->lineAtY(y));
}

/// The paragraph around a character: its first character and length; false outside the text.
bool paragraphAt(EditTextObject* t, int32_t i, int& first, int& length)
{
    if (!t)
        return false;
    std::u16string all = avm2utf::fromUtf8(t->text());
    const int n = static_cast<int>(all.size());
    if (i < 0 || i > n)
        return false;
    first = i;
    while (first > 0 && all[static_cast<size_t>(first - 1)] != u'\r')
        --first;
    int end = i;
    while (end < n && all[static_cast<size_t>(end)] != u'\r')
        ++end;
    // The paragraph end counts, and so does the end of the text for a caret there.
    length = end - first + (end < n || i == n ? 1 : 0);
    return true;
}

Avm2Value tfFirstCharInParagraph(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    int first = 0, length = 0;
    if (!paragraphAt(fieldOf(vm, self), vm.toInt32(argAt(args, argc, 0)), first, length))
        return Avm2Value::fromInt(-1);
    return Avm2Value::fromInt(first);
}

Avm2Value tfParagraphLength(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    int first = 0, length = 0;
    if (!paragraphAt(fieldOf(vm, self), vm.toInt32(argAt(args, argc, 0)), first, length))
        return Avm2Value::fromInt(-1);
    return Avm2Value::fromInt(length);
}

Avm2Value tfTextRuns(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    EditTextObject* t = fieldOf(vm, self);
    const int32_t begin = argc > 0 ? vm.toInt32(args[0]) : 0;
    const int32_t end = argc > 1 ? vm.toInt32(args[1]) : INT32_MAX;
    Avm2ArrayObject* out = vm.newArray();
    Avm2Value keep = Avm2Value::object(out);
    Avm2Vm::Root root(vm, keep);
    if (!t)
        return keep;
    for (const EditTextObject::FormatRun& r : t->formatRuns()) {
        if (r.end <= begin || r.begin >= end)
            continue;
        Avm2Value a[3] = { Avm2Value::fromInt(r.begin), Avm2Value::fromInt(r.end), makeTextFormat(vm, r.format) };
        Avm2Vm::Root keepFormat(vm, a[2]);
        Avm2Value run = vm.constructClass(flashClasses(vm).textRun, a, 3);
        out->push(vm, run);
    }
    return keep;
}

Avm2Value runInit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    vm.setPublic(self, "beginIndex", Avm2Value::fromInt(vm.toInt32(argAt(args, argc, 0))));
    vm.setPublic(self, "endIndex", Avm2Value::fromInt(vm.toInt32(argAt(args, argc, 1))));
    vm.setPublic(self, "textFormat", argAt(args, argc, 2).isUndefined() ? Avm2Value::null() : args[2]);
    return Avm2Value();
}

}  // namespace

void addTextFieldLineMethods(Avm2ClassBuilder& b)
{
    b.method("getLineMetrics", tfLineMetrics, 1)
        .method("getLineLength", tfLineLength, 1)
        .method("getLineOffset", tfLineOffset, 1)
        .method("getLineText", tfLineText, 1)
        .method("getLineIndexOfChar", tfLineIndexOfChar, 1)
        .method("getCharBoundaries", tfCharBoundaries, 1)
        .method("getLineIndexAtPoint", tfLineIndexAtPoint, 2)
        .method("getFirstCharInParagraph", tfFirstCharInParagraph, 1)
        .method("getParagraphLength", tfParagraphLength, 1)
        .method("getTextRuns", tfTextRuns, 0);
}

void installTextRunClass(Avm2Vm& vm)
{
    Avm2ClassBuilder b(vm, "flash.text::TextRun", vm.builtins().objectClass);
    b.init(runInit)
        .slot("beginIndex", Avm2Value::fromInt(0), Avm2Coercion::Int)
        .slot("endIndex", Avm2Value::fromInt(0), Avm2Coercion::Int)
        .slot("textFormat", Avm2Value::null());
    flashClasses(vm).textRun = b.done();
}

}  // namespace player
