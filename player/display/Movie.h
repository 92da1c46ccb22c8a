#pragma once
// One running movie: the loaded definition, the root clip with its display
// lists, the frame clock, input state and the renderer with its caches.

#include "player/display/DeviceFonts.h"
#include "player/display/MovieClip.h"
#include "player/display/MovieDef.h"
#include "player/display/PlayerHost.h"
#include "player/render/KeptPicture.h"
#include "player/render/Renderer.h"
#include "player/display/ScriptHost.h"
#include "player/display/SoundSystem.h"

#include <map>
#include <string>
#include <memory>
#include <unordered_map>
#include <vector>

namespace player {

/// Most display objects alive at once in one movie.
constexpr size_t kMaxDisplayObjects = 200000;
/// Deepest chain of nested clips.
constexpr int kMaxClipNesting = 64;
/// What a movie's scripts may hold unless the player sets otherwise.
constexpr size_t kDefaultScriptMemory = size_t(512) << 20;

class Movie {
public:
    explicit Movie(std::shared_ptr<const MovieDef> def);
    ~Movie();

    const MovieDef& def() const { return *def_; }
    MovieClip& root() { return *root_; }
    PlayerHost& host() { return *host_; }
    void setHost(PlayerHost* h);
    ScriptHost& script() { return *script_; }
    /// Event sounds, sound streams and their mixing.
    SoundSystem& sound() { return sound_; }
    /// Installs a script engine (nullptr: none); the movie owns it.
    void setScriptHost(std::unique_ptr<ScriptHost> s);

    /// Enters the first frame (once, before the first tick or render).
    void start();
    /// One frame of time.
    void tick();
    uint64_t tickCount() const { return ticks_; }
    /// Numbers the names of unnamed instances (instance1, instance2, ...).
    uint64_t nextInstanceNumber() { return ++instances_; }
    /// Marks the picture as changed.
    void invalidate() { dirty_ = true; }
    bool dirty() const { return dirty_; }

    /// A new display object for a character, or nullptr (unknown id, limits reached).
    std::unique_ptr<DisplayObject> instantiate(uint16_t characterId, DisplayObject* parent);
    /// Forgets input state that points at an object going away.
    void forget(DisplayObject* obj);
    /// Counts a new object; returns its creation number (later objects get larger ones).
    uint64_t objectCreated(DisplayObject* obj);
    void objectDestroyed(DisplayObject* obj);
    /// The display object with that creation number while it lives; nullptr after.
    DisplayObject* liveObject(uint64_t serial) const
    {
        auto it = live_.find(serial);
        return it == live_.end() ? nullptr : it->second;
    }

    /// The movie in a level: 0 is the root, others exist once a movie was loaded there.
    MovieClip* level(int n);
    /// The clip of a level above the root, made empty when it does not exist yet.
    MovieClip& makeLevel(int n);
    /// Removes a level above the root (its objects say goodbye first).
    void removeLevel(int n);
    const std::map<int, std::unique_ptr<MovieClip>>& levels() const { return levels_; }

    /// Clip by target path ("_root", "/", "_root.a.b", "/a/b", "_level0.a"); nullptr when absent.
    MovieClip* resolvePath(const std::string& target);

    /// Renders the stage "show all" into the target, all of it.
    void render(uint8_t* pixels, int width, int height, int stride, Quality q);
    /// Brings the movie's own picture (width x height, at the movie's quality) up
    /// to the current frame: nothing is drawn when nothing changed, only the rows
    /// that change when a part did. True when the picture changed.
    bool drawPicture(int width, int height);
    /// The picture drawPicture() keeps.
    const KeptPicture& picture() const { return picture_; }
    /// The picture in the background colour alone (drawing it failed).
    void clearPicture(int width, int height) { picture_.clear(width, height, background_); }
    /// As render() at the movie's quality, through the kept picture (a stopped
    /// movie costs a copy).
    void renderCached(uint8_t* pixels, int width, int height, int stride);
    void setQuality(Quality q)
    {
        if (q != quality_)
            dirty_ = true;
        quality_ = q;
    }
    Quality quality() const { return quality_; }
    Rgba background() const { return background_; }
    void setBackground(Rgba c)
    {
        if (!(c == background_))
            dirty_ = true;
        background_ = c;
    }

    /// Desktop fonts for text fields that ask for device fonts.
    DeviceFonts& deviceFonts() { return deviceFonts_; }
    /// The address the movie was loaded from ("file:///..."); empty when unknown.
    const std::string& url() const { return url_; }
    void setUrl(std::string url) { url_ = std::move(url); }
    /// Wall time one run of the scripts may take; read when the script host is made.
    /// Stops the movie's scripts for the rest of its run, as when a Flash Player
    /// user stops a script that makes the player run slowly: the timeline plays
    /// on without them. The first reason given is kept.
    void stopScripts(const std::string& why)
    {
        if (!scriptsStopped_)
            scriptsStopReason_ = why;
        scriptsStopped_ = true;
    }
    bool scriptsStopped() const { return scriptsStopped_; }
    const std::string& scriptsStopReason() const { return scriptsStopReason_; }
    void setScriptTimeLimit(double seconds) { scriptTimeLimit_ = seconds; }
    /// Bytes the movie's scripts may hold (objects, texts, bitmaps, XML).
    void setScriptMemoryLimit(size_t bytes) { scriptMemoryLimit_ = bytes; }
    size_t scriptMemoryLimit() const { return scriptMemoryLimit_; }
    double scriptTimeLimit() const { return scriptTimeLimit_; }

    /// Stage twips → target pixels of the last render.
    const Matrix& stageToDevice() const { return stageToDevice_; }
    void mouseMove(double x, double y);
    /// Last mouse position in stage twips (far away before the mouse was seen).
    double mouseX() const { return mouseX_; }
    double mouseY() const { return mouseY_; }
    /// `doubleClick`: the system reports the press as the second of a double click.
    void mouseButton(bool down, double x, double y, bool doubleClick = false);
    /// Whether the last press of the mouse button was the second of a double click.
    bool doubleClickPress() const { return doubleClickPress_; }
    /// The pointer to show where the mouse last was (the arrow before the mouse was seen).
    MouseCursor cursor();
    /// The right (key code 2) or middle (4) button; only its key state changes.
    void otherMouseButton(int keyCode, bool down);
    /// The wheel turned by `lines` notches (up positive) where the mouse last was.
    void mouseWheel(int lines);
    /// Whether the scripts now running answer the user pressing or releasing
    /// the mouse button: only then may a movie open a web page.
    bool inUserClick() const { return inUserClick_; }
    /// `location`: where the key is (0 the only one, 1 left, 2 right, 3 the number pad).
    void key(bool down, int keyCode, int charCode, int location = 0);
    /// Where the key of the last key event is.
    int keyLocation() const { return keyLocation_; }
    /// Text typed by the last key press.
    void textInput(uint32_t codepoint);
    void textControl(TextControl command) { script_->textControl(command); }
    /// The window showing the movie lost (false) or got back (true) the keyboard.
    void windowFocus(bool has) { script_->windowFocus(has); }
    /// The movie's own clipboard for cut, copy and paste in text fields.
    const std::string& clipboard() const { return clipboard_; }
    void setClipboard(const std::string& utf8) { clipboard_ = utf8; }

private:
    Matrix deviceMatrix(int width, int height) const;
    /// Records the frame into drawList_ for a width x height target; returns the stage scale.
    double recordFrame(int width, int height);
    RenderSettings renderSettings(Quality q) const;
    void updateButtons(double sx, double sy, bool down, bool changed);

    void collectTickOrder(MovieClip& clip, std::vector<DisplayObject*>& out);

    std::shared_ptr<const MovieDef> def_;
    // Clips, buttons and text fields alive, by creation number (before root_: they leave it as they go).
    std::unordered_map<uint64_t, DisplayObject*> live_;
    uint64_t serials_ = 0;
    SoundSystem sound_ { *this };  // before root_: clips tell it when they go
    std::unique_ptr<MovieClip> root_;
    std::map<int, std::unique_ptr<MovieClip>> levels_;  // _level1 and up
    PlayerHost defaultHost_;
    PlayerHost* host_ = &defaultHost_;
    ScriptHost defaultScript_;
    std::unique_ptr<ScriptHost> ownedScript_;
    ScriptHost* script_ = &defaultScript_;
    Renderer renderer_;
    DrawList drawList_;
    DeviceFonts deviceFonts_;
    std::string url_;
    double scriptTimeLimit_ = 15.0;
    size_t scriptMemoryLimit_ = kDefaultScriptMemory;
    bool scriptsStopped_ = false;
    std::string scriptsStopReason_;
    Rgba background_ { 255, 255, 255, 255 };
    Matrix stageToDevice_;
    Quality quality_ = Quality::High;
    KeptPicture picture_;
    bool pictureFocus_ = false;  // the picture shows a focus rectangle
    Rect pictureFocusRect_;
    uint64_t ticks_ = 0;
    uint64_t instances_ = 0;
    size_t objects_ = 0;
    bool started_ = false;
    bool dirty_ = true;
    // Mouse state for buttons.
    double mouseX_ = -1e9, mouseY_ = -1e9;  // stage twips
    bool mouseDown_ = false;
    bool doubleClickPress_ = false;
    int keyLocation_ = 0;
    DisplayObject* hover_ = nullptr;
    DisplayObject* pressed_ = nullptr;
    bool pressedInside_ = false;  // the mouse is over the pressed button
    static void drawFocusRect(uint8_t* pixels, int width, int height, int stride, const Rect& r, double scale);
    std::string clipboard_;
    bool inUserClick_ = false;
    bool keyTaken_ = false;  // the last key press went to a button's key condition
    friend class ButtonInput;
};

}  // namespace player
