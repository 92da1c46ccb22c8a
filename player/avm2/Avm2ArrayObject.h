#pragma once
// The storage of an Array: a dense list of values while every index below
// the length holds one, a sparse map of indices once there are holes (a
// write far past the end, a delete inside, new Array(n)). Other dynamic
// properties live in the object's property map as for any dynamic object.

#include "player/avm2/Avm2Object.h"

#include <map>
#include <vector>

namespace player {

class Avm2ArrayObject : public Avm2Object {
public:
    Avm2ArrayObject(const Avm2Traits* traits, Avm2Object* proto) : Avm2Object(traits, proto, Avm2ObjectKind::Array) { }

    uint32_t length() const { return length_; }
    /// Sets the length: a shorter one drops the elements past it.
    void setLength(Avm2Vm& vm, uint32_t n);
    /// The element at an index (undefined for a hole).
    Avm2Value get(uint32_t i) const;
    bool has(uint32_t i) const;
    void set(Avm2Vm& vm, uint32_t i, const Avm2Value& v);
    void push(Avm2Vm& vm, const Avm2Value& v) { set(vm, length_, v); }
    /// Removes an element, leaving a hole (the length stays).
    void remove(uint32_t i);
    bool isDense() const { return !sparse_; }
    /// The elements of a dense array.
    std::vector<Avm2Value>& dense() { return dense_; }
    /// Indices that hold a value, in order (a sparse array's own, or 0 .. length-1).
    std::vector<uint32_t> indices() const;
    /// Makes the storage dense again when no index below the length is a hole.
    void compact();

    bool hasIndexedStorage() const override { return true; }
    bool getIndexed(Avm2Vm& vm, uint32_t index, Avm2Value& out) override;
    bool setIndexed(Avm2Vm& vm, uint32_t index, const Avm2Value& v) override;
    bool hasIndexed(Avm2Vm& vm, uint32_t index) override;
    bool deleteIndexed(Avm2Vm& vm, uint32_t index) override;
    uint32_t nextEnumIndex(Avm2Vm& vm, uint32_t index) override;
    Avm2Value enumName(Avm2Vm& vm, uint32_t index) override;
    Avm2Value enumValue(Avm2Vm& vm, uint32_t index) override;

    void trace(Avm2Heap& heap) const override;
    size_t cellBytes() const override;

private:
    void toSparse();
    /// Enumeration positions: 1 .. n for the elements (in index order), then the named properties.
    uint32_t elementSlots() const { return sparse_ ? static_cast<uint32_t>(sparse_->size()) : length_; }

    std::vector<Avm2Value> dense_;
    std::unique_ptr<std::map<uint32_t, Avm2Value>> sparse_;
    uint32_t length_ = 0;
    // Enumerating a sparse array walks the map in order; the last position found is remembered.
    mutable uint32_t enumPos_ = 0;
    mutable std::map<uint32_t, Avm2Value>::const_iterator enumIt_;
};

}  // namespace player
