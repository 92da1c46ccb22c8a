#include "browse/ShellFolder.h"

#include <QDir>
#include <QStandardPaths>
#include <QStorageInfo>

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string homePath()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir)
        return pw->pw_dir;
    return "/";
}

std::string withoutTrailingSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The user's desktop folder when it exists.
std::string desktopPath()
{
    std::string path = QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)).toStdString();
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return {};
    return withoutTrailingSlash(path);
}

std::string joinPath(const std::string& folder, const std::string& name)
{
    return folder == "/" ? "/" + name : folder + "/" + name;
}

bool isDirectoryEntry(const std::string& folder, const dirent* entry)
{
    if (entry->d_type == DT_DIR)
        return true;
    if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN)
        return false;
    struct stat st {};
    return ::stat(joinPath(folder, entry->d_name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Sub-folders of a file-system folder in the order the file system gives them.
std::vector<ShellItemId> folderChildren(const std::string& folder, bool includeHidden, bool firstOnly)
{
    std::vector<ShellItemId> children;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return children;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        if (!includeHidden && name.front() == '.')
            continue;
        if (!isDirectoryEntry(folder, entry))
            continue;
        children.push_back(ShellItemId{ShellItemId::Kind::Folder, name, {}});
        if (firstOnly)
            break;
    }
    ::closedir(dir);
    return children;
}

// Removable volumes are those the desktop mounts for the user.
std::vector<ShellItemId> removableVolumes()
{
    std::vector<ShellItemId> volumes;
    for (const QStorageInfo& info : QStorageInfo::mountedVolumes()) {
        const QString root = info.rootPath();
        if (!info.isValid() || !(root.startsWith("/media/") || root.startsWith("/run/media/")))
            continue;
        QString label = info.name();
        if (label.isEmpty())
            label = QDir(root).dirName();
        volumes.push_back(ShellItemId{ShellItemId::Kind::Volume, QFile::encodeName(root).toStdString(),
            label.toStdString()});
    }
    return volumes;
}

bool canOpenFolder(const std::string& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

}  // namespace

ShellIdList JoinIds(const ShellIdList& parent, const ShellIdList& child)
{
    ShellIdList joined = parent;
    joined.insert(joined.end(), child.begin(), child.end());
    return joined;
}

std::string ShellPathFromIdList(const ShellIdList& absolute)
{
    std::string path = absolute.empty() ? desktopPath() : std::string();
    bool first = true;
    for (const ShellItemId& item : absolute) {
        switch (item.kind) {
        case ShellItemId::Kind::Home:
            path = homePath();
            break;
        case ShellItemId::Kind::Computer:
            path.clear();
            break;
        case ShellItemId::Kind::FileSystemRoot:
            path.assign(1, '/');
            break;
        case ShellItemId::Kind::Volume:
            path = item.name;
            break;
        case ShellItemId::Kind::Folder:
            if (first)
                path = desktopPath();  // a folder on the desktop
            if (path.empty() || item.name.empty() || item.name.find('/') != std::string::npos || item.name == "."
                || item.name == "..")
                return {};
            path = joinPath(path, item.name);
            break;
        }
        first = false;
    }
    return path;
}

std::string ShellDisplayName(const ShellIdList& absolute)
{
    if (absolute.empty())
        return "Desktop";
    const ShellItemId& item = absolute.back();
    switch (item.kind) {
    case ShellItemId::Kind::Home:
        return "Home";
    case ShellItemId::Kind::Computer:
        return "Computer";
    case ShellItemId::Kind::FileSystemRoot:
        return "File System (/)";
    case ShellItemId::Kind::Volume:
        return item.label + " (" + item.name + ")";
    case ShellItemId::Kind::Folder:
        return item.name;
    }
    return {};
}

std::shared_ptr<ShellFolder> ShellFolder::Desktop()
{
    return std::shared_ptr<ShellFolder>(new ShellFolder({}));
}

std::shared_ptr<ShellFolder> ShellFolder::FromIdList(ShellIdList absolute)
{
    return std::shared_ptr<ShellFolder>(new ShellFolder(std::move(absolute)));
}

std::shared_ptr<ShellFolder> ShellFolder::BindToObject(const ShellIdList& relative) const
{
    ShellIdList absolute = JoinIds(idList_, relative);
    if (!relative.empty()) {
        const ShellItemId::Kind last = relative.back().kind;
        const std::string path = ShellPathFromIdList(absolute);
        if (last != ShellItemId::Kind::Computer && (path.empty() || !canOpenFolder(path)))
            return nullptr;
    }
    return std::shared_ptr<ShellFolder>(new ShellFolder(std::move(absolute)));
}

std::vector<ShellItemId> ShellFolder::EnumFolders(bool includeHidden) const
{
    if (idList_.empty()) {
        std::vector<ShellItemId> items{{ShellItemId::Kind::Home, {}, {}}, {ShellItemId::Kind::Computer, {}, {}}};
        const std::string desktop = desktopPath();
        if (!desktop.empty() && desktop != withoutTrailingSlash(homePath())) {
            std::vector<ShellItemId> folders = folderChildren(desktop, includeHidden, false);
            items.insert(items.end(), folders.begin(), folders.end());
        }
        return items;
    }
    if (idList_.back().kind == ShellItemId::Kind::Computer) {
        std::vector<ShellItemId> items{{ShellItemId::Kind::FileSystemRoot, {}, {}}};
        std::vector<ShellItemId> volumes = removableVolumes();
        items.insert(items.end(), volumes.begin(), volumes.end());
        return items;
    }
    const std::string folder = path();
    return folder.empty() ? std::vector<ShellItemId>{} : folderChildren(folder, includeHidden, false);
}

bool ShellFolder::HasSubFolders(const ShellItemId& child) const
{
    if (child.kind == ShellItemId::Kind::Computer)
        return true;
    const std::string folder = ShellPathFromIdList(JoinIds(idList_, {child}));
    return !folder.empty() && !folderChildren(folder, true, true).empty();
}
