#pragma once
// One file entered into a self-extracting package.

#include <cstdint>
#include <string>

namespace publish {

struct SfxEntry {
    std::string name; // the part of `path` after its last '/' (the whole path if it has none)
    std::string path; // the file on disk
    // The file's length: taken when the file is entered and again when it is
    // appended. Held wide so that a file too long for the table's 32-bit
    // fields is seen as such instead of wrapping.
    std::uint64_t size = 0;
    // Position of the file's first byte in the package; set when it is appended.
    std::uint64_t offset = 0;
};

/// Called once per file after its body has been written into the package.
using SfxProgressCallback = void (*)(const SfxEntry* entry, void* context);

} // namespace publish
