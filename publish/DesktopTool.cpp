#include "publish/DesktopTool.h"

#include "platform/SystemDir.h"
#include "platform/TempFiles.h"
#include "publish/CDesktopSettingsPage.h"
#include "publish/DesktopWallpaper.h"
#include "publish/FileOperation.h"
#include "publish/InstallParams.h"
#include "publish/CPropertySheetEnh.h"
#include "publish/InstallerWizard.h"
#include "publish/LocalInstallPlaces.h"
#include "publish/MovieSelection.h"
#include "publish/PageText.h"
#include "publish/PathParts.h"
#include "publish/SfxPackage.h"
#include "resources/ExtractResource.h"
#include "resources/ResourceIds.h"
#include "resources/TemplateText.h"
#include "viewer/SwfHeader.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace publish {

namespace {

std::string PreviewFileName(const DesktopChoices& choices)
{
    return choices.previewImage.empty() ? std::string("Preview.jpg") : FileNameOf(choices.previewImage);
}

// Renames `from` to `to` only when nothing of that name exists yet.
bool RenameNoReplace(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the no-replace rename: a link refuses an
    // existing name as well.
    if (::link(from.c_str(), to.c_str()) != 0)
        return false;
    ::unlink(from.c_str());
    return true;
}

bool BuildInstaller(const std::string& moviePath, const std::string& pagePath, const DesktopChoices& choices)
{
    const std::string host
        = resources::ExtractResource(resources::kInstallerHostId, resources::kTypeExe, "", "");
    if (host.empty())
        return false;
    CSfxPackage package;
    package.AddFile(moviePath);

    const std::string settings = platform::GetTempFileName(platform::GetTempPath(), "Install");
    bool built = false;
    std::string extractedPicture;
    CIniFile ini;
    ini.SetPath(settings);
    InstallParams params;
    params.installType = "DT";
    params.name = choices.name;
    params.author = choices.author;
    params.copyright = choices.copyright;
    params.description = choices.description;
    params.splashScreenIndex = choices.splashFile.empty() ? "0" : "4";
    if (!settings.empty() && WriteInstallParams(ini, params)) {
        ini.Flush();
        package.AddFile(settings);
        package.AddFile(pagePath);
        if (choices.previewImage.empty()) {
            extractedPicture = resources::ExtractResource(
                resources::kPreviewPictureId, resources::kTypeExe, "Preview.jpg", "");
            package.AddFile(extractedPicture);
        } else {
            package.AddFile(choices.previewImage);
        }
        if (!choices.splashFile.empty())
            package.AddFile(choices.splashFile);
        package.Build(host, choices.InstallerPath());
        built = true;
    }
    if (!settings.empty())
        ::unlink(settings.c_str());
    ::unlink(host.c_str());
    if (!extractedPicture.empty())
        ::unlink(extractedPicture.c_str());
    return built;
}

bool InstallLocally(const std::string& moviePath, const std::string& pagePath, const DesktopChoices& choices,
    const ProcessStarter& start)
{
    const std::string wallpaper = WallpaperFolder();
    const std::string folder = wallpaper + choices.name;
    // Copy failures are not looked at: the desktop is set in any case.
    platform::MakeDirectories(folder);
    ReplaceCopyFile(pagePath, wallpaper + choices.name + ".htm");
    ReplaceCopyFile(moviePath, folder + "/" + BaseNameOf(moviePath) + ".swf");
    if (choices.previewImage.empty())
        resources::ExtractResource(
            resources::kPreviewPictureId, resources::kTypeExe, "Preview.jpg", folder + "/");
    else
        ReplaceCopyFile(choices.previewImage, folder + "/" + PreviewFileName(choices));

    // The page's player: the installer host program, which plays a desktop
    // page without needing a package behind it.
    const std::string player = DesktopPlayerPath();
    const std::string written = resources::ExtractResource(
        resources::kInstallerHostId, resources::kTypeExe, FileNameOf(player), FolderOf(player));
    if (!written.empty())
        ::chmod(written.c_str(), 0755);
    SetDesktopPage(wallpaper + choices.name + ".htm", start);
    return true;
}

} // namespace

std::optional<std::string> MakeDesktopPage(const std::string& moviePath, const DesktopChoices& choices)
{
    SwfHeader header;
    header.Read(moviePath); // a header that cannot be read still gives a page
    return FillPageTemplate(choices.name + "/" + BaseNameOf(moviePath) + ".swf", header.width, header.height,
        choices.name + "/" + PreviewFileName(choices));
}

bool CreateDesktop(const std::string& moviePath, const DesktopChoices& choices, const ProcessStarter& start)
{
    const std::optional<std::string> page = MakeDesktopPage(moviePath, choices);
    if (!page)
        return false;
    const std::string temporary = platform::GetTempFileName(platform::GetTempPath(), "Dsk");
    if (temporary.empty())
        return false;
    if (!resources::WriteTemplateFile(temporary, *page)) {
        ::unlink(temporary.c_str());
        return false;
    }
    // The page is renamed to the desktop's name beside the temporary file; a
    // name that is taken, or that would leave the folder, ends the command.
    const std::string pagePath = FolderOf(temporary) + choices.name + ".htm";
    if (!IsValidInstallName(choices.name) || !RenameNoReplace(temporary, pagePath)) {
        ::unlink(temporary.c_str());
        return false;
    }
    const bool done = choices.installType == 0 ? BuildInstaller(moviePath, pagePath, choices)
                                               : InstallLocally(moviePath, pagePath, choices, start);
    // The temporary page goes whether or not the command got to its end.
    ::unlink(pagePath.c_str());
    return done;
}

void RunCreateDesktop(QWidget* parent, const QString& selectedMoviePath, const ProcessStarter& start)
{
    if (!CheckMovieSelected(parent, selectedMoviePath))
        return;
    const std::string moviePath = LocalPath(selectedMoviePath);

    InstallerWizard wizard(parent, moviePath);
    auto* settings = new CDesktopSettingsPage(&wizard.Sheet());
    wizard.AddLastPage(settings, CDesktopSettingsPage::IDD);
    settings->name = FromLocalPath(BaseNameOf(moviePath));
    DesktopChoices choices;
    if (!wizard.Run(choices))
        return;
    choices.name = LocalPath(settings->name);
    choices.previewImage = LocalPath(settings->previewImage);
    CreateDesktop(moviePath, choices, start);
}

} // namespace publish
