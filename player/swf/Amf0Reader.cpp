#include "player/swf/Amf0Reader.h"

#include <cstring>

namespace player {

bool Amf0Reader::u8(uint8_t& v)
{
    if (end_ - p_ < 1)
        return false;
    v = *p_++;
    return true;
}

bool Amf0Reader::u16(uint16_t& v)
{
    if (end_ - p_ < 2)
        return false;
    v = static_cast<uint16_t>((p_[0] << 8) | p_[1]);
    p_ += 2;
    return true;
}

bool Amf0Reader::u32(uint32_t& v)
{
    if (end_ - p_ < 4)
        return false;
    v = (uint32_t(p_[0]) << 24) | (uint32_t(p_[1]) << 16) | (uint32_t(p_[2]) << 8) | p_[3];
    p_ += 4;
    return true;
}

bool Amf0Reader::f64(double& v)
{
    if (end_ - p_ < 8)
        return false;
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits = (bits << 8) | p_[i];
    std::memcpy(&v, &bits, 8);
    p_ += 8;
    return true;
}

bool Amf0Reader::str(std::string& s, size_t len)
{
    if (static_cast<size_t>(end_ - p_) < len)
        return false;
    s.assign(reinterpret_cast<const char*>(p_), len);
    p_ += len;
    return true;
}

bool Amf0Reader::read(Value& out)
{
    out = Value();
    return p_ < end_ && value(out, 0);
}

bool Amf0Reader::members(Value& out, int depth)
{
    for (;;) {
        uint16_t len = 0;
        std::string name;
        if (!u16(len) || !str(name, len))
            return false;
        if (len == 0) {
            uint8_t marker = 0;
            // The object-end marker; a missing one ends the object at the data's end.
            return u8(marker) ? marker == 9 : true;
        }
        Value v;
        if (!value(v, depth + 1))
            return false;
        out.keys.push_back(std::move(name));
        out.items.push_back(std::move(v));
    }
}

bool Amf0Reader::value(Value& out, int depth)
{
    uint8_t marker = 0;
    if (depth > kMaxDepth || ++count_ > kMaxValues || !u8(marker))
        return false;
    using K = Value::Kind;
    switch (marker) {
    case 0:
        out.kind = K::Number;
        return f64(out.number);
    case 1: {
        uint8_t b = 0;
        out.kind = K::Boolean;
        if (!u8(b))
            return false;
        out.boolean = b != 0;
        return true;
    }
    case 2: {
        uint16_t len = 0;
        out.kind = K::String;
        return u16(len) && str(out.text, len);
    }
    case 3:
        out.kind = K::Object;
        return members(out, depth);
    case 5:
        out.kind = K::Null;
        return true;
    case 6:
        out.kind = K::Undefined;
        return true;
    case 8: {
        uint32_t count = 0;  // a hint only: the members end with the end marker
        out.kind = K::EcmaArray;
        return u32(count) && members(out, depth);
    }
    case 10: {
        uint32_t count = 0;
        out.kind = K::StrictArray;
        if (!u32(count))
            return false;
        for (uint32_t i = 0; i < count; ++i) {
            Value v;
            if (!value(v, depth + 1))
                return false;
            out.items.push_back(std::move(v));
        }
        return true;
    }
    case 11: {
        uint16_t zone = 0;
        out.kind = K::Date;
        return f64(out.number) && u16(zone);
    }
    case 12: {
        uint32_t len = 0;
        out.kind = K::String;
        return u32(len) && str(out.text, len);
    }
    default:
        return false;  // references, typed objects, AMF3 switches: not in FLV script data
    }
}

}  // namespace player
