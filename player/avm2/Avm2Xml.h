#pragma once
// What the E4X classes share: making nodes and lists, reading XML text into
// nodes, printing them (toXMLString with the pretty printing settings),
// conversions (XML(x), XMLList(x)), deep copies and E4X equality.

#include "player/avm2/Avm2XmlObject.h"

#include <string>
#include <string_view>

namespace player {

class Avm2Vm;

class Avm2Xml {
public:
    static Avm2XmlObject* node(Avm2Vm& vm, Avm2XmlObject::Node kind);
    static Avm2XmlListObject* list(Avm2Vm& vm);
    /// Reads XML text into the children of a new element (the default namespace
    /// applies to unprefixed names); TypeError with the parser's error number when damaged.
    static Avm2XmlObject* parseFragment(Avm2Vm& vm, std::u16string_view text);
    /// XML(x): one node (an empty text node for empty text); TypeError #1088 for several.
    static Avm2XmlObject* toXml(Avm2Vm& vm, const Avm2Value& v);
    /// XMLList(x).
    static Avm2XmlListObject* toXmlList(Avm2Vm& vm, const Avm2Value& v);
    /// toXMLString of a node (indent: spaces before it when printing prettily).
    static std::u16string toXmlString(Avm2Vm& vm, const Avm2XmlObject* x, int indent = 0);
    static std::u16string toXmlString(Avm2Vm& vm, const Avm2XmlListObject* l);
    /// toString: the text of simple content, the markup of complex content.
    static std::u16string toString(Avm2Vm& vm, const Avm2XmlObject* x);
    static std::u16string toString(Avm2Vm& vm, const Avm2XmlListObject* l);
    static Avm2XmlObject* deepCopy(Avm2Vm& vm, const Avm2XmlObject* x, Avm2XmlObject* parent);
    /// E4X equality of an XML value and any value (-1: not an XML comparison).
    static int equals(Avm2Vm& vm, const Avm2Value& a, const Avm2Value& b);
    /// The namespace a prefix stands for at a node (nullptr: not bound).
    static const Avm2Namespace* resolvePrefix(const Avm2XmlObject* at, std::u16string_view prefix);
    /// Whether a text is an XML name without a colon (isXMLName, namespace prefixes).
    static bool isXmlName(std::u16string_view s);
    /// Escapes text for an element's content or an attribute value.
    static std::u16string escapeText(std::u16string_view s);
    static std::u16string escapeAttribute(std::u16string_view s);
};

}  // namespace player
