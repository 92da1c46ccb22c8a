#include "player/avm1/Avm1Amf0Writer.h"

#include "player/avm1/Avm1Array.h"
#include "player/avm1/Avm1Interpreter.h"
#include "player/avm1/Avm1Object.h"

#include <cstring>
#include <unordered_set>
#include <vector>

namespace player {

namespace {

enum Marker : uint8_t {
    kNumber = 0x00, kBoolean = 0x01, kString = 0x02, kObject = 0x03, kNull = 0x05, kUndefined = 0x06,
    kReference = 0x07, kEcmaArray = 0x08, kObjectEnd = 0x09, kStrictArray = 0x0A, kDate = 0x0B,
    kLongString = 0x0C, kXml = 0x0F, kTypedObject = 0x10
};

// A property's value as stored: getters are not run, they count as undefined.
Avm1Value storedValue(const Avm1Property& p)
{
    return p.isAccessor() ? Avm1Value() : p.value;
}

}  // namespace

void Avm1Amf0Writer::writeU16(std::string& out, uint16_t v)
{
    out += static_cast<char>(v >> 8);
    out += static_cast<char>(v & 0xFF);
}

void Avm1Amf0Writer::writeU32(std::string& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((v >> shift) & 0xFF);
}

void Avm1Amf0Writer::writeDouble(std::string& out, double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    for (int shift = 56; shift >= 0; shift -= 8)
        out += static_cast<char>((bits >> shift) & 0xFF);
}

void Avm1Amf0Writer::writeShortString(std::string& out, const std::string& s)
{
    const size_t n = s.size() > 0xFFFF ? 0xFFFF : s.size();
    writeU16(out, static_cast<uint16_t>(n));
    out.append(s, 0, n);
}

void Avm1Amf0Writer::write(const Avm1Value& v, std::string& out)
{
    value(v, out, 0);
}

void Avm1Amf0Writer::value(const Avm1Value& v, std::string& out, int depth)
{
    if (v.isUndefined()) {
        out += static_cast<char>(kUndefined);
    } else if (v.isNull()) {
        out += static_cast<char>(kNull);
    } else if (v.isBool()) {
        out += static_cast<char>(kBoolean);
        out += static_cast<char>(v.asBool() ? 1 : 0);
    } else if (v.isNumber()) {
        out += static_cast<char>(kNumber);
        writeDouble(out, v.asNumber());
    } else if (v.isString()) {
        const std::string& s = v.asString();
        if (s.size() > 0xFFFF) {
            out += static_cast<char>(kLongString);
            writeU32(out, static_cast<uint32_t>(s.size()));
            out += s;
        } else {
            out += static_cast<char>(kString);
            writeShortString(out, s);
        }
    } else if (Avm1Object* o = v.asObject()) {
        object(o, out, depth);
    } else {
        out += static_cast<char>(kUndefined);
    }
}

std::string Avm1Amf0Writer::aliasOf(Avm1Object* o)
{
    // The class is what the object itself names as its constructor: a plain
    // "constructor" of its own first, else the hidden one `new` left.
    for (const char* name : {"constructor", "__constructor__"}) {
        Avm1Property* p = o->findOwn(name, true);
        if (!p || p->isAccessor())
            continue;
        if (Avm1Object* ctor = p->value.asObject())
            return vm_.classAlias(ctor);
        return {};
    }
    return {};
}

void Avm1Amf0Writer::object(Avm1Object* o, std::string& out, int depth)
{
    if (o->isCallable() || depth >= kMaxDepth) {
        out += static_cast<char>(kUndefined);
        return;
    }
    if (auto it = seen_.find(o); it != seen_.end()) {
        out += static_cast<char>(kReference);
        writeU16(out, it->second);
        return;
    }
    if (complexCount_ < 0xFFFF)
        seen_.emplace(o, static_cast<uint16_t>(complexCount_));
    ++complexCount_;

    switch (o->kind()) {
    case Avm1Kind::Date:
        out += static_cast<char>(kDate);
        writeDouble(out, vm_.toNumber(o->primitive()));
        writeU16(out, 0);
        return;
    case Avm1Kind::Xml:
    case Avm1Kind::XmlNode: {
        std::vector<Avm1Value> none;
        std::string text = vm_.toString(vm_.callMethod(Avm1Value(o), "toString", none));
        out += static_cast<char>(kXml);
        writeU32(out, static_cast<uint32_t>(text.size()));
        out += text;
        return;
    }
    case Avm1Kind::Array: {
        auto* a = static_cast<Avm1Array*>(o);
        const int32_t length = a->length() < 0 ? 0 : a->length();
        bool extra = false;
        for (const Avm1Property& p : o->ownProperties())
            if (!(p.flags & kAvm1DontEnum) && Avm1Array::indexOf(p.name) < 0)
                extra = true;
        if (!extra) {
            // Holes and elements with getters are written as undefined.
            out += static_cast<char>(kStrictArray);
            writeU32(out, static_cast<uint32_t>(length));
            for (int32_t i = 0; i < length; ++i) {
                Avm1Property* p = o->findOwn(std::to_string(i), true);
                value(p ? storedValue(*p) : Avm1Value(), out, depth + 1);
            }
            return;
        }
        out += static_cast<char>(kEcmaArray);
        writeU32(out, static_cast<uint32_t>(length));
        properties(o, out, depth);
        return;
    }
    default:
        break;
    }
    std::string alias = aliasOf(o);
    if (!alias.empty()) {
        out += static_cast<char>(kTypedObject);
        writeShortString(out, alias);
    } else {
        out += static_cast<char>(kObject);
    }
    properties(o, out, depth);
}

void Avm1Amf0Writer::properties(Avm1Object* o, std::string& out, int depth)
{
    // Own properties in the order they were made, then those of the
    // prototypes that nothing nearer hides; functions are not data.
    std::unordered_set<std::string> met;
    int hops = 0;
    for (Avm1Object* at = o; at && hops < 256; at = at->proto(), ++hops) {
        for (const Avm1Property& p : at->ownProperties()) {
            if (!met.insert(p.name).second)
                continue;
            if ((p.flags & kAvm1DontEnum) || p.name == "__constructor__" || p.name == "__proto__")
                continue;
            Avm1Value v = storedValue(p);
            if (v.isObject() && v.asObject()->isCallable())
                continue;
            writeShortString(out, p.name);
            value(v, out, depth + 1);
        }
    }
    writeU16(out, 0);
    out += static_cast<char>(kObjectEnd);
}

}  // namespace player
