#pragma once
// The global escaping functions of ActionScript 3 over UTF-16 text: escape and
// unescape (%XX and %uXXXX), and the URI functions that escape UTF-8 octets
// (encodeURI, encodeURIComponent, decodeURI, decodeURIComponent).

#include <string>
#include <string_view>

namespace player::avm2uricoding {

/// The error number of the URIError the player throws for text it cannot
/// encode (a lone surrogate) or decode (a broken escape or UTF-8 sequence).
inline constexpr int kInvalidUri = 1052;

/// Coded text, or the number of the URIError the player throws.
struct CodedText {
    std::u16string text;
    /// 0 when text holds the result, otherwise kInvalidUri.
    int errorId = 0;
};

/// escape(s): letters, digits and "@-_.*+/" stay; other units below 256 become
/// "%XX", the rest "%uXXXX" (upper-case hexadecimal).
std::u16string escape(std::u16string_view s);

/// unescape(s): "%XX" and "%uXXXX" become the units they name; anything else,
/// a broken escape included, is kept as it is.
std::u16string unescape(std::u16string_view s);

/// encodeURI(s): everything but letters, digits, "-_.!~*'()" and the URI
/// punctuation ";/?:@&=+$,#" as "%XX" octets of UTF-8.
CodedText encodeURI(std::u16string_view s);

/// encodeURIComponent(s): as encodeURI, but the URI punctuation is escaped too.
CodedText encodeURIComponent(std::u16string_view s);

/// decodeURI(s): "%XX" octets of UTF-8 back to text, except escapes of the
/// URI punctuation ";/?:@&=+$,#", which stay escaped as written.
CodedText decodeURI(std::u16string_view s);

/// decodeURIComponent(s): every "%XX" octet sequence back to text.
CodedText decodeURIComponent(std::u16string_view s);

}  // namespace player::avm2uricoding
