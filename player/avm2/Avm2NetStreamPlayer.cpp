// What plays behind flash.net.NetStream: NetStream.play(name) plays an FLV of
// the movie's folder (a name outside it plays as a file not found), the
// streams run on with the frames, their sound goes to the movie's mixer, their
// state changes reach the stream as netStatus events and their script tags
// call the stream's client (onMetaData, onCuePoint ...). Video.attachNetStream
// shows a stream's pictures.

#include "player/avm2/Avm2FlashClasses.h"

#include "player/avm2/Avm2ArrayObject.h"
#include "player/avm2/Avm2Builtins.h"
#include "player/avm2/Avm2DisplayAccess.h"
#include "player/avm2/Avm2DisplayObject.h"
#include "player/avm2/Avm2Events.h"
#include "player/avm2/Avm2NetConnectionObject.h"
#include "player/avm2/Avm2Utf.h"
#include "player/avm2/Avm2Vm.h"
#include "player/display/Movie.h"
#include "player/display/MovieDef.h"
#include "player/display/SoundSystem.h"
#include "player/display/VideoObject.h"

namespace player {

namespace {

const char kPlayingKey = 0;

// Streams playing at once; further ones wait until others end.
constexpr uint32_t kMaxStreams = 64;

/// The NetStreams playing now (kept alive while they play).
Avm2ArrayObject* playing(Avm2Vm& vm)
{
    auto* a = static_cast<Avm2ArrayObject*>(vm.libraryState(&kPlayingKey));
    if (!a) {
        a = vm.newArray();
        vm.setLibraryState(&kPlayingKey, a);
    }
    return a;
}

/// Takes element `i` out of a list, the later ones moving down.
void removeAt(Avm2Vm& vm, Avm2ArrayObject* list, uint32_t i)
{
    for (uint32_t j = i; j + 1 < list->length(); ++j)
        list->set(vm, j, list->get(j + 1));
    list->setLength(vm, list->length() - 1);
}

Avm2NetConnectionObject* streamOf(const Avm2Value& v)
{
    Avm2Object* o = v.objectOrNull();
    auto* s = o && o->kind() == avm2kind::Dispatcher ? dynamic_cast<Avm2NetConnectionObject*>(o) : nullptr;
    return s && s->playback ? s : nullptr;
}

Avm2Value fromAmf(Avm2Vm& vm, const Amf0Reader::Value& v)
{
    using K = Amf0Reader::Value::Kind;
    switch (v.kind) {
    case K::Undefined:
        return Avm2Value();
    case K::Null:
        return Avm2Value::null();
    case K::Number:
        return Avm2Value::numberOrInt(v.number);
    case K::Date: {
        Avm2Value n = Avm2Value::number(v.number);
        return vm.construct(vm.getDefinition(u"Date"), &n, 1);
    }
    case K::Boolean:
        return Avm2Value::boolean(v.boolean);
    case K::String:
        return Avm2Value::string(vm.newStringUtf8(v.text));
    case K::Object:
    case K::EcmaArray: {
        Avm2Value o = Avm2Value::object(v.kind == K::EcmaArray ? static_cast<Avm2Object*>(vm.newArray()) : vm.newObject());
        Avm2Vm::Root keep(vm, o);
        for (size_t i = 0; i < v.keys.size() && i < v.items.size(); ++i)
            vm.setPublic(o, vm.intern(avm2utf::fromUtf8(v.keys[i])), fromAmf(vm, v.items[i]));
        return o;
    }
    case K::StrictArray: {
        Avm2ArrayObject* a = vm.newArray();
        Avm2Value keep = Avm2Value::object(a);
        Avm2Vm::Root root(vm, keep);
        for (const Amf0Reader::Value& item : v.items)
            a->push(vm, fromAmf(vm, item));
        return keep;
    }
    }
    return Avm2Value();
}

void sendStatus(Avm2Vm& vm, Avm2NetConnectionObject* s, const std::string& code, const std::string& level)
{
    Avm2Value info = Avm2Value::object(vm.newObject());
    Avm2Vm::Root keep(vm, info);
    vm.setPublic(info, "code", Avm2Value::string(vm.newStringUtf8(code)));
    vm.setPublic(info, "level", Avm2Value::string(vm.newStringUtf8(level)));
    auto* e = Avm2Events::make(vm, flashClasses(vm).netStatusEvent, vm.name("netStatus"), false, false);
    e->fields[0] = info;
    Avm2Events::dispatch(vm, s, e);
}

/// A call of a script tag on the stream's client; a client without it is left alone.
void callClient(Avm2Vm& vm, Avm2NetConnectionObject* s, const NetStreamPlayback::Event& e)
{
    Avm2Value self = Avm2Value::object(s);
    Avm2Value client = s->client.isObject() ? s->client : self;
    std::vector<Avm2Value> args;
    Avm2ArrayObject* holder = vm.newArray();
    Avm2Value keep = Avm2Value::object(holder);
    Avm2Vm::Root root(vm, keep);
    for (const Amf0Reader::Value& a : e.args) {
        args.push_back(fromAmf(vm, a));
        holder->push(vm, args.back());
    }
    Avm2Value fn;
    try {
        fn = vm.getPublic(client, vm.intern(avm2utf::fromUtf8(e.code)));
    } catch (const Avm2Exception&) {
        return;
    }
    if (!fn.isObject())
        return;
    try {
        vm.call(fn, client, args.data(), static_cast<uint32_t>(args.size()));
    } catch (const Avm2Exception& ex) {
        Avm2Vm::Root k(vm, ex.value);
        vm.trace(vm.uncaughtText(ex.value));
    }
}

}  // namespace

void startNetStream(Avm2Vm& vm, const Avm2Value& stream, const std::string& name)
{
    Avm2NetConnectionObject* s = streamOf(stream);
    Avm2Engine* e = engineOf(vm);
    if (!s || !e)
        return;
    const std::string path = MovieDef::localFile(e->movie().def().baseFolder, name);
    s->playback->play(path);
    ++s->plays;
    Avm2ArrayObject* list = playing(vm);
    for (uint32_t i = 0; i < list->length(); ++i)
        if (list->get(i).objectOrNull() == s)
            return;
    if (list->length() >= kMaxStreams)
        return;
    Movie* movie = &e->movie();
    s->playback->audio = [movie, key = s->playback.get()](const uint8_t* body, size_t size, bool restart) {
        movie->sound().pushOutsideBlock(key, body, size, restart);
    };
    list->push(vm, stream);
}

void runNetStreams(Avm2Vm& vm)
{
    if (!vm.libraryState(&kPlayingKey))
        return;
    Avm2Engine* e = engineOf(vm);
    if (!e)
        return;
    Avm2ArrayObject* list = playing(vm);
    const double ms = 1000.0 / std::max(1.0, e->movie().def().frameRate);
    std::vector<NetStreamPlayback::Event> events;
    for (uint32_t i = 0; i < list->length();) {
        Avm2Value v = list->get(i);
        Avm2NetConnectionObject* s = streamOf(v);
        if (!s) {
            removeAt(vm, list, i);
            continue;
        }
        std::shared_ptr<NetStreamPlayback> playback = s->playback;
        const uint64_t serial = playback->pictureSerial();
        events.clear();
        playback->advance(ms, events);
        if (playback->pictureSerial() != serial)
            e->movie().invalidate();
        // A handler that plays the stream again drops what the old play still had to tell.
        const uint32_t plays = s->plays;
        for (const NetStreamPlayback::Event& ev : events) {
            if (ev.kind == NetStreamPlayback::Event::Kind::Status)
                sendStatus(vm, s, ev.code, ev.level);
            else
                callClient(vm, s, ev);
            if (s->plays != plays)
                break;
        }
        if (!playback->active()) {
            e->movie().sound().dropOutside(playback.get());
            playback->audio = nullptr;
            for (uint32_t j = 0; j < list->length(); ++j)
                if (list->get(j).objectOrNull() == s) {
                    removeAt(vm, list, j);
                    break;
                }
        } else {
            ++i;
        }
    }
}

void attachNetStreamTo(Avm2Vm&, const Avm2Value& video, const Avm2Value& stream)
{
    Avm2DisplayObject* d = asDisplay(video);
    if (!d || !d->display || d->display->type() != DisplayObject::Type::Video)
        return;
    Avm2NetConnectionObject* s = streamOf(stream);
    static_cast<VideoObject*>(d->display)->attachStream(s ? s->playback : nullptr);
}

}  // namespace player
