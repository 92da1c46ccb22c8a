// Property access on E4X values (ECMA-357 9.1 and 9.2): names select child
// elements or attributes, numbers select list items, assignment replaces or
// adds children.

#include "player/avm2/Avm2XmlObject.h"

#include "player/avm2/Avm2ClassObject.h"
#include "player/avm2/Avm2Heap.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2Traits.h"
#include "player/avm2/Avm2Vm.h"
#include "player/avm2/Avm2Xml.h"

namespace player {

namespace {

bool nameIsIndex(const Avm2Multiname& mn, uint32_t& index)
{
    if (mn.isAttribute())
        return false;
    if (mn.flags & Avm2Multiname::HasValue)
        return Avm2Vm::arrayIndex(mn.value, index);
    return mn.name && Avm2Vm::arrayIndex(mn.name->view(), index);
}

/// A value to store as XML content: XML and lists as they are, anything else as text.
Avm2XmlObject* contentNode(Avm2Vm& vm, const Avm2Value& v, Avm2XmlObject* parent)
{
    Avm2Object* o = v.objectOrNull();
    if (o && o->kind() == Avm2ObjectKind::Xml) {
        auto* x = static_cast<Avm2XmlObject*>(o);
        if (x->node == Avm2XmlObject::Node::Attribute) {
            Avm2XmlObject* t = Avm2Xml::node(vm, Avm2XmlObject::Node::Text);
            t->value = x->value;
            t->parent = parent;
            return t;
        }
        Avm2XmlObject* copy = x->parent ? Avm2Xml::deepCopy(vm, x, parent) : x;
        copy->parent = parent;
        return copy;
    }
    Avm2XmlObject* t = Avm2Xml::node(vm, Avm2XmlObject::Node::Text);
    t->value = vm.toString(v);
    t->parent = parent;
    return t;
}

const Avm2Namespace* nameNs(Avm2Vm& vm, const Avm2Multiname& mn)
{
    if (!mn.nsSet && mn.ns)
        return mn.ns;
    return vm.defaultXmlNs ? vm.defaultXmlNs : vm.publicNs();
}

/// A runtime name written "@name" names the attribute.
Avm2Multiname xmlName(Avm2Vm& vm, const Avm2Multiname& mn)
{
    if (!(mn.flags & Avm2Multiname::HasValue) || mn.isAttribute() || !mn.value.isString())
        return mn;
    std::u16string_view text = mn.value.asString()->view();
    if (text.empty() || text[0] != u'@')
        return mn;
    Avm2Multiname out = mn;
    out.flags |= Avm2Multiname::Attribute;
    out.name = vm.intern(text.substr(1));
    if (text == u"@*")
        out.flags |= Avm2Multiname::AnyName;
    return out;
}

/// A name outside the public namespace that one of the class's methods has
/// (x.AS3::name) reads that method instead of children.
bool namesTrait(const Avm2Object* o, const Avm2Multiname& mn)
{
    return !mn.isAttribute() && mn.name && !mn.hasPublicNs() && o->traits() && o->traits()->find(mn).found();
}

}  // namespace

bool Avm2XmlObject::hasSimpleContent() const
{
    if (node == Node::Comment || node == Node::Instruction)
        return false;
    for (const auto* c : children)
        if (c->node == Node::Element)
            return false;
    return true;
}

bool Avm2XmlObject::matches(Avm2Vm& vm, const Avm2Multiname& mn) const
{
    if (mn.isAttribute() != (node == Node::Attribute))
        return false;
    if (node != Node::Element && node != Node::Attribute)
        return !mn.isAttribute() && mn.isAnyName();
    if (!mn.isAnyName() && !(mn.name && name && mn.name->equals(name)))
        return false;
    // "*" written without a namespace (x.*, x.@*) names every namespace.
    if (mn.isAnyNs() || (mn.isAnyName() && mn.nsSet && mn.hasPublicNs()))
        return true;
    Avm2String* uri = ns ? ns->uri : vm.emptyString();
    for (size_t i = 0, n = mn.nsCount(); i < n; ++i) {
        const Avm2Namespace* want = mn.nsAt(i);
        // Unqualified names look in the default XML namespace.
        if (want->isPublic() && vm.defaultXmlNs && !mn.isAttribute())
            want = vm.defaultXmlNs;
        if (want->uri->equals(uri))
            return true;
    }
    return false;
}

int Avm2XmlObject::indexInParent() const
{
    if (!parent || node == Node::Attribute)
        return -1;
    for (size_t i = 0; i < parent->children.size(); ++i)
        if (parent->children[i] == this)
            return static_cast<int>(i);
    return -1;
}

bool Avm2XmlObject::proxyGet(Avm2Vm& vm, const Avm2Multiname& given, const Avm2Value&, Avm2Value& out)
{
    const Avm2Multiname mn = xmlName(vm, given);
    if (namesTrait(this, mn))
        return false;
    uint32_t index;
    if (nameIsIndex(mn, index)) {
        out = index == 0 ? Avm2Value::object(this) : Avm2Value();
        return true;
    }
    Avm2XmlListObject* l = Avm2Xml::list(vm);
    out = Avm2Value::object(l);
    l->target = this;
    l->targetName = mn.isAnyName() ? nullptr : mn.name;
    l->targetNs = nameNs(vm, mn);
    l->targetAttribute = mn.isAttribute();
    const auto& from = mn.isAttribute() ? attributes : children;
    for (auto* c : from)
        if (c->matches(vm, mn))
            l->items.push_back(c);
    return true;
}

bool Avm2XmlObject::proxySet(Avm2Vm& vm, const Avm2Multiname& given, const Avm2Value&, const Avm2Value& v)
{
    const Avm2Multiname mn = xmlName(vm, given);
    uint32_t index;
    if (nameIsIndex(mn, index))
        vm.throwError(Avm2ErrorKind::TypeError, 1087);
    if (node != Node::Element)
        return true;
    if (mn.isAttribute()) {
        // An attribute gets the value as text (lists join with spaces).
        std::u16string text;
        Avm2Object* o = v.objectOrNull();
        if (o && o->kind() == Avm2ObjectKind::XmlList) {
            auto* l = static_cast<Avm2XmlListObject*>(o);
            for (size_t i = 0; i < l->items.size(); ++i) {
                if (i)
                    text += u" ";
                text += Avm2Xml::toString(vm, l->items[i]);
            }
        } else {
            text = vm.toString(v)->view();
        }
        for (size_t i = 0; i < attributes.size(); ++i) {
            if (attributes[i]->matches(vm, mn)) {
                attributes[i]->value = vm.newString(text);
                // Other attributes of the name go.
                for (size_t j = attributes.size(); j-- > i + 1;)
                    if (attributes[j]->matches(vm, mn))
                        attributes.erase(attributes.begin() + static_cast<ptrdiff_t>(j));
                return true;
            }
        }
        if (mn.isAnyName())
            return true;
        Avm2XmlObject* a = Avm2Xml::node(vm, Node::Attribute);
        a->name = mn.name;
        a->ns = !mn.nsSet && mn.ns ? mn.ns : vm.publicNs();
        a->value = vm.newString(text);
        a->parent = this;
        attributes.push_back(a);
        return true;
    }
    // Children: the first child of the name is replaced, the others go; none: a new element at the end.
    Avm2Object* o = v.objectOrNull();
    std::vector<Avm2XmlObject*> replacement;
    if (o && o->kind() == Avm2ObjectKind::XmlList) {
        for (auto* item : static_cast<Avm2XmlListObject*>(o)->items)
            replacement.push_back(contentNode(vm, Avm2Value::object(item), this));
    } else if (o && o->kind() == Avm2ObjectKind::Xml) {
        replacement.push_back(contentNode(vm, v, this));
    }
    int first = -1;
    for (size_t i = children.size(); i-- > 0;) {
        if (children[i]->matches(vm, mn)) {
            if (first >= 0)
                children.erase(children.begin() + first);
            first = static_cast<int>(i);
        }
    }
    if (first < 0 && mn.isAnyName()) {
        // x.* = v replaces all the content.
        children.clear();
        first = 0;
        children.push_back(nullptr);
    }
    if (first < 0) {
        Avm2XmlObject* e = Avm2Xml::node(vm, Node::Element);
        e->name = mn.name;
        e->ns = nameNs(vm, mn);
        e->parent = this;
        children.push_back(e);
        first = static_cast<int>(children.size() - 1);
    }
    if (!replacement.empty()) {
        children.erase(children.begin() + first);
        children.insert(children.begin() + first, replacement.begin(), replacement.end());
        return true;
    }
    // A text value becomes the element's only child.
    Avm2XmlObject* e = children[static_cast<size_t>(first)];
    if (!e || e->node != Node::Element) {
        Avm2XmlObject* fresh = Avm2Xml::node(vm, Node::Element);
        fresh->name = mn.name ? mn.name : (e ? e->name : nullptr);
        fresh->ns = nameNs(vm, mn);
        fresh->parent = this;
        children[static_cast<size_t>(first)] = fresh;
        e = fresh;
    }
    e->children.clear();
    e->children.push_back(contentNode(vm, v, e));
    return true;
}

bool Avm2XmlObject::proxyHas(Avm2Vm& vm, const Avm2Multiname& given, const Avm2Value&)
{
    const Avm2Multiname mn = xmlName(vm, given);
    uint32_t index;
    if (nameIsIndex(mn, index))
        return index == 0;
    const auto& from = mn.isAttribute() ? attributes : children;
    for (auto* c : from)
        if (c->matches(vm, mn))
            return true;
    return false;
}

bool Avm2XmlObject::proxyDelete(Avm2Vm& vm, const Avm2Multiname& given, const Avm2Value&)
{
    const Avm2Multiname mn = xmlName(vm, given);
    uint32_t index;
    if (nameIsIndex(mn, index))
        return true;
    auto& from = mn.isAttribute() ? attributes : children;
    for (size_t i = from.size(); i-- > 0;) {
        if (from[i]->matches(vm, mn)) {
            from[i]->parent = nullptr;
            from.erase(from.begin() + static_cast<ptrdiff_t>(i));
        }
    }
    return true;
}

uint32_t Avm2XmlObject::nextEnumIndex(Avm2Vm&, uint32_t index)
{
    return index == 0 ? 1 : 0;
}

Avm2Value Avm2XmlObject::enumName(Avm2Vm&, uint32_t index)
{
    return index == 1 ? Avm2Value::fromInt(0) : Avm2Value();
}

Avm2Value Avm2XmlObject::enumValue(Avm2Vm&, uint32_t index)
{
    return index == 1 ? Avm2Value::object(this) : Avm2Value();
}

void Avm2XmlObject::trace(Avm2Heap& heap) const
{
    Avm2Object::trace(heap);
    heap.mark(prefix);
    heap.mark(name);
    heap.mark(value);
    for (auto* c : children)
        heap.mark(c);
    for (auto* a : attributes)
        heap.mark(a);
    for (const auto& d : declarations)
        heap.mark(d.prefix);
    heap.mark(parent);
}

// --- XMLList

bool Avm2XmlListObject::proxyGet(Avm2Vm& vm, const Avm2Multiname& given, const Avm2Value&, Avm2Value& out)
{
    const Avm2Multiname mn = xmlName(vm, given);
    if (namesTrait(this, mn))
        return false;
    uint32_t index;
    if (nameIsIndex(mn, index)) {
        out = index < items.size() ? Avm2Value::object(items[index]) : Avm2Value();
        return true;
    }
    Avm2XmlListObject* l = Avm2Xml::list(vm);
    out = Avm2Value::object(l);
    if (items.size() == 1) {
        l->target = items[0];
        l->targetName = mn.isAnyName() ? nullptr : mn.name;
        l->targetNs = nameNs(vm, mn);
        l->targetAttribute = mn.isAttribute();
    }
    for (auto* x : items) {
        const auto& from = mn.isAttribute() ? x->attributes : x->children;
        for (auto* c : from)
            if (c->matches(vm, mn))
                l->items.push_back(c);
    }
    return true;
}

bool Avm2XmlListObject::proxySet(Avm2Vm& vm, const Avm2Multiname& given, const Avm2Value& name, const Avm2Value& v)
{
    const Avm2Multiname mn = xmlName(vm, given);
    uint32_t index;
    if (nameIsIndex(mn, index)) {
        if (index < items.size()) {
            Avm2XmlObject* old = items[index];
            Avm2XmlObject* p = old->parent;
            Avm2XmlObject* fresh = contentNode(vm, v, p);
            if (p) {
                int at = old->indexInParent();
                if (at >= 0)
                    p->children[static_cast<size_t>(at)] = fresh;
            }
            items[index] = fresh;
            return true;
        }
        // Past the end: a new child of the list's target (x.child[n] = v), or just a new item.
        if (!target) {
            Avm2Object* o = v.objectOrNull();
            if (o && o->kind() == Avm2ObjectKind::Xml)
                items.push_back(static_cast<Avm2XmlObject*>(o));
            else if (o && o->kind() == Avm2ObjectKind::XmlList)
                for (auto* x : static_cast<Avm2XmlListObject*>(o)->items)
                    items.push_back(x);
            else
                items.push_back(contentNode(vm, v, nullptr));
            return true;
        }
        if (target->isElement()) {
            Avm2XmlObject* fresh = contentNode(vm, v, target);
            if (fresh->node == Avm2XmlObject::Node::Text && targetName) {
                Avm2XmlObject* e = Avm2Xml::node(vm, Avm2XmlObject::Node::Element);
                e->name = targetName;
                e->ns = targetNs;
                e->parent = target;
                fresh->parent = e;
                e->children.push_back(fresh);
                fresh = e;
            }
            target->children.push_back(fresh);
            items.push_back(fresh);
        }
        return true;
    }
    if (items.empty() && target && targetName && !targetAttribute) {
        // x.a.b = v with no a yet: the a is made first.
        Avm2XmlObject* e = Avm2Xml::node(vm, Avm2XmlObject::Node::Element);
        e->name = targetName;
        e->ns = targetNs;
        e->parent = target;
        target->children.push_back(e);
        items.push_back(e);
    }
    if (items.size() != 1)
        vm.throwError(Avm2ErrorKind::TypeError, 1089);
    return items[0]->proxySet(vm, mn, name, v);
}

bool Avm2XmlListObject::proxyHas(Avm2Vm& vm, const Avm2Multiname& given, const Avm2Value& name)
{
    const Avm2Multiname mn = xmlName(vm, given);
    uint32_t index;
    if (nameIsIndex(mn, index))
        return index < items.size();
    for (auto* x : items)
        if (x->proxyHas(vm, mn, name))
            return true;
    return false;
}

bool Avm2XmlListObject::proxyDelete(Avm2Vm& vm, const Avm2Multiname& given, const Avm2Value& name)
{
    const Avm2Multiname mn = xmlName(vm, given);
    uint32_t index;
    if (nameIsIndex(mn, index)) {
        if (index < items.size()) {
            Avm2XmlObject* x = items[index];
            if (Avm2XmlObject* p = x->parent) {
                auto& from = x->node == Avm2XmlObject::Node::Attribute ? p->attributes : p->children;
                for (size_t i = 0; i < from.size(); ++i)
                    if (from[i] == x) {
                        from.erase(from.begin() + static_cast<ptrdiff_t>(i));
                        break;
                    }
                x->parent = nullptr;
            }
            items.erase(items.begin() + index);
        }
        return true;
    }
    for (auto* x : items)
        x->proxyDelete(vm, mn, name);
    return true;
}

bool Avm2XmlListObject::proxyCall(Avm2Vm& vm, const Avm2Multiname& mn, const Avm2Value&, const Avm2Value* args,
                                  uint32_t argc, Avm2Value& out)
{
    // A list of one XML answers the methods of XML.
    if (items.size() != 1)
        return false;
    out = vm.callProperty(Avm2Value::object(items[0]), mn, args, argc, false);
    return true;
}

uint32_t Avm2XmlListObject::nextEnumIndex(Avm2Vm&, uint32_t index)
{
    return index < items.size() ? index + 1 : 0;
}

Avm2Value Avm2XmlListObject::enumName(Avm2Vm&, uint32_t index)
{
    return index >= 1 && index <= items.size() ? Avm2Value::fromUint(index - 1) : Avm2Value();
}

Avm2Value Avm2XmlListObject::enumValue(Avm2Vm&, uint32_t index)
{
    return index >= 1 && index <= items.size() ? Avm2Value::object(items[index - 1]) : Avm2Value();
}

void Avm2XmlListObject::trace(Avm2Heap& heap) const
{
    Avm2Object::trace(heap);
    for (auto* x : items)
        heap.mark(x);
    heap.mark(target);
    heap.mark(targetName);
}

}  // namespace player
