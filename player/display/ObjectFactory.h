#pragma once
// Makes the display object that places a character.

#include "player/display/DisplayObject.h"

#include <memory>

namespace player {

class ObjectFactory {
public:
    /// A new instance of `c`, or nullptr for characters that do not display.
    static std::unique_ptr<DisplayObject> create(Movie& movie, const std::shared_ptr<Character>& c);
};

}  // namespace player
