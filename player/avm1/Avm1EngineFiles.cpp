// Files next to the movie and the movie's shared objects: what a script may
// read from the movie's own folder (or through the host's Navigator), and the
// SharedObject data kept under the user's data folder.
#include "player/avm1/Avm1Engine.h"

#include "player/display/Movie.h"
#include "player/display/MovieDef.h"
#include "player/display/PlayerHost.h"

#include "player/swf/LocalFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <cstdlib>
#include <filesystem>

namespace player {

namespace {
/// Largest file a script may read from the movie's folder.
constexpr size_t kMaxMovieFileBytes = 16u << 20;
}  // namespace

std::string Avm1Engine::movieFilePath(const std::string& url)
{
    // Only files in the movie's own folder or below it; nothing from the network.
    return MovieDef::localFile(movie_.def().baseFolder, url);
}

bool Avm1Engine::readMovieFile(const std::string& url, std::string& out)
{
    if (Navigator* n = movie_.host().navigator()) {
        NavigatorRequest r;
        r.url = url;
        return n->fetch(r, out);
    }
    const std::string path = movieFilePath(url);
    std::vector<uint8_t> bytes;
    if (path.empty() || !readRegularFile(path, kMaxMovieFileBytes, bytes)) {
        // An empty file reads as empty text; anything else is no file.
        out.clear();
        return !path.empty() && bytes.empty() && std::filesystem::is_empty(path);
    }
    out.assign(bytes.begin(), bytes.end());
    return true;
}

namespace {
// Folder of a movie's shared objects under the user's data folder.
std::filesystem::path sharedObjectFolder(const std::string& movieFolder)
{
    std::filesystem::path root;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        root = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        root = std::filesystem::path(home) / ".local" / "share";
    else
        return {};
    size_t h = std::hash<std::string>{}(movieFolder);
    char name[32];
    std::snprintf(name, sizeof name, "%016zx", h);
    return root / "Kelvane" / "SharedObjects" / name;
}
}  // namespace

namespace {

/// What one movie folder's shared objects may hold together, as the Flash
/// Player allows a site by default.
constexpr size_t kSharedObjectBudget = 100 * 1024;
constexpr const char* kSharedObjectEnding = ".sol.txt";

/// The folders and file a shared object name stands for: '/' separates
/// folders as in the Flash Player; empty, "." and ".." parts are refused.
bool sharedObjectParts(const std::string& name, std::vector<std::string>& parts)
{
    parts.clear();
    size_t at = 0;
    while (at <= name.size()) {
        const size_t slash = std::min(name.find('/', at), name.size());
        std::string part = name.substr(at, slash - at);
        if (part.empty() || part == "." || part == ".." || part.find('\0') != std::string::npos)
            return false;
        parts.push_back(std::move(part));
        at = slash + 1;
    }
    return !parts.empty() && parts.size() <= 16;
}

/// Opens the folder of a shared object below `root`, part by part, never
/// following a link; makes missing folders when `create`. -1 when refused.
int openSharedObjectFolder(const std::filesystem::path& root, const std::vector<std::string>& parts, bool create)
{
    std::error_code ec;
    if (create)
        std::filesystem::create_directories(root, ec);
    int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (size_t i = 0; fd >= 0 && i + 1 < parts.size(); ++i) {
        if (create)
            ::mkdirat(fd, parts[i].c_str(), 0700);
        const int next = ::openat(fd, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(fd);
        fd = next;
    }
    return fd;
}

/// Bytes the shared objects below `folder` take together (links not followed).
size_t sharedObjectBytes(const std::filesystem::path& folder, const std::filesystem::path& except)
{
    size_t total = 0;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_symlink(ec) || !it->is_regular_file(ec) || it->path() == except)
            continue;
        const std::string file = it->path().filename().string();
        if (file.size() > std::strlen(kSharedObjectEnding) && file.ends_with(kSharedObjectEnding))
            total += static_cast<size_t>(it->file_size(ec));
    }
    return total;
}

}  // namespace

bool Avm1Engine::loadSharedObject(const std::string& name, std::string& out)
{
    std::vector<std::string> parts;
    const std::filesystem::path dir = sharedObjectFolder(movie_.def().baseFolder);
    if (dir.empty() || !sharedObjectParts(name, parts))
        return false;
    const int folder = openSharedObjectFolder(dir, parts, false);
    if (folder < 0)
        return false;
    const std::string file = parts.back() + kSharedObjectEnding;
    const int fd = ::openat(folder, file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    ::close(folder);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<size_t>(st.st_size) <= kSharedObjectBudget;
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
        out.resize(at);
    }
    ::close(fd);
    return ok;
}

bool Avm1Engine::storeSharedObject(const std::string& name, const std::string& data)
{
    std::vector<std::string> parts;
    const std::filesystem::path dir = sharedObjectFolder(movie_.def().baseFolder);
    if (dir.empty() || !sharedObjectParts(name, parts) || data.size() > kSharedObjectBudget)
        return false;
    std::filesystem::path target = dir;
    for (const std::string& part : parts)
        target /= part;
    target += kSharedObjectEnding;
    // Every shared object of the movie's folder shares the budget.
    std::error_code ec;
    if (std::filesystem::exists(dir, ec) && sharedObjectBytes(dir, target) + data.size() > kSharedObjectBudget)
        return false;
    const int folder = openSharedObjectFolder(dir, parts, true);
    if (folder < 0)
        return false;
    // Written aside and renamed over the name: a reader never sees half a
    // file, and a link planted under the name is replaced, not written through.
    char temp[] = ".so-XXXXXX";
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        for (size_t i = 4; i < sizeof temp - 1; ++i)
            temp[i] = kLetters[static_cast<size_t>(std::rand()) % (sizeof kLetters - 1)];
        fd = ::openat(folder, temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    }
    bool ok = fd >= 0;
    size_t at = 0;
    while (ok && at < data.size()) {
        const ssize_t n = ::write(fd, data.data() + at, data.size() - at);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            at += static_cast<size_t>(n);
    }
    if (fd >= 0)
        ok = ::close(fd) == 0 && ok;
    const std::string file = parts.back() + kSharedObjectEnding;
    if (ok)
        ok = ::renameat(folder, temp, folder, file.c_str()) == 0;
    if (!ok && fd >= 0)
        ::unlinkat(folder, temp, 0);
    ::close(folder);
    return ok;
}

}  // namespace player
