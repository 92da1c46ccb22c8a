#include "player/swf/LocalFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace player {

namespace {

/// realpath(3) of an existing path; empty when it cannot be resolved.
std::string realPathOf(const std::string& path)
{
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved)
        return {};
    std::string out(resolved);
    std::free(resolved);
    return out;
}

bool isInside(const std::string& realFolder, const std::string& realPath)
{
    if (realFolder.empty() || realPath.empty())
        return false;
    if (realPath == realFolder)
        return true;
    const std::string prefix = realFolder.back() == '/' ? realFolder : realFolder + "/";
    return realPath.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

int openRegularFile(const std::string& path)
{
    if (path.empty())
        return -1;
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    // Regular files never block; reads go on in the ordinary mode.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

bool readRegularFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out)
{
    out.clear();
    const int fd = openRegularFile(path);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && st.st_size > 0 && static_cast<uint64_t>(st.st_size) <= maxBytes;
    if (ok) {
        out.resize(static_cast<size_t>(st.st_size));
        size_t at = 0;
        while (at < out.size()) {
            const ssize_t n = ::read(fd, out.data() + at, out.size() - at);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            at += static_cast<size_t>(n);
        }
        // A file that shrank while it was read keeps what was there.
        out.resize(at);
        ok = at > 0;
    }
    ::close(fd);
    if (!ok)
        out.clear();
    return ok;
}

bool pathInsideFolder(const std::string& folder, const std::string& path)
{
    return isInside(realPathOf(folder), realPathOf(path));
}

std::string fileInsideFolder(const std::string& folder, const std::string& url)
{
    if (folder.empty() || url.empty() || url.find(':') != std::string::npos || url[0] == '/' || url[0] == '\\')
        return {};
    const std::string relative = url.substr(0, url.find_first_of("?#"));
    if (relative.empty() || relative.find('\0') != std::string::npos)
        return {};
    const std::filesystem::path rel(relative);
    for (const auto& part : rel)
        if (part == "..")
            return {};
    const std::string realFolder = realPathOf(folder);
    const std::string real = realPathOf((std::filesystem::path(folder) / rel).string());
    if (!isInside(realFolder, real) || real == realFolder)
        return {};
    struct stat st {};
    if (::stat(real.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    return real;
}

}  // namespace player
