#include "publish/SfxPackage.h"

#include "platform/TempFiles.h"
#include "publish/FileOperation.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace publish {

namespace {

bool WriteAll(int fd, const void* data, std::size_t count)
{
    const char* at = static_cast<const char*>(data);
    while (count > 0) {
        ssize_t put = ::write(fd, at, count);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        at += put;
        count -= static_cast<std::size_t>(put);
    }
    return true;
}

bool WriteLe32(int fd, std::uint32_t value)
{
    const std::uint8_t bytes[4] = { static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
        static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24) };
    return WriteAll(fd, bytes, sizeof bytes);
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

} // namespace

bool CSfxPackage::AddFile(const std::string& path)
{
    if (count_ >= kSfxMaxFiles)
        return false;
    std::unique_ptr<SfxSourceFile> file = sources_.Open(path);
    if (!file)
        return false;
    SfxEntry& entry = entries_[static_cast<std::size_t>(count_)];
    entry.size = file->Length();
    entry.offset = 0;
    entry.path = path;
    const std::size_t slash = path.rfind('/');
    entry.name = slash == std::string::npos ? path : path.substr(slash + 1);
    ++count_;
    return true;
}

std::uint64_t CSfxPackage::PackageLength(std::uint64_t hostLength) const
{
    std::uint64_t total = hostLength + kSfxTrailerSize;
    for (int i = 0; i < count_; ++i) {
        const SfxEntry& entry = entries_[static_cast<std::size_t>(i)];
        total += entry.size + kSfxRecordFixedSize + entry.name.size();
    }
    return total;
}

int CSfxPackage::Build(
    const std::string& hostPath, const std::string& packagePath, SfxProgressCallback callback, void* context)
{
    if (count_ < 1)
        return SFX_NO_FILES;

    struct stat host { };
    if (::stat(hostPath.c_str(), &host) != 0 || !S_ISREG(host.st_mode))
        return SFX_COPY_FAILED;
    // Offsets and sizes are 32-bit: refuse before writing anything a package
    // whose recorded sizes would already carry it past 4 GiB.
    if (PackageLength(static_cast<std::uint64_t>(host.st_size)) > kSfxMaxPackageLength)
        return SFX_WRITE_ERROR;

    const std::string temp = platform::GetTempFileName(FolderOf(packagePath), "Sfx");
    if (temp.empty())
        return SFX_COPY_FAILED;

    CFileOperation copy;
    copy.SetFlags(FOF_SILENT | FOF_NOCONFIRMATION | FOF_FILESONLY);
    copy.AddSource(hostPath);
    copy.AddTarget(temp);
    if (copy.Copy() != 0) {
        ::unlink(temp.c_str());
        return SFX_COPY_FAILED;
    }

    int fd = ::open(temp.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        ::unlink(temp.c_str());
        return SFX_WRITE_ERROR;
    }
    int status = ::lseek(fd, 0, SEEK_END) < 0 ? SFX_WRITE_ERROR : AppendFiles(fd, callback, context);
    // The package is a program the user hands on: readable and runnable by all.
    if (status == SFX_SUCCESS && (::fchmod(fd, 0755) != 0 || ::fsync(fd) != 0))
        status = SFX_WRITE_ERROR;
    if (::close(fd) != 0 && status == SFX_SUCCESS)
        status = SFX_WRITE_ERROR;
    if (status == SFX_SUCCESS && ::rename(temp.c_str(), packagePath.c_str()) != 0)
        status = SFX_WRITE_ERROR;
    if (status != SFX_SUCCESS)
        ::unlink(temp.c_str());
    return status;
}

int CSfxPackage::AppendFiles(int packageFd, SfxProgressCallback callback, void* context)
{
    char buffer[1000];
    for (int i = 0; i < count_; ++i) {
        SfxEntry& entry = entries_[static_cast<std::size_t>(i)];
        std::unique_ptr<SfxSourceFile> file = sources_.Open(entry.path);
        if (!file)
            return SFX_SOURCE_MISSING;
        const off_t position = ::lseek(packageFd, 0, SEEK_CUR);
        if (position < 0)
            return SFX_WRITE_ERROR;
        entry.offset = static_cast<std::uint64_t>(position);
        entry.size = file->Length();
        if (entry.offset + entry.size > kSfxMaxPackageLength)
            return SFX_WRITE_ERROR;

        // Copy exactly the recorded size: a file that grew meanwhile is cut
        // there, and one that shrank ends the build instead of the loop
        // waiting forever for bytes that will not come.
        std::uint64_t remaining = entry.size;
        while (remaining > 0) {
            const std::size_t want
                = remaining < sizeof buffer ? static_cast<std::size_t>(remaining) : sizeof buffer;
            const std::size_t got = file->Read(buffer, want);
            if (got == 0)
                return SFX_WRITE_ERROR;
            if (!WriteAll(packageFd, buffer, got))
                return SFX_WRITE_ERROR;
            remaining -= got;
        }
        file.reset();
        if (callback)
            callback(&entry, context);
    }

    const off_t tableStart = ::lseek(packageFd, 0, SEEK_CUR);
    if (tableStart < 0)
        return SFX_WRITE_ERROR;
    std::uint64_t end = static_cast<std::uint64_t>(tableStart) + kSfxTrailerSize;
    for (int i = 0; i < count_; ++i)
        end += kSfxRecordFixedSize + entries_[static_cast<std::size_t>(i)].name.size();
    if (end > kSfxMaxPackageLength)
        return SFX_WRITE_ERROR;

    for (int i = 0; i < count_; ++i) {
        const SfxEntry& entry = entries_[static_cast<std::size_t>(i)];
        if (!WriteLe32(packageFd, static_cast<std::uint32_t>(entry.offset))
            || !WriteLe32(packageFd, static_cast<std::uint32_t>(entry.size))
            || !WriteAll(packageFd, entry.name.data(), entry.name.size())
            || !WriteLe32(packageFd, static_cast<std::uint32_t>(entry.name.size())))
            return SFX_WRITE_ERROR;
    }
    if (!WriteLe32(packageFd, static_cast<std::uint32_t>(count_))
        || !WriteAll(packageFd, kSfxEndMarker, kSfxEndMarkerSize))
        return SFX_WRITE_ERROR;
    return SFX_SUCCESS;
}

} // namespace publish
