#include "publish/StandAlonePlayer.h"

#include "publish/PlayerTrailer.h"
#include "resources/EmbeddedFiles.h"
#include "resources/ResourceIds.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace publish {

namespace {

bool WriteAll(int fd, const void* data, std::size_t count)
{
    const char* at = static_cast<const char*>(data);
    while (count > 0) {
        const ssize_t put = ::write(fd, at, count);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        at += put;
        count -= static_cast<std::size_t>(put);
    }
    return true;
}

// The whole movie, or nothing when it cannot be read in full or its length
// does not fit the trailer's 32-bit field.
bool ReadMovie(const std::string& path, std::vector<std::uint8_t>& bytes)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0
        && static_cast<std::uint64_t>(st.st_size) <= 0xFFFFFFFFu;
    if (ok) {
        bytes.resize(static_cast<std::size_t>(st.st_size));
        std::size_t got = 0;
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += static_cast<std::size_t>(n);
        }
        ok = got == bytes.size();
    }
    ::close(fd);
    return ok;
}

} // namespace

bool WriteStandAlonePlayer(const std::string& moviePath, const std::string& directory, const std::string& name)
{
    const auto program = resources::FindEmbeddedFile(resources::kTypeExe, resources::kProjectorId);
    if (!program)
        return false;
    std::vector<std::uint8_t> movie;
    if (!ReadMovie(moviePath, movie))
        return false;

    const std::string target = directory + name + ".exe";
    std::string temporary = directory + ".kvplayer-XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    std::uint8_t trailer[kPlayerTrailerSize];
    WritePlayerTrailer(static_cast<std::uint32_t>(movie.size()), trailer);
    bool ok = WriteAll(fd, program->data(), program->size()) && WriteAll(fd, movie.data(), movie.size())
        && WriteAll(fd, trailer, sizeof trailer) && ::fchmod(fd, 0755) == 0 && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok)
        ::unlink(temporary.c_str());
    return ok;
}

} // namespace publish
