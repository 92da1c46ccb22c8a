#pragma once
// Writing a whole file so that it is either the old file or the new one.

#include <cstddef>
#include <string>

namespace resources {

/// Makes `path` hold exactly `size` bytes from `data`: written to a temporary
/// file in the same folder, flushed, and renamed over `path` (a link there is
/// replaced, not followed). The file gets mode 0644.
/// False, with nothing changed, on any failure.
bool ReplaceFileContents(const std::string& path, const void* data, std::size_t size);

} // namespace resources
