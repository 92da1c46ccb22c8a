#pragma once
// Random access to the bytes of a file or of a buffer, so that the trailer
// readers can walk a file from its end without loading all of it.

#include <cstddef>
#include <cstdint>
#include <span>

namespace publish {

/// Read-only bytes that can be read at any position.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    /// Total number of bytes.
    virtual std::uint64_t Size() const = 0;
    /// Reads exactly `count` bytes at `offset`; false when they are not all there.
    virtual bool ReadAt(std::uint64_t offset, void* out, std::size_t count) const = 0;
};

/// A ByteSource over a buffer that the caller keeps alive.
class MemoryByteSource : public ByteSource {
public:
    explicit MemoryByteSource(std::span<const std::uint8_t> bytes)
        : bytes_(bytes)
    {
    }
    std::uint64_t Size() const override { return bytes_.size(); }
    bool ReadAt(std::uint64_t offset, void* out, std::size_t count) const override;

private:
    std::span<const std::uint8_t> bytes_;
};

/// Little-endian unsigned 32-bit number from 4 bytes.
inline std::uint32_t ReadLe32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8
        | static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

} // namespace publish
