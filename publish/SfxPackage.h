#pragma once
// Builds a self-extracting package: the installer host program, the bodies of
// up to 256 files, their table, the count and the end marker "!TOKA_SFX!".

#include "publish/SfxEntry.h"
#include "publish/SfxFormat.h"
#include "publish/SfxSourceFiles.h"

#include <array>
#include <cstdint>
#include <string>

namespace publish {

/// Status codes of a package build.
enum SfxStatus : int {
    SFX_SUCCESS = 1002, // package complete
    SFX_COPY_FAILED = 1003, // the host program cannot be copied to the package path
    SFX_NO_FILES = 1004, // the file list is empty; nothing was written
    SFX_WRITE_ERROR = 1005, // the package cannot be written, or it would not fit 32-bit offsets
    SFX_SOURCE_MISSING = 1006, // a listed file cannot be opened for reading
};

class CSfxPackage {
public:
    /// A package whose files are read from `sources` (the disk by default).
    explicit CSfxPackage(SfxSourceFiles& sources = SfxSourceFiles::Disk())
        : sources_(sources)
    {
    }

    /// Enters one file at the end of the list. False when 256 files are
    /// listed already or the file cannot be opened; the list is unchanged then.
    bool AddFile(const std::string& path);

    /// Copies the host program and appends every listed file, the table, the
    /// count and the end marker. The package is assembled in a temporary file
    /// beside `packagePath` and renamed over it only when complete, so a failed
    /// build leaves an existing file as it was and no partial package behind.
    int Build(const std::string& hostPath, const std::string& packagePath,
        SfxProgressCallback callback = nullptr, void* context = nullptr);

    /// Appends the bodies, the table, the count and the end marker to the open
    /// file `packageFd`, which is positioned at its end. Bodies are copied in
    /// reads of at most 1000 bytes through one buffer. Returns a status code.
    int AppendFiles(int packageFd, SfxProgressCallback callback, void* context);

    const std::array<SfxEntry, kSfxMaxFiles>& entries() const { return entries_; }
    int count() const { return count_; }

    /// Total length of the package for a host of `hostLength` bytes and the
    /// sizes recorded so far: host, bodies, table records, count and marker.
    std::uint64_t PackageLength(std::uint64_t hostLength) const;

private:
    SfxSourceFiles& sources_;
    std::array<SfxEntry, kSfxMaxFiles> entries_;
    int count_ = 0;
};

} // namespace publish
