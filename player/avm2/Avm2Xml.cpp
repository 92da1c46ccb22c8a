#include "player/avm2/Avm2Xml.h"

#include "player/avm2/Avm2ClassObject.h"
#include "player/avm2/Avm2NamespaceObject.h"
#include "player/avm2/Avm2QNameObject.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2Vm.h"

#include <algorithm>

namespace player {

namespace {

constexpr int kMaxDepth = 256;

bool isXmlSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

std::u16string_view trim(std::u16string_view s)
{
    size_t b = 0, e = s.size();
    while (b < e && isXmlSpace(s[b]))
        ++b;
    while (e > b && isXmlSpace(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

bool isNameChar(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'-'
        || c == u'.' || c == u':' || c >= 0x80;
}

class Parser {
public:
    Parser(Avm2Vm& vm, std::u16string_view s) : vm_(vm), s_(s) { }

    void content(Avm2XmlObject* parent, int depth)
    {
        std::u16string text;
        bool cdata = false;
        auto flushText = [&]() {
            if (text.empty() && !cdata)
                return;
            std::u16string_view t = text;
            if (vm_.xmlSettings.ignoreWhitespace && !cdata)
                t = trim(t);
            if (!t.empty() || cdata) {
                Avm2XmlObject* n = Avm2Xml::node(vm_, Avm2XmlObject::Node::Text);
                n->value = vm_.newString(std::u16string(t));
                n->cdata = cdata;
                n->parent = parent;
                parent->children.push_back(n);
            }
            text.clear();
            cdata = false;
        };
        while (p_ < s_.size()) {
            if (s_[p_] != u'<') {
                if (s_[p_] == u'&')
                    text += entity();
                else
                    text.push_back(s_[p_++]);
                continue;
            }
            if (starts(u"</"))
                break;
            if (starts(u"<![CDATA[")) {
                flushText();
                size_t end = s_.find(u"]]>", p_ + 9);
                if (end == std::u16string_view::npos)
                    fail(1091);
                text.assign(s_.substr(p_ + 9, end - p_ - 9));
                cdata = true;
                flushText();
                p_ = end + 3;
                continue;
            }
            flushText();
            if (starts(u"<!--")) {
                size_t end = s_.find(u"-->", p_ + 4);
                if (end == std::u16string_view::npos)
                    fail(1094);
                if (!vm_.xmlSettings.ignoreComments) {
                    Avm2XmlObject* n = Avm2Xml::node(vm_, Avm2XmlObject::Node::Comment);
                    n->value = vm_.newString(std::u16string(s_.substr(p_ + 4, end - p_ - 4)));
                    n->parent = parent;
                    parent->children.push_back(n);
                }
                p_ = end + 3;
            } else if (starts(u"<?")) {
                size_t end = s_.find(u"?>", p_ + 2);
                if (end == std::u16string_view::npos)
                    fail(1097);
                std::u16string_view body = s_.substr(p_ + 2, end - p_ - 2);
                size_t sp = 0;
                while (sp < body.size() && !isXmlSpace(body[sp]))
                    ++sp;
                std::u16string_view target = body.substr(0, sp);
                if (!vm_.xmlSettings.ignoreProcessingInstructions && target != u"xml") {
                    Avm2XmlObject* n = Avm2Xml::node(vm_, Avm2XmlObject::Node::Instruction);
                    n->name = vm_.intern(target);
                    std::u16string_view data = body.substr(sp);
                    while (!data.empty() && isXmlSpace(data.front()))
                        data.remove_prefix(1);
                    n->value = vm_.newString(std::u16string(data));
                    n->parent = parent;
                    parent->children.push_back(n);
                }
                p_ = end + 2;
            } else if (starts(u"<!")) {
                // A declaration (DOCTYPE) is skipped, with the internal subset in brackets.
                size_t end = p_ + 2;
                int brackets = 0;
                while (end < s_.size() && (s_[end] != u'>' || brackets > 0)) {
                    if (s_[end] == u'[')
                        ++brackets;
                    else if (s_[end] == u']' && brackets > 0)
                        --brackets;
                    ++end;
                }
                if (end >= s_.size())
                    fail(1093);
                p_ = end + 1;
            } else {
                element(parent, depth);
            }
        }
        flushText();
    }

    bool atEnd() const { return p_ >= s_.size(); }
    bool starts(std::u16string_view w) const { return s_.substr(p_, w.size()) == w; }
    size_t pos() const { return p_; }

private:
    [[noreturn]] void fail(int id, std::u16string a = {}, std::u16string b = {})
    {
        vm_.throwError(Avm2ErrorKind::TypeError, id, { a, b });
    }
    std::u16string entity()
    {
        size_t end = s_.find(u';', p_);
        if (end == std::u16string_view::npos || end - p_ > 12) {
            ++p_;
            return u"&";
        }
        std::u16string_view e = s_.substr(p_ + 1, end - p_ - 1);
        std::u16string out;
        if (e == u"lt")
            out = u"<";
        else if (e == u"gt")
            out = u">";
        else if (e == u"amp")
            out = u"&";
        else if (e == u"quot")
            out = u"\"";
        else if (e == u"apos")
            out = u"'";
        else if (!e.empty() && e[0] == u'#') {
            uint32_t v = 0;
            bool hex = e.size() > 1 && (e[1] == u'x' || e[1] == u'X');
            for (size_t i = hex ? 2 : 1; i < e.size(); ++i) {
                char16_t c = e[i];
                int d = c >= u'0' && c <= u'9' ? c - u'0' : hex && c >= u'a' && c <= u'f' ? c - u'a' + 10
                    : hex && c >= u'A' && c <= u'F' ? c - u'A' + 10 : -1;
                if (d < 0 || v > 0x10FFFF)
                    break;
                v = v * (hex ? 16 : 10) + static_cast<uint32_t>(d);
            }
            if (v >= 0x10000) {
                v -= 0x10000;
                out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
                out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
            } else {
                out.push_back(static_cast<char16_t>(v));
            }
        } else {
            ++p_;
            return u"&";
        }
        p_ = end + 1;
        return out;
    }
    std::u16string_view name()
    {
        size_t b = p_;
        while (p_ < s_.size() && isNameChar(s_[p_]))
            ++p_;
        return s_.substr(b, p_ - b);
    }
    void space()
    {
        while (p_ < s_.size() && isXmlSpace(s_[p_]))
            ++p_;
    }
    /// Splits "p:local" into the namespace its prefix stands for and the local name.
    const Avm2Namespace* qualify(Avm2XmlObject* at, std::u16string_view qname, std::u16string_view& local,
                                 bool attribute, Avm2String*& prefixOut)
    {
        size_t colon = qname.find(u':');
        if (colon == std::u16string_view::npos) {
            local = qname;
            prefixOut = attribute ? nullptr : vm_.emptyString();
            if (attribute)
                return vm_.publicNs();
            const Avm2Namespace* d = Avm2Xml::resolvePrefix(at, u"");
            return d ? d : vm_.publicNs();
        }
        std::u16string_view prefix = qname.substr(0, colon);
        local = qname.substr(colon + 1);
        prefixOut = vm_.intern(prefix);
        if (prefix == u"xml")
            return vm_.internNs(Avm2NsKind::Public, vm_.name("http://www.w3.org/XML/1998/namespace"));
        const Avm2Namespace* ns = Avm2Xml::resolvePrefix(at, prefix);
        if (!ns)
            fail(1083, std::u16string(prefix), std::u16string(qname));
        return ns;
    }
    void element(Avm2XmlObject* parent, int depth)
    {
        if (depth > kMaxDepth)
            fail(1090);
        ++p_;
        std::u16string_view qname = name();
        if (qname.empty())
            fail(1090);
        Avm2XmlObject* e = Avm2Xml::node(vm_, Avm2XmlObject::Node::Element);
        e->parent = parent;
        parent->children.push_back(e);
        std::vector<std::pair<std::u16string_view, std::u16string>> attrs;
        while (true) {
            space();
            if (p_ >= s_.size())
                fail(1096);
            if (s_[p_] == u'>' || starts(u"/>"))
                break;
            std::u16string_view an = name();
            if (an.empty())
                fail(1090);
            space();
            if (p_ >= s_.size() || s_[p_] != u'=')
                fail(1090);
            ++p_;
            space();
            if (p_ >= s_.size() || (s_[p_] != u'"' && s_[p_] != u'\''))
                fail(1095);
            char16_t quote = s_[p_++];
            std::u16string value;
            while (p_ < s_.size() && s_[p_] != quote) {
                if (s_[p_] == u'&')
                    value += entity();
                else if (s_[p_] == u'<')
                    fail(1090);
                else
                    value.push_back(s_[p_++]);
            }
            if (p_ >= s_.size())
                fail(1095);
            ++p_;
            for (const auto& [n, v] : attrs)
                if (n == an)
                    fail(1104, std::u16string(an), std::u16string(qname));
            if (an == u"xmlns" || an.substr(0, 6) == u"xmlns:") {
                Avm2String* pfx = an.size() > 6 ? vm_.intern(an.substr(6)) : vm_.emptyString();
                e->declarations.push_back({ pfx, vm_.internNs(Avm2NsKind::Public, vm_.intern(value)) });
                continue;
            }
            attrs.emplace_back(an, std::move(value));
        }
        std::u16string_view local;
        e->ns = qualify(e, qname, local, false, e->prefix);
        e->name = vm_.intern(local);
        for (auto& [an, value] : attrs) {
            Avm2XmlObject* a = Avm2Xml::node(vm_, Avm2XmlObject::Node::Attribute);
            std::u16string_view al;
            a->ns = qualify(e, an, al, true, a->prefix);
            a->name = vm_.intern(al);
            a->value = vm_.newString(std::move(value));
            a->parent = e;
            e->attributes.push_back(a);
        }
        if (starts(u"/>")) {
            p_ += 2;
            return;
        }
        ++p_;
        content(e, depth + 1);
        if (!starts(u"</"))
            fail(1085, std::u16string(qname), std::u16string(qname));
        p_ += 2;
        std::u16string_view closing = name();
        space();
        if (closing != qname || p_ >= s_.size() || s_[p_] != u'>')
            fail(1085, std::u16string(qname), std::u16string(qname));
        ++p_;
    }

    Avm2Vm& vm_;
    std::u16string_view s_;
    size_t p_ = 0;
};

/// The prefix a namespace has among the declarations in scope (nullptr: none).
Avm2String* prefixFor(const std::vector<Avm2XmlObject::NsDecl>& scope, const Avm2Namespace* ns)
{
    for (size_t i = scope.size(); i-- > 0;)
        if (scope[i].ns->uri->equals(ns->uri))
            return scope[i].prefix;
    return nullptr;
}

void print(Avm2Vm& vm, const Avm2XmlObject* x, std::vector<Avm2XmlObject::NsDecl> scope, int indent, std::u16string& out)
{
    const auto& st = vm.xmlSettings;
    bool pretty = st.prettyPrinting;
    if (pretty)
        out.append(static_cast<size_t>(std::max(indent, 0)), u' ');
    switch (x->node) {
    case Avm2XmlObject::Node::Text: {
        std::u16string_view v = x->value ? x->value->view() : u"";
        if (x->cdata)
            out.append(u"<![CDATA[").append(v).append(u"]]>");
        else
            out += Avm2Xml::escapeText(pretty ? trim(v) : v);
        return;
    }
    case Avm2XmlObject::Node::Attribute:
        out += Avm2Xml::escapeAttribute(x->value ? x->value->view() : u"");
        return;
    case Avm2XmlObject::Node::Comment:
        out += u"<!--" + std::u16string(x->value ? x->value->view() : u"") + u"-->";
        return;
    case Avm2XmlObject::Node::Instruction:
        out += u"<?" + std::u16string(x->name ? x->name->view() : u"") + u" " + std::u16string(x->value ? x->value->view() : u"") + u"?>";
        return;
    case Avm2XmlObject::Node::Element:
        break;
    }
    // Declarations this element adds to what its ancestors printed.
    std::vector<Avm2XmlObject::NsDecl> added;
    for (const auto& d : x->declarations) {
        bool known = false;
        for (const auto& s : scope)
            known = known || (s.prefix->equals(d.prefix) && s.ns->uri->equals(d.ns->uri));
        if (!known)
            added.push_back(d);
    }
    for (const auto& d : added)
        scope.push_back(d);
    auto qualified = [&](const Avm2XmlObject* n, bool attribute) {
        std::u16string local(n->name ? n->name->view() : u"");
        if (!n->ns || n->ns->uri->empty()) {
            // No namespace: a default namespace in scope must be undone.
            if (!attribute) {
                Avm2String* d = nullptr;
                for (size_t i = scope.size(); i-- > 0;)
                    if (scope[i].prefix->empty()) {
                        d = scope[i].ns->uri;
                        break;
                    }
                if (d && !d->empty()) {
                    Avm2XmlObject::NsDecl undo { vm.emptyString(), vm.publicNs() };
                    added.push_back(undo);
                    scope.push_back(undo);
                }
            }
            return local;
        }
        Avm2String* pfx = nullptr;
        if (n->prefix) {
            for (size_t i = scope.size(); i-- > 0;)
                if (scope[i].prefix->equals(n->prefix)) {
                    if (scope[i].ns->uri->equals(n->ns->uri))
                        pfx = n->prefix;
                    break;
                }
        }
        if (!pfx)
            pfx = prefixFor(scope, n->ns);
        if (pfx && attribute && pfx->empty())
            pfx = nullptr;
        if (!pfx) {
            // A namespace without a prefix in scope gets a made-up one.
            std::u16string made = attribute ? u"ns" : u"";
            if (!attribute) {
                bool defaultTaken = false;
                for (const auto& s : scope)
                    defaultTaken = defaultTaken || s.prefix->empty();
                if (defaultTaken)
                    made = u"ns";
            }
            if (!made.empty()) {
                for (int k = 1;; ++k) {
                    std::u16string cand = u"ns" + vm.intToString(k)->str();
                    bool used = false;
                    for (const auto& s : scope)
                        used = used || s.prefix->view() == cand;
                    if (!used) {
                        made = cand;
                        break;
                    }
                }
            }
            Avm2XmlObject::NsDecl d { vm.intern(made), n->ns };
            added.push_back(d);
            scope.push_back(d);
            pfx = d.prefix;
        }
        return pfx->empty() ? local : std::u16string(pfx->view()) + u":" + local;
    };
    std::u16string tag = qualified(x, false);
    std::vector<std::u16string> attrNames;
    for (const auto* a : x->attributes)
        attrNames.push_back(qualified(a, true));
    out += u"<" + tag;
    for (const auto& d : added) {
        out += d.prefix->empty() ? u" xmlns" : u" xmlns:" + std::u16string(d.prefix->view());
        out += u"=\"" + Avm2Xml::escapeAttribute(d.ns->uri->view()) + u"\"";
    }
    for (size_t i = 0; i < x->attributes.size(); ++i)
        out += u" " + attrNames[i] + u"=\"" + Avm2Xml::escapeAttribute(x->attributes[i]->value ? x->attributes[i]->value->view() : u"") + u"\"";
    if (x->children.empty()) {
        out += u"/>";
        return;
    }
    out += u">";
    bool indentChildren = pretty && (x->children.size() > 1 || x->children[0]->node != Avm2XmlObject::Node::Text);
    int childIndent = indentChildren ? indent + st.prettyIndent : 0;
    for (const auto* c : x->children) {
        if (indentChildren)
            out += u"\n";
        print(vm, c, scope, indentChildren ? childIndent : (pretty ? -1 : 0), out);
    }
    if (indentChildren) {
        out += u"\n";
        out.append(static_cast<size_t>(std::max(indent, 0)), u' ');
    }
    out += u"</" + tag + u">";
}

std::vector<Avm2XmlObject::NsDecl> ancestorScope(const Avm2XmlObject* x)
{
    std::vector<const Avm2XmlObject*> chain;
    for (const Avm2XmlObject* p = x ? x->parent : nullptr; p; p = p->parent)
        chain.push_back(p);
    std::vector<Avm2XmlObject::NsDecl> scope;
    for (size_t i = chain.size(); i-- > 0;)
        for (const auto& d : chain[i]->declarations)
            scope.push_back(d);
    return scope;
}

}  // namespace

Avm2XmlObject* Avm2Xml::node(Avm2Vm& vm, Avm2XmlObject::Node kind)
{
    Avm2ClassObject* c = vm.builtins().xmlClass;
    return vm.heap().make<Avm2XmlObject>(c->instanceTraits.get(), c->prototype, kind);
}

Avm2XmlListObject* Avm2Xml::list(Avm2Vm& vm)
{
    Avm2ClassObject* c = vm.builtins().xmlListClass;
    return vm.heap().make<Avm2XmlListObject>(c->instanceTraits.get(), c->prototype);
}

const Avm2Namespace* Avm2Xml::resolvePrefix(const Avm2XmlObject* at, std::u16string_view prefix)
{
    for (const Avm2XmlObject* p = at; p; p = p->parent)
        for (size_t i = p->declarations.size(); i-- > 0;)
            if (p->declarations[i].prefix->view() == prefix)
                return p->declarations[i].ns;
    return nullptr;
}

Avm2XmlObject* Avm2Xml::parseFragment(Avm2Vm& vm, std::u16string_view text)
{
    Avm2XmlObject* holder = node(vm, Avm2XmlObject::Node::Element);
    Avm2Vm::Root keep(vm, Avm2Value::object(holder));
    if (vm.defaultXmlNs && !vm.defaultXmlNs->uri->empty())
        holder->declarations.push_back({ vm.emptyString(), vm.defaultXmlNs });
    Parser p(vm, text);
    p.content(holder, 0);
    if (!p.atEnd())
        vm.throwError(Avm2ErrorKind::TypeError, p.starts(u"</") ? 1088 : 1090);
    for (auto* c : holder->children)
        c->parent = nullptr;
    // The default namespace the holder carried stays declared on the roots.
    if (!holder->declarations.empty())
        for (auto* c : holder->children)
            if (c->isElement())
                c->declarations.insert(c->declarations.begin(), holder->declarations.front());
    return holder;
}

Avm2XmlObject* Avm2Xml::toXml(Avm2Vm& vm, const Avm2Value& v)
{
    Avm2Object* o = v.objectOrNull();
    if (o && o->kind() == Avm2ObjectKind::Xml)
        return static_cast<Avm2XmlObject*>(o);
    if (o && o->kind() == Avm2ObjectKind::XmlList) {
        auto* l = static_cast<Avm2XmlListObject*>(o);
        if (l->items.size() == 1)
            return l->items[0];
        vm.throwError(Avm2ErrorKind::TypeError, 1088);
    }
    if (v.isNullish())
        vm.throwError(Avm2ErrorKind::TypeError, v.isNull() ? 1009 : 1010);
    Avm2XmlObject* holder = parseFragment(vm, vm.toString(v)->view());
    if (holder->children.empty()) {
        Avm2XmlObject* t = node(vm, Avm2XmlObject::Node::Text);
        t->value = vm.emptyString();
        return t;
    }
    if (holder->children.size() > 1)
        vm.throwError(Avm2ErrorKind::TypeError, 1088);
    return holder->children[0];
}

Avm2XmlListObject* Avm2Xml::toXmlList(Avm2Vm& vm, const Avm2Value& v)
{
    Avm2Object* o = v.objectOrNull();
    if (o && o->kind() == Avm2ObjectKind::XmlList)
        return static_cast<Avm2XmlListObject*>(o);
    Avm2XmlListObject* l = list(vm);
    Avm2Vm::Root keep(vm, Avm2Value::object(l));
    if (o && o->kind() == Avm2ObjectKind::Xml) {
        l->items.push_back(static_cast<Avm2XmlObject*>(o));
        return l;
    }
    if (v.isNullish())
        return l;
    Avm2XmlObject* holder = parseFragment(vm, vm.toString(v)->view());
    l->items = holder->children;
    return l;
}

std::u16string Avm2Xml::toXmlString(Avm2Vm& vm, const Avm2XmlObject* x, int indent)
{
    std::u16string out;
    print(vm, x, ancestorScope(x), indent, out);
    return out;
}

std::u16string Avm2Xml::toXmlString(Avm2Vm& vm, const Avm2XmlListObject* l)
{
    std::u16string out;
    for (size_t i = 0; i < l->items.size(); ++i) {
        if (i > 0)
            out += u"\n";
        out += toXmlString(vm, l->items[i]);
    }
    return out;
}

std::u16string Avm2Xml::toString(Avm2Vm& vm, const Avm2XmlObject* x)
{
    if (x->node == Avm2XmlObject::Node::Text || x->node == Avm2XmlObject::Node::Attribute)
        return std::u16string(x->value ? x->value->view() : u"");
    if (x->node == Avm2XmlObject::Node::Element && x->hasSimpleContent()) {
        std::u16string out;
        for (const auto* c : x->children)
            if (c->node == Avm2XmlObject::Node::Text)
                out += c->value ? c->value->view() : u"";
        return out;
    }
    return toXmlString(vm, x);
}

std::u16string Avm2Xml::toString(Avm2Vm& vm, const Avm2XmlListObject* l)
{
    // A list of one node has that node's content; a longer one is simple
    // when it holds no element.
    bool simple = l->items.size() == 1 ? l->items[0]->hasSimpleContent() : true;
    if (l->items.size() != 1)
        for (const auto* x : l->items)
            simple = simple && !x->isElement();
    if (!simple)
        return toXmlString(vm, l);
    std::u16string out;
    for (const auto* x : l->items)
        if (x->node != Avm2XmlObject::Node::Comment && x->node != Avm2XmlObject::Node::Instruction)
            out += toString(vm, x);
    return out;
}

Avm2XmlObject* Avm2Xml::deepCopy(Avm2Vm& vm, const Avm2XmlObject* x, Avm2XmlObject* parent)
{
    Avm2XmlObject* c = node(vm, x->node);
    Avm2Vm::Root keep(vm, Avm2Value::object(c));
    c->ns = x->ns;
    c->prefix = x->prefix;
    c->name = x->name;
    c->value = x->value;
    c->cdata = x->cdata;
    c->declarations = x->declarations;
    c->parent = parent;
    for (const auto* a : x->attributes)
        c->attributes.push_back(deepCopy(vm, a, c));
    for (const auto* k : x->children)
        c->children.push_back(deepCopy(vm, k, c));
    return c;
}

namespace {

bool sameNode(Avm2Vm& vm, const Avm2XmlObject* a, const Avm2XmlObject* b, int depth)
{
    if (a == b)
        return true;
    if (a->node != b->node || depth > kMaxDepth)
        return false;
    if (a->node != Avm2XmlObject::Node::Element)
        return (a->value ? a->value->view() : u"") == (b->value ? b->value->view() : u"")
            && (a->node != Avm2XmlObject::Node::Attribute || (a->name && b->name && a->name->equals(b->name)));
    if (!(a->name && b->name && a->name->equals(b->name)))
        return false;
    Avm2String* ua = a->ns ? a->ns->uri : vm.emptyString();
    Avm2String* ub = b->ns ? b->ns->uri : vm.emptyString();
    if (!ua->equals(ub) || a->attributes.size() != b->attributes.size() || a->children.size() != b->children.size())
        return false;
    for (const auto* x : a->attributes) {
        bool found = false;
        for (const auto* y : b->attributes)
            found = found || sameNode(vm, x, y, depth + 1);
        if (!found)
            return false;
    }
    for (size_t i = 0; i < a->children.size(); ++i)
        if (!sameNode(vm, a->children[i], b->children[i], depth + 1))
            return false;
    return true;
}

}  // namespace

int Avm2Xml::equals(Avm2Vm& vm, const Avm2Value& a, const Avm2Value& b)
{
    Avm2Object* oa = a.objectOrNull();
    Avm2Object* ob = b.objectOrNull();
    bool xa = oa && (oa->kind() == Avm2ObjectKind::Xml || oa->kind() == Avm2ObjectKind::XmlList);
    bool xb = ob && (ob->kind() == Avm2ObjectKind::Xml || ob->kind() == Avm2ObjectKind::XmlList);
    if (!xa && !xb)
        return -1;
    if (!xa)
        return equals(vm, b, a);
    if (oa->kind() == Avm2ObjectKind::XmlList) {
        auto* l = static_cast<Avm2XmlListObject*>(oa);
        if (b.isUndefined())
            return l->items.empty() ? 1 : 0;
        if (ob && ob->kind() == Avm2ObjectKind::XmlList) {
            auto* m = static_cast<Avm2XmlListObject*>(ob);
            if (l->items.size() != m->items.size())
                return 0;
            for (size_t i = 0; i < l->items.size(); ++i)
                if (!sameNode(vm, l->items[i], m->items[i], 0))
                    return 0;
            return 1;
        }
        if (l->items.size() == 1)
            return vm.equals(Avm2Value::object(l->items[0]), b) ? 1 : 0;
        return 0;
    }
    auto* x = static_cast<Avm2XmlObject*>(oa);
    if (ob && ob->kind() == Avm2ObjectKind::XmlList)
        return equals(vm, b, a);
    if (ob && ob->kind() == Avm2ObjectKind::Xml) {
        auto* y = static_cast<Avm2XmlObject*>(ob);
        if (x->hasSimpleContent() && y->hasSimpleContent() && (x->node != Avm2XmlObject::Node::Element || y->node != Avm2XmlObject::Node::Element))
            return toString(vm, x) == toString(vm, y) ? 1 : 0;
        return sameNode(vm, x, y, 0) ? 1 : 0;
    }
    if (b.isNullish())
        return 0;
    if (!x->hasSimpleContent())
        return 0;
    std::u16string s = toString(vm, x);
    if (b.isNumber())
        return Avm2Vm::stringToNumber(s) == b.numberValue() ? 1 : 0;
    if (b.isBool())
        return (s == u"true") == b.asBool() ? 1 : 0;
    return s == std::u16string(vm.toString(b)->view()) ? 1 : 0;
}

std::u16string Avm2Xml::escapeText(std::u16string_view s)
{
    std::u16string out;
    for (char16_t c : s) {
        if (c == u'<')
            out += u"&lt;";
        else if (c == u'>')
            out += u"&gt;";
        else if (c == u'&')
            out += u"&amp;";
        else
            out.push_back(c);
    }
    return out;
}

std::u16string Avm2Xml::escapeAttribute(std::u16string_view s)
{
    std::u16string out;
    for (char16_t c : s) {
        if (c == u'<')
            out += u"&lt;";
        else if (c == u'&')
            out += u"&amp;";
        else if (c == u'"')
            out += u"&quot;";
        else if (c == u'\n')
            out += u"&#xA;";
        else if (c == u'\r')
            out += u"&#xD;";
        else if (c == u'\t')
            out += u"&#x9;";
        else
            out.push_back(c);
    }
    return out;
}

bool Avm2Xml::isXmlName(std::u16string_view s)
{
    if (s.empty())
        return false;
    char16_t c = s[0];
    if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c >= 0xC0))
        return false;
    for (char16_t d : s.substr(1))
        if (d == u':' || !isNameChar(d) || (d >= 0x80 && d < 0xB7))
            return false;
    return true;
}

}  // namespace player
