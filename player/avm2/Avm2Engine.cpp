#include "player/avm2/Avm2Engine.h"

#include "player/avm2/Avm2Builtins.h"
#include "player/avm2/Avm2ClassObject.h"
#include "player/avm2/Avm2DisplayObject.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2Utf.h"
#include "player/display/ButtonObject.h"
#include "player/display/Movie.h"
#include "player/display/MovieClip.h"

#include <algorithm>

namespace player {

namespace {
// Frame scripts that queue further frame scripts (gotos) stop after this many in one frame.
constexpr int kMaxFrameScriptsPerTick = 10000;
// Display objects scripts may hold off the display list.
constexpr size_t kMaxOrphans = 100000;
const Timeline kEmptyTimeline;
}  // namespace

Avm2Engine::Avm2Engine(Movie& movie) : movie_(movie), vm_(movie.def().version)
{
    vm_.host = this;
    vm_.limits().maxRunSeconds = movie.scriptTimeLimit();
    vm_.setTraceSink([this](const std::string& line) { movie_.host().trace(line); });
    vm_.setRootTracer([this](Avm2Heap& heap) {
        for (auto& [d, o] : objects_)
            heap.mark(o);
        for (auto& q : queue_)
            heap.mark(q.clip);
        for (auto& [t, list] : broadcasters_)
            for (auto* o : list)
                heap.mark(o);
        heap.mark(stage_);
    });
}

Avm2Engine::~Avm2Engine()
{
    for (auto& [d, o] : objects_)
        o->display = nullptr;
    objects_.clear();
    orphans_.clear();
}

void Avm2Engine::beginTick() { }

void Avm2Engine::endTick()
{
    if (running_)
        return;
    running_ = true;
    if (movie_.tickCount() > 0)
        broadcast(u"enterFrame");
    if (!rootConstructed_) {
        rootConstructed_ = true;
        construct(&movie_.root());
    }
    // Objects the timeline placed this frame, outermost first.
    for (int round = 0; round < 64 && !pending_.empty(); ++round) {
        std::vector<DisplayObject*> placed;
        placed.swap(pending_);
        for (DisplayObject* obj : placed) {
            if (objects_.count(obj) && static_cast<Avm2DisplayObject*>(objects_[obj])->constructed)
                continue;
            DisplayObject* top = obj;
            while (top->parent && top->parent != &movie_.root()) {
                auto it = objects_.find(top->parent);
                if (it != objects_.end() && it->second->constructed)
                    break;
                top = top->parent;
            }
            construct(top);
            construct(obj);
        }
    }
    broadcast(u"frameConstructed");
    running_ = false;
    runQueue();
    broadcast(u"exitFrame");
    // The frame clock: the timers of flash.utils fall due by frames, not by the wall.
    frameClockMs_ += 1000.0 / std::max(1.0, movie_.def().frameRate);
    runDueTimers(vm_, frameClockMs_);
}

void Avm2Engine::frameEntered(MovieClip& clip, int frame)
{
    if (&clip == &movie_.root() && !loadedFrames_.count(frame)) {
        loadedFrames_.insert(frame);
        loadFrame(frame);
    }
    auto it = objects_.find(&clip);
    if (it != objects_.end() && it->second->constructed && it->second->frameScripts.count(frame))
        queueFrameScript(it->second, frame);
}

void Avm2Engine::objectPlaced(DisplayObject& obj)
{
    pending_.push_back(&obj);
}

void Avm2Engine::forgetSubtree(DisplayObject* obj)
{
    forgetMouse(obj);
    auto it = objects_.find(obj);
    if (it != objects_.end()) {
        it->second->display = nullptr;
        objects_.erase(it);
    }
    pending_.erase(std::remove(pending_.begin(), pending_.end(), obj), pending_.end());
    // Children go with their parent, whatever kind of container it is.
    if (obj->type() == DisplayObject::Type::Sprite)
        for (auto& [d, c] : static_cast<MovieClip*>(obj)->children())
            forgetSubtree(c.get());
    else if (obj->type() == DisplayObject::Type::Button)
        for (auto& [d, c] : static_cast<ButtonObject*>(obj)->children())
            forgetSubtree(c.get());
}

void Avm2Engine::objectRemoved(DisplayObject& obj)
{
    forgetSubtree(&obj);
}

void Avm2Engine::bind(DisplayObject* obj, Avm2DisplayObject* script)
{
    script->display = obj;
    objects_[obj] = script;
}

DisplayObject* Avm2Engine::displayOf(const Avm2Value& v)
{
    Avm2Object* o = v.objectOrNull();
    if (!o || o->kind() != Avm2ObjectKind::Display)
        return nullptr;
    return static_cast<Avm2DisplayObject*>(o)->display;
}

Avm2ClassObject* Avm2Engine::classFor(DisplayObject* obj)
{
    auto classNamed = [&](std::u16string_view n) -> Avm2ClassObject* {
        Avm2Value c = vm_.getDefinition(n);
        Avm2Object* co = c.objectOrNull();
        return co && co->kind() == Avm2ObjectKind::Class ? static_cast<Avm2ClassObject*>(co) : nullptr;
    };
    Avm2ClassObject* linked = nullptr;
    std::u16string linkName;
    if (obj == &movie_.root()) {
        linkName = documentClass_;
    } else if (obj->characterId) {
        auto it = symbolClasses_.find(obj->characterId);
        if (it != symbolClasses_.end())
            linkName = it->second;
    }
    if (!linkName.empty()) {
        vm_.runTopLevel([&] {
            linked = classNamed(linkName);
            if (!linked)
                vm_.throwError(Avm2ErrorKind::ReferenceError, 1065, { linkName });
            Avm2ClassObject* need = classNamed(obj == &movie_.root() ? u"flash.display::Sprite" : u"flash.display::DisplayObject");
            if (need && !linked->isSubclassOf(need)) {
                std::u16string n = linked->qualifiedName() + u"$";
                linked = nullptr;
                vm_.throwError(Avm2ErrorKind::TypeError, obj == &movie_.root() ? 2023 : 2022, { n });
            }
        });
        if (linked)
            return linked;
    }
    switch (obj->type()) {
    case DisplayObject::Type::Sprite:
        return classNamed(u"flash.display::MovieClip");
    case DisplayObject::Type::Shape:
    case DisplayObject::Type::Morph:
        return classNamed(u"flash.display::Shape");
    case DisplayObject::Type::Button:
        return classNamed(u"flash.display::SimpleButton");
    default:
        return classNamed(u"flash.display::DisplayObject");
    }
}

Avm2DisplayObject* Avm2Engine::objectFor(DisplayObject* obj)
{
    if (!obj)
        return nullptr;
    auto it = objects_.find(obj);
    if (it != objects_.end())
        return it->second;
    Avm2ClassObject* cls = classFor(obj);
    if (!cls)
        return nullptr;
    Avm2Object* o = nullptr;
    vm_.runTopLevel([&] { o = vm_.createInstance(cls); });
    if (!o || o->kind() != Avm2ObjectKind::Display)
        return nullptr;
    auto* d = static_cast<Avm2DisplayObject*>(o);
    bind(obj, d);
    return d;
}

void Avm2Engine::construct(DisplayObject* obj)
{
    Avm2DisplayObject* s = objectFor(obj);
    if (!s || s->constructed)
        return;
    s->constructed = true;
    Avm2ClassObject* cls = s->instanceClass();
    Avm2Value self = Avm2Value::object(s);
    vm_.runTopLevel([&] {
        Avm2Vm::Root keep(vm_, self);
        vm_.runConstructor(cls, self, nullptr, 0);
    });
    // A clip that registered a frame script for the frame it shows runs it this frame.
    if (s->display && s->display->type() == DisplayObject::Type::Sprite) {
        int f = static_cast<MovieClip*>(s->display)->currentFrame();
        if (s->frameScripts.count(f))
            queueFrameScript(s, f);
    }
    // A timeline object hears that it was added once it is constructed.
    if (s->display && !s->display->scriptCreated && s->display != &movie_.root() && s->display->parent)
        announceAdded(s->display);
}

void Avm2Engine::constructChildren(DisplayObject* parent)
{
    if (!parent || parent->type() != DisplayObject::Type::Sprite)
        return;
    auto ps = objects_.find(parent);
    std::vector<DisplayObject*> kids = childrenOf(parent);
    for (DisplayObject* c : kids) {
        Avm2DisplayObject* cs = objectFor(c);
        if (!cs || c->name.empty() || c->generatedName || c->scriptCreated || ps == objects_.end())
            continue;
        Avm2Value parentValue = Avm2Value::object(ps->second);
        Avm2Value childValue = Avm2Value::object(cs);
        Avm2String* n = vm_.intern(avm2utf::fromUtf8(c->name));
        vm_.runTopLevel([&] {
            // A sealed parent without a variable of that name cannot take it (#1056).
            const Avm2Traits* t = ps->second->traits();
            Avm2Multiname mn = vm_.publicName(n);
            if ((t && t->find(mn).found()) || ps->second->isDynamic())
                vm_.setProperty(parentValue, mn, childValue);
            else
                vm_.throwError(Avm2ErrorKind::ReferenceError, 1056, { std::u16string(n->view()), ps->second->instanceClass()->dottedName() });
        });
    }
    for (DisplayObject* c : kids)
        if (objects_.count(c) || c->type() == DisplayObject::Type::Sprite)
            construct(c);
}

uint16_t Avm2Engine::symbolOf(Avm2ClassObject* cls)
{
    for (Avm2ClassObject* c = cls; c && c->unit; c = c->base) {
        std::u16string dotted = c->dottedName();
        for (const auto& [id, name] : symbolClasses_)
            if (name == dotted)
                return id;
    }
    return 0;
}

DisplayObject* Avm2Engine::makeDisplay(Avm2DisplayObject* script)
{
    if (orphans_.size() >= kMaxOrphans)
        vm_.throwError(Avm2ErrorKind::Error, 1000);
    // A class linked to a symbol makes an instance of the symbol (with its timeline).
    std::unique_ptr<DisplayObject> obj;
    if (uint16_t id = symbolOf(script->instanceClass()))
        obj = movie_.instantiate(id, nullptr);
    // Only movie clip symbols come with their content; other linked classes start empty.
    if (obj && obj->type() != DisplayObject::Type::Sprite)
        obj.reset();
    if (!obj)
        obj = std::make_unique<MovieClip>(movie_, &kEmptyTimeline);
    obj->scriptCreated = true;
    obj->bornTick = movie_.tickCount();
    obj->name = "instance" + std::to_string(movie_.nextInstanceNumber());
    DisplayObject* raw = obj.get();
    orphans_[raw] = std::move(obj);
    bind(raw, script);
    vm_.heap().noteGrowth(1024);
    if (raw->type() == DisplayObject::Type::Sprite)
        static_cast<MovieClip*>(raw)->enterFirstFrame();
    return raw;
}

void Avm2Engine::dispatchSimple(DisplayObject* obj, const char16_t* type, bool bubbles)
{
    auto it = objects_.find(obj);
    if (it == objects_.end())
        return;
    Avm2Value target = Avm2Value::object(it->second);
    vm_.runTopLevel([&] {
        Avm2Value eventClass = vm_.getDefinition(u"flash.events::Event");
        Avm2Value a[2] = { Avm2Value::string(vm_.intern(std::u16string_view(type))), Avm2Value::boolean(bubbles) };
        Avm2Value event = vm_.construct(eventClass, a, 2);
        Avm2Vm::Root keep(vm_, event);
        dispatchEvent(vm_, target, event);
    });
}

void Avm2Engine::announceAdded(DisplayObject* obj)
{
    dispatchSimple(obj, u"added", true);
    if (onStage(obj)) {
        std::vector<DisplayObject*> all { obj };
        for (size_t i = 0; i < all.size(); ++i)
            for (DisplayObject* c : childrenOf(all[i]))
                all.push_back(c);
        for (DisplayObject* o : all)
            dispatchSimple(o, u"addedToStage", false);
    }
}

std::vector<DisplayObject*> Avm2Engine::childrenOf(DisplayObject* parent)
{
    std::vector<DisplayObject*> out;
    if (parent && parent->type() == DisplayObject::Type::Sprite)
        for (auto& [d, c] : static_cast<MovieClip*>(parent)->children())
            out.push_back(c.get());
    return out;
}

bool Avm2Engine::addChild(DisplayObject* parent, DisplayObject* child, int index)
{
    if (!parent || !child || parent->type() != DisplayObject::Type::Sprite)
        return false;
    auto* p = static_cast<MovieClip*>(parent);
    std::unique_ptr<DisplayObject> owned;
    auto orphan = orphans_.find(child);
    if (orphan != orphans_.end()) {
        owned = std::move(orphan->second);
        orphans_.erase(orphan);
    } else if (MovieClip* old = child->parentClip()) {
        owned = old->detachChild(child->depth);
    }
    if (!owned)
        return false;
    std::vector<DisplayObject*> kids = childrenOf(p);
    int depth;
    if (index < 0 || index >= static_cast<int>(kids.size())) {
        depth = std::max(p->nextHighestDepth(), kids.empty() ? 0 : kids.back()->depth + 1);
    } else {
        // Make room: every child from the index on moves one depth up (the top one first).
        depth = kids[static_cast<size_t>(index)]->depth;
        for (size_t i = kids.size(); i-- > static_cast<size_t>(index);)
            p->swapDepths(kids[i]->depth, kids[i]->depth + 1);
    }
    owned->scriptCreated = true;
    DisplayObject* raw = p->attachChild(std::move(owned), depth);
    announceAdded(raw);
    return true;
}

void Avm2Engine::removeChild(DisplayObject* child)
{
    MovieClip* p = child ? child->parentClip() : nullptr;
    if (!p)
        return;
    dispatchSimple(child, u"removed", true);
    if (onStage(child))
        dispatchSimple(child, u"removedFromStage", false);
    std::unique_ptr<DisplayObject> owned = p->detachChild(child->depth);
    if (owned)
        orphans_[owned.get()] = std::move(owned);
}

Avm2DisplayObject* Avm2Engine::stage()
{
    if (!stage_) {
        Avm2Value c = vm_.getDefinition(u"flash.display::Stage");
        Avm2Object* co = c.objectOrNull();
        if (co && co->kind() == Avm2ObjectKind::Class) {
            Avm2Object* o = vm_.createInstance(static_cast<Avm2ClassObject*>(co));
            if (o->kind() == Avm2ObjectKind::Display) {
                stage_ = static_cast<Avm2DisplayObject*>(o);
                stage_->isStage = true;
                stage_->constructed = true;
            }
        }
    }
    return stage_;
}

bool Avm2Engine::onStage(DisplayObject* obj)
{
    for (DisplayObject* p = obj; p; p = p->parent)
        if (p == &movie_.root())
            return true;
    return false;
}

void Avm2Engine::listenBroadcast(Avm2DisplayObject* dispatcher, const std::u16string& type)
{
    auto& list = broadcasters_[type];
    if (std::find(list.begin(), list.end(), dispatcher) == list.end())
        list.push_back(dispatcher);
}

void Avm2Engine::broadcast(const char16_t* type)
{
    auto it = broadcasters_.find(type);
    if (it == broadcasters_.end() || it->second.empty())
        return;
    std::vector<Avm2DisplayObject*> targets = it->second;
    vm_.runTopLevel([&] {
        Avm2Value eventClass = vm_.getDefinition(u"flash.events::Event");
        Avm2Value typeName = Avm2Value::string(vm_.intern(std::u16string_view(type)));
        Avm2Value event = vm_.construct(eventClass, &typeName, 1);
        Avm2Vm::Root keep(vm_, event);
        for (Avm2DisplayObject* t : targets)
            dispatchEvent(vm_, Avm2Value::object(t), event);
    });
    // Dispatchers that no longer listen leave the broadcast.
    auto& list = broadcasters_[type];
    list.erase(std::remove_if(list.begin(), list.end(), [&](Avm2DisplayObject* d) {
        auto l = d->listeners.find(type);
        return l == d->listeners.end() || l->second.empty();
    }), list.end());
}

void Avm2Engine::queueFrameScript(Avm2DisplayObject* clip, int frame)
{
    queue_.push_back({ clip, frame });
}

void Avm2Engine::loadFrame(int frame)
{
    const Timeline& tl = movie_.def().timeline;
    if (frame < 0 || frame >= tl.frameCount())
        return;
    for (const AbcBlock& b : tl.frames[static_cast<size_t>(frame)].abc) {
        if (b.symbols) {
            for (const auto& [id, name] : b.classes) {
                std::u16string n = avm2utf::fromUtf8(name);
                if (id == 0)
                    documentClass_ = n;
                else
                    symbolClasses_[id] = n;
            }
        } else {
            vm_.loadAbc(b.bytes.data(), b.bytes.size(), (b.flags & 1) != 0);
        }
    }
}

void Avm2Engine::runQueue()
{
    if (running_)
        return;
    running_ = true;
    int budget = kMaxFrameScriptsPerTick;
    while (!queue_.empty() && budget-- > 0) {
        Due d = queue_.front();
        queue_.pop_front();
        auto it = d.clip->frameScripts.find(d.frame);
        if (it == d.clip->frameScripts.end())
            continue;
        // A clip that moved on before its script ran skips it.
        if (d.clip->display && d.clip->display->type() == DisplayObject::Type::Sprite
            && static_cast<MovieClip*>(d.clip->display)->currentFrame() != d.frame)
            continue;
        Avm2Value fn = it->second;
        vm_.callTopLevel(fn, Avm2Value::object(d.clip), nullptr, 0);
    }
    queue_.clear();
    running_ = false;
}

}  // namespace player
