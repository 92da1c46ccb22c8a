// The user's input for ActionScript 3 movies: the interactive object under
// the mouse (mouseEnabled, mouseChildren, buttons by their hit state, the
// stage when nothing is hit) hears mouseMove, mouseDown, mouseUp, click,
// doubleClick, the middle and right buttons' events and the wheel; moving
// between objects sends mouseOut/mouseOver and rollOut/rollOver. Keys go to
// the object with the focus (the stage without one; the focus itself is in
// Avm2EngineInputFocus.cpp); typed text and editing commands go to a focused
// input field. The pointer shown follows the object under the mouse.

#include "player/avm2/Avm2Engine.h"

#include "player/avm2/Avm2ArrayObject.h"
#include "player/avm2/Avm2ClassObject.h"
#include "player/avm2/Avm2DisplayObject.h"
#include "player/avm2/Avm2Events.h"
#include "player/avm2/Avm2FlashClasses.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2Utf.h"
#include "player/display/ButtonObject.h"
#include "player/display/EditTextObject.h"
#include "player/display/Movie.h"
#include "player/display/MovieClip.h"
#include "player/display/ShapeObject.h"

#include <algorithm>
#include <cmath>

namespace player {

bool Avm2Engine::interactive(Avm2DisplayObject* o)
{
    Avm2FlashClasses& fc = flashClasses(vm_);
    Avm2ClassObject* cls = o ? o->instanceClass() : nullptr;
    return cls && fc.interactiveObject && cls->isSubclassOf(fc.interactiveObject);
}

namespace {

/// Whether a stage point (twips) is on an object's shape.
bool hitAtStage(const DisplayObject* d, double x, double y)
{
    Matrix inv = d->worldMatrix().inverted();
    return d->hitTest(inv.mapX(x, y), inv.mapY(x, y));
}

/// Whether a stage point is on a mask's shape: all of it counts, what is
/// hidden in it too.
bool maskAtStage(const DisplayObject* m, double x, double y)
{
    if (m->type() != DisplayObject::Type::Sprite)
        return hitAtStage(m, x, y);
    const auto* clip = static_cast<const MovieClip*>(m);
    if (const Drawing* d = clip->drawingIfAny(); d && !d->empty()) {
        Matrix inv = clip->worldMatrix().inverted();
        if (shapeContains(*d->shape(), inv.mapX(x, y), inv.mapY(x, y)))
            return true;
    }
    for (const auto& [k, c] : clip->children())
        if (c->clipDepth == 0 && maskAtStage(c.get(), x, y))
            return true;
    return false;
}

/// Whether a mask hides a child of a clip at a stage point: a mask of the
/// timeline over the child's depth (as the clip draws them), its scroll
/// rectangle or a script's mask.
bool hiddenAt(const Movie& movie, const MovieClip& clip, const DisplayObject* child, double x, double y)
{
    std::vector<const DisplayObject*> masks;
    for (const auto& [k, c] : clip.children()) {
        while (!masks.empty() && c->depth > masks.back()->clipDepth)
            masks.pop_back();
        if (c.get() == child)
            break;
        if (c->clipDepth > 0)
            masks.push_back(c.get());
    }
    for (const DisplayObject* m : masks)
        if (!maskAtStage(m, x, y))
            return true;
    if (child->scrollRect) {
        Matrix inv = child->worldMatrix().inverted();
        const Rect& r = *child->scrollRect;
        double sx = inv.mapX(x, y) / 20, sy = inv.mapY(x, y) / 20;
        if (sx < 0 || sy < 0 || sx > r.xmax - r.xmin || sy > r.ymax - r.ymin)
            return true;
    }
    if (const DisplayObject* mask = child->maskSerial ? movie.liveObject(child->maskSerial) : nullptr)
        return !maskAtStage(mask, x, y);
    return false;
}

}  // namespace

Avm2Engine::Pick Avm2Engine::pickIn(MovieClip* clip, double x, double y)
{
    std::vector<DisplayObject*> kids;
    for (const auto& [k, c] : clip->children())
        kids.push_back(c.get());
    return pickAmong(clip, kids, x, y);
}

Avm2Engine::Pick Avm2Engine::pickAmong(MovieClip* clip, const std::vector<DisplayObject*>& kids, double x, double y)
{
    // Children from the top: the first interactive object that takes the
    // mouse (or one inside it that does) is the answer. Anything else hit (a
    // shape, an object that does not take the mouse) counts as a hit on the
    // container, and the search goes on below it, where an interactive object
    // still wins. The movie's root never takes the mouse for what is hit in
    // it: that goes to the stage.
    bool hit = false;
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        DisplayObject* c = *it;
        if (!c->visible || c->clipDepth > 0 || c->maskOfSerial || (clip && hiddenAt(movie_, *clip, c, x, y)))
            continue;
        if (!clip) {
            if (const DisplayObject* mask = c->maskSerial ? movie_.liveObject(c->maskSerial) : nullptr;
                mask && !maskAtStage(mask, x, y))
                continue;
        }
        Avm2DisplayObject* s = objectFor(c);
        const bool takes = s && interactive(s) && s->mouseEnabled && c != &movie_.root();
        if (c->type() == DisplayObject::Type::Sprite) {
            Pick p = pickIn(static_cast<MovieClip*>(c), x, y);
            if (p.target && (!s || s->mouseChildren))
                return p;
            if (p.target || p.hit) {
                if (takes)
                    return { s, true };
                hit = true;
            }
        } else if (hitAtStage(c, x, y)) {
            if (takes)
                return { s, true };
            hit = true;
        }
    }
    if (clip) {
        if (const Drawing* d = clip->drawingIfAny(); d && !d->empty()) {
            Matrix inv = clip->worldMatrix().inverted();
            if (shapeContains(*d->shape(), inv.mapX(x, y), inv.mapY(x, y)))
                hit = true;
        }
    }
    return { nullptr, hit };
}

Avm2DisplayObject* Avm2Engine::targetAt(double x, double y)
{
    Avm2DisplayObject* st = stageObject();
    if (st && !st->mouseChildren)
        return st;
    // The stage's children: the root, then those it holds after the root.
    std::vector<DisplayObject*> kids;
    kids.push_back(&movie_.root());
    if (stageClip_)
        for (const auto& [k, c] : stageClip_->children())
            kids.push_back(c.get());
    Pick p = pickAmong(nullptr, kids, x, y);
    return p.target ? p.target : st;
}

void Avm2Engine::sendMouse(Avm2DisplayObject* target, const char* type, double x, double y, Avm2DisplayObject* related,
                           int delta)
{
    if (!target)
        return;
    Avm2FlashClasses& fc = flashClasses(vm_);
    Avm2EventObject* e = Avm2Events::make(vm_, fc.mouseEvent, vm_.name(type), true, false);
    if (!e)
        return;
    double lx = x / 20, ly = y / 20;
    if (target->display && !target->isStage) {
        Matrix inv = target->display->worldMatrix().inverted();
        lx = inv.mapX(x, y) / 20;
        ly = inv.mapY(x, y) / 20;
    }
    e->fields[0] = Avm2Value::numberOrInt(lx);
    e->fields[1] = Avm2Value::numberOrInt(ly);
    e->fields[2] = related ? Avm2Value::object(related) : Avm2Value::null();
    e->fields[6] = Avm2Value::boolean(mouseDown_);
    e->fields[7] = Avm2Value::fromInt(delta);
    std::string t = type;
    if (t == "rollOver" || t == "rollOut")
        e->bubbles = false;
    Avm2Events::dispatch(vm_, target, e);
}

void Avm2Engine::mouseEvent(uint32_t kind, double x, double y)
{
    if (!started_)
        return;
    // A dragged Sprite follows the mouse before anything under it is looked for.
    if (kind == clipevent::MouseMove)
        updateDrag();
    vm_.runTopLevel([&] {
        Avm2DisplayObject* target = targetAt(x, y);
        Avm2Vm::Root keep(vm_, Avm2Value::object(target));
        updateHover(target, x, y);
        if (kind == clipevent::MouseMove) {
            sendMouse(target, "mouseMove", x, y);
        } else if (kind == clipevent::MouseDown) {
            mouseDown_ = true;
            pressed_ = target;
            // The focus moves before the press is told.
            focusByMouse(target);
            sendMouse(target, "mouseDown", x, y);
        } else if (kind == clipevent::MouseUp) {
            mouseDown_ = false;
            sendMouse(target, "mouseUp", x, y);
            Avm2DisplayObject* pressed = pressed_;
            pressed_ = nullptr;
            if (pressed && pressed == target) {
                // The second press of a double click (the system says which
                // press is one) makes a doubleClick instead of a click on
                // an object that takes double clicks and heard the first.
                if (movie_.doubleClickPress() && target->doubleClickEnabled && lastClick_ == target) {
                    sendMouse(target, "doubleClick", x, y);
                    lastClick_ = nullptr;
                } else {
                    sendMouse(target, "click", x, y);
                    lastClick_ = target;
                }
            } else if (pressed) {
                sendMouse(pressed, "releaseOutside", x, y);
            }
        }
    });
    movie_.invalidate();
}

void Avm2Engine::mouseStill(double x, double y)
{
    // Objects that came, went or moved under the mouse are rolled over and out of.
    if (!started_)
        return;
    vm_.runTopLevel([&] {
        Avm2DisplayObject* target = targetAt(x, y);
        Avm2Vm::Root keep(vm_, Avm2Value::object(target));
        updateHover(target, x, y);
    });
}

void Avm2Engine::updateHover(Avm2DisplayObject* target, double x, double y)
{
    // The stage is never moved over or out of.
    if (target && target->isStage)
        target = nullptr;
    if (target == hover_)
        return;
    Avm2DisplayObject* old = hover_;
    hover_ = target;
    Avm2Vm::Root keepOld(vm_, old ? Avm2Value::object(old) : Avm2Value::null());
    // The chains of objects under the mouse before and now, innermost first.
    auto chain = [&](Avm2DisplayObject* o) {
        std::vector<Avm2DisplayObject*> out;
        for (Avm2DispatcherObject* p = o; p && out.size() < 4096; p = p->eventParent(vm_))
            if (p->kind() == avm2kind::Display && !static_cast<Avm2DisplayObject*>(p)->isStage)
                out.push_back(static_cast<Avm2DisplayObject*>(p));
        return out;
    };
    std::vector<Avm2DisplayObject*> before = old ? chain(old) : std::vector<Avm2DisplayObject*> {};
    std::vector<Avm2DisplayObject*> after = target ? chain(target) : std::vector<Avm2DisplayObject*> {};
    auto in = [](const std::vector<Avm2DisplayObject*>& v, Avm2DisplayObject* o) {
        return std::find(v.begin(), v.end(), o) != v.end();
    };
    // mouseOut, the rollOuts, the rollOvers (outermost first), then mouseOver.
    if (old) {
        sendMouse(old, "mouseOut", x, y, target);
        for (Avm2DisplayObject* o : before)
            if (!in(after, o))
                sendMouse(o, "rollOut", x, y, target);
    }
    if (target) {
        for (auto it = after.rbegin(); it != after.rend(); ++it)
            if (!in(before, *it))
                sendMouse(*it, "rollOver", x, y, old);
        sendMouse(target, "mouseOver", x, y, old);
    }
}

void Avm2Engine::buttonKeyState(int keyCode, bool down)
{
    if (!started_ || (keyCode != 2 && keyCode != 4))
        return;
    const double x = movie_.mouseX() > -1e8 ? movie_.mouseX() : 0, y = movie_.mouseY() > -1e8 ? movie_.mouseY() : 0;
    const bool right = keyCode == 2;
    vm_.runTopLevel([&] {
        Avm2DisplayObject* target = targetAt(x, y);
        Avm2Vm::Root keep(vm_, Avm2Value::object(target));
        Avm2DisplayObject*& pressed = right ? rightPressed_ : middlePressed_;
        if (down) {
            pressed = target;
            // The event tells of a button that is down.
            const bool was = mouseDown_;
            mouseDown_ = true;
            sendMouse(target, right ? "rightMouseDown" : "middleMouseDown", x, y);
            mouseDown_ = was;
        } else {
            sendMouse(target, right ? "rightMouseUp" : "middleMouseUp", x, y);
            if (pressed == target)
                sendMouse(target, right ? "rightClick" : "middleClick", x, y);
            pressed = nullptr;
        }
    });
}

void Avm2Engine::mouseWheel(int lines, double x, double y)
{
    if (!started_)
        return;
    vm_.runTopLevel([&] {
        Avm2DisplayObject* target = targetAt(x, y);
        Avm2Vm::Root keep(vm_, Avm2Value::object(target));
        sendMouse(target, "mouseWheel", x, y, nullptr, lines);
        // A text field under the pointer then scrolls its lines (turning the
        // wheel down shows later lines) unless its script turned that off.
        if (target && target->display && target->display->type() == DisplayObject::Type::EditText) {
            auto* field = static_cast<EditTextObject*>(target->display);
            if (field->mouseWheelEnabled) {
                const int top = field->maxScroll();
                const int from = std::clamp(field->scroll, 1, top);
                field->scroll = static_cast<int>(std::clamp<int64_t>(int64_t(from) - lines, 1, top));
                movie_.invalidate();
            }
        }
    });
}

void Avm2Engine::keyEvent(bool down, int keyCode, int charCode)
{
    if (keyCode == 16)
        shiftDown_ = down;
    else if (keyCode == 17)
        ctrlDown_ = down;
    else if (keyCode == 18)
        altDown_ = down;
    if (!started_)
        return;
    vm_.runTopLevel([&] {
        Avm2DisplayObject* target = focusTarget();
        Avm2Vm::Root keep(vm_, Avm2Value::object(target));
        Avm2FlashClasses& fc = flashClasses(vm_);
        Avm2EventObject* e = Avm2Events::make(vm_, fc.keyboardEvent, vm_.name(down ? "keyDown" : "keyUp"), true, false);
        if (!e)
            return;
        e->fields[0] = Avm2Value::fromUint(static_cast<uint32_t>(charCode));
        e->fields[1] = Avm2Value::fromUint(static_cast<uint32_t>(keyCode));
        e->fields[2] = Avm2Value::fromUint(static_cast<uint32_t>(std::clamp(movie_.keyLocation(), 0, 3)));
        e->fields[3] = Avm2Value::boolean(ctrlDown_);
        e->fields[4] = Avm2Value::boolean(altDown_);
        e->fields[5] = Avm2Value::boolean(shiftDown_);
        Avm2Events::dispatch(vm_, target, e);
    });
}

EditTextObject* Avm2Engine::focusedInput()
{
    if (!focus_ || !focus_->display || focus_->display->type() != DisplayObject::Type::EditText)
        return nullptr;
    auto* t = static_cast<EditTextObject*>(focus_->display);
    return t->editable ? t : nullptr;
}

namespace {

// Text typed or pasted into a field: textInput tells the text (a listener may
// cancel it), then the field takes what its restrict and maxChars let in over
// the selection and tells change, even when that changed nothing.
void typeInto(Avm2Vm& vm, Avm2DisplayObject* field, const std::u16string& told, const std::string& typed)
{
    vm.runTopLevel([&] {
        Avm2Vm::Root keep(vm, Avm2Value::object(field));
        Avm2EventObject* e = Avm2Events::make(vm, flashClasses(vm).textEvent, vm.name("textInput"), true, true);
        e->fields[0] = Avm2Value::string(vm.newString(told));
        if (!Avm2Events::dispatch(vm, field, e))
            return;
        if (!field->display || field->display->type() != DisplayObject::Type::EditText)
            return;
        static_cast<EditTextObject*>(field->display)->insertTyped(typed);
        Avm2Events::dispatch(vm, field, Avm2Events::make(vm, "change", true, false));
    });
}

}  // namespace

void Avm2Engine::textInput(uint32_t codepoint)
{
    EditTextObject* t = focusedInput();
    if (!t || codepoint < 32)
        return;
    std::u16string text;
    if (codepoint >= 0x10000) {
        text += static_cast<char16_t>(0xD800 + ((codepoint - 0x10000) >> 10));
        text += static_cast<char16_t>(0xDC00 + ((codepoint - 0x10000) & 0x3FF));
    } else {
        text += static_cast<char16_t>(codepoint);
    }
    typeInto(vm_, focus_, text, avm2utf::toUtf8(text));
}

void Avm2Engine::textControl(TextControl command)
{
    EditTextObject* t = focusedInput();
    if (!t)
        return;
    bool changed = false;
    switch (command) {
    case TextControl::MoveLeft:
        t->moveCaret(-1);
        break;
    case TextControl::MoveRight:
        t->moveCaret(1);
        break;
    case TextControl::SelectAll:
        t->selectAll();
        break;
    case TextControl::Copy:
        movie_.setClipboard(t->selectedText());
        break;
    case TextControl::Cut:
        movie_.setClipboard(t->selectedText());
        changed = t->insertTyped("");
        break;
    case TextControl::Paste: {
        // An empty clipboard pastes nothing; a field of one line is told the
        // text without its line ends.
        std::string told = movie_.clipboard();
        if (told.empty())
            break;
        if (!t->multiline)
            told.erase(std::remove_if(told.begin(), told.end(), [](char c) { return c == '\r' || c == '\n'; }),
                told.end());
        typeInto(vm_, focus_, avm2utf::fromUtf8(told), movie_.clipboard());
        break;
    }
    case TextControl::Backspace:
        changed = t->deleteBackward(false);
        break;
    case TextControl::Delete:
        changed = t->deleteBackward(true);
        break;
    case TextControl::Enter:
        if (t->multiline)
            typeInto(vm_, focus_, u"\n", "\r");
        break;
    default:
        t->moveSelection(command);
        break;
    }
    if (changed) {
        vm_.runTopLevel([&] {
            Avm2DisplayObject* field = focus_;
            Avm2Vm::Root keep(vm_, Avm2Value::object(field));
            Avm2Events::dispatch(vm_, field, Avm2Events::make(vm_, "change", true, false));
        });
    }
}

MouseCursor Avm2Engine::cursor(DisplayObject*)
{
    Avm2FlashClasses& fc = flashClasses(vm_);
    if (fc.cursorHidden)
        return MouseCursor::Hidden;
    if (fc.mouseCursor == "arrow")
        return MouseCursor::Arrow;
    if (fc.mouseCursor == "button" || fc.mouseCursor == "hand")
        return MouseCursor::Hand;
    if (fc.mouseCursor == "ibeam")
        return MouseCursor::IBeam;
    // The object under the mouse: selectable text shows the text cursor; the
    // nearest button around it (a SimpleButton, a Sprite in button mode)
    // shows the hand while it uses one. A button held down keeps the mouse.
    Avm2DisplayObject* over = mouseDown_ && pressed_ ? (pressed_ == hover_ ? pressed_ : nullptr) : hover_;
    if (over && over->display && over->display->type() == DisplayObject::Type::EditText
        && static_cast<EditTextObject*>(over->display)->selectable)
        return MouseCursor::IBeam;
    int steps = 0;
    for (Avm2DispatcherObject* p = over; p && p->kind() == avm2kind::Display && steps < 4096;
         p = p->eventParent(vm_), ++steps) {
        auto* o = static_cast<Avm2DisplayObject*>(p);
        if (o->isStage || !o->display)
            break;
        if (o->display->type() == DisplayObject::Type::Button)
            return o->useHandCursor && static_cast<ButtonObject*>(o->display)->enabled ? MouseCursor::Hand
                                                                                      : MouseCursor::Arrow;
        if (o->display->type() == DisplayObject::Type::Sprite && o->buttonMode)
            return o->useHandCursor ? MouseCursor::Hand : MouseCursor::Arrow;
    }
    return MouseCursor::Arrow;
}

}  // namespace player
