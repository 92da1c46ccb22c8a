#pragma once
// What one directory lookup tells of a file: its path, attribute bits, size
// and three times.

#include <cstdint>
#include <string>

struct statx;

class FileFacts {
public:
    /// Attribute bits, numbered as the Windows file attributes.
    enum : uint32_t {
        kReadOnly = 0x01,   // the owner may not write it
        kHidden = 0x02,     // its name starts with a dot
        kDirectory = 0x10,
        kArchive = 0x20,    // any other file
    };

    /// Looks `fullPath` up (following a symbolic link to what it names). When
    /// nothing is found the record keeps its values and false is returned.
    bool Read(const std::string& fullPath, int tag);
    /// Fills the record from a lookup the caller has made already (the search
    /// walking a tree): `folderText` ends with '/'.
    void Fill(const std::string& folderText, const std::string& name, const struct statx& facts, int tag);

    // The parts of `path`, split as the path splitter does: they join back to
    // the path. A file-system path has no drive, so Drive is always empty.
    std::string Drive() const;
    /// Everything up to and including the last '/'; empty when there is none.
    std::string Folder() const;
    /// The last component without its extension.
    std::string BaseName() const;
    /// From the last '.' of the last component, the dot included; may be empty.
    std::string Extension() const;

    int tag = 0;
    std::string path;
    uint32_t attributes = 0xFFFFFFFFu;
    uint64_t size = 0;
    int64_t created = 0;     // seconds since 1970-01-01 00:00 UTC
    int64_t lastAccess = 0;
    int64_t lastWrite = 0;
};
