#include "player/avm2/Avm2Engine.h"

#include "player/avm2/Avm2ArrayObject.h"
#include "player/avm2/Avm2ClassObject.h"
#include "player/avm2/Avm2DisplayObject.h"
#include "player/avm2/Avm2FlashClasses.h"
#include "player/avm2/Avm2LoaderInfoObject.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2Utf.h"
#include "player/display/Movie.h"
#include "player/display/MovieClip.h"

namespace player {

Avm2Engine::Avm2Engine(Movie& movie) : movie_(movie), vm_(movie.def().version)
{
    vm_.host = this;
    vm_.limits().maxRunSeconds = movie.scriptTimeLimit();
    // The movie's memory budget holds for its objects, texts and bitmaps.
    if (movie.scriptMemoryLimit() > 0)
        vm_.limits().maxHeapBytes = movie.scriptMemoryLimit();
    vm_.setStopSink([this](const std::string& why) { movie_.stopScripts(why); });
    vm_.setTraceSink([this](const std::string& line) { movie_.host().trace(line); });
    vm_.setRootTracer([this](Avm2Heap& heap) {
        heap.mark(stage_);
        markTree(heap, &movie_.root());
        if (stageClip_)
            markTree(heap, stageClip_);
        for (const Broadcast& b : broadcasts_) {
            heap.mark(b.type);
            for (Avm2DispatcherObject* d : b.targets)
                heap.mark(d);
        }
        for (Avm2DispatcherObject* t : flashClasses(vm_).timers)
            heap.mark(t);
        for (const PendingLoad& l : loads_) {
            heap.mark(l.loader);
            heap.mark(l.info);
        }
        heap.mark(rootInfo_);
        heap.mark(frameQueue_);
        for (const auto& [v, c] : channels_)
            heap.mark(c);
        for (Avm2DisplayObject* o : { hover_, pressed_, rightPressed_, middlePressed_, lastClick_, focus_, scriptRunning_, dragged_ })
            heap.mark(o);
        for (const Removed& r : removed_) {
            heap.mark(r.obj);
            heap.mark(r.parent);
        }
    });
    flashClasses(vm_).noteListener = &Avm2Engine::noteListenerHook;
    flashClasses(vm_).queueUrlLoad = &Avm2Engine::queueUrlLoadHook;
    flashClasses(vm_).getFocus = &Avm2Engine::focusHook;
    flashClasses(vm_).setFocus = &Avm2Engine::setFocusHook;
    flashClasses(vm_).startDrag = &Avm2Engine::startDragHook;
    movie_.root().name = "root1";
}

Avm2Engine::~Avm2Engine()
{
    // The display lists go before the machine: nothing of theirs may point here after.
    vm_.host = nullptr;
}

void Avm2Engine::markTree(Avm2Heap& heap, const DisplayObject* obj) const
{
    if (!obj)
        return;
    if (Avm2DisplayObject* s = scriptOf(obj))
        heap.mark(s);
    std::vector<DisplayObject*> kids;
    childrenOf(obj, kids);
    for (DisplayObject* c : kids)
        markTree(heap, c);
}

void Avm2Engine::noteListenerHook(Avm2Vm& vm, Avm2DispatcherObject* d, Avm2String* type)
{
    if (auto* engine = static_cast<Avm2Engine*>(vm.host))
        engine->noteListener(d, type);
}

void Avm2Engine::noteListener(Avm2DispatcherObject* d, Avm2String* type)
{
    // Only display objects hear broadcast events.
    if (d->kind() != avm2kind::Display)
        return;
    static const char* const kBroadcast[] = { "enterFrame", "exitFrame", "frameConstructed", "render", "activate",
        "deactivate" };
    bool isBroadcast = false;
    for (const char* b : kBroadcast)
        if (type == vm_.name(b))
            isBroadcast = true;
    if (!isBroadcast)
        return;
    for (Broadcast& b : broadcasts_) {
        if (b.type == type) {
            for (Avm2DispatcherObject* t : b.targets)
                if (t == d)
                    return;
            b.targets.push_back(d);
            return;
        }
    }
    broadcasts_.push_back({ type, { d } });
}

void Avm2Engine::noteChannel(Avm2DispatcherObject* channel, int voice)
{
    if (channels_.size() < 4096)
        channels_[voice] = channel;
}

void Avm2Engine::stopChannel(int voice)
{
    movie_.sound().stopVoice(voice);
    channels_.erase(voice);
}

void Avm2Engine::runChannels()
{
    if (channels_.empty())
        return;
    std::vector<int> ended = movie_.sound().takeEnded();
    vm_.runTopLevel([&] {
        for (int v : ended) {
            auto it = channels_.find(v);
            if (it == channels_.end())
                continue;
            Avm2DispatcherObject* c = it->second;
            channels_.erase(it);
            Avm2Vm::Root keep(vm_, Avm2Value::object(c));
            soundChannelEnded(vm_, c);
        }
    });
}

// --- the timeline's seam

void Avm2Engine::frameEntered(MovieClip& clip, int frame)
{
    if (isMovieRoot(clip))
        loadFramesUpTo(frame, &clip.definition());
    if (Avm2DisplayObject* o = scriptOf(&clip)) {
        o->frameScriptDue = true;
        o->enteredTick = movie_.tickCount();
    }
}

void Avm2Engine::objectPlaced(DisplayObject& obj)
{
    placed_.insert(obj.serial);
    timelineMade_.insert(obj.serial);
    // Clips, buttons and text fields get their script object at once (their
    // construction waits for the construct step or their parent's super()).
    switch (obj.type()) {
    case DisplayObject::Type::Sprite:
    case DisplayObject::Type::Button:
    case DisplayObject::Type::EditText:
        objectFor(&obj);
        break;
    default:
        if (symbolClass(obj.characterId, &definitionOf(&obj)))
            objectFor(&obj);
        break;
    }
}

void Avm2Engine::objectRemoved(DisplayObject& obj)
{
    // An object that goes before it was constructed hears nothing of it.
    const bool unconstructed = waitsForConstruction(&obj);
    placed_.erase(obj.serial);
    Avm2DisplayObject* o = scriptOf(&obj);
    if (!o && !unconstructed && obj.parent) {
        // An object of no script object yet still tells its parents that listen.
        Avm2String* removed = vm_.name("removed");
        int n = 0;
        for (Avm2DispatcherObject* p = scriptOf(obj.parent); p && n < 4096; p = p->eventParent(vm_), ++n)
            if (p->hasListeners(removed)) {
                o = objectFor(&obj);
                break;
            }
    }
    if (!o || unconstructed)
        return;
    removed_.push_back({ o, parentOf(&obj), onStage(obj.parent), obj.name });
}

void Avm2Engine::releaseRemoved(std::unique_ptr<DisplayObject> obj)
{
    if (Avm2DisplayObject* o = scriptOf(obj.get()))
        o->adopt(std::move(obj));
}

void Avm2Engine::objectDestroyed(DisplayObject& obj)
{
    placed_.erase(obj.serial);
    timelineMade_.erase(obj.serial);
    if (Avm2DisplayObject* o = scriptOf(&obj)) {
        o->display = nullptr;
        obj.scriptObject = nullptr;
    }
}

bool Avm2Engine::madeByTimeline(const DisplayObject* obj) const
{
    if (!obj)
        return false;
    if (obj->type() == DisplayObject::Type::Sprite && isMovieRoot(*static_cast<const MovieClip*>(obj)))
        return true;
    return timelineMade_.count(obj->serial) > 0;
}

bool Avm2Engine::waitsForConstruction(const DisplayObject* obj) const
{
    if (!obj || !placed_.count(obj->serial))
        return false;
    Avm2DisplayObject* s = scriptOf(obj);
    return !s || !s->constructed;
}

void Avm2Engine::framesApplied(MovieClip& clip)
{
    if (&clip != timelineClip_)
        return;
    timelineClip_ = nullptr;
    Avm2DisplayObject* self = objectFor(&clip);
    Avm2Vm::Root keep(vm_, self ? Avm2Value::object(self) : Avm2Value::null());
    flushRemoved();
}

void Avm2Engine::moveTimeline(MovieClip& clip, int frame, bool play)
{
    MovieClip* outer = timelineClip_;
    timelineClip_ = &clip;
    if (frame == -1)
        clip.advance();
    else if (frame == -2)
        clip.enterFirstFrame();

    else
        clip.gotoFrame(frame, play);
    timelineClip_ = outer;
}

// --- code of the frames

bool Avm2Engine::isMovieRoot(const MovieClip& clip) const
{
    return &clip == &movie_.root() || (clip.loadedMovie() && clip.timeline() == &clip.loadedMovie()->timeline);
}

const MovieDef& Avm2Engine::definitionOf(const DisplayObject* obj)
{
    if (!obj)
        return movie_.def();
    if (obj->type() == DisplayObject::Type::Sprite)
        return static_cast<const MovieClip*>(obj)->definition();
    if (const MovieClip* p = obj->parentClip())
        return p->definition();
    return movie_.def();
}

void Avm2Engine::loadFramesUpTo(int frame, const MovieDef* def)
{
    if (!def)
        def = &movie_.def();
    const int n = def->timeline.frameCount();
    for (int f = 0; f <= frame && f < n; ++f)
        if (!loadedFrames_.count({ def, f })) {
            loadedFrames_.insert({ def, f });
            loadFrame(*def, f);
        }
}

void Avm2Engine::loadFrame(const MovieDef& def, int frame)
{
    const Timeline& tl = def.timeline;
    if (frame < 0 || frame >= tl.frameCount())
        return;
    for (const AbcBlock& b : tl.frames[static_cast<size_t>(frame)].abc) {
        if (b.symbols)
            linkSymbols(def, b.classes);
        else
            vm_.runTopLevel([&] { vm_.loadAbc(b.bytes.data(), b.bytes.size(), (b.flags & 1) != 0); });
    }
}

void Avm2Engine::linkSymbols(const MovieDef& def, const std::vector<std::pair<uint16_t, std::string>>& classes)
{
    for (const auto& [id, name] : classes) {
        symbolNames_[{ &def, id }] = avm2utf::fromUtf8(name);
        symbolCache_.erase({ &def, id });
        if (id == 0 && &def == &movie_.def())
            documentLinked_ = true;
    }
}

Avm2ClassObject* Avm2Engine::symbolClass(uint16_t id, const MovieDef* def)
{
    if (!def)
        def = &movie_.def();
    auto cached = symbolCache_.find({ def, id });
    if (cached != symbolCache_.end())
        return cached->second;
    auto it = symbolNames_.find({ def, id });
    if (it == symbolNames_.end())
        return nullptr;
    Avm2ClassObject* cls = nullptr;
    vm_.runTopLevel([&] {
        Avm2Object* o = vm_.getDefinition(it->second).objectOrNull();
        if (o && o->kind() == Avm2ObjectKind::Class)
            cls = static_cast<Avm2ClassObject*>(o);
    });
    if (cls)
        symbolCache_[{ def, id }] = cls;
    return cls;
}

}  // namespace player
