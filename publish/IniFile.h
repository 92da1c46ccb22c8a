#pragma once
// Writer of one settings file in the private profile form: "[Section]" lines
// followed by "Key=Value" lines, keys updated in place.

#include <string>

namespace publish {

class CIniFile {
public:
    void SetPath(const std::string& path) { path_ = path; }
    const std::string& Path() const { return path_; }

    /// Sets `key` of `section` to `value`, adding the section at the end of the
    /// file and the key at the end of its section when they are new (names are
    /// matched without regard to case). Every write reaches the disk at once,
    /// atomically. A section, key or value holding a line break would change
    /// the file's structure and is refused, as is an empty section or key.
    /// Returns nonzero on success; the result is also kept as LastResult().
    int Write(const std::string& value, const std::string& key, const std::string& section);

    /// Writes are never held back, so there is nothing cached to flush; kept
    /// so callers can make the file's completeness explicit before packing it.
    int Flush() { return 1; }

    int LastResult() const { return lastResult_; }

private:
    std::string path_;
    int lastResult_ = 0;
};

} // namespace publish
