#pragma once
// The parts of a movie's path that the publishing tools work with. Folder
// texts end with '/' and are joined to file names with nothing between them.

#include <QString>

#include <string>

namespace publish {

/// The path up to and including its last '/'; empty when it has none.
std::string FolderOf(const std::string& path);
/// The text after the last '/' (the whole path when it has none).
std::string FileNameOf(const std::string& path);
/// The base name: the text between the last '/' and the last full stop after
/// it (the whole file name when it has no full stop).
std::string BaseNameOf(const std::string& path);

/// A path of the user interface in the file system's encoding, and back.
std::string LocalPath(const QString& path);
QString FromLocalPath(const std::string& path);

/// True for a name that names a file inside the folder it is joined to: no
/// '/' and no NUL byte, and not "." or ".." alone. Other names, the empty one
/// included, are accepted.
bool IsValidInstallName(const std::string& name);

} // namespace publish
