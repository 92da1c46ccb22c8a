// Sound and video of scripts: the Sound object's sounds and levels, the end
// of a sound heard by its object, NetStreams running with the frames and the
// Video objects that show them.
#include "player/avm1/Avm1Engine.h"

#include "player/avm1/Avm1Builtins.h"
#include "player/avm1/Avm1ClipObject.h"
#include "player/avm1/Avm1NetStreamObject.h"
#include "player/display/Movie.h"
#include "player/display/SoundCharacter.h"
#include "player/display/VideoObject.h"

#include <algorithm>
#include <cmath>

namespace player {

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

void Avm1Engine::stopSounds() { movie_.sound().stopAll(); }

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

}  // namespace player
