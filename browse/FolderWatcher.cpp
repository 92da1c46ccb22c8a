#include "browse/FolderWatcher.h"

#include <QFileInfo>

FolderWatcher::FolderWatcher(QObject* parent)
    : QObject(parent)
{
    settle_.setSingleShot(true);
    settle_.setInterval(kSettleMs);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &FolderWatcher::OnDirectoryChanged);
    connect(&settle_, &QTimer::timeout, this, &FolderWatcher::OnSettled);
}

void FolderWatcher::Watch(const QString& folder)
{
    QString path = folder;
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    if (path == folder_ && IsWatching())
        return;
    if (!watcher_.directories().isEmpty())
        watcher_.removePaths(watcher_.directories());
    settle_.stop();
    folder_ = path;
    if (!folder_.isEmpty())
        watcher_.addPath(folder_);
}

bool FolderWatcher::IsWatching() const
{
    return !folder_.isEmpty() && watcher_.directories().contains(folder_);
}

void FolderWatcher::OnDirectoryChanged()
{
    // The first change of a burst starts the wait; later ones ride along.
    if (!settle_.isActive())
        settle_.start();
}

void FolderWatcher::OnSettled()
{
    // A folder removed and made again (or moved back) is watched again.
    if (!IsWatching() && !folder_.isEmpty() && QFileInfo(folder_).isDir())
        watcher_.addPath(folder_);
    emit changed();
}
