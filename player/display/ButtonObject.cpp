#include "player/display/ButtonObject.h"

#include "player/display/Movie.h"

#include <algorithm>

namespace player {

namespace {
uint8_t stateBit(ButtonObject::State s)
{
    switch (s) {
    case ButtonObject::State::Up:
        return ButtonRecord::Up;
    case ButtonObject::State::Over:
        return ButtonRecord::Over;
    case ButtonObject::State::Down:
        return ButtonRecord::Down;
    }
    return ButtonRecord::Up;
}
}  // namespace

ButtonObject::ButtonObject(Movie& movie, std::shared_ptr<const ButtonCharacter> def)
    : DisplayObject(Type::Button, movie), def_(std::move(def))
{
}

void ButtonObject::build(State s)
{
    const uint8_t bit = stateBit(s);
    // Objects in both the old and the new state stay (their animation continues).
    std::map<int, std::unique_ptr<DisplayObject>> next;
    std::map<int, size_t> nextRecord;
    std::vector<DisplayObject*> added;
    for (size_t i = 0; i < def_->records.size(); ++i) {
        const ButtonRecord& r = def_->records[i];
        if (!(r.states & bit))
            continue;
        auto old = childRecord_.find(r.depth);
        if (built_ && old != childRecord_.end() && old->second == i) {
            next[r.depth] = std::move(children_[r.depth]);
            nextRecord[r.depth] = i;
            continue;
        }
        auto obj = movie_.instantiate(r.characterId, this);
        if (!obj)
            continue;
        obj->parent = this;
        obj->depth = r.depth;
        obj->setTimelineMatrix(r.matrix);
        obj->cxform = r.cxform;
        obj->blendMode = r.blendMode;
        obj->filters = r.filters;
        obj->bornTick = movie_.tickCount();
        if (movie_.def().usesAs3 || obj->type() == Type::Sprite || obj->type() == Type::Button
            || obj->type() == Type::EditText) {
            obj->name = "instance" + std::to_string(movie_.nextInstanceNumber());
            obj->generatedName = true;
        }
        added.push_back(obj.get());
        next[r.depth] = std::move(obj);
        nextRecord[r.depth] = i;
    }
    // The objects of the old state leave as clips leave a timeline.
    for (auto& [d, c] : children_) {
        if (c) {
            movie_.script().objectRemoved(*c);
            movie_.forget(c.get());
        }
    }
    auto gone = std::move(children_);
    children_ = std::move(next);
    childRecord_ = std::move(nextRecord);
    gone.clear();
    for (DisplayObject* raw : added) {
        movie_.script().objectPlaced(*raw);
        if (raw->type() == Type::Sprite)
            static_cast<MovieClip*>(raw)->enterFirstFrame();
    }
    state_ = s;
    built_ = true;
    movie_.invalidate();
}

std::unique_ptr<DisplayObject> ButtonObject::release(int state)
{
    shared_[state] = nullptr;
    std::unique_ptr<DisplayObject> old = std::move(states_[state]);
    if (!old)
        return nullptr;
    for (int i = 0; i < 4; ++i) {
        if (shared_[i] == old.get()) {
            shared_[i] = nullptr;
            states_[i] = std::move(old);
            return nullptr;
        }
    }
    old->parent = nullptr;
    return old;
}

std::unique_ptr<DisplayObject> ButtonObject::setStateObject(int state, std::unique_ptr<DisplayObject> obj)
{
    if (state < 0 || state > 3)
        return obj;
    std::unique_ptr<DisplayObject> old = release(state);
    if (obj)
        obj->parent = this;
    states_[state] = std::move(obj);
    movie_.invalidate();
    return old;
}

std::unique_ptr<DisplayObject> ButtonObject::shareStateObject(int state, int from)
{
    if (state < 0 || state > 3 || from < 0 || from > 3 || state == from)
        return nullptr;
    DisplayObject* obj = stateObject(from);
    if (obj == stateObject(state))
        return nullptr;
    std::unique_ptr<DisplayObject> old = release(state);
    shared_[state] = obj;
    movie_.invalidate();
    return old;
}

void ButtonObject::setState(State s)
{
    if (stateMode_) {
        if (s != state_) {
            const State from = state_;
            state_ = s;
            movie_.invalidate();
            movie_.sound().buttonStateChanged(*this, int(from), int(s));
        }
        return;
    }
    if (built_ && s == state_)
        return;
    const State from = state_;
    const bool wasBuilt = built_;
    build(s);
    if (wasBuilt)
        movie_.sound().buttonStateChanged(*this, int(from), int(s));
}

void ButtonObject::render(RenderContext& rc, const Matrix& m, const ColorTransform& cx)
{
    if (stateMode_) {
        if (DisplayObject* c = shownState(); c && (c->visible || rc.maskMode))
            c->render(rc, m * c->matrix, cx * c->cxform);
        return;
    }
    if (!built_)
        build(state_);
    const ColorTransform bcx = def_->version == 1 ? cx * def_->cxform : cx;
    for (auto& [d, c] : children_) {
        if (!c->visible && !rc.maskMode)
            continue;
        c->render(rc, m * c->matrix, bcx * c->cxform);
    }
}

Rect ButtonObject::localBounds() const
{
    if (stateMode_) {
        const DisplayObject* c = shownState();
        return c ? c->shownBoundsIn(c->matrix) : Rect {};
    }
    Rect r;
    for (const auto& [d, c] : children_)
        r = Rect::unite(r, c->matrix.mapRect(c->shownBounds()));
    return r;
}

bool ButtonObject::hitTest(double x, double y) const
{
    if (stateMode_) {
        const DisplayObject* h = stateObject(3);
        if (!h)
            return false;
        Matrix inv = h->matrix.inverted();
        return h->hitTest(inv.mapX(x, y), inv.mapY(x, y));
    }
    if (hit_.empty()) {
        auto* self = const_cast<ButtonObject*>(this);
        for (size_t i = 0; i < def_->records.size(); ++i) {
            const ButtonRecord& r = def_->records[i];
            if (!(r.states & ButtonRecord::HitTest))
                continue;
            auto obj = movie_.instantiate(r.characterId, self);
            if (!obj)
                continue;
            obj->parent = self;
            obj->setTimelineMatrix(r.matrix);
            if (obj->type() == Type::Sprite)
                static_cast<MovieClip*>(obj.get())->enterFirstFrame();
            self->hit_.emplace_back(i, std::move(obj));
        }
    }
    for (const auto& [i, obj] : hit_) {
        Matrix inv = obj->matrix.inverted();
        if (obj->hitTest(inv.mapX(x, y), inv.mapY(x, y)))
            return true;
    }
    return false;
}

void ButtonObject::tick()
{
    if (stateMode_) {
        if (DisplayObject* c = shownState(); c && c->bornTick != movie_.tickCount())
            c->tick();
        return;
    }
    if (!built_)
        build(state_);
    const uint64_t now = movie_.tickCount();
    // Newest first, as clips on a timeline run their frames.
    std::vector<DisplayObject*> order;
    for (auto& [d, c] : children_)
        if (c->bornTick != now)
            order.push_back(c.get());
    std::sort(order.begin(), order.end(),
              [](const DisplayObject* a, const DisplayObject* b) { return a->serial > b->serial; });
    for (DisplayObject* c : order) {
        auto it = children_.find(c->depth);
        if (it != children_.end() && it->second.get() == c)
            c->tick();
    }
}

}  // namespace player
