#pragma once
// The seam between the timeline and a script engine.
//
// The timeline never runs action bytes itself. It calls a ScriptHost at the
// moments actions become due, and the host decides when and how to run them:
//
//  - frameEntered(clip, frame): a clip's playhead is reaching `frame` (by playing
//    or by a goto), told after the placements of frames a goto passes over and
//    before the frame's own placements; the frame's DoAction blocks are
//    timeline->frames[frame].actions.
//  - frameActionsDue(clip, frame, first, end): DoAction blocks [first, end) of the
//    frame reached are due: the clips placed by the commands before their tags
//    have been placed (and have queued their own first frames), later ones not yet.
//    Only the frame finally reached by a goto is reported, never the frames a
//    goto passes over. Init actions come once per frame and timeline through
//    initActions() while that frame is applied.
//  - objectPlaced(obj) / objectRemoved(obj): an object was put on or taken off a
//    display list by the timeline; clip actions (obj.clipActions) and events
//    such as load/unload/construct hang on these. releaseRemoved(obj) then
//    hands the removed object over (a host may keep it alive), and
//    objectDestroyed(obj) tells of every object that goes away.
//  - runsFrames()/runFrame(): a host may run whole frames in its own order.
//  - buttonEvent(button, condition, actions): a button's state change matched an
//    action condition (DefineButton2 condition bits, see ButtonCharacter); a
//    change that no action record matches comes once with no actions, so that
//    script handlers (onRollOver ...) hear it; further matching records come
//    with condition 0.
//  - mouseEvent/keyEvent: input the player received, for clip events;
//    cursor() answers which pointer shows where the mouse is now.
//  - beginTick()/endTick(): bracket one frame of time; a host that queues
//    actions runs its queue in endTick() (or earlier, by its own priority rules).
//
// The script engine reaches objects from Movie::root(): MovieClip::childByName,
// childAtDepth, attachChild (script-made objects from depth 16384 up),
// removeChild, gotoFrame/play/stop on any clip, and the DisplayObject property
// accessors (_x, _y, _xscale, _yscale, _rotation, _alpha, _visible, _name).
// Movie::resolvePath("_root.a.b" or "/a/b") finds a clip by target path.
// The property setters mark the picture dirty; a script engine that changes
// other fields directly (visible, cxform, ...) calls Movie::invalidate().
// Trace output goes to Movie::host().trace().
//
// Installing an engine: makeScriptHost() (ScriptHostFactory.cpp) builds the
// engine for every movie the Player loads: the ActionScript 3 engine
// (player/avm2/Avm2Engine) for movies marked as ActionScript 3, the
// ActionScript 1/2 engine (player/avm1/Avm1Engine) for the others.
// The movie owns the engine and destroys it after its display lists.

#include "player/display/PlayerHost.h"
#include "player/render/Geometry.h"
#include "player/swf/Timeline.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace player {

class DisplayObject;
class MovieClip;
class ButtonObject;
class Movie;

/// Editing commands a user gives a text field (from keys or menus).
enum class TextControl : uint8_t {
    MoveLeft, MoveRight, MoveLeftLine, MoveRightLine, SelectAll, Copy, Cut, Paste, Backspace, Delete, Enter,
    SelectLeft, SelectRight, MoveLeftDocument, MoveRightDocument  // the last: to the start and end of the text
};

class ScriptHost {
public:
    virtual ~ScriptHost() = default;
    /// Called once when the host is attached to a movie (before its first frame).
    virtual void attach(Movie&) { }
    virtual void beginTick() { }
    virtual void endTick() { }
    virtual void initActions(MovieClip& /*clip*/, const ActionBlock& /*block*/) { }
    virtual void frameEntered(MovieClip& /*clip*/, int /*frame*/) { }
    virtual void frameActionsDue(MovieClip& /*clip*/, int /*frame*/, size_t /*first*/, size_t /*end*/) { }
    /// A clip starts its part of a frame (before its playhead moves): enterFrame time.
    virtual void clipFrameStarted(MovieClip& /*clip*/) { }
    virtual void objectPlaced(DisplayObject& /*obj*/) { }
    virtual void objectRemoved(DisplayObject& /*obj*/) { }
    /// The timeline dropped an object it removed (after objectRemoved): a host
    /// whose scripts still refer to it may keep it; otherwise it goes now.
    virtual void releaseRemoved(std::unique_ptr<DisplayObject> /*obj*/) { }
    /// A clip's timeline finished placing and removing the objects of a frame
    /// change; its playhead still shows the frame it came from. Scripts may
    /// run here (the events of removed objects).
    virtual void framesApplied(MovieClip& /*clip*/) { }
    /// An object is being destroyed (any object, also ones inside a removed clip).
    virtual void objectDestroyed(DisplayObject& /*obj*/) { }
    /// A host that runs the frames itself (ActionScript 3: enter frame,
    /// construct, frame scripts, exit frame) says so; Movie::start and
    /// Movie::tick then call runFrame() instead of stepping the clips.
    virtual bool runsFrames() const { return false; }
    virtual void runFrame() { }
    virtual void buttonEvent(ButtonObject& /*button*/, uint32_t /*condition*/, const std::vector<uint8_t>& /*actions*/) { }
    /// Mouse event at stage twips; `kind` is a clipevent flag (MouseMove, MouseDown, MouseUp).
    virtual void mouseEvent(uint32_t /*kind*/, double /*x*/, double /*y*/) { }
    /// A frame ran under a mouse that stayed at stage twips (x, y): what is under it may have changed.
    virtual void mouseStill(double /*x*/, double /*y*/) { }
    /// The mouse wheel turned by `lines` notches (up is positive) with the pointer at stage twips.
    virtual void mouseWheel(int /*lines*/, double /*x*/, double /*y*/) { }
    /// A mouse button other than the left one went down or up (key code 2 or 4).
    virtual void buttonKeyState(int /*keyCode*/, bool /*down*/) { }
    /// Key event; `down` distinguishes KeyDown from KeyUp.
    virtual void keyEvent(bool /*down*/, int /*keyCode*/, int /*charCode*/) { }
    /// Whether a clip takes mouse clicks as a button (it has onPress, onRelease ... handlers).
    virtual bool actsAsButton(DisplayObject& /*clip*/) { return false; }
    /// Whether a script left a button enabled (enabled = false keeps it from the mouse).
    virtual bool inputEnabled(DisplayObject& /*button*/) { return true; }
    /// Whether a clip acting as a button tracks as a menu (trackAsMenu).
    virtual bool tracksAsMenu(DisplayObject& /*clip*/) { return false; }
    /// A button transition (DefineButton2 condition bit) of a clip acting as a button.
    virtual void clipButtonEvent(DisplayObject& /*clip*/, uint32_t /*condition*/) { }
    /// A key press no button's key condition took: keyboard navigation (Tab
    /// moves the focus, Space presses the focused button).
    virtual void focusKey(int /*keyCode*/) { }
    /// The player's window lost (false) or got back (true) the keyboard.
    virtual void windowFocus(bool /*has*/) { }
    /// Typed text (a Unicode code point) for the focused text field.
    virtual void textInput(uint32_t /*codepoint*/) { }
    /// An editing command for the focused text field.
    virtual void textControl(TextControl /*command*/) { }
    /// Where the focus rectangle goes (stage twips): around the object the
    /// keyboard moved the focus to; false when none is shown.
    virtual bool focusHighlight(Rect& /*bounds*/) { return false; }
    /// The pointer shown where the mouse is; `button` is the button (or clip
    /// acting as one) the mouse is over, nullptr for none.
    virtual MouseCursor cursor(DisplayObject* button) { return button ? MouseCursor::Hand : MouseCursor::Arrow; }
};

/// The script engine for a new movie, or nullptr when none is built in.
std::unique_ptr<ScriptHost> makeScriptHost(Movie& movie);

}  // namespace player
