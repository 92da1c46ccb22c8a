#pragma once
// Reading files from disk without trusting them: only regular files are
// opened (a pipe, socket or device named "movie.swf" is never read, and an
// open never blocks), sizes are bounded, and a file a movie names is looked up
// inside its own folder only, after every symbolic link on the way is resolved.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace player {

/// Opens `path` for reading when it is a regular file (links followed); -1
/// otherwise. Never blocks on a pipe or device. The caller closes the result.
int openRegularFile(const std::string& path);

/// Reads a whole regular file of 1 .. maxBytes bytes; false (and `out` empty)
/// for anything else.
bool readRegularFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out);

/// The file that `url` (a relative path, with '/' separators, perhaps with a
/// query or fragment) names inside `folder` or below it, as a real path with
/// every link resolved; empty when it names anything outside the folder (an
/// absolute path, a "..", a scheme, a link that leads out), or no regular file.
std::string fileInsideFolder(const std::string& folder, const std::string& url);

/// Whether `path` (made real, links resolved) lies inside `folder` (made real)
/// or is the folder itself.
bool pathInsideFolder(const std::string& folder, const std::string& path);

}  // namespace player
