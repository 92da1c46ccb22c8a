#pragma once
// Where Kelvane keeps its settings and where "system-wide" installs go.

#include <string>

namespace platform {

/// The folder standing in for the Windows directory (screen savers, desktop
/// pages): ${KELVANE_SYSTEM_DIR:-$XDG_DATA_HOME/Kelvane}, created on first use.
/// No trailing '/'.
std::string GetWindowsDirectory();

/// The folder holding the registry files machine.reg and user.reg:
/// ${KELVANE_CONFIG_DIR:-$XDG_CONFIG_HOME/Kelvane}. Not created here; the first
/// write creates it. No trailing '/'.
std::string GetSettingsDirectory();

/// Creates `path` and any missing parent folders (mode 0700 for new ones);
/// true when it exists as a folder afterwards.
bool MakeDirectories(const std::string& path);

}  // namespace platform
