// Namespace and QName: namespaces and qualified names as values.

#include "player/avm2/Avm2Builtins.h"

#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2NamespaceObject.h"
#include "player/avm2/Avm2QNameObject.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2Vm.h"
#include "player/avm2/Avm2Xml.h"

namespace player {

void Avm2QNameObject::trace(Avm2Heap& heap) const
{
    Avm2Object::trace(heap);
    heap.mark(localName);
}

Avm2Value Avm2NamespaceObject::enumName(Avm2Vm& vm, uint32_t index)
{
    return vm.str(index == 1 ? "uri" : "prefix");
}

Avm2Value Avm2NamespaceObject::enumValue(Avm2Vm&, uint32_t index)
{
    return index == 1 ? Avm2Value::string(ns->uri) : prefix;
}

Avm2Value Avm2QNameObject::enumName(Avm2Vm& vm, uint32_t index)
{
    return vm.str(index == 1 ? "uri" : "localName");
}

Avm2Value Avm2QNameObject::enumValue(Avm2Vm& vm, uint32_t index)
{
    // for each shows the local name first, then the uri (the player's order).
    Avm2Value self = Avm2Value::object(this);
    return vm.getPublic(self, index == 1 ? "localName" : "uri");
}

namespace {

Avm2NamespaceObject* nsOf(const Avm2Value& v)
{
    Avm2Object* o = v.objectOrNull();
    return o && o->kind() == Avm2ObjectKind::Namespace ? static_cast<Avm2NamespaceObject*>(o) : nullptr;
}

Avm2QNameObject* qnameOf(const Avm2Value& v)
{
    Avm2Object* o = v.objectOrNull();
    return o && o->kind() == Avm2ObjectKind::QName ? static_cast<Avm2QNameObject*>(o) : nullptr;
}

Avm2Value nsConstruct(Avm2Vm& vm, Avm2ClassObject*, const Avm2Value* args, uint32_t argc)
{
    if (argc == 0) {
        Avm2Value v = vm.namespaceValue(vm.publicNs());
        static_cast<Avm2NamespaceObject*>(v.asObject())->prefix = Avm2Value::string(vm.emptyString());
        return v;
    }
    if (argc == 1) {
        if (Avm2NamespaceObject* n = nsOf(args[0])) {
            Avm2Value v = vm.namespaceValue(n->ns);
            static_cast<Avm2NamespaceObject*>(v.asObject())->prefix = n->prefix;
            return v;
        }
        if (Avm2QNameObject* q = qnameOf(args[0]))
            return vm.namespaceValue(q->ns ? q->ns : vm.publicNs());
        Avm2String* uri = vm.toString(args[0]);
        Avm2Value v = vm.namespaceValue(vm.internNs(Avm2NsKind::Public, uri));
        if (uri->empty())
            static_cast<Avm2NamespaceObject*>(v.asObject())->prefix = Avm2Value::string(vm.emptyString());
        return v;
    }
    Avm2String* uri;
    if (Avm2QNameObject* q = qnameOf(args[1]))
        uri = q->ns ? q->ns->uri : vm.emptyString();
    else if (Avm2NamespaceObject* n = nsOf(args[1]))
        uri = n->ns->uri;
    else
        uri = vm.toString(args[1]);
    Avm2Value v = vm.namespaceValue(vm.internNs(Avm2NsKind::Public, uri));
    auto* o = static_cast<Avm2NamespaceObject*>(v.asObject());
    // The prefix: "" or an XML name; anything else leaves it undefined. The
    // empty uri (no namespace) takes only the empty prefix.
    Avm2String* p = nsOf(args[0]) ? nsOf(args[0])->ns->uri : vm.toString(args[0]);
    if (uri->empty()) {
        if (!p->empty() || args[0].isNullish())
            vm.throwError(Avm2ErrorKind::TypeError, 1098, { std::u16string(p->view()) });
        o->prefix = Avm2Value::string(vm.emptyString());
    } else if (!args[0].isNullish() && (p->empty() || Avm2Xml::isXmlName(p->view()))) {
        o->prefix = Avm2Value::string(p);
    }
    return v;
}

Avm2Value nsUri(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2NamespaceObject* n = nsOf(self);
    if (!n)
        vm.throwError(Avm2ErrorKind::TypeError, 1004, { u"Namespace.prototype.toString" });
    return Avm2Value::string(n->ns->uri);
}

Avm2Value nsPrefix(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2NamespaceObject* n = nsOf(self);
    if (!n)
        vm.throwError(Avm2ErrorKind::TypeError, 1004, { u"Namespace.prototype.prefix" });
    return n->prefix;
}

Avm2Value qnConstruct(Avm2Vm& vm, Avm2ClassObject* cls, const Avm2Value* args, uint32_t argc)
{
    auto* q = vm.heap().make<Avm2QNameObject>(cls->instanceTraits.get(), cls->prototype);
    Avm2Value nameArg = argc >= 2 ? args[1] : argAt(args, argc, 0);
    if (argc == 1 && qnameOf(args[0])) {
        q->localName = qnameOf(args[0])->localName;
        q->ns = qnameOf(args[0])->ns;
        return Avm2Value::object(q);
    }
    if (Avm2QNameObject* other = qnameOf(nameArg))
        q->localName = other->localName;
    else if (nameArg.isUndefined())
        q->localName = vm.emptyString();
    else {
        Avm2String* s = vm.intern(vm.toString(nameArg));
        q->localName = s->view() == u"*" ? nullptr : s;
    }
    if (argc >= 2) {
        if (args[0].isNull())
            q->ns = nullptr;
        else if (Avm2NamespaceObject* n = nsOf(args[0]))
            q->ns = n->ns;
        else if (Avm2QNameObject* from = qnameOf(args[0]))  // a QName gives its namespace
            q->ns = from->ns;
        else
            q->ns = vm.internNs(Avm2NsKind::Public, vm.toString(args[0]));
    } else if (!q->localName) {
        q->ns = nullptr;  // new QName("*"): any name in any namespace
    } else {
        q->ns = vm.defaultXmlNs ? vm.defaultXmlNs : vm.publicNs();
    }
    return Avm2Value::object(q);
}

Avm2Value qnLocalName(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2QNameObject* q = qnameOf(self);
    if (!q)
        vm.throwError(Avm2ErrorKind::TypeError, 1004, { u"QName.prototype.localName" });
    return q->localName ? Avm2Value::string(q->localName) : vm.str("*");
}

Avm2Value qnUri(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2QNameObject* q = qnameOf(self);
    if (!q)
        vm.throwError(Avm2ErrorKind::TypeError, 1004, { u"QName.prototype.uri" });
    return q->ns ? Avm2Value::string(q->ns->uri) : Avm2Value::null();
}

Avm2Value qnToString(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    Avm2QNameObject* q = qnameOf(self);
    if (!q)
        vm.throwError(Avm2ErrorKind::TypeError, 1004, { u"QName.prototype.toString" });
    std::u16string local = q->localName ? std::u16string(q->localName->view()) : u"*";
    if (!q->ns)
        return Avm2Value::string(vm.newString(u"*::" + local));
    if (q->ns->uri->empty())
        return Avm2Value::string(vm.newString(local));
    return Avm2Value::string(vm.newString(std::u16string(q->ns->uri->view()) + u"::" + local));
}

Avm2Value qnValueOf(Avm2Vm&, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return self;
}

bool qnameName(Avm2Vm& vm, const Avm2Value& v, Avm2Multiname& out)
{
    (void)vm;
    Avm2QNameObject* q = qnameOf(v);
    if (!q)
        return false;
    out.name = q->localName;
    if (!q->localName)
        out.flags |= Avm2Multiname::AnyName;
    out.ns = q->ns;
    out.nsSet = nullptr;
    if (!q->ns)
        out.flags |= Avm2Multiname::AnyNs;
    if (q->attribute)
        out.flags |= Avm2Multiname::Attribute;
    return true;
}

}  // namespace

int namespaceValueEquals(Avm2Vm& vm, const Avm2Value& a, const Avm2Value& b, bool strict)
{
    (void)vm;
    if (strict)
        return -1;
    if (Avm2NamespaceObject* x = nsOf(a)) {
        Avm2NamespaceObject* y = nsOf(b);
        if (!y)
            return -1;
        return x->ns->uri->equals(y->ns->uri) ? 1 : 0;
    }
    if (Avm2QNameObject* x = qnameOf(a)) {
        Avm2QNameObject* y = qnameOf(b);
        if (!y)
            return -1;
        bool sameNs = x->ns == y->ns || (x->ns && y->ns && x->ns->uri->equals(y->ns->uri));
        return sameNs && x->localName == y->localName ? 1 : 0;
    }
    return -1;
}

void installNamespaceClasses(Avm2Vm& vm)
{
    Avm2Builtins& b = vm.builtins();
    Avm2ClassBuilder nb(vm, "Namespace", b.objectClass, false, true);
    nb.construct(nsConstruct)
        .call(nsConstruct)
        .getter("uri", nsUri)
        .getter("prefix", nsPrefix)
        .protoMethod("toString", nsUri, 0)
        .protoMethod("valueOf", nsUri, 0)
        .staticConst("length", Avm2Value::fromInt(2));
    b.namespaceClass = nb.done();
    Avm2ClassBuilder qb(vm, "QName", b.objectClass, false, true);
    qb.construct(qnConstruct)
        .call(qnConstruct)
        .getter("localName", qnLocalName)
        .getter("uri", qnUri)
        .protoMethod("toString", qnToString, 0)
        .protoMethod("valueOf", qnValueOf, 0)
        .staticConst("length", Avm2Value::fromInt(2));
    b.qnameClass = qb.done();
    vm.qnameHook_ = qnameName;
    vm.equalsHook_ = namespaceValueEquals;
}

}  // namespace player
