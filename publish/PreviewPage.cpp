#include "publish/PreviewPage.h"

#include "platform/TempFiles.h"
#include "publish/MovieSelection.h"
#include "publish/PageText.h"
#include "publish/PathParts.h"
#include "publish/StageSize.h"
#include "resources/TemplateText.h"

#include <unistd.h>

namespace publish {

bool WritePreviewPage(const std::string& moviePath, QString& previewPagePath)
{
    // A header that cannot be read still gives a page, with the sizes the
    // reader was left holding.
    const StageSize stage = StageSize::Of(moviePath);
    const std::optional<std::string> page = FillPageTemplate(moviePath, stage.width, stage.height, {});
    if (!page)
        return false;
    const std::string folder = platform::GetTempPath();
    if (!previewPagePath.isEmpty())
        ::unlink(LocalPath(previewPagePath).c_str());
    const std::string path = folder + BaseNameOf(moviePath) + ".htm";
    previewPagePath = FromLocalPath(path);
    return resources::WriteTemplateFile(path, *page);
}

PublishReport RunPreviewInBrowser(QWidget* parent, const QString& selectedMoviePath, QString& previewPagePath,
    const BrowserLauncher& launchBrowser)
{
    if (!CheckMovieSelected(parent, selectedMoviePath))
        return {};
    if (!WritePreviewPage(LocalPath(selectedMoviePath), previewPagePath))
        return PublishReport::Failed(
            QStringLiteral("The preview page of %1 could not be written").arg(selectedMoviePath));
    if (launchBrowser)
        launchBrowser(previewPagePath, -1, -1);
    return PublishReport::Written(
        QStringLiteral("Preview page written: %1 (opened in the web browser)").arg(previewPagePath));
}

} // namespace publish
