#pragma once
// The ActionScript 3 engine of a movie (a ScriptHost): loads the ABC files of
// the main timeline's frames as the playhead first reaches them, makes the
// root an instance of the document class, runs the frame scripts clips
// registered with addFrameScript, and keeps the scripts within the movie's
// time limit and memory budget.

#include "player/avm2/Avm2Vm.h"
#include "player/display/ScriptHost.h"

#include <deque>
#include <memory>
#include <set>
#include <unordered_map>

namespace player {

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
    void objectRemoved(DisplayObject& obj) override;

    /// The script object of a display object, made on first use (a plain
    /// instance of the display class that fits it); nullptr for none.
    Avm2DisplayObject* objectFor(DisplayObject* obj);
    /// Binds a script object to a display object (the root and its document class).
    void bind(DisplayObject* obj, Avm2DisplayObject* script);
    /// A clip's frame script became due (or was registered for the frame it shows).
    void queueFrameScript(Avm2DisplayObject* clip, int frame);

private:
    void loadFrame(int frame);
    void linkSymbols(const std::vector<std::pair<uint16_t, std::string>>& classes);
    void runQueue();

    Movie& movie_;
    Avm2Vm vm_;
    std::set<int> loadedFrames_;
    std::unordered_map<DisplayObject*, Avm2DisplayObject*> objects_;
    struct Due {
        Avm2DisplayObject* clip;
        int frame;
    };
    std::deque<Due> queue_;
    bool running_ = false;
    double frameClockMs_ = 0;
};

}  // namespace player
