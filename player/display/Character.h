#pragma once
// Definitions of the character dictionary. They are immutable once the movie is
// loaded (apart from caches that only the owning movie's thread touches) and
// instantiated on the display list as display objects.

#include "player/render/Bitmap.h"
#include "player/render/Shape.h"
#include "player/swf/Timeline.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace player {

class MovieDef;

class Character {
public:
    enum class Kind { Shape, Morph, Bitmap, Font, Text, EditText, Button, Sprite, Sound, Video, Other };
    explicit Character(Kind k) : kind(k) { }
    virtual ~Character() = default;
    const Kind kind;
    uint16_t id = 0;
    /// For a character imported from another file: that file's definition, whose
    /// dictionary the character's own references (a sprite's children) name.
    /// Kept alive by the importing movie's definition.
    const MovieDef* home = nullptr;
};

/// DefineShape 1-4.
class ShapeCharacter : public Character {
public:
    ShapeCharacter() : Character(Kind::Shape) { }
    std::shared_ptr<Shape> shape;
};

/// A DefineSprite: its own timeline.
class SpriteCharacter : public Character {
public:
    SpriteCharacter() : Character(Kind::Sprite) { }
    Timeline timeline;
    int declaredFrames = 0;
};

/// Any character the engine keeps only so the dictionary knows the id (sounds, video).
class OpaqueCharacter : public Character {
public:
    explicit OpaqueCharacter(Kind k) : Character(k) { }
    Rect bounds;
};

}  // namespace player
