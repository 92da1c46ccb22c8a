#include "publish/DesktopTool.h"

#include "platform/SystemDir.h"
#include "platform/TempFiles.h"
#include "publish/CDesktopSettingsPage.h"
#include "publish/CPropertySheetEnh.h"
#include "publish/DesktopWallpaper.h"
#include "publish/FileOperation.h"
#include "publish/InstallParams.h"
#include "publish/InstallerWizard.h"
#include "publish/LocalInstallPlaces.h"
#include "publish/MovieSelection.h"
#include "publish/PageText.h"
#include "publish/PathParts.h"
#include "publish/SfxPackage.h"
#include "publish/StageSize.h"
#include "resources/ExtractResource.h"
#include "resources/ResourceIds.h"
#include "resources/TemplateText.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace publish {

namespace {

std::string PreviewFileName(const DesktopChoices& choices)
{
    return choices.previewImage.empty() ? std::string("Preview.jpg") : FileNameOf(choices.previewImage);
}

// A new folder of the command's own in the temporary folder, readable only by
// the user: whatever the temporary folder holds, the page's name is free there.
std::string MakePageFolder()
{
    std::string pattern = platform::GetTempPath() + "DskXXXXXX";
    if (!::mkdtemp(pattern.data()))
        return {};
    return pattern + "/";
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
        built = package.Build(host, choices.InstallerPath()) == SFX_SUCCESS;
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
    const StageSize stage = StageSize::Of(moviePath); // a header that cannot be read still gives a page
    return FillPageTemplate(choices.name + "/" + BaseNameOf(moviePath) + ".swf", stage.width, stage.height,
        choices.name + "/" + PreviewFileName(choices));
}

bool CreateDesktop(const std::string& moviePath, const DesktopChoices& choices, const ProcessStarter& start)
{
    // A name that would leave the page's folder ends the command.
    if (!IsValidInstallName(choices.name))
        return false;
    const std::optional<std::string> page = MakeDesktopPage(moviePath, choices);
    if (!page)
        return false;
    // The page is packed or copied under the desktop's name, so it is written
    // under that name, in a folder of its own: a page of the same name in the
    // temporary folder (the browser preview of the same movie leaves one
    // there) is neither in the way nor touched.
    const std::string folder = MakePageFolder();
    if (folder.empty())
        return false;
    const std::string pagePath = folder + choices.name + ".htm";
    bool done = false;
    if (resources::WriteTemplateFile(pagePath, *page))
        done = choices.installType == 0 ? BuildInstaller(moviePath, pagePath, choices)
                                        : InstallLocally(moviePath, pagePath, choices, start);
    // The temporary page goes whether or not the command got to its end.
    ::unlink(pagePath.c_str());
    ::rmdir(folder.c_str());
    return done;
}

PublishReport RunCreateDesktop(QWidget* parent, const QString& selectedMoviePath, const ProcessStarter& start)
{
    if (!CheckMovieSelected(parent, selectedMoviePath))
        return {};
    const std::string moviePath = LocalPath(selectedMoviePath);

    InstallerWizard wizard(parent, moviePath);
    auto* settings = new CDesktopSettingsPage(&wizard.Sheet());
    wizard.AddLastPage(settings, CDesktopSettingsPage::IDD);
    settings->name = FromLocalPath(BaseNameOf(moviePath));
    DesktopChoices choices;
    if (!wizard.Run(choices))
        return {};
    choices.name = LocalPath(settings->name);
    choices.previewImage = LocalPath(settings->previewImage);
    const bool done = CreateDesktop(moviePath, choices, start);
    if (choices.installType == 1) {
        const QString page = FromLocalPath(WallpaperFolder() + choices.name + ".htm");
        if (!done)
            return PublishReport::Failed(QStringLiteral("The desktop could not be installed: %1").arg(page));
        return PublishReport::Written(
            QStringLiteral("Desktop installed: %1, with its movie and picture in %2")
                .arg(page, FromLocalPath(WallpaperFolder() + choices.name + "/")));
    }
    const QString installer = FromLocalPath(choices.InstallerPath());
    if (!done)
        return PublishReport::Failed(
            QStringLiteral("The desktop installer could not be written: %1").arg(installer));
    return PublishReport::Written(QStringLiteral("Desktop installer written: %1").arg(installer));
}

} // namespace publish
