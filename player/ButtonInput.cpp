#include "player/ButtonInput.h"

#include "player/ButtonObject.h"
#include "player/Movie.h"

namespace player {

namespace {

// Topmost enabled, visible button under the point (coordinates of `clip`'s parent space
// already mapped into the clip's own twips).
ButtonObject* findButton(const std::map<int, std::unique_ptr<DisplayObject>>& children, double x, double y)
{
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        DisplayObject* c = it->second.get();
        if (!c->visible || c->clipDepth > 0)
            continue;
        Matrix inv = c->matrix.inverted();
        double lx = inv.mapX(x, y), ly = inv.mapY(x, y);
        if (c->type() == DisplayObject::Type::Button) {
            auto* b = static_cast<ButtonObject*>(c);
            if (b->enabled && b->hitTest(lx, ly))
                return b;
        } else if (c->type() == DisplayObject::Type::Sprite) {
            if (ButtonObject* b = findButton(static_cast<MovieClip*>(c)->children(), lx, ly))
                return b;
            // A clip drawn over a button hides it from the mouse.
        }
    }
    return nullptr;
}

void fire(Movie& movie, ButtonObject& b, uint16_t cond)
{
    for (const ButtonAction& a : b.definition().actions) {
        if (a.conditions & cond)
            movie.script().buttonEvent(b, cond, a.actions);
    }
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
    DisplayObject*& pressed)
{
    MovieClip& root = movie.root();
    Matrix inv = root.matrix.inverted();
    ButtonObject* target = findButton(root.children(), inv.mapX(sx, sy), inv.mapY(sx, sy));
    auto* hov = static_cast<ButtonObject*>(hover);
    auto* prs = static_cast<ButtonObject*>(pressed);
    if (prs) {
        const bool menu = prs->definition().trackAsMenu;
        if (changed && !down) {
            // Release.
            if (target == prs) {
                prs->setState(ButtonObject::State::Over);
                fire(movie, *prs, buttoncond::OverDownToOverUp);
                hover = prs;
            } else {
                prs->setState(ButtonObject::State::Up);
                fire(movie, *prs, buttoncond::OutDownToIdle);
                hover = nullptr;
                if (target) {
                    target->setState(ButtonObject::State::Over);
                    fire(movie, *target, buttoncond::IdleToOverUp);
                    hover = target;
                }
            }
            pressed = nullptr;
            return;
        }
        if (menu && target != prs) {
            // Menu buttons hand the press over to the button under the mouse.
            prs->setState(ButtonObject::State::Up);
            fire(movie, *prs, buttoncond::OverDownToIdle);
            pressed = nullptr;
            hover = nullptr;
            if (target) {
                target->setState(ButtonObject::State::Down);
                fire(movie, *target, buttoncond::IdleToOverDown);
                pressed = target;
                hover = target;
            }
            return;
        }
        if (target == prs && prs->state() != ButtonObject::State::Down) {
            prs->setState(ButtonObject::State::Down);
            fire(movie, *prs, buttoncond::OutDownToOverDown);
        } else if (target != prs && prs->state() == ButtonObject::State::Down) {
            prs->setState(ButtonObject::State::Over);
            fire(movie, *prs, buttoncond::OverDownToOutDown);
        }
        return;
    }
    if (target != hov) {
        if (hov) {
            hov->setState(ButtonObject::State::Up);
            fire(movie, *hov, buttoncond::OverUpToIdle);
        }
        if (target) {
            target->setState(ButtonObject::State::Over);
            fire(movie, *target, buttoncond::IdleToOverUp);
        }
        hover = target;
    }
    if (changed && down && target) {
        target->setState(ButtonObject::State::Down);
        fire(movie, *target, buttoncond::OverUpToOverDown);
        pressed = target;
    }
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
