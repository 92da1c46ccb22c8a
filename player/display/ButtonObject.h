#pragma once
// A placed button: the objects of its current state (up, over, down) and the
// hit area it reacts on. State changes come from ButtonInput.

#include "player/display/ButtonCharacter.h"
#include "player/display/DisplayObject.h"

#include <map>

namespace player {

class ButtonObject : public DisplayObject {
public:
    enum class State { Up, Over, Down };
    ButtonObject(Movie& movie, std::shared_ptr<const ButtonCharacter> def);

    const ButtonCharacter& definition() const { return *def_; }
    State state() const { return state_; }
    /// Shows the objects of another state.
    void setState(State s);
    /// Buttons that scripts disabled do not react.
    bool enabled = true;

    void render(RenderContext& rc, const Matrix& m, const ColorTransform& cx) override;
    Rect localBounds() const override;
    /// True when the point (own twips) is on the hit area.
    bool hitTest(double x, double y) const override;
    void tick() override;
    /// Objects of the current state, by depth.
    const std::map<int, std::unique_ptr<DisplayObject>>& children() const { return children_; }

    // ActionScript 3 buttons show one object per state (0 up, 1 over, 2 down,
    // 3 hit test) instead of the records' objects; scripts may replace them.
    void useStateObjects() { stateMode_ = true; }
    bool usesStateObjects() const { return stateMode_; }
    /// One object may show in several states; it belongs to one of them.
    DisplayObject* stateObject(int state) const
    {
        return state >= 0 && state < 4 ? (states_[state] ? states_[state].get() : shared_[state]) : nullptr;
    }
    /// Puts an object in a state (nullptr empties it); returns the one it held
    /// unless another state still shows that one.
    std::unique_ptr<DisplayObject> setStateObject(int state, std::unique_ptr<DisplayObject> obj);
    /// Whether `obj`, one of the state objects, is on the display list with
    /// the button: the state shown, or any while `allStatesShown` (the
    /// button's states being made) is set.
    bool showsState(const DisplayObject* obj) const { return allStatesShown || obj == shownState(); }
    bool allStatesShown = false;
    /// Shows the object of state `from` in `state` too; returns what `state` held, as setStateObject.
    std::unique_ptr<DisplayObject> shareStateObject(int state, int from);

private:
    void build(State s);
    std::shared_ptr<const ButtonCharacter> def_;
    State state_ = State::Up;
    bool built_ = false;
    std::map<int, std::unique_ptr<DisplayObject>> children_;
    std::map<int, size_t> childRecord_;  // depth → record index
    std::vector<std::pair<size_t, std::unique_ptr<DisplayObject>>> hit_;
    bool stateMode_ = false;
    std::unique_ptr<DisplayObject> states_[4];
    DisplayObject* shared_[4] = {};  // a state showing the object another state holds
    /// Empties a state; what it held passes to a state sharing it, or is returned.
    std::unique_ptr<DisplayObject> release(int state);
    DisplayObject* shownState() const { return stateObject(static_cast<int>(state_)); }
};

}  // namespace player
