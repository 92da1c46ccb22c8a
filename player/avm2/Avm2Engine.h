#pragma once
// The ActionScript 3 engine of a movie (a ScriptHost): loads the ABC files of
// the main timeline's frames as the playhead first reaches them, gives every
// display object its script object (of the class SymbolClass links to its
// character, the document class for the root), runs their constructors, runs
// the frame scripts clips registered with addFrameScript, broadcasts the
// frame events, and keeps the scripts within the movie's time limit and
// memory budget. A frame goes: enterFrame, construction of new objects,
// frameConstructed, frame scripts, exitFrame.

#include "player/avm2/Avm2Vm.h"
#include "player/display/ScriptHost.h"

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace player {

class Avm2ClassObject;
class Avm2DisplayObject;
class DisplayObject;
class Movie;
class MovieClip;

class Avm2Engine : public ScriptHost {
public:
    explicit Avm2Engine(Movie& movie);
    ~Avm2Engine() override;

    Avm2Vm& vm() { return vm_; }
    Movie& movie() { return movie_; }

    // --- the timeline's seam
    void beginTick() override;
    void endTick() override;
    void frameEntered(MovieClip& clip, int frame) override;
    void objectPlaced(DisplayObject& obj) override;
    void objectRemoved(DisplayObject& obj) override;
    void mouseEvent(uint32_t kind, double x, double y) override;
    void mouseWheel(int lines, double x, double y) override;
    void buttonKeyState(int keyCode, bool down) override;

    /// The script object of a display object, made on first use (its
    /// constructor has not run yet); nullptr for none.
    Avm2DisplayObject* objectFor(DisplayObject* obj);
    /// The display object a script value stands for (nullptr: none, or gone).
    DisplayObject* displayOf(const Avm2Value& v);
    /// Runs the constructor of a display object's script object once.
    void construct(DisplayObject* obj);
    /// The native part of a display object's construction (its super() chain):
    /// named children become the parent's properties, then they are constructed.
    void constructChildren(DisplayObject* parent);
    /// A new, empty display object for a script-made instance (new Sprite()),
    /// owned by the engine while it is on no display list.
    DisplayObject* makeDisplay(Avm2DisplayObject* script);
    /// Puts a child into a container at a child index (-1: on top); false when not possible.
    bool addChild(DisplayObject* parent, DisplayObject* child, int index);
    /// Takes a child off its container; it lives on for the scripts.
    void removeChild(DisplayObject* child);
    /// The children of a container in display order.
    std::vector<DisplayObject*> childrenOf(DisplayObject* parent);
    /// The Stage object.
    Avm2DisplayObject* stage();
    /// Whether a display object is on the stage (the root or below it).
    bool onStage(DisplayObject* obj);
    /// A dispatcher listens for a broadcast event (enterFrame, frameConstructed, exitFrame ...).
    void listenBroadcast(Avm2DisplayObject* dispatcher, const std::u16string& type);
    /// A clip's frame script became due.
    void queueFrameScript(Avm2DisplayObject* clip, int frame);

private:
    void loadFrame(int frame);
    Avm2ClassObject* classFor(DisplayObject* obj);
    void broadcast(const char16_t* type);
    void runQueue();
    void forgetSubtree(DisplayObject* obj);
    void bind(DisplayObject* obj, Avm2DisplayObject* script);
    /// The character a script class (or its base) is linked to by SymbolClass; 0 for none.
    uint16_t symbolOf(Avm2ClassObject* cls);
    /// Dispatches a plain Event of a type to a display object's script object.
    void dispatchSimple(DisplayObject* obj, const char16_t* type, bool bubbles);
    /// added, then addedToStage for the object and everything in it when it is on the stage.
    void announceAdded(DisplayObject* obj);
    /// What the mouse hits in a container: the object that takes it, or only
    /// whether something there was hit (x, y in its twips, sx, sy on the stage).
    struct Pick {
        DisplayObject* target;
        bool hit;
    };
    Pick pick(DisplayObject* container, double x, double y, double sx, double sy);
    /// The interactive object under a stage point (twips); nullptr for the Stage.
    DisplayObject* mouseTarget(double sx, double sy);
    /// Dispatches a MouseEvent to an object (nullptr: the Stage).
    void dispatchMouse(DisplayObject* target, const char16_t* type, double sx, double sy, DisplayObject* related,
                       bool bubbles, int delta = 0);
    /// Whether an object's script object is an InteractiveObject.
    bool isInteractive(DisplayObject* d);
    /// Drops a display object that goes away from the mouse's memory.
    void forgetMouse(DisplayObject* obj);

    Movie& movie_;
    Avm2Vm vm_;
    std::set<int> loadedFrames_;
    std::unordered_map<DisplayObject*, Avm2DisplayObject*> objects_;
    std::map<DisplayObject*, std::unique_ptr<DisplayObject>> orphans_;
    std::map<uint16_t, std::u16string> symbolClasses_;
    std::u16string documentClass_;
    std::vector<DisplayObject*> pending_;
    std::map<std::u16string, std::vector<Avm2DisplayObject*>> broadcasters_;
    Avm2DisplayObject* stage_ = nullptr;
    struct Due {
        Avm2DisplayObject* clip;
        int frame;
    };
    std::deque<Due> queue_;
    bool running_ = false;
    bool rootConstructed_ = false;
    double frameClockMs_ = 0;
    // The mouse: where it is, what it is over and what a press started on.
    double mouseX_ = 0, mouseY_ = 0;
    bool buttonDown_ = false, pressedOnStage_ = false;
    DisplayObject* over_ = nullptr;
    DisplayObject* pressed_ = nullptr;
    DisplayObject* otherPressed_ = nullptr;
    DisplayObject* lastClick_ = nullptr;
    uint64_t lastClickTick_ = 0;
    Avm2ClassObject* interactiveClass_ = nullptr;
};

}  // namespace player
