#pragma once
// Writes the packed files of a package into a folder.

#include "publish/ByteSource.h"
#include "publish/SfxPackageReader.h"

#include <string>
#include <vector>

namespace publish {

/// Copies each file of `files` out of `package` into `folder`, under its packed
/// name. Names that are not plain file names are refused, an existing file of
/// the same name is replaced, and a symbolic link in its place is never
/// followed. Stops at the first failure with a message in `error`.
bool ExtractSfxFiles(const ByteSource& package, const std::vector<SfxPackedFile>& files,
    const std::string& folder, std::string* error);

} // namespace publish
