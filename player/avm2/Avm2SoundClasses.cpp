// flash.media: Sound (a class linked to a sound symbol plays it through the
// movie's mixer), SoundChannel (position, stop, soundComplete when the voice
// ends), SoundTransform, SoundMixer, ID3Info, SoundLoaderContext, and the
// objects of video and devices accepted (Video, Camera, Microphone).

#include "player/avm2/Avm2FlashClasses.h"

#include "player/avm2/Avm2Builtins.h"
#include "player/avm2/Avm2ByteArrayObject.h"
#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2ClassObject.h"
#include "player/avm2/Avm2DisplayAccess.h"
#include "player/avm2/Avm2Events.h"
#include "player/avm2/Avm2String.h"
#include "player/display/Movie.h"
#include "player/display/SoundCharacter.h"
#include "player/display/SoundSystem.h"
#include "player/display/VideoCharacter.h"
#include "player/display/VideoObject.h"
#include "player/media/SoundDecoder.h"

#include <algorithm>
#include <cmath>

namespace player {

namespace {

/// A new SoundTransform with the levels of `from` (as whole percents when asked).
Avm2Value copyTransform(Avm2Vm& vm, const Avm2Value& from, bool wholePercents);

class Avm2SoundObject : public Avm2DispatcherObject {
public:
    Avm2SoundObject(const Avm2Traits* t, Avm2Object* proto) : Avm2DispatcherObject(t, proto) { }
    int soundId = 0;  // DefineSound id, or the id of a sound loaded from a file (0: none)
    bool loading = false;  // load() was called (a second call is Error #2037)
    size_t cellBytes() const override { return Avm2DispatcherObject::cellBytes() + 16; }
};

class Avm2ChannelObject : public Avm2DispatcherObject {
public:
    Avm2ChannelObject(const Avm2Traits* t, Avm2Object* proto) : Avm2DispatcherObject(t, proto) { }
    int voice = 0;
    double stoppedAt = 0;  // ms, once stopped or ended
    bool playing = false;
    Avm2Value transform = Avm2Value::null();
    void trace(Avm2Heap& heap) const override
    {
        Avm2DispatcherObject::trace(heap);
        heap.markValue(transform);
    }
    size_t cellBytes() const override { return Avm2DispatcherObject::cellBytes() + 32; }
};

template <class T>
T* as(const Avm2Value& v)
{
    Avm2Object* o = v.objectOrNull();
    return o && o->kind() == avm2kind::Dispatcher ? dynamic_cast<T*>(o) : nullptr;
}

Avm2Object* makeSound(Avm2Vm& vm, Avm2ClassObject* cls)
{
    return vm.heap().make<Avm2SoundObject>(cls->instanceTraits.get(), cls->prototype);
}

Avm2Object* makeChannel(Avm2Vm& vm, Avm2ClassObject* cls)
{
    return vm.heap().make<Avm2ChannelObject>(cls->instanceTraits.get(), cls->prototype);
}

Avm2SoundObject* thisSound(Avm2Vm& vm, const Avm2Value& self)
{
    auto* s = as<Avm2SoundObject>(self);
    if (!s)
        vm.throwError(Avm2ErrorKind::TypeError, 1034, { vm.describe(self), u"flash.media.Sound" });
    return s;
}

Avm2ChannelObject* thisChannel(Avm2Vm& vm, const Avm2Value& self)
{
    auto* c = as<Avm2ChannelObject>(self);
    if (!c)
        vm.throwError(Avm2ErrorKind::TypeError, 1034, { vm.describe(self), u"flash.media.SoundChannel" });
    return c;
}

const SoundCharacter* soundOf(Avm2Vm& vm, Avm2SoundObject* s)
{
    Avm2Engine* e = engineOf(vm);
    return e && s->soundId ? e->movie().sound().soundById(s->soundId) : nullptr;
}

/// Loads an MP3 file of the movie's folder into a sound: it plays at once;
/// open, progress and complete (or ioError) come when the frame ends.
void loadSoundFile(Avm2Vm& vm, Avm2SoundObject* s, const Avm2Value& request)
{
    Avm2Engine* e = engineOf(vm);
    if (s->soundId || s->loading)
        vm.throwError(Avm2ErrorKind::Error, 2037);
    s->loading = true;
    Avm2Value url = vm.getPublic(request, "url");
    const std::string path = url.isNullish() ? std::string() : vm.toString(url)->utf8();
    if (!e)
        return;
    std::string bytes;
    if (!e->readFile(path, bytes) || bytes.empty()) {
        e->queueEvent(s, "ioError", 0, "Error #2032: Stream Error. URL: " + path);
        return;
    }
    auto sound = std::make_shared<SoundCharacter>();
    sound->format.codec = soundcodec::Mp3;
    sound->data.assign(bytes.begin(), bytes.end());
    // The file says nothing of its length up front: decoding it once tells.
    auto pcm = SoundCharacter::decodeAll(sound->format, sound->data.data(), sound->data.size(), kMaxSoundFrames);
    if (pcm && pcm->frames() > 0) {
        sound->format.rate = pcm->rate;
        sound->format.stereo = pcm->channels > 1;
        sound->sampleCount = static_cast<uint32_t>(pcm->frames());
        s->soundId = e->movie().sound().addLoadedSound(std::move(sound));
    }
    e->queueEvent(s, "open");
    e->queueEvent(s, "progress", static_cast<double>(bytes.size()));
    e->queueEvent(s, "complete");
}

/// loadCompressedDataFromByteArray: MP3 bytes from the array's position on.
Avm2Value soundLoadCompressed(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2SoundObject* s = thisSound(vm, self);
    Avm2ByteArrayObject* b = asByteArray(argAt(args, argc, 0));
    if (!b)
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { u"bytes" });
    const uint32_t want = vm.toUint32(argAt(args, argc, 1));
    // More than the array holds is refused with the player's (odd) text.
    if (want > b->available())
        vm.throwError(Avm2ErrorKind::ArgumentError, 2084);
    s->loading = true;
    Avm2Engine* e = engineOf(vm);
    if (!e || want == 0)
        return Avm2Value();
    auto sound = std::make_shared<SoundCharacter>();
    sound->format.codec = soundcodec::Mp3;
    sound->data.assign(b->bytes().begin() + b->position, b->bytes().begin() + b->position + want);
    b->position += want;
    auto pcm = SoundCharacter::decodeAll(sound->format, sound->data.data(), sound->data.size(), kMaxSoundFrames);
    if (pcm && pcm->frames() > 0) {
        sound->format.rate = pcm->rate;
        sound->format.stereo = pcm->channels > 1;
        sound->sampleCount = static_cast<uint32_t>(pcm->frames());
        s->soundId = e->movie().sound().addLoadedSound(std::move(sound));
    }
    return Avm2Value();
}

/// loadPCMFromByteArray: the sound is taken as loaded (a later load() is Error #2037).
Avm2Value soundLoadPcm(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2SoundObject* s = thisSound(vm, self);
    if (!asByteArray(argAt(args, argc, 0)))
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { u"bytes" });
    s->loading = true;
    return Avm2Value();
}

Avm2Value soundInit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    auto* s = as<Avm2SoundObject>(self);
    Avm2Engine* e = engineOf(vm);
    if (s && e) {
        int id = e->symbolIdOf(s->instanceClass());
        const Character* c = id > 0 ? e->movie().def().character(static_cast<uint16_t>(id)) : nullptr;
        if (c && c->kind == Character::Kind::Sound)
            s->soundId = id;
    }
    if (s && !argAt(args, argc, 0).isNullish())
        loadSoundFile(vm, s, args[0]);
    return Avm2Value();
}

Avm2Value soundLength(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    const SoundCharacter* c = soundOf(vm, thisSound(vm, self));
    return Avm2Value::numberOrInt(c ? c->duration() * 1000 : 0);
}

Avm2Value soundBytes(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    const SoundCharacter* c = soundOf(vm, thisSound(vm, self));
    return Avm2Value::fromUint(c ? static_cast<uint32_t>(c->data.size()) : 0);
}

Avm2Value soundUrl(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    thisSound(vm, self);
    return Avm2Value::null();
}

Avm2Value soundFalse(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    thisSound(vm, self);
    return Avm2Value::boolean(false);
}

Avm2Value soundId3(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    thisSound(vm, self);
    return vm.constructClass(flashClasses(vm).id3Info, nullptr, 0);
}

Avm2Value soundPlay(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2SoundObject* s = thisSound(vm, self);
    Avm2Engine* e = engineOf(vm);
    const SoundCharacter* c = soundOf(vm, s);
    if (!e || !c)
        return Avm2Value::null();
    double start = std::max(0.0, vm.toNumber(argAt(args, argc, 0)));
    if (!std::isfinite(start))
        start = 0;
    // A start at or past the end plays nothing.
    if (start >= c->duration() * 1000)
        return Avm2Value::null();
    int loops = std::clamp(vm.toInt32(argAt(args, argc, 1)), 0, 65535);
    SoundInfo info;
    info.loops = static_cast<uint16_t>(std::max(loops, 1));
    Avm2FlashClasses& fc = flashClasses(vm);
    auto* ch = static_cast<Avm2ChannelObject*>(vm.createInstance(fc.soundChannel));
    Avm2Value chv = Avm2Value::object(ch);
    Avm2Vm::Root keep(vm, chv);
    ch->voice = e->movie().sound().startSound(s->soundId, info, nullptr, start / 1000.0);
    ch->playing = ch->voice != 0;
    ch->stoppedAt = start;
    if (argc > 2 && !args[2].isNullish())
        ch->transform = copyTransform(vm, args[2], true);
    if (ch->playing)
        e->noteChannel(ch, ch->voice);
    return chv;
}

Avm2Value soundClose(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    thisSound(vm, self);
    return Avm2Value();
}

Avm2Value soundLoad(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2SoundObject* s = thisSound(vm, self);
    if (argAt(args, argc, 0).isNullish())
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { u"stream" });
    loadSoundFile(vm, s, args[0]);
    return Avm2Value();
}

Avm2Value soundExtract(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    thisSound(vm, self);
    return Avm2Value::fromInt(0);
}

// --- SoundChannel

Avm2Value chPosition(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2ChannelObject* c = thisChannel(vm, self);
    Avm2Engine* e = engineOf(vm);
    if (c->playing && e)
        if (const SoundVoice* v = e->movie().sound().voice(c->voice))
            return Avm2Value::numberOrInt(v->position44() / 44.1);
    return Avm2Value::numberOrInt(c->stoppedAt);
}

Avm2Value chStop(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2ChannelObject* c = thisChannel(vm, self);
    Avm2Engine* e = engineOf(vm);
    if (c->playing && e) {
        if (const SoundVoice* v = e->movie().sound().voice(c->voice))
            c->stoppedAt = v->position44() / 44.1;
        e->stopChannel(c->voice);
    }
    c->playing = false;
    return Avm2Value();
}

Avm2Value chPeak(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    thisChannel(vm, self);
    return Avm2Value::fromInt(0);
}

Avm2Value chTransform(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2ChannelObject* c = thisChannel(vm, self);
    if (!c->transform.isObject())
        return vm.constructClass(flashClasses(vm).soundTransform, nullptr, 0);
    return copyTransform(vm, c->transform, false);
}

Avm2Value chSetTransform(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2ChannelObject* c = thisChannel(vm, self);
    const Avm2Value& v = argAt(args, argc, 0);
    if (v.isNullish())
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { u"sndTransform" });
    c->transform = copyTransform(vm, v, true);
    return Avm2Value();
}

Avm2Value chInit(Avm2Vm&, const Avm2Value&, const Avm2Value*, uint32_t) { return Avm2Value(); }

// --- SoundTransform: volume, pan and the four channel levels as public fields

Avm2Value stInit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    double vol = argc > 0 ? vm.toNumber(args[0]) : 1, pan = argc > 1 ? vm.toNumber(args[1]) : 0;
    vm.setPublic(self, "volume", Avm2Value::numberOrInt(vol));
    vm.setPublic(self, "pan", Avm2Value::numberOrInt(pan));
    return Avm2Value();
}

double slotNum(Avm2Vm& vm, const Avm2Value& self, uint32_t i)
{
    Avm2Object* o = self.objectOrNull();
    return o && o->slotCount() > i ? vm.toNumber(o->slot(i)) : 0;
}

void setSlot(const Avm2Value& self, uint32_t i, double v)
{
    if (Avm2Object* o = self.objectOrNull(); o && o->slotCount() > i)
        o->slot(i) = Avm2Value::numberOrInt(v);
}

/// The player keeps a transform it is given as whole percents (95.8 % is 95 %).
double wholePercent(double v) { return std::isfinite(v) ? std::trunc(v * 100) / 100 : 0; }

// Slots: 0 volume, 1 leftToLeft, 2 leftToRight, 3 rightToLeft, 4 rightToRight.
Avm2Value copyTransform(Avm2Vm& vm, const Avm2Value& from, bool wholePercents)
{
    Avm2Value t = vm.constructClass(flashClasses(vm).soundTransform, nullptr, 0);
    for (uint32_t i = 0; i < 5; ++i) {
        double v = slotNum(vm, from, i);
        setSlot(t, i, wholePercents ? wholePercent(v) : v);
    }
    return t;
}

Avm2Value stPan(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    // Levels that mix the channels have no pan; otherwise it is read back from the left level.
    if (slotNum(vm, self, 2) != 0 || slotNum(vm, self, 3) != 0)
        return Avm2Value::fromInt(0);
    double ll = slotNum(vm, self, 1);
    return Avm2Value::numberOrInt(1 - ll * ll);
}

Avm2Value stSetPan(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    double p = vm.toNumber(argAt(args, argc, 0));
    // Levels that keep the power the same across the pan (their squares add up to 2);
    // a pan outside -1 .. 1 is taken as it is (a level reads NaN).
    setSlot(self, 1, std::sqrt(1 - p));
    setSlot(self, 2, 0);
    setSlot(self, 3, 0);
    setSlot(self, 4, std::sqrt(1 + p));
    return Avm2Value();
}

// --- SoundMixer

Avm2Value mixerStopAll(Avm2Vm& vm, const Avm2Value&, const Avm2Value*, uint32_t)
{
    if (Avm2Engine* e = engineOf(vm))
        e->movie().sound().stopAll();
    return Avm2Value();
}

Avm2Value mixerTransform(Avm2Vm& vm, const Avm2Value&, const Avm2Value*, uint32_t)
{
    Avm2Engine* e = engineOf(vm);
    Avm2Value t = vm.constructClass(flashClasses(vm).soundTransform, nullptr, 0);
    if (e) {
        SoundTransform& st = e->movie().sound().transform(nullptr);
        const double levels[5] = { st.volume, st.ll, st.lr, st.rl, st.rr };
        for (uint32_t i = 0; i < 5; ++i)
            setSlot(t, i, st.hasScripted ? st.scripted[i] / 100 : levels[i]);
    }
    return t;
}

Avm2Value mixerSetTransform(Avm2Vm& vm, const Avm2Value&, const Avm2Value* args, uint32_t argc)
{
    const Avm2Value& t = argAt(args, argc, 0);
    if (t.isNullish())
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { u"sndTransform" });
    if (Avm2Engine* e = engineOf(vm)) {
        SoundTransform& st = e->movie().sound().transform(nullptr);
        double v[5];
        for (uint32_t i = 0; i < 5; ++i) {
            v[i] = wholePercent(slotNum(vm, t, i));
            st.scripted[i] = v[i] * 100;
        }
        st.hasScripted = true;
        st.volume = static_cast<float>(v[0]);
        st.ll = static_cast<float>(v[1]);
        st.lr = static_cast<float>(v[2]);
        st.rl = static_cast<float>(v[3]);
        st.rr = static_cast<float>(v[4]);
    }
    return Avm2Value();
}

Avm2Value mixerSpectrum(Avm2Vm& vm, const Avm2Value&, const Avm2Value* args, uint32_t argc)
{
    Avm2Object* o = argAt(args, argc, 0).objectOrNull();
    if (!o || o->kind() != Avm2ObjectKind::ByteArray)
        vm.throwError(Avm2ErrorKind::TypeError, 2007, { u"outputArray" });
    auto* b = static_cast<Avm2ByteArrayObject*>(o);
    b->bytes().assign(2048, 0);
    b->position = 0;
    return Avm2Value();
}

Avm2Value mixerFalse(Avm2Vm&, const Avm2Value&, const Avm2Value*, uint32_t) { return Avm2Value::boolean(false); }
Avm2Value mixerBufferTime(Avm2Vm& vm, const Avm2Value&, const Avm2Value*, uint32_t)
{
    return Avm2Value::fromInt(flashClasses(vm).bufferTime);
}
Avm2Value mixerSetBufferTime(Avm2Vm& vm, const Avm2Value&, const Avm2Value* args, uint32_t argc)
{
    flashClasses(vm).bufferTime = vm.toInt32(argAt(args, argc, 0));
    return Avm2Value();
}

Avm2Value nothing(Avm2Vm&, const Avm2Value&, const Avm2Value*, uint32_t) { return Avm2Value(); }

/// new Video(width, height): a video object of that size (320 x 240 unless told).
Avm2Value videoInit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2DisplayObject* o = asDisplay(self);
    Avm2Engine* e = engineOf(vm);
    if (!o || !e)
        return Avm2Value();
    o->constructed = true;
    if (!o->display)
        e->makeDisplay(o);
    if (o->display && o->display->type() == DisplayObject::Type::Video)
        return Avm2Value();
    if (!o->owned || o->owned.get() != o->display)
        return Avm2Value();
    const int32_t w = std::clamp(argc > 0 ? vm.toInt32(args[0]) : 320, 0, 8191);
    const int32_t h = std::clamp(argc > 1 ? vm.toInt32(args[1]) : 240, 0, 8191);
    auto def = std::make_shared<VideoCharacter>();
    def->width = static_cast<uint16_t>(w);
    def->height = static_cast<uint16_t>(h);
    def->bounds = { 0, 0, w * 20.0, h * 20.0 };
    auto video = std::make_unique<VideoObject>(e->movie(), def);
    video->name = o->display->name;
    video->scriptCreated = true;
    video->bornTick = o->display->bornTick;
    o->adopt(std::move(video));
    return Avm2Value();
}

Avm2Value videoAttachNetStream(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    attachNetStreamTo(vm, self, argAt(args, argc, 0));
    return Avm2Value();
}
Avm2Value zeroValue(Avm2Vm&, const Avm2Value&, const Avm2Value*, uint32_t) { return Avm2Value::fromInt(0); }
Avm2Value nullValue(Avm2Vm&, const Avm2Value&, const Avm2Value*, uint32_t) { return Avm2Value::null(); }

Avm2Value slcInit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    vm.setPublic(self, "bufferTime", Avm2Value::numberOrInt(argc > 0 ? vm.toNumber(args[0]) : 1000));
    vm.setPublic(self, "checkPolicyFile", Avm2Value::boolean(argc > 1 && vm.toBoolean(args[1])));
    return Avm2Value();
}

}  // namespace

void soundChannelEnded(Avm2Vm& vm, Avm2DispatcherObject* channel)
{
    auto* c = dynamic_cast<Avm2ChannelObject*>(channel);
    if (!c)
        return;
    if (Avm2Engine* e = engineOf(vm))
        if (const SoundVoice* v = e->movie().sound().voice(c->voice))
            c->stoppedAt = v->position44() / 44.1;
    c->playing = false;
    Avm2Events::dispatch(vm, c, Avm2Events::make(vm, "soundComplete"));
}

void installSoundClasses(Avm2Vm& vm)
{
    Avm2FlashClasses& fc = flashClasses(vm);
    Avm2ClassObject* object = vm.builtins().objectClass;

    Avm2ClassBuilder id3(vm, "flash.media::ID3Info", object, true, true);
    for (const char* n : { "album", "artist", "comment", "genre", "songName", "track", "year" })
        id3.slot(n, Avm2Value::null());
    fc.id3Info = id3.done();

    Avm2ClassBuilder stb(vm, "flash.media::SoundTransform", object, false, true);
    stb.init(stInit)
        .slot("volume", Avm2Value::fromInt(1), Avm2Coercion::Number)
        .slot("leftToLeft", Avm2Value::fromInt(1), Avm2Coercion::Number)
        .slot("leftToRight", Avm2Value::fromInt(0), Avm2Coercion::Number)
        .slot("rightToLeft", Avm2Value::fromInt(0), Avm2Coercion::Number)
        .slot("rightToRight", Avm2Value::fromInt(1), Avm2Coercion::Number)
        .getter("pan", stPan)
        .setter("pan", stSetPan);
    fc.soundTransform = stb.done();

    Avm2ClassBuilder sb(vm, "flash.media::Sound", fc.eventDispatcher);
    sb.factory(makeSound)
        .init(soundInit)
        .getter("length", soundLength)
        .getter("bytesLoaded", soundBytes)
        .getter("bytesTotal", soundBytes)
        .getter("url", soundUrl)
        .getter("isBuffering", soundFalse)
        .getter("isURLInaccessible", soundFalse)
        .getter("id3", soundId3)
        .method("play", soundPlay, 0)
        .method("load", soundLoad, 1)
        .method("close", soundClose, 0)
        .method("extract", soundExtract, 2)
        .method("loadCompressedDataFromByteArray", soundLoadCompressed, 2)
        .method("loadPCMFromByteArray", soundLoadPcm, 2);
    fc.sound = sb.done();

    Avm2ClassBuilder cb(vm, "flash.media::SoundChannel", fc.eventDispatcher, false, true);
    cb.factory(makeChannel)
        .init(chInit)
        .getter("position", chPosition)
        .getter("leftPeak", chPeak)
        .getter("rightPeak", chPeak)
        .getter("soundTransform", chTransform)
        .setter("soundTransform", chSetTransform)
        .method("stop", chStop, 0);
    fc.soundChannel = cb.done();

    Avm2ClassBuilder mb(vm, "flash.media::SoundMixer", object, false, true);
    mb.staticMethod("stopAll", mixerStopAll, 0)
        .staticMethod("computeSpectrum", mixerSpectrum, 1)
        .staticMethod("areSoundsInaccessible", mixerFalse, 0)
        .staticGetter("soundTransform", mixerTransform)
        .staticSetter("soundTransform", mixerSetTransform)
        .staticGetter("bufferTime", mixerBufferTime)
        .staticSetter("bufferTime", mixerSetBufferTime)
        .staticGetter("audioPlaybackMode", mixerBufferTime)
        .staticSetter("audioPlaybackMode", nothing)
        .staticGetter("useSpeakerphoneForVoice", mixerFalse)
        .staticSetter("useSpeakerphoneForVoice", nothing);
    mb.done();

    Avm2ClassBuilder slc(vm, "flash.media::SoundLoaderContext", object);
    slc.init(slcInit).slot("bufferTime", Avm2Value::fromInt(1000), Avm2Coercion::Number).slot("checkPolicyFile",
        Avm2Value::boolean(false), Avm2Coercion::Boolean);
    slc.done();

    Avm2ClassBuilder vb(vm, "flash.media::Video", fc.displayObject);
    vb.init(videoInit)
        .slot("deblocking", Avm2Value::fromInt(0), Avm2Coercion::Int)
        .slot("smoothing", Avm2Value::boolean(false), Avm2Coercion::Boolean)
        .getter("videoWidth", zeroValue)
        .getter("videoHeight", zeroValue)
        .method("attachNetStream", videoAttachNetStream, 1)
        .method("attachCamera", nothing, 1)
        .method("clear", nothing, 0);
    fc.video = vb.done();

    Avm2ClassBuilder cam(vm, "flash.media::Camera", fc.eventDispatcher, false, true);
    cam.staticMethod("getCamera", nullValue, 0).staticGetter("isSupported", mixerFalse);
    cam.done();
    Avm2ClassBuilder mic(vm, "flash.media::Microphone", fc.eventDispatcher, false, true);
    mic.staticMethod("getMicrophone", nullValue, 0).staticGetter("isSupported", mixerFalse);
    mic.done();
}

}  // namespace player
