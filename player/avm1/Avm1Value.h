#pragma once
// A value of the ActionScript 1/2 machine and its version-dependent conversions.

#include "player/swf/FlashText.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace player {

class Avm1Object;

/// The six kinds of value an AVM1 script handles.
enum class Avm1Type : uint8_t { Undefined, Null, Boolean, Number, String, Object };

/// One script value: undefined, null, a boolean, a number, a string or an object reference.
class Avm1Value {
public:
    Avm1Value() = default;
    Avm1Value(bool b) : type_(Avm1Type::Boolean), b_(b) { }
    Avm1Value(double n) : type_(Avm1Type::Number), n_(n) { }
    Avm1Value(int n) : type_(Avm1Type::Number), n_(n) { }
    Avm1Value(std::string s) : type_(Avm1Type::String), s_(std::move(s)) { }
    Avm1Value(const char* s) : type_(Avm1Type::String), s_(s) { }
    Avm1Value(Avm1Object* o) : type_(o ? Avm1Type::Object : Avm1Type::Null), o_(o) { }

    /// The null value (an object reference to nothing).
    static Avm1Value null() { Avm1Value v; v.type_ = Avm1Type::Null; return v; }

    Avm1Type type() const { return type_; }
    bool isUndefined() const { return type_ == Avm1Type::Undefined; }
    bool isNull() const { return type_ == Avm1Type::Null; }
    bool isNullish() const { return type_ == Avm1Type::Undefined || type_ == Avm1Type::Null; }
    bool isBool() const { return type_ == Avm1Type::Boolean; }
    bool isNumber() const { return type_ == Avm1Type::Number; }
    bool isString() const { return type_ == Avm1Type::String; }
    bool isObject() const { return type_ == Avm1Type::Object; }
    bool isPrimitive() const { return type_ != Avm1Type::Object; }

    bool asBool() const { return b_; }
    double asNumber() const { return n_; }
    const std::string& asString() const { return s_; }
    Avm1Object* asObject() const { return type_ == Avm1Type::Object ? o_ : nullptr; }

private:
    Avm1Type type_ = Avm1Type::Undefined;
    bool b_ = false;
    double n_ = 0;
    std::string s_;
    Avm1Object* o_ = nullptr;
};

/// The text and number conversions (FlashText.h), under the names this engine
/// has always used.
namespace avm1 {
using namespace flashtext;
}  // namespace avm1

}  // namespace player
