// The keyboard focus of ActionScript 3 movies: stage.focus, the focus a
// click gives, Tab walking the tab order (tab indexes first, else the order
// objects are drawn), the arrow keys moving it to the nearest object in
// their direction, and the rectangle around an object the keyboard focused.

#include "player/avm2/Avm2Engine.h"

#include "player/avm2/Avm2DisplayObject.h"
#include "player/avm2/Avm2Events.h"
#include "player/avm2/Avm2FlashClasses.h"
#include "player/display/ButtonObject.h"
#include "player/display/EditTextObject.h"
#include "player/display/Movie.h"
#include "player/display/MovieClip.h"

#include <algorithm>
#include <cmath>

namespace player {

Avm2DisplayObject* Avm2Engine::focusTarget()
{
    if (focus_ && focus_->display && onStage(focus_->display))
        return focus_;
    return stageObject();
}

Avm2Value Avm2Engine::focusHook(Avm2Vm& vm)
{
    auto* e = static_cast<Avm2Engine*>(vm.host);
    return e && e->focus_ && e->focus_->display ? Avm2Value::object(e->focus_) : Avm2Value::null();
}

void Avm2Engine::setFocusHook(Avm2Vm& vm, const Avm2Value& v)
{
    auto* e = static_cast<Avm2Engine*>(vm.host);
    if (!e)
        return;
    Avm2DisplayObject* d = asDisplay(v);
    if (d && !e->interactive(d))
        d = nullptr;
    e->changeFocus(d, false, 0);
    e->highlight_ = false;
}

void Avm2Engine::changeFocus(Avm2DisplayObject* to, bool byKey, int keyCode)
{
    Avm2DisplayObject* from = focus_;
    // A key that leaves the focus where it is still asks (keyFocusChange).
    if (from == to && !byKey)
        return;
    Avm2FlashClasses& fc = flashClasses(vm_);
    // keyFocusChange tells the key; focusOut and focusIn do not.
    auto focusEvent = [&](Avm2DisplayObject* target, const char* type, Avm2DisplayObject* related, bool cancelable,
                          int key) {
        Avm2EventObject* e = Avm2Events::make(vm_, fc.focusEvent, vm_.name(type), true, cancelable);
        e->fields[0] = related ? Avm2Value::object(related) : Avm2Value::null();
        e->fields[2] = Avm2Value::fromInt(key);
        return Avm2Events::dispatch(vm_, target, e);
    };
    if (byKey && !focusEvent(from ? from : stageObject(), "keyFocusChange", to, true, keyCode))
        return;
    if (from == to)
        return;
    focus_ = to;
    if (from)
        focusEvent(from, "focusOut", to, false, 0);
    if (to)
        focusEvent(to, "focusIn", from, false, 0);
    if (to && to->display && to->display->type() == DisplayObject::Type::EditText && byKey)
        static_cast<EditTextObject*>(to->display)->selectAll();
    movie_.invalidate();
}

void Avm2Engine::focusByMouse(Avm2DisplayObject* target)
{
    // A click gives the focus to a text field, or to an object that is in
    // the tab order; anything else takes the focus away.
    Avm2DisplayObject* to = nullptr;
    if (target && !target->isStage && target->display && interactive(target)) {
        DisplayObject* d = target->display;
        if (d->type() == DisplayObject::Type::EditText)
            to = target;
        else if (target->tabEnabled >= 0 ? target->tabEnabled > 0
                                         : d->type() == DisplayObject::Type::Button
                     || (d->type() == DisplayObject::Type::Sprite && target->buttonMode))
            to = target;
    }
    highlight_ = false;
    Avm2DisplayObject* clicked = target && !target->isStage ? target : nullptr;
    if (clicked == focus_)
        return;
    // The object with the focus (the stage without one) hears of the object clicked first.
    Avm2FlashClasses& fc = flashClasses(vm_);
    Avm2EventObject* e = Avm2Events::make(vm_, fc.focusEvent, vm_.name("mouseFocusChange"), true, true);
    e->fields[0] = clicked ? Avm2Value::object(clicked) : Avm2Value::null();
    e->fields[2] = Avm2Value::fromInt(0);
    if (!Avm2Events::dispatch(vm_, focus_ ? focus_ : stageObject(), e))
        return;
    if (to != focus_)
        changeFocus(to, false, 0);
}

bool Avm2Engine::tabStop(Avm2DisplayObject* o)
{
    if (!o || !o->display || !o->display->visible || !interactive(o))
        return false;
    DisplayObject* d = o->display;
    // Only input text fields take the focus from the keyboard, tabEnabled or not.
    if (d->type() == DisplayObject::Type::EditText && !static_cast<EditTextObject*>(d)->editable)
        return false;
    if (o->tabEnabled >= 0)
        return o->tabEnabled > 0;
    if (d->type() == DisplayObject::Type::Button)
        return true;
    if (d->type() == DisplayObject::Type::EditText)
        return static_cast<EditTextObject*>(d)->editable;
    return d->type() == DisplayObject::Type::Sprite && o->buttonMode;
}

void Avm2Engine::collectTabStops(DisplayObject* obj, std::vector<Avm2DisplayObject*>& out)
{
    if (!obj || !obj->visible)
        return;
    Avm2DisplayObject* s = objectFor(obj);
    if (tabStop(s))
        out.push_back(s);
    if (s && !s->tabChildren)
        return;
    if (obj->type() == DisplayObject::Type::Sprite)
        for (const auto& [k, c] : static_cast<MovieClip*>(obj)->children())
            collectTabStops(c.get(), out);
}

void Avm2Engine::allTabStops(std::vector<Avm2DisplayObject*>& stops)
{
    collectTabStops(&movie_.root(), stops);
    if (stageClip_)
        for (const auto& [k, c] : stageClip_->children())
            collectTabStops(c.get(), stops);
}

namespace {

/// A rectangle seen as if the arrow key pressed were Down: Up turns it half
/// round, Right swaps the axes, Left does both.
Rect facingDown(const Rect& r, int keyCode)
{
    switch (keyCode) {
    case 38:  // up
        return { -r.xmax, -r.ymax, -r.xmin, -r.ymin };
    case 39:  // right
        return { r.ymin, r.xmin, r.ymax, r.xmax };
    case 37:  // left
        return { -r.ymax, -r.xmax, -r.ymin, -r.xmin };
    default:
        return r;
    }
}

}  // namespace

Avm2DisplayObject* Avm2Engine::arrowTarget(int keyCode, const std::vector<Avm2DisplayObject*>& stops)
{
    auto boundsOf = [&](Avm2DisplayObject* o) {
        DisplayObject* d = o->display;
        return facingDown(d->shownBoundsIn(d->worldMatrix()), keyCode);
    };
    const Rect from = boundsOf(focus_);
    const double fx = (from.xmin + from.xmax) / 2, fy = (from.ymin + from.ymax) / 2;
    // Only objects reaching further in the key's direction count. Those in
    // line with the focused object (across the direction) come first, the
    // nearest edge first; then those beside it that it overlaps along the
    // direction, the nearest first; then the rest by the distance of their centres.
    Avm2DisplayObject* best = nullptr;
    int bestRank = 3;
    double bestScore = 0;
    for (Avm2DisplayObject* o : stops) {
        if (o == focus_ || !o->display)
            continue;
        const Rect r = boundsOf(o);
        if (!(r.ymax > from.ymax))
            continue;
        int rank;
        double score;
        if (r.xmax >= from.xmin && r.xmin <= from.xmax) {
            rank = 0;
            score = r.ymin;
        } else if (r.ymin < from.ymax) {
            rank = 1;
            score = r.xmin > from.xmax ? r.xmin - from.xmax : from.xmin - r.xmax;
        } else {
            rank = 2;
            const double dx = (r.xmin + r.xmax) / 2 - fx, dy = (r.ymin + r.ymax) / 2 - fy;
            score = dx * dx + dy * dy;
        }
        if (!best || rank < bestRank || (rank == bestRank && score < bestScore)) {
            best = o;
            bestRank = rank;
            bestScore = score;
        }
    }
    return best;
}

double Avm2Engine::tabPlace(Avm2DisplayObject* o)
{
    // Where an object comes in reading order: along lines falling one pixel
    // for every six to the right, so that x + 6y orders them (stage pixels,
    // the top left corner of what it shows, else its position).
    DisplayObject* d = o->display;
    const Matrix world = d->worldMatrix();
    Rect b = d->shownBoundsIn(world);
    double x = world.tx, y = world.ty;
    if (!b.empty()) {
        x = b.xmin;
        y = b.ymin;
    }
    return std::round(x) / 20 + 6 * (std::round(y) / 20);
}

Avm2DisplayObject* Avm2Engine::nextByPlace(const std::vector<Avm2DisplayObject*>& stops, bool back)
{
    // The next object in reading order after the focused one (before it
    // going back), round to the first (last) after the end. Objects in the
    // same place count once: the first drawn.
    const bool from = focus_ && focus_->display && onStage(focus_->display);
    const double here = from ? tabPlace(focus_) : 0;
    Avm2DisplayObject* best = nullptr;
    Avm2DisplayObject* wrap = nullptr;
    double bestPlace = 0, wrapPlace = 0;
    for (Avm2DisplayObject* o : stops) {
        const double at = tabPlace(o);
        if (!wrap || (back ? at > wrapPlace : at < wrapPlace)) {
            wrap = o;
            wrapPlace = at;
        }
        if (!from || (back ? !(at < here) : !(at > here)))
            continue;
        if (!best || (back ? at > bestPlace : at < bestPlace)) {
            best = o;
            bestPlace = at;
        }
    }
    return best ? best : wrap;
}

void Avm2Engine::focusKey(int keyCode)
{
    const bool arrow = keyCode >= 37 && keyCode <= 40;
    if ((keyCode != 9 && !arrow) || !started_)
        return;
    // The arrow keys move the focus between objects; in a text field they move the caret.
    if (arrow && (!focus_ || !focus_->display || !onStage(focus_->display)
                     || focus_->display->type() == DisplayObject::Type::EditText))
        return;
    vm_.runTopLevel([&] {
        std::vector<Avm2DisplayObject*> stops;
        allTabStops(stops);
        if (arrow) {
            if (Avm2DisplayObject* next = arrowTarget(keyCode, stops)) {
                changeFocus(next, true, keyCode);
                highlight_ = true;
            }
            return;
        }
        // Objects with a tab index go first, in its order; without any, the order they are drawn.
        std::vector<Avm2DisplayObject*> indexed;
        for (Avm2DisplayObject* o : stops)
            if (o->tabIndex >= 0)
                indexed.push_back(o);
        if (!indexed.empty()) {
            std::stable_sort(indexed.begin(), indexed.end(),
                [](Avm2DisplayObject* a, Avm2DisplayObject* b) { return a->tabIndex < b->tabIndex; });
            stops = indexed;
        }
        if (stops.empty())
            return;
        const bool back = shiftDown_;
        Avm2DisplayObject* next;
        if (!indexed.empty()) {
            auto it = std::find(stops.begin(), stops.end(), focus_);
            if (it == stops.end())
                next = back ? stops.back() : stops.front();
            else if (back)
                next = it == stops.begin() ? stops.back() : *(it - 1);
            else
                next = it + 1 == stops.end() ? stops.front() : *(it + 1);
        } else {
            next = nextByPlace(stops, back);
        }
        changeFocus(next, true, keyCode);
        highlight_ = true;
    });
}

void Avm2Engine::windowFocus(bool has)
{
    // The object with the focus loses it (focusOut, nothing in its place);
    // getting the window back gives it to nothing.
    if (has || !focus_ || !started_)
        return;
    vm_.runTopLevel([&] {
        changeFocus(nullptr, false, 0);
        highlight_ = false;
    });
}

bool Avm2Engine::focusHighlight(Rect& bounds)
{
    if (!highlight_ || !focus_ || !focus_->display || !onStage(focus_->display))
        return false;
    if (focus_->display->type() == DisplayObject::Type::EditText)
        return false;
    // The object's focusRect decides; null leaves it to stage.stageFocusRect.
    Avm2FlashClasses& fc = flashClasses(vm_);
    const Avm2Value& own = focus_->parts[Avm2DisplayObject::FocusRectPart];
    if (own.isBool() ? !own.asBool() : fc.stageFocusRect && !fc.stageFocusRect(vm_))
        return false;
    DisplayObject* d = focus_->display;
    // A button is outlined where it takes the mouse: its hit test state.
    if (d->type() == DisplayObject::Type::Button) {
        auto* b = static_cast<ButtonObject*>(d);
        if (DisplayObject* hit = b->usesStateObjects() ? b->stateObject(3) : nullptr) {
            bounds = hit->shownBoundsIn(d->worldMatrix() * hit->matrix);
            return !bounds.empty();
        }
    }
    bounds = d->shownBoundsIn(d->worldMatrix());
    return !bounds.empty();
}

}  // namespace player
