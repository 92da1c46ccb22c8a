#include "player/avm2/Avm2AmfWriter.h"

#include "player/avm2/Avm2AmfCoder.h"
#include "player/avm2/Avm2ArrayObject.h"
#include "player/avm2/Avm2Builtins.h"
#include "player/avm2/Avm2ByteArrayObject.h"
#include "player/avm2/Avm2ClassObject.h"
#include "player/avm2/Avm2DictionaryObject.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2Utf.h"
#include "player/avm2/Avm2VectorObject.h"
#include "player/avm2/Avm2Vm.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace player {

namespace {

/// The public variables and read-write accessors an object of a class carries.
std::vector<Avm2String*> sealedNames(const Avm2Object* o)
{
    std::vector<Avm2String*> names;
    const Avm2Traits* t = o->traits();
    if (!t || !o->instanceClass())
        return names;
    for (const Avm2SlotInfo& s : t->slots) {
        if (s.name && s.ns && s.ns->isPublic() && !s.isConst)
            names.push_back(s.name);
    }
    std::vector<std::pair<int32_t, Avm2String*>> accessors;
    for (const auto& [name, bindings] : t->allBindings()) {
        for (const auto& nb : bindings) {
            if (nb.ns && nb.ns->isPublic() && nb.binding.kind == Avm2Binding::Accessor && nb.binding.getter >= 0
                && nb.binding.setter >= 0)
                accessors.emplace_back(nb.binding.getter, const_cast<Avm2String*>(name));
        }
    }
    std::sort(accessors.begin(), accessors.end());
    for (const auto& a : accessors)
        names.push_back(a.second);
    return names;
}

bool isDate(const Avm2Object* o) { return o->kind() == Avm2ObjectKind::Date; }

}  // namespace

void Avm2AmfWriter::u8(uint8_t b)
{
    out_.put(vm_, &b, 1);
}

void Avm2AmfWriter::u16(uint32_t v)
{
    uint8_t b[2] = { static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v) };
    out_.put(vm_, b, 2);
}

void Avm2AmfWriter::u32(uint32_t v)
{
    uint8_t b[4] = { static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
        static_cast<uint8_t>(v) };
    out_.put(vm_, b, 4);
}

void Avm2AmfWriter::u29(uint32_t v)
{
    v &= 0x1FFFFFFF;
    if (v < 0x80) {
        u8(static_cast<uint8_t>(v));
    } else if (v < 0x4000) {
        u8(static_cast<uint8_t>((v >> 7) | 0x80));
        u8(static_cast<uint8_t>(v & 0x7F));
    } else if (v < 0x200000) {
        u8(static_cast<uint8_t>((v >> 14) | 0x80));
        u8(static_cast<uint8_t>(((v >> 7) & 0x7F) | 0x80));
        u8(static_cast<uint8_t>(v & 0x7F));
    } else {
        u8(static_cast<uint8_t>((v >> 22) | 0x80));
        u8(static_cast<uint8_t>(((v >> 15) & 0x7F) | 0x80));
        u8(static_cast<uint8_t>(((v >> 8) & 0x7F) | 0x80));
        u8(static_cast<uint8_t>(v & 0xFF));
    }
}

void Avm2AmfWriter::f64(double d)
{
    uint64_t bits;
    std::memcpy(&bits, &d, 8);
    u32(static_cast<uint32_t>(bits >> 32));
    u32(static_cast<uint32_t>(bits));
}

void Avm2AmfWriter::utf8(const std::string& s)
{
    out_.put(vm_, reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

void Avm2AmfWriter::string3(std::u16string_view s)
{
    if (s.empty()) {
        u29(1);
        return;
    }
    std::u16string key(s);
    auto it = strings_.find(key);
    if (it != strings_.end()) {
        u29(it->second << 1);
        return;
    }
    uint32_t index = static_cast<uint32_t>(strings_.size());
    strings_.emplace(std::move(key), index);
    std::string bytes = avm2utf::toUtf8(s);
    u29(static_cast<uint32_t>(bytes.size() << 1) | 1);
    utf8(bytes);
}

bool Avm2AmfWriter::objectRef(Avm2Object* o)
{
    auto it = objects_.find(o);
    if (it != objects_.end()) {
        u29(it->second << 1);
        return true;
    }
    objects_.emplace(o, static_cast<uint32_t>(objects_.size()));
    return false;
}

void Avm2AmfWriter::writeAmf3(const Avm2Value& v, int depth)
{
    if (depth > Avm2AmfCoder::kMaxDepth)
        vm_.throwError(Avm2ErrorKind::Error, 1023);
    switch (v.type()) {
    case Avm2Type::Undefined:
        u8(0);
        return;
    case Avm2Type::Null:
        u8(1);
        return;
    case Avm2Type::Boolean:
        u8(v.asBool() ? 3 : 2);
        return;
    case Avm2Type::Int:
        if (v.asInt() >= -(1 << 28) && v.asInt() < (1 << 28)) {
            u8(4);
            u29(static_cast<uint32_t>(v.asInt()));
            return;
        }
        u8(5);
        f64(v.asInt());
        return;
    case Avm2Type::Number: {
        // A whole number within 29 bits travels as an integer, as in the player.
        double d = v.asDouble();
        if (d >= -(1 << 28) && d < (1 << 28) && d == std::floor(d) && !(d == 0 && std::signbit(d))) {
            u8(4);
            u29(static_cast<uint32_t>(static_cast<int32_t>(d)));
            return;
        }
        u8(5);
        f64(d);
        return;
    }
    case Avm2Type::String:
        u8(6);
        string3(v.asString()->view());
        return;
    case Avm2Type::Object:
        break;
    }
    Avm2Object* o = v.asObject();
    if (o->kind() == Avm2ObjectKind::Function) {
        u8(0);  // functions travel as undefined
        return;
    }
    if (isDate(o)) {
        u8(8);
        if (objectRef(o))
            return;
        u29(1);
        f64(vm_.toNumber(v));
        return;
    }
    if (Avm2ByteArrayObject* b = asByteArray(v)) {
        u8(12);
        if (objectRef(o))
            return;
        u29((b->length() << 1) | 1);
        std::vector<uint8_t> copy = b->bytes();
        out_.put(vm_, copy.data(), copy.size());
        return;
    }
    if (Avm2VectorObject* vec = asVector(v)) {
        Avm2VectorObject::Elem e = vec->elem();
        u8(e == Avm2VectorObject::Elem::Int ? 13 : e == Avm2VectorObject::Elem::Uint ? 14
            : e == Avm2VectorObject::Elem::Number ? 15 : 16);
        if (objectRef(o))
            return;
        std::vector<Avm2Value> items = vec->items();
        u29(static_cast<uint32_t>(items.size() << 1) | 1);
        u8(vec->fixed ? 1 : 0);
        if (e == Avm2VectorObject::Elem::Typed || e == Avm2VectorObject::Elem::Any) {
            Avm2ClassObject* t = vec->elementType();
            Avm2String* alias = t ? Avm2AmfCoder::aliasOfClass(vm_, t) : nullptr;
            // The element class by its alias; "" for any other (and for *), read back as Object.
            string3(alias ? alias->view() : std::u16string_view(u""));
            for (const Avm2Value& item : items)
                writeAmf3(item, depth + 1);
            return;
        }
        for (const Avm2Value& item : items) {
            if (e == Avm2VectorObject::Elem::Number)
                f64(item.numberValue());
            else
                u32(static_cast<uint32_t>(static_cast<int64_t>(item.numberValue())));
        }
        return;
    }
    if (o->kind() == Avm2ObjectKind::Dictionary) {
        u8(17);
        if (objectRef(o))
            return;
        std::vector<std::pair<Avm2Value, Avm2Value>> entries;
        for (uint32_t i = o->nextEnumIndex(vm_, 0); i; i = o->nextEnumIndex(vm_, i))
            entries.emplace_back(o->enumName(vm_, i), o->enumValue(vm_, i));
        u29(static_cast<uint32_t>(entries.size() << 1) | 1);
        u8(static_cast<Avm2DictionaryObject*>(o)->weakKeys ? 1 : 0);
        for (const auto& [k, val] : entries) {
            writeAmf3(k, depth + 1);
            writeAmf3(val, depth + 1);
        }
        return;
    }
    if (asArray(v)) {
        u8(9);
        if (objectRef(o))
            return;
        array3(o, depth);
        return;
    }
    u8(10);
    if (objectRef(o))
        return;
    object3(o, depth);
}

void Avm2AmfWriter::array3(Avm2Object* o, int depth)
{
    auto* a = static_cast<Avm2ArrayObject*>(o);
    // The dense part runs up to the first hole; later elements and named
    // properties go in the named part.
    auto isFunction = [](const Avm2Value& e) {
        return e.isObject() && e.asObject()->kind() == Avm2ObjectKind::Function;
    };
    // Functions do not travel: they count as holes.
    uint32_t dense = 0;
    while (dense < a->length() && a->has(dense) && !isFunction(a->get(dense)))
        ++dense;
    u29((dense << 1) | 1);
    std::vector<std::pair<Avm2Value, Avm2Value>> named;
    for (uint32_t i = a->nextEnumIndex(vm_, 0); i; i = a->nextEnumIndex(vm_, i)) {
        Avm2Value n = a->enumName(vm_, i);
        uint32_t index;
        if (Avm2Vm::arrayIndex(n, index) && index < dense)
            continue;
        Avm2Value val = a->enumValue(vm_, i);
        if (!isFunction(val))
            named.emplace_back(n, val);
    }
    for (const auto& [n, val] : named) {
        string3(vm_.toString(n)->view());
        writeAmf3(val, depth + 1);
    }
    string3(u"");
    for (uint32_t i = 0; i < dense; ++i)
        writeAmf3(a->get(i), depth + 1);
}

void Avm2AmfWriter::object3(Avm2Object* o, int depth)
{
    Avm2ClassObject* cls = o->instanceClass();
    if (cls == vm_.builtins().objectClass)
        cls = nullptr;
    Avm2String* alias = cls ? Avm2AmfCoder::aliasOfClass(vm_, cls) : nullptr;
    std::vector<Avm2String*> sealed = sealedNames(o);
    bool dynamic = o->isDynamic();
    auto tr = traits_.find(o->traits());
    if (tr != traits_.end()) {
        u29((tr->second << 2) | 1);
    } else {
        traits_.emplace(o->traits(), static_cast<uint32_t>(traits_.size()));
        u29(static_cast<uint32_t>(sealed.size() << 4) | (dynamic ? 8 : 0) | 3);
        string3(alias ? alias->view() : u"");
        for (Avm2String* n : sealed)
            string3(n->view());
    }
    Avm2Value self = Avm2Value::object(o);
    for (Avm2String* n : sealed)
        writeAmf3(vm_.getPublic(self, n), depth + 1);
    if (dynamic) {
        for (uint32_t i = o->nextEnumIndex(vm_, 0); i; i = o->nextEnumIndex(vm_, i)) {
            Avm2Value val = o->enumValue(vm_, i);
            if (val.isObject() && val.asObject()->kind() == Avm2ObjectKind::Function)
                continue;
            string3(vm_.toString(o->enumName(vm_, i))->view());
            writeAmf3(val, depth + 1);
        }
        string3(u"");
    }
}

// --- AMF0

void Avm2AmfWriter::string0(std::u16string_view s)
{
    std::string bytes = avm2utf::toUtf8(s);
    if (bytes.size() > 0xFFFF) {
        u8(12);
        u32(static_cast<uint32_t>(bytes.size()));
    } else {
        u8(2);
        u16(static_cast<uint32_t>(bytes.size()));
    }
    utf8(bytes);
}

void Avm2AmfWriter::writeAmf0(const Avm2Value& v, int depth)
{
    if (depth > Avm2AmfCoder::kMaxDepth)
        vm_.throwError(Avm2ErrorKind::Error, 1023);
    switch (v.type()) {
    case Avm2Type::Undefined:
        u8(6);
        return;
    case Avm2Type::Null:
        u8(5);
        return;
    case Avm2Type::Boolean:
        u8(1);
        u8(v.asBool() ? 1 : 0);
        return;
    case Avm2Type::Int:
    case Avm2Type::Number:
        u8(0);
        f64(v.numberValue());
        return;
    case Avm2Type::String:
        string0(v.asString()->view());
        return;
    case Avm2Type::Object:
        break;
    }
    Avm2Object* o = v.asObject();
    if (o->kind() == Avm2ObjectKind::Function) {
        u8(6);
        return;
    }
    if (isDate(o)) {
        u8(11);
        f64(vm_.toNumber(v));
        u16(0);
        return;
    }
    // Objects, arrays and the rest of AMF3's kinds: a reference when seen before.
    auto it = objects_.find(o);
    if (it != objects_.end()) {
        u8(7);
        u16(it->second);
        return;
    }
    if (asByteArray(v) || asVector(v) || o->kind() == Avm2ObjectKind::Dictionary) {
        u8(17);  // the switch to AMF3
        Avm2AmfWriter amf3(vm_, out_);
        amf3.writeAmf3(v, depth + 1);
        return;
    }
    objects_.emplace(o, static_cast<uint32_t>(objects_.size()));
    object0(o, depth);
}

void Avm2AmfWriter::object0(Avm2Object* o, int depth)
{
    auto writeKey = [&](std::u16string_view k) {
        std::string bytes = avm2utf::toUtf8(k);
        u16(static_cast<uint32_t>(std::min<size_t>(bytes.size(), 0xFFFF)));
        utf8(bytes.substr(0, 0xFFFF));
    };
    if (Avm2ArrayObject* a = asArray(Avm2Value::object(o))) {
        u8(8);  // an ECMA array: its length, then every element and property by name
        u32(a->length());
        for (uint32_t i = a->nextEnumIndex(vm_, 0); i; i = a->nextEnumIndex(vm_, i)) {
            writeKey(vm_.toString(a->enumName(vm_, i))->view());
            writeAmf0(a->enumValue(vm_, i), depth + 1);
        }
        u16(0);
        u8(9);
        return;
    }
    Avm2ClassObject* cls = o->instanceClass();
    Avm2String* alias = cls && cls != vm_.builtins().objectClass ? Avm2AmfCoder::aliasOfClass(vm_, cls) : nullptr;
    if (alias) {
        u8(16);
        writeKey(alias->view());
    } else {
        u8(3);
    }
    Avm2Value self = Avm2Value::object(o);
    for (Avm2String* n : sealedNames(o)) {
        writeKey(n->view());
        writeAmf0(vm_.getPublic(self, n), depth + 1);
    }
    for (uint32_t i = o->nextEnumIndex(vm_, 0); i; i = o->nextEnumIndex(vm_, i)) {
        Avm2Value val = o->enumValue(vm_, i);
        if (val.isObject() && val.asObject()->kind() == Avm2ObjectKind::Function)
            continue;
        writeKey(vm_.toString(o->enumName(vm_, i))->view());
        writeAmf0(val, depth + 1);
    }
    u16(0);
    u8(9);
}

}  // namespace player
