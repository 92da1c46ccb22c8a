#pragma once
// The ActionScript 1/2 engine of a movie: runs frame, init, clip and button
// actions through the timeline's script seam, in the Flash Player's order, and
// lets scripts reach the display through the machine's host interface.

#include "player/avm1/Avm1Host.h"
#include "player/avm1/Avm1Interpreter.h"
#include "player/display/ScriptHost.h"

#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace player {

class DisplayObject;
class EditTextObject;
class Movie;
class MovieClip;

/// Script engine for one movie instance.
class Avm1Engine : public ScriptHost, public Avm1Host {
public:
    explicit Avm1Engine(Movie& movie);
    ~Avm1Engine() override;

    Avm1Interpreter& vm() { return vm_; }

    // --- the timeline's seam
    void attach(Movie&) override;
    void beginTick() override;
    void endTick() override;
    void initActions(MovieClip& clip, const ActionBlock& block) override;
    void frameActionsDue(MovieClip& clip, int frame, size_t first, size_t end) override;
    void clipFrameStarted(MovieClip& clip) override;
    void objectPlaced(DisplayObject& obj) override;
    void objectRemoved(DisplayObject& obj) override;
    void buttonEvent(ButtonObject& button, uint32_t condition, const std::vector<uint8_t>& actions) override;
    void mouseEvent(uint32_t kind, double x, double y) override;
    void mouseWheel(int lines, double x, double y) override;
    void keyEvent(bool down, int keyCode, int charCode) override;
    void buttonKeyState(int keyCode, bool down) override;
    void textInput(uint32_t codepoint) override;
    void textControl(TextControl command) override;
    bool focusHighlight(Rect& bounds) override;
    void focusKey(int keyCode) override;
    bool actsAsButton(DisplayObject& clip) override;
    bool tracksAsMenu(DisplayObject& clip) override;
    bool inputEnabled(DisplayObject& button) override;
    MouseCursor cursor(DisplayObject* button) override;
    void clipButtonEvent(DisplayObject& clip, uint32_t condition) override;

    // --- the machine's view of the display
    Avm1Object* level(int n) override;
    Avm1Object* parentOf(Avm1Object* clip) override;
    Avm1Object* childByName(Avm1Object* clip, const std::string& name, bool caseSensitive) override;
    void childNames(Avm1Object* clip, std::vector<std::string>& out) override;
    std::string instanceName(Avm1Object* clip) override;
    void setInstanceName(Avm1Object* clip, const std::string& name) override;
    int depthOf(Avm1Object* clip) override;
    int swfVersionOf(Avm1Object* clip) override;
    Avm1Value getProperty(Avm1Object* clip, Avm1ClipProp prop) override;
    void setProperty(Avm1Object* clip, Avm1ClipProp prop, const Avm1Value& v) override;
    void gotoFrame(Avm1Object* clip, int frame, bool play) override;
    bool gotoLabel(Avm1Object* clip, const std::string& label, bool play) override;
    void play(Avm1Object* clip) override;
    void stop(Avm1Object* clip) override;
    void callFrame(Avm1Object* clip, int frame) override;
    int frameOfLabel(Avm1Object* clip, const std::string& label) override;
    Avm1Object* duplicateClip(Avm1Object* clip, const std::string& name, int depth, Avm1Object* init) override;
    void removeClip(Avm1Object* clip) override;
    Avm1Object* attachMovie(Avm1Object* clip, const std::string& exportName, const std::string& name,
                            int depth, Avm1Object* init) override;
    Avm1Object* createEmptyMovieClip(Avm1Object* clip, const std::string& name, int depth) override;
    bool attachBitmap(Avm1Object* clip, BitmapDataObject* bitmap, int depth, bool smoothing) override;
    bool drawInto(BitmapDataObject* target, Avm1Object* source, const double* matrix, const double* cx,
                  int blendMode, const Avm1Rect* clip, bool smoothing) override;
    std::shared_ptr<const Bitmap> exportedBitmap(const std::string& name) override;
    void swapDepths(Avm1Object* clip, int depth) override;
    void loadMovie(Avm1Object* clip, const std::string& url, Avm1Object* loader) override;
    void unloadMovie(Avm1Object* clip) override;
    void loadMovieNum(int level, const std::string& url, Avm1Object* loader) override;
    void unloadMovieNum(int level) override;
    Drawing* drawingOf(Avm1Object* clip) override;
    int soundByName(const std::string& name) override;
    double soundLength(int soundId) override;
    int loadSound(const std::string& url, Id3Tag::Frames& id3) override;
    int startSound(Avm1Object* sound, Avm1Object* owner, int soundId, double offsetSeconds, int loops) override;
    void stopSound(Avm1Object* owner, int soundId) override;
    double soundPosition(int playing) override;
    void soundTransform(Avm1Object* owner, double* five) override;
    void setSoundTransform(Avm1Object* owner, const double* five) override;
    void drawingChanged(Avm1Object* clip) override;
    void getUrl(Avm1Object* clip, const std::string& url, const std::string& target, int method) override;
    void fsCommand(const std::string& command, const std::string& args) override;
    void stopSounds() override;
    bool getColorTransform(Avm1Object* clip, double* cx) override;
    void setFilters(Avm1Object* clip, const std::vector<uint8_t>& filterList) override;
    void setBlendMode(Avm1Object* clip, int mode) override;
    void setOpaqueBackground(Avm1Object* clip, std::optional<uint32_t> rgb) override;
    void setCacheAsBitmap(Avm1Object* clip, bool on) override;
    void setScrollRect(Avm1Object* clip, const Avm1Rect* r) override;
    bool setMask(Avm1Object* clip, Avm1Object* mask) override;
    bool staticText(Avm1Object* clip, std::vector<std::u32string>& lines) override;
    bool measureText(const TextFormat& format, const std::string& text, double width, double* four) override;
    Avm1Object* createTextField(Avm1Object* clip, const std::string& name, int depth, double x, double y, double w,
                                double h) override;
    bool bounds(Avm1Object* clip, Avm1Object* space, Avm1Rect& out) override;
    bool matrix(Avm1Object* clip, bool concatenated, double* six) override;
    void setMatrix(Avm1Object* clip, const double* six) override;
    bool stageBounds(Avm1Object* clip, Avm1Rect& out) override;
    void localToGlobal(Avm1Object* clip, double& x, double& y) override;
    void globalToLocal(Avm1Object* clip, double& x, double& y) override;
    bool hitTestPoint(Avm1Object* clip, double x, double y, bool shapeFlag) override;
    Avm1Object* childAtDepth(Avm1Object* clip, int depth) override;
    int nextHighestDepth(Avm1Object* clip) override;
    void setColorTransform(Avm1Object* clip, const double* cx) override;
    void stageSize(double& w, double& h) override;
    void mousePosition(Avm1Object* clip, double& x, double& y) override;
    bool readMovieFile(const std::string& url, std::string& out) override;
    bool fetch(const NavigatorRequest& request, std::string& out) override;
    std::unique_ptr<NavigatorSocket> connectSocket(const std::string& host, int port) override;
    Navigator* navigator() override;
    std::string sandboxType(Avm1Object* clip) override;
    double clipBytes(Avm1Object* clip, bool asStored) override;
    void socketOpened(Avm1Object* socket) override;
    std::string movieFilePath(const std::string& url) override;
    void netStreamStarted(Avm1Object* stream) override;
    void callLater(const Avm1Value& fn, std::vector<Avm1Value> args) override;
    void attachVideo(Avm1Object* video, std::shared_ptr<NetStreamPlayback> stream) override;
    void scriptsStopped(const std::string& why) override;
    bool loadSharedObject(const std::string& name, std::string& out) override;
    bool storeSharedObject(const std::string& name, const std::string& data) override;
    void startDrag(Avm1Object* clip, bool lockCenter, const Avm1Rect* bounds) override;
    void stopDrag() override;
    Avm1Object* focus() override;
    bool setFocus(Avm1Object* target) override;
    bool focusSelection(int& begin, int& end, int& caret) override;
    void setFocusSelection(int anchor, int caret) override;

    /// The answer of a loadVariables arrives: its variables go into `target`
    /// (a clip then hears its data event).
    void deliverVariables(Avm1Object* target, const std::string& text);

    /// The script object of a display object (made on first use); nullptr for
    /// objects scripts cannot address (shapes, static text).
    Avm1Object* objectFor(DisplayObject* obj);

private:
    /// Queued work runs highest priority first: init actions and initialize
    /// events, then constructors, then frame actions and other events.
    enum Priority { Init = 0, Construct = 1, Normal = 2, PriorityCount = 3 };
    struct Pending {
        std::shared_ptr<const Avm1Code> code;
        DisplayObject* target = nullptr;
        Avm1Object* object = nullptr;     // the target's script object, kept alive while queued
        std::string method;               // a handler name to call instead of code
        bool construct = false;           // run the registered class's constructor instead
        bool classProto = false;          // give the target its registered class's prototype
        std::vector<Avm1Value> args;      // arguments of the handler call
    };
    void enqueue(Pending p, Priority prio = Normal);
    /// Clips, buttons, text fields and videos have script objects; shapes and static text do not.
    static bool isScriptable(const DisplayObject* o);
    /// Whether the object belongs to a button's hit area rather than to what it shows.
    static bool insideButton(const DisplayObject* o);
    DisplayObject* displayOf(Avm1Object* clip) const;
    MovieClip* clipOf(Avm1Object* clip) const;
    /// Code of an action block of the movie `owner` belongs to.
    std::shared_ptr<const Avm1Code> codeFor(const std::vector<uint8_t>& bytes, const DisplayObject* owner);
    struct LoadRequest {
        Avm1Object* clip = nullptr;
        Avm1Object* loader = nullptr;
        std::string url;
        int level = -1;  // loading into a level instead of a clip
        std::string bytes;  // the file, fetched when the load was asked for
    };
    /// Once the frame's scripts have run, the clip takes the address it failed
    /// to load as its _url and a loader hears onLoadError.
    void loadFailedLater(Avm1Object* loader, Avm1Object* clip, const std::string& url);
    /// Empties a clip (or takes a level away) at once: what an unload does when its time comes.
    void unloadNow(Avm1Object* clip);
    /// A loaded file that is a picture, not a movie, shown in the emptied clip.
    void showLoadedImage(MovieClip& clip, const std::string& bytes);
public:
    /// The failure itself (what loadFailedLater runs).
    void loadFailed(Avm1Object* loader, Avm1Object* clip, const std::string& url);
private:
    /// getURL into a browser window: only a host's way out of the player gets it.
    void navigate(Avm1Object* sender, const std::string& url, const std::string& target, int method);
    /// loadVariables: the answer's variables go into `target` once the frame's
    /// scripts have run; `sender`'s variables go with the request (method 1 GET, 2 POST).
    void loadVariables(Avm1Object* target, Avm1Object* sender, const std::string& url, int method);
    /// Open sockets hand their news to their scripts.
    void runSockets();
    /// Loads requested last frame go in at the start of this one.
    void runLoads();
    /// Queues broadcastMessage(event) on a global broadcaster (Key, Mouse).
    void queueBroadcast(const char* object, const char* event);
    /// Variables named by the query part of an address (url-decoded).
    static std::vector<std::pair<std::string, std::string>> queryVariables(const std::string& url);
    void broadcast(Avm1Object* loader, const char* event, std::vector<Avm1Value> args);
    void queueClipEvent(DisplayObject* obj, uint32_t event, const char* handler, Priority prio = Normal);
    void runUnloadHandlers(DisplayObject& obj);
    Avm1Object* registeredClassOf(const DisplayObject& obj);
    /// Whether the object's character has an export name in the movie.
    bool isExported(const DisplayObject& obj) const;
    /// _focusrect: the movie's setting on a level (or any clip before Flash 6), else the clip's own.
    void setFocusRect(Avm1Object* clip, DisplayObject& d, const Avm1Value& v);
    void runQueue();
    void release(DisplayObject* obj);
    void collectEnterFrame(MovieClip& clip, std::vector<DisplayObject*>& out);
    Avm1Object* place(MovieClip* parent, std::unique_ptr<DisplayObject> obj, const std::string& name, int depth,
                      Avm1Object* init = nullptr);
    // The init object of the clip a script is making (applied before its constructor).
    Avm1Object* placingInit_ = nullptr;

    Movie& movie_;
    std::vector<Avm1Object*> sockets_;  // open XMLSockets, kept alive while open
    Avm1Interpreter vm_;
    std::unordered_map<const DisplayObject*, Avm1Object*> objects_;
    std::vector<DisplayObject*> boundFields_;  // text fields showing a variable
    std::unordered_map<const void*, std::shared_ptr<const Avm1Code>> codeCache_;
    std::deque<Pending> queue_[PriorityCount];
    double clockMs_ = 0;
    bool running_ = false;
    // A goto past the end lands on the last frame without running its actions.
    const MovieClip* skipFrameActions_ = nullptr;
    int frameCallDepth_ = 0;  // frame actions called (Call) inside each other now
    std::vector<LoadRequest> loads_;
    // Sound objects waiting for their sounds to end (kept alive meanwhile).
    std::unordered_map<int, Avm1Object*> playing_;
    void soundsEnded();
    // NetStreams whose clocks run with the frames (kept alive meanwhile).
    std::vector<Avm1Object*> netStreams_;
    // Calls waiting for the end of the frame's scripts (kept alive meanwhile).
    std::deque<std::pair<Avm1Value, std::vector<Avm1Value>>> later_;
    void runLater();
    void runNetStreams();

    // Dragging (Avm1EngineDrag.cpp).
    struct DragState {
        DisplayObject* clip = nullptr;
        double offsetX = 0, offsetY = 0;  // twips from the mouse to the clip's origin
        bool constrained = false;
        double left = 0, top = 0, right = 0, bottom = 0;  // twips of the parent
    };
    DragState drag_;
    const DisplayObject* dropOwner_ = nullptr;  // the clip _droptarget belongs to
    std::string dropTarget_;
    void mouseInParent(const DisplayObject& obj, double& x, double& y) const;
    /// Moves the dragged clip after the mouse.
    void followMouse();
    void findDropTarget();

    // Keyboard focus (Avm1EngineFocus.cpp).
    DisplayObject* focus_ = nullptr;
    /// The focus was set by keys or a script and the mouse has not moved since:
    /// keys then act on the focused clip or button.
    bool keyboardFocus_ = false;
    // While the focus events of a move run, the new field has no selection yet.
    bool focusSettling_ = false;
    // Whether the focus rectangle is up (a move of the focus puts it up).
    bool highlightShown_ = false;
    // The field a press of the mouse button went into: moves select text in it until the release.
    DisplayObject* dragSelecting_ = nullptr;
    /// _focusrect of the movie: the focused object is outlined and keys click it.
    bool focusRect_ = true;
    // _quality as scripts set and read it: 0 low, 1 medium, 2 high, 3 best. The
    // picture keeps the quality the host chose.
    int scriptQuality_ = 2;
    int soundBufTime_ = 5;  // _soundbuftime, seconds
    std::unordered_map<const DisplayObject*, std::string> levelNames_;  // _name a script gave a level
    bool showsFocusRect(DisplayObject& obj);
    /// The button or clip the keyboard focus last rolled over.
    DisplayObject* highlighted_ = nullptr;
    /// The keyboard focus rolls out of the highlighted button and over the new one.
    void highlight(DisplayObject* to);
    bool canTakeFocus(DisplayObject& obj);
    /// Clips with onPress, onRelease, onRollOver ... handlers act as buttons.
    bool hasButtonHandlers(DisplayObject& obj);
    bool fieldEditable(DisplayObject& field);
    /// Moves the focus and tells the objects and the Selection listeners.
    void moveFocus(DisplayObject* to);
    EditTextObject* focusedField();
    void selectAllInFocus();
    /// A user's edit of a field: its variable follows, onChanged is called.
    void fieldEdited(EditTextObject& field);
    /// The focus leaves an object (or its contents) going away; `tell` runs the events.
    void focusedObjectGone(DisplayObject& obj, bool tell);
    void visibilityChanged(DisplayObject& obj);
    bool tabbable(DisplayObject& obj);
    void collectTabbable(MovieClip& clip, std::vector<DisplayObject*>& out);
    std::vector<DisplayObject*> tabOrder();
    /// Topmost text field, button or clip acting as a button under a point (the clip's parent space).
    DisplayObject* interactiveAt(MovieClip& clip, double x, double y);
    void focusByClick(double sx, double sy);
    /// Moves the caret of a field to the stage point, keeping or dropping the selection's start.
    void placeCaret(DisplayObject& field, double sx, double sy, bool extend);
    /// The Tab key moves the focus on (back with Shift).
    void tabKey(bool backwards);
};

}  // namespace player
