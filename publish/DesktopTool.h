#pragma once
// The "Create Desktop" command (menu 32792, viewer message 1027): a page that
// plays the movie as the desktop, installed on this computer at once or
// packed with the movie and a preview picture into an installer program.

#include "publish/InstallerChoices.h"
#include "publish/ProcessStarter.h"
#include "publish/PublishReport.h"

#include <QString>

#include <string>

class QWidget;

namespace publish {

struct DesktopChoices : InstallerChoices {
    std::string name; // the desktop's name D
    std::string previewImage; // the preview picture, empty for the default one
};

/// The desktop page of the movie: the page template with D/B.swf as the
/// movie, the stage size, "FFFFFF" and D/P as the picture (P the preview
/// picture's file name, "Preview.jpg" by default). Nothing when the template
/// is not embedded.
std::optional<std::string> MakeDesktopPage(const std::string& moviePath, const DesktopChoices& choices);

/// Builds the desktop of the movie at `moviePath`. The page is written as
/// D.htm in a new folder of its own in the temporary folder, so that no file
/// already there is in the way (nothing happens when D is not a valid file
/// name: "/" in it, or "." or ".." alone); then either
///  - installType 0: the package (the movie, the settings file under its
///    temporary name, D.htm, the preview picture, the splash picture when one
///    is given) is written as the installer program, or
///  - installType 1: the Windows directory's "Web/Wallpaper/" folder gets
///    D.htm and a folder D with the movie as B.swf and the preview picture,
///    the desktop player is put in place and the page becomes the desktop.
/// Temporary files are deleted afterwards. True when the command ran to its
/// end (for an installer: the package was written whole).
bool CreateDesktop(const std::string& moviePath, const DesktopChoices& choices, const ProcessStarter& start);

/// The whole command: "Please select a Flash movie." for an empty selection;
/// otherwise the wizard with pages 175, 138, 139 and 177 (the installer's
/// folder preset to the movie's folder, the name to its base name) and, after
/// Finish, CreateDesktop. No message box follows; the report says what was
/// written where (empty when the wizard was cancelled).
/// `start` starts the outside programs (a test may record them instead).
PublishReport RunCreateDesktop(QWidget* parent, const QString& selectedMoviePath,
    const ProcessStarter& start = DetachedProcessStarter());

} // namespace publish
