#pragma once
// Text and numbers as the Flash Player converts them for scripts and text
// fields: number printing and parsing, 32-bit integer conversions, UTF-8 and
// UTF-16, the Windows Latin text of older movies, and the case folding of
// the case-insensitive names of SWF 6 and earlier.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace player {

namespace flashtext {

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

}  // namespace flashtext

}  // namespace player
