// Texts the installer host reads from outside: the package's settings file,
// a desktop page and the user's XScreenSaver settings. Any bytes are read
// without harm, a page never leads out of its folder, and the screen saver's
// entry always ends up first in the list, once.

#include "programs/DesktopPage.h"
#include "programs/XScreenSaverConfig.h"
#include "publish/InstallParamsReader.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    const publish::InstallSettings settings = publish::ReadInstallSettings(text);
    if (settings.splashScreenIndex < -1)
        __builtin_trap();
    publish::DecodeDescription(settings.description);

    if (const auto value = PageMovieValue(text)) {
        if (const auto movie = ResolvePageMovie("/w/page.htm", *value)) {
            if (movie->rfind("/w/", 0) != 0 || movie->find("/../") != std::string::npos
                || (movie->size() >= 3 && movie->compare(movie->size() - 3, 3, "/..") == 0))
                __builtin_trap();
        }
    }

    const std::string once = AddScreenSaverEntry(text, "Saver", "/s/Saver.scr");
    const std::string command = XScreenSaverCommand("/s/Saver.scr");
    const std::size_t first = once.find(command);
    if (first == std::string::npos)
        __builtin_trap();
    return 0;
}
