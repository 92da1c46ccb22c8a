#pragma once
// The script object of a display object (DisplayObject and its subclasses,
// and the Stage): the object it shows on the display list, which it owns
// while the object is on no list, whether its constructor ran, the frame
// scripts a MovieClip registered and the objects of its properties
// (graphics, transform, filters ...).
//
// The two point at each other (DisplayObject::scriptObject); whichever goes
// first clears the other's pointer. A collection keeps the script objects of
// a tree together: each marks the script objects of its parent and children.

#include "player/avm2/Avm2DispatcherObject.h"

#include <map>
#include <memory>

namespace player {

class DisplayObject;

class Avm2DisplayObject : public Avm2DispatcherObject {
public:
    Avm2DisplayObject(const Avm2Traits* traits, Avm2Object* proto) : Avm2DispatcherObject(traits, proto, avm2kind::Display)
    {
    }
    ~Avm2DisplayObject() override;

    /// The object on the display list (nullptr: none yet, or gone).
    DisplayObject* display = nullptr;
    /// The object while it is on no list (made by a script, or taken off one).
    std::unique_ptr<DisplayObject> owned;
    /// The object's constructor ran (or runs now); timeline objects wait for it.
    bool constructed = false;
    /// The constructor of its built-in class ran (a script constructor reached super()):
    /// only then are the timeline's children of a clip constructed and named in it.
    bool initialized = false;
    /// The stage: its display is the clip holding the stage's children after the root.
    bool isStage = false;
    /// addFrameScript: function per frame (0-based).
    std::map<int, Avm2Value> frameScripts;
    /// A frame was entered whose frame script has not run yet.
    bool frameScriptDue = false;
    /// A clip a script made stays on its first frame in the enter step of this tick (the one
    /// after it was made) and moves on from the next.
    uint64_t holdTick = ~uint64_t { 0 };
    /// isPlaying reads true only once a script played the clip or, for a clip the
    /// timeline made, once the stage's enter step moved it.
    bool started = false;
    /// Made while the frame scripts ran.
    bool madeByFrameScript = false;
    /// Runs of the frame's script queued by addFrameScript while the frame scripts run.
    int givenRuns = 0;
    /// Frame scripts of this clip running now (a goto of the clip waits for them).
    int scriptsRunning = 0;
    /// The goto that waits for the clip's frame script to end (-1: none); the last one asked wins.
    int pendingGoto = -1;
    bool pendingPlay = false;
    /// The movie tick in which the clip last entered a frame.
    uint64_t enteredTick = ~uint64_t { 0 };
    /// Objects of properties (Graphics, Transform ... made on first use), by number.
    enum Part { GraphicsPart, FiltersPart, MaskPart, LoaderInfoPart, HitAreaPart, ContextMenuPart, FocusRectPart,
        AccessibilityPart, SoundTransformPart, ExtraPart, StyledTextPart, PerspectivePart, PartCount };
    Avm2Value parts[PartCount] = {};
    // InteractiveObject, DisplayObjectContainer and Sprite settings.
    bool mouseEnabled = true, mouseChildren = true, doubleClickEnabled = false, tabChildren = true;
    bool buttonMode = false, useHandCursor = true, enabled = true, trackAsMenu = false;
    int8_t tabEnabled = -1;  // -1: not set (buttons and clips in button mode count as tab stops)
    int32_t tabIndex = -1;
    // Properties the display list does not keep: 3D placement and the like.
    double z = 0, scaleZ = 1, rotationX = 0, rotationY = 0, rotationZ = 0;

    /// Binds to a display object (both directions).
    void bind(DisplayObject* obj);
    /// Takes ownership of the object it shows (it is on no list now).
    void adopt(std::unique_ptr<DisplayObject> obj);

    Avm2DispatcherObject* eventParent(Avm2Vm& vm) override;

    void trace(Avm2Heap& heap) const override;
    size_t cellBytes() const override { return Avm2DispatcherObject::cellBytes() + sizeof(*this) + frameScripts.size() * 64; }
};

inline Avm2DisplayObject* asDisplay(const Avm2Value& v)
{
    Avm2Object* o = v.objectOrNull();
    return o && o->kind() == avm2kind::Display ? static_cast<Avm2DisplayObject*>(o) : nullptr;
}

/// The script object a display object has, or nullptr.
inline Avm2DisplayObject* scriptOf(const DisplayObject* d);

}  // namespace player

#include "player/display/DisplayObject.h"

namespace player {

inline Avm2DisplayObject* scriptOf(const DisplayObject* d)
{
    return d ? static_cast<Avm2DisplayObject*>(d->scriptObject) : nullptr;
}

}  // namespace player
