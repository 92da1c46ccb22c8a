#pragma once
// A movie clip: the main timeline or a sprite instance, with its own playhead
// and display list. Frame changes follow the Flash rules: going forward applies
// the intervening display-list changes merged per depth; going back rebuilds
// from the first frame and keeps objects whose final placement matches.

#include "player/display/DisplayObject.h"
#include "player/render/Drawing.h"
#include "player/display/MovieDef.h"

#include <map>
#include <memory>

namespace player {

/// Depth from which objects made by scripts live (below it: the timeline's).
constexpr int kScriptDepthBase = 16384;
/// The depth of objects scripts put on an ordered (ActionScript 3) list: above every timeline depth.
constexpr int kListDepth = 1 << 30;

class MovieClip : public DisplayObject {
public:
    MovieClip(Movie& movie, const Timeline* timeline);
    ~MovieClip() override;

    const Timeline* timeline() const { return timeline_; }
    /// 0-based frame shown; -1 before the first frame was entered.
    int currentFrame() const { return current_; }
    int frameCount() const { return timeline_ ? timeline_->frameCount() : 0; }
    bool playing() const { return playing_; }
    void play() { playing_ = true; }
    void stop() { playing_ = false; }

    /// Enters frame 0 (on placement).
    void enterFirstFrame();
    /// Shows another movie in this clip: its children go, and the movie's timeline
    /// and dictionary take over (frame 0 is entered by enterFirstFrame()).
    /// nullptr empties the clip.
    void loadMovie(std::shared_ptr<const MovieDef> def);
    /// The movie loaded into this clip, or nullptr for a clip of the movie's own.
    const MovieDef* loadedMovie() const { return loaded_.get(); }
    /// The address a load into this clip last asked for, kept when it failed
    /// (the clip then reports it as its _url); empty when none failed.
    std::string failedLoadUrl;
    /// A script unloaded the clip's movie (and nothing was loaded into it since):
    /// it has no frames.
    bool unloaded = false;
    /// A clip of a sprite imported from another file names that file's characters.
    void setHomeDefinition(const MovieDef* def) { home_ = def; }
    /// The movie whose dictionary objects inside this clip come from.
    const MovieDef& definition() const;
    /// One frame of time: advances the playhead when playing, then ticks the children.
    void tick() override;
    /// This clip's own part of a frame: its enterFrame, then the playhead step.
    void advance();

    /// Goes to a 0-based frame (clamped) and plays or stops there; the target frame's
    /// actions are handed to the script host.
    void gotoFrame(int frame, bool play);
    /// Goes to a labelled frame; false when the label is unknown.
    bool gotoLabel(const std::string& label, bool play);
    void nextFrame() { gotoFrame(current_ + 1, false); }
    void prevFrame() { gotoFrame(current_ - 1, false); }

    /// Display list, in depth order.
    const std::map<int, std::unique_ptr<DisplayObject>>& children() const { return children_; }
    DisplayObject* childAtDepth(int depth) const;
    /// Child by instance name (case-insensitive as in SWF 6 and earlier unless `exact`).
    DisplayObject* childByName(const std::string& name, bool exact = false) const;
    /// Puts a script-made object at a depth (replacing what is there); returns it.
    DisplayObject* attachChild(std::unique_ptr<DisplayObject> obj, int depth);
    /// Removes the object at a depth; false when there is none.
    bool removeChild(int depth);
    /// Takes the object at a depth off the display list and hands it over
    /// (no removal is reported to the script host); nullptr when there is none.
    std::unique_ptr<DisplayObject> detachChild(int depth);
    /// Moves a child to another depth, swapping with any object there.
    void swapDepths(int from, int to);
    /// Highest depth in use + 1 (at least kScriptDepthBase).
    int nextHighestDepth() const;

    // ActionScript 3 child lists ---------------------------------------------
    // In a movie of ActionScript 3 the children are a list in drawing order
    // (the keys of children() only keep that order). Timeline objects keep
    // their depth in `depth`: the timeline finds them by it and puts a new one
    // before the child of the next higher depth (at the end when none). Objects
    // a script put on the list are scriptCreated; the timeline leaves them alone.
    bool orderedList() const { return ordered_; }
    size_t childCount() const { return children_.size(); }
    /// The child at an index of the list, or nullptr.
    DisplayObject* childAt(size_t index) const;
    /// The index of a child, or -1.
    int indexOf(const DisplayObject* child) const;
    /// Puts an object at an index (clamped to the list); it becomes this clip's
    /// child, scriptCreated at depth kListDepth.
    DisplayObject* insertChild(std::unique_ptr<DisplayObject> obj, size_t index);
    /// Takes a child off the list without destroying it; nullptr when it is not a child.
    std::unique_ptr<DisplayObject> takeChild(DisplayObject* child);
    /// Moves a child to another index of the list.
    void moveChild(DisplayObject* child, size_t index);
    /// Exchanges the places of two children.
    void swapChildren(DisplayObject* a, DisplayObject* b);

    /// What scripts drew into the clip (made on first use); drawn below the children.
    Drawing& drawing();
    const Drawing* drawingIfAny() const { return drawing_.get(); }
    /// Replaces the drawing with a copy of another clip's (nullptr: none).
    void copyDrawing(const Drawing* from);

    void render(RenderContext& rc, const Matrix& m, const ColorTransform& cx) override;
    Rect localBounds() const override;
    Rect shownBoundsIn(const Matrix& m) const override;
    bool hitTest(double x, double y) const override;

private:
    Rect contentBoundsIn(const Matrix& m) const;
    struct DepthState;
    /// Folds frames from..to into the display list. The last frame's actions are
    /// handed to the script host at their place among that frame's placements.
    void applyFrames(int from, int to, bool rebuild);
    std::unique_ptr<DisplayObject> instantiate(const PlaceRecord& rec);
    void applyRecord(DisplayObject& obj, const PlaceRecord& rec, bool fresh);
    void removeObject(std::map<int, std::unique_ptr<DisplayObject>>::iterator it);
    using ChildIt = std::map<int, std::unique_ptr<DisplayObject>>::iterator;
    /// The timeline's object at a depth (the key itself unless the list is ordered).
    ChildIt timelineChild(int depth);
    /// The key a new timeline object at `depth` takes.
    int timelineKey(int depth);
    /// A key between the children before and at `pos` (renumbering when none is free).
    int keyBefore(ChildIt pos);
    void renumber();

    const Timeline* timeline_;
    std::shared_ptr<const MovieDef> loaded_;
    const MovieDef* home_ = nullptr;
    std::unique_ptr<Drawing> drawing_;
    int current_ = -1;
    bool playing_ = true;
    bool ordered_ = false;

    std::map<int, std::unique_ptr<DisplayObject>> children_;
};

}  // namespace player
