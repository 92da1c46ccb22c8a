#pragma once
// What flash.xml.XMLNode and XMLDocument share: the node a value is, making
// nodes, and moving them between parents (with the family's variables and
// childNodes set again).

#include "player/avm2/Avm2XmlNodeObject.h"

#include <string>

namespace player {

class Avm2Vm;
class Avm2ClassObject;

class Avm2XmlNodeClass {
public:
    /// The node a value is; TypeError when it is none.
    static Avm2XmlNodeObject* of(Avm2Vm& vm, const Avm2Value& v);
    static Avm2ClassObject* nodeClass(Avm2Vm& vm);
    /// A new XMLNode of a type and its name (elements) or value.
    static Avm2XmlNodeObject* make(Avm2Vm& vm, int type, const Avm2Value& value);
    /// Puts child into parent before `before` (at the end when null or not a child).
    /// `link` false leaves the variables to a sync() of the parent later (a reader adding many).
    static void insert(Avm2Vm& vm, Avm2XmlNodeObject* parent, Avm2XmlNodeObject* child, Avm2XmlNodeObject* before,
                       bool link = true);
    static void remove(Avm2Vm& vm, Avm2XmlNodeObject* child);
    /// Sets childNodes, firstChild, lastChild and the children's links from the children.
    static void sync(Avm2Vm& vm, Avm2XmlNodeObject* n);
    /// The markup of a node (toString).
    static std::u16string text(Avm2Vm& vm, Avm2XmlNodeObject* n);
};

/// flash.xml.XMLDocument (installed by installXmlNodeClasses).
void installXmlDocumentClass(Avm2Vm& vm);

}  // namespace player
