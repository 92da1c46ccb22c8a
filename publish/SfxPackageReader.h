#pragma once
// Reads the file table of a self-extracting package from the end of the file.

#include "publish/ByteSource.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace publish {

/// One packed file as the table names and locates it.
struct SfxPackedFile {
    std::string name;
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
};

/// The table of a package, or why it could not be read.
struct SfxPackageContents {
    bool ok = false;
    std::vector<SfxPackedFile> files; // in the order they were packed
    std::uint64_t tableOffset = 0; // first byte of the first table record
    std::string error;
};

/// Longest packed name accepted, in bytes (the longest file name Linux allows).
inline constexpr std::uint32_t kSfxMaxNameLength = 255;

/// Walks the trailer back from the end marker: count, then each record from
/// the last. Refuses, with a message, a missing marker, a count above 256, a
/// table that runs past the start of the file, a name that is not a plain file
/// name, and bodies that do not lie one after the other before the table.
SfxPackageContents ReadSfxPackage(const ByteSource& package);

/// True for a name that can only mean a file in the target folder: not empty,
/// not "." or "..", no '/', '\\' or NUL byte, at most kSfxMaxNameLength bytes.
bool IsSafePackedName(std::string_view name);

} // namespace publish
