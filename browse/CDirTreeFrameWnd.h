#pragma once
// The directory explorer: a frame with the navigation bar on top and the tree
// of the namespace below it. Every selection change of the tree is recorded
// in the back/forward history (unless Back or Forward made it) and lists the
// selected folder in the movie list.

#include "browse/CurrentFolderTarget.h"
#include "browse/DirHistory.h"
#include "browse/DirTreeModel.h"

#include <QMainWindow>
#include <QString>

class CDirNavBar;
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
    const DirHistory& history() const { return history_; }
    QModelIndex selectedItem() const;

    /// Path of the folder last listed, with a trailing slash; set by the catalogue.
    QString currentFolder;
    /// The next selection change is to be recorded in the history.
    bool recordSelection = true;

signals:
    /// A selection change was handled (recorded or not, listed) for this item.
    void selectionHandled(const QModelIndex& item);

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
    DirHistory history_;
    MovieRowList* activeView_ = nullptr;
};
