#pragma once
// Temporary folder and unique temporary file names.

#include <string>

namespace platform {

/// The temporary folder with a trailing '/' (honours TMPDIR).
std::string GetTempPath();

/// Creates a new empty file in `folder` named with the first three letters of
/// `prefix`, a unique hexadecimal number and ".tmp"; returns its full path, or
/// the empty text when no file could be created.
std::string GetTempFileName(const std::string& folder, const std::string& prefix);

}  // namespace platform
