#include "player/MovieDef.h"

#include "player/FontCharacter.h"
#include "player/MovieLoader.h"

namespace player {

bool MovieDef::load(const uint8_t* data, size_t size)
{
    fileLength = size;
    SwfFile file;
    if (!file.open(data, size)) {
        error_ = file.error();
        return false;
    }
    MovieLoader(*this).run(file);
    for (const auto& [id, c] : dictionary_) {
        if (c->kind == Character::Kind::Font)
            fonts_.push_back(static_cast<const FontCharacter*>(c.get()));
    }
    return true;
}

}  // namespace player
