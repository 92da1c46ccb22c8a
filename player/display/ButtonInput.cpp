#include "player/display/ButtonInput.h"

#include "player/display/ButtonObject.h"
#include "player/display/Movie.h"

namespace player {

namespace {

// Topmost enabled, visible button under the point (coordinates of the children's
// parent space). A clip with button handlers counts as a button for its whole
// contents.
DisplayObject* findButton(Movie& movie, const std::map<int, std::unique_ptr<DisplayObject>>& children, double x,
                          double y)
{
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        DisplayObject* c = it->second.get();
        if (!c->visible || c->clipDepth > 0)
            continue;
        Matrix inv = c->matrix.inverted();
        double lx = inv.mapX(x, y), ly = inv.mapY(x, y);
        if (c->type() == DisplayObject::Type::Button) {
            auto* b = static_cast<ButtonObject*>(c);
            if (b->enabled && movie.script().inputEnabled(*b) && b->hitTest(lx, ly))
                return b;
        } else if (c->type() == DisplayObject::Type::Sprite) {
            if (movie.script().actsAsButton(*c)) {
                if (c->hitTest(lx, ly))
                    return c;
                continue;
            }
            if (DisplayObject* b = findButton(movie, static_cast<MovieClip*>(c)->children(), lx, ly))
                return b;
            // A clip drawn over a button hides it from the mouse.
        }
    }
    return nullptr;
}

void fire(Movie& movie, DisplayObject& target, uint16_t cond)
{
    if (target.type() != DisplayObject::Type::Button) {
        movie.script().clipButtonEvent(target, cond);
        return;
    }
    // Every matching action record runs; the handlers (onPress ...) once, also
    // when no record matches.
    auto& b = static_cast<ButtonObject&>(target);
    static const std::vector<uint8_t> none;
    bool first = true;
    for (const ButtonAction& a : b.definition().actions) {
        if (a.conditions & cond) {
            movie.script().buttonEvent(b, first ? cond : 0, a.actions);
            first = false;
        }
    }
    if (first)
        movie.script().buttonEvent(b, cond, none);
}

// Menu buttons take a press over from each other as the mouse moves.
bool tracksAsMenu(Movie& movie, DisplayObject& target)
{
    if (target.type() == DisplayObject::Type::Button)
        return static_cast<ButtonObject&>(target).definition().trackAsMenu;
    return movie.script().tracksAsMenu(target);
}

bool enabledButton(Movie& movie, DisplayObject& b)
{
    return b.type() == DisplayObject::Type::Button ? movie.script().inputEnabled(b) : movie.script().actsAsButton(b);
}

void setState(DisplayObject* target, ButtonObject::State s)
{
    if (target && target->type() == DisplayObject::Type::Button)
        static_cast<ButtonObject*>(target)->setState(s);
}

ButtonObject::State stateOf(DisplayObject* target, ButtonObject::State pressedState)
{
    if (target && target->type() == DisplayObject::Type::Button)
        return static_cast<ButtonObject*>(target)->state();
    return pressedState;
}

template <typename F>
void forEachButton(const std::map<int, std::unique_ptr<DisplayObject>>& children, F&& f)
{
    for (const auto& [d, c] : children) {
        if (c->type() == DisplayObject::Type::Button)
            f(static_cast<ButtonObject&>(*c));
        else if (c->type() == DisplayObject::Type::Sprite)
            forEachButton(static_cast<MovieClip&>(*c).children(), f);
    }
}

}  // namespace

void ButtonInput::mouse(Movie& movie, double sx, double sy, bool down, bool changed, DisplayObject*& hover,
    DisplayObject*& pressed, bool& pressedInside, bool refresh)
{
    MovieClip& root = movie.root();
    Matrix inv = root.matrix.inverted();
    DisplayObject* target = findButton(movie, root.children(), inv.mapX(sx, sy), inv.mapY(sx, sy));
    DisplayObject* hov = hover;
    DisplayObject* prs = pressed;
    using State = ButtonObject::State;
    if (prs) {
        const bool menu = tracksAsMenu(movie, *prs);
        if (!enabledButton(movie, *prs)) {
            // A button disabled while pressed lets go without a word.
            if (changed && !down) {
                pressed = nullptr;
                hover = target;
            }
            return;
        }
        if (changed && !down) {
            // Release.
            pressed = nullptr;
            if (target == prs) {
                setState(prs, State::Over);
                hover = prs;
                fire(movie, *prs, buttoncond::OverDownToOverUp);
            } else {
                setState(prs, State::Up);
                hover = nullptr;
                fire(movie, *prs, buttoncond::OutDownToIdle);
                if (target) {
                    setState(target, State::Over);
                    hover = target;
                    fire(movie, *target, buttoncond::IdleToOverUp);
                }
            }
            return;
        }
        if (menu && target != prs) {
            // Menu buttons hand the press over to the button under the mouse.
            setState(prs, State::Up);
            pressed = nullptr;
            hover = nullptr;
            fire(movie, *prs, buttoncond::OverDownToIdle);
            if (target) {
                setState(target, State::Down);
                pressed = target;
                hover = target;
                pressedInside = true;
                fire(movie, *target, buttoncond::IdleToOverDown);
            }
            return;
        }
        if (target == prs && !pressedInside) {
            setState(prs, State::Down);
            pressedInside = true;
            fire(movie, *prs, buttoncond::OutDownToOverDown);
        } else if (target != prs && pressedInside) {
            setState(prs, State::Over);
            pressedInside = false;
            fire(movie, *prs, buttoncond::OverDownToOutDown);
        }
        (void)stateOf;
        return;
    }
    if (down && !changed) {
        // The mouse went down away from any button: only a menu button it
        // moves onto takes the press.
        if (target && target != hov && tracksAsMenu(movie, *target)) {
            setState(target, State::Down);
            hover = target;
            pressed = target;
            pressedInside = true;
            fire(movie, *target, buttoncond::IdleToOverDown);
        }
        return;
    }
    if (target != hov && hov && !enabledButton(movie, *hov)) {
        // A disabled button says nothing as the mouse leaves it, and it stays
        // the one under the mouse until the mouse moves.
        if (refresh)
            return;
        hov = nullptr;
        hover = nullptr;
    }
    if (target != hov) {
        hover = target;
        if (hov) {
            setState(hov, State::Up);
            fire(movie, *hov, buttoncond::OverUpToIdle);
        }
        if (target) {
            setState(target, State::Over);
            fire(movie, *target, buttoncond::IdleToOverUp);
        }
    }
    if (changed && down && target) {
        setState(target, State::Down);
        pressed = target;
        pressedInside = true;
        fire(movie, *target, buttoncond::OverUpToOverDown);
    }
}

void ButtonInput::fireTransition(Movie& movie, ButtonObject& button, uint16_t conditions)
{
    fire(movie, button, conditions);
}

void ButtonInput::pressByKey(Movie& movie, ButtonObject& button)
{
    fire(movie, button, buttoncond::OverUpToOverDown);
    fire(movie, button, buttoncond::OverDownToOverUp);
}

bool ButtonInput::keyPress(Movie& movie, int keyCode, int charCode)
{
    // Button key conditions use ASCII for characters and small codes for special keys.
    int code = charCode;
    switch (keyCode) {
    case 37:
        code = 1;
        break;
    case 39:
        code = 2;
        break;
    case 36:
        code = 3;
        break;
    case 35:
        code = 4;
        break;
    case 45:
        code = 5;
        break;
    case 46:
        code = 6;
        break;
    case 8:
        code = 8;
        break;
    case 13:
        code = 13;
        break;
    case 38:
        code = 14;
        break;
    case 40:
        code = 15;
        break;
    case 33:
        code = 16;
        break;
    case 34:
        code = 17;
        break;
    case 9:
        code = 18;
        break;
    case 27:
        code = 19;
        break;
    default:
        break;
    }
    if (code <= 0 || code > 127)
        return false;
    // The first shown button with a condition for the key takes the press.
    std::vector<ButtonObject*> buttons;
    forEachButton(movie.root().children(), [&](ButtonObject& b) { buttons.push_back(&b); });
    for (ButtonObject* b : buttons) {
        bool shown = true;
        for (const DisplayObject* p = b; p; p = p->parent)
            shown = shown && p->visible;
        if (!shown)
            continue;
        bool took = false;
        for (const ButtonAction& a : b->definition().actions) {
            if (((a.conditions & buttoncond::KeyPressMask) >> 9) == static_cast<uint16_t>(code)) {
                movie.script().buttonEvent(*b, a.conditions & buttoncond::KeyPressMask, a.actions);
                took = true;
            }
        }
        if (took)
            return true;
    }
    return false;
}

}  // namespace player
