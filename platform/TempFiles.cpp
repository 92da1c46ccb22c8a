#include "platform/TempFiles.h"

#include <QDir>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

std::string GetTempPath()
{
    // A TMPDIR that names no folder would leave temporary files nowhere (Qt then
    // answers with the bare root): the system's own temporary folder stands in.
    std::string path = QDir::tempPath().toStdString();
    if (path.empty() || path == "/" || !QFileInfo(QString::fromStdString(path)).isDir())
        path = "/tmp";
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

std::string GetTempFileName(const std::string& folder, const std::string& prefix)
{
    std::string dir = folder;
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    const std::string head = prefix.substr(0, 3);
    // Start from a value that differs between processes and runs; O_EXCL makes
    // the claim atomic, so a taken name just moves on to the next number.
    static std::atomic<unsigned> counter{0};
    unsigned seed = static_cast<unsigned>(getpid()) * 2654435761u
        ^ static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count());
    for (int attempt = 0; attempt < 65536; ++attempt) {
        unsigned number = (seed + counter.fetch_add(1)) & 0xFFFFu;
        if (number == 0)
            continue;
        char hex[8];
        std::snprintf(hex, sizeof hex, "%X", number);
        std::string path = dir + head + hex + ".tmp";
        int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        if (errno != EEXIST)
            return {};
    }
    return {};
}

}  // namespace platform
