// The XML and XMLList classes: construction and conversion, XML's settings,
// and the methods of ECMA-357 13.4 and 13.5 (in the AS3 namespace, as the
// player declares them).

#include "player/avm2/Avm2Builtins.h"

#include "player/avm2/Avm2ArrayObject.h"
#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2NamespaceObject.h"
#include "player/avm2/Avm2QNameObject.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2Vm.h"
#include "player/avm2/Avm2Xml.h"

namespace player {

namespace {

using Node = Avm2XmlObject::Node;

Avm2XmlObject* xmlOf(Avm2Vm& vm, const Avm2Value& v, const char* method)
{
    Avm2Object* o = v.objectOrNull();
    if (o && o->kind() == Avm2ObjectKind::Xml)
        return static_cast<Avm2XmlObject*>(o);
    if (o && o->kind() == Avm2ObjectKind::XmlList && static_cast<Avm2XmlListObject*>(o)->items.size() == 1)
        return static_cast<Avm2XmlListObject*>(o)->items[0];
    vm.throwError(Avm2ErrorKind::TypeError, 1004, { u"XML.prototype." + std::u16string(vm.name(method)->view()) });
}

Avm2XmlListObject* listOf(Avm2Vm& vm, const Avm2Value& v)
{
    Avm2Object* o = v.objectOrNull();
    if (o && o->kind() == Avm2ObjectKind::XmlList)
        return static_cast<Avm2XmlListObject*>(o);
    return Avm2Xml::toXmlList(vm, v);
}

/// A name argument (string, QName or "*") as a multiname for matching.
Avm2Multiname nameArg(Avm2Vm& vm, const Avm2Value& v, bool attribute)
{
    Avm2Multiname mn;
    if (attribute)
        mn.flags |= Avm2Multiname::Attribute;
    Avm2Object* o = v.objectOrNull();
    if (o && o->kind() == Avm2ObjectKind::QName) {
        auto* q = static_cast<Avm2QNameObject*>(o);
        mn.name = q->localName;
        if (!q->localName)
            mn.flags |= Avm2Multiname::AnyName;
        mn.ns = q->ns;
        if (!q->ns)
            mn.flags |= Avm2Multiname::AnyNs;
        if (q->attribute)
            mn.flags |= Avm2Multiname::Attribute;
        return mn;
    }
    std::u16string text(vm.toString(v)->view());
    if (!text.empty() && text[0] == u'@') {  // "@name" names attributes
        text.erase(0, 1);
        attribute = true;
        mn.flags |= Avm2Multiname::Attribute;
    }
    Avm2String* s = vm.intern(text);
    if (s->view() == u"*") {
        mn.flags |= Avm2Multiname::AnyName | Avm2Multiname::AnyNs;
        return mn;
    }
    mn.name = s;
    mn.ns = attribute ? vm.publicNs() : (vm.defaultXmlNs ? vm.defaultXmlNs : vm.publicNs());
    return mn;
}

Avm2Value listValue(Avm2XmlListObject* l)
{
    return Avm2Value::object(l);
}

Avm2XmlListObject* childrenWhere(Avm2Vm& vm, Avm2XmlObject* x, const std::function<bool(Avm2XmlObject*)>& keep)
{
    Avm2XmlListObject* l = Avm2Xml::list(vm);
    l->target = x;
    for (auto* c : x->children)
        if (keep(c))
            l->items.push_back(c);
    return l;
}

void descendants(Avm2Vm& vm, Avm2XmlObject* x, const Avm2Multiname& mn, Avm2XmlListObject* out, int depth)
{
    if (depth > 256)
        return;
    if (mn.isAttribute())
        for (auto* a : x->attributes)
            if (a->matches(vm, mn))
                out->items.push_back(a);
    for (auto* c : x->children) {
        if (!mn.isAttribute() && c->matches(vm, mn))
            out->items.push_back(c);
        descendants(vm, c, mn, out, depth + 1);
    }
}

// --- construction and settings

Avm2Value xmlConstruct(Avm2Vm& vm, Avm2ClassObject*, const Avm2Value* args, uint32_t argc)
{
    if (argc == 0 || args[0].isNullish()) {
        Avm2XmlObject* t = Avm2Xml::node(vm, Node::Text);
        t->value = vm.emptyString();
        return Avm2Value::object(t);
    }
    Avm2Object* o = args[0].objectOrNull();
    if (o && (o->kind() == Avm2ObjectKind::Xml || o->kind() == Avm2ObjectKind::XmlList))
        return Avm2Value::object(Avm2Xml::deepCopy(vm, Avm2Xml::toXml(vm, args[0]), nullptr));
    return Avm2Value::object(Avm2Xml::toXml(vm, args[0]));
}

Avm2Value xmlCall(Avm2Vm& vm, Avm2ClassObject* cls, const Avm2Value* args, uint32_t argc)
{
    if (argc > 0 && args[0].isObject() && args[0].asObject()->kind() == Avm2ObjectKind::Xml)
        return args[0];
    return xmlConstruct(vm, cls, args, argc);
}

Avm2Value listConstruct(Avm2Vm& vm, Avm2ClassObject*, const Avm2Value* args, uint32_t argc)
{
    Avm2XmlListObject* src = Avm2Xml::toXmlList(vm, argAt(args, argc, 0));
    if (argc > 0 && args[0].isObject() && args[0].asObject() == src) {
        Avm2XmlListObject* copy = Avm2Xml::list(vm);
        copy->items = src->items;
        return Avm2Value::object(copy);
    }
    return Avm2Value::object(src);
}

Avm2Value listCall(Avm2Vm& vm, Avm2ClassObject*, const Avm2Value* args, uint32_t argc)
{
    return Avm2Value::object(Avm2Xml::toXmlList(vm, argAt(args, argc, 0)));
}

template <bool Avm2Vm::XmlSettings::*F>
Avm2Value getFlag(Avm2Vm& vm, const Avm2Value&, const Avm2Value*, uint32_t)
{
    return Avm2Value::boolean(vm.xmlSettings.*F);
}

template <bool Avm2Vm::XmlSettings::*F>
Avm2Value setFlag(Avm2Vm& vm, const Avm2Value&, const Avm2Value* args, uint32_t argc)
{
    vm.xmlSettings.*F = vm.toBoolean(argAt(args, argc, 0));
    return Avm2Value();
}

Avm2Value getIndent(Avm2Vm& vm, const Avm2Value&, const Avm2Value*, uint32_t)
{
    return Avm2Value::fromInt(vm.xmlSettings.prettyIndent);
}

Avm2Value setIndent(Avm2Vm& vm, const Avm2Value&, const Avm2Value* args, uint32_t argc)
{
    vm.xmlSettings.prettyIndent = std::clamp(vm.toInt32(argAt(args, argc, 0)), 0, 100);
    return Avm2Value();
}

Avm2Value settingsObject(Avm2Vm& vm, const Avm2Vm::XmlSettings& s)
{
    Avm2Object* o = vm.newObject();
    o->setDynamic(vm, vm.name("ignoreComments"), Avm2Value::boolean(s.ignoreComments));
    o->setDynamic(vm, vm.name("ignoreProcessingInstructions"), Avm2Value::boolean(s.ignoreProcessingInstructions));
    o->setDynamic(vm, vm.name("ignoreWhitespace"), Avm2Value::boolean(s.ignoreWhitespace));
    o->setDynamic(vm, vm.name("prettyPrinting"), Avm2Value::boolean(s.prettyPrinting));
    o->setDynamic(vm, vm.name("prettyIndent"), Avm2Value::fromInt(s.prettyIndent));
    return Avm2Value::object(o);
}

Avm2Value xmlSettings(Avm2Vm& vm, const Avm2Value&, const Avm2Value*, uint32_t)
{
    return settingsObject(vm, vm.xmlSettings);
}

Avm2Value xmlDefaultSettings(Avm2Vm& vm, const Avm2Value&, const Avm2Value*, uint32_t)
{
    return settingsObject(vm, Avm2Vm::XmlSettings {});
}

Avm2Value xmlSetSettings(Avm2Vm& vm, const Avm2Value&, const Avm2Value* args, uint32_t argc)
{
    const Avm2Value& o = argAt(args, argc, 0);
    if (o.isNullish()) {  // null and undefined restore the defaults; other values change nothing
        vm.xmlSettings = Avm2Vm::XmlSettings {};
        return Avm2Value();
    }
    if (!o.isObject())
        return Avm2Value();
    auto flag = [&](const char* n, bool& into) {
        Avm2Value v = vm.getPublic(o, n);
        if (v.isBool())
            into = v.asBool();
    };
    flag("ignoreComments", vm.xmlSettings.ignoreComments);
    flag("ignoreProcessingInstructions", vm.xmlSettings.ignoreProcessingInstructions);
    flag("ignoreWhitespace", vm.xmlSettings.ignoreWhitespace);
    flag("prettyPrinting", vm.xmlSettings.prettyPrinting);
    Avm2Value indent = vm.getPublic(o, "prettyIndent");
    if (indent.isNumber())
        vm.xmlSettings.prettyIndent = vm.toInt32(indent);
    return Avm2Value();
}

// --- XML methods

/// Whether a receiver is the prototype object of XML or XMLList (whose text is empty).
bool isXmlPrototype(Avm2Vm& vm, const Avm2Value& s)
{
    Avm2Object* o = s.objectOrNull();
    const Avm2Builtins& b = vm.builtins();
    return o && ((b.xmlClass && o == b.xmlClass->prototype) || (b.xmlListClass && o == b.xmlListClass->prototype));
}

Avm2Value xToString(Avm2Vm& vm, const Avm2Value& s, const Avm2Value*, uint32_t)
{
    if (isXmlPrototype(vm, s))
        return Avm2Value::string(vm.emptyString());
    return Avm2Value::string(vm.newString(Avm2Xml::toString(vm, xmlOf(vm, s, "toString"))));
}
Avm2Value xToXmlString(Avm2Vm& vm, const Avm2Value& s, const Avm2Value*, uint32_t)
{
    if (isXmlPrototype(vm, s))
        return Avm2Value::string(vm.emptyString());
    return Avm2Value::string(vm.newString(Avm2Xml::toXmlString(vm, xmlOf(vm, s, "toXMLString"))));
}
Avm2Value xValueOf(Avm2Vm&, const Avm2Value& s, const Avm2Value*, uint32_t)
{
    return s;
}
Avm2Value xLength(Avm2Vm&, const Avm2Value&, const Avm2Value*, uint32_t)
{
    return Avm2Value::fromInt(1);
}
Avm2Value xNodeKind(Avm2Vm& vm, const Avm2Value& s, const Avm2Value*, uint32_t)
{
    static const char* kinds[] = { "element", "text", "comment", "processing-instruction", "attribute" };
    return vm.str(kinds[static_cast<int>(xmlOf(vm, s, "nodeKind")->node)]);
}
Avm2Value xLocalName(Avm2Vm& vm, const Avm2Value& s, const Avm2Value*, uint32_t)
{
    Avm2XmlObject* x = xmlOf(vm, s, "localName");
    return x->name ? Avm2Value::string(x->name) : Avm2Value::null();
}
Avm2Value xName(Avm2Vm& vm, const Avm2Value& s, const Avm2Value*, uint32_t)
{
    Avm2XmlObject* x = xmlOf(vm, s, "name");
    if (!x->name)
        return Avm2Value::null();
    Avm2Value a[2] = { vm.namespaceValue(x->ns ? x->ns : vm.publicNs()), Avm2Value::string(x->name) };
    Avm2Value q = vm.construct(vm.getDefinition(u"QName"), a, 2);
    if (Avm2Object* o = q.objectOrNull(); o && o->kind() == Avm2ObjectKind::QName)
        static_cast<Avm2QNameObject*>(o)->attribute = x->node == Node::Attribute;
    return q;
}
Avm2Value xNamespace(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* args, uint32_t argc)
{
    Avm2XmlObject* x = xmlOf(vm, s, "namespace");
    if (argc > 0) {
        std::u16string prefix(vm.toString(args[0])->view());
        const Avm2Namespace* ns = Avm2Xml::resolvePrefix(x, prefix);
        if (!ns)
            return Avm2Value();
        Avm2Value v = vm.namespaceValue(ns);
        static_cast<Avm2NamespaceObject*>(v.asObject())->prefix = Avm2Value::string(vm.intern(prefix));
        return v;
    }
    if (x->node == Node::Text || x->node == Node::Comment || x->node == Node::Instruction)
        return Avm2Value::null();
    Avm2Value v = vm.namespaceValue(x->ns ? x->ns : vm.publicNs());
    if (x->prefix)
        static_cast<Avm2NamespaceObject*>(v.asObject())->prefix = Avm2Value::string(x->prefix);
    return v;
}
Avm2Value xParent(Avm2Vm& vm, const Avm2Value& s, const Avm2Value*, uint32_t)
{
    Avm2XmlObject* x = xmlOf(vm, s, "parent");
    return x->parent ? Avm2Value::object(x->parent) : Avm2Value();
}
Avm2Value xChildren(Avm2Vm& vm, const Avm2Value& s, const Avm2Value*, uint32_t)
{
    return listValue(childrenWhere(vm, xmlOf(vm, s, "children"), [](Avm2XmlObject*) { return true; }));
}
Avm2Value xElements(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* args, uint32_t argc)
{
    Avm2Multiname mn = nameArg(vm, argc ? args[0] : vm.str("*"), false);
    return listValue(childrenWhere(vm, xmlOf(vm, s, "elements"), [&](Avm2XmlObject* c) { return c->isElement() && c->matches(vm, mn); }));
}
Avm2Value xText(Avm2Vm& vm, const Avm2Value& s, const Avm2Value*, uint32_t)
{
    return listValue(childrenWhere(vm, xmlOf(vm, s, "text"), [](Avm2XmlObject* c) { return c->node == Node::Text; }));
}
Avm2Value xComments(Avm2Vm& vm, const Avm2Value& s, const Avm2Value*, uint32_t)
{
    return listValue(childrenWhere(vm, xmlOf(vm, s, "comments"), [](Avm2XmlObject* c) { return c->node == Node::Comment; }));
}
Avm2Value xInstructions(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* args, uint32_t argc)
{
    Avm2String* n = argc && !args[0].isUndefined() ? vm.intern(vm.toString(args[0])) : nullptr;
    bool any = !n || n->view() == u"*";
    return listValue(childrenWhere(vm, xmlOf(vm, s, "processingInstructions"), [&](Avm2XmlObject* c) {
        return c->node == Node::Instruction && (any || (c->name && c->name->equals(n)));
    }));
}
Avm2Value xChild(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* args, uint32_t argc)
{
    Avm2XmlObject* x = xmlOf(vm, s, "child");
    const Avm2Value& n = argAt(args, argc, 0);
    uint32_t index;
    if (Avm2Vm::arrayIndex(n, index)) {
        Avm2XmlListObject* l = Avm2Xml::list(vm);
        if (index < x->children.size())
            l->items.push_back(x->children[index]);
        return listValue(l);
    }
    Avm2Multiname mn = nameArg(vm, n, false);
    if (mn.isAttribute()) {
        Avm2XmlListObject* l = Avm2Xml::list(vm);
        l->target = x;
        for (auto* a : x->attributes)
            if (a->matches(vm, mn))
                l->items.push_back(a);
        return listValue(l);
    }
    return listValue(childrenWhere(vm, x, [&](Avm2XmlObject* c) { return c->matches(vm, mn); }));
}
Avm2Value xAttribute(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* args, uint32_t argc)
{
    Avm2XmlObject* x = xmlOf(vm, s, "attribute");
    Avm2Multiname mn = nameArg(vm, argAt(args, argc, 0), true);
    Avm2XmlListObject* l = Avm2Xml::list(vm);
    l->target = x;
    for (auto* a : x->attributes)
        if (a->matches(vm, mn))
            l->items.push_back(a);
    return listValue(l);
}
Avm2Value xAttributes(Avm2Vm& vm, const Avm2Value& s, const Avm2Value*, uint32_t)
{
    Avm2XmlObject* x = xmlOf(vm, s, "attributes");
    Avm2XmlListObject* l = Avm2Xml::list(vm);
    l->target = x;
    l->items = x->attributes;
    return listValue(l);
}
Avm2Value xDescendants(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* args, uint32_t argc)
{
    Avm2XmlListObject* l = Avm2Xml::list(vm);
    Avm2Value result = listValue(l);
    descendants(vm, xmlOf(vm, s, "descendants"), nameArg(vm, argc ? args[0] : vm.str("*"), false), l, 0);
    return result;
}
Avm2Value xChildIndex(Avm2Vm& vm, const Avm2Value& s, const Avm2Value*, uint32_t)
{
    return Avm2Value::fromInt(xmlOf(vm, s, "childIndex")->indexInParent());
}
Avm2Value xHasSimple(Avm2Vm& vm, const Avm2Value& s, const Avm2Value*, uint32_t)
{
    return Avm2Value::boolean(xmlOf(vm, s, "hasSimpleContent")->hasSimpleContent());
}
Avm2Value xHasComplex(Avm2Vm& vm, const Avm2Value& s, const Avm2Value*, uint32_t)
{
    Avm2XmlObject* x = xmlOf(vm, s, "hasComplexContent");
    return Avm2Value::boolean(x->isElement() && !x->hasSimpleContent());
}
Avm2Value xCopy(Avm2Vm& vm, const Avm2Value& s, const Avm2Value*, uint32_t)
{
    return Avm2Value::object(Avm2Xml::deepCopy(vm, xmlOf(vm, s, "copy"), nullptr));
}
Avm2Value xContains(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* args, uint32_t argc)
{
    return Avm2Value::boolean(vm.equals(s, argAt(args, argc, 0)));
}

/// A child for insertion: XML as is (moved from an old parent), anything else as text.
std::vector<Avm2XmlObject*> childNodes(Avm2Vm& vm, const Avm2Value& v, Avm2XmlObject* parent)
{
    std::vector<Avm2XmlObject*> out;
    Avm2Object* o = v.objectOrNull();
    auto adopt = [&](Avm2XmlObject* x) {
        for (Avm2XmlObject* p = parent; p; p = p->parent)
            if (p == x)
                vm.throwError(Avm2ErrorKind::TypeError, 1118);
        x->parent = parent;
        out.push_back(x);
    };
    if (o && o->kind() == Avm2ObjectKind::XmlList) {
        for (auto* x : static_cast<Avm2XmlListObject*>(o)->items)
            adopt(x);
    } else if (o && o->kind() == Avm2ObjectKind::Xml) {
        adopt(static_cast<Avm2XmlObject*>(o));
    } else {
        Avm2XmlObject* t = Avm2Xml::node(vm, Node::Text);
        t->value = vm.toString(v);
        t->parent = parent;
        out.push_back(t);
    }
    return out;
}

Avm2Value insertAt(Avm2Vm& vm, Avm2XmlObject* x, size_t at, const Avm2Value& v)
{
    if (!x->isElement())
        return Avm2Value();
    auto nodes = childNodes(vm, v, x);
    x->children.insert(x->children.begin() + static_cast<ptrdiff_t>(std::min(at, x->children.size())), nodes.begin(), nodes.end());
    return Avm2Value::object(x);
}

Avm2Value xAppend(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* args, uint32_t argc)
{
    Avm2XmlObject* x = xmlOf(vm, s, "appendChild");
    const Avm2Value& v = argAt(args, argc, 0);
    Avm2Object* o = v.objectOrNull();
    bool markup = o && (o->kind() == Avm2ObjectKind::Xml || o->kind() == Avm2ObjectKind::XmlList);
    Avm2Value child = v;
    if (vm.swfVersion() < 10) {
        // Before Flash Player 10 a string child is XML text to read, anything else text.
        if (v.isString())
            child = Avm2Value::object(Avm2Xml::toXml(vm, v));
        return insertAt(vm, x, x->children.size(), child);
    }
    if (!markup && x->isElement() && !x->children.empty() && x->children.back()->isElement()) {
        // A value after an element becomes another element of that name holding its text.
        Avm2XmlObject* last = x->children.back();
        Avm2XmlObject* e = Avm2Xml::node(vm, Node::Element);
        Avm2Value keep = Avm2Value::object(e);
        e->ns = last->ns;
        e->prefix = last->prefix;
        e->name = last->name;
        Avm2XmlObject* t = Avm2Xml::node(vm, Node::Text);
        t->value = vm.toString(v);
        t->parent = e;
        e->children.push_back(t);
        return insertAt(vm, x, x->children.size(), keep);
    }
    return insertAt(vm, x, x->children.size(), child);
}
Avm2Value xPrepend(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* args, uint32_t argc)
{
    return insertAt(vm, xmlOf(vm, s, "prependChild"), 0, argAt(args, argc, 0));
}
Avm2Value insertRelative(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* args, uint32_t argc, bool after)
{
    Avm2XmlObject* x = xmlOf(vm, s, "insertChildAfter");
    const Avm2Value& ref = argAt(args, argc, 0);
    if (ref.isNullish())
        return insertAt(vm, x, after ? 0 : x->children.size(), argAt(args, argc, 1));
    Avm2XmlObject* r = xmlOf(vm, ref, "insertChildAfter");
    for (size_t i = 0; i < x->children.size(); ++i)
        if (x->children[i] == r)
            return insertAt(vm, x, after ? i + 1 : i, argAt(args, argc, 1));
    return Avm2Value();
}
Avm2Value xInsertAfter(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* args, uint32_t argc)
{
    return insertRelative(vm, s, args, argc, true);
}
Avm2Value xInsertBefore(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* args, uint32_t argc)
{
    return insertRelative(vm, s, args, argc, false);
}
Avm2Value xSetChildren(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* args, uint32_t argc)
{
    Avm2XmlObject* x = xmlOf(vm, s, "setChildren");
    auto nodes = childNodes(vm, argAt(args, argc, 0), x);
    x->children = nodes;
    return s;
}
Avm2Value xReplace(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* args, uint32_t argc)
{
    Avm2XmlObject* x = xmlOf(vm, s, "replace");
    const Avm2Value& which = argAt(args, argc, 0);
    uint32_t index;
    auto nodes = childNodes(vm, argAt(args, argc, 1), x);
    if (Avm2Vm::arrayIndex(which, index)) {
        if (index < x->children.size()) {
            x->children.erase(x->children.begin() + index);
            x->children.insert(x->children.begin() + index, nodes.begin(), nodes.end());
        } else {
            x->children.insert(x->children.end(), nodes.begin(), nodes.end());
        }
        return s;
    }
    Avm2Multiname mn = nameArg(vm, which, false);
    int first = -1;
    for (size_t i = x->children.size(); i-- > 0;)
        if (x->children[i]->matches(vm, mn)) {
            if (first >= 0)
                x->children.erase(x->children.begin() + first);
            first = static_cast<int>(i);
        }
    if (first >= 0) {
        x->children.erase(x->children.begin() + first);
        x->children.insert(x->children.begin() + first, nodes.begin(), nodes.end());
    }
    return s;
}
Avm2Value xSetName(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* args, uint32_t argc)
{
    Avm2XmlObject* x = xmlOf(vm, s, "setName");
    Avm2Multiname mn = nameArg(vm, argAt(args, argc, 0), false);
    x->name = mn.name;
    if (argAt(args, argc, 0).isObject())
        x->ns = mn.ns;
    return Avm2Value();
}
Avm2Value xSetLocalName(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* args, uint32_t argc)
{
    Avm2XmlObject* x = xmlOf(vm, s, "setLocalName");
    Avm2Object* o = argAt(args, argc, 0).objectOrNull();
    if (o && o->kind() == Avm2ObjectKind::QName)
        x->name = static_cast<Avm2QNameObject*>(o)->localName;
    else
        x->name = vm.intern(vm.toString(argAt(args, argc, 0)));
    return Avm2Value();
}
Avm2Value xSetNamespace(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* args, uint32_t argc)
{
    Avm2XmlObject* x = xmlOf(vm, s, "setNamespace");
    const Avm2Namespace* ns = vm.namespaceOf(argAt(args, argc, 0));
    x->ns = ns;
    Avm2Object* o = argAt(args, argc, 0).objectOrNull();
    x->prefix = nullptr;
    if (o && o->kind() == Avm2ObjectKind::Namespace) {
        Avm2Value p = static_cast<Avm2NamespaceObject*>(o)->prefix;
        if (p.isString())
            x->prefix = p.asString();
    }
    if (x->prefix && x->isElement()) {
        bool have = false;
        for (const auto& d : x->declarations)
            have = have || d.prefix->equals(x->prefix);
        if (!have)
            x->declarations.push_back({ x->prefix, ns });
    }
    return Avm2Value();
}
Avm2Value xAddNamespace(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* args, uint32_t argc)
{
    Avm2XmlObject* x = xmlOf(vm, s, "addNamespace");
    const Avm2Value& v = argAt(args, argc, 0);
    const Avm2Namespace* ns = vm.namespaceOf(v);
    Avm2String* prefix = nullptr;
    if (Avm2Object* o = v.objectOrNull(); o && o->kind() == Avm2ObjectKind::Namespace) {
        Avm2Value p = static_cast<Avm2NamespaceObject*>(o)->prefix;
        if (p.isString())
            prefix = p.asString();
    }
    if (!prefix)
        return s;
    for (auto& d : x->declarations)
        if (d.prefix->equals(prefix)) {
            d.ns = ns;
            return s;
        }
    x->declarations.push_back({ prefix, ns });
    return s;
}
Avm2Value xRemoveNamespace(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* args, uint32_t argc)
{
    Avm2XmlObject* x = xmlOf(vm, s, "removeNamespace");
    const Avm2Namespace* ns = vm.namespaceOf(argAt(args, argc, 0));
    auto& d = x->declarations;
    d.erase(std::remove_if(d.begin(), d.end(), [&](const Avm2XmlObject::NsDecl& n) { return n.ns->uri->equals(ns->uri); }), d.end());
    return s;
}
Avm2Value nsArray(Avm2Vm& vm, const std::vector<Avm2XmlObject::NsDecl>& decls)
{
    Avm2ArrayObject* a = vm.newArray();
    Avm2Value result = Avm2Value::object(a);
    for (const auto& d : decls) {
        Avm2Value v = vm.namespaceValue(d.ns);
        static_cast<Avm2NamespaceObject*>(v.asObject())->prefix = Avm2Value::string(d.prefix);
        a->push(vm, v);
    }
    return result;
}
Avm2Value xNamespaceDeclarations(Avm2Vm& vm, const Avm2Value& s, const Avm2Value*, uint32_t)
{
    return nsArray(vm, xmlOf(vm, s, "namespaceDeclarations")->declarations);
}
Avm2Value xInScopeNamespaces(Avm2Vm& vm, const Avm2Value& s, const Avm2Value*, uint32_t)
{
    std::vector<Avm2XmlObject::NsDecl> all;
    for (Avm2XmlObject* p = xmlOf(vm, s, "inScopeNamespaces"); p; p = p->parent)
        for (const auto& d : p->declarations) {
            bool shadowed = false;
            for (const auto& have : all)
                shadowed = shadowed || have.prefix->equals(d.prefix);
            if (!shadowed)
                all.push_back(d);
        }
    if (all.empty())
        all.push_back({ vm.emptyString(), vm.publicNs() });
    return nsArray(vm, all);
}
Avm2Value xNormalize(Avm2Vm& vm, const Avm2Value& s, const Avm2Value*, uint32_t)
{
    std::function<void(Avm2XmlObject*)> norm = [&](Avm2XmlObject* x) {
        std::vector<Avm2XmlObject*> kept;
        for (auto* c : x->children) {
            if (c->node == Node::Text) {
                if (!kept.empty() && kept.back()->node == Node::Text) {
                    kept.back()->value = vm.concat(kept.back()->value, c->value ? c->value : vm.emptyString());
                    continue;
                }
                if (!c->value || c->value->empty())
                    continue;
            } else if (c->isElement()) {
                norm(c);
            }
            kept.push_back(c);
        }
        x->children = kept;
    };
    norm(xmlOf(vm, s, "normalize"));
    return s;
}
Avm2Value xPropertyIsEnumerable(Avm2Vm& vm, const Avm2Value&, const Avm2Value* args, uint32_t argc)
{
    return Avm2Value::boolean(vm.toString(argAt(args, argc, 0))->view() == u"0");
}
Avm2Value xHasOwnProperty(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* args, uint32_t argc)
{
    Avm2Multiname mn = nameArg(vm, argAt(args, argc, 0), false);
    return Avm2Value::boolean(vm.hasProperty(s, mn));
}

// --- XMLList methods

Avm2Value lLength(Avm2Vm& vm, const Avm2Value& s, const Avm2Value*, uint32_t)
{
    return Avm2Value::fromUint(static_cast<uint32_t>(listOf(vm, s)->items.size()));
}
Avm2Value lToString(Avm2Vm& vm, const Avm2Value& s, const Avm2Value*, uint32_t)
{
    if (isXmlPrototype(vm, s))
        return Avm2Value::string(vm.emptyString());
    return Avm2Value::string(vm.newString(Avm2Xml::toString(vm, listOf(vm, s))));
}
Avm2Value lToXmlString(Avm2Vm& vm, const Avm2Value& s, const Avm2Value*, uint32_t)
{
    if (isXmlPrototype(vm, s))
        return Avm2Value::string(vm.emptyString());
    return Avm2Value::string(vm.newString(Avm2Xml::toXmlString(vm, listOf(vm, s))));
}
Avm2Value lCopy(Avm2Vm& vm, const Avm2Value& s, const Avm2Value*, uint32_t)
{
    Avm2XmlListObject* from = listOf(vm, s);
    Avm2XmlListObject* l = Avm2Xml::list(vm);
    Avm2Value result = listValue(l);
    for (auto* x : from->items)
        l->items.push_back(Avm2Xml::deepCopy(vm, x, nullptr));
    return result;
}
template <Avm2NativeFn F>
Avm2Value lGather(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* args, uint32_t argc)
{
    Avm2XmlListObject* from = listOf(vm, s);
    Avm2XmlListObject* l = Avm2Xml::list(vm);
    Avm2Value result = listValue(l);
    for (auto* x : from->items) {
        if (!x->isElement())
            continue;
        Avm2Value part = F(vm, Avm2Value::object(x), args, argc);
        if (Avm2Object* o = part.objectOrNull(); o && o->kind() == Avm2ObjectKind::XmlList)
            for (auto* i : static_cast<Avm2XmlListObject*>(o)->items)
                l->items.push_back(i);
    }
    return result;
}
Avm2Value lHasSimple(Avm2Vm& vm, const Avm2Value& s, const Avm2Value*, uint32_t)
{
    Avm2XmlListObject* l = listOf(vm, s);
    if (l->items.size() == 1)
        return Avm2Value::boolean(l->items[0]->hasSimpleContent());
    for (auto* x : l->items)
        if (x->isElement())
            return Avm2Value::boolean(false);
    return Avm2Value::boolean(true);
}
Avm2Value lHasComplex(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* a, uint32_t n)
{
    return Avm2Value::boolean(!lHasSimple(vm, s, a, n).asBool());
}
Avm2Value lParent(Avm2Vm& vm, const Avm2Value& s, const Avm2Value*, uint32_t)
{
    Avm2XmlListObject* l = listOf(vm, s);
    if (l->items.empty())
        return Avm2Value();
    Avm2XmlObject* p = l->items[0]->parent;
    for (auto* x : l->items)
        if (x->parent != p)
            return Avm2Value();
    return p ? Avm2Value::object(p) : Avm2Value();
}
Avm2Value lContains(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* args, uint32_t argc)
{
    for (auto* x : listOf(vm, s)->items)
        if (vm.equals(Avm2Value::object(x), argAt(args, argc, 0)))
            return Avm2Value::boolean(true);
    return Avm2Value::boolean(false);
}
Avm2Value lNormalize(Avm2Vm& vm, const Avm2Value& s, const Avm2Value* a, uint32_t n)
{
    for (auto* x : listOf(vm, s)->items)
        if (x->isElement())
            xNormalize(vm, Avm2Value::object(x), a, n);
    return s;
}

// --- the machine's hooks

bool xmlAdd(Avm2Vm& vm, const Avm2Value& a, const Avm2Value& b, Avm2Value& out)
{
    auto isXml = [](const Avm2Value& v) {
        Avm2Object* o = v.objectOrNull();
        return o && (o->kind() == Avm2ObjectKind::Xml || o->kind() == Avm2ObjectKind::XmlList);
    };
    if (!isXml(a) || !isXml(b))
        return false;
    Avm2XmlListObject* l = Avm2Xml::list(vm);
    out = listValue(l);
    for (const Avm2Value* v : { &a, &b }) {
        Avm2Object* o = v->asObject();
        if (o->kind() == Avm2ObjectKind::Xml)
            l->items.push_back(static_cast<Avm2XmlObject*>(o));
        else
            for (auto* x : static_cast<Avm2XmlListObject*>(o)->items)
                l->items.push_back(x);
    }
    return true;
}

Avm2Value xmlDescendants(Avm2Vm& vm, const Avm2Value& v, const Avm2Multiname& mn)
{
    Avm2Object* o = v.objectOrNull();
    if (!o || (o->kind() != Avm2ObjectKind::Xml && o->kind() != Avm2ObjectKind::XmlList))
        vm.throwError(Avm2ErrorKind::TypeError, 1016, { std::u16string(vm.typeOf(v)->view()) });
    Avm2XmlListObject* l = Avm2Xml::list(vm);
    Avm2Value result = listValue(l);
    if (o->kind() == Avm2ObjectKind::Xml)
        descendants(vm, static_cast<Avm2XmlObject*>(o), mn, l, 0);
    else
        for (auto* x : static_cast<Avm2XmlListObject*>(o)->items)
            descendants(vm, x, mn, l, 0);
    return result;
}

Avm2Value xmlPrimitive(Avm2Vm& vm, Avm2Object* o)
{
    if (o->kind() == Avm2ObjectKind::Xml)
        return Avm2Value::string(vm.newString(Avm2Xml::toString(vm, static_cast<Avm2XmlObject*>(o))));
    return Avm2Value::string(vm.newString(Avm2Xml::toString(vm, static_cast<Avm2XmlListObject*>(o))));
}

int xmlEquals(Avm2Vm& vm, const Avm2Value& a, const Avm2Value& b, bool strict)
{
    if (!strict) {
        int r = Avm2Xml::equals(vm, a, b);
        if (r >= 0)
            return r;
    }
    return namespaceValueEquals(vm, a, b, strict);
}

}  // namespace

void installXmlClasses(Avm2Vm& vm)
{
    Avm2Builtins& b = vm.builtins();
    Avm2ClassBuilder xb(vm, "XML", b.objectClass, true, true);
    b.xmlClass = xb.cls();
    xb.construct(xmlConstruct)
        .call(xmlCall)
        .staticGetter("ignoreComments", getFlag<&Avm2Vm::XmlSettings::ignoreComments>)
        .staticSetter("ignoreComments", setFlag<&Avm2Vm::XmlSettings::ignoreComments>)
        .staticGetter("ignoreProcessingInstructions", getFlag<&Avm2Vm::XmlSettings::ignoreProcessingInstructions>)
        .staticSetter("ignoreProcessingInstructions", setFlag<&Avm2Vm::XmlSettings::ignoreProcessingInstructions>)
        .staticGetter("ignoreWhitespace", getFlag<&Avm2Vm::XmlSettings::ignoreWhitespace>)
        .staticSetter("ignoreWhitespace", setFlag<&Avm2Vm::XmlSettings::ignoreWhitespace>)
        .staticGetter("prettyPrinting", getFlag<&Avm2Vm::XmlSettings::prettyPrinting>)
        .staticSetter("prettyPrinting", setFlag<&Avm2Vm::XmlSettings::prettyPrinting>)
        .staticGetter("prettyIndent", getIndent)
        .staticSetter("prettyIndent", setIndent)
        .staticMethod("settings", xmlSettings, 0)
        .staticMethod("setSettings", xmlSetSettings, 1)
        .staticMethod("defaultSettings", xmlDefaultSettings, 0)
        .staticMethod("settings", xmlSettings, 0, vm.as3Ns())
        .staticMethod("setSettings", xmlSetSettings, 1, vm.as3Ns())
        .staticMethod("defaultSettings", xmlDefaultSettings, 0, vm.as3Ns())
        .staticConst("length", Avm2Value::fromInt(1))
        .as3Method("toString", xToString, 0).as3Method("toXMLString", xToXmlString, 0)
        .as3Method("valueOf", xValueOf, 0).as3Method("length", xLength, 0)
        .as3Method("nodeKind", xNodeKind, 0).as3Method("localName", xLocalName, 0).as3Method("name", xName, 0)
        .as3Method("namespace", xNamespace, 1).as3Method("parent", xParent, 0)
        .as3Method("children", xChildren, 0).as3Method("elements", xElements, 1).as3Method("text", xText, 0)
        .as3Method("comments", xComments, 0).as3Method("processingInstructions", xInstructions, 1)
        .as3Method("child", xChild, 1).as3Method("attribute", xAttribute, 1).as3Method("attributes", xAttributes, 0)
        .as3Method("descendants", xDescendants, 1).as3Method("childIndex", xChildIndex, 0)
        .as3Method("hasSimpleContent", xHasSimple, 0).as3Method("hasComplexContent", xHasComplex, 0)
        .as3Method("copy", xCopy, 0).as3Method("contains", xContains, 1)
        .as3Method("appendChild", xAppend, 1).as3Method("prependChild", xPrepend, 1)
        .as3Method("insertChildAfter", xInsertAfter, 2).as3Method("insertChildBefore", xInsertBefore, 2)
        .as3Method("setChildren", xSetChildren, 1).as3Method("replace", xReplace, 2)
        .as3Method("setName", xSetName, 1).as3Method("setLocalName", xSetLocalName, 1)
        .as3Method("setNamespace", xSetNamespace, 1).as3Method("addNamespace", xAddNamespace, 1)
        .as3Method("removeNamespace", xRemoveNamespace, 1)
        .as3Method("namespaceDeclarations", xNamespaceDeclarations, 0)
        .as3Method("inScopeNamespaces", xInScopeNamespaces, 0).as3Method("normalize", xNormalize, 0)
        .as3Method("propertyIsEnumerable", xPropertyIsEnumerable, 1)
        .as3Method("hasOwnProperty", xHasOwnProperty, 1);
    xb.done();
    Avm2ClassBuilder lb(vm, "XMLList", b.objectClass, true, true);
    b.xmlListClass = lb.cls();
    lb.construct(listConstruct)
        .call(listCall)
        .staticConst("length", Avm2Value::fromInt(1))
        .as3Method("length", lLength, 0).as3Method("toString", lToString, 0)
        .as3Method("toXMLString", lToXmlString, 0).as3Method("valueOf", xValueOf, 0)
        .as3Method("copy", lCopy, 0).as3Method("children", lGather<xChildren>, 0)
        .as3Method("elements", lGather<xElements>, 1).as3Method("text", lGather<xText>, 0)
        .as3Method("comments", lGather<xComments>, 0).as3Method("child", lGather<xChild>, 1)
        .as3Method("attribute", lGather<xAttribute>, 1).as3Method("attributes", lGather<xAttributes>, 0)
        .as3Method("descendants", lGather<xDescendants>, 1)
        .as3Method("processingInstructions", lGather<xInstructions>, 1)
        .as3Method("hasSimpleContent", lHasSimple, 0).as3Method("hasComplexContent", lHasComplex, 0)
        .as3Method("parent", lParent, 0).as3Method("contains", lContains, 1)
        .as3Method("normalize", lNormalize, 0)
        .as3Method("propertyIsEnumerable", xPropertyIsEnumerable, 1);
    lb.done();
    vm.xmlAddHook_ = xmlAdd;
    vm.descendantsHook_ = xmlDescendants;
    vm.xmlPrimitiveHook_ = xmlPrimitive;
    vm.equalsHook_ = xmlEquals;
}

}  // namespace player
