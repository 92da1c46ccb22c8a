#include "player/avm1/Avm1Engine.h"

#include "player/avm1/Avm1Builtins.h"
#include "player/avm1/Avm1ClipObject.h"
#include "player/avm1/Avm1NetStreamObject.h"
#include "player/display/ButtonObject.h"
#include "player/avm1/Avm1TextFieldClass.h"
#include "player/display/TextSnapshot.h"
#include "player/display/EditTextObject.h"
#include "player/display/Movie.h"
#include "player/display/MovieClip.h"
#include "player/display/SoundCharacter.h"
#include "player/display/VideoObject.h"

#include <algorithm>
#include <utility>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace player {

namespace {
// Most queued actions run in one frame; a movie that keeps queueing more is cut off.
constexpr size_t kMaxQueuedPerFrame = 100000;
// The depths scripts may give clips they attach, duplicate or move.
constexpr int kMinScriptDepth = -16384;
constexpr int kMaxScriptDepth = 2130690044;
constexpr int kMaxRemovableDepth = 2130690031;

bool isScriptable(const DisplayObject* o)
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
bool insideButton(const DisplayObject* o)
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

// The AS2 handler and the clip event of each button transition.
constexpr struct {
    uint32_t bit;
    const char* handler;
    uint32_t clipEvent;
} kButtonHandlers[] = {
    {0x01, "onRollOver", clipevent::RollOver}, {0x02, "onRollOut", clipevent::RollOut},
    {0x04, "onPress", clipevent::Press}, {0x08, "onRelease", clipevent::Release},
    {0x10, "onDragOut", clipevent::DragOut}, {0x20, "onDragOver", clipevent::DragOver},
    {0x40, "onReleaseOutside", clipevent::ReleaseOutside}, {0x80, "onDragOver", clipevent::DragOver},
    {0x100, "onDragOut", clipevent::DragOut}};

constexpr uint32_t kButtonClipEvents = clipevent::Press | clipevent::Release | clipevent::ReleaseOutside
    | clipevent::RollOver | clipevent::RollOut | clipevent::DragOver | clipevent::DragOut;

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

Avm1Engine::Avm1Engine(Movie& movie) : movie_(movie), vm_(movie.def().version)
{
    vm_.setHost(this);
    Avm1Limits limits = vm_.limits();
    limits.maxRunSeconds = movie.scriptTimeLimit();
    vm_.setLimits(limits);
    vm_.setTraceSink([this](const std::string& line) { movie_.host().trace(line); });
}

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
    if (!clip || (clip->kind() != Avm1Kind::Clip && clip->kind() != Avm1Kind::Button &&
                  clip->kind() != Avm1Kind::TextField && clip->kind() != Avm1Kind::Video))
        return nullptr;
    return static_cast<DisplayObject*>(static_cast<Avm1ClipObject*>(clip)->display);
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

// --- the timeline's seam

void Avm1Engine::beginTick()
{
    clockMs_ += 1000.0 / std::max(1.0, movie_.def().frameRate);
    vm_.clearStack();
    runLoads();
}

void Avm1Engine::broadcast(Avm1Object* loader, const char* event, std::vector<Avm1Value> args)
{
    args.insert(args.begin(), Avm1Value(event));
    vm_.callMethodIfPresent(loader, "broadcastMessage", std::move(args));
}

void Avm1Engine::loadMovie(Avm1Object* clip, const std::string& url, Avm1Object* loader)
{
    if (!clip || loads_.size() >= 256)
        return;
    // An address that answers nothing fails before the frame is out.
    std::string bytes;
    if (!readMovieFile(url, bytes)) {
        if (loader)
            loadFailedLater(loader, clip);
        return;
    }
    vm_.addRoot(clip);
    if (loader)
        vm_.addRoot(loader);
    loads_.push_back({clip, loader, url, -1, std::move(bytes)});
}

void Avm1Engine::loadMovieNum(int level, const std::string& url, Avm1Object* loader)
{
    if (level < 0 || level > 0x7fff || loads_.size() >= 256)
        return;
    std::string bytes;
    if (!readMovieFile(url, bytes)) {
        if (loader)
            loadFailedLater(loader, nullptr);
        return;
    }
    if (loader)
        vm_.addRoot(loader);
    loads_.push_back({nullptr, loader, url, level, std::move(bytes)});
}

void Avm1Engine::unloadMovieNum(int level)
{
    // Like a load, the level goes at the start of the next frame.
    if (level >= 0 && level <= 0x7fff && loads_.size() < 256)
        loads_.push_back({nullptr, nullptr, std::string(), level, std::string()});
}

void Avm1Engine::unloadMovie(Avm1Object* clip)
{
    MovieClip* c = clipOf(clip);
    if (!c)
        return;
    if (!c->parent && c != &movie_.root()) {
        // A level goes away altogether.
        for (const auto& [n, l] : movie_.levels())
            if (l.get() == c) {
                movie_.removeLevel(n);
                return;
            }
        return;
    }
    c->loadMovie(nullptr);
    for (const ClipAction& a : c->clipActions)
        if (a.events & clipevent::Unload)
            vm_.runActions(codeFor(a.actions, c), clip);
    vm_.callMethodIfPresent(clip, "onUnload", {});
}

int Avm1Engine::soundByName(const std::string& name)
{
    for (const auto& [n, id] : movie_.def().exports) {
        if (!avm1::equalsIgnoreCase(n, name))
            continue;
        const Character* c = movie_.def().character(id);
        return c && c->kind == Character::Kind::Sound ? id : 0;
    }
    return 0;
}

double Avm1Engine::soundLength(int soundId)
{
    const SoundCharacter* c = movie_.sound().soundById(soundId);
    return c ? std::round(c->duration() * 1000) : -1;
}

int Avm1Engine::loadSound(const std::string& url, Id3Tag::Frames& id3)
{
    std::string bytes;
    if (!readMovieFile(url, bytes) || bytes.empty())
        return 0;
    id3 = Id3Tag::read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    auto sound = std::make_shared<SoundCharacter>();
    sound->format.codec = soundcodec::Mp3;
    sound->data.assign(bytes.begin(), bytes.end());
    // The file says nothing of its length up front: decoding it once tells.
    auto pcm = SoundCharacter::decodeAll(sound->format, sound->data.data(), sound->data.size(), kMaxSoundFrames);
    if (pcm->frames() == 0)
        return 0;
    sound->format.rate = pcm->rate;
    sound->format.stereo = pcm->channels > 1;
    sound->sampleCount = static_cast<uint32_t>(pcm->frames());
    return movie_.sound().addLoadedSound(std::move(sound));
}

int Avm1Engine::startSound(Avm1Object* sound, Avm1Object* owner, int soundId, double offsetSeconds, int loops)
{
    if (soundId <= 0)
        return 0;
    SoundInfo info;
    if (loops > 1)
        info.loops = static_cast<uint16_t>(std::min(loops, 65535));
    int id = movie_.sound().startSound(soundId, info, owner ? displayOf(owner) : nullptr,
                                       std::max(0.0, offsetSeconds));
    if (id && sound && playing_.size() < 4096) {
        vm_.addRoot(sound);
        if (auto old = playing_.find(id); old != playing_.end())
            vm_.removeRoot(old->second);
        playing_[id] = sound;
    }
    return id;
}

void Avm1Engine::stopSound(Avm1Object* owner, int soundId)
{
    SoundSystem& s = movie_.sound();
    if (soundId > 0)
        s.stopSound(soundId);
    else if (owner)
        s.stopOwner(displayOf(owner));
    else
        s.stopAll();
}

double Avm1Engine::soundPosition(int playing)
{
    const SoundVoice* v = movie_.sound().voice(playing);
    return v ? std::round(static_cast<double>(v->position44()) / 44.1) : -1;
}

namespace {
/// A script's percentage as a mixer level (clamped: scripts may pass any 32-bit value).
float soundLevel(double percent)
{
    return static_cast<float>(std::isfinite(percent) ? std::clamp(percent, -1e6, 1e6) / 100.0 : 0.0);
}
}  // namespace

void Avm1Engine::soundTransform(Avm1Object* owner, double* five)
{
    const SoundTransform& t = movie_.sound().transform(owner ? displayOf(owner) : nullptr);
    const float v[5] = {t.volume, t.ll, t.lr, t.rl, t.rr};
    for (int i = 0; i < 5; ++i)
        five[i] = std::round(v[i] * 100.0);
    // The exact script values, unless something else changed the levels since.
    if (t.hasScripted) {
        bool same = true;
        for (int i = 0; i < 5 && same; ++i)
            same = v[i] == soundLevel(t.scripted[i]);
        if (same)
            std::copy(t.scripted, t.scripted + 5, five);
    }
}

void Avm1Engine::setSoundTransform(Avm1Object* owner, const double* five)
{
    SoundTransform& t = movie_.sound().transform(owner ? displayOf(owner) : nullptr);
    t.volume = soundLevel(five[0]);
    t.ll = soundLevel(five[1]);
    t.lr = soundLevel(five[2]);
    t.rl = soundLevel(five[3]);
    t.rr = soundLevel(five[4]);
    std::copy(five, five + 5, t.scripted);
    t.hasScripted = true;
}

void Avm1Engine::soundsEnded()
{
    for (int id : movie_.sound().takeEnded()) {
        auto it = playing_.find(id);
        if (it == playing_.end())
            continue;
        Avm1Object* sound = it->second;
        playing_.erase(it);
        vm_.callMethodIfPresent(sound, "onSoundComplete", {});
        vm_.removeRoot(sound);
    }
    // Sounds stopped by a script end without notice.
    for (auto it = playing_.begin(); it != playing_.end();) {
        if (!movie_.sound().voice(it->first)) {
            vm_.removeRoot(it->second);
            it = playing_.erase(it);
        } else {
            ++it;
        }
    }
}

Drawing* Avm1Engine::drawingOf(Avm1Object* clip)
{
    MovieClip* c = clipOf(clip);
    return c ? &c->drawing() : nullptr;
}

void Avm1Engine::drawingChanged(Avm1Object*) { movie_.invalidate(); }

void Avm1Engine::runLoads()
{
    std::vector<LoadRequest> loads = std::move(loads_);
    loads_.clear();
    // onLoadInit follows the first frames of all the loads, the latest load first.
    std::vector<Pending> inits;
    auto initEvent = [](MovieClip* c, Avm1Object* loader, Avm1Object* clip) {
        Pending p;
        p.target = c;
        p.object = loader;
        p.method = "broadcastMessage";
        p.args = {Avm1Value("onLoadInit"), Avm1Value(clip)};
        return p;
    };
    for (LoadRequest& r : loads) {
        if (r.level >= 0 && r.url.empty()) {
            if (r.level == 0)
                unloadMovie(objectFor(&movie_.root()));
            else
                movie_.removeLevel(r.level);
            continue;
        }
        MovieClip* c = r.level >= 0 ? movie_.level(r.level) : clipOf(r.clip);
        std::string bytes = std::move(r.bytes);
        std::shared_ptr<MovieDef> def;
        bool found = c || r.level > 0;
        if (found) {
            def = std::make_shared<MovieDef>();
            if (def->load(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) {
                def->baseFolder = movie_.def().baseFolder;
                def->url = r.url;
                def->resolveImports();
            } else {
                def.reset();
            }
        }
        if (found && !def && c) {
            // A file that is not a movie arrives as nothing: the clip is emptied.
            Avm1Object* self = objectFor(c);
            c->loadMovie(nullptr);
            if (r.loader && self) {
                broadcast(r.loader, "onLoadStart", {Avm1Value(self)});
                broadcast(r.loader, "onLoadProgress", {Avm1Value(self), Avm1Value(0.0), Avm1Value(0.0)});
                broadcast(r.loader, "onLoadComplete", {Avm1Value(self), Avm1Value(0.0)});
                inits.push_back(initEvent(c, r.loader, self));
            }
        } else if (!def) {
            if (r.loader)
                broadcast(r.loader, "onLoadError", {r.clip ? Avm1Value(r.clip) : Avm1Value(), Avm1Value("URLNotFound")});
        } else {
            if (!c)
                c = &movie_.makeLevel(r.level);
            if (!r.clip) {
                r.clip = objectFor(c);
                vm_.addRoot(r.clip);
            }
            // The clip starts over as the loaded movie: its variables go with the old
            // content, and the address's query (a=1&b=2) gives it its first ones.
            // _lockroot set before the load stays with the clip.
            Avm1Property* lock = r.clip->findOwn("__lockroot", true);
            Avm1Value locked = lock ? lock->value : Avm1Value();
            r.clip->clearOwnProperties();
            if (!locked.isUndefined())
                r.clip->defineValue("__lockroot", locked, kAvm1DontEnum);
            for (const auto& [name, value] : queryVariables(r.url))
                r.clip->set(vm_, name, Avm1Value(value));
            c->loadMovie(def);
            double size = static_cast<double>(bytes.size());
            if (r.loader) {
                broadcast(r.loader, "onLoadStart", {Avm1Value(r.clip)});
                broadcast(r.loader, "onLoadProgress", {Avm1Value(r.clip), Avm1Value(size), Avm1Value(size)});
                broadcast(r.loader, "onLoadComplete", {Avm1Value(r.clip), Avm1Value(0.0)});
            }
            if (clipOf(r.clip) == c) {
                // The clip's own load event comes again for its new content.
                queueClipEvent(c, clipevent::Load, nullptr);
                c->enterFirstFrame();
                if (r.loader)
                    inits.push_back(initEvent(c, r.loader, r.clip));
            }
        }
        if (r.clip)
            vm_.removeRoot(r.clip);
        if (r.loader)
            vm_.removeRoot(r.loader);
    }
    for (auto it = inits.rbegin(); it != inits.rend(); ++it)
        enqueue(std::move(*it));
}

void Avm1Engine::clipFrameStarted(MovieClip& clip)
{
    if (!insideButton(&clip))
        queueClipEvent(&clip, clipevent::EnterFrame, "onEnterFrame");
}

void Avm1Engine::collectEnterFrame(MovieClip& clip, std::vector<DisplayObject*>& out)
{
    for (auto it = clip.children().rbegin(); it != clip.children().rend(); ++it)
        if (it->second->type() == DisplayObject::Type::Sprite)
            collectEnterFrame(*static_cast<MovieClip*>(it->second.get()), out);
    out.push_back(&clip);
}

void Avm1Engine::enqueue(Pending p, Priority prio)
{
    queue_[prio].push_back(std::move(p));
}

void Avm1Engine::endTick()
{
    soundsEnded();
    runQueue();
    runNetStreams();
    runQueue();
    runSockets();
    runQueue();
    runLater();
    vm_.runTimers(clockMs_);
    runQueue();
    // Fields bound to variables show what the scripts left in them.
    for (DisplayObject* d : boundFields_)
        if (auto it = objects_.find(d); it != objects_.end())
            avm1SyncTextVariable(vm_, it->second, *static_cast<EditTextObject*>(d), false);
    vm_.collectGarbageIfDue();
}

void Avm1Engine::runQueue()
{
    if (running_)
        return;
    running_ = true;
    size_t ran = 0;
    while (ran++ < kMaxQueuedPerFrame) {
        std::deque<Pending>* q = nullptr;
        for (auto& level : queue_)
            if (!level.empty()) {
                q = &level;
                break;
            }
        if (!q)
            break;
        Pending p = std::move(q->front());
        q->pop_front();
        if (!p.target)
            continue;
        Avm1Object* self = p.object ? p.object : objectFor(p.target);
        if (p.classProto) {
            // Registered after the instance was made: it takes the class's prototype now.
            if (Avm1Object* ctor = registeredClassOf(*p.target))
                if (Avm1Object* proto = ctor->get(vm_, "prototype").asObject(); proto && self)
                    self->setProto(proto);
            continue;
        }
        if (p.construct) {
            if (Avm1Object* ctor = registeredClassOf(*p.target)) {
                if (self)
                    self->defineValue("__constructor__", Avm1Value(ctor), kAvm1DontEnum);
                std::vector<Avm1Value> none;
                vm_.callFunctionSafely(Avm1Value(ctor), Avm1Value(self), none);
            }
            continue;
        }
        if (!p.method.empty()) {
            vm_.callMethodIfPresent(self, p.method, std::move(p.args));
            continue;
        }
        vm_.runActions(p.code, self);
    }
    for (auto& level : queue_)
        level.clear();
    running_ = false;
}

void Avm1Engine::initActions(MovieClip& clip, const ActionBlock& block)
{
    // A loaded ActionScript 3 movie shows, but its AS1/2 actions never run.
    if (clip.definition().usesAs3)
        return;
    Pending p;
    p.code = codeFor(block.bytes, &clip);
    p.target = &clip;
    p.object = objectFor(&clip);
    enqueue(std::move(p), Init);
}

void Avm1Engine::frameActionsDue(MovieClip& clip, int frame, size_t first, size_t end)
{
    const Timeline* tl = clip.timeline();
    if (insideButton(&clip) || clip.definition().usesAs3 || skipFrameActions_ == &clip)
        return;
    if (!tl || frame < 0 || frame >= static_cast<int>(tl->frames.size()))
        return;
    Avm1Object* self = objectFor(&clip);
    const std::vector<ActionBlock>& blocks = tl->frames[static_cast<size_t>(frame)].actions;
    for (size_t i = first; i < end && i < blocks.size(); ++i) {
        const ActionBlock& b = blocks[i];
        Pending p;
        p.code = codeFor(b.bytes, &clip);
        p.target = &clip;
        p.object = self;
        enqueue(std::move(p));
    }
}

void Avm1Engine::queueClipEvent(DisplayObject* obj, uint32_t event, const char* handler, Priority prio)
{
    for (const ClipAction& a : obj->clipActions) {
        if (!(a.events & event))
            continue;
        Pending p;
        p.code = codeFor(a.actions, obj);
        p.target = obj;
        p.object = objectFor(obj);
        enqueue(std::move(p), prio);
    }
    if (handler) {
        Pending p;
        p.target = obj;
        p.object = objectFor(obj);
        p.method = handler;
        enqueue(std::move(p), prio);
    }
}

bool Avm1Engine::isExported(const DisplayObject& obj) const
{
    if (obj.characterId == 0)
        return false;
    for (const auto& [name, id] : movie_.def().exports)
        if (id == obj.characterId)
            return true;
    return false;
}

Avm1Object* Avm1Engine::registeredClassOf(const DisplayObject& obj)
{
    if (obj.characterId == 0)
        return nullptr;
    for (const auto& [name, id] : movie_.def().exports)
        if (id == obj.characterId)
            return vm_.registeredClass(name);
    return nullptr;
}

void Avm1Engine::objectPlaced(DisplayObject& obj)
{
    if (!isScriptable(&obj) || insideButton(&obj))
        return;
    objectFor(&obj);
    // A new instance first gets its initialize events, then its class constructor
    // and construct events, then (with the frame actions) its load event; a clip
    // made by a script is constructed at once.
    queueClipEvent(&obj, clipevent::Initialize, nullptr, Init);
    if (obj.scriptCreated) {
        if (Avm1Object* init = std::exchange(placingInit_, nullptr))
            if (Avm1Object* self = objectFor(&obj))
                for (auto& prop : init->ownProperties())
                    self->set(vm_, prop.name, prop.value);
        if (Avm1Object* ctor = registeredClassOf(obj)) {
            std::vector<Avm1Value> none;
            if (Avm1Object* self = objectFor(&obj))
                self->defineValue("__constructor__", Avm1Value(ctor), kAvm1DontEnum);
            vm_.callFunctionSafely(Avm1Value(ctor), Avm1Value(objectFor(&obj)), none);
        }
        // A clip a script makes hears onConstruct at once; what it throws is
        // reported and goes no further.
        if (obj.type() == DisplayObject::Type::Sprite)
            vm_.callMethodIfPresent(objectFor(&obj), "onConstruct", {});
        queueClipEvent(&obj, clipevent::Construct, nullptr, Construct);
    } else {
        // An exported symbol may get its class from init actions that run after
        // the placement (later in the same frame): the class is looked up when the
        // instance is constructed. Its construct events (a component's parameters)
        // already meet the class's prototype, then the constructor runs.
        const bool exported = isExported(obj);
        auto classStep = [&](bool Pending::*step) {
            if (!exported)
                return;
            Pending p;
            p.target = &obj;
            p.object = objectFor(&obj);
            p.*step = true;
            enqueue(std::move(p), Construct);
        };
        classStep(&Pending::classProto);
        queueClipEvent(&obj, clipevent::Construct, nullptr, Construct);
        classStep(&Pending::construct);
    }
    queueClipEvent(&obj, clipevent::Load, "onLoad");
    // A button puts up the objects of its first state as it is placed.
    if (obj.type() == DisplayObject::Type::Button) {
        auto& button = static_cast<ButtonObject&>(obj);
        button.setState(button.state());
    }
}

void Avm1Engine::runUnloadHandlers(DisplayObject& obj)
{
    // Children say goodbye before their parent.
    if (obj.type() == DisplayObject::Type::Sprite)
        for (auto& [d, child] : static_cast<MovieClip&>(obj).children())
            if (isScriptable(child.get()))
                runUnloadHandlers(*child);
    for (const ClipAction& a : obj.clipActions)
        if (a.events & clipevent::Unload)
            vm_.runActions(codeFor(a.actions, &obj), objectFor(&obj));
    if (auto it = objects_.find(&obj); it != objects_.end())
        vm_.callMethodIfPresent(it->second, "onUnload", {});
}

void Avm1Engine::objectRemoved(DisplayObject& obj)
{
    focusedObjectGone(obj, true);
    if (isScriptable(&obj) && !insideButton(&obj))
        runUnloadHandlers(obj);
    release(&obj);
}

void Avm1Engine::buttonEvent(ButtonObject& button, uint32_t condition, const std::vector<uint8_t>& actions)
{
    DisplayObject& b = button;
    MovieClip* owner = b.parentClip();
    if (!owner || insideButton(&b))
        return;
    if (!actions.empty()) {
        Pending p;
        p.code = codeFor(actions, owner);
        p.target = owner;
        p.object = objectFor(owner);
        enqueue(std::move(p));
    }
    // AS2 handlers on the button object for the same transition.
    for (const auto& h : kButtonHandlers) {
        if (condition & h.bit) {
            Pending m;
            m.target = &b;
            m.object = objectFor(&b);
            m.method = h.handler;
            enqueue(std::move(m));
        }
    }
    runQueue();
}

bool Avm1Engine::actsAsButton(DisplayObject& clip)
{
    if (clip.type() != DisplayObject::Type::Sprite || insideButton(&clip))
        return false;
    bool buttonEvents = false;
    for (const ClipAction& a : clip.clipActions)
        buttonEvents = buttonEvents || (a.events & kButtonClipEvents) != 0;
    if (!buttonEvents && !hasButtonHandlers(clip))
        return false;
    return inputEnabled(clip);
}

bool Avm1Engine::inputEnabled(DisplayObject& button)
{
    // enabled = false keeps the handlers quiet.
    Avm1Value enabled;
    Avm1Object* o = objectFor(&button);
    return !(o && o->tryGet(vm_, "enabled", enabled) && !enabled.isUndefined() && !vm_.toBoolean(enabled));
}

bool Avm1Engine::tracksAsMenu(DisplayObject& clip)
{
    Avm1Object* o = objectFor(&clip);
    return o && vm_.toBoolean(o->get(vm_, "trackAsMenu"));
}

void Avm1Engine::clipButtonEvent(DisplayObject& clip, uint32_t condition)
{
    Avm1Object* o = objectFor(&clip);
    if (!o)
        return;
    for (const auto& h : kButtonHandlers)
        if (condition & h.bit)
            queueClipEvent(&clip, h.clipEvent, h.handler);
    runQueue();
}

void Avm1Engine::queueBroadcast(const char* object, const char* event)
{
    Avm1Object* o = vm_.global()->get(vm_, object).asObject();
    if (!o)
        return;
    Pending p;
    p.target = &movie_.root();
    p.object = o;
    p.method = "broadcastMessage";
    p.args = {Avm1Value(event)};
    enqueue(std::move(p));
}

void Avm1Engine::mouseEvent(uint32_t kind, double x, double y)
{
    std::vector<DisplayObject*> clips;
    collectEnterFrame(movie_.root(), clips);
    const char* handler = kind == clipevent::MouseDown ? "onMouseDown"
                          : kind == clipevent::MouseUp ? "onMouseUp"
                                                       : "onMouseMove";
    if (kind == clipevent::MouseMove) {
        keyboardFocus_ = false;
        followMouse();
        if (dragSelecting_ && dragSelecting_ == focus_)
            placeCaret(*focus_, x, y, true);
    }
    if (kind == clipevent::MouseUp)
        dragSelecting_ = nullptr;
    // The mouse takes the focus rectangle away: any use of it before version 9,
    // a press of the button from then on.
    if (highlightShown_ && (kind == clipevent::MouseDown || vm_.swfVersion() <= 8)) {
        highlightShown_ = false;
        movie_.invalidate();
    }
    // The left button counts as key 1.
    if (kind == clipevent::MouseDown || kind == clipevent::MouseUp)
        vm_.input().key(1, kind == clipevent::MouseDown);
    for (DisplayObject* c : clips)
        queueClipEvent(c, kind, handler);
    queueBroadcast("Mouse", handler);
    runQueue();
    if (kind == clipevent::MouseDown)
        focusByClick(x, y);
}

void Avm1Engine::mouseWheel(int lines, double x, double y)
{
    // A text field under the pointer scrolls its lines with the wheel (turning it
    // down shows later lines) unless its script turned that off.
    MovieClip& root = movie_.root();
    Matrix inv = root.matrix.inverted();
    DisplayObject* hit = interactiveAt(root, inv.mapX(x, y), inv.mapY(x, y));
    Avm1Object* target = hit ? objectFor(hit) : nullptr;
    if (hit && hit->type() == DisplayObject::Type::EditText) {
        auto& field = static_cast<EditTextObject&>(*hit);
        if (field.mouseWheelEnabled) {
            const int top = avm1TextFieldMaxScroll(field);
            const int from = std::clamp(field.scroll, 1, top);
            const int to = static_cast<int>(std::clamp<int64_t>(int64_t(from) - lines, 1, top));
            if (to != from) {
                field.scroll = to;
                movie_.invalidate();
            }
        }
    }
    if (Avm1Object* mouse = vm_.global()->get(vm_, "Mouse").asObject()) {
        Pending p;
        p.target = &root;
        p.object = mouse;
        p.method = "broadcastMessage";
        p.args = {Avm1Value("onMouseWheel"), Avm1Value(lines), target ? Avm1Value(target) : Avm1Value()};
        enqueue(std::move(p));
    }
    runQueue();
}

void Avm1Engine::buttonKeyState(int keyCode, bool down)
{
    vm_.input().key(keyCode, down);
}

void Avm1Engine::keyEvent(bool down, int keyCode, int charCode)
{
    vm_.input().key(keyCode, down);
    if (down) {
        vm_.input().lastKeyCode = keyCode;
        vm_.input().lastCharCode = charCode;
    }
    std::vector<DisplayObject*> clips;
    collectEnterFrame(movie_.root(), clips);
    const char* handler = down ? "onKeyDown" : "onKeyUp";
    // onClipEvent(keyDown) hears every key; the onKeyDown method only the focused object.
    for (DisplayObject* c : clips)
        queueClipEvent(c, down ? clipevent::KeyDown : clipevent::KeyUp, nullptr);
    if (focus_ && keyboardFocus_ && focus_->type() != DisplayObject::Type::EditText && objectFor(focus_)) {
        Pending p;
        p.target = focus_;
        p.object = objectFor(focus_);
        p.method = handler;
        enqueue(std::move(p));
    }
    queueBroadcast("Key", handler);
    runQueue();
}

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

bool Avm1Engine::isAlive(Avm1Object* clip)
{
    return displayOf(clip) != nullptr;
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

Avm1Value Avm1Engine::getProperty(Avm1Object* clip, Avm1ClipProp prop)
{
    DisplayObject* d = displayOf(clip);
    if (!d)
        return {};
    auto round = [](double v) { return std::round(v * 20) / 20; };
    switch (prop) {
    case Avm1ClipProp::X:
    case Avm1ClipProp::Y: {
        // A text field stands where its box's corner is.
        double ox = 0, oy = 0;
        if (d->type() == DisplayObject::Type::EditText)
            static_cast<EditTextObject*>(d)->boxOrigin(ox, oy);
        const Matrix& m = d->matrix;
        return Avm1Value(round(prop == Avm1ClipProp::X ? m.mapX(ox, oy) / 20 : m.mapY(ox, oy) / 20));
    }
    case Avm1ClipProp::XScale: return Avm1Value(d->xScale());
    case Avm1ClipProp::YScale: return Avm1Value(d->yScale());
    case Avm1ClipProp::Alpha: return Avm1Value(d->alpha());
    case Avm1ClipProp::Visible: return Avm1Value(d->visible);
    case Avm1ClipProp::Rotation: return Avm1Value(d->rotation());
    case Avm1ClipProp::Width:
    case Avm1ClipProp::Height: {
        Rect r = d->matrix.mapRect(d->shownBounds());
        if (r.empty() && !(r.xmax >= r.xmin))
            return Avm1Value(0.0);
        if (d->type() == DisplayObject::Type::EditText) {
            // A text field's corners land on whole twips.
            Rect b = d->localBounds();
            const Matrix& m = d->matrix;
            r = Rect::none();
            for (double x : {b.xmin, b.xmax})
                for (double y : {b.ymin, b.ymax})
                    r.include(std::round(m.mapX(x, y)), std::round(m.mapY(x, y)));
        }
        double v = prop == Avm1ClipProp::Width ? r.xmax - r.xmin : r.ymax - r.ymin;
        return Avm1Value(std::max(0.0, round(v / 20)));
    }
    case Avm1ClipProp::Url: return Avm1Value("");
    case Avm1ClipProp::Quality: {
        static const char* const names[] = {"LOW", "MEDIUM", "HIGH", "BEST"};
        return Avm1Value(names[std::clamp(scriptQuality_, 0, 3)]);
    }
    case Avm1ClipProp::HighQuality: return Avm1Value(scriptQuality_ == 3 ? 2.0 : scriptQuality_ == 2 ? 1.0 : 0.0);
    case Avm1ClipProp::FocusRect: {
        // The root holds the movie's setting (a number before Flash 6); other
        // objects only what a script gave them.
        // Before Flash 6 there is one setting for all, a number.
        if (movie_.def().version < 6)
            return Avm1Value(focusRect_ ? 1.0 : 0.0);
        if (!d->parent)
            return Avm1Value(focusRect_);
        Avm1Property* own = clip->findOwn("__focusrect", true);
        return own ? own->value : Avm1Value::null();
    }
    case Avm1ClipProp::SoundBufTime: return Avm1Value(static_cast<double>(soundBufTime_));
    case Avm1ClipProp::DropTarget: return Avm1Value(d == dropOwner_ ? dropTarget_ : std::string());
    case Avm1ClipProp::XMouse:
    case Avm1ClipProp::YMouse: {
        double mx = 0, my = 0;
        mousePosition(clip, mx, my);
        return Avm1Value(prop == Avm1ClipProp::XMouse ? mx : my);
    }
    default: return {};
    }
}

void Avm1Engine::setProperty(Avm1Object* clip, Avm1ClipProp prop, const Avm1Value& v)
{
    DisplayObject* d = displayOf(clip);
    if (!d)
        return;
    if (prop == Avm1ClipProp::Quality) {
        // A quality is named (any case); other names change nothing.
        std::string name = vm_.toString(v);
        for (char& ch : name)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        static const char* const names[] = {"LOW", "MEDIUM", "HIGH", "BEST"};
        for (int i = 0; i < 4; ++i)
            if (name == names[i])
                scriptQuality_ = i;
        return;
    }
    if (prop == Avm1ClipProp::FocusRect) {
        setFocusRect(clip, *d, v);
        return;
    }
    double n = vm_.toNumber(v);
    bool finite = std::isfinite(n);
    switch (prop) {
    case Avm1ClipProp::HighQuality:
        // 0 is low, 2 and above best, anything else high; no number changes nothing.
        if (!v.isNullish() && !std::isnan(n))
            scriptQuality_ = n >= 2 ? 3 : std::trunc(n) == 0 ? 0 : 2;
        break;
    case Avm1ClipProp::SoundBufTime:
        // Kept as a 32-bit integer: what does not fit becomes the most negative one.
        if (!v.isNullish() && !std::isnan(n))
            soundBufTime_ = n >= -2147483648.0 && n < 2147483648.0 ? static_cast<int>(n) : INT32_MIN;
        break;
    case Avm1ClipProp::X:
    case Avm1ClipProp::Y: {
        // No value leaves the position alone; an endless one lands on the
        // farthest position the twip field can hold.
        if (v.isNullish() || std::isnan(n))
            break;
        double px = finite ? n : INT32_MIN / 20.0;
        // A text field's position is that of its box, which may start away
        // from the field's origin.
        double ox = 0, oy = 0;
        if (d->type() == DisplayObject::Type::EditText)
            static_cast<EditTextObject*>(d)->boxOrigin(ox, oy);
        const Matrix& m = d->matrix;
        if (prop == Avm1ClipProp::X)
            d->setX(px - (m.a * ox + m.c * oy) / 20);
        else
            d->setY(px - (m.b * ox + m.d * oy) / 20);
        d->scriptTransformed = true;
        break;
    }
    case Avm1ClipProp::XScale:
    case Avm1ClipProp::YScale:
        // An endless scale is kept (and read back) as it is; no value changes nothing.
        if (v.isNullish() || std::isnan(n))
            break;
        if (prop == Avm1ClipProp::XScale)
            d->setXScale(n);
        else
            d->setYScale(n);
        d->scriptTransformed = true;
        break;
    case Avm1ClipProp::Rotation:
        // An endless angle has no place in a turn and reads back as NaN.
        if (v.isNullish() || std::isnan(n))
            break;
        d->setRotation(n);
        d->scriptTransformed = true;
        break;
    case Avm1ClipProp::Alpha:
        // No value changes nothing; an endless one does not fit the field and reads as 0.
        if (v.isNullish() || std::isnan(n))
            break;
        d->setAlpha(finite ? n : 0);
        d->scriptTransformed = true;
        break;
    case Avm1ClipProp::Visible:
        // Read as a number: what is no number leaves the clip as it was.
        if (v.isNullish() || std::isnan(n))
            break;
        d->visible = n != 0;
        visibilityChanged(*d);
        break;
    case Avm1ClipProp::Width:
    case Avm1ClipProp::Height: {
        if (!finite || n < 0)
            break;
        Rect r = d->matrix.mapRect(d->shownBounds());
        double cur = (prop == Avm1ClipProp::Width ? r.xmax - r.xmin : r.ymax - r.ymin) / 20;
        if (d->type() == DisplayObject::Type::EditText) {
            // A text field changes the size of its box, not its scale.
            static_cast<EditTextObject*>(d)->setBoxSize(prop == Avm1ClipProp::Width, n);
            break;
        }
        // Sizes are whole twips: a shape thinner than one has no size to scale.
        if (cur * 20 < 1)
            break;
        if (prop == Avm1ClipProp::Width)
            d->setXScale(d->xScale() * n / cur);
        else
            d->setYScale(d->yScale() * n / cur);
        d->scriptTransformed = true;
        break;
    }
    default:
        break;
    }
    movie_.invalidate();
}

void Avm1Engine::setFocusRect(Avm1Object* clip, DisplayObject& d, const Avm1Value& v)
{
    if (!d.parent || movie_.def().version < 6) {
        // Numbers (and texts of numbers) other than 0 turn it on; values that are
        // no number (undefined, null) leave it as it is; objects turn it off
        // without being asked for a value.
        if (v.isBool()) {
            focusRect_ = v.asBool();
        } else if (v.isNumber() || v.isString()) {
            double n = vm_.toNumber(v);
            if (!std::isnan(n))
                focusRect_ = n != 0;
        } else if (v.isObject()) {
            focusRect_ = false;
        }
    } else {
        clip->defineValue("__focusrect", v.isNullish() ? Avm1Value::null() : Avm1Value(vm_.toBoolean(v)),
                          kAvm1DontEnum);
    }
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

int Avm1Engine::currentFrame(Avm1Object* clip)
{
    MovieClip* c = clipOf(clip);
    return c ? std::max(0, c->currentFrame()) : 0;
}

int Avm1Engine::totalFrames(Avm1Object* clip)
{
    MovieClip* c = clipOf(clip);
    return c ? std::max(1, c->frameCount()) : 0;
}

int Avm1Engine::framesLoaded(Avm1Object* clip)
{
    return totalFrames(clip);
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
    p->swapDepths(d->depth, depth + kScriptDepthBase);
    d->scriptCreated = true;
}

void Avm1Engine::getUrl(Avm1Object* clip, const std::string& url, const std::string& target, int method)
{
    // loadMovieNum: a level as the target (an empty address unloads it).
    int levelNo = -1;
    if (target.size() > 6 && avm1::equalsIgnoreCase(target.substr(0, 6), "_level")) {
        char* end = nullptr;
        long n = std::strtol(target.c_str() + 6, &end, 10);
        if (end && *end == '\0' && n >= 0 && n <= 0x7fff)
            levelNo = static_cast<int>(n);
    }
    if (levelNo >= 0 && !(method & 0x100) && (!(method & 0x200) || !clip)) {
        if (url.empty())
            unloadMovieNum(levelNo);
        else
            loadMovieNum(levelNo, url, nullptr);
        return;
    }
    // loadMovie into a clip (an empty address unloads it).
    if ((method & 0x200) && !(method & 0x100)) {
        if (url.empty())
            unloadMovie(clip);
        else
            loadMovie(clip, url, nullptr);
        return;
    }
    if (url.size() > 10 && avm1::equalsIgnoreCase(url.substr(0, 10), "fscommand:")) {
        fsCommand(url.substr(10), target);
        return;
    }
    if (method & 0x100) {
        // loadVariablesNum names a level; loadVariables a clip (or any object a path reaches).
        Avm1Object* into = clip;
        if (levelNo >= 0 && !(method & 0x200))
            into = level(levelNo);
        loadVariables(into, clip, url, method & 3);
        return;
    }
    navigate(clip, url, target, method & 3);
}

void Avm1Engine::fsCommand(const std::string& command, const std::string& args)
{
    movie_.host().fsCommand(command, args);
}

void Avm1Engine::stopSounds() { movie_.sound().stopAll(); }

namespace {
// Whether an object has bounds at all: a clip with nothing drawn in it (only
// empty clips, or nothing) has none, unlike one with a zero-sized shape.
bool hasBounds(const DisplayObject* d)
{
    if (d->type() != DisplayObject::Type::Sprite)
        return true;
    auto* c = static_cast<const MovieClip*>(d);
    if (c->drawingIfAny() && !c->drawingIfAny()->empty())
        return true;
    for (const auto& [depth, child] : c->children())
        if (hasBounds(child.get()))
            return true;
    return false;
}
}  // namespace

std::vector<std::pair<std::string, std::string>> Avm1Engine::queryVariables(const std::string& url)
{
    std::vector<std::pair<std::string, std::string>> out;
    size_t q = url.find('?');
    if (q == std::string::npos)
        return out;
    std::string query = url.substr(q + 1, url.find('#', q) == std::string::npos ? std::string::npos
                                                                                 : url.find('#', q) - q - 1);
    auto decode = [](const std::string& s) {
        std::string r;
        for (size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '+') {
                r += ' ';
            } else if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1]))
                       && std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
                r += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                r += s[i];
            }
        }
        return r;
    };
    size_t pos = 0;
    while (pos <= query.size() && out.size() < 1000) {
        size_t amp = query.find('&', pos);
        std::string part = query.substr(pos, amp == std::string::npos ? std::string::npos : amp - pos);
        size_t eq = part.find('=');
        if (!part.empty())
            out.emplace_back(decode(part.substr(0, eq)), eq == std::string::npos ? std::string() : decode(part.substr(eq + 1)));
        if (amp == std::string::npos)
            break;
        pos = amp + 1;
    }
    return out;
}

namespace {

// The transform from a display object's space to the stage as the Flash Player
// builds it for scripts: each parent's matrix is applied in turn, and the
// translation is kept in whole twips after every step.
Matrix twipWorldMatrix(const DisplayObject& d)
{
    Matrix m = d.matrix;
    for (const DisplayObject* p = d.parent; p; p = p->parent) {
        m = p->matrix * m;
        m.tx = std::round(m.tx);
        m.ty = std::round(m.ty);
    }
    return m;
}

}  // namespace

bool Avm1Engine::bounds(Avm1Object* clip, Avm1Object* space, Avm1Rect& out)
{
    DisplayObject* d = displayOf(clip);
    DisplayObject* s = space ? displayOf(space) : d;
    if (!d || !s || !hasBounds(d))
        return false;
    Rect local = d->shownBounds();
    if (local.empty() && !(local.xmax >= local.xmin))
        return false;
    // Own space → stage → target space.
    Matrix toSpace = twipWorldMatrix(*s).inverted();
    toSpace.tx = std::round(toSpace.tx);
    toSpace.ty = std::round(toSpace.ty);
    Matrix m = toSpace * twipWorldMatrix(*d);
    // The Flash Player's rectangles hold whole twips.
    Rect r = m.mapRect(local);
    out = {std::round(r.xmin) / 20, std::round(r.ymin) / 20, std::round(r.xmax) / 20, std::round(r.ymax) / 20};
    return true;
}

void Avm1Engine::localToGlobal(Avm1Object* clip, double& x, double& y)
{
    DisplayObject* d = displayOf(clip);
    if (!d)
        return;
    Matrix m = twipWorldMatrix(*d);
    double tx = x * 20, ty = y * 20;
    x = m.mapX(tx, ty) / 20;
    y = m.mapY(tx, ty) / 20;
}

void Avm1Engine::globalToLocal(Avm1Object* clip, double& x, double& y)
{
    DisplayObject* d = displayOf(clip);
    if (!d)
        return;
    // The inverse, too, has its translation in whole twips.
    Matrix m = twipWorldMatrix(*d).inverted();
    m.tx = std::round(m.tx);
    m.ty = std::round(m.ty);
    double tx = x * 20, ty = y * 20;
    x = m.mapX(tx, ty) / 20;
    y = m.mapY(tx, ty) / 20;
}

bool Avm1Engine::hitTestPoint(Avm1Object* clip, double x, double y, bool shapeFlag)
{
    DisplayObject* d = displayOf(clip);
    if (!d)
        return false;
    // The point is in the coordinates of the clip's root (its level), whatever
    // transform that root has on the stage.
    const DisplayObject* root = d;
    while (root->parent)
        root = root->parent;
    double px = root->matrix.mapX(x * 20, y * 20), py = root->matrix.mapY(x * 20, y * 20);
    Matrix world = d->worldMatrix();
    if (shapeFlag) {
        Matrix inv = world.inverted();
        return d->hitTest(inv.mapX(px, py), inv.mapY(px, py));
    }
    // Without the shape flag the box around the clip on the stage counts.
    Rect local = d->localBounds();
    if (local.empty() && !(local.xmax >= local.xmin))
        return false;
    Rect r = world.mapRect(local);
    return px >= r.xmin && px <= r.xmax && py >= r.ymin && py <= r.ymax;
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

bool Avm1Engine::textFieldGet(Avm1Object* field, const std::string& name, Avm1Value& out)
{
    DisplayObject* d = displayOf(field);
    if (!d || d->type() != DisplayObject::Type::EditText)
        return false;
    return avm1TextFieldGet(vm_, field, *static_cast<EditTextObject*>(d), name, out);
}

bool Avm1Engine::textFieldSet(Avm1Object* field, const std::string& name, const Avm1Value& v)
{
    DisplayObject* d = displayOf(field);
    if (!d || d->type() != DisplayObject::Type::EditText)
        return false;
    return avm1TextFieldSet(vm_, field, *static_cast<EditTextObject*>(d), name, v);
}

bool Avm1Engine::staticText(Avm1Object* clip, std::vector<std::u32string>& lines)
{
    MovieClip* c = clipOf(clip);
    if (!c)
        return false;
    collectStaticText(*c, lines);
    return true;
}

bool Avm1Engine::measureText(const TextFormat& format, const std::string& text, double width, double* four)
{
    auto def = std::make_shared<EditTextCharacter>();
    def->wordWrap = width > 0;
    def->multiline = true;
    def->bounds = {0, 0, width > 0 ? width * 20 : 1e7, 1e7};
    EditTextObject field(movie_, def);
    field.setNewTextFormat(format);
    field.setText(text);
    four[0] = field.textWidthTwips() / 20;
    four[1] = field.textHeightTwips() / 20;
    field.firstLineMetrics(four[2], four[3]);
    four[2] /= 20;
    four[3] /= 20;
    return true;
}

EditTextObject* Avm1Engine::textFieldOf(Avm1Object* field)
{
    DisplayObject* d = displayOf(field);
    return d && d->type() == DisplayObject::Type::EditText ? static_cast<EditTextObject*>(d) : nullptr;
}

Avm1Object* Avm1Engine::createTextField(Avm1Object* clip, const std::string& name, int depth, double x, double y,
                                        double w, double h)
{
    MovieClip* parent = clipOf(clip);
    if (!parent)
        return nullptr;
    auto def = std::make_shared<EditTextCharacter>();
    // A negative size extends the box the other way from its origin.
    def->bounds = {std::min(0.0, w) * 20, std::min(0.0, h) * 20, std::max(0.0, w) * 20, std::max(0.0, h) * 20};
    def->readOnly = true;  // script-made fields start as "dynamic"
    def->madeByScript = true;
    auto obj = std::make_unique<EditTextObject>(movie_, def);
    obj->parent = parent;
    obj->setTimelineMatrix(Matrix::translate(x * 20, y * 20));
    return place(parent, std::move(obj), name, depth);
}

int Avm1Engine::blendMode(Avm1Object* clip)
{
    DisplayObject* d = displayOf(clip);
    return d ? d->blendMode : 0;
}

void Avm1Engine::setBlendMode(Avm1Object* clip, int mode)
{
    if (DisplayObject* d = displayOf(clip)) {
        d->blendMode = static_cast<uint8_t>(std::clamp(mode, 0, 14));
        movie_.invalidate();
    }
}

bool Avm1Engine::opaqueBackground(Avm1Object* clip, uint32_t& rgb)
{
    DisplayObject* d = displayOf(clip);
    if (!d || !d->opaqueBackground)
        return false;
    const Rgba c = *d->opaqueBackground;
    rgb = uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
    return true;
}

void Avm1Engine::setOpaqueBackground(Avm1Object* clip, std::optional<uint32_t> rgb)
{
    if (DisplayObject* d = displayOf(clip)) {
        if (rgb)
            d->opaqueBackground = Rgba { uint8_t(*rgb >> 16), uint8_t(*rgb >> 8), uint8_t(*rgb), 255 };
        else
            d->opaqueBackground.reset();
        movie_.invalidate();
    }
}

bool Avm1Engine::cacheAsBitmap(Avm1Object* clip)
{
    DisplayObject* d = displayOf(clip);
    return d && d->cacheAsBitmap;
}

void Avm1Engine::setCacheAsBitmap(Avm1Object* clip, bool on)
{
    if (DisplayObject* d = displayOf(clip)) {
        d->cacheAsBitmap = on;
        movie_.invalidate();
    }
}

bool Avm1Engine::scrollRect(Avm1Object* clip, Avm1Rect& r)
{
    DisplayObject* d = displayOf(clip);
    if (!d || !d->scrollRect)
        return false;
    r = { d->scrollRect->xmin, d->scrollRect->ymin, d->scrollRect->xmax, d->scrollRect->ymax };
    return true;
}

void Avm1Engine::setScrollRect(Avm1Object* clip, const Avm1Rect* r)
{
    if (DisplayObject* d = displayOf(clip)) {
        if (r)
            d->scrollRect = Rect { r->xMin, r->yMin, r->xMax, r->yMax };
        else
            d->scrollRect.reset();
        movie_.invalidate();
    }
}

bool Avm1Engine::setMask(Avm1Object* clip, Avm1Object* mask)
{
    DisplayObject* d = displayOf(clip);
    if (!d || (d->type() != DisplayObject::Type::Sprite && d->type() != DisplayObject::Type::Button))
        return false;
    DisplayObject* m = displayOf(mask);
    if (m && ((m->type() != DisplayObject::Type::Sprite && m->type() != DisplayObject::Type::Button
                  && m->type() != DisplayObject::Type::EditText) || m == d))
        m = nullptr;
    // Masks the timeline made stay as the timeline made them.
    if (d->clipDepth > 0 || (m && m->clipDepth > 0))
        return true;
    // One mask per object and one object per mask: earlier pairs come apart.
    if (DisplayObject* old = movie_.liveObject(d->maskSerial))
        old->maskOfSerial = 0;
    d->maskSerial = 0;
    if (m) {
        if (DisplayObject* other = movie_.liveObject(m->maskOfSerial))
            other->maskSerial = 0;
        m->maskOfSerial = d->serial;
        d->maskSerial = m->serial;
    }
    movie_.invalidate();
    return true;
}

bool Avm1Engine::getColorTransform(Avm1Object* clip, double* cx)
{
    DisplayObject* d = displayOf(clip);
    if (!d)
        return false;
    const ColorTransform& c = d->cxform;
    const double v[8] = {double(c.rm), double(c.gm), double(c.bm), double(c.am),
                         double(c.ra), double(c.ga), double(c.ba), double(c.aa)};
    std::copy(v, v + 8, cx);
    return true;
}

void Avm1Engine::setColorTransform(Avm1Object* clip, const double* cx)
{
    DisplayObject* d = displayOf(clip);
    if (!d)
        return;
    auto clamp16 = [](double v) { return static_cast<int16_t>(std::clamp(v, -32768.0, 32767.0)); };
    ColorTransform& c = d->cxform;
    c.rm = clamp16(cx[0]);
    c.gm = clamp16(cx[1]);
    c.bm = clamp16(cx[2]);
    c.am = clamp16(cx[3]);
    c.ra = clamp16(cx[4]);
    c.ga = clamp16(cx[5]);
    c.ba = clamp16(cx[6]);
    c.aa = clamp16(cx[7]);
    d->scriptTransformed = true;
    movie_.invalidate();
}

void Avm1Engine::mousePosition(Avm1Object* clip, double& x, double& y)
{
    x = y = 0;
    DisplayObject* d = displayOf(clip);
    double gx = movie_.mouseX(), gy = movie_.mouseY();
    if (!d || !(std::fabs(gx) < 1e8) || !(std::fabs(gy) < 1e8))
        return;
    // The stage position in the clip's own space, in whole twips. A clip scaled to
    // nothing has no inverse: Flash then reports the window position as twips.
    Matrix world = d->worldMatrix();
    if (world.determinant() == 0) {
        const Matrix& dev = movie_.stageToDevice();
        x = std::round(dev.mapX(gx, gy)) / 20;
        y = std::round(dev.mapY(gx, gy)) / 20;
        return;
    }
    // Clips are placed on whole device pixels, so the mouse is measured against
    // the snapped placement, not the exact one.
    Matrix dev = movie_.stageToDevice();
    if (dev == Matrix{})
        dev = Matrix::scale(0.05, 0.05);
    Matrix onDevice = dev * world;
    onDevice.tx = std::nearbyint(onDevice.tx);  // halves go to the even pixel
    onDevice.ty = std::nearbyint(onDevice.ty);
    // Back on the stage, the inverse keeps its translation in whole twips, as
    // the Flash Player's twip matrices do; only then is the point mapped.
    Matrix inv = (dev.inverted() * onDevice).inverted();
    inv.tx = std::round(inv.tx);
    inv.ty = std::round(inv.ty);
    x = std::round(inv.mapX(gx, gy)) / 20;
    y = std::round(inv.mapY(gx, gy)) / 20;
}

void Avm1Engine::stageSize(double& w, double& h)
{
    const Rect& r = movie_.def().stage;
    w = (r.xmax - r.xmin) / 20;
    h = (r.ymax - r.ymin) / 20;
}

std::string Avm1Engine::movieFilePath(const std::string& url)
{
    // Only files in the movie's own folder or below it; nothing from the network.
    return MovieDef::localFile(movie_.def().baseFolder, url);
}

void Avm1Engine::netStreamStarted(Avm1Object* stream)
{
    if (!stream || std::find(netStreams_.begin(), netStreams_.end(), stream) != netStreams_.end())
        return;
    auto* ns = static_cast<Avm1NetStreamObject*>(stream);
    Movie* movie = &movie_;
    // The stream's sound plays through the movie's mixer while the stream lives.
    ns->playback->audio = [movie, key = ns->playback.get()](const uint8_t* body, size_t size, bool restart) {
        movie->sound().pushOutsideBlock(key, body, size, restart);
    };
    netStreams_.push_back(stream);
    vm_.addRoot(stream);
}

void Avm1Engine::callLater(const Avm1Value& fn, std::vector<Avm1Value> args)
{
    if (later_.size() >= 4096)
        return;
    if (Avm1Object* f = fn.asObject())
        vm_.addRoot(f);
    for (const Avm1Value& a : args)
        if (Avm1Object* o = a.asObject())
            vm_.addRoot(o);
    later_.emplace_back(fn, std::move(args));
}

void Avm1Engine::runLater()
{
    // Calls queued by these calls run too, up to a bound: a movie that keeps
    // loading from its load handlers goes on next frame.
    for (int n = 0; n < 256 && !later_.empty(); ++n) {
        auto [fn, args] = std::move(later_.front());
        later_.pop_front();
        std::vector<Avm1Value> call = args;
        vm_.callFunctionSafely(fn, Avm1Value(), std::move(call));
        runQueue();
        if (Avm1Object* f = fn.asObject())
            vm_.removeRoot(f);
        for (const Avm1Value& a : args)
            if (Avm1Object* o = a.asObject())
                vm_.removeRoot(o);
    }
}

void Avm1Engine::runNetStreams()
{
    const double ms = 1000.0 / std::max(1.0, movie_.def().frameRate);
    std::vector<NetStreamPlayback::Event> events;
    for (size_t i = 0; i < netStreams_.size();) {
        auto* ns = static_cast<Avm1NetStreamObject*>(netStreams_[i]);
        const uint64_t serial = ns->playback->pictureSerial();
        events.clear();
        ns->playback->advance(ms, events);
        if (ns->playback->pictureSerial() != serial)
            movie_.invalidate();
        for (auto& e : events) {
            if (e.kind == NetStreamPlayback::Event::Kind::Status) {
                vm_.callMethodIfPresent(ns, "onStatus", {Avm1Value(avm1NetStatusInfo(vm_, e.code, e.level))});
            } else {
                std::vector<Avm1Value> args;
                for (const auto& a : e.args)
                    args.push_back(avm1FromAmf(vm_, a));
                vm_.callMethodIfPresent(ns, e.code, std::move(args));
            }
        }
        if (!ns->playback->active()) {
            movie_.sound().dropOutside(ns->playback.get());
            ns->playback->audio = nullptr;
            vm_.removeRoot(ns);
            netStreams_.erase(netStreams_.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
}

void Avm1Engine::attachVideo(Avm1Object* video, std::shared_ptr<NetStreamPlayback> stream)
{
    DisplayObject* d = displayOf(video);
    if (d && d->type() == DisplayObject::Type::Video)
        static_cast<VideoObject*>(d)->attachStream(std::move(stream));
}

bool Avm1Engine::readMovieFile(const std::string& url, std::string& out)
{
    if (Navigator* n = movie_.host().navigator()) {
        NavigatorRequest r;
        r.url = url;
        return n->fetch(r, out);
    }
    const std::string path = movieFilePath(url);
    std::error_code ec;
    std::filesystem::path full(path);
    if (path.empty() || std::filesystem::file_size(full, ec) > (16u << 20))
        return false;
    std::ifstream in(full, std::ios::binary);
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return static_cast<bool>(in) || in.eof();
}

namespace {
// Folder of a movie's shared objects under the user's data folder.
std::filesystem::path sharedObjectFolder(const std::string& movieFolder)
{
    std::filesystem::path root;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        root = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        root = std::filesystem::path(home) / ".local" / "share";
    else
        return {};
    size_t h = std::hash<std::string>{}(movieFolder);
    char name[32];
    std::snprintf(name, sizeof name, "%016zx", h);
    return root / "Kelvane" / "SharedObjects" / name;
}
}  // namespace

bool Avm1Engine::loadSharedObject(const std::string& name, std::string& out)
{
    std::filesystem::path dir = sharedObjectFolder(movie_.def().baseFolder);
    if (dir.empty())
        return false;
    std::ifstream in(dir / (name + ".sol.txt"), std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

void Avm1Engine::storeSharedObject(const std::string& name, const std::string& data)
{
    std::filesystem::path dir = sharedObjectFolder(movie_.def().baseFolder);
    if (dir.empty() || data.size() > (1u << 20))
        return;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::ofstream out(dir / (name + ".sol.txt"), std::ios::binary | std::ios::trunc);
    out << data;
}

}  // namespace player
