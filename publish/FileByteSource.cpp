#include "publish/FileByteSource.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace publish {

FileByteSource::~FileByteSource()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool FileByteSource::Open(const std::string& path, std::string* error)
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
        size_ = 0;
    }
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (error)
            *error = std::strerror(errno);
        return false;
    }
    struct stat st { };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (error)
            *error = S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "not a regular file";
        ::close(fd);
        return false;
    }
    fd_ = fd;
    size_ = static_cast<std::uint64_t>(st.st_size);
    return true;
}

bool FileByteSource::ReadAt(std::uint64_t offset, void* out, std::size_t count) const
{
    if (fd_ < 0 || offset > size_ || count > size_ - offset)
        return false;
    auto* dst = static_cast<char*>(out);
    while (count > 0) {
        ssize_t got = ::pread(fd_, dst, count, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false; // an error, or the file became shorter since it was opened
        dst += got;
        offset += static_cast<std::uint64_t>(got);
        count -= static_cast<std::size_t>(got);
    }
    return true;
}

} // namespace publish
