// XMLNode.prototype and XML: parsing, serialising and tree editing.
#include "player/avm1/Avm1Builtins.h"
#include "player/avm1/Avm1Interpreter.h"
#include "player/avm1/Avm1TimerQueue.h"
#include "player/avm1/Avm1XmlNode.h"

namespace player {

namespace {

Avm1XmlNode* nodeOf(const Avm1Value& v)
{
    Avm1Object* o = v.asObject();
    return o && o->kind() == Avm1Kind::XmlNode ? static_cast<Avm1XmlNode*>(o) : nullptr;
}

Avm1Object* protoOf(Avm1Interpreter& vm, const char* cls)
{
    Avm1Object* c = vm.global()->get(vm, cls).asObject();
    return c ? c->get(vm, "prototype").asObject() : nullptr;
}

Avm1XmlNode* newNode(Avm1Interpreter& vm, int type, const std::string& text)
{
    auto* n = vm.make<Avm1XmlNode>(protoOf(vm, "XMLNode"), type);
    n->attributes = vm.newObject();
    if (type == 1) {
        n->name = text;
    } else {
        n->value = text;
        n->hasValue = true;
    }
    return n;
}

std::string unescapeEntities(const std::string& s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '&') {
            out += s[i];
            continue;
        }
        size_t semi = s.find(';', i);
        // An entity ends at the first ';' and cannot hold another '&'.
        if (semi == std::string::npos || semi - i > 10 || s.find('&', i + 1) < semi) {
            out += s[i];
            continue;
        }
        std::string ent = s.substr(i + 1, semi - i - 1);
        if (ent == "lt") out += '<';
        else if (ent == "gt") out += '>';
        else if (ent == "amp") out += '&';
        else if (ent == "quot") out += '"';
        else if (ent == "apos") out += '\'';
        else if (!ent.empty() && ent[0] == '#') {
            uint32_t cp = 0;
            bool hex = ent.size() > 1 && (ent[1] == 'x' || ent[1] == 'X');
            for (size_t k = hex ? 2 : 1; k < ent.size(); ++k) {
                char ch = ent[k];
                int d = (ch >= '0' && ch <= '9') ? ch - '0'
                        : hex && ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                        : hex && ch >= 'A' && ch <= 'F' ? ch - 'A' + 10 : -1;
                if (d < 0 || cp > 0x10ffff) { cp = 0xfffd; break; }
                cp = cp * (hex ? 16 : 10) + static_cast<uint32_t>(d);
            }
            out += avm1::encodeUtf8(cp);
        } else {
            out += s.substr(i, semi - i + 1);
        }
        i = semi;
    }
    return out;
}

bool allBlank(const std::string& s)
{
    for (char ch : s)
        if (ch != ' ' && ch != '\t' && ch != '\r' && ch != '\n')
            return false;
    return true;
}

// Parses text into `doc`'s children; returns the Flash status code (0 = fine).
int parseInto(Avm1Interpreter& vm, Avm1XmlNode* doc, const std::string& s)
{
    bool ignoreWhite = vm.toBoolean(doc->get(vm, "ignoreWhite"));
    Avm1Object* idMap = vm.swfVersion() >= 8 ? doc->get(vm, "idMap").asObject() : nullptr;
    Avm1XmlNode* cur = doc;
    size_t i = 0;
    int depth = 0;
    auto addText = [&](const std::string& raw, bool cdata) {
        if (raw.empty())
            return;
        if (!cdata && ignoreWhite && allBlank(raw))
            return;
        cur->insert(newNode(vm, 3, cdata ? raw : unescapeEntities(raw)), nullptr);
    };
    while (i < s.size()) {
        vm.checkBudget();
        size_t lt = s.find('<', i);
        if (lt == std::string::npos) {
            addText(s.substr(i), false);
            break;
        }
        addText(s.substr(i, lt - i), false);
        if (s.compare(lt, 4, "<!--") == 0) {
            size_t e = s.find("-->", lt + 4);
            if (e == std::string::npos)
                return -5;
            i = e + 3;
        } else if (s.compare(lt, 9, "<![CDATA[") == 0) {
            size_t e = s.find("]]>", lt + 9);
            if (e == std::string::npos)
                return -2;
            addText(s.substr(lt + 9, e - lt - 9), true);
            i = e + 3;
        } else if (s.compare(lt, 2, "<?") == 0) {
            size_t e = s.find("?>", lt + 2);
            if (e == std::string::npos)
                return -3;
            doc->set(vm, "xmlDecl", Avm1Value(s.substr(lt, e + 2 - lt)));
            i = e + 2;
        } else if (s.compare(lt, 2, "<!") == 0) {
            size_t e = s.find('>', lt + 2);
            if (e == std::string::npos)
                return -4;
            doc->set(vm, "docTypeDecl", Avm1Value(s.substr(lt, e + 1 - lt)));
            i = e + 1;
        } else if (s.compare(lt, 2, "</") == 0) {
            size_t e = s.find('>', lt + 2);
            if (e == std::string::npos)
                return -6;
            std::string name = s.substr(lt + 2, e - lt - 2);
            while (!name.empty() && (name.back() == ' ' || name.back() == '\t' || name.back() == '\n' || name.back() == '\r'))
                name.pop_back();
            // An end tag that does not close the open element has no start tag.
            if (cur == doc || cur->name != name)
                return -10;
            cur = cur->parent;
            --depth;
            i = e + 1;
        } else {
            size_t p = lt + 1;
            size_t nameEnd = s.find_first_of(" \t\r\n/>", p);
            if (nameEnd == std::string::npos)
                return -6;
            Avm1XmlNode* el = newNode(vm, 1, s.substr(p, nameEnd - p));
            p = nameEnd;
            bool selfClosing = false;
            // Attributes are stored last first, so that for..in (newest first)
            // and the written form list them in document order.
            std::vector<std::pair<std::string, std::string>> attrs;
            while (true) {
                while (p < s.size() && (s[p] == ' ' || s[p] == '\t' || s[p] == '\r' || s[p] == '\n'))
                    ++p;
                if (p >= s.size())
                    return -6;
                if (s[p] == '>') {
                    ++p;
                    break;
                }
                if (s[p] == '/') {
                    if (p + 1 < s.size() && s[p + 1] == '>') {
                        selfClosing = true;
                        p += 2;
                        break;
                    }
                    return -6;
                }
                size_t eq = s.find('=', p);
                if (eq == std::string::npos)
                    return -8;
                std::string an = s.substr(p, eq - p);
                while (!an.empty() && (an.back() == ' ' || an.back() == '\t'))
                    an.pop_back();
                p = eq + 1;
                while (p < s.size() && (s[p] == ' ' || s[p] == '\t'))
                    ++p;
                if (p >= s.size() || (s[p] != '"' && s[p] != '\''))
                    return -8;
                char q = s[p];
                size_t close = s.find(q, p + 1);
                if (close == std::string::npos)
                    return -8;
                bool seen = false;
                for (auto& a : attrs)
                    seen = seen || a.first == an;
                if (!seen)
                    attrs.emplace_back(an, unescapeEntities(s.substr(p + 1, close - p - 1)));
                p = close + 1;
            }
            for (auto it = attrs.rbegin(); it != attrs.rend(); ++it) {
                el->attributes->set(vm, it->first, Avm1Value(it->second));
                if (it->first == "id" && idMap)
                    idMap->set(vm, it->second, Avm1Value(el));
            }
            cur->insert(el, nullptr);
            if (!selfClosing) {
                if (++depth > 256)
                    return -6;
                cur = el;
            }
            i = p;
        }
    }
    // An element still open at the end had no end tag.
    return cur == doc ? 0 : -9;
}

// --- XMLNode methods

Avm1Value nodeCtor(Avm1CallArgs& c)
{
    int type = c.vm.toInt32(c.arg(0));
    Avm1Object* self = c.thisObject();
    auto* n = newNode(c.vm, type == 1 ? 1 : 3, c.vm.toString(c.arg(1)));
    if (self && self->proto())
        n->setProto(self->proto());
    return Avm1Value(n);
}

Avm1Value nodeToString(Avm1CallArgs& c)
{
    Avm1XmlNode* n = nodeOf(c.thisValue);
    if (!n)
        return {};
    std::string out;
    if (n->type != 1 || n->name.empty()) {
        // A document also writes its declarations.
        Avm1Value decl = n->get(c.vm, "xmlDecl"), doctype = n->get(c.vm, "docTypeDecl");
        if (!decl.isNullish())
            out += c.vm.toString(decl);
        if (!doctype.isNullish())
            out += c.vm.toString(doctype);
    }
    return Avm1Value(out + n->serialize(c.vm));
}

// Inserts `child` into `n`, refreshing the old parent's childNodes.
bool reparent(Avm1Interpreter& vm, Avm1XmlNode* n, Avm1XmlNode* child, Avm1XmlNode* before)
{
    Avm1XmlNode* old = child->parent;
    if (!n->insert(child, before))
        return false;
    if (old && old != n)
        old->syncChildArray(vm);
    return true;
}

Avm1Value nodeAppendChild(Avm1CallArgs& c)
{
    Avm1XmlNode* n = nodeOf(c.thisValue);
    Avm1XmlNode* child = nodeOf(c.arg(0));
    // A node is moved from another parent, but one already under this node stays put.
    if (n && child && child->parent != n && reparent(c.vm, n, child, nullptr))
        n->syncChildArray(c.vm);
    return {};
}

Avm1Value nodeInsertBefore(Avm1CallArgs& c)
{
    Avm1XmlNode* n = nodeOf(c.thisValue);
    Avm1XmlNode* child = nodeOf(c.arg(0));
    Avm1XmlNode* before = nodeOf(c.arg(1));
    if (n && child && child->parent != n && before && before->parent == n && reparent(c.vm, n, child, before))
        n->syncChildArray(c.vm);
    return {};
}

Avm1Value nodeRemoveNode(Avm1CallArgs& c)
{
    if (Avm1XmlNode* n = nodeOf(c.thisValue)) {
        Avm1XmlNode* parent = n->parent;
        n->detach();
        if (parent)
            parent->syncChildArray(c.vm);
    }
    return {};
}

Avm1Value nodeHasChildNodes(Avm1CallArgs& c)
{
    Avm1XmlNode* n = nodeOf(c.thisValue);
    return Avm1Value(n && !n->children.empty());
}

Avm1XmlNode* cloneTree(Avm1Interpreter& vm, Avm1XmlNode* n, bool deep)
{
    auto* copy = vm.make<Avm1XmlNode>(n->proto(), n->type);
    copy->name = n->name;
    copy->value = n->value;
    copy->hasValue = n->hasValue;
    copy->attributes = vm.newObject();
    if (n->attributes)
        for (auto& p : n->attributes->ownProperties())
            copy->attributes->defineValue(p.name, p.value, p.flags);
    if (deep)
        for (Avm1XmlNode* ch : n->children)
            copy->insert(cloneTree(vm, ch, true), nullptr);
    return copy;
}

Avm1Value nodeCloneNode(Avm1CallArgs& c)
{
    Avm1XmlNode* n = nodeOf(c.thisValue);
    return n ? Avm1Value(cloneTree(c.vm, n, c.vm.toBoolean(c.arg(0)))) : Avm1Value();
}

// --- XML methods

Avm1Value xmlCtor(Avm1CallArgs& c)
{
    Avm1Object* self = c.thisObject();
    auto* doc = c.vm.make<Avm1XmlNode>(self && self->proto() ? self->proto() : protoOf(c.vm, "XML"), 1);
    doc->attributes = c.vm.newObject();
    // SWF 8 documents index parsed elements by their id attribute.
    if (c.vm.swfVersion() >= 8)
        doc->defineValue("idMap", Avm1Value(c.vm.newObject()), kAvm1DontEnum);
    if (c.size() > 0 && !c.arg(0).isNullish()) {
        int status = parseInto(c.vm, doc, c.vm.toString(c.arg(0)));
        doc->set(c.vm, "status", Avm1Value(static_cast<double>(status)));
    }
    return Avm1Value(doc);
}

Avm1Value xmlParse(Avm1CallArgs& c)
{
    Avm1XmlNode* doc = nodeOf(c.thisValue);
    if (!doc)
        return {};
    for (Avm1XmlNode* ch : std::vector<Avm1XmlNode*>(doc->children))
        ch->detach();
    int status = parseInto(c.vm, doc, c.vm.toString(c.arg(0)));
    doc->syncChildArray(c.vm);
    doc->set(c.vm, "status", Avm1Value(static_cast<double>(status)));
    return {};
}

Avm1Value xmlCreateElement(Avm1CallArgs& c)
{
    return Avm1Value(newNode(c.vm, 1, c.vm.toString(c.arg(0))));
}

Avm1Value xmlCreateTextNode(Avm1CallArgs& c)
{
    return Avm1Value(newNode(c.vm, 3, c.vm.toString(c.arg(0))));
}

Avm1Value xmlDeliver(Avm1CallArgs& c)
{
    Avm1Object* target = c.arg(0).asObject();
    if (!target)
        return {};
    if (c.vm.toBoolean(c.arg(1))) {
        double size = static_cast<double>(c.vm.toString(c.arg(2)).size());
        avm1SetLoadProgress(c.vm, target, size, size);
    }
    std::vector<Avm1Value> args{c.vm.toBoolean(c.arg(1)) ? c.arg(2) : Avm1Value()};
    c.vm.callMethod(Avm1Value(target), "onData", args);
    return {};
}

Avm1Value xmlOnData(Avm1CallArgs& c)
{
    Avm1Object* self = c.thisObject();
    if (!self)
        return {};
    bool ok = !c.arg(0).isUndefined();
    if (ok) {
        std::vector<Avm1Value> args{c.arg(0)};
        c.vm.callMethod(c.thisValue, "parseXML", args);
    }
    self->set(c.vm, "loaded", Avm1Value(ok));
    std::vector<Avm1Value> args{Avm1Value(ok)};
    c.vm.callMethod(c.thisValue, "onLoad", args);
    return {};
}

Avm1Value xmlLoad(Avm1CallArgs& c)
{
    Avm1Object* self = c.thisObject();
    if (!self || c.size() == 0)
        return Avm1Value(false);
    std::string body;
    bool ok = c.vm.host().readMovieFile(c.vm.toString(c.arg(0)), body);
    self->set(c.vm, "loaded", Avm1Value(false));
    avm1SetLoadProgress(c.vm, self, 0, -1);
    Avm1TimerQueue::Timer t;
    t.target = Avm1Value(c.vm.newNative(xmlDeliver));
    t.args = {c.thisValue, Avm1Value(ok), Avm1Value(body)};
    t.repeat = false;
    t.dueMs = c.vm.nowMs();
    c.vm.timers().add(std::move(t));
    return Avm1Value(true);
}

Avm1Value xmlZero(Avm1CallArgs&)
{
    return Avm1Value(0.0);
}

Avm1Value xmlFalse(Avm1CallArgs&)
{
    return Avm1Value(false);
}

// Namespace declarations: attributes named "xmlns" + anything; "xmlns:p"
// declares prefix p, every other form the default (empty) prefix.
bool declaredPrefix(const std::string& attr, std::string& prefix)
{
    if (attr.compare(0, 5, "xmlns") != 0)
        return false;
    prefix = attr.size() > 6 && attr[5] == ':' ? attr.substr(6) : std::string();
    return true;
}

// Visits the declarations of `n` and its ancestors, nearest first and in
// document order; stops when `fn` answers true.
template <class Fn>
void eachDeclaration(Avm1Interpreter& vm, Avm1XmlNode* n, Fn fn)
{
    for (int guard = 0; n && guard < 1000; n = n->parent, ++guard) {
        if (!n->attributes)
            continue;
        std::vector<std::string> names;
        n->attributes->enumerableNames(vm, names);
        for (const std::string& a : names) {
            std::string prefix;
            if (declaredPrefix(a, prefix) && fn(prefix, vm.toString(n->attributes->get(vm, a))))
                return;
        }
    }
}

Avm1Value nodeNamespaceForPrefix(Avm1CallArgs& c)
{
    Avm1XmlNode* n = nodeOf(c.thisValue);
    std::string want = c.vm.toString(c.arg(0));
    Avm1Value out = Avm1Value::null();
    eachDeclaration(c.vm, n, [&](const std::string& prefix, const std::string& uri) {
        if (prefix != want)
            return false;
        out = Avm1Value(uri);
        return true;
    });
    return out;
}

Avm1Value nodePrefixForNamespace(Avm1CallArgs& c)
{
    Avm1XmlNode* n = nodeOf(c.thisValue);
    std::string want = c.vm.toString(c.arg(0));
    Avm1Value out = Avm1Value::null();
    eachDeclaration(c.vm, n, [&](const std::string& prefix, const std::string& uri) {
        if (uri != want)
            return false;
        out = Avm1Value(prefix);
        return true;
    });
    return out;
}

Avm1Value nodeNamespaceUri(Avm1CallArgs& c)
{
    Avm1XmlNode* n = nodeOf(c.thisValue);
    if (!n || n->type != 1 || n->name.empty())
        return Avm1Value::null();
    size_t colon = n->name.find(':');
    std::string want = colon == std::string::npos ? std::string() : n->name.substr(0, colon);
    Avm1Value out("");
    eachDeclaration(c.vm, n, [&](const std::string& prefix, const std::string& uri) {
        if (prefix != want)
            return false;
        out = Avm1Value(uri);
        return true;
    });
    return out;
}

}  // namespace

void Avm1BuiltinsInstaller::installXml(Avm1Interpreter& vm)
{
    Avm1Function* nodeClass = vm.defineClass(vm.global(), "XMLNode", nodeCtor, nodeCtor, nullptr);
    Avm1Object* nodeProto = nodeClass->get(vm, "prototype").asObject();
    struct M {
        const char* name;
        Avm1NativeFn fn;
    };
    for (const M& m : {M{"toString", nodeToString}, M{"appendChild", nodeAppendChild},
                       M{"insertBefore", nodeInsertBefore}, M{"removeNode", nodeRemoveNode},
                       M{"hasChildNodes", nodeHasChildNodes}, M{"cloneNode", nodeCloneNode},
                       M{"getNamespaceForPrefix", nodeNamespaceForPrefix},
                       M{"getPrefixForNamespace", nodePrefixForNamespace}})
        vm.defineMethod(nodeProto, m.name, m.fn);
    nodeProto->defineAccessor("namespaceURI", vm.newNative(nodeNamespaceUri), nullptr, kAvm1DontEnum);

    Avm1Object* xmlProto = vm.make<Avm1Object>(nodeProto);
    vm.defineClass(vm.global(), "XML", xmlCtor, xmlCtor, xmlProto);
    for (const M& m : {M{"parseXML", xmlParse}, M{"createElement", xmlCreateElement},
                       M{"createTextNode", xmlCreateTextNode}, M{"load", xmlLoad}, M{"onData", xmlOnData},
                       M{"getBytesLoaded", avm1BytesLoaded}, M{"getBytesTotal", avm1BytesTotal}, M{"send", xmlFalse},
                       M{"sendAndLoad", xmlFalse}, M{"addRequestHeader", xmlZero}})
        vm.defineMethod(xmlProto, m.name, m.fn);
    xmlProto->defineValue("ignoreWhite", Avm1Value(false), kAvm1DontEnum);
    xmlProto->defineValue("contentType", Avm1Value("application/x-www-form-urlencoded"), kAvm1DontEnum);
    xmlProto->defineValue("status", Avm1Value(0.0), kAvm1DontEnum);
    xmlProto->defineValue("loaded", Avm1Value(), kAvm1DontEnum);
}

}  // namespace player
