#pragma once
// A node of the legacy XML document classes (flash.xml.XMLNode and
// XMLDocument): its children in order, its parent, the Array scripts see as
// childNodes (kept equal to the children) and the attributes object. The
// public variables of the node (nodeType, nodeName, nodeValue, parentNode,
// firstChild, lastChild, previousSibling, nextSibling) are its slots.

#include "player/avm2/Avm2ArrayObject.h"
#include "player/avm2/Avm2FlashKinds.h"
#include "player/avm2/Avm2Heap.h"

#include <vector>

namespace player {

class Avm2XmlNodeObject : public Avm2Object {
public:
    Avm2XmlNodeObject(const Avm2Traits* traits, Avm2Object* proto) : Avm2Object(traits, proto, avm2kind::Native) { }

    std::vector<Avm2XmlNodeObject*> children;
    Avm2XmlNodeObject* parent = nullptr;
    Avm2ArrayObject* childArray = nullptr;
    Avm2Value attributes;

    void trace(Avm2Heap& heap) const override
    {
        Avm2Object::trace(heap);
        for (auto* c : children)
            heap.mark(c);
        heap.mark(parent);
        heap.mark(childArray);
        heap.markValue(attributes);
    }
    size_t cellBytes() const override
    {
        return Avm2Object::cellBytes() + sizeof(*this) - sizeof(Avm2Object) + children.capacity() * sizeof(void*);
    }
};

}  // namespace player
