#include "player/display/MovieClip.h"

#include "player/swf/FlashText.h"
#include "player/display/LayerRecorder.h"
#include "player/display/Movie.h"
#include "player/display/ShapeObject.h"

#include <algorithm>
#include <cstdint>

namespace player {

namespace {

// Folds a modifying placement into an accumulated one: present fields win.
void merge(PlaceRecord& into, const PlaceRecord& p)
{
    if (p.characterId)
        into.characterId = p.characterId;
    if (p.matrix)
        into.matrix = p.matrix;
    if (p.cxform)
        into.cxform = p.cxform;
    if (p.ratio)
        into.ratio = p.ratio;
    if (p.blendMode)
        into.blendMode = p.blendMode;
    if (p.filters)
        into.filters = p.filters;
    if (p.cacheAsBitmap)
        into.cacheAsBitmap = p.cacheAsBitmap;
    if (p.visible)
        into.visible = p.visible;
    if (p.opaqueBackground)
        into.opaqueBackground = p.opaqueBackground;
}

}  // namespace

/// The state of one depth while frames are folded together.
struct MovieClip::DepthState {
    PlaceRecord rec;                // accumulated placement (fresh) or changes (kept object)
    DisplayObject* object = nullptr;  // the existing object this depth still holds, if any
    bool swapped = false;           // character replaced on a kept object
    uint64_t order = 0;             // frame and command of the placing tag (new objects appear in tag order)
};

namespace {
// Keys of an ordered list are this far apart after renumbering.
constexpr int kKeySpacing = 1024;
}  // namespace

MovieClip::MovieClip(Movie& movie, const Timeline* timeline)
    : DisplayObject(Type::Sprite, movie), timeline_(timeline), ordered_(movie.def().usesAs3)
{
}

MovieClip::~MovieClip()
{
    // Children first, so that nested clips are gone before this one.
    children_.clear();
    movie_.sound().clipGone(this);
}

void MovieClip::enterFirstFrame()
{
    if (current_ >= 0 || frameCount() == 0)
        return;
    applyFrames(0, 0, true);
    current_ = 0;
    movie_.sound().frameEntered(*this, 0, true);
}

void MovieClip::loadMovie(std::shared_ptr<const MovieDef> def)
{
    while (!children_.empty())
        removeObject(std::prev(children_.end()));
    movie_.sound().clipGone(this);
    drawing_.reset();
    loaded_ = std::move(def);
    timeline_ = loaded_ ? &loaded_->timeline : nullptr;
    current_ = -1;
    playing_ = true;
    bornTick = movie_.tickCount();
    movie_.invalidate();
}

const MovieDef& MovieClip::definition() const
{
    for (const DisplayObject* p = this; p; p = p->parent)
        if (p->type() == Type::Sprite) {
            const auto* clip = static_cast<const MovieClip*>(p);
            if (const MovieDef* d = clip->loaded_.get())
                return *d;
            if (clip->home_)
                return *clip->home_;
        }
    return movie_.def();
}

void MovieClip::advance()
{
    movie_.script().clipFrameStarted(*this);
    if (playing_ && frameCount() > 1) {
        int next = current_ + 1;
        if (next >= frameCount()) {
            if (!timeline_->loops)
                return;  // waits on its last frame
            next = 0;  // loop: rebuilds from the first frame
        }
        if (next == 0) {
            // ActionScript 3 scripts see the first frame already while its objects go.
            if (ordered_)
                current_ = 0;
            applyFrames(0, 0, true);
        } else {
            applyFrames(current_ + 1, next, false);
        }
        current_ = next;
        movie_.sound().frameEntered(*this, current_, false);
    }
}

void MovieClip::tick()
{
    const uint64_t now = movie_.tickCount();
    advance();
    // Children placed during this tick already showed their first frame.
    std::vector<std::pair<int, DisplayObject*>> snapshot;
    snapshot.reserve(children_.size());
    for (auto& [d, c] : children_) {
        if (c->bornTick != now)
            snapshot.emplace_back(d, c.get());
    }
    for (auto& [d, c] : snapshot) {
        auto it = children_.find(d);
        if (it != children_.end() && it->second.get() == c)
            c->tick();
    }
}

void MovieClip::gotoFrame(int frame, bool play)
{
    playing_ = play;
    int n = frameCount();
    if (n == 0)
        return;
    frame = std::clamp(frame, 0, n - 1);
    if (frame == current_)
        return;
    const int from = current_;
    // ActionScript 3 scripts that hear of the objects a goto back removes see the frame it goes to.
    if (ordered_ && frame < from)
        current_ = frame;
    if (frame > from)
        applyFrames(from + 1, frame, false);
    else
        applyFrames(0, frame, true);
    current_ = frame;
    movie_.invalidate();
    movie_.sound().frameEntered(*this, current_, true);
}

bool MovieClip::gotoLabel(const std::string& label, bool play)
{
    if (!timeline_)
        return false;
    int f = timeline_->labelFrame(label);
    if (f < 0)
        return false;
    gotoFrame(f, play);
    return true;
}

void MovieClip::applyFrames(int from, int to, bool rebuild)
{
    if (!timeline_ || timeline_->frames.empty())
        return;
    to = std::min(to, frameCount() - 1);
    std::map<int, DepthState> state;
    if (!rebuild) {
        for (auto& [d, c] : children_) {
            if (c->scriptCreated)
                continue;
            DepthState s;
            s.object = c.get();
            s.rec.characterId = c->characterId;
            state[c->depth] = std::move(s);
        }
    }
    for (int f = from; f <= to; ++f) {
        const Frame& fr = timeline_->frames[f];
        uint32_t cmdIndex = 0;
        if (fr.background && !parent)
            movie_.setBackground(*fr.background);
        for (const ActionBlock& b : fr.initActions)
            movie_.script().initActions(*this, b);
        for (const DisplayCommand& c : fr.commands) {
            const uint64_t seq = (static_cast<uint64_t>(f) << 32) | cmdIndex++;
            if (c.kind == DisplayCommand::Remove) {
                state.erase(c.depth);
                continue;
            }
            const PlaceRecord& p = c.place;
            auto it = state.find(p.depth);
            if (p.tagVersion == 1 || (!p.move && p.characterId)) {
                // A new placement on an occupied depth is ignored (the player says so).
                if (it != state.end() && p.characterId && (!rebuild || current_ < 0))
                    movie_.host().trace("Warning: Failed to place object at depth " + std::to_string(p.depth) + ".");
                if (it != state.end() || !p.characterId)
                    continue;
                DepthState s;
                s.rec = p;
                s.order = seq;
                state[p.depth] = std::move(s);
            } else if (p.move) {
                if (it == state.end()) {
                    if (!p.characterId)
                        continue;
                    DepthState s;
                    s.rec = p;
                    s.order = seq;
                    state[p.depth] = std::move(s);
                    continue;
                }
                if (p.characterId && it->second.object && *p.characterId != it->second.object->characterId)
                    it->second.swapped = true;
                merge(it->second.rec, p);
            }
        }
    }
    // Reconcile the folded state with the display list.
    for (auto it = children_.begin(); it != children_.end();) {
        DisplayObject* obj = it->second.get();
        // Going back clears the timeline's depths (below script depth 0) of
        // everything, script objects too; those at script depths stay. In an
        // ordered list the timeline never removes what scripts put there.
        if (obj->scriptCreated && (ordered_ || !(rebuild && it->first < kScriptDepthBase))) {
            ++it;
            continue;
        }
        if (obj->scriptCreated) {
            auto next = std::next(it);
            removeObject(it);
            it = next;
            continue;
        }
        auto st = state.find(obj->depth);
        bool keep = false;
        if (st != state.end()) {
            if (!rebuild) {
                keep = st->second.object == obj;
            } else if (!st->second.object) {
                // Going back keeps an object whose final placement names the same
                // character with the same ratio (the ratio tells sprite instances apart).
                const PlaceRecord& r = st->second.rec;
                keep = r.characterId && *r.characterId == obj->characterId
                    && r.ratio.value_or(0) == (obj->hasRatio ? obj->ratio : 0);
                if (keep)
                    st->second.object = obj;
            }
        }
        if (!keep) {
            auto next = std::next(it);
            removeObject(it);
            it = next;
        } else {
            ++it;
        }
    }
    std::vector<std::pair<uint64_t, int>> added;
    for (auto& [depth, s] : state) {
        if (!s.object) {
            added.emplace_back(s.order, depth);
            continue;
        }
        if (s.swapped && s.rec.characterId) {
            // Move with a character: the instance stays, its character changes.
            // In an ActionScript 3 movie a shape keeps its identity and takes the new drawing.
            if (ordered_ && s.object->type() == Type::Shape) {
                auto drawing = movie_.instantiate(*s.rec.characterId, this);
                if (drawing && drawing->type() == Type::Shape) {
                    static_cast<ShapeObject*>(s.object)->setShape(static_cast<ShapeObject*>(drawing.get())->sharedShape());
                    s.object->characterId = *s.rec.characterId;
                    applyRecord(*s.object, s.rec, false);
                    movie_.invalidate();
                    continue;
                }
            }
            auto fresh = instantiate(s.rec);
            if (fresh) {
                DisplayObject* old = s.object;
                fresh->setTimelineMatrix(old->matrix);
                fresh->cxform = old->cxform;
                fresh->name = old->name;
                fresh->clipDepth = old->clipDepth;
                fresh->depth = depth;
                applyRecord(*fresh, s.rec, false);
                auto it = timelineChild(depth);
                int key = depth;
                if (it != children_.end()) {
                    key = it->first;
                    removeObject(it);
                } else if (ordered_) {
                    key = timelineKey(depth);
                }
                DisplayObject* raw = fresh.get();
                children_[key] = std::move(fresh);
                movie_.script().objectPlaced(*raw);
            }
            continue;
        }
        applyRecord(*s.object, s.rec, rebuild);
    }
    // New objects appear in the order of their tags. The last frame is entered
    // after the objects of the frames passed over; each of its DoAction blocks is
    // queued where its tag stands among that frame's own placements, so a clip
    // placed before the tag runs its first frame's actions first.
    const uint64_t actionsAt = static_cast<uint64_t>(to) << 32;
    const std::vector<ActionBlock>& blocks = timeline_->frames[static_cast<size_t>(to)].actions;
    bool announced = false;
    size_t due = 0;  // blocks of the frame queued so far
    auto announce = [&](uint64_t upTo) {
        if (!announced)
            movie_.script().frameEntered(*this, to);
        announced = true;
        size_t end = due;
        while (end < blocks.size() && actionsAt + blocks[end].commandsBefore <= upTo)
            ++end;
        if (end > due)
            movie_.script().frameActionsDue(*this, to, due, end);
        due = end;
    };
    std::sort(added.begin(), added.end());
    for (auto& [order, depth] : added) {
        if (order >= actionsAt)
            announce(order);
        DepthState& s = state[depth];
        auto it = timelineChild(depth);
        if (it != children_.end()) {
            if (it->second->scriptCreated)
                continue;  // a script object holds the depth
            removeObject(it);
        }
        auto obj = instantiate(s.rec);
        if (!obj)
            continue;
        obj->depth = depth;
        applyRecord(*obj, s.rec, true);
        DisplayObject* raw = obj.get();
        children_[ordered_ ? timelineKey(depth) : depth] = std::move(obj);
        movie_.invalidate();
        movie_.script().objectPlaced(*raw);
        if (raw->type() == Type::Sprite)
            static_cast<MovieClip*>(raw)->enterFirstFrame();
    }
    announce(UINT64_MAX);
    movie_.script().framesApplied(*this);
}

std::unique_ptr<DisplayObject> MovieClip::instantiate(const PlaceRecord& rec)
{
    if (!rec.characterId)
        return nullptr;
    auto obj = movie_.instantiate(*rec.characterId, this);
    if (!obj)
        return nullptr;
    obj->parent = this;
    obj->bornTick = movie_.tickCount();
    if (rec.name) {
        obj->name = *rec.name;
    } else if (obj->type() == Type::Sprite || obj->type() == Type::Button || obj->type() == Type::EditText || ordered_
               || movie_.def().usesAs3) {
        obj->name = "instance" + std::to_string(movie_.nextInstanceNumber());  // unnamed: Flash's numbering
        obj->generatedName = true;
    }
    if (rec.clipDepth)
        obj->clipDepth = *rec.clipDepth;
    obj->clipActions = rec.clipActions;
    if (rec.className)
        obj->className = *rec.className;
    return obj;
}

void MovieClip::applyRecord(DisplayObject& obj, const PlaceRecord& rec, bool fresh)
{
    // Only a real change marks the picture dirty: a looping movie whose frames
    // repeat what is shown costs no rendering.
    const Matrix m0 = obj.matrix;
    const ColorTransform c0 = obj.cxform;
    const uint16_t r0 = obj.ratio;
    const uint8_t b0 = obj.blendMode;
    const bool v0 = obj.visible, cab0 = obj.cacheAsBitmap;
    const size_t f0 = obj.filters.size();
    const bool bg0 = obj.opaqueBackground.has_value();
    if (!obj.scriptTransformed) {
        if (rec.matrix)
            obj.setTimelineMatrix(*rec.matrix);
        else if (fresh)
            obj.setTimelineMatrix(Matrix {});
        if (rec.cxform)
            obj.cxform = *rec.cxform;
        else if (fresh)
            obj.cxform = ColorTransform {};
    }
    if (rec.ratio) {
        obj.hasRatio = true;
        obj.setRatio(*rec.ratio);
    } else if (fresh && obj.hasRatio) {
        obj.setRatio(0);
    }
    if (rec.blendMode)
        obj.blendMode = *rec.blendMode;
    if (rec.filters)
        obj.filters = *rec.filters;
    if (rec.cacheAsBitmap)
        obj.cacheAsBitmap = *rec.cacheAsBitmap;
    if (rec.visible)
        obj.visible = *rec.visible;
    if (rec.opaqueBackground)
        obj.opaqueBackground = rec.opaqueBackground;
    if (!(obj.matrix == m0) || !(obj.cxform == c0) || obj.ratio != r0 || obj.blendMode != b0
        || obj.visible != v0 || obj.cacheAsBitmap != cab0 || obj.filters.size() != f0 || rec.filters
        || obj.opaqueBackground.has_value() != bg0)
        movie_.invalidate();
}

void MovieClip::removeObject(std::map<int, std::unique_ptr<DisplayObject>>::iterator it)
{
    std::unique_ptr<DisplayObject> obj = std::move(it->second);
    children_.erase(it);
    movie_.script().objectRemoved(*obj);
    movie_.forget(obj.get());
    movie_.invalidate();
    // A script engine may keep the object for the scripts that still refer to it.
    obj->parent = nullptr;
    movie_.script().releaseRemoved(std::move(obj));
}

MovieClip::ChildIt MovieClip::timelineChild(int depth)
{
    if (!ordered_)
        return children_.find(depth);
    for (auto it = children_.begin(); it != children_.end(); ++it)
        if (it->second->depth == depth && !it->second->scriptCreated)
            return it;
    return children_.end();
}

int MovieClip::timelineKey(int depth)
{
    // Before the timeline's object of the next higher depth; last when none.
    ChildIt above = children_.end();
    for (auto it = children_.begin(); it != children_.end(); ++it) {
        const DisplayObject& c = *it->second;
        if (!c.scriptCreated && c.depth > depth && (above == children_.end() || c.depth < above->second->depth))
            above = it;
    }
    return keyBefore(above);
}

int MovieClip::keyBefore(ChildIt pos)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (children_.empty())
            return kKeySpacing;
        long long hi, lo;
        if (pos == children_.end()) {
            lo = children_.rbegin()->first;
            hi = lo + 2LL * kKeySpacing;
        } else {
            hi = pos->first;
            lo = pos == children_.begin() ? hi - 2LL * kKeySpacing : std::prev(pos)->first;
        }
        if (hi - lo >= 2 && lo + (hi - lo) / 2 < INT32_MAX / 2 && lo + (hi - lo) / 2 > INT32_MIN / 2)
            return static_cast<int>(lo + (hi - lo) / 2);
        // No room: spread the keys out again and look once more.
        DisplayObject* at = pos == children_.end() ? nullptr : pos->second.get();
        renumber();
        pos = children_.end();
        if (at)
            for (auto it = children_.begin(); it != children_.end(); ++it)
                if (it->second.get() == at)
                    pos = it;
    }
    return children_.empty() ? kKeySpacing : children_.rbegin()->first + 1;
}

void MovieClip::renumber()
{
    std::map<int, std::unique_ptr<DisplayObject>> fresh;
    int key = kKeySpacing;
    for (auto& [k, c] : children_) {
        fresh[key] = std::move(c);
        key += kKeySpacing;
    }
    children_ = std::move(fresh);
}

DisplayObject* MovieClip::childAt(size_t index) const
{
    if (index >= children_.size())
        return nullptr;
    auto it = children_.begin();
    std::advance(it, static_cast<ptrdiff_t>(index));
    return it->second.get();
}

int MovieClip::indexOf(const DisplayObject* child) const
{
    int i = 0;
    for (const auto& [k, c] : children_) {
        if (c.get() == child)
            return i;
        ++i;
    }
    return -1;
}

DisplayObject* MovieClip::insertChild(std::unique_ptr<DisplayObject> obj, size_t index)
{
    if (!obj)
        return nullptr;
    index = std::min(index, children_.size());
    auto pos = children_.begin();
    std::advance(pos, static_cast<ptrdiff_t>(index));
    int key = keyBefore(pos);
    obj->parent = this;
    obj->scriptCreated = true;
    obj->depth = kListDepth;
    obj->bornTick = movie_.tickCount();
    DisplayObject* raw = obj.get();
    children_[key] = std::move(obj);
    movie_.invalidate();
    return raw;
}

std::unique_ptr<DisplayObject> MovieClip::takeChild(DisplayObject* child)
{
    for (auto it = children_.begin(); it != children_.end(); ++it) {
        if (it->second.get() == child) {
            std::unique_ptr<DisplayObject> obj = std::move(it->second);
            children_.erase(it);
            movie_.forget(obj.get());
            obj->parent = nullptr;
            movie_.invalidate();
            return obj;
        }
    }
    return nullptr;
}

void MovieClip::moveChild(DisplayObject* child, size_t index)
{
    std::unique_ptr<DisplayObject> obj;
    for (auto it = children_.begin(); it != children_.end(); ++it) {
        if (it->second.get() == child) {
            obj = std::move(it->second);
            children_.erase(it);
            break;
        }
    }
    if (!obj)
        return;
    index = std::min(index, children_.size());
    auto pos = children_.begin();
    std::advance(pos, static_cast<ptrdiff_t>(index));
    children_[keyBefore(pos)] = std::move(obj);
    movie_.invalidate();
}

void MovieClip::swapChildren(DisplayObject* a, DisplayObject* b)
{
    ChildIt ia = children_.end(), ib = children_.end();
    for (auto it = children_.begin(); it != children_.end(); ++it) {
        if (it->second.get() == a)
            ia = it;
        if (it->second.get() == b)
            ib = it;
    }
    if (ia == children_.end() || ib == children_.end() || ia == ib)
        return;
    std::swap(ia->second, ib->second);
    movie_.invalidate();
}

DisplayObject* MovieClip::childAtDepth(int depth) const
{
    auto it = children_.find(depth);
    return it == children_.end() ? nullptr : it->second.get();
}

DisplayObject* MovieClip::childByName(const std::string& name, bool exact) const
{
    for (const auto& [d, c] : children_) {
        if (exact ? c->name == name : flashtext::equalsIgnoreCase(c->name, name))
            return c.get();
    }
    return nullptr;
}

DisplayObject* MovieClip::attachChild(std::unique_ptr<DisplayObject> obj, int depth)
{
    if (!obj)
        return nullptr;
    auto it = children_.find(depth);
    if (it != children_.end())
        removeObject(it);
    obj->parent = this;
    obj->depth = depth;
    obj->bornTick = movie_.tickCount();
    DisplayObject* raw = obj.get();
    children_[depth] = std::move(obj);
    movie_.invalidate();
    return raw;
}

bool MovieClip::removeChild(int depth)
{
    auto it = children_.find(depth);
    if (it == children_.end())
        return false;
    removeObject(it);
    return true;
}

std::unique_ptr<DisplayObject> MovieClip::detachChild(int depth)
{
    auto it = children_.find(depth);
    if (it == children_.end())
        return nullptr;
    std::unique_ptr<DisplayObject> obj = std::move(it->second);
    children_.erase(it);
    obj->parent = nullptr;
    movie_.forget(obj.get());
    movie_.invalidate();
    return obj;
}

void MovieClip::swapDepths(int from, int to)
{
    if (from == to)
        return;
    auto a = children_.find(from);
    if (a == children_.end())
        return;
    std::unique_ptr<DisplayObject> objA = std::move(a->second);
    children_.erase(a);
    auto b = children_.find(to);
    if (b != children_.end()) {
        std::unique_ptr<DisplayObject> objB = std::move(b->second);
        children_.erase(b);
        objB->depth = from;
        children_[from] = std::move(objB);
    }
    objA->depth = to;
    children_[to] = std::move(objA);
    movie_.invalidate();
}

int MovieClip::nextHighestDepth() const
{
    int d = kScriptDepthBase;
    if (!children_.empty())
        d = std::max(d, children_.rbegin()->first + 1);
    return d;
}

Drawing& MovieClip::drawing()
{
    if (!drawing_)
        drawing_ = std::make_unique<Drawing>();
    return *drawing_;
}

void MovieClip::copyDrawing(const Drawing* from)
{
    drawing_ = from ? std::make_unique<Drawing>(*from) : nullptr;
    movie_.invalidate();
}

void MovieClip::render(RenderContext& rc, const Matrix& m, const ColorTransform& cx)
{
    if (drawing_ && !drawing_->empty()) {
        std::shared_ptr<const Shape> s = drawing_->shape();
        Rect b = m.mapRect(s->bounds);
        if (!(b.xmax < rc.clip.xmin || b.ymax < rc.clip.ymin || b.xmin > rc.clip.xmax || b.ymin > rc.clip.ymax)) {
            rc.list->fill(s.get(), m, cx, rc.stageScale);
            rc.list->items.back().bitmap = drawing_->fillPicture();
        }
    }
    std::vector<int> maskEnds;
    for (auto& [key, child] : children_) {
        const int depth = child->depth;
        while (!maskEnds.empty() && depth > maskEnds.back()) {
            rc.list->push(DrawItem::MaskPop);
            maskEnds.pop_back();
        }
        if (child->clipDepth > 0 && !rc.maskMode) {
            // A mask's own visibility and colour do not matter; only its shape.
            rc.list->push(DrawItem::MaskBegin);
            rc.maskMode = true;
            child->render(rc, m * child->matrix, cx);
            rc.maskMode = false;
            rc.list->push(DrawItem::MaskEnd);
            maskEnds.push_back(child->clipDepth);
            continue;
        }
        if (child->clipDepth > 0)
            continue;  // masks inside a mask's geometry do not draw
        if (!child->visible && !rc.maskMode)
            continue;
        LayerRecorder::render(rc, *child, m * child->matrix, cx);
    }
    while (!maskEnds.empty()) {
        rc.list->push(DrawItem::MaskPop);
        maskEnds.pop_back();
    }
}

Rect MovieClip::localBounds() const { return contentBoundsIn(Matrix {}); }

Rect MovieClip::shownBoundsIn(const Matrix& m) const
{
    return scrollRect ? m.mapRect(shownBounds()) : contentBoundsIn(m);
}

Rect MovieClip::contentBoundsIn(const Matrix& m) const
{
    Rect r;
    if (drawing_ && !drawing_->empty())
        r = m.mapRect(drawing_->bounds());
    for (const auto& [d, c] : children_)
        r = Rect::unite(r, c->shownBoundsIn(m * c->matrix));
    return r;
}

bool MovieClip::hitTest(double x, double y) const
{
    if (drawing_ && !drawing_->empty() && shapeContains(*drawing_->shape(), x, y))
        return true;
    for (const auto& [d, c] : children_) {
        if (!c->visible || c->clipDepth > 0)
            continue;
        Matrix inv = c->matrix.inverted();
        if (c->hitTest(inv.mapX(x, y), inv.mapY(x, y)))
            return true;
    }
    return false;
}

}  // namespace player
