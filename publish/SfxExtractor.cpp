#include "publish/SfxExtractor.h"

#include "publish/PrintableName.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace publish {

namespace {

bool Fail(std::string* error, std::string message)
{
    if (error)
        *error = std::move(message);
    return false;
}

bool WriteAll(int fd, const char* data, std::size_t count)
{
    while (count > 0) {
        ssize_t put = ::write(fd, data, count);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        data += put;
        count -= static_cast<std::size_t>(put);
    }
    return true;
}

// A new, hidden file of the folder for the bytes of one packed file, created
// exclusively so that nothing already there is opened. Its name is not made
// from the packed name, which may already be as long as a name can be.
int CreateTemporary(int dirFd, std::string& name)
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device seed;
    std::mt19937 pick(seed());
    std::uniform_int_distribution<std::size_t> letter(0, sizeof kLetters - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = ".kvextract-";
        for (int i = 0; i < 6; ++i)
            name += kLetters[letter(pick)];
        const int fd
            = ::openat(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

bool ExtractOne(const ByteSource& package, const SfxPackedFile& file, int dirFd, std::string* error)
{
    if (!IsSafePackedName(file.name))
        return Fail(error,
            "refused the packed name \"" + PrintableName(file.name) + "\": it is not a plain file name");
    const std::uint64_t end = static_cast<std::uint64_t>(file.offset) + file.size;
    if (end > package.Size())
        return Fail(error, "refused \"" + PrintableName(file.name) + "\": its body lies outside the package");

    // The bytes go to a new file that is then renamed over the name: whatever
    // was planted under that name (a symbolic link, or a hard link sharing its
    // contents with a file elsewhere) is replaced, never opened or written through.
    struct stat st { };
    if (::fstatat(dirFd, file.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode))
        return Fail(error,
            "cannot write \"" + PrintableName(file.name) + "\": something other than a file has that name");
    std::string temporary;
    const int fd = CreateTemporary(dirFd, temporary);
    if (fd < 0)
        return Fail(error, "cannot create \"" + PrintableName(file.name) + "\": " + std::strerror(errno));

    char buffer[64 * 1024];
    std::uint64_t at = file.offset;
    bool ok = true;
    while (ok && at < end) {
        const std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof buffer, end - at));
        if (!package.ReadAt(at, buffer, chunk)) {
            Fail(error, "cannot read \"" + PrintableName(file.name) + "\" from the package");
            ok = false;
        } else if (!WriteAll(fd, buffer, chunk)) {
            Fail(error, "cannot write \"" + PrintableName(file.name) + "\": " + std::strerror(errno));
            ok = false;
        }
        at += chunk;
    }
    if (::close(fd) != 0 && ok) {
        Fail(error, "cannot write \"" + PrintableName(file.name) + "\": " + std::strerror(errno));
        ok = false;
    }
    if (ok && ::renameat(dirFd, temporary.c_str(), dirFd, file.name.c_str()) != 0) {
        Fail(error, "cannot put \"" + PrintableName(file.name) + "\" in place: " + std::strerror(errno));
        ok = false;
    }
    if (!ok)
        ::unlinkat(dirFd, temporary.c_str(), 0);
    return ok;
}

} // namespace

bool ExtractSfxFiles(const ByteSource& package, const std::vector<SfxPackedFile>& files,
    const std::string& folder, std::string* error)
{
    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return Fail(error, "cannot open the folder \"" + folder + "\": " + std::strerror(errno));
    bool ok = true;
    for (const SfxPackedFile& file : files) {
        if (!ExtractOne(package, file, dirFd, error)) {
            ok = false;
            break;
        }
    }
    ::close(dirFd);
    return ok;
}

} // namespace publish
