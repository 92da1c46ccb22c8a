#pragma once
// Writes the packed files of a package into a folder.

#include "publish/ByteSource.h"
#include "publish/SfxPackageReader.h"

#include <string>
#include <vector>

namespace publish {

/// Copies each file of `files` out of `package` into `folder`, under its packed
/// name. Names that are not plain file names are refused, and so is a name
/// taken by something other than a file. Each file is written whole under a
/// hidden temporary name and then renamed over its own, so an existing file of
/// that name (a hard link to one elsewhere included) is replaced, never written
/// through, and a failed file leaves the old one as it was. Stops at the first
/// failure with a message in `error`.
bool ExtractSfxFiles(const ByteSource& package, const std::vector<SfxPackedFile>& files,
    const std::string& folder, std::string* error);

} // namespace publish
