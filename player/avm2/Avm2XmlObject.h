#pragma once
// E4X values: an XML node (element, text, comment, processing instruction
// or attribute) with its children, attributes, namespace declarations and
// parent, and an XMLList of nodes. Both take over property access (x.name,
// x.@attr, x[0], x..name) through the proxy hooks of Avm2Object; their
// methods are traits in the AS3 namespace, found by calls.

#include "player/avm2/Avm2Multiname.h"
#include "player/avm2/Avm2Object.h"

#include <vector>

namespace player {

class Avm2String;
class Avm2XmlListObject;

class Avm2XmlObject : public Avm2Object {
public:
    enum class Node : uint8_t { Element, Text, Comment, Instruction, Attribute };
    Avm2XmlObject(const Avm2Traits* traits, Avm2Object* proto, Node node)
        : Avm2Object(traits, proto, Avm2ObjectKind::Xml), node(node)
    {
    }

    Node node;
    const Avm2Namespace* ns = nullptr;  // element and attribute names (nullptr: none)
    Avm2String* prefix = nullptr;       // the prefix the name was written with (nullptr: unknown)
    Avm2String* name = nullptr;         // local name; the target of an instruction
    Avm2String* value = nullptr;        // text, comment, instruction data, attribute value
    std::vector<Avm2XmlObject*> children;
    std::vector<Avm2XmlObject*> attributes;
    struct NsDecl {
        Avm2String* prefix;  // "" for the default namespace
        const Avm2Namespace* ns;
    };
    std::vector<NsDecl> declarations;
    Avm2XmlObject* parent = nullptr;
    bool cdata = false;  // text read from a CDATA section (printed as one again)

    bool isElement() const { return node == Node::Element; }
    /// No element children (text, comments and instructions only count as simple).
    bool hasSimpleContent() const;
    /// Whether a name (the multiname's local name and namespaces) names this node.
    bool matches(Avm2Vm& vm, const Avm2Multiname& mn) const;
    int indexInParent() const;

    bool isProxy() const override { return true; }
    bool proxyFirst() const override { return true; }
    bool proxyGet(Avm2Vm& vm, const Avm2Multiname& mn, const Avm2Value& name, Avm2Value& out) override;
    bool proxySet(Avm2Vm& vm, const Avm2Multiname& mn, const Avm2Value& name, const Avm2Value& v) override;
    bool proxyHas(Avm2Vm& vm, const Avm2Multiname& mn, const Avm2Value& name) override;
    bool proxyDelete(Avm2Vm& vm, const Avm2Multiname& mn, const Avm2Value& name) override;
    uint32_t nextEnumIndex(Avm2Vm& vm, uint32_t index) override;
    Avm2Value enumName(Avm2Vm& vm, uint32_t index) override;
    Avm2Value enumValue(Avm2Vm& vm, uint32_t index) override;

    void trace(Avm2Heap& heap) const override;
    size_t cellBytes() const override
    {
        return sizeof(*this) + (children.capacity() + attributes.capacity()) * sizeof(void*)
            + declarations.capacity() * sizeof(NsDecl);
    }
};

class Avm2XmlListObject : public Avm2Object {
public:
    Avm2XmlListObject(const Avm2Traits* traits, Avm2Object* proto) : Avm2Object(traits, proto, Avm2ObjectKind::XmlList) { }

    std::vector<Avm2XmlObject*> items;
    /// Where the list came from (x.child): assignments through it create nodes there.
    Avm2XmlObject* target = nullptr;
    Avm2String* targetName = nullptr;
    const Avm2Namespace* targetNs = nullptr;
    bool targetAttribute = false;

    bool isProxy() const override { return true; }
    bool proxyFirst() const override { return true; }
    bool proxyGet(Avm2Vm& vm, const Avm2Multiname& mn, const Avm2Value& name, Avm2Value& out) override;
    bool proxySet(Avm2Vm& vm, const Avm2Multiname& mn, const Avm2Value& name, const Avm2Value& v) override;
    bool proxyHas(Avm2Vm& vm, const Avm2Multiname& mn, const Avm2Value& name) override;
    bool proxyDelete(Avm2Vm& vm, const Avm2Multiname& mn, const Avm2Value& name) override;
    bool proxyCall(Avm2Vm& vm, const Avm2Multiname& mn, const Avm2Value& name, const Avm2Value* args, uint32_t argc,
                   Avm2Value& out) override;
    uint32_t nextEnumIndex(Avm2Vm& vm, uint32_t index) override;
    Avm2Value enumName(Avm2Vm& vm, uint32_t index) override;
    Avm2Value enumValue(Avm2Vm& vm, uint32_t index) override;

    void trace(Avm2Heap& heap) const override;
    size_t cellBytes() const override { return sizeof(*this) + items.capacity() * sizeof(void*); }
};

}  // namespace player
