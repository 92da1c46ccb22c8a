#pragma once
// XMLNode and XML objects: a document tree that scripts walk through
// firstChild/nextSibling/childNodes and build with appendChild.

#include "player/avm1/Avm1Object.h"

#include <string>
#include <vector>

namespace player {

/// One node of an XML tree (element = 1, text = 3); XML documents are nodes too.
class Avm1XmlNode : public Avm1Object {
public:
    Avm1XmlNode(Avm1Object* proto, int type) : Avm1Object(proto), type(type) { }
    Avm1Kind kind() const override { return Avm1Kind::XmlNode; }

    int type;
    std::string name;
    std::string value;
    bool hasValue = false;  // text nodes; elements report null
    Avm1Object* attributes = nullptr;
    std::vector<Avm1XmlNode*> children;
    Avm1XmlNode* parent = nullptr;
    /// The childNodes array handed to scripts; kept and refreshed on changes.
    class Avm1Array* childArray = nullptr;

    /// Detaches from the current parent.
    void detach();
    /// Inserts a child before `before` (nullptr: at the end); refuses cycles.
    bool insert(Avm1XmlNode* child, Avm1XmlNode* before);
    /// Rewrites the childNodes array (when scripts have one) after the children changed.
    void syncChildArray(Avm1Interpreter& vm);
    /// Serialised form (escaped text, "<a />" for empty elements).
    std::string serialize(Avm1Interpreter& vm) const;
    size_t footprint() const override
    {
        return Avm1Object::footprint() + name.capacity() + value.capacity() + children.capacity() * sizeof(void*);
    }

    bool getSpecial(Avm1Interpreter& vm, const std::string& name, Avm1Value& out) override;
    bool setSpecial(Avm1Interpreter& vm, const std::string& name, const Avm1Value& v) override;
    void trace(Avm1Tracer& t) override;
};

}  // namespace player
