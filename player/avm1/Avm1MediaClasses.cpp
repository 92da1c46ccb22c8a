// Sound, Color, TextFormat, SharedObject and LoadVars.
#include "player/avm1/Avm1Array.h"
#include "player/avm1/Avm1Builtins.h"
#include "player/avm1/Avm1ClipObject.h"
#include "player/avm1/Avm1Interpreter.h"
#include "player/avm1/Avm1TextFormatClass.h"
#include "player/avm1/Avm1TimerQueue.h"

#include <algorithm>
#include <cmath>

namespace player {

namespace {

struct Method {
    const char* name;
    Avm1NativeFn fn;
};

Avm1Function* makeClass(Avm1Interpreter& vm, const char* name, Avm1NativeFn ctor, std::initializer_list<Method> methods)
{
    Avm1Function* f = vm.defineClass(vm.global(), name, ctor, ctor, nullptr);
    Avm1Object* proto = f->get(vm, "prototype").asObject();
    for (auto& m : methods)
        vm.defineMethod(proto, m.name, m.fn);
    return f;
}

// Hidden per-object state lives in properties the movie cannot enumerate.
Avm1Value hidden(Avm1CallArgs& c, const char* name)
{
    Avm1Object* o = c.thisObject();
    if (!o)
        return {};
    Avm1Property* p = o->findOwn(name, true);
    return p ? p->value : Avm1Value();
}

void setHidden(Avm1CallArgs& c, const char* name, const Avm1Value& v)
{
    if (Avm1Object* o = c.thisObject())
        o->defineValue(name, v, kAvm1DontEnum | kAvm1DontDelete);
}

// --- Sound
//
// A Sound object belongs to a clip (given as a clip or a target path, looked
// up on every call) or, made without one, to the whole movie. Volume, pan and
// channel levels are the owner's; a sound attached by its export name is
// started, stopped and timed through the movie's mixer.

Avm1Value soundCtor(Avm1CallArgs& c)
{
    setHidden(c, "__soundObject", Avm1Value(true));
    if (c.size() == 0 || c.arg(0).isUndefined())
        return {};
    // A clip is remembered by its path: a renamed clip loses its sounds' hold.
    // Any other object is remembered by its text (its toString runs now, once).
    Avm1Object* clip = c.arg(0).asObject();
    if (clip && clip->kind() == Avm1Kind::Clip && Avm1ClipObject::isOnStage(clip))
        setHidden(c, "__target", Avm1Value(c.vm.targetPath(clip)));
    else if (clip && clip->kind() != Avm1Kind::Clip)
        setHidden(c, "__target", Avm1Value(c.vm.toString(c.arg(0))));
    else
        setHidden(c, "__target", c.arg(0));
    return {};
}

// The owner of a Sound object: false when its clip cannot be found now;
// `owner` stays nullptr for a Sound of the whole movie.
bool soundOwner(Avm1CallArgs& c, Avm1Object*& owner)
{
    owner = nullptr;
    Avm1Object* self = c.thisObject();
    if (!self || !self->findOwn("__soundObject", true))
        return false;
    Avm1Property* p = self->findOwn("__target", true);
    if (!p)
        return true;
    Avm1Host& h = c.vm.host();
    const Avm1Value& t = p->value;
    Avm1Object* o = nullptr;
    if (t.isString()) {
        // A relative path counts from the clip of the code making the call.
        Avm1Object* from = c.vm.currentTarget();
        o = c.vm.resolveTarget(from ? from : h.level(0), t.asString());
    } else if (Avm1Object* clip = t.asObject(); clip && clip->kind() == Avm1Kind::Clip) {
        o = clip;
        // A removed clip's Sound finds a clip made again at the same path.
        if (!Avm1ClipObject::isOnStage(o)) {
            const std::string& path = static_cast<Avm1ClipObject*>(o)->lastPath;
            o = path.empty() ? nullptr : c.vm.resolveTarget(h.level(0), path);
        }
    }
    if (!o || o->kind() != Avm1Kind::Clip || !Avm1ClipObject::isOnStage(o))
        return false;
    owner = o;
    return true;
}

Avm1Value soundGetVolume(Avm1CallArgs& c)
{
    Avm1Object* owner;
    if (!soundOwner(c, owner))
        return {};
    double t[5];
    c.vm.host().soundTransform(owner, t);
    return Avm1Value(t[0]);
}

// A level as the player's 32-bit conversion gives it: NaN and values out of
// range become the most negative integer.
int32_t soundInt(double v)
{
    if (!(v >= -2147483648.0 && v < 2147483648.0))
        return INT32_MIN;
    return static_cast<int32_t>(v);
}

// 32-bit arithmetic that wraps like the player's.
int32_t wrapAdd(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

int32_t wrapNeg(int32_t a)
{
    return static_cast<int32_t>(0u - static_cast<uint32_t>(a));
}

int32_t wrapAbs(int32_t a)
{
    return a < 0 ? wrapNeg(a) : a;
}

Avm1Value soundGetPan(Avm1CallArgs& c)
{
    Avm1Object* owner;
    if (!soundOwner(c, owner))
        return {};
    double t[5];
    c.vm.host().soundTransform(owner, t);
    // Pan is read back from the sizes of the channel levels: the left level's
    // loss, else the right's.
    int32_t ll = soundInt(t[1]);
    int32_t rr = soundInt(t[4]);
    int32_t pan = ll != 100 ? wrapAdd(100, wrapNeg(wrapAbs(ll))) : wrapAdd(wrapAbs(rr), -100);
    return Avm1Value(static_cast<double>(pan));
}

Avm1Value soundSetVolume(Avm1CallArgs& c)
{
    Avm1Object* owner;
    // No argument counts as undefined: a level of 0.
    if (!soundOwner(c, owner))
        return {};
    int32_t v = c.size() == 0 ? 0 : soundInt(c.vm.toNumber(c.arg(0)));
    double t[5];
    c.vm.host().soundTransform(owner, t);
    t[0] = v;
    c.vm.host().setSoundTransform(owner, t);
    return {};
}

Avm1Value soundSetPan(Avm1CallArgs& c)
{
    Avm1Object* owner;
    // No argument counts as undefined: a level of 0.
    if (!soundOwner(c, owner))
        return {};
    int32_t v = c.size() == 0 ? 0 : soundInt(c.vm.toNumber(c.arg(0)));
    double t[5];
    c.vm.host().soundTransform(owner, t);
    t[1] = v > 0 ? wrapAdd(100, -v) : 100;
    t[4] = v < 0 ? wrapAdd(100, v) : 100;
    t[2] = t[3] = 0;
    c.vm.host().setSoundTransform(owner, t);
    return {};
}

Avm1Value soundGetTransform(Avm1CallArgs& c)
{
    Avm1Object* owner;
    if (!soundOwner(c, owner))
        return {};
    double t[5];
    c.vm.host().soundTransform(owner, t);
    Avm1Object* r = c.vm.newObject();
    r->set(c.vm, "ll", Avm1Value(t[1]));
    r->set(c.vm, "lr", Avm1Value(t[2]));
    r->set(c.vm, "rr", Avm1Value(t[4]));
    r->set(c.vm, "rl", Avm1Value(t[3]));
    return Avm1Value(r);
}

Avm1Value soundSetTransform(Avm1CallArgs& c)
{
    Avm1Object* owner;
    Avm1Object* src = c.arg(0).asObject();
    if (!soundOwner(c, owner) || !src)
        return {};
    double t[5];
    c.vm.host().soundTransform(owner, t);
    const char* names[] = {"ll", "lr", "rl", "rr"};
    for (int i = 0; i < 4; ++i) {
        Avm1Value v;
        // Only the object's own levels count, not ones its prototypes hold.
        if (src->hasOwn(c.vm, names[i]) && src->tryGet(c.vm, names[i], v)) {
            t[1 + i] = c.vm.toInt32(v);
        }
    }
    c.vm.host().setSoundTransform(owner, t);
    return {};
}

Avm1Value soundDuration(Avm1CallArgs& c);
Avm1Value soundPositionOf(Avm1CallArgs& c);

// Flash 6 and later also show a sound's length and position as properties of
// every Sound object, from the first time a sound is attached or loaded; values a
// script gave those names before then stay and hide them.
void showTimingProperties(Avm1CallArgs& c)
{
    if (c.vm.swfVersion() < 6)
        return;
    Avm1Object* self = c.thisObject();
    Avm1Object* proto = self ? self->proto() : nullptr;
    while (proto && proto->proto() && !proto->findOwn("attachSound", true))
        proto = proto->proto();
    if (!proto || proto->findOwn("duration", true))
        return;
    proto->defineAccessor("duration", c.vm.newNative(soundDuration), nullptr, kAvm1DontEnum | kAvm1DontDelete);
    proto->defineAccessor("position", c.vm.newNative(soundPositionOf), nullptr, kAvm1DontEnum | kAvm1DontDelete);
}

Avm1Value soundAttach(Avm1CallArgs& c)
{
    Avm1Object* owner;
    if (!soundOwner(c, owner) || c.size() == 0)
        return {};
    int id = c.vm.host().soundByName(c.vm.toString(c.arg(0)));
    if (id)
        setHidden(c, "__sound", Avm1Value(static_cast<double>(id)));
    showTimingProperties(c);
    return {};
}

Avm1Value soundStart(Avm1CallArgs& c)
{
    Avm1Object* owner;
    Avm1Value id = hidden(c, "__sound");
    if (!soundOwner(c, owner) || !id.isNumber())
        return {};
    double offset = c.size() > 0 ? c.vm.toNumber(c.arg(0)) : 0;
    double loops = c.size() > 1 ? c.vm.toNumber(c.arg(1)) : 1;
    int playing = c.vm.host().startSound(c.thisObject(), owner, static_cast<int>(id.asNumber()),
                                         std::isfinite(offset) ? offset : 0,
                                         std::isfinite(loops) ? static_cast<int>(std::clamp(loops, 1.0, 65535.0)) : 1);
    if (playing)
        setHidden(c, "__playing", Avm1Value(static_cast<double>(playing)));
    return {};
}

Avm1Value soundStop(Avm1CallArgs& c)
{
    Avm1Object* owner;
    if (!soundOwner(c, owner))
        return {};
    int id = 0;
    if (c.size() > 0) {
        id = c.vm.host().soundByName(c.vm.toString(c.arg(0)));
        if (!id)
            return {};
    }
    c.vm.host().stopSound(owner, id);
    return {};
}

Avm1Value soundDuration(Avm1CallArgs& c)
{
    Avm1Value id = hidden(c, "__sound");
    if (!id.isNumber())
        return {};
    // A file being loaded has no length yet (its ID3 tag may already be known).
    if (hidden(c, "__loading").isBool() && hidden(c, "__loading").asBool())
        return Avm1Value(0.0);
    double ms = c.vm.host().soundLength(static_cast<int>(id.asNumber()));
    return ms < 0 ? Avm1Value() : Avm1Value(ms);
}

Avm1Value soundPositionOf(Avm1CallArgs& c)
{
    if (!hidden(c, "__sound").isNumber())
        return {};
    Avm1Value playing = hidden(c, "__playing");
    if (!playing.isNumber())
        return Avm1Value(0.0);
    double ms = c.vm.host().soundPosition(static_cast<int>(playing.asNumber()));
    if (ms < 0)  // ended: the position stays at the end
        ms = std::max(0.0, c.vm.host().soundLength(static_cast<int>(hidden(c, "__sound").asNumber())));
    return Avm1Value(ms);
}

// loadSound(url, streaming): an MP3 file next to the movie becomes the sound;
// a streaming one plays at once. onLoad(success) follows after the frame.
Avm1Value deliverSoundLoad(Avm1CallArgs& c)
{
    Avm1Object* sound = c.arg(0).asObject();
    if (!sound)
        return {};
    // The file's ID3 tag comes first, as sound.id3 (unless the object already has
    // one of its own, which stays) and a call to onID3.
    if (Avm1Object* id3 = c.arg(2).asObject()) {
        if (!sound->findOwn("id3", true))
            sound->defineValue("id3", Avm1Value(id3), kAvm1ReadOnly);
        c.vm.callMethodIfPresent(sound, "onID3", {Avm1Value(true)});
    }
    sound->defineValue("__loading", Avm1Value(false), kAvm1DontEnum | kAvm1DontDelete);
    c.vm.callMethodIfPresent(sound, "onLoad", {Avm1Value(c.vm.toBoolean(c.arg(1)))});
    return {};
}

// The frames of an ID3 tag as an object without a prototype: each frame under its
// id, the common ones also under their plain names, comments in a list.
Avm1Object* id3Object(Avm1Interpreter& vm, const Id3Tag::Frames& frames)
{
    static const std::pair<const char*, const char*> plain[] = {{"TIT2", "songname"}, {"TPE1", "artist"},
        {"TALB", "album"}, {"TYER", "year"}, {"COMM", "comment"}, {"TRCK", "track"}, {"TCON", "genre"}};
    Avm1Object* o = vm.make<Avm1Object>(nullptr);
    for (const auto& [id, text] : frames) {
        for (const auto& [frameId, name] : plain)
            if (id == frameId)
                o->set(vm, name, Avm1Value(text));
        if (id == "COMM") {
            Avm1Property* list = o->findOwn("COMM", true);
            Avm1Object* a = list ? list->value.asObject() : nullptr;
            if (!a || a->kind() != Avm1Kind::Array) {
                a = vm.newArray();
                o->set(vm, "COMM", Avm1Value(a));
            }
            static_cast<Avm1Array*>(a)->push(vm, Avm1Value(text));
        } else {
            o->set(vm, id, Avm1Value(text));
        }
    }
    return o;
}

Avm1Value soundLoad(Avm1CallArgs& c)
{
    Avm1Object* owner;
    if (!soundOwner(c, owner) || c.size() == 0)
        return {};
    // What the object played before stops: the object now stands for the new file.
    Avm1Value previous = hidden(c, "__sound");
    if (previous.isNumber() && hidden(c, "__playing").isNumber())
        c.vm.host().stopSound(owner, static_cast<int>(previous.asNumber()));
    showTimingProperties(c);
    Id3Tag::Frames frames;
    int id = c.vm.host().loadSound(c.vm.toString(c.arg(0)), frames);
    if (id) {
        setHidden(c, "__sound", Avm1Value(static_cast<double>(id)));
        setHidden(c, "__loading", Avm1Value(true));
        if (c.size() > 1 && c.vm.toBoolean(c.arg(1))) {
            std::vector<Avm1Value> none;
            Avm1CallArgs start{c.vm, c.thisValue, none, nullptr, false};
            soundStart(start);
        }
    }
    c.vm.host().callLater(Avm1Value(c.vm.newNative(deliverSoundLoad)),
                          {Avm1Value(c.thisObject()), Avm1Value(id != 0),
                           frames.empty() ? Avm1Value() : Avm1Value(id3Object(c.vm, frames))});
    return {};
}

Avm1Value soundNothing(Avm1CallArgs&)
{
    return {};
}

// --- Color

Avm1Value colorCtor(Avm1CallArgs& c)
{
    // The clip (or its path) stays readable and replaceable as "target", and is
    // looked up again on every call.
    if (Avm1Object* o = c.thisObject())
        o->defineValue("target", c.arg(0), kAvm1DontEnum | kAvm1DontDelete | kAvm1ReadOnly);
    return {};
}

Avm1Object* colorTarget(Avm1CallArgs& c)
{
    Avm1Object* self = c.thisObject();
    if (!self)
        return nullptr;
    Avm1Value t = self->get(c.vm, "target");
    if (Avm1Object* o = t.asObject())
        return o;
    if (t.isUndefined() || t.isNull())
        return nullptr;
    std::string path = c.vm.toString(t);
    if (path.empty())
        return nullptr;
    return c.vm.resolveTarget(c.vm.currentTarget(), path);
}

Avm1Value colorGetRgb(Avm1CallArgs& c)
{
    double cx[8];
    Avm1Object* t = colorTarget(c);
    if (!t || !c.vm.host().getColorTransform(t, cx))
        return {};
    // The offsets are signed: a negative one fills the bits above it.
    int32_t r = static_cast<int32_t>(cx[4]), g = static_cast<int32_t>(cx[5]), b = static_cast<int32_t>(cx[6]);
    uint32_t v = (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | static_cast<uint32_t>(b);
    return Avm1Value(static_cast<double>(static_cast<int32_t>(v)));
}

Avm1Value colorSetRgb(Avm1CallArgs& c)
{
    double cx[8];
    Avm1Object* t = colorTarget(c);
    if (!t || !c.vm.host().getColorTransform(t, cx))
        return {};
    uint32_t v = static_cast<uint32_t>(c.vm.toInt32(c.arg(0)));
    cx[0] = cx[1] = cx[2] = 0;
    cx[4] = (v >> 16) & 0xff;
    cx[5] = (v >> 8) & 0xff;
    cx[6] = v & 0xff;
    c.vm.host().setColorTransform(t, cx);
    return {};
}

const char* const kColorNames[] = {"ra", "ga", "ba", "aa", "rb", "gb", "bb", "ab"};

Avm1Value colorGetTransform(Avm1CallArgs& c)
{
    double cx[8];
    Avm1Object* t = colorTarget(c);
    if (!t || !c.vm.host().getColorTransform(t, cx))
        return {};
    Avm1Object* o = c.vm.newObject();
    for (int i = 0; i < 8; ++i)
        o->set(c.vm, kColorNames[i], Avm1Value(i < 4 ? cx[i] * 100 / 256 : cx[i]));
    return Avm1Value(o);
}

Avm1Value colorSetTransform(Avm1CallArgs& c)
{
    double cx[8];
    Avm1Object* t = colorTarget(c);
    Avm1Object* in = c.arg(0).asObject();
    if (!t || !in || !c.vm.host().getColorTransform(t, cx))
        return {};
    for (int i = 0; i < 8; ++i) {
        // Only the object's own fields count, not ones its prototypes lend it.
        if (!in->findOwn(kColorNames[i], c.vm.caseSensitive()))
            continue;
        double n = c.vm.toNumber(in->get(c.vm, kColorNames[i]));
        // Stored as 16-bit fields (multipliers in 8.8 fixed point): larger
        // values wrap around rather than saturate.
        double raw = i < 4 ? n * 256 / 100 : n;
        cx[i] = static_cast<int16_t>(static_cast<uint16_t>(c.vm.toInt32(Avm1Value(raw))));
    }
    c.vm.host().setColorTransform(t, cx);
    return {};
}

// --- SharedObject

Avm1Value sharedObjectGetLocal(Avm1CallArgs& c)
{
    if (c.size() == 0)
        return Avm1Value::null();
    std::string name = c.vm.toString(c.arg(0));
    // Characters the Flash Player refuses; '/' makes folders, so empty, "."
    // and ".." parts are refused too.
    if (name.empty() || name.find_first_of("~%&\\;:\"',<>?# ") != std::string::npos || name.front() == '/'
        || name.back() == '/' || name.find("//") != std::string::npos || name == "." || name == ".."
        || name.starts_with("./") || name.starts_with("../") || name.find("/./") != std::string::npos
        || name.find("/../") != std::string::npos || name.ends_with("/.") || name.ends_with("/.."))
        return Avm1Value::null();
    Avm1Object* registry = static_cast<Avm1Function*>(c.callee)->slot.asObject();
    if (!registry)
        return Avm1Value::null();
    Avm1Value existing;
    if (Avm1Property* p = registry->findOwn(name, true))
        return p->value;
    Avm1Object* ctor = c.vm.global()->get(c.vm, "SharedObject").asObject();
    Avm1Object* proto = ctor ? ctor->get(c.vm, "prototype").asObject() : nullptr;
    Avm1Object* so = c.vm.make<Avm1Object>(proto);
    Avm1Object* data = c.vm.newObject();
    so->defineValue("data", Avm1Value(data), kAvm1DontDelete);
    std::string stored;
    if (c.vm.host().loadSharedObject(name, stored))
        c.vm.decodeVariables(data, stored);
    registry->defineValue(name, Avm1Value(so));
    return Avm1Value(so);
}

Avm1Value sharedObjectFlush(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    if (!o)
        return {};
    Avm1Object* data = o->get(c.vm, "data").asObject();
    Avm1Object* registry = c.vm.global()->get(c.vm, "SharedObject").asObject();
    std::string name;
    if (registry)
        if (Avm1Function* getLocal = static_cast<Avm1Function*>(registry->get(c.vm, "getLocal").asObject()))
            if (Avm1Object* reg = getLocal->slot.asObject())
                for (auto& p : reg->ownProperties())
                    if (p.value.asObject() == o)
                        name = p.name;
    // false, as in the Flash Player, when the data cannot be kept.
    if (name.empty() || !data)
        return Avm1Value(false);
    return Avm1Value(c.vm.host().storeSharedObject(name, c.vm.encodeVariables(data)));
}

Avm1Value sharedObjectClear(Avm1CallArgs& c)
{
    if (Avm1Object* o = c.thisObject())
        o->defineValue("data", Avm1Value(c.vm.newObject()), kAvm1DontDelete);
    return {};
}

Avm1Value sharedObjectGetSize(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    Avm1Object* data = o ? o->get(c.vm, "data").asObject() : nullptr;
    return Avm1Value(data ? static_cast<double>(c.vm.encodeVariables(data).size()) : 0.0);
}

// --- LoadVars

Avm1Value loadVarsCtor(Avm1CallArgs&)
{
    return {};
}

Avm1Value loadVarsToString(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    return o ? Avm1Value(c.vm.encodeVariables(o)) : Avm1Value();
}

Avm1Value loadVarsDecode(Avm1CallArgs& c)
{
    if (Avm1Object* o = c.thisObject())
        c.vm.decodeVariables(o, c.vm.toString(c.arg(0)));
    return {};
}

// Delivers a finished load on the next timer run, as loads complete after the frame.
Avm1Value deliverLoad(Avm1CallArgs& c)
{
    Avm1Object* target = c.arg(0).asObject();
    if (!target)
        return {};
    bool ok = c.vm.toBoolean(c.arg(1));
    if (ok) {
        double size = static_cast<double>(c.vm.toString(c.arg(2)).size());
        avm1SetLoadProgress(c.vm, target, size, size);
    }
    std::vector<Avm1Value> args;
    args.push_back(ok ? c.arg(2) : Avm1Value());
    Avm1Value onData = target->get(c.vm, "onData");
    if (onData.asObject() && onData.asObject()->isCallable()) {
        c.vm.call(onData, Avm1Value(target), args);
        return {};
    }
    if (ok)
        c.vm.decodeVariables(target, c.vm.toString(c.arg(2)));
    target->set(c.vm, "loaded", Avm1Value(ok));
    std::vector<Avm1Value> okArgs{Avm1Value(ok)};
    c.vm.callMethod(Avm1Value(target), "onLoad", okArgs);
    return {};
}

Avm1Value loadVarsLoadInto(Avm1CallArgs& c, Avm1Object* target, const std::string& url)
{
    std::string body;
    bool ok = c.vm.host().readMovieFile(url, body);
    target->defineValue("loaded", Avm1Value(false));
    avm1SetLoadProgress(c.vm, target, 0, -1);
    Avm1TimerQueue::Timer t;
    t.target = Avm1Value(c.vm.newNative(deliverLoad));
    t.args = {Avm1Value(target), Avm1Value(ok), Avm1Value(body)};
    t.repeat = false;
    t.dueMs = c.vm.nowMs();
    c.vm.timers().add(std::move(t));
    return Avm1Value(true);
}

Avm1Value loadVarsLoad(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    if (!o || c.size() == 0 || c.arg(0).isUndefined())
        return Avm1Value(false);
    return loadVarsLoadInto(c, o, c.vm.toString(c.arg(0)));
}

Avm1Value loadVarsSendAndLoad(Avm1CallArgs& c)
{
    Avm1Object* target = c.arg(1).asObject();
    if (c.size() < 2 || !target)
        return Avm1Value(false);
    return loadVarsLoadInto(c, target, c.vm.toString(c.arg(0)));
}

Avm1Value loadVarsSend(Avm1CallArgs&)
{
    return Avm1Value(false);
}


}  // namespace

void avm1SetLoadProgress(Avm1Interpreter& vm, Avm1Object* o, double loaded, double total)
{
    (void)vm;
    const uint32_t flags = kAvm1DontEnum | kAvm1DontDelete;
    o->defineValue("_bytesLoaded", Avm1Value(loaded), flags);
    if (total >= 0)
        o->defineValue("_bytesTotal", Avm1Value(total), flags);
}

Avm1Value avm1BytesLoaded(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    Avm1Property* p = o ? o->findOwn("_bytesLoaded", true) : nullptr;
    return p ? p->value : Avm1Value();
}

Avm1Value avm1BytesTotal(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    Avm1Property* p = o ? o->findOwn("_bytesTotal", true) : nullptr;
    return p ? p->value : Avm1Value();
}

void Avm1BuiltinsInstaller::installMedia(Avm1Interpreter& vm)
{
    Avm1Function* sound = makeClass(vm, "Sound", soundCtor,
        {{"getVolume", soundGetVolume}, {"setVolume", soundSetVolume}, {"getPan", soundGetPan},
         {"setPan", soundSetPan}, {"getTransform", soundGetTransform}, {"setTransform", soundSetTransform},
         {"start", soundStart}, {"stop", soundStop}, {"attachSound", soundAttach}});
    // Loading and timing came with Flash 6: older movies do not see them.
    {
        Avm1Object* proto = sound->get(vm, "prototype").asObject();
        const Method later[] = {{"loadSound", soundLoad}, {"getBytesLoaded", soundNothing},
                                {"getBytesTotal", soundNothing}, {"getDuration", soundDuration},
                                {"setDuration", soundNothing}, {"getPosition", soundPositionOf},
                                {"setPosition", soundNothing}};
        for (const Method& m : later)
            vm.defineMethod(proto, m.name, m.fn, kAvm1DontEnum | kAvm1Version6);
    }

    makeClass(vm, "Color", colorCtor,
        {{"getRGB", colorGetRgb}, {"setRGB", colorSetRgb}, {"getTransform", colorGetTransform},
         {"setTransform", colorSetTransform}});

    avm1InstallTextFormat(vm);

    Avm1Function* so = makeClass(vm, "SharedObject", loadVarsCtor,
        {{"flush", sharedObjectFlush}, {"clear", sharedObjectClear}, {"getSize", sharedObjectGetSize},
         {"close", soundNothing}, {"connect", soundNothing}, {"send", soundNothing}, {"setFps", soundNothing}});
    Avm1Function* getLocal = vm.defineMethod(so, "getLocal", sharedObjectGetLocal);
    getLocal->slot = Avm1Value(vm.make<Avm1Object>(nullptr));

    makeClass(vm, "LoadVars", loadVarsCtor,
        {{"toString", loadVarsToString}, {"decode", loadVarsDecode}, {"load", loadVarsLoad},
         {"sendAndLoad", loadVarsSendAndLoad}, {"send", loadVarsSend}, {"getBytesLoaded", avm1BytesLoaded},
         {"getBytesTotal", avm1BytesTotal}, {"addRequestHeader", soundNothing}});
}

}  // namespace player
