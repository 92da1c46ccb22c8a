// flash.external.ExternalInterface: there is no page around the movie, so
// `available` is false and calls answer null; the helpers the class keeps for
// encoding calls (_escapeXML, _toXML and friends) work as they do in the Flash
// Player, since movies use them directly.
#include "player/avm1/Avm1Array.h"
#include "player/avm1/Avm1Builtins.h"
#include "player/avm1/Avm1Function.h"
#include "player/avm1/Avm1Interpreter.h"

#include <algorithm>
#include <string>
#include <vector>

namespace player {

namespace {

std::string replaceAll(std::string s, const std::string& from, const std::string& to)
{
    std::string out;
    size_t at = 0;
    for (size_t hit; (hit = s.find(from, at)) != std::string::npos; at = hit + from.size())
        out.append(s, at, hit - at).append(to);
    return out.append(s, at, std::string::npos);
}

// No argument or an empty text gives null; anything else is taken as text.
bool textArgument(Avm1CallArgs& c, std::string& s)
{
    if (c.size() == 0)
        return false;
    s = c.vm.toString(c.arg(0));
    return !s.empty();
}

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

Avm1Value eiEscapeXml(Avm1CallArgs& c)
{
    std::string s;
    return textArgument(c, s) ? Avm1Value(escapeXml(s)) : Avm1Value(static_cast<Avm1Object*>(nullptr));
}

Avm1Value eiUnescapeXml(Avm1CallArgs& c)
{
    std::string s;
    if (!textArgument(c, s))
        return Avm1Value(static_cast<Avm1Object*>(nullptr));
    // Only the five entities, lower case; "&amp;" last so "&amp;lt;" gives "&lt;".
    for (auto [from, to] : {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}})
        s = replaceAll(s, from, to);
    return Avm1Value(s);
}

Avm1Value eiJsQuoteString(Avm1CallArgs& c)
{
    std::string s;
    return textArgument(c, s) ? Avm1Value(replaceAll(s, "\"", "\\\"")) : Avm1Value(static_cast<Avm1Object*>(nullptr));
}

constexpr int kMaxDepth = 64;
constexpr size_t kMaxItems = 100000;

std::string toXml(Avm1Interpreter& vm, const Avm1Value& v, int depth);

double lengthOf(Avm1Interpreter& vm, const Avm1Value& v)
{
    if (v.isNullish())
        return 0;
    Avm1Value n = vm.getMember(v, "length");
    if (n.isUndefined())
        return 0;
    double len = vm.toNumber(n);
    return len > 0 ? std::min(len, static_cast<double>(kMaxItems)) : 0;
}

std::string arrayToXml(Avm1Interpreter& vm, const Avm1Value& v, int depth)
{
    std::string out = "<array>";
    const double len = lengthOf(vm, v);
    for (double i = 0; i < len; ++i) {
        const std::string id = vm.toString(Avm1Value(i));
        out += "<property id=\"" + id + "\">" + toXml(vm, vm.getMember(v, id), depth + 1) + "</property>";
    }
    return out + "</array>";
}

// The first argument of a call names the function: the rest are its arguments.
std::string argumentsToXml(Avm1Interpreter& vm, const Avm1Value& v, int depth)
{
    std::string out = "<arguments>";
    const double len = lengthOf(vm, v);
    for (double i = 1; i < len; ++i)
        out += toXml(vm, vm.getMember(v, vm.toString(Avm1Value(i))), depth + 1);
    return out + "</arguments>";
}

std::string objectToXml(Avm1Interpreter& vm, const Avm1Value& v, int depth)
{
    std::string out = "<object>";
    Avm1Object* o = v.isObject() ? v.asObject() : nullptr;
    // In for..in order: own names first (newest first), then the prototypes'.
    std::vector<std::string> names;
    int guard = 0;
    for (Avm1Object* p = o; p && guard < 256 && names.size() < kMaxItems; p = p->proto(), ++guard) {
        std::vector<std::string> own;
        p->enumerableNames(vm, own);
        for (auto& n : own)
            if (std::find(names.begin(), names.end(), n) == names.end())
                names.push_back(n);
    }
    for (const std::string& n : names)
        out += "<property id=\"" + n + "\">" + toXml(vm, o->get(vm, n), depth + 1) + "</property>";
    return out + "</object>";
}

std::string toXml(Avm1Interpreter& vm, const Avm1Value& v, int depth)
{
    if (depth > kMaxDepth)
        return "<null/>";
    const std::string type = vm.typeOf(v);
    if (type == "undefined")
        return "<undefined/>";
    if (v.isNull())
        return "<null/>";
    if (type == "boolean")
        return vm.toBoolean(v) ? "<true/>" : "<false/>";
    if (type == "number")
        return "<number>" + vm.toString(v) + "</number>";
    if (type == "string") {
        const std::string s = vm.toString(v);
        return "<string>" + (s.empty() ? std::string("null") : escapeXml(s)) + "</string>";
    }
    if (type == "object") {
        // Anything with a length goes as a list.
        if (!vm.getMember(v, "length").isUndefined())
            return arrayToXml(vm, v, depth);
        return objectToXml(vm, v, depth);
    }
    return "<null/>";  // functions and movie clips
}

Avm1Value eiToXml(Avm1CallArgs& c) { return Avm1Value(toXml(c.vm, c.arg(0), 0)); }
Avm1Value eiArrayToXml(Avm1CallArgs& c) { return Avm1Value(arrayToXml(c.vm, c.arg(0), 0)); }
Avm1Value eiArgumentsToXml(Avm1CallArgs& c) { return Avm1Value(argumentsToXml(c.vm, c.arg(0), 0)); }
Avm1Value eiObjectToXml(Avm1CallArgs& c) { return Avm1Value(objectToXml(c.vm, c.arg(0), 0)); }

// --- the way back: XML of a call from the page into script values

constexpr int kMaxNesting = 64;  // a node list that contains itself ends here

Avm1Value toAs(Avm1Interpreter& vm, const Avm1Value& node, int depth);

// Children of a node, as the XML classes keep them (childNodes[i]).
template <class Fn>
void eachChild(Avm1Interpreter& vm, const Avm1Value& node, Fn fn)
{
    Avm1Value children = vm.getMember(node, "childNodes");
    double length = vm.toNumber(vm.getMember(children, "length"));
    for (double i = 0; i < length && i < (1 << 20); ++i)
        fn(vm.getMember(children, vm.toString(Avm1Value(i))));
}

// <object><property id="name">value</property>...</object>
Avm1Value objectToAs(Avm1Interpreter& vm, const Avm1Value& node, int depth)
{
    Avm1Object* out = vm.newObject();
    if (depth < kMaxNesting)
        eachChild(vm, node, [&](const Avm1Value& child) {
            std::string id = vm.toString(vm.getMember(vm.getMember(child, "attributes"), "id"));
            out->set(vm, id, toAs(vm, vm.getMember(child, "firstChild"), depth + 1));
        });
    return Avm1Value(out);
}

// <array><property id="0">value</property>...</array>
Avm1Value arrayToAs(Avm1Interpreter& vm, const Avm1Value& node, int depth)
{
    Avm1Array* out = vm.newArray();
    if (depth < kMaxNesting)
        eachChild(vm, node, [&](const Avm1Value& child) {
            std::string id = vm.toString(vm.getMember(vm.getMember(child, "attributes"), "id"));
            out->set(vm, id, toAs(vm, vm.getMember(child, "firstChild"), depth + 1));
        });
    return Avm1Value(static_cast<Avm1Object*>(out));
}

// <arguments>value...</arguments>
Avm1Value argumentsToAs(Avm1Interpreter& vm, const Avm1Value& node, int depth)
{
    Avm1Array* out = vm.newArray();
    if (depth < kMaxNesting)
        eachChild(vm, node, [&](const Avm1Value& child) { out->push(vm, toAs(vm, child, depth + 1)); });
    return Avm1Value(static_cast<Avm1Object*>(out));
}

// The text inside a node: its first child as text.
Avm1Value childText(Avm1Interpreter& vm, const Avm1Value& node)
{
    std::vector<Avm1Value> none;
    return vm.callMethod(vm.getMember(node, "firstChild"), "toString", none);
}

// One value by its node's name, compared as == does (a String object of the
// name counts); names are case-sensitive. Anything else is undefined.
Avm1Value toAs(Avm1Interpreter& vm, const Avm1Value& node, int depth)
{
    Avm1Value type = vm.getMember(node, "nodeName");
    auto is = [&](const char* name) { return vm.looseEquals(type, Avm1Value(name)); };
    if (is("number"))
        return Avm1Value(vm.toNumber(childText(vm, node)));
    if (is("string"))
        return Avm1Value(vm.toString(vm.getMember(node, "firstChild")));
    if (is("false"))
        return Avm1Value(false);
    if (is("true"))
        return Avm1Value(true);
    if (is("null"))
        return Avm1Value(static_cast<Avm1Object*>(nullptr));
    if (is("undefined"))
        return {};
    if (is("date")) {
        std::vector<Avm1Value> args{Avm1Value(vm.toNumber(childText(vm, node)))};
        return vm.construct(vm.global()->get(vm, "Date"), args);
    }
    if (depth >= kMaxNesting)
        return {};
    if (is("object"))
        return objectToAs(vm, node, depth);
    if (is("array"))
        return arrayToAs(vm, node, depth);
    return {};
}

Avm1Value eiToAs(Avm1CallArgs& c) { return toAs(c.vm, c.arg(0), 0); }
Avm1Value eiObjectToAs(Avm1CallArgs& c) { return objectToAs(c.vm, c.arg(0), 0); }
Avm1Value eiArrayToAs(Avm1CallArgs& c) { return arrayToAs(c.vm, c.arg(0), 0); }
Avm1Value eiArgumentsToAs(Avm1CallArgs& c) { return argumentsToAs(c.vm, c.arg(0), 0); }

// Nothing to call out to: calls answer null, callbacks are refused.
Avm1Value eiCall(Avm1CallArgs&) { return Avm1Value(static_cast<Avm1Object*>(nullptr)); }
Avm1Value eiAddCallback(Avm1CallArgs&) { return Avm1Value(false); }

}  // namespace

void Avm1BuiltinsInstaller::installExternalInterface(Avm1Interpreter& vm)
{
    Avm1Object* flash = vm.global()->get(vm, "flash").asObject();
    if (!flash)
        return;
    Avm1Object* external = vm.newObject();
    flash->defineValue("external", Avm1Value(external));
    Avm1Function* cls = vm.defineClass(external, "ExternalInterface", nullptr, nullptr, nullptr);
    struct M {
        const char* name;
        Avm1NativeFn fn;
    };
    for (const M& m : {M{"_escapeXML", eiEscapeXml}, M{"_unescapeXML", eiUnescapeXml},
                       M{"_jsQuoteString", eiJsQuoteString}, M{"_toXML", eiToXml}, M{"_arrayToXML", eiArrayToXml},
                       M{"_argumentsToXML", eiArgumentsToXml}, M{"_objectToXML", eiObjectToXml},
                       M{"_toAS", eiToAs}, M{"_objectToAS", eiObjectToAs}, M{"_arrayToAS", eiArrayToAs},
                       M{"_argumentsToAS", eiArgumentsToAs},
                       M{"call", eiCall}, M{"addCallback", eiAddCallback}})
        vm.defineMethod(cls, m.name, m.fn);
    cls->defineValue("available", Avm1Value(false), kAvm1DontEnum);
}

}  // namespace player
