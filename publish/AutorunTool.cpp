#include "publish/AutorunTool.h"

#include "publish/CAutorunDlg.h"
#include "publish/FileOperation.h"
#include "publish/MovieSelection.h"
#include "publish/PathParts.h"
#include "publish/StandAlonePlayer.h"
#include "resources/EmbeddedFiles.h"
#include "resources/FileReplace.h"
#include "resources/ResourceIds.h"
#include "resources/TemplateText.h"

namespace publish {

bool WriteAutorunFiles(const std::string& moviePath, const std::string& directory, const std::string& name,
    const std::string& iconFile)
{
    if (!WriteStandAlonePlayer(moviePath, directory, name))
        return false;

    const std::string iconPath = directory + "Autorun.ico";
    if (!iconFile.empty()) {
        // The copy's result is not looked at: the autorun file is written in
        // any case and names the icon.
        ReplaceCopyFile(iconFile, iconPath);
    } else {
        const auto icon = resources::FindEmbeddedFile(resources::kTypeExe, resources::kAutorunIconId);
        if (!icon || !resources::ReplaceFileContents(iconPath, icon->data(), icon->size()))
            return false;
    }

    std::optional<std::string> autorun = resources::LoadTemplateText(resources::kAutorunTemplateId);
    if (!autorun)
        return false;
    resources::ReplacePlaceholder(*autorun, resources::kPlaceholderFileName, name + ".exe");
    return resources::WriteTemplateFile(directory + "Autorun.inf", *autorun);
}

PublishReport RunCreateAutorun(QWidget* parent, const QString& selectedMoviePath)
{
    if (!CheckMovieSelected(parent, selectedMoviePath))
        return {};
    const std::string moviePath = LocalPath(selectedMoviePath);
    CAutorunDlg dialog(parent);
    dialog.directory = FromLocalPath(FolderOf(moviePath));
    dialog.name = FromLocalPath(BaseNameOf(moviePath));
    if (dialog.DoModal() != CAutorunDlg::IDOK)
        return {};
    const std::string directory = LocalPath(dialog.directory);
    const std::string name = LocalPath(dialog.name);
    if (!WriteAutorunFiles(moviePath, directory, name, LocalPath(dialog.iconFile)))
        return PublishReport::Failed(
            QStringLiteral("The autorun files could not all be written in %1").arg(FromLocalPath(directory)));
    return PublishReport::Written(
        QStringLiteral("Autorun files written in %1: %2.exe, Autorun.ico, Autorun.inf")
            .arg(FromLocalPath(directory), FromLocalPath(name)));
}

} // namespace publish
