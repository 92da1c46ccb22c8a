// The engine's bookkeeping of clips: the script object of each display object,
// the clip tree as scripts see it, playheads, and the clips scripts make,
// duplicate and remove.
#include "player/avm1/Avm1Engine.h"

#include "player/avm1/Avm1Builtins.h"
#include "player/avm1/Avm1ClipObject.h"
#include "player/avm1/Avm1TextFieldClass.h"
#include "player/display/ButtonObject.h"
#include "player/display/EditTextObject.h"
#include "player/display/Movie.h"
#include "player/display/MovieClip.h"

#include <algorithm>
#include <cctype>

namespace player {

namespace {
// The depths scripts may give clips they attach, duplicate or move.
constexpr int kMinScriptDepth = -16384;
constexpr int kMaxScriptDepth = 2130690044;
constexpr int kMaxRemovableDepth = 2130690031;

Avm1Kind kindOf(const DisplayObject* o)
{
    switch (o->type()) {
    case DisplayObject::Type::Button: return Avm1Kind::Button;
    case DisplayObject::Type::EditText: return Avm1Kind::TextField;
    case DisplayObject::Type::Video: return Avm1Kind::Video;
    default: return Avm1Kind::Clip;
    }
}
}  // namespace

bool Avm1Engine::isScriptable(const DisplayObject* o)
{
    if (!o)
        return false;
    auto t = o->type();
    return t == DisplayObject::Type::Sprite || t == DisplayObject::Type::Button || t == DisplayObject::Type::EditText ||
           t == DisplayObject::Type::Video;
}

// The objects a button shows for its current state are its children and live like
// a clip's; those of its hit area are only shapes to test the mouse against and
// stay out of scripts' reach.
bool Avm1Engine::insideButton(const DisplayObject* o)
{
    for (const DisplayObject* p = o; p && p->parent; p = p->parent) {
        if (p->parent->type() != DisplayObject::Type::Button)
            continue;
        const auto& shown = static_cast<const ButtonObject*>(p->parent)->children();
        auto it = shown.find(p->depth);
        if (it == shown.end() || it->second.get() != p)
            return true;
    }
    return false;
}

Avm1Engine::Avm1Engine(Movie& movie) : movie_(movie), vm_(movie.def().version)
{
    vm_.setHost(this);
    Avm1Limits limits = vm_.limits();
    limits.maxRunSeconds = movie.scriptTimeLimit();
    limits.maxMemoryBytes = movie.scriptMemoryLimit();
    vm_.setLimits(limits);
    // Bitmaps come out of the same budget.
    vm_.bitmapBudget.limit = std::min(vm_.bitmapBudget.limit, movie.scriptMemoryLimit());
    vm_.setTraceSink([this](const std::string& line) { movie_.host().trace(line); });
}

void Avm1Engine::scriptsStopped(const std::string& why) { movie_.stopScripts(why); }

Avm1Engine::~Avm1Engine()
{
    // The display objects may already be gone: never look at them again.
    for (auto& [obj, script] : objects_)
        static_cast<Avm1ClipObject*>(script)->display = nullptr;
    objects_.clear();
}

void Avm1Engine::attach(Movie&) { }

std::shared_ptr<const Avm1Code> Avm1Engine::codeFor(const std::vector<uint8_t>& bytes, const DisplayObject* owner)
{
    // A movie loaded later may reuse the address of an unloaded one's actions.
    auto it = codeCache_.find(&bytes);
    if (it != codeCache_.end() && it->second->bytes == bytes)
        return it->second;
    auto code = std::make_shared<Avm1Code>();
    code->bytes = bytes;
    const MovieClip* clip = owner && owner->type() == DisplayObject::Type::Sprite
        ? static_cast<const MovieClip*>(owner) : owner ? owner->parentClip() : nullptr;
    code->swfVersion = clip ? clip->definition().version : movie_.def().version;
    codeCache_[&bytes] = code;
    return code;
}

// --- object mapping

Avm1Object* Avm1Engine::objectFor(DisplayObject* obj)
{
    if (!isScriptable(obj) || insideButton(obj))
        return nullptr;
    // Before SWF 6 a button is no object of its own: scripts meet its clip instead.
    if (obj->type() == DisplayObject::Type::Button && obj->parentClip() &&
        obj->parentClip()->definition().version < 6)
        return objectFor(obj->parentClip());
    auto it = objects_.find(obj);
    if (it != objects_.end())
        return it->second;
    auto* o = static_cast<Avm1ClipObject*>(vm_.makeClipObject(kindOf(obj)));
    o->display = obj;
    objects_[obj] = o;
    // A reference keeps the path the clip had when scripts first met it: once the
    // clip is gone, the reference reaches whatever lives there (a later _name
    // does not change it).
    if (obj->parentClip())
        o->lastPath = vm_.targetPath(o);
    if (o->kind() == Avm1Kind::TextField) {
        avm1InitTextFieldObject(vm_, o);
        // Scripts may bind a field to a variable later, so every field is kept.
        boundFields_.push_back(obj);
        avm1SyncTextVariable(vm_, o, *static_cast<EditTextObject*>(obj), true);
    }
    // A library symbol with a registered class gets that class's prototype.
    for (const auto& [name, id] : movie_.def().exports) {
        if (id == obj->characterId && obj->characterId != 0) {
            if (Avm1Object* ctor = vm_.registeredClass(name))
                if (Avm1Object* proto = ctor->get(vm_, "prototype").asObject())
                    o->setProto(proto);
            break;
        }
    }
    return o;
}

DisplayObject* Avm1Engine::displayOf(Avm1Object* clip) const
{
    return Avm1ClipObject::displayOf(clip);
}

MovieClip* Avm1Engine::clipOf(Avm1Object* clip) const
{
    DisplayObject* d = displayOf(clip);
    return d && d->type() == DisplayObject::Type::Sprite ? static_cast<MovieClip*>(d) : nullptr;
}

void Avm1Engine::release(DisplayObject* obj)
{
    levelNames_.erase(obj);
    if (focus_ == obj)
        focus_ = nullptr;
    if (highlighted_ == obj)
        highlighted_ = nullptr;
    if (drag_.clip == obj)
        drag_ = DragState{};
    if (dropOwner_ == obj)
        dropOwner_ = nullptr;
    if (obj->type() == DisplayObject::Type::Sprite)
        for (auto& [d, child] : static_cast<MovieClip*>(obj)->children())
            release(child.get());
    if (obj->type() == DisplayObject::Type::Button)
        for (auto& [d, child] : static_cast<ButtonObject*>(obj)->children())
            release(child.get());
    auto it = objects_.find(obj);
    if (it != objects_.end()) {
        auto* o = static_cast<Avm1ClipObject*>(it->second);
        if (o->lastPath.empty())
            o->lastPath = vm_.targetPath(o);
        o->display = nullptr;
        vm_.releaseClipObject(o);
        objects_.erase(it);
    }
    for (auto& q : queue_)
        for (auto& p : q)
            if (p.target == obj)
                p.target = nullptr;
    boundFields_.erase(std::remove(boundFields_.begin(), boundFields_.end(), obj), boundFields_.end());
}

Drawing* Avm1Engine::drawingOf(Avm1Object* clip)
{
    MovieClip* c = clipOf(clip);
    return c ? &c->drawing() : nullptr;
}

void Avm1Engine::drawingChanged(Avm1Object*) { movie_.invalidate(); }

// --- the machine's view of the display

Avm1Object* Avm1Engine::level(int n)
{
    return objectFor(movie_.level(n));
}

Avm1Object* Avm1Engine::parentOf(Avm1Object* clip)
{
    DisplayObject* d = displayOf(clip);
    return d && d->parent ? objectFor(d->parent) : nullptr;
}

Avm1Object* Avm1Engine::childByName(Avm1Object* clip, const std::string& name, bool caseSensitive)
{
    if (name.empty())
        return nullptr;
    if (DisplayObject* d = displayOf(clip); d && d->type() == DisplayObject::Type::Button) {
        // A button's shown objects are found by name as a clip's children are.
        for (const auto& [depth, child] : static_cast<ButtonObject*>(d)->children()) {
            const std::string& n = child->name;
            bool same = n.size() == name.size() &&
                (caseSensitive ? n == name : std::equal(n.begin(), n.end(), name.begin(), [](char a, char b) {
                    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
                }));
            if (same && isScriptable(child.get()))
                return objectFor(child.get());
        }
        return nullptr;
    }
    MovieClip* c = clipOf(clip);
    if (!c)
        return nullptr;
    DisplayObject* child = c->childByName(name, caseSensitive);
    // A named shape or other object scripts cannot reach stands for the clip
    // that holds it.
    if (child && !isScriptable(child) && !insideButton(child))
        return clip;
    return objectFor(child);
}

void Avm1Engine::childNames(Avm1Object* clip, std::vector<std::string>& out)
{
    MovieClip* c = clipOf(clip);
    if (!c)
        return;
    // Named shapes, texts and bitmaps are listed too: their names read as the clip.
    for (auto it = c->children().rbegin(); it != c->children().rend(); ++it)
        if (!it->second->name.empty())
            out.push_back(it->second->name);
}

std::string Avm1Engine::instanceName(Avm1Object* clip)
{
    DisplayObject* d = displayOf(clip);
    if (!d)
        return {};
    if (!d->parent) {
        // A level has no instance name unless a script gave it one.
        auto it = levelNames_.find(d);
        return it != levelNames_.end() ? it->second : std::string();
    }
    // A clip shown by a button that has no object of its own (before SWF 6)
    // still carries the button's name in its path.
    if (d->parent->type() == DisplayObject::Type::Button && objectFor(d->parent) != objectFor(d->parent->parent))
        return d->name;
    if (d->parent->type() == DisplayObject::Type::Button)
        return d->parent->name + "." + d->name;
    return d->name;
}

void Avm1Engine::setInstanceName(Avm1Object* clip, const std::string& name)
{
    DisplayObject* d = displayOf(clip);
    if (d && !d->parent)
        levelNames_[d] = name;  // the level keeps its place; only scripts see the name
    else if (d)
        d->name = name;
}

int Avm1Engine::depthOf(Avm1Object* clip)
{
    DisplayObject* d = displayOf(clip);
    return d ? d->depth - kScriptDepthBase : 0;
}

int Avm1Engine::swfVersionOf(Avm1Object*)
{
    return movie_.def().version;
}

void Avm1Engine::gotoFrame(Avm1Object* clip, int frame, bool play)
{
    MovieClip* c = clipOf(clip);
    if (!c)
        return;
    // A frame past the end stands for the last one.
    if (frame < 0)
        return;
    const int last = std::max(0, c->frameCount() - 1);
    skipFrameActions_ = frame > last ? c : nullptr;
    c->gotoFrame(std::min(frame, last), play);
    skipFrameActions_ = nullptr;
}

bool Avm1Engine::gotoLabel(Avm1Object* clip, const std::string& label, bool play)
{
    MovieClip* c = clipOf(clip);
    return c && c->gotoLabel(label, play);
}

void Avm1Engine::play(Avm1Object* clip)
{
    if (MovieClip* c = clipOf(clip))
        c->play();
}

void Avm1Engine::stop(Avm1Object* clip)
{
    if (MovieClip* c = clipOf(clip))
        c->stop();
}

void Avm1Engine::callFrame(Avm1Object* clip, int frame)
{
    MovieClip* c = clipOf(clip);
    if (!c || !c->timeline() || frame < 0 || frame >= static_cast<int>(c->timeline()->frames.size()))
        return;
    for (const ActionBlock& b : c->timeline()->frames[static_cast<size_t>(frame)].actions)
        vm_.runActions(codeFor(b.bytes, c), clip);
}

int Avm1Engine::frameOfLabel(Avm1Object* clip, const std::string& label)
{
    MovieClip* c = clipOf(clip);
    return c && c->timeline() ? c->timeline()->labelFrame(label) : -1;
}

Avm1Object* Avm1Engine::place(MovieClip* parent, std::unique_ptr<DisplayObject> obj, const std::string& name,
                              int depth, Avm1Object* init)
{
    if (!parent || !obj)
        return nullptr;
    obj->name = name;
    obj->scriptCreated = true;
    DisplayObject* raw = parent->attachChild(std::move(obj), depth + kScriptDepthBase);
    if (!raw)
        return nullptr;
    // The clip's first frame is in place (its children exist) before its
    // class constructor runs.
    if (raw->type() == DisplayObject::Type::Sprite)
        static_cast<MovieClip*>(raw)->enterFirstFrame();
    placingInit_ = init;
    objectPlaced(*raw);
    placingInit_ = nullptr;
    return objectFor(raw);
}

Avm1Object* Avm1Engine::duplicateClip(Avm1Object* clip, const std::string& name, int depth, Avm1Object* init)
{
    DisplayObject* src = displayOf(clip);
    if (!src || !src->parentClip() || depth < kMinScriptDepth || depth > kMaxScriptDepth)
        return nullptr;
    std::unique_ptr<DisplayObject> copy;
    if (src->characterId)
        copy = movie_.instantiate(src->characterId, src->parentClip());
    else
        copy = std::make_unique<MovieClip>(movie_, nullptr);
    if (!copy)
        return nullptr;
    copy->parent = src->parent;
    copy->matrix = src->matrix;
    copy->cxform = src->cxform;
    copy->clipActions = src->clipActions;
    if (src->type() == DisplayObject::Type::Sprite && copy->type() == DisplayObject::Type::Sprite)
        static_cast<MovieClip*>(copy.get())->copyDrawing(static_cast<MovieClip*>(src)->drawingIfAny());
    copy->visible = src->visible;
    copy->scriptTransformed = true;
    return place(src->parentClip(), std::move(copy), name, depth, init);
}

void Avm1Engine::removeClip(Avm1Object* clip)
{
    // Only objects from script depth 0 up to just below the top of the range
    // can be removed by a script.
    DisplayObject* d = displayOf(clip);
    if (!d || !d->parentClip() || d->depth < kScriptDepthBase || d->depth - kScriptDepthBase > kMaxRemovableDepth)
        return;
    if (MovieClip* p = d->parentClip())
        p->removeChild(d->depth);
}

Avm1Object* Avm1Engine::attachMovie(Avm1Object* clip, const std::string& exportName, const std::string& name,
                                    int depth, Avm1Object* init)
{
    MovieClip* parent = clipOf(clip);
    if (!parent || depth < kMinScriptDepth || depth > kMaxScriptDepth)
        return nullptr;
    uint16_t id = 0;
    for (const auto& [n, i] : movie_.def().exports)
        if (avm1::equalsIgnoreCase(n, exportName)) {
            id = i;
            break;
        }
    if (!id)
        return nullptr;
    auto obj = movie_.instantiate(id, parent);
    if (!obj)
        return nullptr;
    obj->parent = parent;
    return place(parent, std::move(obj), name, depth, init);
}

Avm1Object* Avm1Engine::createEmptyMovieClip(Avm1Object* clip, const std::string& name, int depth)
{
    MovieClip* parent = clipOf(clip);
    if (!parent)
        return nullptr;
    auto obj = std::make_unique<MovieClip>(movie_, nullptr);
    obj->parent = parent;
    return place(parent, std::move(obj), name, depth);
}

void Avm1Engine::swapDepths(Avm1Object* clip, int depth)
{
    DisplayObject* d = displayOf(clip);
    MovieClip* p = d ? d->parentClip() : nullptr;
    if (!p || depth < kMinScriptDepth || depth > kMaxScriptDepth)
        return;
    DisplayObject* other = p->childAtDepth(depth + kScriptDepthBase);
    p->swapDepths(d->depth, depth + kScriptDepthBase);
    // The timeline keeps acting on the depths it owns (below 0), on whatever
    // stands there (its placements no longer move the clip that moved); a
    // timeline object moved to a script depth leaves its hands, and comes back
    // to them with a move back.
    d->scriptTransformed = true;
    for (DisplayObject* o : {d, other}) {
        if (!o || (o->scriptCreated && !o->depthSwapped))
            continue;
        o->depthSwapped = true;
        o->scriptCreated = o->depth >= kScriptDepthBase;
    }
}

Avm1Object* Avm1Engine::childAtDepth(Avm1Object* clip, int depth)
{
    MovieClip* c = clipOf(clip);
    DisplayObject* d = c ? c->childAtDepth(depth + kScriptDepthBase) : nullptr;
    if (!d)
        return nullptr;
    // A shape or static text answers with the clip that holds it.
    return isScriptable(d) ? objectFor(d) : clip;
}

int Avm1Engine::nextHighestDepth(Avm1Object* clip)
{
    MovieClip* c = clipOf(clip);
    return c ? std::max(0, c->nextHighestDepth() - kScriptDepthBase) : 0;
}

}  // namespace player
