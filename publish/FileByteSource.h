#pragma once
// A ByteSource over an open file, read with positioned reads.

#include "publish/ByteSource.h"

#include <string>

namespace publish {

/// The bytes of one file on disk; the size is taken when it is opened.
class FileByteSource : public ByteSource {
public:
    FileByteSource() = default;
    ~FileByteSource() override;
    FileByteSource(const FileByteSource&) = delete;
    FileByteSource& operator=(const FileByteSource&) = delete;

    /// Opens `path` for reading; false (with errno's text in `error`) when it cannot.
    bool Open(const std::string& path, std::string* error = nullptr);
    bool IsOpen() const { return fd_ >= 0; }

    std::uint64_t Size() const override { return size_; }
    bool ReadAt(std::uint64_t offset, void* out, std::size_t count) const override;

private:
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

} // namespace publish
