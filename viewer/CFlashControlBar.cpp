#include "viewer/CFlashControlBar.h"

#include "platform/TempFiles.h"

#include <QFile>

#include <algorithm>

namespace {
// The viewer is never squeezed below this; a smaller bar clips it instead.
constexpr int kSmallestViewer = 100;
}

CFlashControlBar::CFlashControlBar(QWidget* parent)
    : CSizingControlBarG(parent)
{
}

CFlashControlBar::~CFlashControlBar()
{
    if (!previewFile.isEmpty())
        QFile::remove(previewFile);
}

int CFlashControlBar::OnCreate()
{
    if (CSizingControlBarG::OnCreate() == -1)
        return -1;
    SetSCBStyle(GetSCBStyle() | SCBS_SHOWEDGES | SCBS_SIZECHILD);
    if (!flashWnd.Create(clientArea(), QRect()))
        return -1;
    flashWnd.SetEdge(CFlashWnd::Edge::Sunken);
    flashWnd.show();
    flashWnd.forwardClicks = false;
    flashWnd.SetSoundOn(true);  // the viewer is heard; thumbnails stay silent
    flashWnd.SetScriptTimeLimit(kViewerScriptSeconds);
    flashWnd.SetScriptMemoryLimit(kViewerScriptBytes);
    flashWnd.SetShowsNotices(true);
    OnSize(clientArea()->width(), clientArea()->height());

    const QByteArray bytes = PreviewMovieBytes();
    if (bytes.isEmpty())
        return 0;
    const std::string path = platform::GetTempFileName(platform::GetTempPath(), "tavu");
    if (path.empty())
        return 0;
    QFile file(QString::fromStdString(path));
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(bytes) == bytes.size() && file.flush();
    file.close();
    if (!written) {
        // A half-written movie is of no use and would be left behind.
        file.remove();
        return 0;
    }
    previewFile = file.fileName();
    LoadPreview();
    return 0;
}

void CFlashControlBar::OnSize(int cx, int cy)
{
    CSizingControlBarG::OnSize(std::max(cx, kSmallestViewer), std::max(cy, kSmallestViewer));
}

void CFlashControlBar::LoadMovie(const QString& path)
{
    flashWnd.Load(path);
    flashWnd.SetQuality(QStringLiteral("Best"));
}

void CFlashControlBar::LoadPreview()
{
    LoadMovie(previewFile);
}
