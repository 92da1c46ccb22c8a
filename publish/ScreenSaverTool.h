#pragma once
// The "Create Screen Saver" command (menu 32775, viewer message 1026): the
// installer host program with the movie, its settings and an optional splash
// picture packed behind it, written as an installer program or installed on
// this computer as a screen saver.

#include "publish/InstallerChoices.h"
#include "publish/ProcessStarter.h"
#include "publish/PublishReport.h"

#include <QString>

#include <string>

class QWidget;

namespace publish {

struct ScreenSaverChoices : InstallerChoices {
    std::string name; // the screen saver's name
};

/// Builds the screen saver of the movie at `moviePath`: the package (the
/// movie, "Install.ini", the splash picture when one is given) written as the
/// installer program (installType 0), or as name + ".scr" in the Windows
/// directory, which is then started with "--install-screensaver" to register
/// itself (installType 1). A name that would leave its folder ("/" in it, or
/// "." or ".." alone) is refused and nothing is written. The temporary host
/// copy and settings file are deleted afterwards. Returns the package build's
/// status, or 0 when the command stopped before the build.
int CreateScreenSaver(
    const std::string& moviePath, const ScreenSaverChoices& choices, const ProcessStarter& start);

/// The whole command: "Please select a Flash movie." for an empty selection;
/// otherwise the wizard with pages 175, 138, 139 and 140 (the installer's
/// folder preset to the movie's folder, the name to its base name) and, after
/// Finish, CreateScreenSaver. No message box follows; the report says what
/// was written where (empty when the wizard was cancelled).
/// `start` starts the outside programs (a test may record them instead).
PublishReport RunCreateScreenSaver(QWidget* parent, const QString& selectedMoviePath,
    const ProcessStarter& start = DetachedProcessStarter());

} // namespace publish
