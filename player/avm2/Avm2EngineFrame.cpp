// The frame as the Flash Player runs it for ActionScript 3 movies (see
// Avm2Engine.h): enter frame, the enterFrame broadcast, construction,
// frameConstructed, frame scripts, exitFrame; the events of objects put on
// and taken off lists; what a goto of a script runs.

#include "player/avm2/Avm2Engine.h"

#include "player/avm2/Avm2ArrayObject.h"
#include "player/avm2/Avm2Builtins.h"
#include "player/avm2/Avm2ClassObject.h"
#include "player/avm2/Avm2DisplayObject.h"
#include "player/avm2/Avm2Events.h"
#include "player/avm2/Avm2FlashClasses.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2Utf.h"
#include "player/display/ButtonObject.h"
#include "player/display/Movie.h"
#include "player/display/MovieClip.h"

namespace player {

namespace {

// Frame scripts that make further frame scripts due (gotos) stop after this many in one frame.
constexpr int kMaxFrameScriptsPerFrame = 10000;
// Gotos of scripts run inside each other at most this deep; deeper ones wait for the frame.
constexpr int kMaxGotoDepth = 16;

void collectScripts(Avm2Vm& vm, const DisplayObject* obj, Avm2ArrayObject* out)
{
    if (!obj)
        return;
    if (Avm2DisplayObject* s = scriptOf(obj))
        out->push(vm, Avm2Value::object(s));
    std::vector<DisplayObject*> kids;
    Avm2Engine::childrenOf(obj, kids);
    for (DisplayObject* c : kids)
        collectScripts(vm, c, out);
}

}  // namespace

void Avm2Engine::runFrame()
{
    MovieClip& root = movie_.root();
    if (started_) {
        runLoads();
        runChannels();
        vm_.runTopLevel([&] {
            runNetStreams(vm_);
            runSockets(vm_);
        });
    }
    phase_ = Phase::Enter;
    const bool first = !started_;
    if (!started_) {
        started_ = true;
        loadFramesUpTo(0);
        objectFor(&root);
        moveTimeline(root, -2, true);
    } else {
        enterFrames(&root, movie_.tickCount());
        if (stageClip_)
            enterFrames(stageClip_, movie_.tickCount());
        for (MovieClip* orphan : liveOrphans())
            if (movie_.liveObject(orphan->serial) == orphan && !orphan->parent)
                enterFrames(orphan, movie_.tickCount());
    }
    flushRemoved();
    broadcast("enterFrame");
    phase_ = Phase::Construct;
    if (Avm2DisplayObject* r = scriptOf(&root); first || (r && !r->constructed))
        constructDocument();
    vm_.runTopLevel([&] {
        constructTree(&root);
        if (stageClip_)
            constructTree(stageClip_);
        for (MovieClip* orphan : liveOrphans())
            if (movie_.liveObject(orphan->serial) == orphan && !orphan->parent)
                constructTree(orphan);
    });
    broadcast("frameConstructed");
    phase_ = Phase::FrameScripts;
    runAllFrameScripts();
    phase_ = Phase::Exit;
    broadcast("exitFrame");
    flushRemoved();
    // stage.invalidate() asked for "render" before the picture is drawn, to what is on the stage.
    if (flashClasses(vm_).renderDue) {
        flashClasses(vm_).renderDue = false;
        broadcast("render", true);
    }
    phase_ = Phase::Idle;
    finishLoads();
    if (first) {
        // The movie's own LoaderInfo tells of the finished first frame.
        Avm2Value info = rootLoaderInfo();
        if (auto* i = static_cast<Avm2DispatcherObject*>(info.objectOrNull())) {
            vm_.runTopLevel([&] {
                Avm2Events::dispatch(vm_, i, Avm2Events::make(vm_, "init"));
                Avm2Events::dispatch(vm_, i, Avm2Events::make(vm_, "complete"));
            });
        }
    }
    // Timers due by the next frame fire between the two: the movie's clock
    // moves on by one frame's time (the last frame's timers fire too).
    flashClasses(vm_).clockMs += 1000.0 / std::max(1.0, movie_.def().frameRate);
    vm_.runTopLevel([&] { runTimers(vm_); });
    // setTimeout and setInterval calls run on the same clock.
    vm_.runTopLevel([&] { runDueTimers(vm_, flashClasses(vm_).clockMs); });
    vm_.maybeCollect();
}

void Avm2Engine::enterFrames(DisplayObject* obj, uint64_t now)
{
    if (obj->type() == DisplayObject::Type::Button) {
        obj->tick();
        return;
    }
    if (obj->type() != DisplayObject::Type::Sprite)
        return;
    auto* clip = static_cast<MovieClip*>(obj);
    std::vector<DisplayObject*> kids;
    for (const auto& [k, c] : clip->children())
        kids.push_back(c.get());
    // Children before their parent, the last drawn first.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if ((*it)->bornTick != now)
            enterFrames(*it, now);
    if (clip->bornTick == now)
        return;
    if (Avm2DisplayObject* s = scriptOf(clip); s && s->holdTick == now)
        return;
    if (isMovieRoot(*clip) && clip->playing() && clip->frameCount() > 1) {
        int next = clip->currentFrame() + 1;
        loadFramesUpTo(next >= clip->frameCount() ? 0 : next, &clip->definition());
    }
    moveTimeline(*clip, -1, true);
    if (Avm2DisplayObject* s = scriptOf(clip); s && onStage(clip) && madeByTimeline(clip))
        s->started = true;
}

void Avm2Engine::constructTree(DisplayObject* obj)
{
    if (!obj || (obj->type() != DisplayObject::Type::Sprite && obj->type() != DisplayObject::Type::Button))
        return;
    Avm2DisplayObject* s = scriptOf(obj);
    if (obj->type() == DisplayObject::Type::Sprite) {
        if (s && s->constructed)
            constructChildren(s);
        else if (obj == stageClip_ && stage_)
            constructChildren(stage_);
    }
    std::vector<DisplayObject*> kids;
    childrenOf(obj, kids);
    std::vector<uint64_t> serials;
    for (DisplayObject* c : kids)
        if (c->type() == DisplayObject::Type::Sprite || c->type() == DisplayObject::Type::Button)
            serials.push_back(c->serial);
    for (uint64_t serial : serials) {
        DisplayObject* c = movie_.liveObject(serial);
        if (c && c->parent == obj)
            constructTree(c);
    }
}

void Avm2Engine::runAllFrameScripts()
{
    int budget = kMaxFrameScriptsPerFrame;
    // Scripts made due while the frame scripts run (gotos in SWF 9) run in further passes.
    for (int pass = 0; pass < 64 && budget > 0; ++pass) {
        bool ran = false;
        vm_.runTopLevel([&] {
            // The clips due with a script, parents first; scripts added for a
            // due frame while these run queue after them.
            Avm2ArrayObject* tree = vm_.newArray();
            Avm2Vm::Root keepTree(vm_, Avm2Value::object(tree));
            collectScripts(vm_, &movie_.root(), tree);
            if (stageClip_)
                collectScripts(vm_, stageClip_, tree);
            for (MovieClip* orphan : liveOrphans())
                collectScripts(vm_, orphan, tree);
            Avm2ArrayObject* all = vm_.newArray();
            Avm2Vm::Root keep(vm_, Avm2Value::object(all));
            for (uint32_t i = 0; i < tree->length(); ++i) {
                auto* o = static_cast<Avm2DisplayObject*>(tree->get(i).asObject());
                if (o->frameScriptDue && o->display && o->display->type() == DisplayObject::Type::Sprite
                    && o->frameScripts.count(static_cast<MovieClip*>(o->display)->currentFrame())) {
                    all->push(vm_, Avm2Value::object(o));
                    all->push(vm_, Avm2Value::boolean(false));
                }
            }
            Avm2ArrayObject* outerQueue = frameQueue_;
            frameQueue_ = all;
            struct Restore {
                Avm2ArrayObject*& slot;
                Avm2ArrayObject* was;
                ~Restore() { slot = was; }
            } restore { frameQueue_, outerQueue };
            // Entries are (clip, given while the scripts ran) pairs; given ones run even when
            // the clip ran a script of the frame already.
            for (uint32_t i = 0; i + 1 < all->length() && budget > 0; i += 2) {
                auto* o = static_cast<Avm2DisplayObject*>(all->get(i).asObject());
                const bool given = vm_.toBoolean(all->get(i + 1));
                if (given) {
                    // A goto's scripts that ran the clip's script since took its place.
                    if (o->givenRuns <= 0)
                        continue;
                    --o->givenRuns;
                } else if (!o->frameScriptDue) {
                    continue;
                }
                if (!o->display || o->display->type() != DisplayObject::Type::Sprite)
                    continue;
                if (outerQueue && !given)
                    o->givenRuns = 0;
                // From SWF 10 a clip a frame script made in this tick that runs its
                // first script now moves on in the next tick.
                if (vm_.swfVersion() >= 10 && o->madeByFrameScript && o->holdTick == movie_.tickCount() + 1)
                    o->holdTick = ~uint64_t { 0 };
                o->frameScriptDue = false;
                auto* clip = static_cast<MovieClip*>(o->display);
                auto it = o->frameScripts.find(clip->currentFrame());
                if (it == o->frameScripts.end())
                    continue;
                --budget;
                ran = true;
                Avm2Value fn = it->second;
                Avm2Vm::Root f(vm_, fn);
                Avm2DisplayObject* outer = scriptRunning_;
                scriptRunning_ = o;
                struct Running {
                    Avm2DisplayObject* clip;
                    explicit Running(Avm2DisplayObject* c) : clip(c) { ++clip->scriptsRunning; }
                    ~Running() { --clip->scriptsRunning; }
                };
                {
                    Running running(o);
                    try {
                        vm_.call(fn, Avm2Value::object(o), nullptr, 0);
                    } catch (const Avm2Exception& e) {
                        Avm2Vm::Root k(vm_, e.value);
                        vm_.trace(vm_.uncaughtText(e.value));
                    }
                }
                scriptRunning_ = outer;
                // The goto the script asked for of its own clip, now that it ended.
                if (o->scriptsRunning == 0 && o->pendingGoto >= 0) {
                    const int to = o->pendingGoto;
                    o->pendingGoto = -1;
                    if (o->display && o->display->type() == DisplayObject::Type::Sprite) {
                        try {
                            scriptGoto(*static_cast<MovieClip*>(o->display), to, o->pendingPlay);
                        } catch (const Avm2Exception& e) {
                            Avm2Vm::Root k(vm_, e.value);
                            vm_.trace(vm_.uncaughtText(e.value));
                        }
                    }
                }
            }
        });
        if (!ran)
            break;
    }
}

void Avm2Engine::broadcast(std::string_view type, bool onStageOnly)
{
    Avm2String* t = vm_.name(type);
    Broadcast* b = nullptr;
    for (Broadcast& x : broadcasts_)
        if (x.type == t)
            b = &x;
    if (!b || b->targets.empty())
        return;
    vm_.runTopLevel([&] {
        Avm2ArrayObject* list = vm_.newArray(static_cast<uint32_t>(b->targets.size()));
        Avm2Vm::Root keep(vm_, Avm2Value::object(list));
        for (Avm2DispatcherObject* d : b->targets)
            list->push(vm_, Avm2Value::object(d));
        Avm2EventObject* ev = Avm2Events::make(vm_, type);
        Avm2Vm::Root keepEvent(vm_, Avm2Value::object(ev));
        for (uint32_t i = 0; i < list->length(); ++i) {
            auto* d = static_cast<Avm2DispatcherObject*>(list->get(i).asObject());
            if (onStageOnly) {
                auto* o = static_cast<Avm2DisplayObject*>(d);
                if (!o->isStage && (!o->display || !onStage(o->display)))
                    continue;
            }
            if (d->hasListeners(t))
                Avm2Events::dispatchAtTarget(vm_, d, ev);
        }
    });
    // Objects that stopped listening leave the list.
    for (Broadcast& x : broadcasts_) {
        if (x.type != t)
            continue;
        auto& v = x.targets;
        v.erase(std::remove_if(v.begin(), v.end(), [&](Avm2DispatcherObject* d) { return !d->hasListeners(t); }), v.end());
    }
}

void Avm2Engine::sendAdded(DisplayObject* obj, bool deep)
{
    Avm2DisplayObject* o = objectFor(obj);
    if (!o)
        return;
    Avm2Vm::Root keep(vm_, Avm2Value::object(o));
    Avm2Events::dispatch(vm_, o, Avm2Events::make(vm_, "added", true));
    if (!o->display || !onStage(o->display))
        return;
    if (!deep) {
        Avm2Events::dispatch(vm_, o, Avm2Events::make(vm_, "addedToStage"));
        return;
    }
    Avm2ArrayObject* all = vm_.newArray();
    Avm2Vm::Root keepAll(vm_, Avm2Value::object(all));
    collectScripts(vm_, o->display, all);
    for (uint32_t i = 0; i < all->length(); ++i) {
        auto* s = static_cast<Avm2DisplayObject*>(all->get(i).asObject());
        if (s->hasListeners(vm_.name("addedToStage")))
            Avm2Events::dispatch(vm_, s, Avm2Events::make(vm_, "addedToStage"));
    }
}

void Avm2Engine::sendRemoved(DisplayObject* obj)
{
    Avm2DisplayObject* o = objectFor(obj);
    if (!o)
        return;
    Avm2Vm::Root keep(vm_, Avm2Value::object(o));
    Avm2Events::dispatch(vm_, o, Avm2Events::make(vm_, "removed", true));
    if (!o->display || !onStage(o->display))
        return;
    Avm2ArrayObject* all = vm_.newArray();
    Avm2Vm::Root keepAll(vm_, Avm2Value::object(all));
    collectScripts(vm_, o->display, all);
    for (uint32_t i = 0; i < all->length(); ++i) {
        auto* s = static_cast<Avm2DisplayObject*>(all->get(i).asObject());
        // An object that leaves the stage loses the focus.
        if (s == focus_)
            focus_ = nullptr;
        if (s->hasListeners(vm_.name("removedFromStage")))
            Avm2Events::dispatch(vm_, s, Avm2Events::make(vm_, "removedFromStage"));
    }
}

void Avm2Engine::flushRemoved()
{
    if (removed_.empty())
        return;
    vm_.runTopLevel([&] {
        while (!removed_.empty()) {
            Removed r = removed_.front();
            removed_.erase(removed_.begin());
            Avm2Vm::Root keep(vm_, Avm2Value::object(r.obj));
            Avm2Vm::Root keepParent(vm_, r.parent ? Avm2Value::object(r.parent) : Avm2Value::null());
            if (r.parent && !r.name.empty() && !r.parent->isStage) {
                Avm2Multiname mn = vm_.publicName(vm_.intern(avm2utf::fromUtf8(r.name)));
                Avm2Value p = Avm2Value::object(r.parent);
                try {
                    if (vm_.hasProperty(p, mn) && vm_.strictEquals(vm_.getProperty(p, mn), Avm2Value::object(r.obj)))
                        vm_.setProperty(p, mn, Avm2Value::null());
                } catch (const Avm2Exception&) {
                }
            }
            Avm2Events::dispatch(vm_, r.obj, Avm2Events::make(vm_, "removed", true), r.parent);
            if (!r.wasOnStage)
                continue;
            Avm2ArrayObject* all = vm_.newArray();
            Avm2Vm::Root keepAll(vm_, Avm2Value::object(all));
            collectScripts(vm_, r.obj->display, all);
            for (uint32_t i = 0; i < all->length(); ++i) {
                auto* s = static_cast<Avm2DisplayObject*>(all->get(i).asObject());
                if (s->hasListeners(vm_.name("removedFromStage")))
                    Avm2Events::dispatch(vm_, s, Avm2Events::make(vm_, "removedFromStage"));
            }
        }
    });
}

void Avm2Engine::scriptGoto(MovieClip& clip, int frame, bool play)
{
    if (Avm2DisplayObject* self = scriptOf(&clip); self && play)
        self->started = true;
    if (Avm2DisplayObject* self = scriptOf(&clip); self && self->scriptsRunning > 0) {
        self->pendingGoto = frame;
        self->pendingPlay = play;
        return;
    }
    if (isMovieRoot(clip))
        loadFramesUpTo(frame, &clip.definition());
    moveTimeline(clip, frame, play);
    // Even a goto to the frame shown runs what a goto runs.
    afterGoto(clip);
}

void Avm2Engine::frameScriptAdded(Avm2DisplayObject* clip, int frame)
{
    if (!frameQueue_ || clip->enteredTick != movie_.tickCount() || !clip->display
        || clip->display->type() != DisplayObject::Type::Sprite
        || static_cast<MovieClip*>(clip->display)->currentFrame() != frame)
        return;
    // The clip runs the frame's script again after those queued, even when it
    // ran one or is still to run one in this pass.
    frameQueue_->push(vm_, Avm2Value::object(clip));
    frameQueue_->push(vm_, Avm2Value::boolean(true));
    ++clip->givenRuns;
}

void Avm2Engine::afterGoto(MovieClip& clip)
{
    flushRemoved();
    Avm2DisplayObject* self = scriptOf(&clip);
    if (gotoDepth_ >= kMaxGotoDepth)
        return;
    if (vm_.swfVersion() < 10) {
        // SWF 9: the new objects are made at once, except in an enterFrame handler.
        if (self && self->constructed && phase_ != Phase::Enter)
            constructChildren(self);
        return;
    }
    runGotoCycle(clip);
}

void Avm2Engine::runGotoCycle(MovieClip& clip)
{
    Avm2DisplayObject* self = scriptOf(&clip);
    ++gotoDepth_;
    const Phase saved = phase_;
    phase_ = Phase::Construct;
    // A goto inside a constructor makes the clip's own new objects; those waiting
    // elsewhere (siblings of a parent still being constructed) wait on.
    if (saved == Phase::Construct) {
        constructTree(&clip);
    } else {
        constructTree(&movie_.root());
        if (stageClip_)
            constructTree(stageClip_);
        if (!onStage(&clip) && self && self->constructed)
            constructChildren(self);
    }
    broadcast("frameConstructed");
    phase_ = Phase::FrameScripts;
    runAllFrameScripts();
    phase_ = Phase::Exit;
    broadcast("exitFrame");
    phase_ = saved;
    --gotoDepth_;
}

}  // namespace player
