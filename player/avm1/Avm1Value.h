#pragma once
// A value of the ActionScript 1/2 machine and its version-dependent conversions.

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

/// Conversions whose results depend only on the value and the movie's SWF version
/// (objects need the interpreter: see Avm1Interpreter).
namespace avm1 {

/// Number to text as the Flash Player prints it (15 significant digits,
/// exponent form outside 1e-5 .. 1e15).
std::string numberToString(double n);
/// Number to text in another radix (2..36), as Number.prototype.toString(radix).
std::string numberToRadixString(double n, int radix);
/// Text to number as ActionScript converts it (SWF 5 and later): leading
/// whitespace is allowed, trailing text makes NaN, empty text is NaN; from SWF 6
/// on "0x" hexadecimal and leading-zero octal read as 32-bit integers.
double stringToNumber(std::string_view s, int swfVersion);
/// Text to number the SWF 4 way: the longest leading number, otherwise 0.
double stringToNumberSwf4(std::string_view s);
/// parseFloat: the longest leading decimal number, NaN when there is none.
double parseFloatPrefix(std::string_view s);
/// ECMA ToInt32 of a number.
int32_t toInt32(double n);
/// ECMA ToUint32 of a number.
uint32_t toUint32(double n);
/// UTF-8 text to UTF-16 code units (the units ActionScript strings index).
std::u16string toUtf16(std::string_view s);
/// UTF-16 code units back to UTF-8 (lone surrogates kept as three-byte forms).
std::string fromUtf16(std::u16string_view s);
/// Orders two texts by code point (surrogate pairs count as one character,
/// however they were encoded); negative, zero or positive.
int compareText(std::string_view a, std::string_view b);
/// Length in UTF-16 code units.
size_t utf16Length(std::string_view s);
/// UTF-8 bytes of one code point.
std::string encodeUtf8(uint32_t codePoint);
/// Text of a movie before Flash 6, a byte a letter in the Windows Latin code
/// page, as UTF-8.
std::string windows1252ToUtf8(const std::string& bytes);
/// ASCII lower case, for the case-insensitive names of SWF 6 and earlier.
std::string lowerAscii(std::string_view s);
/// Lower case of a name for the case-insensitive names of SWF 6 and earlier:
/// ASCII and the letters of the older Unicode blocks (Latin, Greek, Cyrillic...).
std::string foldCase(std::string_view s);
/// Case-insensitive equality of names (as foldCase).
bool equalsIgnoreCase(std::string_view a, std::string_view b);

}  // namespace avm1

}  // namespace player
