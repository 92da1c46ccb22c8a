#pragma once
// The desktop page as the desktop: the installer host program plays the
// page's movie in a desktop window behind the icons, started now and at every
// log-in through an autostart entry.

#include "publish/ProcessStarter.h"

#include <string>

namespace publish {

/// `argument` as one argument of a desktop entry's Exec line: in double
/// quotes, with '"', '`', '$' and '\' escaped by a backslash, then every
/// backslash doubled as the entry's string values require, and '%' doubled.
std::string DesktopExecArgument(const std::string& argument);

/// The autostart entry that starts `player` on `pagePath` at log-in.
std::string DesktopAutostartEntry(const std::string& player, const std::string& pagePath);

/// Makes `pagePath` the desktop: writes the autostart entry for the player at
/// DesktopPlayerPath() (which the caller has put there) and starts it on the
/// page now; a player already showing a page gives way to it. False when the
/// entry could not be written or the player could not be started.
bool SetDesktopPage(const std::string& pagePath, const ProcessStarter& start);

} // namespace publish
