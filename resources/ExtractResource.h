#pragma once
// Writing an embedded file out to disk.

#include <cstdint>
#include <string>

namespace resources {

/// Writes the embedded file (type, id) to `folder` + `fileName` and returns
/// the path written, or the empty text when nothing was written.
///  - An empty `folder` means the temporary folder (with its trailing '/').
///  - An empty `fileName` means a new uniquely named file in the folder whose
///    name starts with "Sav" (from the prefix "Saver").
///  - The folder and the name are joined with nothing between them, so a
///    folder must end with '/'.
/// An existing file is replaced whole: the bytes go to a temporary file beside
/// it that is renamed over it, so a failed write never leaves a short file and
/// a link in the file's place is replaced rather than written through.
std::string ExtractResource(
    std::uint16_t id, const std::string& type, const std::string& fileName, const std::string& folder);

} // namespace resources
