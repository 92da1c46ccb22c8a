#include "player/avm2/Avm2ClassObject.h"

#include "player/avm2/Avm2Heap.h"
#include "player/avm2/Avm2ScopeChain.h"
#include "player/avm2/Avm2String.h"

namespace player {

Avm2ClassObject::Avm2ClassObject(const Avm2Traits* classTraits, Avm2Object* proto)
    : Avm2Object(classTraits, proto, Avm2ObjectKind::Class)
{
}

Avm2ClassObject::~Avm2ClassObject() = default;

bool Avm2ClassObject::isSubclassOf(const Avm2ClassObject* other) const
{
    for (const Avm2ClassObject* c = this; c; c = c->base) {
        if (c == other)
            return true;
    }
    for (const Avm2ClassObject* i : interfaces)
        if (i == other)
            return true;
    return false;
}

std::u16string Avm2ClassObject::qualifiedName() const
{
    std::u16string n = name ? std::u16string(name->view()) : std::u16string();
    // A class of a file's own private namespace keeps it: "Test.as$38::Helper".
    if (ns && ns->uri && !ns->uri->empty())
        return std::u16string(ns->uri->view()) + u"::" + n;
    return n;
}

std::u16string Avm2ClassObject::dottedName() const
{
    std::u16string n = name ? std::u16string(name->view()) : std::u16string();
    if (ns && ns->uri && !ns->uri->empty())
        return std::u16string(ns->uri->view()) + u"." + n;
    return n;
}

void Avm2ClassObject::trace(Avm2Heap& heap) const
{
    Avm2Object::trace(heap);
    heap.mark(name);
    heap.mark(base);
    for (auto* i : interfaces)
        heap.mark(i);
    if (staticTraits)
        staticTraits->trace(heap);
    if (instanceTraits)
        instanceTraits->trace(heap);
    heap.mark(prototype);
    heap.mark(scope);
    heap.mark(genericBase);
    heap.mark(typeParam);
    for (const auto& [p, c] : applied) {
        heap.mark(p);
        heap.mark(c);
    }
}

size_t Avm2ClassObject::cellBytes() const
{
    return Avm2Object::cellBytes() + sizeof(*this) - sizeof(Avm2Object)
        + (staticTraits ? staticTraits->bytes() : 0) + (instanceTraits ? instanceTraits->bytes() : 0);
}

}  // namespace player
