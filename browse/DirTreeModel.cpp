#include "browse/DirTreeModel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileIconProvider>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QStyle>

#include <algorithm>

#include <dirent.h>
#include <sys/stat.h>

struct DirTreeModel::Node {
    Item item = 0;
    Kind kind = Kind::Folder;
    QString text;
    QString path;  // empty for a virtual folder
    bool mark = false;  // has-children mark
    bool loaded = false;
    int row = 0;
    Node* parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;
};

namespace {

QString joinPath(const QString& folder, const QString& name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// True when a directory entry names a folder, following links (a link to a
// folder is shown as the folder it leads to).
bool entryIsFolder(const QByteArray& folder, const dirent* entry)
{
    if (entry->d_type == DT_DIR)
        return true;
    if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN)
        return false;
    QByteArray full = folder;
    if (!full.endsWith('/'))
        full += '/';
    full += entry->d_name;
    struct stat st {};
    return ::stat(full.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isDotEntry(const char* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Reads the names of the sub-folders of `path`; false when it cannot be opened.
bool subFolderNames(const QString& path, QStringList& names)
{
    const QByteArray native = QFile::encodeName(path);
    DIR* dir = ::opendir(native.constData());
    if (!dir)
        return false;
    while (const dirent* entry = ::readdir(dir)) {
        if (isDotEntry(entry->d_name))
            continue;
        if (entryIsFolder(native, entry))
            names.append(QFile::decodeName(entry->d_name));
    }
    ::closedir(dir);
    return true;
}

QString desktopFolder()
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (desktop.isEmpty() || !QFileInfo(desktop).isDir())
        return {};
    return QDir::cleanPath(desktop);
}

}  // namespace

DirTreeModel::DirTreeModel(QObject* parent)
    : QAbstractItemModel(parent)
    , volumes_(&DirTreeModel::mountedRemovableVolumes)
{
}

DirTreeModel::~DirTreeModel() = default;

void DirTreeModel::setVolumeSource(VolumeSource source)
{
    volumes_ = source ? std::move(source) : VolumeSource(&DirTreeModel::mountedRemovableVolumes);
}

QList<DirTreeModel::Volume> DirTreeModel::mountedRemovableVolumes()
{
    QList<Volume> out;
    for (const QStorageInfo& info : QStorageInfo::mountedVolumes()) {
        const QString root = info.rootPath();
        if (!info.isValid() || !info.isReady())
            continue;
        if (!root.startsWith(QLatin1String("/media/")) && !root.startsWith(QLatin1String("/run/media/")))
            continue;
        QString label = info.name();
        if (label.isEmpty())
            label = QFileInfo(root).fileName();
        out.append({label, root});
    }
    return out;
}

bool DirTreeModel::HasSubFolders(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    DIR* dir = ::opendir(native.constData());
    if (!dir)
        return false;
    bool found = false;
    while (const dirent* entry = ::readdir(dir)) {
        if (!isDotEntry(entry->d_name) && entryIsFolder(native, entry)) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

std::unique_ptr<DirTreeModel::Node> DirTreeModel::makeNode(Kind kind, const QString& text, const QString& path,
    Node* parent)
{
    auto node = std::make_unique<Node>();
    node->item = nextItem_++;
    node->kind = kind;
    node->text = text;
    node->path = path;
    node->parent = parent;
    switch (kind) {
    case Kind::Desktop:
    case Kind::Computer:
        node->mark = true;  // "Home" and the file system always lie below them
        break;
    default:
        node->mark = HasSubFolders(path);
        break;
    }
    return node;
}

bool DirTreeModel::InsertRoot()
{
    if (!top_.empty())
        return false;
    auto root = makeNode(Kind::Desktop, tr("Desktop"), desktopFolder(), nullptr);
    beginInsertRows({}, 0, 0);
    live_[root->item] = root.get();
    top_.push_back(std::move(root));
    endInsertRows();
    return true;
}

QModelIndex DirTreeModel::rootIndex() const
{
    return top_.empty() ? QModelIndex() : createIndex(0, 0, top_.front().get());
}

bool DirTreeModel::readChildren(Node* node, std::vector<std::unique_ptr<Node>>& out)
{
    QStringList names;
    switch (node->kind) {
    case Kind::Desktop:
        out.push_back(makeNode(Kind::Home, tr("Home"), QDir::cleanPath(QDir::homePath()), node));
        out.push_back(makeNode(Kind::Computer, tr("Computer"), {}, node));
        if (!node->path.isEmpty())
            subFolderNames(node->path, names);  // a desktop that cannot be read still shows the two places
        break;
    case Kind::Computer:
        out.push_back(makeNode(Kind::FileSystemRoot, QStringLiteral("File System (/)"), QStringLiteral("/"), node));
        for (const Volume& v : volumes_())
            out.push_back(makeNode(Kind::Volume, QStringLiteral("%1 (%2)").arg(v.label, v.mountPoint),
                QDir::cleanPath(v.mountPoint), node));
        break;
    default:
        if (!subFolderNames(node->path, names))
            return false;
        break;
    }
    for (const QString& name : names)
        out.push_back(makeNode(Kind::Folder, name, joinPath(node->path, name), node));
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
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
    if (!children.empty())
        beginInsertRows(index, 0, static_cast<int>(children.size()) - 1);
    node->children = std::move(children);
    for (std::size_t i = 0; i < node->children.size(); ++i) {
        node->children[i]->row = static_cast<int>(i);
        live_[node->children[i]->item] = node->children[i].get();
    }
    node->loaded = true;
    if (!node->children.empty())
        endInsertRows();
    return true;
}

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
    node->loaded = false;
}

bool DirTreeModel::childrenLoaded(const QModelIndex& index) const
{
    const Node* node = nodeAt(index);
    return node && node->loaded;
}

DirTreeModel::Node* DirTreeModel::nodeAt(const QModelIndex& index) const
{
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

QModelIndex DirTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0)
        return {};
    const auto& list = parent.isValid() ? nodeAt(parent)->children : top_;
    if (row >= static_cast<int>(list.size()))
        return {};
    return createIndex(row, 0, list[static_cast<std::size_t>(row)].get());
}

QModelIndex DirTreeModel::parent(const QModelIndex& child) const
{
    const Node* node = nodeAt(child);
    return node ? indexOfNode(node->parent) : QModelIndex();
}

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
