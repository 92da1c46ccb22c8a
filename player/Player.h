#pragma once
// The movie player facade: one movie instance that the windows drive.
// Plain C++; the caller owns time (advance) and the target buffer (render).

#include "player/display/PlayerHost.h"
#include "player/media/AudioSink.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace player {

class Movie;  // the engine's loaded movie and its state; private to player/
class Navigator;
enum class TextControl : uint8_t;  // editing commands for text fields (ScriptHost.h)

/// Header facts of a loaded movie.
struct MovieFacts {
    int version = 0;
    uint32_t declaredLength = 0;
    double stageWidth = 0;   // pixels
    double stageHeight = 0;  // pixels
    double frameRate = 0;    // frames per second (8.8 fixed in the file)
    int frameCount = 0;
};

class Player {
public:
    Player();
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    /// When a loaded movie runs its first frame (and with it its first scripts):
    /// at once, or at start() or the first advance(), on the thread that plays it.
    enum class Start { Now, Later };

    /// Loads a movie by path (replacing any current one). A movie that cannot be
    /// loaded shows nothing and reports 0 frames; returns false then.
    bool load(const std::string& path, Start when = Start::Now);
    /// Loads a movie from bytes; `baseFolder` resolves its relative file loads.
    /// `fileName` is the movie's own file name in `baseFolder` (its scripts see it in their URL).
    bool loadBytes(const uint8_t* data, size_t size, const std::string& baseFolder = {}, Start when = Start::Now,
                   const std::string& fileName = {});
    bool loaded() const;
    /// The address movies loaded next are said to come from (their _url); empty:
    /// a movie loaded by path comes from "file://" and its absolute path, one
    /// loaded from bytes from nowhere known.
    void setUrl(const std::string& url) { url_ = url; }
    /// Runs the first frame of a movie loaded with Start::Later; nothing otherwise.
    void start();

    /// The host's services; nullptr restores the do-nothing host. Not owned.
    void setHost(PlayerHost* host);
    /// Where the movie's sound goes (44.1 kHz stereo, written as time advances);
    /// nullptr, the default, plays silently. Not owned; kept across loads.
    void setAudioSink(AudioSink* sink);

    MovieFacts facts() const;
    int totalFrames() const;
    /// 0-based frame of the main timeline.
    int currentFrame() const;
    bool isPlaying() const;
    void play();
    void stop();
    /// Ends the movie's run for good (a movie that asked to quit): time no
    /// longer advances it, even within a catch-up already under way. A new load
    /// starts afresh.
    void halt() { halted_ = true; }
    bool halted() const { return halted_; }
    /// Whether the movie's scripts were stopped for good: one ran past the
    /// time limit or took more memory than the movie may have, or something
    /// inside the player failed (then the whole movie stops, keeping its picture).
    bool scriptsStopped() const;
    /// What stopped them, one line for a status bar or console; empty while they run.
    std::string stopReason() const;
    /// Goes to a 0-based frame of the main timeline and stops there.
    void gotoFrame(int frame);
    /// Named-target forms: "_root" (or "/") addresses the main timeline.
    void tGotoFrame(const std::string& target, int frame);
    void tPlay(const std::string& target);
    /// "Low", "Medium", "High", "Best" (any case); unknown names are ignored.
    void setQuality(const std::string& name);
    void setQuality(Quality q);
    Quality quality() const;
    /// Draws every device-font text with this desktop family (empty: each name maps
    /// to its own family, "_sans" to the desktop's sans and so on).
    void setDeviceFontFamily(const std::string& family);
    /// A font file that device text asking for `family` (any case) uses in that
    /// style, before the desktop's fonts. Applies to later loads.
    void addDeviceFontFile(const std::string& family, const std::string& path, bool bold, bool italic);
    /// The family "_sans", "_serif" or "_typewriter" stands for instead of the
    /// desktop's sans, serif or monospace. Applies to later loads.
    void setGenericDeviceFont(const std::string& flashName, const std::string& family);
    /// Wall time one run of a movie's scripts may take before the player stops
    /// it (15 s by default, as in the Flash Player). Applies to later loads.
    void setScriptTimeLimit(double seconds);
    /// Bytes a movie's scripts may hold (objects, texts, bitmaps, XML) before
    /// they are stopped for good. Applies to later loads.
    void setScriptMemoryLimit(size_t bytes) { scriptMemoryLimit_ = bytes; }
    /// Background colour of the stage as 0xRRGGBB.
    uint32_t backgroundColor() const;

    /// Advances by elapsed wall time; runs as many frames as are due (at most a
    /// few, late frames are dropped). Returns true when the picture changed.
    bool advance(double seconds);
    /// Runs exactly one frame of the main timeline (for tools and tests).
    void stepFrame();
    /// Seconds until the next frame is due.
    double timeToNextFrame() const;
    /// Frames the movie has run since it was loaded (for measuring).
    uint64_t framesRun() const;
    /// True when something changed since the last render.
    bool needsRender() const;

    /// Renders the stage scaled into a width x height target ("show all": the
    /// aspect is kept, the stage centred, the rest in the background colour).
    /// Pixels are premultiplied RGBA, 4 bytes each, rows `stride` bytes apart.
    void render(uint8_t* pixels, int width, int height, int stride);
    /// Brings the player's own picture of the stage (width x height, as render()
    /// draws it) up to the current frame, drawing only what changed. True when
    /// the picture changed since the last call; false when it stayed the same.
    bool updatePicture(int width, int height);
    /// Copies the picture updatePicture() keeps into a width x height target:
    /// premultiplied RGBA, or BGRA when `bgra` (32-bit 0xAARRGGBB pixels on a
    /// little-endian machine). Transparent where there is none.
    void copyPicture(uint8_t* pixels, int width, int height, int stride, bool bgra) const;

    /// Mouse input in the coordinates of the last render target.
    void mouseMove(double x, double y);
    /// `doubleClick`: the system took this press as the second of a double
    /// click (ActionScript 3 objects then hear doubleClick instead of click).
    void mouseDown(double x, double y, bool doubleClick = false);
    void mouseUp(double x, double y);
    /// The pointer the movie shows where the mouse last was: the hand over a
    /// button (unless its script turned useHandCursor off), the text cursor
    /// over selectable text, none when the movie hid the mouse.
    MouseCursor cursor();
    /// The right (Flash key code 2) or middle (4) mouse button went down or up.
    /// Scripts see it only through Key.isDown; no mouse event fires.
    void otherMouseButton(int keyCode, bool down);
    /// The mouse wheel turned by `lines` notches, up positive: the text field under
    /// the pointer scrolls, and Mouse listeners hear of it.
    void mouseWheel(int lines);
    /// Key input: Flash key code and character code.
    /// `location` tells keys that come twice apart: 1 the left one, 2 the
    /// right one, 3 the number pad's (0 for a key that comes once).
    void keyDown(int keyCode, int charCode, int location = 0);
    void keyUp(int keyCode, int charCode, int location = 0);
    /// Text typed (one Unicode code point), after the key press that made it;
    /// it goes to the text field that has the focus.
    void textInput(uint32_t codepoint);
    /// An editing command (move, select all, cut, copy, paste, delete, enter)
    /// for the focused text field.
    void textControl(TextControl command);
    /// The window showing the movie lost (false) or got back (true) the
    /// keyboard: the object with the focus loses it.
    void windowFocus(bool has);
    /// The text cut, copied and pasted in the movie's text fields.
    std::string clipboardText() const;
    void setClipboardText(const std::string& utf8);

private:
    /// Runs one entry into the engine; whatever it throws stops the movie
    /// (with a reason) instead of leaving the engine. False when it threw.
    template <class F>
    bool guard(F&& work);
    bool build(const uint8_t* data, size_t size, const std::string& baseFolder, const std::string& fileName);
    bool advanceMovie(double seconds);
    /// A movie is loaded and nothing inside the player has failed on it.
    bool live() const { return movie_ && failure_.empty(); }

    std::unique_ptr<Movie> movie_;
    std::string failure_;  // why the movie was stopped by a fault inside the player
    PlayerHost* host_ = nullptr;
    AudioSink* audio_ = nullptr;
    Quality quality_ = Quality::High;
    std::string deviceFamily_;
    std::string url_;
    struct DeviceFontFile {
        std::string family, path;
        bool bold = false, italic = false;
    };
    std::vector<DeviceFontFile> deviceFontFiles_;
    std::vector<std::pair<std::string, std::string>> genericFonts_;
    double scriptTimeLimit_ = 15.0;
    size_t scriptMemoryLimit_ = size_t(512) << 20;
    double clock_ = 0;  // seconds since the last frame was due
    bool halted_ = false;
};

}  // namespace player
