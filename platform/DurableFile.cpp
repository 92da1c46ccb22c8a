#include "platform/DurableFile.h"

#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

std::string folderOf(const std::string& path)
{
    std::string::size_type slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path)
{
    std::string::size_type slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Temporary files of `name` are "." + name + "." + mkostemp's six letters
// and digits; nothing else is ever taken for one.
bool isTemporaryOf(const std::string& entry, const std::string& name)
{
    const size_t head = name.size() + 2;
    if (entry.size() != head + 6 || entry[0] != '.' || entry.compare(1, name.size(), name) != 0
        || entry[head - 1] != '.')
        return false;
    for (size_t i = head; i < entry.size(); ++i) {
        const char c = entry[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// A writer holds a lock on its temporary file from creating it until it is
// renamed, and the lock goes with its process. A file left by a writer that
// was killed is unlocked; one that is also older than this cannot be one a
// writer has just created and not locked yet.
constexpr time_t kStaleAfterSeconds = 60;

// Removes the temporary files of `name` in `folder` left behind by writers that
// did not finish: regular files of the pattern, unlocked and not written to for
// a minute. Anything else is left alone; failures only leave files in place.
void removeStaleTemporaries(const std::string& folder, const std::string& name)
{
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return;
    DIR* dir = ::fdopendir(dirFd);
    if (!dir) {
        ::close(dirFd);
        return;
    }
    const time_t now = ::time(nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string entryName = entry->d_name;
        if (!isTemporaryOf(entryName, name))
            continue;
        // Opened for writing without changing it: an exclusive lock needs that
        // on file systems that lock by byte ranges.
        const int fd
            = ::openat(dirFd, entryName.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st {};
        struct stat named {};
        // Removed while locked, and only while the name is still this file.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && now - st.st_mtime > kStaleAfterSeconds
            && ::flock(fd, LOCK_EX | LOCK_NB) == 0
            && ::fstatat(dirFd, entryName.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0
            && named.st_dev == st.st_dev && named.st_ino == st.st_ino)
            ::unlinkat(dirFd, entryName.c_str(), 0);
        ::close(fd);
    }
    ::closedir(dir);  // closes dirFd too
}

int writeAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return 0;
}

}  // namespace

int WriteFileDurably(const std::string& path, const std::string& contents, unsigned mode)
{
    const std::string folder = folderOf(path);
    // The temporary file is hidden and in the same folder, so that the rename
    // stays on one file system and is atomic.
    removeStaleTemporaries(folder, nameOf(path));
    std::string pattern = folder + "/." + nameOf(path) + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return errno;
    // Locked while in use, so that no other writer takes it for a stale one;
    // the second descriptor keeps the lock until the rename is done.
    ::flock(fd, LOCK_EX | LOCK_NB);
    const int keeper = ::dup(fd);
    int error = writeAll(fd, contents.data(), contents.size());
    if (error == 0 && ::fchmod(fd, mode) != 0)
        error = errno;
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(name.data(), path.c_str()) != 0)
        error = errno;
    if (error != 0)
        ::unlink(name.data());
    if (keeper >= 0)
        ::close(keeper);
    if (error != 0)
        return error;
    // The rename itself lives in the folder: flush it too, or a crash right
    // after could bring back the old file.
    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return 0;
}

int ReadWholeFile(const std::string& path, std::string& contents, size_t limit)
{
    contents.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    char buffer[16384];
    int error = 0;
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            break;
        }
        if (n == 0)
            break;
        if (contents.size() + static_cast<size_t>(n) > limit) {
            error = EFBIG;
            break;
        }
        contents.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    if (error != 0)
        contents.clear();
    return error;
}

FolderLock::FolderLock(const std::string& folder)
{
    fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) {
        error_ = errno;
        return;
    }
    while (::flock(fd_, LOCK_EX) != 0) {
        if (errno == EINTR)
            continue;
        error_ = errno;
        ::close(fd_);
        fd_ = -1;
        return;
    }
}

FolderLock::~FolderLock()
{
    if (fd_ >= 0)
        ::close(fd_);  // closing releases the lock
}

}  // namespace platform
