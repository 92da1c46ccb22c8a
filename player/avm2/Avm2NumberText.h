#pragma once
// Numbers to text and text to numbers as the ActionScript 3 class library of
// the Flash Player converts them: Number's toString, toFixed, toPrecision and
// toExponential, ToNumber of a string, parseInt and parseFloat. Strings are
// UTF-16 code units; the machine's own value types stay out of it, so the
// engine converts its arguments (ToInteger, ToInt32) before calling.

#include <string>
#include <string_view>

namespace player::avm2numbertext {

/// The error number the player throws with RangeError when a digit count of
/// toFixed, toPrecision or toExponential is out of range.
inline constexpr int kDigitsOutOfRange = 1002;
/// The error number of RangeError when a radix is not within 2..36.
inline constexpr int kRadixOutOfRange = 1003;

/// A formatted number, or the number of the RangeError the player throws.
struct FormattedNumber {
    std::u16string text;
    /// 0 when text holds the result, otherwise kDigitsOutOfRange or kRadixOutOfRange.
    int errorId = 0;
};

/// Number to text as String(n): the shortest digits that read back as n (a tie
/// between two such endings takes the larger), plain from 1e-6 up to below
/// 1e21 and in exponent form ("1.5e+21", "1e-7") outside.
std::u16string toString(double n);

/// Number.prototype.toString(radix): radix 10 is toString(n); in other radices
/// the player prints the integer part only ("3" for Math.PI in radix 16), in
/// lower-case digits with a leading "-" for negative numbers. A radix outside
/// 2..36 gives kRadixOutOfRange.
FormattedNumber toRadixString(double n, int radix);

/// Number.prototype.toFixed(digits), digits 0..20 (the engine passes 0 for
/// undefined). Numbers from 2^53 up print the fewest digits that still tell n
/// from its neighbours at a grain ten to the digits finer, as the player does.
FormattedNumber toFixed(double n, int digits);

/// Number.prototype.toPrecision(precision), precision 1..21, rounded half up;
/// exponent form only when the exponent reaches the precision, and zero
/// prints as "0." followed by precision zeros as in the player. The engine
/// calls toString for an undefined or null precision.
FormattedNumber toPrecision(double n, int precision);

/// Number.prototype.toExponential(digits), digits 0..20 (0 for undefined): the
/// player cuts the digits instead of rounding them, and prints zero as
/// "1e-15" with no digits and "0.000e-16" with some.
FormattedNumber toExponential(double n, int digits);

/// True for the characters ToNumber, parseInt and parseFloat skip as white
/// space: tab, line breaks, vertical tab, form feed, space, no-break space and
/// the other space separators.
bool isWhiteSpace(char16_t c);

/// ToNumber of a string: surrounding white space ignored, empty text is 0,
/// "0x" hexadecimal (with an optional sign), "Infinity" with an optional
/// sign, decimal literals with fraction and exponent; anything else is NaN.
double toNumber(std::u16string_view s);

/// parseInt(s, radix): radix 0 means 10, or 16 when the digits start with
/// "0x"; other radices outside 2..36 give NaN. The leading digits are read
/// exactly and rounded once to the nearest number.
double parseInt(std::u16string_view s, int radix);

/// parseFloat(s): the longest leading decimal literal (or Infinity) after
/// white space, NaN when there is none.
double parseFloat(std::u16string_view s);

}  // namespace player::avm2numbertext
