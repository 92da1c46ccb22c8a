#pragma once
// Whole-file replacement that survives crashes and concurrent writers.

#include <string>

namespace platform {

/// Replaces `path` with `contents` atomically and durably: the bytes go to a
/// new file in the same folder, which is flushed to disk (fsync) and renamed
/// over `path`; the folder is flushed too. Readers see the old file or the new
/// one, never a mixture. Returns 0 or the errno of the step that failed (the
/// old file is then untouched and no temporary file is left behind). The
/// temporary file is "." + the name + "." + six letters or digits, locked while
/// in use; such files of the same name left by writers that were killed (not
/// locked, unchanged for a minute) are removed first.
int WriteFileDurably(const std::string& path, const std::string& contents, unsigned mode = 0600);

/// Reads a whole file of at most `limit` bytes. Returns 0, or the errno of the
/// failure (EFBIG when the file is larger than `limit`).
int ReadWholeFile(const std::string& path, std::string& contents, size_t limit);

/// An exclusive lock on a folder (flock on the folder itself) that serialises
/// read-modify-write cycles of several processes on the files it holds.
class FolderLock {
public:
    explicit FolderLock(const std::string& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    /// True when the lock is held.
    bool locked() const { return fd_ >= 0; }
    /// The errno of a failed attempt, 0 otherwise.
    int error() const { return error_; }

private:
    int fd_ = -1;
    int error_ = 0;
};

}  // namespace platform
