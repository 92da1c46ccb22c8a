#include "player/display/ScriptHost.h"

#include "player/avm1/Avm1Engine.h"
#include "player/avm2/Avm2Engine.h"
#include "player/display/Movie.h"

namespace player {

std::unique_ptr<ScriptHost> makeScriptHost(Movie& movie)
{
    // A movie marked as ActionScript 3 runs ABC code and never AS1/2 actions.
    if (movie.def().usesAs3)
        return std::make_unique<Avm2Engine>(movie);
    return std::make_unique<Avm1Engine>(movie);
}

}  // namespace player
