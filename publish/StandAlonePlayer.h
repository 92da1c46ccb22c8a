#pragma once
// The stand-alone player file: the embedded player program, the movie, the
// marker bytes 56 34 12 FA and the movie's length.

#include <string>

namespace publish {

/// Writes `directory` + `name` + ".exe" (the extension is added whatever the
/// name ends with): the player program, the movie at `moviePath`, the marker
/// and the length. True when the whole file was written.
///
/// The file is assembled beside its target under a temporary name and renamed
/// over it only when complete, so a missing player program, an unreadable or
/// over-long movie, a full disk or a failed rename leave an existing file of
/// that name as it was and nothing half-written behind. The file gets its run
/// bit (mode 0755).
bool WriteStandAlonePlayer(const std::string& moviePath, const std::string& directory, const std::string& name);

} // namespace publish
