// The main window's ways to open folders and movies: Open Folder, the recent
// folders of the File menu, the path field, drops on the window; F5, and the
// full-screen player.

#include "app/CMainFrame.h"

#include "app/CommandIds.h"
#include "app/RecentFolders.h"
#include "browse/CDirTreeControlBar.h"
#include "browse/CFlashListView.h"
#include "browse/CFolderPathBar.h"
#include "browse/ListFolder.h"
#include "controls/CFolderPicker.h"
#include "viewer/CFlashControlBar.h"

#include <QAction>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

using namespace cmd;

// ---- opening folders and movies ------------------------------------------------

bool CMainFrame::ChooseFolder(QString& folder)
{
    CFolderPicker picker;
    return picker.Browse(folder, this, QStringLiteral("Open Folder"));
}

void CMainFrame::OnOpenFolder()
{
    QString folder = GetCurrentFolder();
    if (folder.isEmpty())
        folder = QDir::homePath();
    const bool chosen = ChooseFolder(folder);
    // The keyboard comes back to this window, also where no window manager
    // gives it back when the dialog goes.
    activateWindow();
    if (!chosen)
        return;
    const QString why = OpenPath(folder);
    if (!why.isEmpty()) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Open Folder"), why, QMessageBox::Ok, this);
        box.exec();
    }
}

QString CMainFrame::OpenPath(const QString& path) { return explorerBar->frameWnd.OpenPath(path); }

void CMainFrame::OnFolderListed(const QString& folder)
{
    recentFolders_ = RecentFolders::Add(folder);
    UpdateRecentMenu();
}

void CMainFrame::UpdateRecentMenu()
{
    if (!fileMenu_)
        return;
    for (int i = 0; i < RecentFolders::kMaxCount; ++i) {
        const int id = ID_FILE_RECENT_FIRST + i;
        QAction* action = MenuAction(id);
        if (i >= recentFolders_.size()) {
            if (action)
                action->setVisible(false);
            continue;
        }
        if (!action) {
            action = new QAction(this);
            action->setData(id);
            actions[id] = action;
            connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
            fileMenu_->insertAction(recentSeparator_, action);
        }
        // "&1" to "1&0": the number is the item's key; a '&' of the path is shown.
        const QString number = i < 9 ? QStringLiteral("&%1").arg(i + 1) : QStringLiteral("1&0");
        action->setText(number + QLatin1Char(' ') + QString(recentFolders_[i]).replace('&', QLatin1String("&&")));
        action->setStatusTip(recentFolders_[i]);
        action->setVisible(true);
    }
    if (QAction* clear = MenuAction(ID_FILE_CLEAR_RECENT))
        clear->setEnabled(!recentFolders_.isEmpty());
}

void CMainFrame::OnRecentFolder(int index)
{
    if (index < 0 || index >= recentFolders_.size())
        return;
    const QString folder = recentFolders_[index];
    if (!QFileInfo(folder).isDir()) {
        recentFolders_ = RecentFolders::Remove(folder);
        UpdateRecentMenu();
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Open Folder"),
            QStringLiteral("The folder \u201C%1\u201D is no longer there; it is taken off the list.").arg(folder),
            QMessageBox::Ok, this);
        box.exec();
        return;
    }
    const QString why = OpenPath(folder);
    if (!why.isEmpty()) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Open Folder"), why, QMessageBox::Ok, this);
        box.exec();
    }
}

void CMainFrame::OnRefresh() { explorerBar->frameWnd.RefreshList(); }

void CMainFrame::OnGoToFolder()
{
    explorerBar->show();
    explorerBar->raise();
    QLineEdit* field = explorerBar->frameWnd.pathBar()->edit();
    field->setFocus(Qt::ShortcutFocusReason);
    field->selectAll();
}

void CMainFrame::OnFullScreen()
{
    CFlashWnd& viewer = viewerBar->flashWnd;
    if (viewer.IsFullScreen())
        viewer.EndFullScreen();
    else
        viewer.ShowFullScreen();
}

void CMainFrame::PlayFullScreen(const QString& path)
{
    if (viewerBar->flashWnd.GetMoviePath() != path)
        LoadMovie(path);
    viewerBar->flashWnd.ShowFullScreen();
}

QString CMainFrame::DroppedPath(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return {};
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile())
            continue;
        const QFileInfo info(url.toLocalFile());
        if (info.isDir())
            return info.absoluteFilePath();
        if (info.isFile() && IsMovieFileName(QFile::encodeName(info.fileName()).toStdString()))
            return info.absoluteFilePath();
    }
    return {};
}

bool CMainFrame::AcceptsDrag(const QDropEvent* event) const
{
    // A movie dragged out of the list and let go over the window again is
    // not an order to open anything.
    if (event->source() == listView || (listView && event->source() == listView->viewport()))
        return false;
    return !DroppedPath(event->mimeData()).isEmpty();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    if (AcceptsDrag(event)) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void CMainFrame::dragMoveEvent(QDragMoveEvent* event)
{
    if (AcceptsDrag(event)) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    if (!AcceptsDrag(event)) {
        event->ignore();
        return;
    }
    const QString path = DroppedPath(event->mimeData());
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // Opened once the drop is over: the dragging program is not kept waiting.
    QTimer::singleShot(0, this, [this, path] {
        const QString why = OpenPath(path);
        if (!why.isEmpty())
            ShowStatusMessage(why);
    });
}
