#pragma once
// One value of the ActionScript 3 machine: 16 bytes, copied freely, never
// owning. Strings and objects are cells of the machine's heap; a value only
// points at them, and the collector finds them from the roots.

#include <cmath>
#include <cstdint>
#include <limits>

namespace player {

class Avm2Object;
class Avm2String;

/// What a value holds. `Int` and `Number` are both of type Number to scripts:
/// an int is kept as such while it fits, results outside become a Number.
enum class Avm2Type : uint8_t { Undefined = 0, Null, Boolean, Int, Number, String, Object };

class Avm2Value {
public:
    // Zero bytes are undefined: the machine's stack is made from zeroed memory.
    Avm2Value() = default;

    static Avm2Value undefined() { return Avm2Value(); }
    static Avm2Value null()
    {
        Avm2Value v;
        v.type_ = Avm2Type::Null;
        return v;
    }
    static Avm2Value boolean(bool b)
    {
        Avm2Value v;
        v.type_ = Avm2Type::Boolean;
        v.u_.b = b;
        return v;
    }
    static Avm2Value fromInt(int32_t i)
    {
        Avm2Value v;
        v.type_ = Avm2Type::Int;
        v.u_.i = i;
        return v;
    }
    /// A uint: an int while it fits, else a Number.
    static Avm2Value fromUint(uint32_t u)
    {
        if (u <= static_cast<uint32_t>(std::numeric_limits<int32_t>::max()))
            return fromInt(static_cast<int32_t>(u));
        return number(static_cast<double>(u));
    }
    static Avm2Value number(double d)
    {
        Avm2Value v;
        v.type_ = Avm2Type::Number;
        v.u_.d = d;
        return v;
    }
    /// A Number kept as an int when it is one (not -0), as arithmetic results are.
    static Avm2Value numberOrInt(double d)
    {
        if (d >= -2147483648.0 && d <= 2147483647.0) {
            int32_t i = static_cast<int32_t>(d);
            if (static_cast<double>(i) == d && !(i == 0 && std::signbit(d)))
                return fromInt(i);
        }
        return number(d);
    }
    static Avm2Value string(Avm2String* s)
    {
        Avm2Value v;
        v.type_ = Avm2Type::String;
        v.u_.s = s;
        return v;
    }
    /// An object reference; nullptr gives null.
    static Avm2Value object(Avm2Object* o)
    {
        Avm2Value v;
        v.type_ = o ? Avm2Type::Object : Avm2Type::Null;
        v.u_.o = o;
        return v;
    }

    Avm2Type type() const { return type_; }
    bool isUndefined() const { return type_ == Avm2Type::Undefined; }
    bool isNull() const { return type_ == Avm2Type::Null; }
    /// undefined or null.
    bool isNullish() const { return type_ <= Avm2Type::Null; }
    bool isBool() const { return type_ == Avm2Type::Boolean; }
    bool isInt() const { return type_ == Avm2Type::Int; }
    bool isDouble() const { return type_ == Avm2Type::Number; }
    /// int or Number.
    bool isNumber() const { return type_ == Avm2Type::Int || type_ == Avm2Type::Number; }
    bool isString() const { return type_ == Avm2Type::String; }
    bool isObject() const { return type_ == Avm2Type::Object; }
    bool isPrimitive() const { return type_ != Avm2Type::Object; }

    bool asBool() const { return u_.b; }
    int32_t asInt() const { return u_.i; }
    double asDouble() const { return u_.d; }
    /// The number of an int or Number value.
    double numberValue() const { return type_ == Avm2Type::Int ? u_.i : u_.d; }
    Avm2String* asString() const { return u_.s; }
    Avm2Object* asObject() const { return u_.o; }
    /// The object, or nullptr when this is no object.
    Avm2Object* objectOrNull() const { return type_ == Avm2Type::Object ? u_.o : nullptr; }

    /// The same value and kind (identity for strings and objects).
    bool sameBits(const Avm2Value& o) const
    {
        if (type_ != o.type_)
            return false;
        switch (type_) {
        case Avm2Type::Undefined:
        case Avm2Type::Null:
            return true;
        case Avm2Type::Boolean:
            return u_.b == o.u_.b;
        case Avm2Type::Int:
            return u_.i == o.u_.i;
        case Avm2Type::Number:
            return u_.d == o.u_.d;
        case Avm2Type::String:
            return u_.s == o.u_.s;
        case Avm2Type::Object:
            return u_.o == o.u_.o;
        }
        return false;
    }

private:
    Avm2Type type_ = Avm2Type::Undefined;
    union {
        bool b;
        int32_t i;
        double d;
        Avm2String* s;
        Avm2Object* o;
    } u_ = {};
};

}  // namespace player
