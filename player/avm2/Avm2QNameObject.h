#pragma once
// A QName value: a local name and a namespace (nullptr: any namespace).

#include "player/avm2/Avm2Object.h"

namespace player {

struct Avm2Namespace;
class Avm2String;

class Avm2QNameObject : public Avm2Object {
public:
    Avm2QNameObject(const Avm2Traits* traits, Avm2Object* proto) : Avm2Object(traits, proto, Avm2ObjectKind::QName) { }

    Avm2String* localName = nullptr;  // nullptr: any name (*)
    const Avm2Namespace* ns = nullptr;  // nullptr: any namespace
    bool attribute = false;  // the name of an attribute (XML name() of one): names attributes

    void trace(Avm2Heap& heap) const override;
    // for..in shows uri and localName.
    uint32_t nextEnumIndex(Avm2Vm&, uint32_t index) override { return index < 2 ? index + 1 : 0; }
    Avm2Value enumName(Avm2Vm& vm, uint32_t index) override;
    Avm2Value enumValue(Avm2Vm& vm, uint32_t index) override;
    size_t cellBytes() const override { return sizeof(*this); }
};

}  // namespace player
