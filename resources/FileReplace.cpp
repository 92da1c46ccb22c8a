#include "resources/FileReplace.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace resources {

bool ReplaceFileContents(const std::string& path, const void* data, std::size_t size)
{
    if (path.empty() || path.back() == '/')
        return false;
    const std::size_t slash = path.rfind('/');
    std::string temp
        = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + ".kvnew-XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return false;
    // A fixed mode rather than one worked out from the umask: reading the umask
    // means setting it, which would race with files other threads create.
    bool ok = ::fchmod(fd, 0644) == 0;
    const char* at = static_cast<const char*>(data);
    while (ok && size > 0) {
        ssize_t put = ::write(fd, at, size);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            ok = false;
            break;
        }
        at += put;
        size -= static_cast<std::size_t>(put);
    }
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}

} // namespace resources
