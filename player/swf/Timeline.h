#pragma once
// The frames of a timeline (the main movie's or a sprite's) as read from the
// file: display-list changes in tag order, action bytes kept for the script
// engine, labels and scenes.

#include "player/render/Geometry.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace player {

/// Clip event flags of clip actions (PlaceObject2/3), as stored for SWF 6 and later.
namespace clipevent {
enum : uint32_t {
    Load = 1u << 0,  // stored order: keyUp keyDown mouseUp mouseDown mouseMove unload enterFrame load
    EnterFrame = 1u << 1,
    Unload = 1u << 2,
    MouseMove = 1u << 3,
    MouseDown = 1u << 4,
    MouseUp = 1u << 5,
    KeyDown = 1u << 6,
    KeyUp = 1u << 7,
    Data = 1u << 8,
    Initialize = 1u << 9,
    Press = 1u << 10,
    Release = 1u << 11,
    ReleaseOutside = 1u << 12,
    RollOver = 1u << 13,
    RollOut = 1u << 14,
    DragOver = 1u << 15,
    DragOut = 1u << 16,
    KeyPress = 1u << 17,
    Construct = 1u << 18,
};
}

/// One clip action record: events that trigger it and its action bytes.
struct ClipAction {
    uint32_t events = 0;  // clipevent flags
    uint8_t keyCode = 0;  // for KeyPress
    std::vector<uint8_t> actions;
};

/// A PlaceObject 1/2/3 record; absent optional fields leave the object unchanged.
struct PlaceRecord {
    int tagVersion = 2;
    uint16_t depth = 0;
    bool move = false;
    std::optional<uint16_t> characterId;
    std::optional<Matrix> matrix;
    std::optional<ColorTransform> cxform;
    std::optional<uint16_t> ratio;
    std::optional<std::string> name;
    std::optional<uint16_t> clipDepth;
    std::vector<ClipAction> clipActions;
    // PlaceObject3 extras, kept for the effects layer.
    std::optional<std::string> className;
    std::optional<uint8_t> blendMode;
    std::optional<std::vector<uint8_t>> filters;  // raw FILTERLIST bytes
    std::optional<bool> cacheAsBitmap;
    std::optional<bool> visible;
    std::optional<Rgba> opaqueBackground;
};

/// A display-list change in a frame, in tag order.
struct DisplayCommand {
    enum Kind : uint8_t { Place, Remove };
    Kind kind = Place;
    uint16_t depth = 0;
    PlaceRecord place;  // Place only
};

/// A block of action bytes (DoAction) or init actions of a sprite (DoInitAction).
struct ActionBlock {
    uint16_t spriteId = 0;  // DoInitAction only
    std::vector<uint8_t> bytes;
    /// DoAction only: how many display commands of its frame come before its tag
    /// (clips placed before the tag run their first frame's actions before it).
    uint32_t commandsBefore = 0;
};

/// A DoABC or DoABC2 tag (ActionScript 3 byte code) or a SymbolClass tag (class
/// names of characters), kept in tag order for the ActionScript 3 engine.
struct AbcBlock {
    bool symbols = false;         // a SymbolClass tag
    uint32_t flags = 0;           // DoABC2 flags: 1 asks for lazy initialisation
    std::string name;             // DoABC2 name
    std::vector<uint8_t> bytes;   // the ABC file
    std::vector<std::pair<uint16_t, std::string>> classes;  // SymbolClass: character id, class name
};

/// A StartSound request kept for the audio layer.
struct SoundStart {
    uint16_t soundId = 0;
    std::vector<uint8_t> info;  // raw SOUNDINFO
};

struct Frame {
    std::vector<DisplayCommand> commands;
    std::vector<ActionBlock> actions;      // DoAction blocks
    std::vector<ActionBlock> initActions;  // DoInitAction blocks
    std::vector<SoundStart> sounds;
    std::optional<Rgba> background;        // SetBackgroundColor
    std::string label;                     // empty when none
    std::vector<uint8_t> soundStreamBlock; // SoundStreamBlock body, empty when none
    std::vector<AbcBlock> abc;             // main timeline only
};

struct Scene {
    uint32_t offset = 0;  // first frame, 0-based
    std::string name;
};

struct Timeline {
    std::vector<Frame> frames;
    std::vector<Scene> scenes;
    /// The frame labels of DefineSceneAndFrameLabelData (0-based frame, name), when the
    /// movie has that tag with scenes: ActionScript 3 reads its labels from there, not from FrameLabel.
    std::vector<std::pair<uint32_t, std::string>> sceneLabels;
    bool hasSceneLabels = false;
    std::vector<uint8_t> soundStreamHead;  // SoundStreamHead(2) body, empty when none
    uint32_t byteLength = 0;  // bytes of a sprite's tags in the file (its getBytesTotal)
    /// False for a sprite whose tags end in an open frame or without End: it
    /// stops on its last frame as if the rest were still loading.
    bool loops = true;

    int frameCount() const { return static_cast<int>(frames.size()); }
    /// 0-based frame of a label (case-insensitive), or -1.
    int labelFrame(const std::string& label) const;
};

}  // namespace player
