#include "publish/ScreenSaverTool.h"

#include "platform/TempFiles.h"
#include "publish/CPropertySheetEnh.h"
#include "publish/CSSWPage3.h"
#include "publish/InstallParams.h"
#include "publish/InstallerWizard.h"
#include "publish/LocalInstallPlaces.h"
#include "publish/MovieSelection.h"
#include "publish/PathParts.h"
#include "publish/PublishReport.h"
#include "publish/SfxPackage.h"
#include "resources/ExtractResource.h"
#include "resources/ResourceIds.h"

#include <unistd.h>

namespace publish {

int CreateScreenSaver(
    const std::string& moviePath, const ScreenSaverChoices& choices, const ProcessStarter& start)
{
    if (!IsValidInstallName(choices.name))
        return 0;
    const std::string host
        = resources::ExtractResource(resources::kInstallerHostId, resources::kTypeExe, "", "");
    if (host.empty())
        return 0;

    CSfxPackage package;
    package.AddFile(moviePath);

    // The settings file is made afresh, so that it holds exactly this
    // command's keys; when it cannot be written, nothing else is packed in
    // its place.
    const std::string settings = platform::GetTempPath() + "Install.ini";
    ::unlink(settings.c_str());
    CIniFile ini;
    ini.SetPath(settings);
    InstallParams params;
    params.installType = "SS";
    params.name = choices.name;
    params.author = choices.author;
    params.copyright = choices.copyright;
    params.description = choices.description;
    params.splashScreenIndex = choices.splashFile.empty() ? "0" : "2";
    int status = 0;
    if (WriteInstallParams(ini, params)) {
        ini.Flush();
        package.AddFile(settings);
        if (!choices.splashFile.empty())
            package.AddFile(choices.splashFile);

        if (choices.installType == 0) {
            status = package.Build(host, choices.InstallerPath());
        } else {
            const std::string saver = ScreenSaverPath(choices.name);
            status = package.Build(host, saver);
            if (start)
                start(saver, { "--install-screensaver" });
        }
    }
    ::unlink(settings.c_str());
    ::unlink(host.c_str());
    return status;
}

PublishReport RunCreateScreenSaver(
    QWidget* parent, const QString& selectedMoviePath, const ProcessStarter& start)
{
    if (!CheckMovieSelected(parent, selectedMoviePath))
        return {};
    const std::string moviePath = LocalPath(selectedMoviePath);

    InstallerWizard wizard(parent, moviePath);
    auto* page3 = new CSSWPage3(&wizard.Sheet());
    wizard.AddLastPage(page3, CSSWPage3::IDD);
    page3->name = FromLocalPath(BaseNameOf(moviePath));
    ScreenSaverChoices choices;
    if (!wizard.Run(choices))
        return {};
    choices.name = LocalPath(page3->name);
    const int status = CreateScreenSaver(moviePath, choices, start);
    const bool local = choices.installType == 1;
    const QString target = FromLocalPath(local ? ScreenSaverPath(choices.name) : choices.InstallerPath());
    if (status != SFX_SUCCESS)
        return PublishReport::Failed(QStringLiteral("The screen saver could not be written: %1").arg(target));
    return PublishReport::Written(local ? QStringLiteral("Screen saver installed: %1").arg(target)
                                        : QStringLiteral("Screen saver installer written: %1").arg(target));
}

} // namespace publish
