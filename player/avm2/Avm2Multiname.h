#pragma once
// A property name as an instruction names it: a local name and either one
// namespace or a set of them. Names and namespaces an instruction takes from
// the stack at run time are filled into a copy before the lookup.

#include "player/avm2/Avm2Namespace.h"
#include "player/avm2/Avm2Value.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace player {

class Avm2String;

struct Avm2Multiname {
    enum : uint8_t {
        Attribute = 1,   // an XML attribute name (@x)
        RuntimeName = 2, // the name comes from the stack
        RuntimeNs = 4,   // the namespace comes from the stack
        AnyName = 8,     // the "*" name
        AnyNs = 16,      // the "*" namespace
        TypeName = 32,   // a parameterised type: Vector.<T>
        HasValue = 64,   // a runtime name: `value` is what the stack held
    };
    Avm2String* name = nullptr;  // interned; nullptr while RuntimeName, or for AnyName
    const Avm2Namespace* ns = nullptr;  // a single namespace (QName, RTQName)
    const Avm2NsSet* nsSet = nullptr;   // several (Multiname, MultinameL)
    uint8_t flags = 0;
    // TypeName only: the generic type and its parameters (indices of the same file's multinames).
    uint32_t typeBase = 0;
    std::vector<uint32_t> typeParams;
    /// The value a runtime name was made from (objects keep their identity for Dictionary keys).
    Avm2Value value;

    bool isAttribute() const { return flags & Attribute; }
    bool runtimeName() const { return flags & RuntimeName; }
    bool runtimeNs() const { return flags & RuntimeNs; }
    bool isAnyName() const { return flags & AnyName; }
    bool isAnyNs() const { return flags & AnyNs; }
    /// How many values the name takes from the stack (runtime namespace and name).
    int stackParts() const { return (runtimeName() ? 1 : 0) + (runtimeNs() ? 1 : 0); }
    /// Whether a lookup with this name may find dynamic (public) properties.
    bool hasPublicNs() const;
    /// The number of namespaces it may match.
    size_t nsCount() const { return nsSet ? nsSet->size() : ns ? 1 : 0; }
    const Avm2Namespace* nsAt(size_t i) const { return nsSet ? (*nsSet)[i] : ns; }
};

}  // namespace player
