#include "programs/PackageInstall.h"

#include "platform/SystemDir.h"
#include "publish/DesktopWallpaper.h"
#include "publish/LocalInstallPlaces.h"
#include "publish/PathParts.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kPageIndex = 2;
constexpr std::size_t kPreviewIndex = 3;

bool Fail(std::string* error, const std::string& message)
{
    if (error)
        *error = message;
    return false;
}

InstallOutcome Refused(const std::string& message)
{
    InstallOutcome out;
    out.message = message;
    return out;
}

bool WriteAll(int fd, const char* data, std::size_t count)
{
    while (count > 0) {
        const ssize_t put = ::write(fd, data, count);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        data += put;
        count -= static_cast<std::size_t>(put);
    }
    return true;
}

// A file name made of the package's name and an extension must still be one
// plain name of a length the file system takes.
bool IsUsableName(const std::string& name, const std::string& extension)
{
    return publish::IsValidInstallName(name) && name.size() + extension.size() <= 255;
}

} // namespace

bool WriteRange(const publish::ByteSource& source, std::uint64_t offset, std::uint64_t size,
    const std::string& path, unsigned mode, std::string* error)
{
    if (offset > source.Size() || size > source.Size() - offset)
        return Fail(error, "the packed file lies outside the package");
    std::string temporary = publish::FolderOf(path) + ".kvinstall-XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return Fail(error, "cannot write into \"" + publish::FolderOf(path) + "\": " + std::strerror(errno));
    char buffer[64 * 1024];
    bool ok = true;
    std::string why;
    for (std::uint64_t at = 0; ok && at < size;) {
        const std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof buffer, size - at));
        if (!source.ReadAt(offset + at, buffer, chunk)) {
            why = "cannot read the package";
            ok = false;
        } else if (!WriteAll(fd, buffer, chunk)) {
            why = std::string("cannot write \"") + path + "\": " + std::strerror(errno);
            ok = false;
        }
        at += chunk;
    }
    if (ok && (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0)) {
        why = std::string("cannot write \"") + path + "\": " + std::strerror(errno);
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        why = std::string("cannot write \"") + path + "\": " + std::strerror(errno);
        ok = false;
    }
    if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) {
        why = std::string("cannot put \"") + path + "\" in place: " + std::strerror(errno);
        ok = false;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        return Fail(error, why);
    }
    return true;
}

InstallOutcome InstallScreenSaver(const InstallerPackage& package)
{
    const std::string& name = package.settings().name;
    if (!package.IsScreenSaver())
        return Refused("the package is not a screen saver");
    if (!IsUsableName(name, ".scr"))
        return Refused("the screen saver's name \"" + name + "\" is not a valid file name");
    InstallOutcome out;
    out.installed = publish::ScreenSaverPath(name);
    // The screen saver is the package itself: host, movie and settings.
    if (!WriteRange(package.source(), 0, package.source().Size(), out.installed, 0755, &out.message))
        return out;
    out.ok = true;
    return out;
}

InstallOutcome InstallDesktop(const InstallerPackage& package, const publish::ProcessStarter& start)
{
    const std::string& name = package.settings().name;
    const auto& files = package.files();
    if (!package.IsDesktop())
        return Refused("the package is not an active desktop");
    if (files.size() <= kPreviewIndex)
        return Refused("the package lacks the desktop page or its preview picture");
    if (!IsUsableName(name, ".htm"))
        return Refused("the desktop's name \"" + name + "\" is not a valid file name");

    const std::string wallpaper = publish::WallpaperFolder();
    const std::string folder = wallpaper + name;
    if (!platform::MakeDirectories(folder))
        return Refused("cannot create the folder \"" + folder + "\"");
    // Packed names were checked as plain file names when the table was read.
    const publish::SfxPackedFile& movie = files[InstallerPackage::kMovieIndex];
    const publish::SfxPackedFile& page = files[kPageIndex];
    const publish::SfxPackedFile& preview = files[kPreviewIndex];
    const std::string movieName = publish::BaseNameOf(movie.name) + ".swf";
    if (movieName.size() > 255)
        return Refused("the movie's name is too long");

    InstallOutcome out;
    out.installed = wallpaper + name + ".htm";
    const publish::ByteSource& source = package.source();
    if (!WriteRange(source, page.offset, page.size, out.installed, 0644, &out.message)
        || !WriteRange(source, movie.offset, movie.size, folder + "/" + movieName, 0644, &out.message)
        || !WriteRange(source, preview.offset, preview.size, folder + "/" + preview.name, 0644, &out.message))
        return out;
    // The page's player is this very program, without the package behind it.
    const std::string player = publish::DesktopPlayerPath();
    if (!WriteRange(source, 0, package.HostLength(), player, 0755, &out.message))
        return out;
    if (!publish::SetDesktopPage(out.installed, start)) {
        out.message = "the desktop page was installed, but its player could not be started";
        return out;
    }
    out.ok = true;
    return out;
}
