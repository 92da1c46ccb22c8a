// A first binding of the display list: Event, EventDispatcher, DisplayObject,
// InteractiveObject, DisplayObjectContainer, Sprite and MovieClip with the
// timeline control scripts use most (stop, play, goto, frames, frame
// scripts). Script objects reach their display object through the engine.

#include "player/avm2/Avm2Builtins.h"

#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2DisplayObject.h"
#include "player/avm2/Avm2Engine.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2Utf.h"
#include "player/avm2/Avm2Vm.h"
#include "player/display/Movie.h"
#include "player/display/MovieClip.h"

#include <cmath>

namespace player {

void Avm2DisplayObject::trace(Avm2Heap& heap) const
{
    Avm2Object::trace(heap);
    for (const auto& [f, fn] : frameScripts)
        heap.markValue(fn);
    for (const auto& [t, list] : listeners)
        for (const auto& l : list)
            heap.markValue(l.fn);
}

namespace {

// --- Event

constexpr uint32_t kEventType = 0, kEventBubbles = 1, kEventCancelable = 2, kEventTarget = 3, kEventCurrent = 4;

Avm2Value eventInit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Object* o = self.objectOrNull();
    if (!o || o->slotCount() < 5)
        return Avm2Value();
    o->slot(kEventType) = vm.coerceString(argAt(args, argc, 0));
    o->slot(kEventBubbles) = Avm2Value::boolean(vm.toBoolean(argAt(args, argc, 1)));
    o->slot(kEventCancelable) = Avm2Value::boolean(vm.toBoolean(argAt(args, argc, 2)));
    return Avm2Value();
}

template <uint32_t Slot>
Avm2Value eventField(Avm2Vm&, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2Object* o = self.objectOrNull();
    return o && o->slotCount() > Slot ? o->slot(Slot) : Avm2Value();
}

Avm2Value eventToString(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2Object* o = self.objectOrNull();
    std::u16string type = o ? std::u16string(vm.toString(o->slot(kEventType))->view()) : u"";
    std::u16string out = u"[Event type=\"" + type + u"\" bubbles=" + std::u16string(vm.toString(o->slot(kEventBubbles))->view())
        + u" cancelable=" + std::u16string(vm.toString(o->slot(kEventCancelable))->view()) + u" eventPhase=2]";
    return Avm2Value::string(vm.newString(std::move(out)));
}

// --- EventDispatcher

Avm2DisplayObject* dispatcherOf(const Avm2Value& v)
{
    Avm2Object* o = v.objectOrNull();
    return o && o->kind() == Avm2ObjectKind::Native ? dynamic_cast<Avm2DisplayObject*>(o) : nullptr;
}

Avm2Value edAdd(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2DisplayObject* d = dispatcherOf(self);
    const Avm2Value& fn = argAt(args, argc, 1);
    if (!fn.isObject())
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { u"listener" });
    if (!d)
        return Avm2Value();
    std::u16string type(vm.toString(argAt(args, argc, 0))->view());
    auto& list = d->listeners[type];
    bool capture = vm.toBoolean(argAt(args, argc, 2));
    for (const auto& l : list)
        if (l.useCapture == capture && vm.strictEquals(l.fn, fn))
            return Avm2Value();
    list.push_back({ fn, capture, vm.toInt32(argAt(args, argc, 3)) });
    return Avm2Value();
}

Avm2Value edRemove(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2DisplayObject* d = dispatcherOf(self);
    if (!d)
        return Avm2Value();
    std::u16string type(vm.toString(argAt(args, argc, 0))->view());
    auto it = d->listeners.find(type);
    if (it == d->listeners.end())
        return Avm2Value();
    bool capture = vm.toBoolean(argAt(args, argc, 2));
    auto& list = it->second;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].useCapture == capture && vm.strictEquals(list[i].fn, argAt(args, argc, 1))) {
            list.erase(list.begin() + static_cast<ptrdiff_t>(i));
            break;
        }
    }
    return Avm2Value();
}

Avm2Value edHas(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2DisplayObject* d = dispatcherOf(self);
    if (!d)
        return Avm2Value::boolean(false);
    auto it = d->listeners.find(std::u16string(vm.toString(argAt(args, argc, 0))->view()));
    return Avm2Value::boolean(it != d->listeners.end() && !it->second.empty());
}

Avm2Value edDispatch(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2DisplayObject* d = dispatcherOf(self);
    const Avm2Value& ev = argAt(args, argc, 0);
    Avm2Object* e = ev.objectOrNull();
    if (!e)
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { u"event" });
    if (!d)
        return Avm2Value::boolean(true);
    std::u16string type = e->slotCount() > kEventType ? std::u16string(vm.toString(e->slot(kEventType))->view()) : u"";
    auto it = d->listeners.find(type);
    if (it == d->listeners.end())
        return Avm2Value::boolean(true);
    if (e->slotCount() > kEventCurrent) {
        e->slot(kEventTarget) = self;
        e->slot(kEventCurrent) = self;
    }
    std::vector<Avm2Value> fns;
    for (const auto& l : it->second)
        if (!l.useCapture)
            fns.push_back(l.fn);
    for (const auto& fn : fns)
        vm.call(fn, Avm2Value::null(), &ev, 1);
    return Avm2Value::boolean(true);
}

Avm2Value edInit(Avm2Vm&, const Avm2Value&, const Avm2Value*, uint32_t)
{
    return Avm2Value();
}

Avm2Object* makeDisplayObject(Avm2Vm& vm, Avm2ClassObject* cls)
{
    return vm.heap().make<Avm2DisplayObject>(cls->instanceTraits.get(), cls->prototype);
}

// --- DisplayObject

DisplayObject* displayOf(const Avm2Value& v)
{
    Avm2DisplayObject* d = dispatcherOf(v);
    return d ? d->display : nullptr;
}

MovieClip* clipOf(const Avm2Value& v)
{
    DisplayObject* d = displayOf(v);
    return d && d->type() == DisplayObject::Type::Sprite ? static_cast<MovieClip*>(d) : nullptr;
}

Avm2Value doGetName(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    DisplayObject* d = displayOf(self);
    return d ? Avm2Value::string(vm.newStringUtf8(d->name)) : Avm2Value::null();
}

Avm2Value doSetName(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    if (DisplayObject* d = displayOf(self))
        d->name = vm.toString(argAt(args, argc, 0))->utf8();
    return Avm2Value();
}

template <double (DisplayObject::*Get)() const>
Avm2Value doGetNumber(Avm2Vm&, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    DisplayObject* d = displayOf(self);
    return Avm2Value::numberOrInt(d ? (d->*Get)() : 0);
}

template <void (DisplayObject::*Set)(double)>
Avm2Value doSetNumber(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    if (DisplayObject* d = displayOf(self)) {
        double v = vm.toNumber(argAt(args, argc, 0));
        if (std::isfinite(v))
            (d->*Set)(v);
    }
    return Avm2Value();
}

Avm2Value doGetAlpha(Avm2Vm&, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    DisplayObject* d = displayOf(self);
    return Avm2Value::number(d ? d->cxform.am / 256.0 : 1.0);
}

Avm2Value doSetAlpha(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    if (DisplayObject* d = displayOf(self))
        d->setAlpha(vm.toNumber(argAt(args, argc, 0)) * 100);
    return Avm2Value();
}

Avm2Value doGetVisible(Avm2Vm&, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    DisplayObject* d = displayOf(self);
    return Avm2Value::boolean(d ? d->visible : true);
}

Avm2Value doSetVisible(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    if (DisplayObject* d = displayOf(self)) {
        d->visible = vm.toBoolean(argAt(args, argc, 0));
        d->movie().invalidate();
    }
    return Avm2Value();
}

Avm2Value doGetParent(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    DisplayObject* d = displayOf(self);
    if (!d || !d->parent)
        return Avm2Value::null();
    auto* engine = static_cast<Avm2Engine*>(vm.host);
    return engine ? Avm2Value::object(engine->objectFor(d->parent)) : Avm2Value::null();
}

Avm2Value doGetRoot(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    DisplayObject* d = displayOf(self);
    auto* engine = static_cast<Avm2Engine*>(vm.host);
    if (!d || !engine)
        return Avm2Value::null();
    return Avm2Value::object(engine->objectFor(&engine->movie().root()));
}

Avm2Value doNull(Avm2Vm&, const Avm2Value&, const Avm2Value*, uint32_t)
{
    return Avm2Value::null();
}

// --- MovieClip

Avm2Value mcStop(Avm2Vm&, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    if (MovieClip* c = clipOf(self))
        c->stop();
    return Avm2Value();
}

Avm2Value mcPlay(Avm2Vm&, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    if (MovieClip* c = clipOf(self))
        c->play();
    return Avm2Value();
}

void gotoFrame(Avm2Vm& vm, const Avm2Value& self, const Avm2Value& where, bool play)
{
    MovieClip* c = clipOf(self);
    if (!c)
        return;
    int frame = -1;
    if (where.isString()) {
        const Timeline* tl = c->timeline();
        frame = tl ? tl->labelFrame(where.asString()->utf8()) : -1;
        if (frame < 0) {
            double d = Avm2Vm::stringToNumber(where.asString()->view());
            if (!std::isfinite(d))
                vm.throwError(Avm2ErrorKind::ArgumentError, 2109, { std::u16string(where.asString()->view()), u"" });
            frame = static_cast<int>(d) - 1;
        }
    } else {
        frame = vm.toInt32(where) - 1;
    }
    c->gotoFrame(std::max(frame, 0), play);
}

Avm2Value mcGotoAndStop(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    gotoFrame(vm, self, argAt(args, argc, 0), false);
    return Avm2Value();
}

Avm2Value mcGotoAndPlay(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    gotoFrame(vm, self, argAt(args, argc, 0), true);
    return Avm2Value();
}

Avm2Value mcNextFrame(Avm2Vm&, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    if (MovieClip* c = clipOf(self))
        c->nextFrame();
    return Avm2Value();
}

Avm2Value mcPrevFrame(Avm2Vm&, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    if (MovieClip* c = clipOf(self))
        c->prevFrame();
    return Avm2Value();
}

Avm2Value mcCurrentFrame(Avm2Vm&, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    MovieClip* c = clipOf(self);
    return Avm2Value::fromInt(c ? std::max(c->currentFrame(), 0) + 1 : 1);
}

Avm2Value mcTotalFrames(Avm2Vm&, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    MovieClip* c = clipOf(self);
    return Avm2Value::fromInt(c ? std::max(c->frameCount(), 1) : 1);
}

Avm2Value mcCurrentLabel(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    MovieClip* c = clipOf(self);
    const Timeline* tl = c ? c->timeline() : nullptr;
    if (!tl)
        return Avm2Value::null();
    for (int f = std::max(c->currentFrame(), 0); f >= 0; --f)
        if (f < tl->frameCount() && !tl->frames[static_cast<size_t>(f)].label.empty())
            return Avm2Value::string(vm.newStringUtf8(tl->frames[static_cast<size_t>(f)].label));
    return Avm2Value::null();
}

Avm2Value mcAddFrameScript(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2DisplayObject* d = dispatcherOf(self);
    if (!d)
        return Avm2Value();
    for (uint32_t i = 0; i + 1 < argc; i += 2) {
        int frame = vm.toInt32(args[i]);
        if (frame < 0)
            continue;
        if (args[i + 1].isNull())
            d->frameScripts.erase(frame);
        else
            d->frameScripts[frame] = args[i + 1];
    }
    return Avm2Value();
}

}  // namespace

void installDisplayClasses(Avm2Vm& vm)
{
    Avm2Builtins& b = vm.builtins();
    Avm2ClassBuilder eb(vm, "flash.events::Event", b.objectClass);
    eb.init(eventInit)
        .slot("__type", Avm2Value::null())
        .slot("__bubbles", Avm2Value::boolean(false))
        .slot("__cancelable", Avm2Value::boolean(false))
        .slot("__target", Avm2Value::null())
        .slot("__currentTarget", Avm2Value::null())
        .getter("type", eventField<kEventType>)
        .getter("bubbles", eventField<kEventBubbles>)
        .getter("cancelable", eventField<kEventCancelable>)
        .getter("target", eventField<kEventTarget>)
        .getter("currentTarget", eventField<kEventCurrent>)
        .method("toString", eventToString, 0)
        .staticConst("ENTER_FRAME", vm.str("enterFrame"))
        .staticConst("EXIT_FRAME", vm.str("exitFrame"))
        .staticConst("FRAME_CONSTRUCTED", vm.str("frameConstructed"))
        .staticConst("ADDED", vm.str("added"))
        .staticConst("ADDED_TO_STAGE", vm.str("addedToStage"))
        .staticConst("REMOVED", vm.str("removed"))
        .staticConst("REMOVED_FROM_STAGE", vm.str("removedFromStage"))
        .staticConst("COMPLETE", vm.str("complete"))
        .staticConst("INIT", vm.str("init"))
        .staticConst("CHANGE", vm.str("change"));
    eb.done();

    Avm2ClassBuilder db(vm, "flash.events::EventDispatcher", b.objectClass);
    db.factory(makeDisplayObject)
        .init(edInit)
        .method("addEventListener", edAdd, 2)
        .method("removeEventListener", edRemove, 2)
        .method("hasEventListener", edHas, 1)
        .method("willTrigger", edHas, 1)
        .method("dispatchEvent", edDispatch, 1);
    Avm2ClassObject* dispatcher = db.done();

    Avm2ClassBuilder ob(vm, "flash.display::DisplayObject", dispatcher);
    ob.getter("name", doGetName)
        .setter("name", doSetName)
        .getter("x", doGetNumber<&DisplayObject::x>)
        .setter("x", doSetNumber<&DisplayObject::setX>)
        .getter("y", doGetNumber<&DisplayObject::y>)
        .setter("y", doSetNumber<&DisplayObject::setY>)
        .getter("rotation", doGetNumber<&DisplayObject::rotation>)
        .setter("rotation", doSetNumber<&DisplayObject::setRotation>)
        .getter("alpha", doGetAlpha)
        .setter("alpha", doSetAlpha)
        .getter("visible", doGetVisible)
        .setter("visible", doSetVisible)
        .getter("parent", doGetParent)
        .getter("root", doGetRoot)
        .getter("stage", doNull);
    Avm2ClassObject* displayObject = ob.done();
    Avm2ClassBuilder ib(vm, "flash.display::InteractiveObject", displayObject);
    Avm2ClassObject* interactive = ib.done();
    Avm2ClassBuilder cb(vm, "flash.display::DisplayObjectContainer", interactive);
    Avm2ClassObject* container = cb.done();
    Avm2ClassBuilder sb(vm, "flash.display::Sprite", container);
    Avm2ClassObject* sprite = sb.done();
    Avm2ClassBuilder mb(vm, "flash.display::MovieClip", sprite, true);
    mb.method("stop", mcStop, 0)
        .method("play", mcPlay, 0)
        .method("gotoAndStop", mcGotoAndStop, 1)
        .method("gotoAndPlay", mcGotoAndPlay, 1)
        .method("nextFrame", mcNextFrame, 0)
        .method("prevFrame", mcPrevFrame, 0)
        .method("addFrameScript", mcAddFrameScript, 2)
        .getter("currentFrame", mcCurrentFrame)
        .getter("totalFrames", mcTotalFrames)
        .getter("framesLoaded", mcTotalFrames)
        .getter("currentLabel", mcCurrentLabel);
    mb.done();
}

}  // namespace player
