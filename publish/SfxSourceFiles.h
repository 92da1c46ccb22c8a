#pragma once
// How the package writer reaches the files it packs: opened once to take
// their length when entered, and again to copy them.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace publish {

/// One source file opened for reading.
class SfxSourceFile {
public:
    virtual ~SfxSourceFile() = default;
    /// The file's length now.
    virtual std::uint64_t Length() = 0;
    /// Reads up to `count` bytes; returns how many arrived, 0 at the end of the
    /// file or on a read error.
    virtual std::size_t Read(void* out, std::size_t count) = 0;
};

/// Opens source files; the writer uses the disk unless it is given another.
class SfxSourceFiles {
public:
    virtual ~SfxSourceFiles() = default;
    /// The file at `path` opened for reading, or null when it cannot be (a
    /// missing file, no permission, something other than a regular file).
    virtual std::unique_ptr<SfxSourceFile> Open(const std::string& path) = 0;

    /// Regular files on disk.
    static SfxSourceFiles& Disk();
};

} // namespace publish
