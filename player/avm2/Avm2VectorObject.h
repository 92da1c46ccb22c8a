#pragma once
// A Vector.<T>: a dense list of values of one element type, converted as
// they are stored, with a fixed length when asked. Reading past the end or
// writing beyond one past it is RangeError #1125.

#include "player/avm2/Avm2Object.h"

#include <vector>

namespace player {

class Avm2VectorObject : public Avm2Object {
public:
    Avm2VectorObject(const Avm2Traits* traits, Avm2Object* proto) : Avm2Object(traits, proto, Avm2ObjectKind::Vector) { }

    std::vector<Avm2Value> items;
    bool fixed = false;
    Avm2Coercion coercion = Avm2Coercion::Any;  // of the elements
    Avm2ClassObject* elementType = nullptr;     // Class coercion (nullptr: any)

    /// A value converted to the element type.
    Avm2Value convert(Avm2Vm& vm, const Avm2Value& v) const;
    /// The element's default (0 for numbers, false, null).
    Avm2Value defaultValue() const;
    void setLength(Avm2Vm& vm, uint32_t n);

    bool hasIndexedStorage() const override { return true; }
    bool getIndexed(Avm2Vm& vm, uint32_t index, Avm2Value& out) override;
    bool setIndexed(Avm2Vm& vm, uint32_t index, const Avm2Value& v) override;
    bool hasIndexed(Avm2Vm& vm, uint32_t index) override;
    bool deleteIndexed(Avm2Vm& vm, uint32_t index) override;
    uint32_t nextEnumIndex(Avm2Vm& vm, uint32_t index) override;
    Avm2Value enumName(Avm2Vm& vm, uint32_t index) override;
    Avm2Value enumValue(Avm2Vm& vm, uint32_t index) override;

    void trace(Avm2Heap& heap) const override;
    size_t cellBytes() const override { return sizeof(*this) + items.capacity() * sizeof(Avm2Value); }
};

}  // namespace player
