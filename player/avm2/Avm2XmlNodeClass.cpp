// flash.xml.XMLNode and flash.xml.XMLNodeType: the nodes of the legacy XML
// document classes. A node keeps its children and parent; after every change
// the family's public variables (parentNode, firstChild, lastChild,
// previousSibling, nextSibling) and the childNodes array are set again.
// toString prints elements with their attributes in the order of their
// object ("<name />" without children), other nodes as escaped text.

#include "player/avm2/Avm2Builtins.h"

#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2Vm.h"
#include "player/avm2/Avm2XmlNodeClass.h"

namespace player {

namespace {

constexpr int kMaxDepth = 1000;
constexpr int kElement = 1;

Avm2Object* makeNode(Avm2Vm& vm, Avm2ClassObject* cls)
{
    auto* n = vm.heap().make<Avm2XmlNodeObject>(cls->instanceTraits.get(), cls->prototype);
    n->childArray = vm.newArray();
    n->attributes = Avm2Value::object(vm.newObject());
    return n;
}

Avm2Value nodeInit(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2XmlNodeObject* n = Avm2XmlNodeClass::of(vm, self);
    uint32_t type = vm.toUint32(argAt(args, argc, 0));
    vm.setPublic(self, "nodeType", Avm2Value::fromUint(type));
    Avm2Value value = argAt(args, argc, 1).isUndefined() ? Avm2Value::null() : vm.coerceString(argAt(args, argc, 1));
    vm.setPublic(self, type == kElement ? "nodeName" : "nodeValue", value);
    (void)n;
    return Avm2Value();
}

std::u16string escape(std::u16string_view s)
{
    std::u16string out;
    for (char16_t c : s) {
        switch (c) {
        case u'&': out += u"&amp;"; break;
        case u'<': out += u"&lt;"; break;
        case u'>': out += u"&gt;"; break;
        case u'"': out += u"&quot;"; break;
        case u'\'': out += u"&apos;"; break;
        default: out.push_back(c);
        }
    }
    return out;
}

Avm2String* stringOrNull(Avm2Vm& vm, const Avm2Value& v)
{
    return v.isNullish() ? nullptr : vm.toString(v);
}

void print(Avm2Vm& vm, Avm2XmlNodeObject* n, std::u16string& out, int depth)
{
    if (depth > kMaxDepth)
        vm.throwError(Avm2ErrorKind::Error, 1023);
    Avm2Value self = Avm2Value::object(n);
    if (vm.toUint32(vm.getPublic(self, "nodeType")) != kElement) {
        if (Avm2String* v = stringOrNull(vm, vm.getPublic(self, "nodeValue")))
            out += escape(v->view());
        return;
    }
    Avm2String* name = stringOrNull(vm, vm.getPublic(self, "nodeName"));
    if (name) {
        out.append(u"<").append(name->view());
        if (Avm2Object* a = n->attributes.objectOrNull()) {
            for (uint32_t i = a->nextEnumIndex(vm, 0); i; i = a->nextEnumIndex(vm, i)) {
                out.append(u" ").append(vm.toString(a->enumName(vm, i))->view()).append(u"=\"");
                out.append(escape(vm.toString(a->enumValue(vm, i))->view())).append(u"\"");
            }
        }
        if (n->children.empty()) {
            out += u" />";
            return;
        }
        out += u">";
    }
    for (size_t i = 0; i < n->children.size(); ++i)
        print(vm, n->children[i], out, depth + 1);
    if (name)
        out.append(u"</").append(name->view()).append(u">");
}

Avm2Value nodeToString(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return Avm2Value::string(vm.newString(Avm2XmlNodeClass::text(vm, Avm2XmlNodeClass::of(vm, self))));
}

Avm2Value nodeChildNodes(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return Avm2Value::object(Avm2XmlNodeClass::of(vm, self)->childArray);
}
Avm2Value nodeAttributes(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return Avm2XmlNodeClass::of(vm, self)->attributes;
}
Avm2Value nodeSetAttributes(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2XmlNodeClass::of(vm, self)->attributes = argAt(args, argc, 0);
    return Avm2Value();
}

/// nodeName split at its colon: the prefix ("" without one) or the local name.
Avm2Value namePart(Avm2Vm& vm, const Avm2Value& self, bool prefix)
{
    Avm2String* name = stringOrNull(vm, vm.getPublic(self, "nodeName"));
    if (!name)
        return Avm2Value::null();
    std::u16string_view v = name->view();
    size_t colon = v.find(u':');
    if (colon == std::u16string_view::npos)
        return prefix ? Avm2Value::string(vm.emptyString()) : Avm2Value::string(name);
    return Avm2Value::string(vm.newString(std::u16string(prefix ? v.substr(0, colon) : v.substr(colon + 1))));
}
Avm2Value nodeLocalName(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return namePart(vm, self, false);
}
Avm2Value nodePrefix(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return namePart(vm, self, true);
}

/// The namespace a prefix stands for among the xmlns attributes of a node and its ancestors.
Avm2Value namespaceFor(Avm2Vm& vm, Avm2XmlNodeObject* n, std::u16string_view prefix)
{
    std::u16string key = prefix.empty() ? u"xmlns" : u"xmlns:" + std::u16string(prefix);
    Avm2String* k = vm.intern(key);
    for (int depth = 0; n && depth <= kMaxDepth; n = n->parent, ++depth) {
        if (n->attributes.isNullish())
            continue;
        Avm2Value v = vm.getPublic(n->attributes, k);
        if (!v.isUndefined())
            return v;
    }
    return Avm2Value::null();
}
Avm2Value nodeNamespaceUri(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2Value prefix = namePart(vm, self, true);
    if (prefix.isNull())
        return prefix;
    return namespaceFor(vm, Avm2XmlNodeClass::of(vm, self), prefix.asString()->view());
}
Avm2Value nodeNamespaceForPrefix(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    return namespaceFor(vm, Avm2XmlNodeClass::of(vm, self), vm.toString(argAt(args, argc, 0))->view());
}
Avm2Value nodePrefixForNamespace(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    std::u16string_view uri = vm.toString(argAt(args, argc, 0))->view();
    Avm2XmlNodeObject* n = Avm2XmlNodeClass::of(vm, self);
    for (int depth = 0; n && depth <= kMaxDepth; n = n->parent, ++depth) {
        Avm2Object* a = n->attributes.objectOrNull();
        if (!a)
            continue;
        for (uint32_t i = a->nextEnumIndex(vm, 0); i; i = a->nextEnumIndex(vm, i)) {
            std::u16string_view key = vm.toString(a->enumName(vm, i))->view();
            if ((key == u"xmlns" || key.substr(0, 6) == u"xmlns:") && vm.toString(a->enumValue(vm, i))->view() == uri)
                return Avm2Value::string(vm.newString(std::u16string(key.size() > 6 ? key.substr(6) : u"")));
        }
    }
    return Avm2Value::null();
}

Avm2Value nodeAppendChild(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    Avm2XmlNodeClass::insert(vm, Avm2XmlNodeClass::of(vm, self), Avm2XmlNodeClass::of(vm, argAt(args, argc, 0)), nullptr);
    return Avm2Value();
}
Avm2Value nodeInsertBefore(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    const Avm2Value& before = argAt(args, argc, 1);
    Avm2XmlNodeClass::insert(vm, Avm2XmlNodeClass::of(vm, self), Avm2XmlNodeClass::of(vm, argAt(args, argc, 0)),
        before.isNullish() ? nullptr : Avm2XmlNodeClass::of(vm, before));
    return Avm2Value();
}
Avm2Value nodeRemoveNode(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2XmlNodeClass::remove(vm, Avm2XmlNodeClass::of(vm, self));
    return Avm2Value();
}
Avm2Value nodeHasChildNodes(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return Avm2Value::boolean(!Avm2XmlNodeClass::of(vm, self)->children.empty());
}

Avm2XmlNodeObject* clone(Avm2Vm& vm, Avm2XmlNodeObject* n, bool deep, int depth)
{
    if (depth > kMaxDepth)
        vm.throwError(Avm2ErrorKind::Error, 1023);
    Avm2Value from = Avm2Value::object(n);
    auto* c = static_cast<Avm2XmlNodeObject*>(vm.createInstance(Avm2XmlNodeClass::nodeClass(vm)));
    Avm2Value copy = Avm2Value::object(c);
    for (const char* field : { "nodeType", "nodeName", "nodeValue" })
        vm.setPublic(copy, field, vm.getPublic(from, field));
    if (Avm2Object* a = n->attributes.objectOrNull()) {
        Avm2Value attrs = c->attributes;
        for (uint32_t i = a->nextEnumIndex(vm, 0); i; i = a->nextEnumIndex(vm, i))
            vm.setPublic(attrs, vm.intern(vm.toString(a->enumName(vm, i))), a->enumValue(vm, i));
    }
    if (deep)
        for (size_t i = 0; i < n->children.size(); ++i)
            Avm2XmlNodeClass::insert(vm, c, clone(vm, n->children[i], true, depth + 1), nullptr);
    return c;
}
Avm2Value nodeCloneNode(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    return Avm2Value::object(clone(vm, Avm2XmlNodeClass::of(vm, self), vm.toBoolean(argAt(args, argc, 0)), 0));
}

int libraryKey;  // the address names the XMLNode class among the machine's library state

}  // namespace

Avm2XmlNodeObject* Avm2XmlNodeClass::of(Avm2Vm& vm, const Avm2Value& v)
{
    Avm2Object* o = v.objectOrNull();
    Avm2ClassObject* c = nodeClass(vm);
    if (!o || !c || !vm.isType(v, c))
        vm.throwError(Avm2ErrorKind::TypeError, v.isNullish() ? 1009 : 1034,
            { vm.describe(v), u"flash.xml.XMLNode" });
    return static_cast<Avm2XmlNodeObject*>(o);
}

std::u16string Avm2XmlNodeClass::text(Avm2Vm& vm, Avm2XmlNodeObject* n)
{
    std::u16string out;
    print(vm, n, out, 0);
    return out;
}

Avm2ClassObject* Avm2XmlNodeClass::nodeClass(Avm2Vm& vm)
{
    return static_cast<Avm2ClassObject*>(vm.libraryState(&libraryKey));
}

void Avm2XmlNodeClass::sync(Avm2Vm& vm, Avm2XmlNodeObject* n)
{
    Avm2Value self = Avm2Value::object(n);
    Avm2ArrayObject* a = n->childArray;
    a->setLength(vm, 0);
    for (auto* c : n->children)
        a->push(vm, Avm2Value::object(c));
    auto value = [](Avm2XmlNodeObject* x) { return x ? Avm2Value::object(x) : Avm2Value::null(); };
    vm.setPublic(self, "firstChild", value(n->children.empty() ? nullptr : n->children.front()));
    vm.setPublic(self, "lastChild", value(n->children.empty() ? nullptr : n->children.back()));
    for (size_t i = 0; i < n->children.size(); ++i) {
        Avm2Value c = Avm2Value::object(n->children[i]);
        vm.setPublic(c, "parentNode", self);
        vm.setPublic(c, "previousSibling", value(i ? n->children[i - 1] : nullptr));
        vm.setPublic(c, "nextSibling", value(i + 1 < n->children.size() ? n->children[i + 1] : nullptr));
    }
}

void Avm2XmlNodeClass::remove(Avm2Vm& vm, Avm2XmlNodeObject* child)
{
    Avm2XmlNodeObject* p = child->parent;
    if (!p)
        return;
    for (size_t i = 0; i < p->children.size(); ++i)
        if (p->children[i] == child) {
            p->children.erase(p->children.begin() + static_cast<ptrdiff_t>(i));
            break;
        }
    child->parent = nullptr;
    Avm2Value c = Avm2Value::object(child);
    for (const char* field : { "parentNode", "previousSibling", "nextSibling" })
        vm.setPublic(c, field, Avm2Value::null());
    sync(vm, p);
}

void Avm2XmlNodeClass::insert(Avm2Vm& vm, Avm2XmlNodeObject* parent, Avm2XmlNodeObject* child, Avm2XmlNodeObject* before,
                              bool link)
{
    // A node never goes inside itself.
    for (Avm2XmlNodeObject* p = parent; p; p = p->parent)
        if (p == child)
            return;
    remove(vm, child);
    size_t at = parent->children.size();
    for (size_t i = 0; before && i < parent->children.size(); ++i)
        if (parent->children[i] == before)
            at = i;
    parent->children.insert(parent->children.begin() + static_cast<ptrdiff_t>(at), child);
    child->parent = parent;
    if (link)
        sync(vm, parent);
}

Avm2XmlNodeObject* Avm2XmlNodeClass::make(Avm2Vm& vm, int type, const Avm2Value& value)
{
    auto* n = static_cast<Avm2XmlNodeObject*>(vm.createInstance(nodeClass(vm)));
    Avm2Value self = Avm2Value::object(n);
    Avm2Value args[2] = { Avm2Value::fromInt(type), value };
    nodeInit(vm, self, args, 2);
    return n;
}

void installXmlNodeClasses(Avm2Vm& vm)
{
    Avm2ClassBuilder t(vm, "flash.xml::XMLNodeType", vm.builtins().objectClass, false, true);
    t.staticConst("ELEMENT_NODE", Avm2Value::fromInt(1))
        .staticConst("TEXT_NODE", Avm2Value::fromInt(3))
        .staticConst("CDATA_NODE", Avm2Value::fromInt(4))
        .staticConst("PROCESSING_INSTRUCTION_NODE", Avm2Value::fromInt(7))
        .staticConst("COMMENT_NODE", Avm2Value::fromInt(8))
        .staticConst("DOCUMENT_TYPE_NODE", Avm2Value::fromInt(10))
        .staticConst("XML_DECLARATION", Avm2Value::fromInt(13));
    t.done();

    Avm2ClassBuilder b(vm, "flash.xml::XMLNode", vm.builtins().objectClass);
    b.factory(makeNode).init(nodeInit)
        .slot("nodeType", Avm2Value::fromInt(0), Avm2Coercion::Uint)
        .slot("nodeName", Avm2Value::null(), Avm2Coercion::String)
        .slot("nodeValue", Avm2Value::null(), Avm2Coercion::String)
        .slot("parentNode", Avm2Value::null())
        .slot("firstChild", Avm2Value::null())
        .slot("lastChild", Avm2Value::null())
        .slot("previousSibling", Avm2Value::null())
        .slot("nextSibling", Avm2Value::null())
        .getter("childNodes", nodeChildNodes)
        .getter("attributes", nodeAttributes)
        .setter("attributes", nodeSetAttributes)
        .getter("localName", nodeLocalName)
        .getter("prefix", nodePrefix)
        .getter("namespaceURI", nodeNamespaceUri)
        .method("toString", nodeToString, 0)
        .method("appendChild", nodeAppendChild, 1)
        .method("insertBefore", nodeInsertBefore, 2)
        .method("removeNode", nodeRemoveNode, 0)
        .method("hasChildNodes", nodeHasChildNodes, 0)
        .method("cloneNode", nodeCloneNode, 1)
        .method("getNamespaceForPrefix", nodeNamespaceForPrefix, 1)
        .method("getPrefixForNamespace", nodePrefixForNamespace, 1);
    vm.setLibraryState(&libraryKey, b.done());
    installXmlDocumentClass(vm);
}

}  // namespace player
