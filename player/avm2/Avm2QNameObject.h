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

    void trace(Avm2Heap& heap) const override;
    size_t cellBytes() const override { return sizeof(*this); }
};

}  // namespace player
