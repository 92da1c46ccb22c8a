#pragma once
// The storage of a flash.utils.ByteArray: bytes, a read and write position
// and a byte order. Reads past the end are EOFError #2030; writes grow the
// array within the movie's memory budget. ba[i] reads a byte (undefined past
// the end) and ba[i] = v writes one, growing the array with zeros.

#include "player/avm2/Avm2Object.h"

#include <cstdint>
#include <string>
#include <vector>

namespace player {

class Avm2ByteArrayObject : public Avm2Object {
public:
    Avm2ByteArrayObject(const Avm2Traits* traits, Avm2Object* proto)
        : Avm2Object(traits, proto, Avm2ObjectKind::ByteArray)
    {
    }

    std::vector<uint8_t>& bytes() { return bytes_; }
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    uint32_t length() const { return static_cast<uint32_t>(bytes_.size()); }
    uint32_t position = 0;
    bool littleEndian = false;
    uint32_t objectEncoding = 3;

    /// A new length: longer fills with zeros; a position past it moves to the end.
    void setLength(Avm2Vm& vm, uint64_t n);
    /// Makes the array at least `n` bytes long (Error #1000 past the memory budget).
    void ensureLength(Avm2Vm& vm, uint64_t n);
    uint32_t available() const { return position < bytes_.size() ? length() - position : 0; }

    /// The next `n` bytes, the position moved past them; EOFError when fewer are left.
    const uint8_t* take(Avm2Vm& vm, uint32_t n);
    /// Writes bytes at the position, growing the array as needed.
    void put(Avm2Vm& vm, const uint8_t* p, size_t n);
    /// Integers of 1, 2 or 4 bytes in the array's byte order.
    uint32_t readUnsigned(Avm2Vm& vm, int size);
    void writeUnsigned(Avm2Vm& vm, uint32_t v, int size);
    double readDouble(Avm2Vm& vm);
    void writeDouble(Avm2Vm& vm, double d);
    float readFloat(Avm2Vm& vm);
    void writeFloat(Avm2Vm& vm, float f);

    /// Text of UTF-8 bytes as the player reads it: a leading byte order mark is
    /// skipped, and the text ends at the first zero byte when `stopAtZero`.
    static std::u16string decodeUtf8(const uint8_t* p, size_t n, bool stopAtZero = true);
    /// The array's text as toString gives it (UTF-8, or UTF-16 after its byte order mark).
    std::u16string text() const;

    bool hasIndexedStorage() const override { return true; }
    bool getIndexed(Avm2Vm& vm, uint32_t index, Avm2Value& out) override;
    bool setIndexed(Avm2Vm& vm, uint32_t index, const Avm2Value& v) override;
    bool hasIndexed(Avm2Vm& vm, uint32_t index) override;
    bool deleteIndexed(Avm2Vm& vm, uint32_t index) override;

    size_t cellBytes() const override;

private:
    std::vector<uint8_t> bytes_;
};

/// The byte array a value is, or nullptr.
inline Avm2ByteArrayObject* asByteArray(const Avm2Value& v)
{
    Avm2Object* o = v.objectOrNull();
    return o && o->kind() == Avm2ObjectKind::ByteArray ? static_cast<Avm2ByteArrayObject*>(o) : nullptr;
}

}  // namespace player
