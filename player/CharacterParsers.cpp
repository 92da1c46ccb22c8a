#include "player/CharacterParsers.h"

namespace player {

std::shared_ptr<Character> CharacterParsers::parse(uint16_t code, const uint8_t* body, size_t length, MovieDef& def,
    std::vector<uint8_t>& jpegTables)
{
    (void)code;
    (void)body;
    (void)length;
    (void)def;
    (void)jpegTables;
    return nullptr;
}

}  // namespace player
