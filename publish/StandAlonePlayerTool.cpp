#include "publish/StandAlonePlayerTool.h"

#include "publish/CStandAloneDlg.h"
#include "publish/MovieSelection.h"
#include "publish/PathParts.h"
#include "publish/StandAlonePlayer.h"

namespace publish {

PublishReport RunCreateStandAlonePlayer(QWidget* parent, const QString& selectedMoviePath)
{
    if (!CheckMovieSelected(parent, selectedMoviePath))
        return {};
    const std::string moviePath = LocalPath(selectedMoviePath);
    CStandAloneDlg dialog(parent);
    dialog.directory = FromLocalPath(FolderOf(moviePath));
    dialog.name = FromLocalPath(BaseNameOf(moviePath));
    if (dialog.DoModal() != CStandAloneDlg::IDOK)
        return {};
    const std::string directory = LocalPath(dialog.directory);
    const std::string name = LocalPath(dialog.name);
    const QString target = FromLocalPath(directory + name + ".exe");
    if (!WriteStandAlonePlayer(moviePath, directory, name))
        return PublishReport::Failed(
            QStringLiteral("The stand-alone player could not be written: %1").arg(target));
    return PublishReport::Written(QStringLiteral("Stand-alone player written: %1").arg(target));
}

} // namespace publish
