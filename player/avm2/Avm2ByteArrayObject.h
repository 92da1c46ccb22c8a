#pragma once
// A flash.utils.ByteArray: bytes with a read/write position and a byte
// order; its elements are the byte values (a[i]). The domain memory
// instructions read and write the one a script made domainMemory.

#include "player/avm2/Avm2Object.h"

#include <vector>

namespace player {

class Avm2ByteArrayObject : public Avm2Object {
public:
    Avm2ByteArrayObject(const Avm2Traits* traits, Avm2Object* proto) : Avm2Object(traits, proto, Avm2ObjectKind::ByteArray) { }

    std::vector<uint8_t> bytes;
    uint32_t position = 0;
    bool littleEndian = false;
    uint32_t objectEncoding = 3;

    /// Makes room for `n` bytes at the position (growing the array); throws past the memory budget.
    void ensure(Avm2Vm& vm, uint64_t end);

    bool hasIndexedStorage() const override { return true; }
    bool getIndexed(Avm2Vm& vm, uint32_t index, Avm2Value& out) override;
    bool setIndexed(Avm2Vm& vm, uint32_t index, const Avm2Value& v) override;
    bool hasIndexed(Avm2Vm& vm, uint32_t index) override;
    bool deleteIndexed(Avm2Vm& vm, uint32_t index) override;

    size_t cellBytes() const override { return Avm2Object::cellBytes() + sizeof(*this) + bytes.capacity(); }
};

}  // namespace player
