// Keyboard focus of the ActionScript engine: Selection.setFocus/getFocus, the
// focus events (onSetFocus, onKillFocus, Selection listeners) and moving the
// focus with the Tab key in the Flash Player's tab order.
#include "player/avm1/Avm1ClipObject.h"
#include "player/avm1/Avm1Engine.h"
#include "player/avm1/Avm1TextFieldClass.h"
#include "player/display/ButtonInput.h"
#include "player/display/ButtonObject.h"
#include "player/display/EditTextCharacter.h"
#include "player/display/EditTextObject.h"
#include "player/display/Movie.h"
#include "player/display/MovieClip.h"

#include <algorithm>
#include <cmath>

namespace player {

namespace {

bool contains(const DisplayObject* outer, const DisplayObject* inner)
{
    for (const DisplayObject* p = inner; p; p = p->parent)
        if (p == outer)
            return true;
    return false;
}

}  // namespace

Avm1Object* Avm1Engine::focus()
{
    return focus_ ? objectFor(focus_) : nullptr;
}

bool Avm1Engine::setFocus(Avm1Object* target)
{
    if (!target) {
        moveFocus(nullptr);
        highlight(nullptr);
        return true;
    }
    DisplayObject* d = displayOf(target);
    if (!d || !canTakeFocus(*d))
        return false;
    moveFocus(d);
    highlight(d);
    highlightShown_ = true;
    movie_.invalidate();
    selectAllInFocus();
    return true;
}

EditTextObject* Avm1Engine::focusedField()
{
    if (!focus_ || focus_->type() != DisplayObject::Type::EditText)
        return nullptr;
    return static_cast<EditTextObject*>(focus_);
}

void Avm1Engine::selectAllInFocus()
{
    // A field given the focus by a script or the Tab key has all its text selected.
    if (EditTextObject* f = focusedField())
        f->selectAll();
}

bool Avm1Engine::focusSelection(int& begin, int& end, int& caret)
{
    EditTextObject* f = focusedField();
    if (!f || !f->selectable || focusSettling_)
        return false;
    begin = f->selectionBegin();
    end = f->selectionEnd();
    caret = f->caretIndex();
    return true;
}

void Avm1Engine::setFocusSelection(int anchor, int caret)
{
    if (EditTextObject* f = focusedField())
        f->setSelection(anchor, caret);
}

void Avm1Engine::highlight(DisplayObject* to)
{
    auto buttonLike = [this](DisplayObject* o) {
        return o && (o->type() == DisplayObject::Type::Button || actsAsButton(*o));
    };
    auto roll = [this](DisplayObject* o, uint32_t cond) {
        if (o->type() == DisplayObject::Type::Button)
            ButtonInput::fireTransition(movie_, *static_cast<ButtonObject*>(o), cond);
        else
            clipButtonEvent(*o, cond);
    };
    DisplayObject* from = highlighted_;
    highlighted_ = to;
    if (buttonLike(from))
        roll(from, buttoncond::OverUpToIdle);
    if (buttonLike(to))
        roll(to, buttoncond::IdleToOverUp);
}

bool Avm1Engine::hasButtonHandlers(DisplayObject& obj)
{
    Avm1Object* o = objectFor(&obj);
    if (!o)
        return false;
    for (const char* h : {"onPress", "onRelease", "onReleaseOutside", "onRollOver", "onRollOut", "onDragOver",
                          "onDragOut"}) {
        Avm1Value v;
        if (o->tryGet(vm_, h, v))  // even a handler set to undefined counts
            return true;
    }
    return false;
}

bool Avm1Engine::fieldEditable(DisplayObject& field)
{
    return field.type() == DisplayObject::Type::EditText && static_cast<EditTextObject&>(field).editable;
}

bool Avm1Engine::canTakeFocus(DisplayObject& obj)
{
    switch (obj.type()) {
    case DisplayObject::Type::EditText:
    case DisplayObject::Type::Button:
        return true;
    case DisplayObject::Type::Sprite: {
        // A movie's root never has the focus; a clip takes it when it asks
        // for it or acts as a button.
        if (!obj.parent)
            return false;
        Avm1Object* o = objectFor(&obj);
        return (o && vm_.toBoolean(o->get(vm_, "focusEnabled"))) || hasButtonHandlers(obj);
    }
    default:
        return false;
    }
}

void Avm1Engine::moveFocus(DisplayObject* to)
{
    if (to == focus_)
        return;
    DisplayObject* from = focus_;
    focus_ = to;
    keyboardFocus_ = to != nullptr;
    highlightShown_ = to != nullptr;
    focusSettling_ = true;
    Avm1Object* oldObj = from ? objectFor(from) : nullptr;
    Avm1Object* newObj = to ? objectFor(to) : nullptr;
    Avm1Value oldValue = oldObj ? Avm1Value(oldObj) : Avm1Value::null();
    Avm1Value newValue = newObj ? Avm1Value(newObj) : Avm1Value::null();
    if (oldObj)
        vm_.callMethodIfPresent(oldObj, "onKillFocus", {newValue});
    if (newObj)
        vm_.callMethodIfPresent(newObj, "onSetFocus", {oldValue});
    if (Avm1Object* sel = vm_.global()->get(vm_, "Selection").asObject())
        vm_.callMethodIfPresent(sel, "broadcastMessage", {Avm1Value("onSetFocus"), oldValue, newValue});
    focusSettling_ = false;
    movie_.invalidate();
}

void Avm1Engine::focusedObjectGone(DisplayObject& obj, bool tell)
{
    if (dragSelecting_ && contains(&obj, dragSelecting_))
        dragSelecting_ = nullptr;
    if (!focus_ || !contains(&obj, focus_))
        return;
    if (tell)
        moveFocus(nullptr);
    else
        focus_ = nullptr;
}

bool Avm1Engine::tabbable(DisplayObject& obj)
{
    Avm1Object* o = objectFor(&obj);
    if (!o)
        return false;
    Avm1Value enabled;
    bool set = o->tryGet(vm_, "tabEnabled", enabled) && !enabled.isUndefined();
    switch (obj.type()) {
    case DisplayObject::Type::EditText:
        // Only fields a user can type into are on the tab path.
        return fieldEditable(obj) && (!set || vm_.toBoolean(enabled));
    case DisplayObject::Type::Button:
        return !set || vm_.toBoolean(enabled);
    case DisplayObject::Type::Sprite:
        if (set)
            return vm_.toBoolean(enabled);
        // A clip joins when it acts as a button or was given a place in a custom order.
        {
            Avm1Value idx;
            return hasButtonHandlers(obj) || (o->tryGet(vm_, "tabIndex", idx) && idx.isNumber());
        }
    default:
        return false;
    }
}

void Avm1Engine::collectTabbable(MovieClip& clip, std::vector<DisplayObject*>& out)
{
    // tabChildren = false keeps the focus away from everything inside a clip.
    Avm1Value children;
    Avm1Object* self = objectFor(&clip);
    if (self && self->tryGet(vm_, "tabChildren", children) && !children.isUndefined() && !vm_.toBoolean(children))
        return;
    for (auto& [depth, child] : clip.children()) {
        DisplayObject* c = child.get();
        if (!c->visible || !objectFor(c))
            continue;
        if (tabbable(*c))
            out.push_back(c);
        if (c->type() == DisplayObject::Type::Sprite)
            collectTabbable(*static_cast<MovieClip*>(c), out);
    }
}

std::vector<DisplayObject*> Avm1Engine::tabOrder()
{
    std::vector<DisplayObject*> all;
    collectTabbable(movie_.root(), all);
    for (auto& [n, level] : movie_.levels())
        if (level->visible)
            collectTabbable(*level, all);
    // With any tabIndex given, only the indexed objects take part, lowest first.
    std::vector<std::pair<double, DisplayObject*>> indexed;
    for (DisplayObject* d : all) {
        Avm1Value idx;
        if (!objectFor(d)->tryGet(vm_, "tabIndex", idx) || !idx.isNumber())
            continue;
        // Indexes order as signed 32-bit numbers (a field's 4294967293 is -3);
        // -1 counts as no index at all.
        int32_t key = avm1::toInt32(idx.asNumber());
        if (key != -1)
            indexed.emplace_back(static_cast<double>(key), d);
    }
    std::vector<DisplayObject*> order;
    if (!indexed.empty()) {
        std::stable_sort(indexed.begin(), indexed.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& [i, d] : indexed)
            order.push_back(d);
        return order;
    }
    // Otherwise the screen position decides: rows from the top, left to right.
    struct Placed {
        double x, y;
        DisplayObject* obj;
    };
    std::vector<Placed> placed;
    for (DisplayObject* d : all) {
        Matrix m = d->worldMatrix();
        Rect local = d->localBounds();
        if (local.empty() || !(local.xmax >= local.xmin))
            placed.push_back({std::round(m.tx), std::round(m.ty), d});  // nothing drawn: its origin counts
        else {
            Rect r = m.mapRect(local);
            placed.push_back({std::round(r.xmin), std::round(r.ymin), d});
        }
    }
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        if (a.y != b.y)
            return a.y < b.y;
        return a.x < b.x;
    });
    // Of objects at the same spot (to the twip) only the first in display order
    // is on the path.
    for (size_t i = 0; i < placed.size(); ++i)
        if (i == 0 || placed[i].x != placed[i - 1].x || placed[i].y != placed[i - 1].y)
            order.push_back(placed[i].obj);
    return order;
}

void Avm1Engine::tabKey(bool backwards)
{
    std::vector<DisplayObject*> order = tabOrder();
    if (order.empty())
        return;
    auto it = std::find(order.begin(), order.end(), focus_);
    DisplayObject* next = nullptr;
    if (it == order.end()) {
        next = backwards ? order.back() : order.front();
    } else {
        size_t i = static_cast<size_t>(it - order.begin());
        size_t n = order.size();
        next = order[backwards ? (i + n - 1) % n : (i + 1) % n];
    }
    highlight(next);
    moveFocus(next);
    highlightShown_ = next != nullptr;
    movie_.invalidate();
    selectAllInFocus();
}

void Avm1Engine::visibilityChanged(DisplayObject& obj)
{
    if (!obj.visible)
        focusedObjectGone(obj, true);
}

DisplayObject* Avm1Engine::interactiveAt(MovieClip& clip, double x, double y)
{
    auto& kids = clip.children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        DisplayObject* c = it->second.get();
        if (!c->visible || c->clipDepth > 0)
            continue;
        Matrix inv = c->matrix.inverted();
        double lx = inv.mapX(x, y), ly = inv.mapY(x, y);
        switch (c->type()) {
        case DisplayObject::Type::EditText:
        case DisplayObject::Type::Button:
            if (c->hitTest(lx, ly))
                return c;
            break;
        case DisplayObject::Type::Sprite:
            if (actsAsButton(*c)) {
                if (c->hitTest(lx, ly))
                    return c;
            } else if (DisplayObject* d = interactiveAt(*static_cast<MovieClip*>(c), lx, ly)) {
                return d;
            }
            break;
        default:
            break;
        }
    }
    return nullptr;
}

void Avm1Engine::focusByClick(double sx, double sy)
{
    // A click puts the focus into a selectable text field, and takes it
    // away from wherever it was otherwise.
    MovieClip& root = movie_.root();
    Matrix inv = root.matrix.inverted();
    DisplayObject* hit = interactiveAt(root, inv.mapX(sx, sy), inv.mapY(sx, sy));
    DisplayObject* to = nullptr;
    if (hit && hit->type() == DisplayObject::Type::EditText) {
        Avm1Object* o = objectFor(hit);
        Avm1Value selectable;
        auto def = std::dynamic_pointer_cast<const EditTextCharacter>(hit->character);
        bool can = o && o->tryGet(vm_, "selectable", selectable) && !selectable.isUndefined()
            ? vm_.toBoolean(selectable) : !(def && def->noSelect);
        if (can)
            to = hit;
    }
    moveFocus(to);
    dragSelecting_ = to;
    if (to)
        placeCaret(*to, sx, sy, false);  // the caret goes where the click was
}

void Avm1Engine::placeCaret(DisplayObject& obj, double sx, double sy, bool extend)
{
    if (obj.type() != DisplayObject::Type::EditText)
        return;
    auto& field = static_cast<EditTextObject&>(obj);
    Matrix inv = obj.worldMatrix().inverted();
    int at = field.characterIndexAt(inv.mapX(sx, sy), inv.mapY(sx, sy));
    field.setSelection(extend ? field.selectionAnchor() : at, at);
}

bool Avm1Engine::showsFocusRect(DisplayObject& obj)
{
    Avm1Object* o = objectFor(&obj);
    Avm1Property* own = o ? o->findOwn("__focusrect", true) : nullptr;
    return own && !own->value.isNull() ? vm_.toBoolean(own->value) : focusRect_;
}

bool Avm1Engine::focusHighlight(Rect& bounds)
{
    // Fields show their caret instead.
    if (!focus_ || !highlightShown_ || focus_->type() == DisplayObject::Type::EditText || !focus_->visible
        || !showsFocusRect(*focus_))
        return false;
    // A button is outlined around its hit area.
    Rect local = focus_->type() == DisplayObject::Type::Button ? static_cast<ButtonObject*>(focus_)->hitBounds()
                                                                : focus_->localBounds();
    if (local.empty())
        return false;
    bounds = focus_->worldMatrix().mapRect(local);
    return !bounds.empty();
}

void Avm1Engine::focusKey(int keyCode)
{
    if (keyCode == 9) {
        tabKey(vm_.input().isKeyDown(16));
    } else if ((keyCode == 32 || keyCode == 13) && focus_ && keyboardFocus_ && showsFocusRect(*focus_)) {
        // Space and Enter click the focused button.
        if (focus_->type() == DisplayObject::Type::Button)
            ButtonInput::pressByKey(movie_, *static_cast<ButtonObject*>(focus_));
        else if (actsAsButton(*focus_))
            clipButtonEvent(*focus_, buttoncond::OverUpToOverDown | buttoncond::OverDownToOverUp);
    }
    runQueue();
}

void Avm1Engine::textInput(uint32_t codepoint)
{
    // Typed characters go into an input field that has the focus; control
    // characters are left to the key events.
    if (!focus_ || focus_->type() != DisplayObject::Type::EditText || !fieldEditable(*focus_))
        return;
    if (codepoint < 32 || codepoint == 127 || codepoint > 0x10FFFF)
        return;
    auto* field = static_cast<EditTextObject*>(focus_);
    if (field->insertTyped(avm1::encodeUtf8(codepoint)))
        fieldEdited(*field);
    runQueue();
}

void Avm1Engine::fieldEdited(EditTextObject& field)
{
    if (Avm1Object* o = objectFor(&field)) {
        avm1StoreTextVariable(vm_, o, field);
        vm_.callMethodIfPresent(o, "onChanged", {Avm1Value(o)});
    }
}

void Avm1Engine::textControl(TextControl command)
{
    EditTextObject* field = focusedField();
    if (!field)
        return;
    bool edits = fieldEditable(*field);
    bool changed = false;
    switch (command) {
    case TextControl::MoveLeft:
    case TextControl::MoveRight:
        field->moveCaret(command == TextControl::MoveLeft ? -1 : 1);
        break;
    case TextControl::MoveLeftLine:
        field->setSelection(0, 0);
        break;
    case TextControl::MoveRightLine:
        field->setSelection(field->characterCount(), field->characterCount());
        break;
    case TextControl::SelectAll:
        if (field->selectable)
            field->selectAll();
        break;
    case TextControl::Copy:
    case TextControl::Cut:
        // What a password field hides is never handed out.
        if (field->password || !field->selectable || field->selectionBegin() == field->selectionEnd())
            break;
        movie_.setClipboard(field->selectedText());
        if (command == TextControl::Cut && edits) {
            field->replaceSelection("");
            changed = true;
        }
        break;
    case TextControl::Paste:
        if (edits)
            changed = field->insertTyped(movie_.clipboard());
        break;
    case TextControl::Backspace:
    case TextControl::Delete:
        if (edits)
            changed = field->deleteBackward(command == TextControl::Delete);
        break;
    case TextControl::Enter:
        if (edits && field->multiline)
            changed = field->insertTyped("\r");
        break;
    case TextControl::SelectLeft:
    case TextControl::SelectRight:
    case TextControl::MoveLeftDocument:
    case TextControl::MoveRightDocument:
        field->moveSelection(command);
        break;
    }
    if (changed)
        fieldEdited(*field);
    runQueue();
}

}  // namespace player
