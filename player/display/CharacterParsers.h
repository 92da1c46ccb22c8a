#pragma once
// Readers of the definition tags other than shapes and sprites: bitmaps,
// morph shapes, fonts, texts, edit texts and buttons.

#include "player/display/MovieDef.h"

#include <memory>
#include <vector>

namespace player {

class CharacterParsers {
public:
    /// The character a definition tag describes, or nullptr for tags that define none.
    static std::shared_ptr<Character> parse(uint16_t code, const uint8_t* body, size_t length, MovieDef& def,
        std::vector<uint8_t>& jpegTables);
};

}  // namespace player
