#pragma once
// The sound of one movie: event sounds started by frames, buttons and scripts,
// the sound streams of timelines, the mixer that turns them into 44.1 kHz
// stereo PCM for the host's sink, and the pacing of the main timeline by its
// sound stream.
//
// Time: Player::advance(seconds) calls beginAdvance(seconds), runs the frames
// that are due (while pacing() the main timeline's stream decides: a frame is
// due when the sound reaches it, so a late movie skips pictures, never sound),
// and endAdvance() mixes the elapsed time into the sink.
//
// Without a sink the movie is silent: nothing is decoded or mixed, but event
// sounds still keep time (positions, ends) for scripts.
//
// For scripts (the Sound object): startSound/stopSound/stopOwner/stopAll,
// transform(owner) for volume, pan and channel levels (owner nullptr: the
// whole movie), voice(id) for positions, takeEnded() for sounds that finished
// (onSoundComplete), SoundCharacter::duration() for lengths.

#include "player/media/AudioSink.h"
#include "player/swf/SoundInfo.h"
#include "player/media/SoundStreamVoice.h"
#include "player/media/SoundTransform.h"
#include "player/media/SoundVoice.h"

#include <map>
#include <memory>
#include <vector>

namespace player {

class ButtonObject;
class DisplayObject;
class Movie;
class MovieClip;
class SoundCharacter;

/// Most event sounds playing at once; a new one beyond it replaces the oldest.
constexpr size_t kMaxVoices = 64;

class SoundSystem {
public:
    explicit SoundSystem(Movie& movie);
    ~SoundSystem();
    SoundSystem(const SoundSystem&) = delete;
    SoundSystem& operator=(const SoundSystem&) = delete;

    /// The host's output; nullptr makes the movie silent (and drops what plays).
    void setSink(AudioSink* sink);
    bool audible() const { return sink_ != nullptr; }

    // Timeline -------------------------------------------------------------
    /// A clip entered a frame: by playing on (`jumped` false, loops included)
    /// or by a jump or its first placement (`jumped` true).
    void frameEntered(MovieClip& clip, int frame, bool jumped);
    /// A clip is going away: its stream stops, its event sounds play on.
    void clipGone(const MovieClip* clip);
    /// A button changed state; plays the matching button sound if it has one.
    void buttonStateChanged(ButtonObject& button, int from, int to);

    // Event sounds -----------------------------------------------------------
    /// Starts a DefineSound by id (after the info's stop/no-multiple rules);
    /// returns the voice id, or 0 when nothing started. `offsetSeconds` starts
    /// later in the sound (a script's start(offset)).
    int startSound(int soundId, const SoundInfo& info, const DisplayObject* owner, double offsetSeconds = 0);
    void stopSound(int soundId);
    /// A sound a script loaded from a file; its id (above every DefineSound id) plays
    /// like a DefineSound's.
    int addLoadedSound(std::shared_ptr<const SoundCharacter> sound);
    /// The DefineSound or loaded sound of an id; nullptr when there is none.
    const SoundCharacter* soundById(int id) const;
    void stopOwner(const DisplayObject* owner);
    /// Stops one playing voice (by the id startSound gave).
    void stopVoice(int voiceId);
    void stopAll();
    /// Sound of an outside stream (a script's NetStream), keyed by its owner: one
    /// FLV sound tag body (format byte first); `restart` forgets what was queued.
    void pushOutsideBlock(const void* key, const uint8_t* body, size_t size, bool restart);
    void dropOutside(const void* key);
    bool isPlaying(int soundId) const;
    /// A playing voice, or nullptr when it has ended.
    const SoundVoice* voice(int id) const;
    /// Voice ids that ended since the last call.
    std::vector<int> takeEnded();
    /// The transform of an owner (nullptr: the whole movie), created at identity.
    SoundTransform& transform(const DisplayObject* owner);

    // Time -------------------------------------------------------------------
    void beginAdvance(double seconds);
    /// The main timeline plays a sound stream and follows it.
    bool pacing() const;
    /// While pacing: the main timeline's next frame is due by the sound.
    bool frameDue() const;
    void endAdvance();
    /// Seconds until the sound needs the next advance (mixing or a due frame);
    /// a large number when nothing plays.
    double timeToNextEvent() const;

    /// Output frames mixed since the movie started.
    uint64_t position() const { return produced_; }
    /// Frames the main timeline entered since its stream started pacing it,
    /// and output frames mixed since then (for measuring drift).
    uint64_t pacedFrames() const { return paceFrames_; }
    uint64_t pacedSamples() const { return produced_ - paceStart_; }

private:
    SoundTransform effectiveTransform(const void* owner) const;
    void mix(size_t frames);

    Movie& movie_;
    AudioSink* sink_ = nullptr;
    std::vector<std::unique_ptr<SoundVoice>> voices_;
    std::map<const MovieClip*, std::unique_ptr<SoundStreamVoice>> streams_;
    std::map<const void*, SoundTransform> transforms_;
    struct OutsideStream {
        uint8_t formatByte = 0;
        std::unique_ptr<SoundStreamVoice> voice;
    };
    std::map<const void*, OutsideStream> outside_;
    std::vector<int> ended_;
    std::map<int, std::shared_ptr<const SoundCharacter>> loaded_;
    int nextLoadedId_ = 0x10000;
    int nextVoiceId_ = 1;
    uint64_t produced_ = 0;   // output frames mixed
    uint64_t target_ = 0;     // output frames due by the end of the current advance
    double fraction_ = 0;     // sub-frame time carried between advances
    bool paceActive_ = false;
    uint64_t paceStart_ = 0;  // output position where the paced stream started
    uint64_t paceFrames_ = 0; // frames entered since then, the first included
    std::vector<float> acc_;
    std::vector<int16_t> out_;
};

}  // namespace player
