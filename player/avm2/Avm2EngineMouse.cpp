// The AS3 engine's mouse: picks the interactive object under the pointer
// (the topmost one hit, or the nearest mouse-enabled container of what was
// hit; a container with mouseChildren off takes its children's hits; the
// Stage when nothing is) and dispatches the MouseEvents: mouseMove,
// mouseOut/rollOut and mouseOver/rollOver when the object under the pointer
// changes, mouseDown, mouseUp and click (doubleClick for objects that ask
// for it), and the middle and right button events.

#include "player/avm2/Avm2Engine.h"

#include "player/avm2/Avm2Builtins.h"
#include "player/avm2/Avm2ClassObject.h"
#include "player/avm2/Avm2DisplayObject.h"
#include "player/display/ButtonObject.h"
#include "player/display/Movie.h"
#include "player/display/MovieClip.h"
#include "player/display/ShapeObject.h"
#include "player/swf/Timeline.h"

#include <algorithm>

namespace player {

namespace {

/// Whether a stage point (twips) is inside an object (as a mask hides what is outside it).
bool insideAtStage(const DisplayObject* d, double sx, double sy)
{
    Matrix inv = d->worldMatrix().inverted();
    return d->hitTest(inv.mapX(sx, sy), inv.mapY(sx, sy));
}

/// Whether a timeline mask or a script's mask hides a child at a point
/// (x, y in the container's twips, sx, sy on the stage).
bool maskedOut(Movie& movie, const std::map<int, std::unique_ptr<DisplayObject>>& kids, const DisplayObject* c,
               double x, double y, double sx, double sy)
{
    for (const auto& [d, m] : kids)
        if (m->clipDepth > 0 && d < c->depth && c->depth <= m->clipDepth) {
            Matrix mi = m->matrix.inverted();
            if (!m->hitTest(mi.mapX(x, y), mi.mapY(x, y)))
                return true;
        }
    if (DisplayObject* mask = c->maskSerial ? movie.liveObject(c->maskSerial) : nullptr)
        return !insideAtStage(mask, sx, sy);
    return false;
}

}  // namespace

bool Avm2Engine::isInteractive(DisplayObject* d)
{
    if (!interactiveClass_) {
        Avm2Value c = vm_.getDefinition(u"flash.display::InteractiveObject");
        interactiveClass_ = static_cast<Avm2ClassObject*>(c.objectOrNull());
    }
    Avm2DisplayObject* s = objectFor(d);
    return s && interactiveClass_ && s->instanceClass() && s->instanceClass()->isSubclassOf(interactiveClass_);
}

Avm2Engine::Pick Avm2Engine::pick(DisplayObject* container, double x, double y, double sx, double sy)
{
    // Children from the top: the first interactive one that takes the mouse
    // is the answer. Anything else that is hit (a shape, or a container that
    // does not take the mouse) counts for this container, and the search goes
    // on below it: an interactive child lower down still wins.
    auto* clip = static_cast<MovieClip*>(container);
    const auto& kids = clip->children();
    bool hit = false;
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        DisplayObject* c = it->second.get();
        if (!c->visible || c->clipDepth > 0 || c->maskOfSerial || maskedOut(movie_, kids, c, x, y, sx, sy))
            continue;
        Matrix inv = c->matrix.inverted();
        double lx = inv.mapX(x, y), ly = inv.mapY(x, y);
        bool takes = isInteractive(c);
        Avm2DisplayObject* s = takes ? objectFor(c) : nullptr;
        bool enabled = s && s->mouseEnabled;
        if (c->type() == DisplayObject::Type::Sprite) {
            Pick p = pick(c, lx, ly, sx, sy);
            bool children = !s || s->mouseChildren;
            if (p.target && children)
                return p;
            if (p.target || p.hit) {
                if (takes && enabled)
                    return { c, true };
                hit = true;
            }
        } else if (c->hitTest(lx, ly)) {
            if (takes && enabled)
                return { c, true };
            hit = true;
        }
    }
    if (const Drawing* d = clip->drawingIfAny(); d && !d->empty() && shapeContains(*d->shape(), x, y))
        hit = true;
    return { nullptr, hit };
}

DisplayObject* Avm2Engine::mouseTarget(double sx, double sy)
{
    DisplayObject* root = &movie_.root();
    if (Avm2DisplayObject* st = stage(); st && !st->mouseChildren)
        return nullptr;
    Matrix inv = root->matrix.inverted();
    Pick p = pick(root, inv.mapX(sx, sy), inv.mapY(sx, sy), sx, sy);
    if (p.target)
        return p.target;
    Avm2DisplayObject* r = p.hit ? objectFor(root) : nullptr;
    return r && r->mouseEnabled ? root : nullptr;
}

void Avm2Engine::dispatchMouse(DisplayObject* target, const char16_t* type, double sx, double sy,
                               DisplayObject* related, bool bubbles, int delta)
{
    Avm2Value targetValue;
    double lx = sx / 20, ly = sy / 20;
    if (target) {
        Avm2DisplayObject* s = objectFor(target);
        if (!s)
            return;
        targetValue = Avm2Value::object(s);
        Matrix inv = target->worldMatrix().inverted();
        lx = inv.mapX(sx, sy) / 20;
        ly = inv.mapY(sx, sy) / 20;
    } else {
        targetValue = Avm2Value::object(stage());
    }
    Avm2DisplayObject* rel = related ? objectFor(related) : nullptr;
    vm_.runTopLevel([&] {
        Avm2Value cls = vm_.getDefinition(u"flash.events::MouseEvent");
        Avm2Value a[11] = { Avm2Value::string(vm_.intern(std::u16string_view(type))), Avm2Value::boolean(bubbles),
            Avm2Value::boolean(false), Avm2Value::number(lx), Avm2Value::number(ly),
            rel ? Avm2Value::object(rel) : Avm2Value::null(), Avm2Value::boolean(false), Avm2Value::boolean(false),
            Avm2Value::boolean(false), Avm2Value::boolean(buttonDown_), Avm2Value::fromInt(delta) };
        Avm2Value event = vm_.construct(cls, a, 11);
        Avm2Vm::Root keep(vm_, event);
        dispatchEvent(vm_, targetValue, event);
    });
}

void Avm2Engine::mouseEvent(uint32_t kind, double x, double y)
{
    mouseX_ = x;
    mouseY_ = y;
    DisplayObject* target = mouseTarget(x, y);
    if (kind == clipevent::MouseMove) {
        if (target != over_) {
            DisplayObject* old = over_;
            over_ = target;
            // The objects the pointer left and entered (each with its containers up to a shared one).
            std::vector<DisplayObject*> left, entered;
            for (DisplayObject* p = old; p; p = p->parent)
                left.push_back(p);
            for (DisplayObject* p = target; p; p = p->parent)
                entered.push_back(p);
            while (!left.empty() && !entered.empty() && left.back() == entered.back()) {
                left.pop_back();
                entered.pop_back();
            }
            if (old) {
                dispatchMouse(old, u"mouseOut", x, y, target, true);
                for (DisplayObject* p : left)
                    if (isInteractive(p))
                        dispatchMouse(p, u"rollOut", x, y, target, false);
            }
            if (target) {
                dispatchMouse(target, u"mouseOver", x, y, old, true);
                for (auto it = entered.rbegin(); it != entered.rend(); ++it)
                    if (isInteractive(*it))
                        dispatchMouse(*it, u"rollOver", x, y, old, false);
            }
        }
        dispatchMouse(target, u"mouseMove", x, y, nullptr, true);
        return;
    }
    if (kind == clipevent::MouseDown) {
        buttonDown_ = true;
        pressed_ = target;
        pressedOnStage_ = true;
        dispatchMouse(target, u"mouseDown", x, y, nullptr, true);
        return;
    }
    if (kind == clipevent::MouseUp) {
        buttonDown_ = false;
        dispatchMouse(target, u"mouseUp", x, y, nullptr, true);
        if (pressedOnStage_ && pressed_ == target) {
            dispatchMouse(target, u"click", x, y, nullptr, true);
            Avm2DisplayObject* s = target ? objectFor(target) : nullptr;
            if (s && s->doubleClickEnabled && lastClick_ == target && movie_.tickCount() - lastClickTick_ <= 12) {
                dispatchMouse(target, u"doubleClick", x, y, nullptr, true);
                lastClick_ = nullptr;
            } else {
                lastClick_ = target;
                lastClickTick_ = movie_.tickCount();
            }
        }
        pressedOnStage_ = false;
        pressed_ = nullptr;
    }
}

void Avm2Engine::buttonKeyState(int keyCode, bool down)
{
    // 2: the right button, 4: the middle one.
    const bool right = keyCode == 2;
    DisplayObject* target = mouseTarget(mouseX_, mouseY_);
    bool wasDown = buttonDown_;
    buttonDown_ = down;
    if (down) {
        otherPressed_ = target;
        dispatchMouse(target, right ? u"rightMouseDown" : u"middleMouseDown", mouseX_, mouseY_, nullptr, true);
    } else {
        dispatchMouse(target, right ? u"rightMouseUp" : u"middleMouseUp", mouseX_, mouseY_, nullptr, true);
        if (otherPressed_ == target)
            dispatchMouse(target, right ? u"rightClick" : u"middleClick", mouseX_, mouseY_, nullptr, true);
        otherPressed_ = nullptr;
    }
    buttonDown_ = wasDown && !down ? false : buttonDown_;
}

void Avm2Engine::mouseWheel(int lines, double x, double y)
{
    dispatchMouse(mouseTarget(x, y), u"mouseWheel", x, y, nullptr, true, lines);
}

void Avm2Engine::forgetMouse(DisplayObject* obj)
{
    if (over_ == obj)
        over_ = nullptr;
    if (pressed_ == obj)
        pressed_ = nullptr;
    if (otherPressed_ == obj)
        otherPressed_ = nullptr;
    if (lastClick_ == obj)
        lastClick_ = nullptr;
}

}  // namespace player
