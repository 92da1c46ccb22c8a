#include "publish/SfxSourceFiles.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace publish {

namespace {

class DiskSourceFile : public SfxSourceFile {
public:
    explicit DiskSourceFile(int fd)
        : fd_(fd)
    {
    }
    ~DiskSourceFile() override { ::close(fd_); }

    std::uint64_t Length() override
    {
        struct stat st { };
        return ::fstat(fd_, &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
    }

    std::size_t Read(void* out, std::size_t count) override
    {
        for (;;) {
            ssize_t got = ::read(fd_, out, count);
            if (got < 0 && errno == EINTR)
                continue;
            return got > 0 ? static_cast<std::size_t>(got) : 0;
        }
    }

private:
    int fd_;
};

class DiskSourceFiles : public SfxSourceFiles {
public:
    std::unique_ptr<SfxSourceFile> Open(const std::string& path) override
    {
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return nullptr;
        struct stat st { };
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return nullptr;
        }
        return std::make_unique<DiskSourceFile>(fd);
    }
};

} // namespace

SfxSourceFiles& SfxSourceFiles::Disk()
{
    static DiskSourceFiles disk;
    return disk;
}

} // namespace publish
