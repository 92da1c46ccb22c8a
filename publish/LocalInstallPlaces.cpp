#include "publish/LocalInstallPlaces.h"

#include "platform/SystemDir.h"

#include <cstdlib>

namespace publish {

std::string ScreenSaverPath(const std::string& name) { return platform::GetWindowsDirectory() + "/" + name + ".scr"; }

std::string WallpaperFolder() { return platform::GetWindowsDirectory() + "/Web/Wallpaper/"; }

std::string DesktopPlayerPath() { return platform::GetWindowsDirectory() + "/kelvane-desktop"; }

std::string DesktopAutostartPath()
{
    std::string config;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/')
        config = xdg;
    else if (const char* home = std::getenv("HOME"); home && home[0] != '\0')
        config = std::string(home) + "/.config";
    else
        config = "/tmp";
    return config + "/autostart/kelvane-desktop.desktop";
}

} // namespace publish
