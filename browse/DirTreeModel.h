#pragma once
// The folder tree of the explorer as a Qt item model over the folder
// namespace (ShellFolder): "Desktop" at the root, "Home" and "Computer" below
// it, the file-system root and the mounted removable volumes below
// "Computer", and every folder below those (hidden ones included). Each item
// keeps the FolderNode that names its place. A branch holds children only
// while it is expanded: they are read on expansion and dropped on collapse,
// so the next expansion shows the folder as it is then.

#include "browse/FolderNode.h"

#include <QAbstractItemModel>
#include <QIcon>
#include <QString>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class DirTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    /// A tree item's handle: unique for the life of the model and never reused,
    /// so a handle kept after its item was deleted can be recognised as dead.
    using Item = std::uint64_t;

    enum class Kind { Desktop, Home, Computer, FileSystemRoot, Volume, Folder };

    explicit DirTreeModel(QObject* parent = nullptr);
    ~DirTreeModel() override;

    /// Inserts the "Desktop" item at the top level; false when it exists already.
    bool InsertRoot();
    QModelIndex rootIndex() const;

    /// Reads the item's sub-folders and inserts them sorted by text; does
    /// nothing when they are present already. False when the folder cannot be
    /// opened (no children are added then).
    bool ExpandItem(const QModelIndex& index);
    /// Deletes the item's children (and their descendants).
    void CollapseItem(const QModelIndex& index);
    bool childrenLoaded(const QModelIndex& index) const;

    Item itemOf(const QModelIndex& index) const;
    QModelIndex indexOf(Item item) const;
    bool isAlive(Item item) const;

    Kind kindOf(const QModelIndex& index) const;
    /// The folder's path with no trailing slash ("/" for the root), or empty
    /// for a virtual folder that stands for no folder of the file system.
    QString folderPath(const QModelIndex& index) const;
    QString text(const QModelIndex& index) const;
    /// The has-children mark: the expand button is shown exactly when set.
    bool hasChildrenMark(const QModelIndex& index) const;
    /// The place the item names; nullptr for an invalid index.
    const FolderNode* folderNode(const QModelIndex& index) const;

    // QAbstractItemModel
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    struct Node;
    Node* nodeAt(const QModelIndex& index) const;
    QModelIndex indexOfNode(const Node* node) const;
    std::unique_ptr<Node> makeNode(FolderNode folder, bool mark, Node* parent);
    bool readChildren(Node* node, std::vector<std::unique_ptr<Node>>& out);
    void forget(Node* node);
    QIcon iconFor(const Node* node) const;

    std::vector<std::unique_ptr<Node>> top_;
    std::unordered_map<Item, Node*> live_;
    Item nextItem_ = 1;
    mutable QIcon folderIcon_, desktopIcon_, homeIcon_, computerIcon_, driveIcon_;
};
