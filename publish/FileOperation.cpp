#include "publish/FileOperation.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace publish {

void CFileOperation::Append(std::vector<char>& list, std::size_t& used, const std::string& path)
{
    // Room for the path, its NUL and the list's closing NUL.
    const std::size_t needed = used + path.size() + 2;
    if (list.size() < needed)
        list.resize(needed);
    std::memcpy(list.data() + used, path.data(), path.size());
    used += path.size();
    list[used++] = '\0';
    list[used] = '\0';
}

std::vector<std::string> CFileOperation::Split(const std::vector<char>& list)
{
    std::vector<std::string> paths;
    std::size_t at = 0;
    while (at < list.size() && list[at] != '\0') {
        const char* start = list.data() + at;
        std::size_t length = ::strnlen(start, list.size() - at);
        paths.emplace_back(start, length);
        at += length + 1;
    }
    return paths;
}

int CFileOperation::Copy()
{
    aborted_ = false;
    function_ = FO_COPY;
    const std::vector<std::string> sources = Split(sources_);
    const std::vector<std::string> targets = Split(targets_);
    if (sources.empty() || targets.empty())
        return EINVAL;

    struct stat st { };
    const bool intoFolder
        = targets.size() == 1 && ::stat(targets[0].c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    if (!intoFolder && targets.size() != sources.size())
        return EINVAL;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        std::string target = targets[intoFolder ? 0 : i];
        if (intoFolder) {
            const std::size_t slash = sources[i].rfind('/');
            if (target.back() != '/')
                target += '/';
            target += slash == std::string::npos ? sources[i] : sources[i].substr(slash + 1);
        }
        if (int error = ReplaceCopyFile(sources[i], target); error != 0)
            return error;
    }
    return 0;
}

int ReplaceCopyFile(const std::string& source, const std::string& target)
{
    int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return errno;
    struct stat st { };
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        int error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(in);
        return error;
    }

    const std::size_t slash = target.rfind('/');
    std::string temp
        = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + ".kvcopy-XXXXXX";
    int out = ::mkstemp(temp.data());
    if (out < 0) {
        int error = errno;
        ::close(in);
        return error;
    }

    int error = 0;
    char buffer[64 * 1024];
    for (;;) {
        ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = errno;
            break;
        }
        if (got == 0)
            break;
        for (ssize_t done = 0; done < got;) {
            ssize_t put = ::write(out, buffer + done, static_cast<std::size_t>(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put < 0) {
                error = errno;
                break;
            }
            done += put;
        }
        if (error)
            break;
    }
    ::close(in);
    if (!error && ::fchmod(out, st.st_mode & 0777) != 0)
        error = errno;
    if (!error && ::fsync(out) != 0)
        error = errno;
    if (::close(out) != 0 && !error)
        error = errno;
    if (!error && ::rename(temp.c_str(), target.c_str()) != 0)
        error = errno;
    if (error)
        ::unlink(temp.c_str());
    return error;
}

} // namespace publish
