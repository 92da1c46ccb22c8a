/*
 * Presents the folder namespace as a tree whose branches are read on demand. InsertRoot creates
 * the single top item; ExpandItem then opens a node's folder, builds and sorts its children and
 * announces them to the views, and CollapseItem deletes them again. Each QModelIndex carries a raw
 * pointer to its Node, while live_ maps handles to the nodes now in the tree. A node's row, its
 * place in the parent's children and its entry in live_ must therefore change together, between
 * the begin and end calls of the Qt model.
 */
#include "browse/DirTreeModel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileIconProvider>
#include <QStyle>

#include <algorithm>

// One tree item, owned by its parent's children or by top_. Indexes and live_ point straight at
// it, so it must keep its address; holding it by unique_ptr lets the vectors sort and move without
// relocating it. The row is its position among its siblings and is valid once ExpandItem has
// numbered them.
struct DirTreeModel::Node {
    Item item = 0;
    FolderNode folder;
    Kind kind = Kind::Folder;
    QString text;
    QString path; // empty for a virtual place
    bool mark = false; // has-children mark
    bool loaded = false;
    int row = 0;
    Node* parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;
};

namespace {

// The last id of the absolute list decides the kind; an empty list is the desktop itself.
DirTreeModel::Kind kindOf(const FolderNode& folder)
{
    if (folder.absoluteId.empty())
        return DirTreeModel::Kind::Desktop;
    switch (folder.absoluteId.back().kind) {
    case ShellItemId::Kind::Home:
        return DirTreeModel::Kind::Home;
    case ShellItemId::Kind::Computer:
        return DirTreeModel::Kind::Computer;
    case ShellItemId::Kind::FileSystemRoot:
        return DirTreeModel::Kind::FileSystemRoot;
    case ShellItemId::Kind::Volume:
        return DirTreeModel::Kind::Volume;
    case ShellItemId::Kind::Folder:
        break;
    }
    return DirTreeModel::Kind::Folder;
}

QString fromNative(const std::string& s)
{
    return QFile::decodeName(QByteArray::fromStdString(s));
}

// The place an item names, opened: through its parent, or the desktop itself.
std::shared_ptr<ShellFolder> openFolder(const FolderNode& node)
{
    return node.parentFolder ? node.parentFolder->BindToObject(node.relativeId) : ShellFolder::Desktop();
}

} // namespace

DirTreeModel::DirTreeModel(QObject* parent)
    : QAbstractItemModel(parent)
{
}

DirTreeModel::~DirTreeModel() = default;

std::unique_ptr<DirTreeModel::Node> DirTreeModel::makeNode(FolderNode folder, bool mark, Node* parent)
{
    auto node = std::make_unique<Node>();
    // Numbering starts at 1, which leaves 0 free to mean "no item". The handle cannot be looked up
    // until the caller enters the node in live_.
    node->item = nextItem_++;
    node->kind = ::kindOf(folder);
    node->text = fromNative(ShellDisplayName(folder.absoluteId));
    node->path = fromNative(ShellPathFromIdList(folder.absoluteId));
    node->mark = mark;
    node->parent = parent;
    // Moved last, because the kind, text and path above are all worked out from this argument.
    node->folder = std::move(folder);
    return node;
}

bool DirTreeModel::InsertRoot()
{
    if (!top_.empty())
        return false;
    // The mark is set without looking, so the root offers its expand button before anything has
    // been read.
    auto root = makeNode(FolderNode::ForDesktop(), true, nullptr);
    beginInsertRows({}, 0, 0);
    // Registered before the move, which empties the local pointer; the node itself stays where it
    // is.
    live_[root->item] = root.get();
    top_.push_back(std::move(root));
    endInsertRows();
    return true;
}

QModelIndex DirTreeModel::rootIndex() const
{
    return top_.empty() ? QModelIndex() : createIndex(0, 0, top_.front().get());
}

// Collects the children in a separate list, so nothing in the tree changes if the folder cannot be
// opened. Rows are not numbered here, as the order is settled only by the sort.
bool DirTreeModel::readChildren(Node* node, std::vector<std::unique_ptr<Node>>& out)
{
    const std::shared_ptr<ShellFolder> folder = openFolder(node->folder);
    if (!folder)
        return false;
    for (const ShellItemId& id : folder->EnumFolders(true))
        out.push_back(makeNode(FolderNode::ForChild(folder, id), folder->HasSubFolders(id), node));
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        // Case is ignored first and only breaks ties: "beta", "alpha", "Alpha" become "Alpha",
        // "alpha", "beta".
        const int c = QString::compare(a->text, b->text, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a->text < b->text;
    });
    return true;
}

bool DirTreeModel::ExpandItem(const QModelIndex& index)
{
    Node* node = nodeAt(index);
    if (!node)
        return false;
    if (node->loaded)
        return true;
    std::vector<std::unique_ptr<Node>> children;
    if (!readChildren(node, children))
        return false;
    // Qt expects the first and last new row, 0 to 2 for three children. An empty folder would give
    // a last row of -1, so both the begin and the end call are skipped for it.
    if (!children.empty())
        beginInsertRows(index, 0, static_cast<int>(children.size()) - 1);
    node->children = std::move(children);
    for (std::size_t i = 0; i < node->children.size(); ++i) {
        // Numbered and registered before endInsertRows, because views may ask for these items as
        // soon as it is called, and parent() builds its index from the row.
        node->children[i]->row = static_cast<int>(i);
        live_[node->children[i]->item] = node->children[i].get();
    }
    // Set for an empty folder too, so it counts as read and is not opened again until it is
    // collapsed.
    node->loaded = true;
    if (!node->children.empty())
        endInsertRows();
    return true;
}

// Takes the handles of all descendants out of live_, but not that of the node itself. It walks the
// children, so it must run before they are destroyed; otherwise live_ would keep pointers to
// deleted nodes.
void DirTreeModel::forget(Node* node)
{
    for (auto& child : node->children) {
        forget(child.get());
        live_.erase(child->item);
    }
}

void DirTreeModel::CollapseItem(const QModelIndex& index)
{
    Node* node = nodeAt(index);
    if (!node)
        return;
    if (!node->children.empty()) {
        beginRemoveRows(index, 0, static_cast<int>(node->children.size()) - 1);
        forget(node);
        node->children.clear();
        node->loaded = false;
        endRemoveRows();
    }
    // Covers a folder that was read and found empty: no rows are removed, but the next expansion
    // reads it again.
    node->loaded = false;
}

bool DirTreeModel::childrenLoaded(const QModelIndex& index) const
{
    const Node* node = nodeAt(index);
    return node && node->loaded;
}

DirTreeModel::Node* DirTreeModel::nodeAt(const QModelIndex& index) const
{
    // An index of another model, such as a proxy, holds a pointer of a different meaning, so it is
    // turned away before the cast.
    if (!index.isValid() || index.model() != this)
        return nullptr;
    return static_cast<Node*>(index.internalPointer());
}

QModelIndex DirTreeModel::indexOfNode(const Node* node) const
{
    return node ? createIndex(node->row, 0, const_cast<Node*>(node)) : QModelIndex();
}

DirTreeModel::Item DirTreeModel::itemOf(const QModelIndex& index) const
{
    const Node* node = nodeAt(index);
    return node ? node->item : 0;
}

// Goes through live_ instead of searching the tree. A handle whose item has been deleted gives an
// invalid index.
QModelIndex DirTreeModel::indexOf(Item item) const
{
    auto it = live_.find(item);
    return it == live_.end() ? QModelIndex() : indexOfNode(it->second);
}

bool DirTreeModel::isAlive(Item item) const
{
    return item != 0 && live_.count(item) != 0;
}

DirTreeModel::Kind DirTreeModel::kindOf(const QModelIndex& index) const
{
    const Node* node = nodeAt(index);
    // An invalid index reads as an ordinary folder, so callers that must tell the two apart have
    // to check the index first.
    return node ? node->kind : Kind::Folder;
}

QString DirTreeModel::folderPath(const QModelIndex& index) const
{
    const Node* node = nodeAt(index);
    return node ? node->path : QString();
}

QString DirTreeModel::text(const QModelIndex& index) const
{
    const Node* node = nodeAt(index);
    return node ? node->text : QString();
}

bool DirTreeModel::hasChildrenMark(const QModelIndex& index) const
{
    const Node* node = nodeAt(index);
    return node && node->mark;
}

const FolderNode* DirTreeModel::folderNode(const QModelIndex& index) const
{
    const Node* node = nodeAt(index);
    return node ? &node->folder : nullptr;
}

QModelIndex DirTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0)
        return {};
    // An invalid parent stands for the top level, which holds at most the root item.
    const auto& list = parent.isValid() ? nodeAt(parent)->children : top_;
    if (row >= static_cast<int>(list.size()))
        return {};
    return createIndex(row, 0, list[static_cast<std::size_t>(row)].get());
}

QModelIndex DirTreeModel::parent(const QModelIndex& child) const
{
    const Node* node = nodeAt(child);
    // The root has no parent node, and indexOfNode turns that into the invalid index Qt expects
    // for a top-level item.
    return node ? indexOfNode(node->parent) : QModelIndex();
}

// Counts only children that have been read, so a collapsed folder reports 0 even when hasChildren
// says true.
int DirTreeModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return static_cast<int>(top_.size());
    const Node* node = nodeAt(parent);
    return node ? static_cast<int>(node->children.size()) : 0;
}

int DirTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

bool DirTreeModel::hasChildren(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return !top_.empty();
    const Node* node = nodeAt(parent);
    // The mark lets a view offer the expand button before the children are read; waiting for real
    // rows would leave unread folders impossible to open.
    return node && (node->mark || !node->children.empty());
}

QVariant DirTreeModel::data(const QModelIndex& index, int role) const
{
    const Node* node = nodeAt(index);
    if (!node)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return node->text;
    case Qt::DecorationRole:
        return iconFor(node);
    case Qt::ToolTipRole:
        return node->path;
    default:
        return {};
    }
}

QIcon DirTreeModel::iconFor(const Node* node) const
{
    // One provider lookup per kind of place: asking the icon theme for every
    // folder would slow the expansion of large folders for identical pictures.
    if (folderIcon_.isNull()) {
        QFileIconProvider provider;
        const QStyle* style = QApplication::style();
        folderIcon_ = provider.icon(QFileIconProvider::Folder);
        if (style) {
            // The selected item shows an open folder.
            const QPixmap open = style->standardIcon(QStyle::SP_DirOpenIcon).pixmap(16, 16);
            QIcon combined;
            combined.addPixmap(folderIcon_.pixmap(16, 16), QIcon::Normal);
            combined.addPixmap(open, QIcon::Selected);
            folderIcon_ = combined;
        }
        desktopIcon_ = provider.icon(QFileIconProvider::Desktop);
        computerIcon_ = provider.icon(QFileIconProvider::Computer);
        driveIcon_ = provider.icon(QFileIconProvider::Drive);
        homeIcon_ = provider.icon(QFileInfo(QDir::homePath()));
    }
    switch (node->kind) {
    case Kind::Desktop:
        return desktopIcon_;
    case Kind::Home:
        return homeIcon_;
    case Kind::Computer:
        return computerIcon_;
    case Kind::FileSystemRoot:
    case Kind::Volume:
        return driveIcon_;
    case Kind::Folder:
        break;
    }
    return folderIcon_;
}
