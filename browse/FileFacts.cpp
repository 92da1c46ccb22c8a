/*
 * Turns one statx result into a file record and splits its path into parts. Read makes the lookup
 * itself and passes the result to Fill, which a caller with a result at hand can use directly.
 * Only the joined path is stored; the part methods cut it anew on each call.
 */
#include "browse/FileFacts.h"

#include <fcntl.h>
#include <sys/stat.h>

bool FileFacts::Read(const std::string& fullPath, int tag_)
{
    tag = tag_;
    struct statx facts {};
    if (::statx(AT_FDCWD, fullPath.c_str(), AT_STATX_SYNC_AS_STAT, STATX_BASIC_STATS | STATX_BTIME, &facts) != 0)
        return false;
    const std::string::size_type slash = fullPath.find_last_of('/');
    // The slash stays with the folder: "/a/b.swf" gives "/a/" and "b.swf". Fill joins the two
    // without adding a separator.
    const std::string folder = slash == std::string::npos ? std::string() : fullPath.substr(0, slash + 1);
    Fill(folder, slash == std::string::npos ? fullPath : fullPath.substr(slash + 1), facts, tag_);
    return true;
}

void FileFacts::Fill(const std::string& folderText, const std::string& name, const struct statx& facts, int tag_)
{
    tag = tag_;
    path = folderText + name;
    uint32_t bits = 0;
    if (S_ISDIR(facts.stx_mode))
        bits |= kDirectory;
    else
        bits |= kArchive;
    // Looks only at the owner's write bit, not at whether this process may write the file.
    if ((facts.stx_mode & S_IWUSR) == 0)
        bits |= kReadOnly;
    if (!name.empty() && name.front() == '.')
        bits |= kHidden;
    attributes = bits;
    size = facts.stx_size;
    // File systems that do not record a birth time give the last status change.
    created = (facts.stx_mask & STATX_BTIME) ? facts.stx_btime.tv_sec : facts.stx_ctime.tv_sec;
    lastAccess = facts.stx_atime.tv_sec;
    lastWrite = facts.stx_mtime.tv_sec;
}

namespace {

// Where the last component of `path` starts.
std::string::size_type lastComponent(const std::string& path)
{
    const std::string::size_type slash = path.find_last_of('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

// Where the extension of `path` starts: its last component's last '.', or the end.
std::string::size_type extensionStart(const std::string& path)
{
    const std::string::size_type dot = path.find_last_of('.');
    // A dot in a folder name does not count: in "/a.b/c" it lies at 2, before the last component
    // at 5, so the extension is empty.
    return dot == std::string::npos || dot < lastComponent(path) ? path.size() : dot;
}

}  // namespace

std::string FileFacts::Drive() const
{
    return std::string();
}

std::string FileFacts::Folder() const
{
    return path.substr(0, lastComponent(path));
}

std::string FileFacts::BaseName() const
{
    const std::string::size_type start = lastComponent(path);
    // For a name such as ".swf" both positions coincide, so the base name is empty and the whole
    // name is the extension.
    return path.substr(start, extensionStart(path) - start);
}

std::string FileFacts::Extension() const
{
    return path.substr(extensionStart(path));
}
