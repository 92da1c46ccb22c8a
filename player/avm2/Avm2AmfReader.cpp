#include "player/avm2/Avm2AmfReader.h"

#include "player/avm2/Avm2AmfCoder.h"
#include "player/avm2/Avm2ArrayObject.h"
#include "player/avm2/Avm2Builtins.h"
#include "player/avm2/Avm2ByteArrayObject.h"
#include "player/avm2/Avm2ClassObject.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2VectorObject.h"
#include "player/avm2/Avm2Vm.h"

#include <cstring>

namespace player {

uint8_t Avm2AmfReader::u8()
{
    return *in_.take(vm_, 1);
}

uint32_t Avm2AmfReader::u16()
{
    const uint8_t* p = in_.take(vm_, 2);
    return (static_cast<uint32_t>(p[0]) << 8) | p[1];
}

uint32_t Avm2AmfReader::u32()
{
    const uint8_t* p = in_.take(vm_, 4);
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) | (static_cast<uint32_t>(p[2]) << 8)
        | p[3];
}

uint32_t Avm2AmfReader::u29()
{
    uint32_t v = 0;
    for (int i = 0; i < 3; ++i) {
        uint8_t b = u8();
        v = (v << 7) | (b & 0x7F);
        if (!(b & 0x80))
            return v;
    }
    return (v << 8) | u8();
}

double Avm2AmfReader::f64()
{
    uint64_t hi = u32(), lo = u32();
    uint64_t bits = (hi << 32) | lo;
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}

std::u16string Avm2AmfReader::utf8(uint32_t n)
{
    const uint8_t* p = in_.take(vm_, n);
    return Avm2ByteArrayObject::decodeUtf8(p, n);
}

void Avm2AmfReader::bad()
{
    vm_.throwError(Avm2ErrorKind::RangeError, 2006);
}

uint32_t Avm2AmfReader::count(uint32_t n)
{
    if (n > in_.available())
        throwFlashError(vm_, "EOFError", 2030);
    return n;
}

Avm2String* Avm2AmfReader::string3()
{
    uint32_t h = u29();
    if (!(h & 1)) {
        if ((h >> 1) >= strings_.size())
            bad();
        return strings_[h >> 1];
    }
    uint32_t n = h >> 1;
    if (n == 0)
        return vm_.emptyString();
    Avm2String* s = vm_.newString(utf8(n));
    strings_.push_back(s);
    return s;
}

Avm2Object* Avm2AmfReader::instanceOf(Avm2String* alias)
{
    Avm2ClassObject* cls = alias && !alias->empty() ? Avm2AmfCoder::classOfAlias(vm_, alias) : nullptr;
    if (!cls)
        return vm_.newObject();
    Avm2Value o = vm_.constructClass(cls, nullptr, 0);
    return o.isObject() ? o.asObject() : vm_.newObject();
}

Avm2Value Avm2AmfReader::readAmf3(int depth)
{
    if (depth > Avm2AmfCoder::kMaxDepth)
        vm_.throwError(Avm2ErrorKind::Error, 1023);
    uint8_t marker = u8();
    switch (marker) {
    case 0:
        return Avm2Value();
    case 1:
        return Avm2Value::null();
    case 2:
        return Avm2Value::boolean(false);
    case 3:
        return Avm2Value::boolean(true);
    case 4: {
        uint32_t v = u29();
        // 29 bits, signed.
        int32_t i = (v & 0x10000000) ? static_cast<int32_t>(v | 0xE0000000) : static_cast<int32_t>(v);
        return Avm2Value::fromInt(i);
    }
    case 5:
        return Avm2Value::numberOrInt(f64());
    case 6:
        return Avm2Value::string(string3());
    case 8: {
        uint32_t h = u29();
        if (!(h & 1)) {
            if ((h >> 1) >= objects_.size())
                bad();
            return objects_[h >> 1];
        }
        Avm2Value ms = Avm2Value::number(f64());
        Avm2Value d = vm_.construct(vm_.getDefinition(u"Date"), &ms, 1);
        objects_.push_back(d);
        return d;
    }
    case 9:
        return array3(depth);
    case 10:
        return object3(depth);
    case 12: {
        uint32_t h = u29();
        if (!(h & 1)) {
            if ((h >> 1) >= objects_.size())
                bad();
            return objects_[h >> 1];
        }
        uint32_t n = count(h >> 1);
        Avm2Value b = vm_.construct(vm_.getDefinition(u"flash.utils::ByteArray"), nullptr, 0);
        objects_.push_back(b);
        std::vector<uint8_t> copy;
        const uint8_t* p = in_.take(vm_, n);
        copy.assign(p, p + n);
        Avm2ByteArrayObject* out = asByteArray(b);
        if (out)
            out->put(vm_, copy.data(), copy.size());
        if (out)
            out->position = 0;
        return b;
    }
    case 13:
    case 14:
    case 15:
    case 16:
        return vector3(marker, depth);
    case 17:
        return dictionary3(depth);
    case 7:
    case 11: {
        // XML travels as its text.
        uint32_t h = u29();
        if (!(h & 1)) {
            if ((h >> 1) >= objects_.size())
                bad();
            return objects_[h >> 1];
        }
        Avm2Value s = Avm2Value::string(vm_.newString(utf8(h >> 1)));
        objects_.push_back(s);
        return s;
    }
    default:
        bad();
    }
}

Avm2Value Avm2AmfReader::array3(int depth)
{
    uint32_t h = u29();
    if (!(h & 1)) {
        if ((h >> 1) >= objects_.size())
            bad();
        return objects_[h >> 1];
    }
    uint32_t dense = count(h >> 1);
    Avm2ArrayObject* a = vm_.newArray(dense);
    Avm2Value result = Avm2Value::object(a);
    objects_.push_back(result);
    while (true) {
        Avm2String* key = string3();
        if (key->empty())
            break;
        Avm2Value v = readAmf3(depth + 1);
        vm_.setPublic(result, vm_.intern(key), v);
    }
    for (uint32_t i = 0; i < dense; ++i)
        a->set(vm_, i, readAmf3(depth + 1));
    return result;
}

Avm2Value Avm2AmfReader::object3(int depth)
{
    uint32_t h = u29();
    if (!(h & 1)) {
        if ((h >> 1) >= objects_.size())
            bad();
        return objects_[h >> 1];
    }
    Traits t;
    if (!(h & 2)) {
        if ((h >> 2) >= traits_.size())
            bad();
        t = traits_[h >> 2];
    } else {
        t.externalizable = (h & 4) != 0;
        t.dynamic = (h & 8) != 0;
        uint32_t sealed = count(h >> 4);
        t.className = string3();
        for (uint32_t i = 0; i < sealed; ++i)
            t.sealed.push_back(vm_.intern(string3()));
        traits_.push_back(t);
    }
    if (t.externalizable)
        bad();  // no class of this library reads itself
    Avm2Object* o = instanceOf(t.className);
    Avm2Value result = Avm2Value::object(o);
    objects_.push_back(result);
    for (Avm2String* n : t.sealed) {
        Avm2Value v = readAmf3(depth + 1);
        if (o->isDynamic() || vm_.hasBinding(result, vm_.publicName(n)))
            vm_.setPublic(result, n, v);
    }
    if (t.dynamic) {
        while (true) {
            Avm2String* key = string3();
            if (key->empty())
                break;
            Avm2Value v = readAmf3(depth + 1);
            if (o->isDynamic())
                vm_.setPublic(result, vm_.intern(key), v);
        }
    }
    return result;
}

Avm2Value Avm2AmfReader::vector3(uint8_t marker, int depth)
{
    uint32_t h = u29();
    if (!(h & 1)) {
        if ((h >> 1) >= objects_.size())
            bad();
        return objects_[h >> 1];
    }
    uint32_t n = count(h >> 1);
    bool fixed = u8() != 0;
    Avm2Value generic = vm_.getDefinition(u"__AS3__.vec::Vector");
    Avm2ClassObject* param = nullptr;
    const Avm2Builtins& b = vm_.builtins();
    if (marker == 13)
        param = b.intClass;
    else if (marker == 14)
        param = b.uintClass;
    else if (marker == 15)
        param = b.numberClass;
    else {
        Avm2String* typeName = string3();
        if (typeName->empty())
            param = b.objectClass;
        else if (typeName->view() != u"*")
            param = Avm2AmfCoder::classOfAlias(vm_, typeName);
        if (!param && !typeName->empty() && typeName->view() != u"*") {
            Avm2Value c = vm_.getDefinition(typeName->view());
            Avm2Object* co = c.objectOrNull();
            param = co && co->kind() == Avm2ObjectKind::Class ? static_cast<Avm2ClassObject*>(co) : nullptr;
        }
    }
    Avm2Object* g = generic.objectOrNull();
    Avm2ClassObject* cls = g && vm_.applyTypeHook_ ? vm_.applyTypeHook_(vm_, static_cast<Avm2ClassObject*>(g), param) : nullptr;
    if (!cls)
        bad();
    auto* v = static_cast<Avm2VectorObject*>(vm_.createInstance(cls));
    Avm2Value result = Avm2Value::object(v);
    objects_.push_back(result);
    v->reserveMore(vm_, n);
    for (uint32_t i = 0; i < n; ++i) {
        Avm2Value e;
        if (marker == 13)
            e = Avm2Value::fromInt(static_cast<int32_t>(u32()));
        else if (marker == 14)
            e = Avm2Value::fromUint(u32());
        else if (marker == 15)
            e = Avm2Value::number(f64());
        else
            e = readAmf3(depth + 1);
        v->items().push_back(v->coerceElement(vm_, e));
    }
    v->fixed = fixed;
    return result;
}

Avm2Value Avm2AmfReader::dictionary3(int depth)
{
    uint32_t h = u29();
    if (!(h & 1)) {
        if ((h >> 1) >= objects_.size())
            bad();
        return objects_[h >> 1];
    }
    uint32_t n = count(h >> 1);
    u8();  // weak keys
    Avm2Value d = vm_.construct(vm_.getDefinition(u"flash.utils::Dictionary"), nullptr, 0);
    objects_.push_back(d);
    Avm2Object* o = d.objectOrNull();
    for (uint32_t i = 0; i < n; ++i) {
        Avm2Value k = readAmf3(depth + 1);
        Avm2Value v = readAmf3(depth + 1);
        if (!o)
            continue;
        Avm2String* name = k.isObject() ? o->objectKeyName(vm_, k.asObject()) : nullptr;
        if (!name)
            name = vm_.intern(vm_.toString(k));
        o->setDynamic(vm_, name, v);
    }
    return d;
}

// --- AMF0

Avm2String* Avm2AmfReader::string0(bool longString)
{
    uint32_t n = longString ? u32() : u16();
    return vm_.newString(utf8(n));
}

void Avm2AmfReader::members0(Avm2Object* o, int depth)
{
    Avm2Value self = Avm2Value::object(o);
    while (true) {
        Avm2String* key = string0(false);
        if (key->empty()) {
            if (u8() != 9)
                bad();
            return;
        }
        Avm2Value v = readAmf0(depth + 1);
        if (o->isDynamic() || vm_.hasBinding(self, vm_.publicName(vm_.intern(key))))
            vm_.setPublic(self, vm_.intern(key), v);
    }
}

Avm2Value Avm2AmfReader::readAmf0(int depth)
{
    if (depth > Avm2AmfCoder::kMaxDepth)
        vm_.throwError(Avm2ErrorKind::Error, 1023);
    uint8_t marker = u8();
    switch (marker) {
    case 0:
        return Avm2Value::numberOrInt(f64());
    case 1:
        return Avm2Value::boolean(u8() != 0);
    case 2:
        return Avm2Value::string(string0(false));
    case 12:
        return Avm2Value::string(string0(true));
    case 3: {
        Avm2Object* o = vm_.newObject();
        objects_.push_back(Avm2Value::object(o));
        members0(o, depth);
        return Avm2Value::object(o);
    }
    case 16: {
        Avm2String* alias = string0(false);
        Avm2Object* o = instanceOf(alias);
        objects_.push_back(Avm2Value::object(o));
        members0(o, depth);
        return Avm2Value::object(o);
    }
    case 5:
        return Avm2Value::null();
    case 6:
        return Avm2Value();
    case 7: {
        uint32_t i = u16();
        if (i >= objects_.size())
            bad();
        return objects_[i];
    }
    case 8: {
        u32();  // the length the writer saw
        Avm2ArrayObject* a = vm_.newArray();
        objects_.push_back(Avm2Value::object(a));
        members0(a, depth);
        return Avm2Value::object(a);
    }
    case 10: {
        uint32_t n = count(u32());
        Avm2ArrayObject* a = vm_.newArray(n);
        Avm2Value result = Avm2Value::object(a);
        objects_.push_back(result);
        for (uint32_t i = 0; i < n; ++i)
            a->set(vm_, i, readAmf0(depth + 1));
        return result;
    }
    case 11: {
        Avm2Value ms = Avm2Value::number(f64());
        u16();  // the zone, unused
        return vm_.construct(vm_.getDefinition(u"Date"), &ms, 1);
    }
    case 15:
        return Avm2Value::string(string0(true));
    case 17: {
        Avm2AmfReader amf3(vm_, in_);
        return amf3.readAmf3(depth + 1);
    }
    default:
        bad();
    }
}

}  // namespace player
