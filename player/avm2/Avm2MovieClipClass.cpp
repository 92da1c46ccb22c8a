// flash.display.MovieClip (frames, labels and scenes, the playhead, frame
// scripts), flash.display.Scene and flash.display.FrameLabel.

#include "player/avm2/Avm2FlashClasses.h"

#include "player/avm2/Avm2ArrayObject.h"
#include "player/avm2/Avm2Builtins.h"
#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2ClassObject.h"
#include "player/avm2/Avm2DisplayAccess.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2Utf.h"
#include "player/display/Movie.h"
#include "player/display/MovieClip.h"

#include <cmath>

namespace player {

namespace {

/// Frames a clip has: those of its timeline; a clip of no timeline counts one.
int framesOf(const MovieClip* clip) { return clip && clip->timeline() ? clip->frameCount() : 1; }

/// A scene of a clip: its name and its frames [first, first + count).
struct SceneSpan {
    std::string name;
    int first = 0;
    int count = 0;
};

std::vector<SceneSpan> scenesOf(const MovieClip* clip)
{
    std::vector<SceneSpan> out;
    const Timeline* tl = clip ? clip->timeline() : nullptr;
    int total = framesOf(clip);
    if (!tl || tl->scenes.empty()) {
        out.push_back({ "", 0, total });
        return out;
    }
    for (size_t i = 0; i < tl->scenes.size(); ++i) {
        int first = static_cast<int>(tl->scenes[i].offset);
        int next = i + 1 < tl->scenes.size() ? static_cast<int>(tl->scenes[i + 1].offset) : total;
        out.push_back({ tl->scenes[i].name, first, std::max(next - first, 0) });
    }
    return out;
}

size_t sceneAt(const std::vector<SceneSpan>& scenes, int frame)
{
    size_t s = 0;
    for (size_t i = 0; i < scenes.size(); ++i)
        if (frame >= scenes[i].first)
            s = i;
    return s;
}

int shownFrame(const MovieClip* clip) { return clip ? std::max(clip->currentFrame(), 0) : 0; }

Avm2Value makeLabel(Avm2Vm& vm, const std::string& name, int frame)
{
    Avm2Value args[2] = { Avm2Value::string(vm.newStringUtf8(name)), Avm2Value::fromInt(frame) };
    return vm.constructClass(flashClasses(vm).frameLabel, args, 2);
}

Avm2Value labelsOf(Avm2Vm& vm, const MovieClip* clip, const SceneSpan& s)
{
    Avm2ArrayObject* a = vm.newArray();
    Avm2Vm::Root keep(vm, Avm2Value::object(a));
    const Timeline* tl = clip ? clip->timeline() : nullptr;
    if (tl)
        for (int f = s.first; f < s.first + s.count && f < tl->frameCount(); ++f)
            if (!tl->frames[static_cast<size_t>(f)].label.empty())
                a->push(vm, makeLabel(vm, tl->frames[static_cast<size_t>(f)].label, f - s.first + 1));
    return Avm2Value::object(a);
}

Avm2Value makeScene(Avm2Vm& vm, const MovieClip* clip, const SceneSpan& s)
{
    Avm2Value args[3] = { Avm2Value::string(vm.newStringUtf8(s.name)), labelsOf(vm, clip, s), Avm2Value::fromInt(s.count) };
    Avm2Vm::Root keep(vm, args[1]);
    return vm.constructClass(flashClasses(vm).scene, args, 3);
}

Avm2Value mcStop(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    if (MovieClip* c = clipOf(vm, self))
        c->stop();
    return Avm2Value();
}

Avm2Value mcPlay(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    if (MovieClip* c = clipOf(vm, self))
        c->play();
    return Avm2Value();
}

void go(Avm2Vm& vm, MovieClip* c, int frame, bool play)
{
    Avm2Engine* engine = engineOf(vm);
    int n = c->frameCount();
    if (n == 0) {
        if (play)
            c->play();
        else
            c->stop();
        return;
    }
    frame = std::clamp(frame, 0, n - 1);
    if (engine)
        engine->scriptGoto(*c, frame, play);
    else
        c->gotoFrame(frame, play);
}

void gotoFrame(Avm2Vm& vm, const Avm2Value& self, const Avm2Value& where, const Avm2Value& sceneArg, bool play)
{
    MovieClip* c = clipOf(vm, self);
    if (!c)
        return;
    std::vector<SceneSpan> scenes = scenesOf(c);
    size_t si = sceneAt(scenes, shownFrame(c));
    if (!sceneArg.isNullish()) {
        std::string name = vm.toString(sceneArg)->utf8();
        bool found = false;
        for (size_t i = 0; i < scenes.size(); ++i)
            if (scenes[i].name == name) {
                si = i;
                found = true;
                break;
            }
        if (!found)
            vm.throwError(Avm2ErrorKind::ArgumentError, 2108, { avm2utf::fromUtf8(name) });
    }
    const SceneSpan& s = scenes[si];
    int frame = -1;
    // A number with a fraction names a label, as text does; text that reads as a
    // whole number is a frame number.
    const bool fraction = where.isNumber() && std::isfinite(vm.toNumber(where))
        && vm.toNumber(where) != std::trunc(vm.toNumber(where));
    if (where.isString() || fraction || (where.isObject() && !where.isNumber())) {
        std::string label = vm.toString(where)->utf8();
        const Timeline* tl = c->timeline();
        const double asNumber = Avm2Vm::stringToNumber(vm.toString(where)->view());
        if (!fraction && std::isfinite(asNumber) && asNumber == std::trunc(asNumber) && !label.empty())
            frame = s.first + static_cast<int>(std::clamp(asNumber, -1e9, 1e9)) - 1;
        else if (tl) {
            // The label in the scene asked for first, then anywhere (a number as text is a frame).
            int lo = sceneArg.isNullish() ? 0 : s.first;
            int hi = sceneArg.isNullish() ? tl->frameCount() : s.first + s.count;
            for (int f = lo; f < hi && f < tl->frameCount(); ++f)
                if (tl->frames[static_cast<size_t>(f)].label == label) {
                    frame = f;
                    break;
                }
        }
        if (frame < 0) {
            double d = Avm2Vm::stringToNumber(vm.toString(where)->view());
            if (!std::isfinite(d))
                vm.throwError(Avm2ErrorKind::ArgumentError, 2109,
                    { avm2utf::fromUtf8(label), avm2utf::fromUtf8(s.name) });
            frame = s.first + static_cast<int>(d) - 1;
        }
    } else {
        double d = vm.toNumber(where);
        if (!std::isfinite(d))
            d = 1;
        frame = s.first + static_cast<int>(d) - 1;
    }
    go(vm, c, std::max(frame, 0), play);
}

Avm2Value mcGotoAndStop(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    gotoFrame(vm, self, argAt(args, argc, 0), argAt(args, argc, 1), false);
    return Avm2Value();
}

Avm2Value mcGotoAndPlay(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    gotoFrame(vm, self, argAt(args, argc, 0), argAt(args, argc, 1), true);
    return Avm2Value();
}

Avm2Value mcNextFrame(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    if (MovieClip* c = clipOf(vm, self))
        go(vm, c, shownFrame(c) + 1, false);
    return Avm2Value();
}

Avm2Value mcPrevFrame(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    if (MovieClip* c = clipOf(vm, self))
        go(vm, c, shownFrame(c) - 1, false);
    return Avm2Value();
}

Avm2Value mcNextScene(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    if (MovieClip* c = clipOf(vm, self)) {
        std::vector<SceneSpan> scenes = scenesOf(c);
        size_t si = sceneAt(scenes, shownFrame(c));
        // In the last scene it plays from the scene's first frame.
        go(vm, c, scenes[si + 1 < scenes.size() ? si + 1 : si].first, true);
    }
    return Avm2Value();
}

Avm2Value mcPrevScene(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    if (MovieClip* c = clipOf(vm, self)) {
        std::vector<SceneSpan> scenes = scenesOf(c);
        size_t si = sceneAt(scenes, shownFrame(c));
        // In the first scene it plays from the scene's first frame.
        go(vm, c, scenes[si > 0 ? si - 1 : si].first, true);
    }
    return Avm2Value();
}

Avm2Value mcCurrentFrame(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    MovieClip* c = clipOf(vm, self);
    if (!c || c->currentFrame() < 0)
        return Avm2Value::fromInt(0);
    std::vector<SceneSpan> scenes = scenesOf(c);
    int f = shownFrame(c);
    return Avm2Value::fromInt(f - scenes[sceneAt(scenes, f)].first + 1);
}

Avm2Value mcTotalFrames(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return Avm2Value::fromInt(framesOf(clipOf(vm, self)));
}

Avm2Value mcIsPlaying(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    MovieClip* c = clipOf(vm, self);
    return Avm2Value::boolean(c && c->playing() && c->frameCount() > 1);
}

Avm2Value mcCurrentLabel(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    MovieClip* c = clipOf(vm, self);
    const Timeline* tl = c ? c->timeline() : nullptr;
    if (!tl)
        return Avm2Value::null();
    std::vector<SceneSpan> scenes = scenesOf(c);
    int f = shownFrame(c);
    const SceneSpan& s = scenes[sceneAt(scenes, f)];
    for (; f >= s.first; --f)
        if (f < tl->frameCount() && !tl->frames[static_cast<size_t>(f)].label.empty())
            return Avm2Value::string(vm.newStringUtf8(tl->frames[static_cast<size_t>(f)].label));
    return Avm2Value::null();
}

Avm2Value mcCurrentFrameLabel(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    MovieClip* c = clipOf(vm, self);
    const Timeline* tl = c ? c->timeline() : nullptr;
    int f = shownFrame(c);
    if (!tl || f >= tl->frameCount() || tl->frames[static_cast<size_t>(f)].label.empty())
        return Avm2Value::null();
    return Avm2Value::string(vm.newStringUtf8(tl->frames[static_cast<size_t>(f)].label));
}

Avm2Value mcCurrentLabels(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    MovieClip* c = clipOf(vm, self);
    std::vector<SceneSpan> scenes = scenesOf(c);
    return labelsOf(vm, c, scenes[sceneAt(scenes, shownFrame(c))]);
}

Avm2Value mcCurrentScene(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    MovieClip* c = clipOf(vm, self);
    std::vector<SceneSpan> scenes = scenesOf(c);
    return makeScene(vm, c, scenes[sceneAt(scenes, shownFrame(c))]);
}

Avm2Value mcScenes(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    MovieClip* c = clipOf(vm, self);
    Avm2ArrayObject* a = vm.newArray();
    Avm2Vm::Root keep(vm, Avm2Value::object(a));
    for (const SceneSpan& s : scenesOf(c))
        a->push(vm, makeScene(vm, c, s));
    return Avm2Value::object(a);
}

Avm2Value mcAddFrameScript(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2DisplayObject* d = thisDisplay(vm, self, u"flash.display.MovieClip");
    for (uint32_t i = 0; i + 1 < argc; i += 2) {
        int frame = vm.toInt32(args[i]);
        if (frame < 0)
            continue;
        // Anything but a function takes the frame's script away.
        const Avm2Value& fn = args[i + 1];
        if (!fn.isObject() || fn.asObject()->kind() != Avm2ObjectKind::Function) {
            d->frameScripts.erase(frame);
            continue;
        }
        d->frameScripts[frame] = fn;
        if (Avm2Engine* engine = engineOf(vm))
            engine->frameScriptAdded(d, frame);
    }
    return Avm2Value();
}

template <bool Avm2DisplayObject::*Field>
Avm2Value getFlag(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return Avm2Value::boolean(thisDisplay(vm, self)->*Field);
}

template <bool Avm2DisplayObject::*Field>
Avm2Value setFlag(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    thisDisplay(vm, self)->*Field = vm.toBoolean(argAt(args, argc, 0));
    return Avm2Value();
}

// --- Scene and FrameLabel keep their values in slots: name, labels, numFrames / name, frame.

Avm2Value sceneInit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Object* o = self.objectOrNull();
    if (o && o->slotCount() >= 3) {
        o->slot(0) = vm.coerceString(argAt(args, argc, 0));
        o->slot(1) = argAt(args, argc, 1).isUndefined() ? Avm2Value::null() : argAt(args, argc, 1);
        o->slot(2) = Avm2Value::fromInt(vm.toInt32(argAt(args, argc, 2)));
    }
    return Avm2Value();
}

template <uint32_t Slot>
Avm2Value slotGet(Avm2Vm&, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2Object* o = self.objectOrNull();
    return o && o->slotCount() > Slot ? o->slot(Slot) : Avm2Value();
}

Avm2Value labelInit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2Object* o = self.objectOrNull();
    if (o && o->slotCount() >= 2) {
        o->slot(0) = vm.coerceString(argAt(args, argc, 0));
        o->slot(1) = Avm2Value::fromInt(vm.toInt32(argAt(args, argc, 1)));
    }
    return Avm2Value();
}

}  // namespace

void installMovieClipClass(Avm2Vm& vm)
{
    Avm2FlashClasses& fc = flashClasses(vm);
    Avm2ClassBuilder mb(vm, "flash.display::MovieClip", fc.sprite, true);
    mb.method("stop", mcStop, 0)
        .method("play", mcPlay, 0)
        .method("gotoAndStop", mcGotoAndStop, 1)
        .needs(1)
        .method("gotoAndPlay", mcGotoAndPlay, 1)
        .needs(1)
        .method("nextFrame", mcNextFrame, 0)
        .method("prevFrame", mcPrevFrame, 0)
        .method("nextScene", mcNextScene, 0)
        .method("prevScene", mcPrevScene, 0)
        .method("addFrameScript", mcAddFrameScript, 2)
        .getter("currentFrame", mcCurrentFrame)
        .getter("totalFrames", mcTotalFrames)
        .getter("framesLoaded", mcTotalFrames)
        .getter("isPlaying", mcIsPlaying)
        .getter("currentLabel", mcCurrentLabel)
        .getter("currentFrameLabel", mcCurrentFrameLabel)
        .getter("currentLabels", mcCurrentLabels)
        .getter("currentScene", mcCurrentScene)
        .getter("scenes", mcScenes)
        .getter("enabled", getFlag<&Avm2DisplayObject::enabled>)
        .setter("enabled", setFlag<&Avm2DisplayObject::enabled>)
        .getter("trackAsMenu", getFlag<&Avm2DisplayObject::trackAsMenu>)
        .setter("trackAsMenu", setFlag<&Avm2DisplayObject::trackAsMenu>);
    fc.movieClip = mb.done();

    Avm2ClassBuilder sb(vm, "flash.display::Scene", vm.builtins().objectClass, false, true);
    sb.init(sceneInit)
        .slot("__name", Avm2Value::null())
        .slot("__labels", Avm2Value::null())
        .slot("__numFrames", Avm2Value::fromInt(0))
        .getter("name", slotGet<0>)
        .getter("labels", slotGet<1>)
        .getter("numFrames", slotGet<2>);
    fc.scene = sb.done();

    Avm2ClassBuilder lb(vm, "flash.display::FrameLabel", fc.eventDispatcher, false, true);
    lb.init(labelInit)
        .slot("__name", Avm2Value::null())
        .slot("__frame", Avm2Value::fromInt(0))
        .getter("name", slotGet<0>)
        .getter("frame", slotGet<1>);
    fc.frameLabel = lb.done();
}

}  // namespace player
