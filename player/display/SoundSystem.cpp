#include "player/display/SoundSystem.h"

#include "player/display/ButtonObject.h"
#include "player/display/Movie.h"
#include "player/display/MovieClip.h"
#include "player/display/SoundCharacter.h"
#include "player/swf/SoundStreamHead.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace player {

namespace {
// Output frames one mixing pass handles.
constexpr size_t kMixChunk = 4096;
// How often the sound wants an advance while something plays (seconds).
constexpr double kMixInterval = 0.02;

double frameRateOf(const Movie& movie)
{
    double r = movie.def().frameRate;
    if (!(r >= 0.01))
        return 12.0;
    return std::min(r, 120.0);
}
}  // namespace

SoundSystem::SoundSystem(Movie& movie) : movie_(movie) { }

SoundSystem::~SoundSystem() = default;

void SoundSystem::setSink(AudioSink* sink)
{
    if (sink == sink_)
        return;
    sink_ = sink;
    // Voices made for the other mode are dropped; streams start again with the next block.
    voices_.clear();
    streams_.clear();
    paceActive_ = false;
}

const SoundCharacter* SoundSystem::soundById(int id) const
{
    if (id >= 0x10000) {
        auto it = loaded_.find(id);
        return it == loaded_.end() ? nullptr : it->second.get();
    }
    if (id <= 0)
        return nullptr;
    const Character* c = movie_.def().character(static_cast<uint16_t>(id));
    if (!c || c->kind != Character::Kind::Sound)
        return nullptr;
    return dynamic_cast<const SoundCharacter*>(c);
}

void SoundSystem::frameEntered(MovieClip& clip, int frame, bool jumped)
{
    const Timeline* tl = clip.timeline();
    if (!tl || frame < 0 || frame >= tl->frameCount())
        return;
    const Frame& fr = tl->frames[static_cast<size_t>(frame)];
    for (const SoundStart& s : fr.sounds) {
        SoundInfo info = SoundInfo::parse(s.info.data(), s.info.size());
        startSound(s.soundId, info, &clip);
    }
    if (!sink_ || tl->soundStreamHead.empty())
        return;
    const bool isRoot = &clip == &movie_.root();
    auto it = streams_.find(&clip);
    if (it == streams_.end()) {
        auto head = SoundStreamHead::parse(tl->soundStreamHead.data(), tl->soundStreamHead.size());
        if (!head)
            return;
        auto v = std::make_unique<SoundStreamVoice>(*head);
        v->owner = &clip;
        it = streams_.emplace(&clip, std::move(v)).first;
    }
    SoundStreamVoice& v = *it->second;
    if (jumped)
        v.restart();
    if (fr.soundStreamBlock.empty()) {
        if (isRoot)
            paceActive_ = false;
        return;
    }
    v.pushBlock(fr.soundStreamBlock.data(), fr.soundStreamBlock.size());
    if (!isRoot || !v.playable())
        return;
    if (!paceActive_ || jumped) {
        paceActive_ = true;
        paceStart_ = produced_;
        paceFrames_ = 1;
    } else {
        ++paceFrames_;
    }
}

void SoundSystem::clipGone(const MovieClip* clip)
{
    streams_.erase(clip);
    transforms_.erase(clip);
    for (auto& v : voices_) {
        if (v->owner == clip)
            v->owner = nullptr;
    }
    // The main timeline (the clip without a parent) may be going away with the movie.
    if (!clip->parent)
        paceActive_ = false;
}

void SoundSystem::buttonStateChanged(ButtonObject& button, int from, int to)
{
    // Sounds by transition: over→up, up→over, over→down, down→over.
    using S = ButtonObject::State;
    int index = -1;
    if (to == int(S::Up) && from == int(S::Over))
        index = 0;
    else if (to == int(S::Over) && from == int(S::Up))
        index = 1;
    else if (to == int(S::Down))
        index = 2;
    else if (to == int(S::Over) && from == int(S::Down))
        index = 3;
    if (index < 0)
        return;
    const ButtonCharacter& def = button.definition();
    uint16_t id = def.soundIds[index];
    if (id == 0)
        return;
    const std::vector<uint8_t>& raw = def.soundInfos[index];
    startSound(id, SoundInfo::parse(raw.data(), raw.size()), button.parentClip());
}

int SoundSystem::startSound(int soundId, const SoundInfo& info, const DisplayObject* owner, double offsetSeconds)
{
    const SoundCharacter* sc = soundById(soundId);
    if (!sc)
        return 0;
    if (info.stop) {
        stopSound(soundId);
        return 0;
    }
    if (info.noMultiple && isPlaying(soundId))
        return 0;
    SoundInfo use = info;
    if (offsetSeconds > 0 && std::isfinite(offsetSeconds))
        use.inPoint = use.inPoint.value_or(0) + static_cast<uint32_t>(std::min(offsetSeconds, 86400.0) * kOutputRate);
    std::shared_ptr<const SoundPcm> pcm;
    if (sink_)
        pcm = sc->pcm();
    auto v = std::make_unique<SoundVoice>(pcm, sc->sampleCount, sc->format.rate, use);
    if (v->ended()) {
        // Nothing to play (an empty sound or an in point past its end): it ends at once.
        int id = nextVoiceId_++;
        ended_.push_back(id);
        return id;
    }
    v->id = nextVoiceId_++;
    v->soundId = soundId;
    v->owner = owner;
    if (voices_.size() >= kMaxVoices) {
        ended_.push_back(voices_.front()->id);
        voices_.erase(voices_.begin());
    }
    voices_.push_back(std::move(v));
    return voices_.back()->id;
}

void SoundSystem::stopSound(int soundId)
{
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [&](const auto& v) { return v->soundId == soundId; }),
        voices_.end());
}

void SoundSystem::stopVoice(int voiceId)
{
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [&](const auto& v) { return v->id == voiceId; }),
        voices_.end());
}

void SoundSystem::stopOwner(const DisplayObject* owner)
{
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [&](const auto& v) { return v->owner == owner; }),
        voices_.end());
}

void SoundSystem::stopAll()
{
    voices_.clear();
    for (auto& [clip, s] : streams_)
        s->restart();
    for (auto& [key, s] : outside_)
        s.voice->restart();
}

void SoundSystem::pushOutsideBlock(const void* key, const uint8_t* body, size_t size, bool restart)
{
    if (!sink_ || !body || size < 2)
        return;
    OutsideStream& s = outside_[key];
    if (!s.voice || s.formatByte != body[0]) {
        SoundStreamHead head;
        head.format = SoundFormat::fromBits(body[0] >> 4, (body[0] >> 2) & 3, body[0] & 2, body[0] & 1);
        s.voice = std::make_unique<SoundStreamVoice>(head);
        s.voice->owner = key;
        s.formatByte = body[0];
    } else if (restart) {
        s.voice->restart();
    }
    if (!s.voice->playable())
        return;
    if ((body[0] >> 4) == soundcodec::Mp3) {
        // Stream blocks of a movie carry a sample count and seek before the MP3
        // frames; FLV sound tags hold the frames alone.
        std::vector<uint8_t> block(4, 0);
        block.insert(block.end(), body + 1, body + size);
        s.voice->pushBlock(block.data(), block.size());
    } else {
        s.voice->pushBlock(body + 1, size - 1);
    }
}

int SoundSystem::addLoadedSound(std::shared_ptr<const SoundCharacter> sound)
{
    if (!sound || nextLoadedId_ == std::numeric_limits<int>::max())
        return 0;
    // A movie that loads sounds over and over keeps only its latest few hundred.
    if (loaded_.size() >= 256)
        loaded_.erase(loaded_.begin());
    loaded_[nextLoadedId_] = std::move(sound);
    return nextLoadedId_++;
}

void SoundSystem::dropOutside(const void* key)
{
    outside_.erase(key);
}

bool SoundSystem::isPlaying(int soundId) const
{
    return std::any_of(voices_.begin(), voices_.end(), [&](const auto& v) { return v->soundId == soundId; });
}

const SoundVoice* SoundSystem::voice(int id) const
{
    for (const auto& v : voices_) {
        if (v->id == id)
            return v.get();
    }
    return nullptr;
}

std::vector<int> SoundSystem::takeEnded()
{
    std::vector<int> r;
    r.swap(ended_);
    return r;
}

SoundTransform& SoundSystem::transform(const DisplayObject* owner) { return transforms_[owner]; }

SoundTransform SoundSystem::effectiveTransform(const void* owner) const
{
    SoundTransform t;
    // Owners are display objects that are still alive (clipGone clears the others).
    for (auto* o = static_cast<const DisplayObject*>(owner); o; o = o->parent) {
        auto it = transforms_.find(o);
        if (it != transforms_.end())
            t = it->second * t;
    }
    auto g = transforms_.find(nullptr);
    if (g != transforms_.end())
        t = g->second * t;
    return t;
}

void SoundSystem::beginAdvance(double seconds)
{
    if (!(seconds > 0) || !std::isfinite(seconds))
        seconds = 0;
    seconds = std::min(seconds, 10.0);
    double exact = seconds * kOutputRate + fraction_;
    double whole = std::floor(exact);
    fraction_ = exact - whole;
    target_ = produced_ + static_cast<uint64_t>(whole);
}

bool SoundSystem::pacing() const { return paceActive_ && sink_ && movie_.root().playing(); }

bool SoundSystem::frameDue() const
{
    // Frame k (0 = where the stream started) is due once output reaches k frame periods.
    const double spf = kOutputRate / frameRateOf(movie_);
    double dueAt = static_cast<double>(paceStart_) + static_cast<double>(paceFrames_) * spf;
    return static_cast<double>(target_) > dueAt;
}

double SoundSystem::timeToNextEvent() const
{
    if (!sink_)
        return 1e9;
    double t = 1e9;
    bool streaming = std::any_of(streams_.begin(), streams_.end(), [](const auto& s) { return s.second->queuedFrames() > 0; }) ||
                     std::any_of(outside_.begin(), outside_.end(), [](const auto& s) { return s.second.voice->queuedFrames() > 0; });
    if (!voices_.empty() || streaming)
        t = kMixInterval;
    if (pacing()) {
        const double spf = kOutputRate / frameRateOf(movie_);
        double dueAt = static_cast<double>(paceStart_) + static_cast<double>(paceFrames_) * spf;
        t = std::min(t, std::max(0.0, (dueAt - static_cast<double>(produced_)) / kOutputRate));
    }
    return t;
}

void SoundSystem::endAdvance()
{
    if (target_ <= produced_)
        return;
    size_t frames = static_cast<size_t>(target_ - produced_);
    while (frames > 0) {
        size_t n = std::min(frames, kMixChunk);
        mix(n);
        frames -= n;
    }
}

void SoundSystem::mix(size_t frames)
{
    float* acc = nullptr;
    if (sink_) {
        acc_.assign(frames * 2, 0.0f);
        acc = acc_.data();
    }
    for (auto it = voices_.begin(); it != voices_.end();) {
        SoundVoice& v = **it;
        if (!v.render(acc, frames, effectiveTransform(v.owner))) {
            ended_.push_back(v.id);
            it = voices_.erase(it);
        } else {
            ++it;
        }
    }
    if (sink_) {
        for (auto& [clip, s] : streams_)
            s->render(acc, frames, effectiveTransform(clip));
        for (auto& [key, s] : outside_)
            s.voice->render(acc, frames, effectiveTransform(nullptr));
        out_.resize(frames * 2);
        for (size_t i = 0; i < frames * 2; ++i) {
            float x = acc_[i];
            x = x > 32767.0f ? 32767.0f : x < -32768.0f ? -32768.0f : x;
            out_[i] = static_cast<int16_t>(std::lrint(x));
        }
        sink_->write(out_.data(), frames);
    }
    produced_ += frames;
}

}  // namespace player
