#pragma once
// The directory explorer: a frame with the navigation bar on top and the tree
// of the namespace below it. Every selection change of the tree is recorded
// in the back/forward history (unless Back or Forward made it) and lists the
// selected folder in the movie list.

#include "browse/CurrentFolderTarget.h"
#include "browse/DirHistory.h"
#include "browse/DirTreeModel.h"
#include "browse/FolderWatcher.h"

#include <QMainWindow>
#include <QString>

class CDirNavBar;
class CFolderPathBar;
class MovieRowList;
class QTreeView;

class CDirTreeFrameWnd : public QMainWindow, public CurrentFolderTarget {
    Q_OBJECT
public:
    static constexpr int kTreeId = 2000;

    explicit CDirTreeFrameWnd(QWidget* parent = nullptr);
    ~CDirTreeFrameWnd() override;

    /// Selects the folder's item (which lists and records it) and scrolls it
    /// into view. False when the path is not a listable folder or not an
    /// absolute path; true otherwise, also when the walk found no item.
    bool GoToFolder(const QString& path);
    /// The folder listed last, with a trailing slash.
    QString GetCurrentFolder() const { return currentFolder; }

    /// Opens what `path` names, typed, pasted or dropped: a folder is gone to
    /// (GoToFolder); a movie's folder is gone to with the movie selected. A
    /// relative path is taken from the folder shown. Empty when it was opened;
    /// otherwise a sentence saying why not, and nothing has changed.
    QString OpenPath(const QString& path);
    /// Reads the folder the list shows again and brings the list up to it
    /// (files added, removed, renamed, rewritten), keeping the selection and
    /// the other thumbnails. Nothing when the list shows no folder.
    void RefreshList();
    /// The folder the list shows now, with a trailing slash; empty while it
    /// shows a place without a path (or a folder that could not be read).
    QString listedFolder() const { return listedFolder_; }
    /// Follows the listed folder's changes made outside (on by default).
    void SetFollowsChanges(bool on);
    const FolderWatcher& watcher() const { return watcher_; }

    /// The movie list that every selection change lists the folder into
    /// (none: the folder is only taken as the current one).
    void setActiveView(MovieRowList* view) { activeView_ = view; }
    /// Set by the catalogue after listing.
    void SetCurrentFolder(const std::string& folderText) override;

    // Navigation buttons.
    void OnDirBack();
    void OnDirNext();
    void OnDirUp();

    QTreeView* treeView() const { return tree_; }
    DirTreeModel* treeModel() const { return model_; }
    CDirNavBar* navBar() const { return navBar_; }
    CFolderPathBar* pathBar() const { return pathBar_; }
    const DirHistory& history() const { return history_; }
    QModelIndex selectedItem() const;

    /// Path of the folder last listed, with a trailing slash; set by the catalogue.
    QString currentFolder;
    /// The next selection change is to be recorded in the history.
    bool recordSelection = true;

signals:
    /// A selection change was handled (recorded or not, listed) for this item.
    void selectionHandled(const QModelIndex& item);
    /// A folder of the file system was listed (with a trailing slash).
    void folderListed(const QString& folder);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool InsertRoot();
    void selectItem(const QModelIndex& index);
    void OnSelChanged(const QModelIndex& current);
    void OnItemExpanded(const QModelIndex& index);
    void OnItemCollapsed(const QModelIndex& index);
    QModelIndex FindDrive();
    QModelIndex FindChild(const QModelIndex& item, const QString& name);
    void expandItem(const QModelIndex& index);

    QTreeView* tree_ = nullptr;
    DirTreeModel* model_ = nullptr;
    CDirNavBar* navBar_ = nullptr;
    CFolderPathBar* pathBar_ = nullptr;
    DirHistory history_;
    MovieRowList* activeView_ = nullptr;
    QString listedFolder_;
    FolderWatcher watcher_;
    bool followsChanges_ = true;
};
