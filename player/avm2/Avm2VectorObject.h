#pragma once
// The storage of a Vector.<T>: a dense list of elements of one type. Every
// element written is converted to the type first (int, uint and Number
// elements as numbers, other types by the class's coercion); a read or write
// past the end is a RangeError (#1125) and a name that reads as a number but
// is no index below the length is one too. A fixed vector keeps its length
// (#1126).

#include "player/avm2/Avm2Object.h"

#include <vector>

namespace player {

class Avm2VectorObject : public Avm2Object {
public:
    /// How elements are stored: the three number specialisations, `*` (any
    /// value as it is) and every other type (coerced to elementType).
    enum class Elem : uint8_t { Int, Uint, Number, Any, Typed };

    Avm2VectorObject(const Avm2Traits* traits, Avm2Object* proto, Elem elem, Avm2ClassObject* elementType)
        : Avm2Object(traits, proto, Avm2ObjectKind::Vector), elem_(elem), type_(elementType)
    {
    }

    Elem elem() const { return elem_; }
    /// The T of Vector.<T> (nullptr for `*`).
    Avm2ClassObject* elementType() const { return type_; }
    bool fixed = false;

    uint32_t length() const { return static_cast<uint32_t>(items_.size()); }
    std::vector<Avm2Value>& items() { return items_; }
    const std::vector<Avm2Value>& items() const { return items_; }
    /// A new length: longer fills with the type's default value (0, or null).
    /// Growth is checked against the movie's memory budget first.
    void resize(Avm2Vm& vm, uint32_t n);
    /// Room for `extra` more elements within the memory budget (Error #1000 otherwise).
    void reserveMore(Avm2Vm& vm, size_t extra);
    /// A value converted to the element type (TypeError #1034 for a wrong class).
    Avm2Value coerceElement(Avm2Vm& vm, const Avm2Value& v) const;
    /// The value new elements start with.
    Avm2Value defaultElement() const;
    /// What pop and shift answer for an empty vector (0, or undefined).
    Avm2Value emptyResult() const
    {
        return elem_ == Elem::Any || elem_ == Elem::Typed ? Avm2Value() : Avm2Value::fromInt(0);
    }
    /// Throws RangeError #1126 when the vector is fixed.
    void checkNotFixed(Avm2Vm& vm) const;
    /// Throws RangeError #1125 for an index past the end.
    [[noreturn]] void throwRange(Avm2Vm& vm, double index) const;

    bool hasIndexedStorage() const override { return true; }
    bool getIndexed(Avm2Vm& vm, uint32_t index, Avm2Value& out) override;
    bool setIndexed(Avm2Vm& vm, uint32_t index, const Avm2Value& v) override;
    bool hasIndexed(Avm2Vm& vm, uint32_t index) override;
    bool deleteIndexed(Avm2Vm& vm, uint32_t index) override;
    bool getDynamic(Avm2Vm& vm, Avm2String* name, Avm2Value& out) override;
    bool hasDynamic(Avm2Vm& vm, Avm2String* name) override;
    uint32_t nextEnumIndex(Avm2Vm& vm, uint32_t index) override;
    Avm2Value enumName(Avm2Vm& vm, uint32_t index) override;
    Avm2Value enumValue(Avm2Vm& vm, uint32_t index) override;

    // Names that read as numbers are element accesses of a vector (a RangeError
    // when they are no index below the length); the proxy hooks see them before
    // the machine's sealed-object rules do and leave every other name alone.
    bool isProxy() const override { return true; }
    bool proxyGet(Avm2Vm& vm, const Avm2Multiname& mn, const Avm2Value& name, Avm2Value& out) override;
    bool proxySet(Avm2Vm& vm, const Avm2Multiname& mn, const Avm2Value& name, const Avm2Value& v) override;
    bool proxyHas(Avm2Vm& vm, const Avm2Multiname& mn, const Avm2Value& name) override;
    bool proxyDelete(Avm2Vm& vm, const Avm2Multiname& mn, const Avm2Value& name) override;
    bool proxyCall(Avm2Vm& vm, const Avm2Multiname& mn, const Avm2Value& name, const Avm2Value* args, uint32_t argc,
                   Avm2Value& out) override;

    void trace(Avm2Heap& heap) const override;
    size_t cellBytes() const override;

private:
    /// Whether a public name reads as a number ("3", "-1", "2.5"), and which.
    static bool numericName(const Avm2Multiname& mn, double& number);

    Elem elem_;
    Avm2ClassObject* type_;
    std::vector<Avm2Value> items_;
};

/// The vector a value is, or nullptr.
inline Avm2VectorObject* asVector(const Avm2Value& v)
{
    Avm2Object* o = v.objectOrNull();
    return o && o->kind() == Avm2ObjectKind::Vector ? static_cast<Avm2VectorObject*>(o) : nullptr;
}

}  // namespace player
