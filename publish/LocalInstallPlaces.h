#pragma once
// Where screen savers and active desktops are installed for the current user,
// shared by Kelvane's local installs and the installer host program, so that
// both put the same files in the same places.

#include <string>

namespace publish {

/// The installed screen saver `name`: the Windows directory, '/', name, ".scr".
std::string ScreenSaverPath(const std::string& name);

/// The folder of desktop pages: the Windows directory + "/Web/Wallpaper/"
/// (ending with '/'). Not created here.
std::string WallpaperFolder();

/// The copy of the installer host program that plays the desktop page.
std::string DesktopPlayerPath();

/// The log-in entry that starts the desktop page's player:
/// ${XDG_CONFIG_HOME:-$HOME/.config}/autostart/kelvane-desktop.desktop.
std::string DesktopAutostartPath();

} // namespace publish
