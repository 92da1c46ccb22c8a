#pragma once
// Watches the one folder the movie list shows and says when its entries
// changed (files added, removed or renamed there by other programs). Bursts
// of changes, a copy of many files say, come out as one notice at most every
// kSettleMs, so the list is not read again for every file.

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

class FolderWatcher : public QObject {
    Q_OBJECT
public:
    static constexpr int kSettleMs = 250;

    explicit FolderWatcher(QObject* parent = nullptr);

    /// Watches `folder` from now on instead of the folder watched before;
    /// empty: nothing is watched.
    void Watch(const QString& folder);
    QString folder() const { return folder_; }
    /// True while the system reports changes of the folder.
    bool IsWatching() const;

signals:
    /// The folder's entries changed (or the folder itself went).
    void changed();

private:
    void OnDirectoryChanged();
    void OnSettled();

    QFileSystemWatcher watcher_;
    QTimer settle_;
    QString folder_;
};
