#pragma once
// The script side of a display object (movie clip, button, text field or
// video). The host hands it its display object while it is on the stage, and
// every member read on it resolves here: display properties, frame counters
// and text field properties are read off the display object itself; only what
// belongs to the movie (other objects' script objects, level names, the
// movie's settings and the mouse) is asked of the host.

#include "player/avm1/Avm1Object.h"

namespace player {

class DisplayObject;
class EditTextObject;

/// A display object as scripts see it.
class Avm1ClipObject : public Avm1Object {
public:
    Avm1ClipObject(Avm1Object* proto, Avm1Kind kind) : Avm1Object(proto), kind_(kind) { }
    Avm1Kind kind() const override { return kind_; }

    /// Display property index of a name such as "_x" (any case), or -1.
    static int propertyIndex(const std::string& name);
    /// The name of a display property index.
    static const char* propertyName(int index);

    /// The display object a script object stands for while it is on the stage;
    /// nullptr once it has left, and for objects that stand for none.
    static DisplayObject* displayOf(const Avm1Object* o);
    static bool isOnStage(const Avm1Object* o) { return displayOf(o) != nullptr; }
    /// The text field a script object stands for while it is on the stage, or nullptr.
    static EditTextObject* textFieldOf(const Avm1Object* o);
    /// The playhead (0-based), frame count and frames loaded of a clip on the
    /// stage; 0 for anything else. A clip has at least one frame, and every
    /// frame of a movie is loaded at once; a clip whose load failed has no
    /// frames and -1 loaded.
    static int currentFrameOf(const Avm1Object* o);
    static int totalFramesOf(const Avm1Object* o);
    static int framesLoadedOf(const Avm1Object* o);
    /// Whether a load into the clip failed (and nothing was loaded into it since).
    static bool loadFailed(const Avm1Object* o);

    bool getSpecial(Avm1Interpreter& vm, const std::string& name, Avm1Value& out) override;
    bool setSpecial(Avm1Interpreter& vm, const std::string& name, const Avm1Value& v) override;
    bool getAfterOwn(Avm1Interpreter& vm, const std::string& name, Avm1Value& out) override;
    void enumerableNames(Avm1Interpreter& vm, std::vector<std::string>& out) override;

    /// The display object, set by the host while it is on the stage (cleared when it leaves).
    DisplayObject* display = nullptr;
    /// Target path when scripts first met the clip (or when it left the stage);
    /// references to a removed clip re-resolve by it.
    std::string lastPath;

private:
    Avm1Kind kind_;
};

}  // namespace player
