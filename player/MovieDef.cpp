#include "player/MovieDef.h"

#include "player/MovieLoader.h"

namespace player {

bool MovieDef::load(const uint8_t* data, size_t size)
{
    SwfFile file;
    if (!file.open(data, size)) {
        error_ = file.error();
        return false;
    }
    MovieLoader(*this).run(file);
    return true;
}

}  // namespace player
