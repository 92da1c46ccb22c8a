#include "player/display/ScriptHost.h"

#if __has_include("player/avm1/Avm1Engine.h")
#include "player/avm1/Avm1Engine.h"
#define KELVANE_HAVE_AVM1 1
#endif

namespace player {

std::unique_ptr<ScriptHost> makeScriptHost(Movie& movie)
{
#ifdef KELVANE_HAVE_AVM1
    return std::make_unique<Avm1Engine>(movie);
#else
    (void)movie;
    return nullptr;
#endif
}

}  // namespace player
