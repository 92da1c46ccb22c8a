#include "publish/StandAlonePlayerTool.h"

#include "publish/CStandAloneDlg.h"
#include "publish/MovieSelection.h"
#include "publish/PathParts.h"
#include "publish/StandAlonePlayer.h"

namespace publish {

void RunCreateStandAlonePlayer(QWidget* parent, const QString& selectedMoviePath)
{
    if (!CheckMovieSelected(parent, selectedMoviePath))
        return;
    const std::string moviePath = LocalPath(selectedMoviePath);
    CStandAloneDlg dialog(parent);
    dialog.directory = FromLocalPath(FolderOf(moviePath));
    dialog.name = FromLocalPath(BaseNameOf(moviePath));
    if (dialog.DoModal() != CStandAloneDlg::IDOK)
        return;
    WriteStandAlonePlayer(moviePath, LocalPath(dialog.directory), LocalPath(dialog.name));
}

} // namespace publish
