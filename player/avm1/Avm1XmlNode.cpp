#include "player/avm1/Avm1XmlNode.h"

#include "player/avm1/Avm1Array.h"
#include "player/avm1/Avm1Interpreter.h"

#include <algorithm>

namespace player {

namespace {
std::string escapeXml(const std::string& s)
{
    std::string out;
    for (char ch : s) {
        switch (ch) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += ch;
        }
    }
    return out;
}
}  // namespace

void Avm1XmlNode::detach()
{
    if (!parent)
        return;
    auto& sib = parent->children;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    parent = nullptr;
}

bool Avm1XmlNode::insert(Avm1XmlNode* child, Avm1XmlNode* before)
{
    if (!child || child == this)
        return false;
    for (Avm1XmlNode* p = parent; p; p = p->parent)
        if (p == child)
            return false;
    child->detach();
    auto it = before ? std::find(children.begin(), children.end(), before) : children.end();
    children.insert(it, child);
    child->parent = this;
    return true;
}

std::string Avm1XmlNode::serialize(Avm1Interpreter& vm) const
{
    if (type == 3)
        return escapeXml(value);
    std::string out;
    if (type == 1 && !name.empty()) {
        out += "<" + name;
        if (attributes) {
            std::vector<std::string> names;
            attributes->enumerableNames(vm, names);
            // In for..in order: the newest attribute first.
            for (const std::string& a : names)
                out += " " + a + "=\"" + escapeXml(vm.toString(attributes->get(vm, a))) + "\"";
        }
        if (children.empty())
            return out + " />";
        out += ">";
    }
    for (const Avm1XmlNode* c : children)
        out += c->serialize(vm);
    if (type == 1 && !name.empty())
        out += "</" + name + ">";
    return out;
}

bool Avm1XmlNode::getSpecial(Avm1Interpreter& vm, const std::string& n, Avm1Value& out)
{
    auto sibling = [&](int delta) -> Avm1Value {
        if (!parent)
            return Avm1Value::null();
        auto& sib = parent->children;
        auto it = std::find(sib.begin(), sib.end(), this);
        long i = (it - sib.begin()) + delta;
        if (i < 0 || i >= static_cast<long>(sib.size()))
            return Avm1Value::null();
        return Avm1Value(sib[static_cast<size_t>(i)]);
    };
    if (n == "nodeType") out = Avm1Value(static_cast<double>(type));
    else if (n == "nodeName") out = type == 1 && !name.empty() ? Avm1Value(name) : Avm1Value::null();
    else if (n == "nodeValue") out = hasValue ? Avm1Value(value) : Avm1Value::null();
    else if (n == "attributes") out = attributes ? Avm1Value(attributes) : Avm1Value();
    else if (n == "parentNode") out = parent ? Avm1Value(parent) : Avm1Value::null();
    else if (n == "firstChild") out = children.empty() ? Avm1Value::null() : Avm1Value(children.front());
    else if (n == "lastChild") out = children.empty() ? Avm1Value::null() : Avm1Value(children.back());
    else if (n == "nextSibling") out = sibling(1);
    else if (n == "previousSibling") out = sibling(-1);
    else if (n == "childNodes") {
        // The same array every time, refreshed only when the children change.
        if (!childArray) {
            childArray = vm.newArray();
            syncChildArray(vm);
        }
        out = Avm1Value(childArray);
    } else if (n == "localName" || n == "prefix") {
        if (type != 1 || name.empty()) {
            out = Avm1Value::null();
            return true;
        }
        size_t colon = name.find(':');
        if (n == "localName")
            out = Avm1Value(colon == std::string::npos ? name : name.substr(colon + 1));
        else
            out = Avm1Value(colon == std::string::npos ? std::string() : name.substr(0, colon));
    } else
        return false;
    return true;
}

bool Avm1XmlNode::setSpecial(Avm1Interpreter& vm, const std::string& n, const Avm1Value& v)
{
    if (n == "nodeName") {
        // Assigning undefined or null leaves the name as it was.
        if (type == 1 && !v.isNullish())
            name = vm.toString(v);
        return true;
    }
    if (n == "nodeValue") {
        hasValue = !v.isNullish();
        value = hasValue ? vm.toString(v) : std::string();
        return true;
    }
    if (n == "attributes") {
        if (Avm1Object* o = v.asObject())
            attributes = o;
        return true;
    }
    return n == "nodeType" || n == "parentNode" || n == "firstChild" || n == "lastChild" || n == "nextSibling" ||
           n == "previousSibling" || n == "childNodes" || n == "localName" || n == "prefix";
}

void Avm1XmlNode::syncChildArray(Avm1Interpreter& vm)
{
    if (!childArray)
        return;
    childArray->setLength(vm, 0);
    for (Avm1XmlNode* c : children)
        childArray->push(vm, Avm1Value(c));
}

void Avm1XmlNode::trace(Avm1Tracer& t)
{
    Avm1Object::trace(t);
    t.mark(childArray);
    t.mark(attributes);
    t.mark(parent);
    for (Avm1XmlNode* c : children)
        t.mark(c);
}

}  // namespace player
