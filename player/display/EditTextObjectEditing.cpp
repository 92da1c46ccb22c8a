// Editing a text field: the selection and the caret, the character under a
// point, and what a user types, pastes and deletes.
#include "player/display/EditTextObject.h"
#include "player/display/ScriptHost.h"
#include "player/display/TextRestrict.h"

#include "player/display/Movie.h"

#include <algorithm>
#include <cmath>

namespace player {

int EditTextObject::characterCount() const
{
    size_t n = 0;
    for (const Run& r : runs_)
        n += r.text.size();
    return static_cast<int>(n);
}

int EditTextObject::characterIndexAt(double x, double y) const
{
    relayout();
    if (lines_.empty())
        return 0;
    size_t line = lines_.size() - 1;
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (y < lines_[i].second) {
            line = i;
            break;
        }
    }
    // The caret goes before the first character whose middle is right of the point.
    const CharBox* last = nullptr;
    for (const CharBox& c : charBoxes_) {
        if (c.line < line)
            continue;
        if (c.line > line)
            return last ? last->index + 1 : c.index;
        if (x < c.x + c.advance / 2)
            return c.index;
        last = &c;
    }
    return last ? last->index + 1 : characterCount();
}

bool EditTextObject::moveSelection(TextControl command)
{
    switch (command) {
    case TextControl::SelectLeft:
        setSelection(anchor_, caret_ - 1);
        return true;
    case TextControl::SelectRight:
        setSelection(anchor_, caret_ + 1);
        return true;
    case TextControl::MoveLeftDocument:
        setSelection(0, 0);
        return true;
    case TextControl::MoveRightDocument:
        setSelection(characterCount(), characterCount());
        return true;
    default:
        return false;
    }
}

void EditTextObject::setSelection(int anchor, int caret)
{
    int n = characterCount();
    anchor_ = std::clamp(anchor, 0, n);
    caret_ = std::clamp(caret, 0, n);
    movie_.invalidate();
}

std::string EditTextObject::selectedText() const
{
    std::u32string all = allText();
    size_t b = static_cast<size_t>(selectionBegin()), e = static_cast<size_t>(selectionEnd());
    return encode(b < e && e <= all.size() ? all.substr(b, e - b) : std::u32string());
}

void EditTextObject::replaceSelection(const std::string& utf8)
{
    int b = selectionBegin(), e = selectionEnd();
    int before = characterCount();
    replaceText(b, e, utf8);
    int at = b + (characterCount() - (before - (e - b)));
    anchor_ = caret_ = std::clamp(at, 0, characterCount());
}

bool EditTextObject::insertTyped(const std::string& utf8)
{
    const std::u32string typed = decode(utf8, true);
    std::optional<TextRestrict> allowed;
    if (restrict)
        allowed.emplace(decode(*restrict, true));
    std::u32string t;
    for (size_t i = 0; i < typed.size(); ++i) {
        char32_t c = typed[i];
        if (c == U'\r' || c == U'\n') {
            if (c == U'\r' && i + 1 < typed.size() && typed[i + 1] == U'\n')
                ++i;
            if (multiline)
                t += U'\r';
            continue;
        }
        if (c < 32 && c != U'\t')
            continue;
        if (allowed)
            c = allowed->filter(c);
        if (c)
            t += c;
    }
    int b = selectionBegin(), e = selectionEnd();
    if (maxChars > 0) {
        int room = std::max(0, maxChars - (characterCount() - (e - b)));
        if (static_cast<int>(t.size()) > room)
            t.resize(static_cast<size_t>(room));
    }
    // Text of which nothing is let in still replaces a selection; no text changes nothing.
    if (t.empty() && (b == e || typed.empty()))
        return false;
    replaceSelection(encode(t));
    return true;
}

bool EditTextObject::deleteBackward(bool after)
{
    int b = selectionBegin(), e = selectionEnd();
    if (b == e) {
        if (after && e < characterCount())
            ++e;
        else if (!after && b > 0)
            --b;
        else
            return false;
    }
    anchor_ = b;
    caret_ = e;
    replaceSelection("");
    return true;
}

void EditTextObject::moveCaret(int delta)
{
    int at;
    if (anchor_ != caret_)
        at = delta < 0 ? selectionBegin() : selectionEnd();
    else
        at = caret_ + delta;
    at = std::clamp(at, 0, characterCount());
    anchor_ = caret_ = at;
    movie_.invalidate();
}

}  // namespace player
