#pragma once
// The ActionScript 3 engine of a movie (a ScriptHost that runs the frames).
//
// A frame, as the Flash Player runs it (Avm2EngineFrame.cpp):
//  1. enter frame: the ABC of a main-timeline frame reached for the first
//     time runs, every clip's playhead moves (children before parents), the
//     timeline places and removes objects (placed objects get their script
//     object, not yet constructed; removed ones hear "removed");
//  2. "enterFrame" goes to every display object listening;
//  3. construct frame: objects the timeline placed are constructed in the
//     order they are drawn (a clip's own children during its super() call),
//     each then hears "added" and "addedToStage";
//  4. "frameConstructed" goes to every listener;
//  5. frame scripts (addFrameScript) of clips that entered a frame, parents first,
//     then, in the order given, those given for a clip's new frame while these run;
//  6. "exitFrame" goes to every listener (then "render" after stage.invalidate()).
// A goto from a script (SWF 10 and later) runs steps 3-6 at once; in SWF 9
// the frame scripts it makes due run later in the same step 5. A clip's goto
// from its own frame script waits for the script's end (the last one wins).
// Clips scripts made play on no list too (after the stage's tree); they stay
// on their first frame in the tick after they were made.
//
// Script objects of display objects (Avm2EngineObjects.cpp): every timeline
// clip, button and text field gets one when placed; shapes and static texts
// get one when a script first reaches them. The Stage is the root's parent;
// its other children live in a clip of the engine drawn above the root.

#include "player/avm2/Avm2Vm.h"
#include "player/display/ScriptHost.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace player {

class Avm2ArrayObject;
class Avm2ClassObject;
class Avm2DispatcherObject;
class Avm2LoaderInfoObject;
class ButtonObject;
class EditTextObject;
class Avm2DisplayObject;
class DisplayObject;
class Movie;
class MovieClip;
class MovieDef;

class Avm2Engine : public ScriptHost {
public:
    explicit Avm2Engine(Movie& movie);
    ~Avm2Engine() override;

    Avm2Vm& vm() { return vm_; }
    Movie& movie() { return movie_; }

    // --- the timeline's seam
    void frameEntered(MovieClip& clip, int frame) override;
    void objectPlaced(DisplayObject& obj) override;
    void objectRemoved(DisplayObject& obj) override;
    void releaseRemoved(std::unique_ptr<DisplayObject> obj) override;
    void objectDestroyed(DisplayObject& obj) override;
    void framesApplied(MovieClip& clip) override;
    bool runsFrames() const override { return true; }
    void runFrame() override;
    // --- input (Avm2EngineInput.cpp)
    void mouseEvent(uint32_t kind, double x, double y) override;
    void mouseWheel(int lines, double x, double y) override;
    void mouseStill(double x, double y) override;
    void buttonKeyState(int keyCode, bool down) override;
    void keyEvent(bool down, int keyCode, int charCode) override;
    void focusKey(int keyCode) override;
    void textInput(uint32_t codepoint) override;
    void textControl(TextControl command) override;
    bool focusHighlight(Rect& bounds) override;
    MouseCursor cursor(DisplayObject* button) override;
    void windowFocus(bool has) override;

    // --- script objects of display objects (Avm2EngineObjects.cpp)
    /// The script object of a display object, made on first use (an instance
    /// of its linked class or of the class that fits it, not yet constructed).
    Avm2DisplayObject* objectFor(DisplayObject* obj);
    /// The Stage object and the clip of its children after the root.
    Avm2DisplayObject* stageObject();
    MovieClip& stageClip();
    /// The script object of an object's parent (the stage for the root); nullptr for none.
    Avm2DisplayObject* parentOf(DisplayObject* obj);
    /// A timeline object placed but not constructed yet (scripts see null for it).
    bool waitsForConstruction(const DisplayObject* obj) const;
    /// An object the timeline made (wherever it is now), or the root of a movie.
    bool madeByTimeline(const DisplayObject* obj) const;
    /// Whether an object is on the stage (the root or the stage clip is above it).
    bool onStage(const DisplayObject* obj);
    /// The class linked to a character id of a movie (SymbolClass; the main movie when `def`
    /// is null), or nullptr.
    Avm2ClassObject* symbolClass(uint16_t id, const MovieDef* def = nullptr);
    /// The movie whose dictionary an object comes from.
    const MovieDef& definitionOf(const DisplayObject* obj);
    /// The character linked to the nearest class of `cls` (or a base) that has one; -1 for none.
    int symbolIdOf(Avm2ClassObject* cls);
    /// The bytes of the DefineBinaryData linked to `cls` or a base; nullptr for none.
    const std::vector<uint8_t>* embeddedBytes(Avm2ClassObject* cls);
    /// The display object a script's `new C()` shows (a symbol's instance when
    /// C or a base is linked to one); called by the display classes' constructors.
    void makeDisplay(Avm2DisplayObject* self);
    /// Constructs a clip's timeline children that wait for it (in its super() call).
    void constructChildren(Avm2DisplayObject* container);
    /// Runs the constructor of a timeline object, then sends it "added" / "addedToStage".
    /// `announce` false leaves "added" to the caller (a button's states hear it after all are made).
    void construct(Avm2DisplayObject* o, bool announce = true);
    /// Sets the parent's property named after a child to the child (or null).
    void setChildProperty(DisplayObject* child, bool present);
    /// Moves a clip's playhead (gotoFrame, nextFrame ...) and sends the events of what the
    /// timeline removed while the clip still shows its old frame.
    void moveTimeline(MovieClip& clip, int frame, bool play);
    /// The state objects of a timeline button, made from its records (Avm2EngineButtons.cpp).
    void buildButtonStates(ButtonObject& button);
    /// Constructs the state objects of a button that wait for it.
    void constructButtonStates(ButtonObject& button);
    /// The objects inside an object: a clip's children, a button's state objects.
    static void childrenOf(const DisplayObject* obj, std::vector<DisplayObject*>& out);
    /// Loads the ABC of a movie's main-timeline frames up to `frame` (0-based) not loaded yet.
    void loadFramesUpTo(int frame, const MovieDef* def = nullptr);
    /// The root of a movie: the main timeline, or the clip a Loader shows a loaded movie in.
    bool isMovieRoot(const MovieClip& clip) const;

    // --- events (Avm2EngineFrame.cpp)
    /// "added" (bubbling) to an object a script or the timeline put on a list,
    /// then "addedToStage" when it is on the stage now: to everything in it
    /// (`deep`, a script's addChild) or to itself (its children heard theirs).
    void sendAdded(DisplayObject* obj, bool deep);
    /// "removed" and "removedFromStage" before an object leaves its parent.
    void sendRemoved(DisplayObject* obj);
    /// Sends an event to every display object listening to it (no capture, no bubbling).
    /// `onStageOnly`: only to display objects on the stage (the stage included).
    void broadcast(std::string_view type, bool onStageOnly = false);
    /// After a goto of a script: the new frame's objects are constructed and,
    /// from SWF 10 on, its frame scripts run now between frameConstructed and exitFrame.
    void afterGoto(MovieClip& clip);
    /// A goto of a script (gotoAndPlay, nextFrame ...): a clip whose own frame script runs
    /// goes there once the script ends (the last goto asked wins); others go at once.
    void scriptGoto(MovieClip& clip, int frame, bool play);
    /// addFrameScript of a clip: a script given while the frame scripts run, for the frame
    /// the clip entered and has not run a script of yet, runs after those queued before it.
    void frameScriptAdded(Avm2DisplayObject* clip, int frame);

    // --- loading (Avm2EngineLoads.cpp)
    /// The address of the movie as scripts see it ("file:///name.swf").
    std::string movieUrl() const;
    /// The main movie's LoaderInfo (made on first use).
    Avm2Value rootLoaderInfo();
    /// A Loader's load: the file is read now and handed over at the next frame.
    void queueLoad(Avm2DisplayObject* loader, Avm2LoaderInfoObject* info, const std::string& url, bool fromBytes,
                   std::string bytes);
    /// A Loader's loadBytes: progress is told now (ioError for bytes of no known kind), the
    /// content is made at the next frame, init and complete come when that frame ends.
    void loadBytes(Avm2DisplayObject* loader, Avm2LoaderInfoObject* info, std::string bytes);
    /// LoaderInfo.bytes: the file as the player holds it (a movie decompressed), null before a load.
    Avm2Value loaderInfoBytes(Avm2LoaderInfoObject* info);
    void unloadLoader(Avm2DisplayObject* loader);
    /// A plain event (`type`) sent to `target` when the frame ends: the answer of a dialog
    /// the player does not show (a file browser is cancelled at once).
    /// "progress" carries `amount` as both bytesLoaded and bytesTotal, "ioError" `text`.
    /// `before` runs just before it is sent (what the event's listeners are to find).
    void queueEvent(Avm2DispatcherObject* target, const std::string& type, double amount = 0,
                    const std::string& text = {}, double total = -1, std::function<void()> before = {});
    /// A file of the movie's folder (or the host navigator's answer); false when there is none.
    bool readFile(const std::string& url, std::string& out);

    /// A SoundChannel playing a voice (it hears soundComplete when the voice ends).
    void noteChannel(Avm2DispatcherObject* channel, int voice);
    void stopChannel(int voice);

    enum class Phase { Idle, Enter, Construct, FrameScripts, Exit };
    Phase phase() const { return phase_; }

private:
    void loadFrame(const MovieDef& def, int frame);
    void linkSymbols(const MovieDef& def, const std::vector<std::pair<uint16_t, std::string>>& classes);
    void constructDocument();
    void enterFrames(DisplayObject* obj, uint64_t now);
    void constructTree(DisplayObject* obj);
    bool runFrameScripts(DisplayObject* obj, int& budget);
    void runAllFrameScripts();
    void flushRemoved();
    void runLoads();
    /// init and complete of the loads whose content was made this frame (after exitFrame).
    void finishLoads();
    /// Sends the frame-end events waiting (and init/complete of loads when asked); false for none.
    bool sendFinished(bool withLoads);
    static void queueUrlLoadHook(Avm2Vm& vm, Avm2DispatcherObject* loader, const std::string& url);
    void markTree(Avm2Heap& heap, const DisplayObject* obj) const;
    bool interactive(Avm2DisplayObject* o);
    /// What the mouse hits in a clip at a stage point (twips): the interactive
    /// object that takes it, or only whether anything there was hit.
    struct Pick {
        Avm2DisplayObject* target;
        bool hit;
    };
    Pick pickIn(MovieClip* clip, double x, double y);
    /// The same among some children of a clip (nullptr: the stage's).
    Pick pickAmong(MovieClip* clip, const std::vector<DisplayObject*>& kids, double x, double y);
    Avm2DisplayObject* targetAt(double x, double y);
    void sendMouse(Avm2DisplayObject* target, const char* type, double x, double y, Avm2DisplayObject* related = nullptr,
                   int delta = 0);
    void updateHover(Avm2DisplayObject* target, double x, double y);
    Avm2DisplayObject* focusTarget();
    void changeFocus(Avm2DisplayObject* to, bool byKey, int keyCode);
    void focusByMouse(Avm2DisplayObject* target);
    bool tabStop(Avm2DisplayObject* o);
    void collectTabStops(DisplayObject* obj, std::vector<Avm2DisplayObject*>& out);
    /// Every object in the tab order, the root's first, then the stage's others.
    void allTabStops(std::vector<Avm2DisplayObject*>& out);
    /// The automatic tab order: an object's place in reading order, and the next stop after the focus.
    double tabPlace(Avm2DisplayObject* o);
    Avm2DisplayObject* nextByPlace(const std::vector<Avm2DisplayObject*>& stops, bool back);
    /// Where an arrow key (37-40) moves the focus among the tab stops; nullptr for nowhere.
    Avm2DisplayObject* arrowTarget(int keyCode, const std::vector<Avm2DisplayObject*>& stops);
    EditTextObject* focusedInput();
    // Dragging (Avm2EngineInputDrag.cpp).
    static void startDragHook(Avm2Vm& vm, Avm2Object* obj, bool lockCenter, const Avm2Value& bounds);
    void startDrag(Avm2DisplayObject* o, bool lockCenter, const Avm2Value& bounds);
    /// Moves the dragged Sprite to the mouse.
    void updateDrag();
    /// Notes the object under the mouse the dragged Sprite is over (its dropTarget).
    void noteDropTarget();
    static Avm2Value dropTargetHook(Avm2Vm& vm);
    static Avm2Value focusHook(Avm2Vm& vm);
    static void setFocusHook(Avm2Vm& vm, const Avm2Value& v);
    void noteListener(Avm2DispatcherObject* d, Avm2String* type);
    static void noteListenerHook(Avm2Vm& vm, Avm2DispatcherObject* d, Avm2String* type);

    Movie& movie_;
    Avm2Vm vm_;
    std::set<std::pair<const MovieDef*, int>> loadedFrames_;
    std::map<std::pair<const MovieDef*, uint16_t>, std::u16string> symbolNames_;
    std::map<std::pair<const MovieDef*, uint16_t>, Avm2ClassObject*> symbolCache_;
    Avm2DisplayObject* stage_ = nullptr;
    MovieClip* stageClip_ = nullptr;
    bool started_ = false;
    bool documentLinked_ = false;
    Phase phase_ = Phase::Idle;
    int gotoDepth_ = 0;
    /// The clip whose frame script runs now.
    Avm2DisplayObject* scriptRunning_ = nullptr;
    /// The clips whose frame scripts run in this pass, in order (while the pass runs).
    Avm2ArrayObject* frameQueue_ = nullptr;
    void runGotoCycle(MovieClip& clip);
    /// The clip whose timeline the engine is moving (its removals are told when it settles).
    MovieClip* timelineClip_ = nullptr;
    /// Display objects listening to each broadcast event, in the order they started.
    struct Broadcast {
        Avm2String* type;
        std::vector<Avm2DispatcherObject*> targets;
    };
    std::vector<Broadcast> broadcasts_;
    /// Objects the timeline removed whose "removed" is still to be sent, with their old parents.
    struct Removed {
        Avm2DisplayObject* obj;
        Avm2DisplayObject* parent;
        bool wasOnStage;
        std::string name;
    };
    std::vector<Removed> removed_;
    struct PendingLoad {
        Avm2DisplayObject* loader;  // nullptr: a URLLoader's load
        Avm2DispatcherObject* info;
        std::string url;
        std::string bytes;
        bool fromBytes = false;
        bool ok = false;
        enum class Stage { Whole, Content, Finish, Event } stage = Stage::Whole;
        double amount = 0, total = 0;  // an Event's bytes (progress)
        std::function<void()> before = nullptr;  // an Event's work just before it is sent
    };
    std::vector<PendingLoad> loads_;
    bool constructorThrew_ = false;  // set when a constructor run by construct() threw
    /// Movies Loaders loaded, while something still holds them (their embedded data).
    std::map<const MovieDef*, std::weak_ptr<const MovieDef>> loadedDefs_;
    void runUrlLoad(PendingLoad& p);
    void runLoadList(std::vector<PendingLoad>& loads);
    /// Puts what a load read into its Loader; false (after ioError) for no known content.
    bool buildContent(PendingLoad& p);
    Avm2Value newByteArray();
    /// The address of the movie a Loader belongs to (the nearest loaded movie above it, else the main one).
    std::string loaderMovieUrl(const DisplayObject* loader);
    /// Fills a ByteArray with a file as LoaderInfo.bytes holds it: a movie uncompressed, else nothing.
    void fillMovieBytes(const Avm2Value& array, const std::string& file);
    /// A LoaderInfo as before any load.
    void resetInfo(Avm2LoaderInfoObject* info);
    Avm2LoaderInfoObject* rootInfo_ = nullptr;
    std::map<int, Avm2DispatcherObject*> channels_;  // playing voices of SoundChannels
    void runChannels();
    // Input: the objects under the mouse, pressed, clicked last, with the focus.
    Avm2DisplayObject* hover_ = nullptr;
    Avm2DisplayObject* pressed_ = nullptr;
    Avm2DisplayObject* rightPressed_ = nullptr;
    Avm2DisplayObject* middlePressed_ = nullptr;
    Avm2DisplayObject* lastClick_ = nullptr;
    bool mouseDown_ = false;
    Avm2DisplayObject* focus_ = nullptr;
    Avm2DisplayObject* dragged_ = nullptr;
    double dragOffsetX_ = 0, dragOffsetY_ = 0;  // from the mouse, in the parent's twips
    bool dragBounded_ = false;
    Rect dragBounds_;
    uint64_t dropTarget_ = 0;  // creation number of the object last dragged over
    bool highlight_ = false;
    bool shiftDown_ = false, ctrlDown_ = false, altDown_ = false;
    /// Clips scripts made: while on no list (and alive) their timelines still play and
    /// their frame scripts run, after those of the stage's tree.
    std::vector<uint64_t> orphans_;
    std::vector<MovieClip*> liveOrphans();
    /// Creation numbers of objects the timeline placed that wait for the construct step.
    std::unordered_set<uint64_t> placed_;
    /// Creation numbers of the live objects the timeline made.
    std::unordered_set<uint64_t> timelineMade_;
};

}  // namespace player
