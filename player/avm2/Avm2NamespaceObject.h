#pragma once
// A Namespace value: the machine's namespace and the prefix scripts gave it.

#include "player/avm2/Avm2Heap.h"
#include "player/avm2/Avm2Object.h"

namespace player {

struct Avm2Namespace;

class Avm2NamespaceObject : public Avm2Object {
public:
    Avm2NamespaceObject(const Avm2Traits* traits, Avm2Object* proto, const Avm2Namespace* ns)
        : Avm2Object(traits, proto, Avm2ObjectKind::Namespace), ns(ns)
    {
    }

    const Avm2Namespace* ns;
    Avm2Value prefix;  // undefined when none was given

    void trace(Avm2Heap& heap) const override
    {
        Avm2Object::trace(heap);
        heap.markValue(prefix);
    }
    // for..in shows uri and prefix.
    uint32_t nextEnumIndex(Avm2Vm&, uint32_t index) override { return index < 2 ? index + 1 : 0; }
    Avm2Value enumName(Avm2Vm& vm, uint32_t index) override;
    Avm2Value enumValue(Avm2Vm& vm, uint32_t index) override;
    size_t cellBytes() const override { return sizeof(*this); }
};

}  // namespace player
