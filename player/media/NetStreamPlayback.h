#pragma once
// Plays an FLV file as a script's NetStream does: the stream's clock runs with
// the movie's frames, video tags are decoded up to it, script tags become
// calls (onMetaData, onCuePoint), and the stream reports its state changes
// ("NetStream.Play.Start", "NetStream.Seek.Notify", ...) in the Flash
// Player's order. Sound tags go to whoever listens (the movie's mixer).

#include "player/swf/Amf0Reader.h"
#include "player/render/Bitmap.h"
#include "player/swf/FlvFile.h"
#include "player/media/VideoDecoder.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace player {

class NetStreamPlayback {
public:
    struct Event {
        enum class Kind : uint8_t { Status, Call };
        Kind kind = Kind::Status;
        std::string code;   // Status: "NetStream.Play.Start" ...; Call: the handler's name
        std::string level;  // Status: "status" or "error"
        std::vector<Amf0Reader::Value> args;  // Call: its arguments
    };
    /// One sound tag's body (format byte first); `restart` after a seek.
    using AudioOut = std::function<void(const uint8_t* body, size_t size, bool restart)>;

    /// Starts playing a file (empty path: not found) from its start.
    void play(const std::string& path);
    /// Starts playing an FLV held in memory.
    void playBytes(std::string bytes);
    /// Moves to the key frame at or before `seconds`.
    void seek(double seconds);
    /// Pauses, resumes, or (no argument) toggles.
    void pause(int state = -1);
    void close();

    /// Runs the stream's clock on by `ms` (nothing while paused) and reports what happened.
    void advance(double ms, std::vector<Event>& out);

    double timeSeconds() const { return timeMs_ / 1000.0; }
    bool paused() const { return paused_; }
    bool active() const { return state_ == State::Playing || !pending_.empty(); }
    uint64_t bytesTotal() const { return opened_ ? file_.sourceSize() : 0; }
    /// The picture due now; nullptr before the first.
    std::shared_ptr<const Bitmap> picture() const { return picture_; }
    /// Counts changes of the picture (for redrawing).
    uint64_t pictureSerial() const { return serial_; }
    int videoWidth() const { return picture_ ? picture_->width : 0; }
    int videoHeight() const { return picture_ ? picture_->height : 0; }

    AudioOut audio;

private:
    enum class State : uint8_t { Idle, Playing, Ended };
    void status(const std::string& code, const std::string& level = "status");
    void start();
    void runTo(double ms, std::vector<Event>& out);
    void decodeVideo(size_t i);

    FlvFile file_;
    bool opened_ = false;
    State state_ = State::Idle;
    bool paused_ = false;
    bool restartAudio_ = false;
    double timeMs_ = 0;
    size_t next_ = 0;  // next tag to play
    std::unique_ptr<VideoDecoder> decoder_;
    int decoderCodec_ = -1;
    std::shared_ptr<const Bitmap> picture_;
    uint64_t serial_ = 0;
    std::vector<Event> pending_;  // reported with the next advance
    std::vector<uint8_t> body_;
};

}  // namespace player
