#include "player/avm2/Avm2Engine.h"

#include "player/avm2/Avm2Builtins.h"
#include "player/avm2/Avm2ClassObject.h"
#include "player/avm2/Avm2DisplayObject.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2Utf.h"
#include "player/display/Movie.h"
#include "player/display/MovieClip.h"

#include <algorithm>

namespace player {

namespace {
// Frame scripts that queue further frame scripts (gotos) stop after this many in one frame.
constexpr int kMaxFrameScriptsPerTick = 10000;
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
    });
}

Avm2Engine::~Avm2Engine()
{
    for (auto& [d, o] : objects_)
        o->display = nullptr;
    objects_.clear();
}

void Avm2Engine::beginTick() { }

void Avm2Engine::endTick()
{
    runQueue();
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
    if (it != objects_.end() && it->second->frameScripts.count(frame))
        queueFrameScript(it->second, frame);
}

void Avm2Engine::objectRemoved(DisplayObject& obj)
{
    auto it = objects_.find(&obj);
    if (it != objects_.end()) {
        it->second->display = nullptr;
        objects_.erase(it);
    }
}

void Avm2Engine::bind(DisplayObject* obj, Avm2DisplayObject* script)
{
    script->display = obj;
    objects_[obj] = script;
}

Avm2DisplayObject* Avm2Engine::objectFor(DisplayObject* obj)
{
    if (!obj)
        return nullptr;
    auto it = objects_.find(obj);
    if (it != objects_.end())
        return it->second;
    if (obj->type() != DisplayObject::Type::Sprite)
        return nullptr;
    Avm2Value cls = vm_.getDefinition(u"flash.display::MovieClip");
    Avm2Object* c = cls.objectOrNull();
    if (!c || c->kind() != Avm2ObjectKind::Class)
        return nullptr;
    Avm2Object* o = vm_.createInstance(static_cast<Avm2ClassObject*>(c));
    auto* d = dynamic_cast<Avm2DisplayObject*>(o);
    if (d)
        bind(obj, d);
    return d;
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
        if (b.symbols)
            linkSymbols(b.classes);
        else
            vm_.loadAbc(b.bytes.data(), b.bytes.size(), (b.flags & 1) != 0);
    }
}

void Avm2Engine::linkSymbols(const std::vector<std::pair<uint16_t, std::string>>& classes)
{
    for (const auto& [id, name] : classes) {
        if (id != 0)
            continue;
        std::u16string qname = avm2utf::fromUtf8(name);
        vm_.runTopLevel([&] {
            Avm2Value c = vm_.getDefinition(qname);
            Avm2Object* co = c.objectOrNull();
            if (!co || co->kind() != Avm2ObjectKind::Class)
                vm_.throwError(Avm2ErrorKind::ReferenceError, 1065, { qname });
            auto* cls = static_cast<Avm2ClassObject*>(co);
            Avm2Value sprite = vm_.getDefinition(u"flash.display::Sprite");
            Avm2Object* so = sprite.objectOrNull();
            if (!so || !cls->isSubclassOf(static_cast<Avm2ClassObject*>(so)))
                vm_.throwError(Avm2ErrorKind::TypeError, 2023, { cls->qualifiedName() + u"$" });
            Avm2Object* o = vm_.createInstance(cls);
            auto* d = dynamic_cast<Avm2DisplayObject*>(o);
            if (!d)
                return;
            Avm2Vm::Root keep(vm_, Avm2Value::object(d));
            bind(&movie_.root(), d);
            vm_.runConstructor(cls, Avm2Value::object(d), nullptr, 0);
        });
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
        Avm2Value fn = it->second;
        vm_.callTopLevel(fn, Avm2Value::object(d.clip), nullptr, 0);
    }
    queue_.clear();
    running_ = false;
}

}  // namespace player
