#include "player/avm2/Avm2UriCoding.h"

#include <cstdint>

namespace player::avm2uricoding {

namespace {

const char16_t kHex[] = u"0123456789ABCDEF";

int hexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

bool isAlphaNumeric(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

bool inSet(char16_t c, std::u16string_view set)
{
    return set.find(c) != std::u16string_view::npos;
}

// The marks that never need escaping, and the URI's own punctuation.
constexpr std::u16string_view kMarks = u"-_.!~*'()";
constexpr std::u16string_view kUriPunctuation = u";/?:@&=+$,#";

void appendOctet(std::u16string& out, unsigned octet)
{
    out += u'%';
    out += kHex[(octet >> 4) & 0xF];
    out += kHex[octet & 0xF];
}

// Escapes everything outside the letters, digits, marks and `keep` as UTF-8 octets.
CodedText encode(std::u16string_view s, std::u16string_view keep)
{
    CodedText r;
    r.text.reserve(s.size());
    for (size_t k = 0; k < s.size(); ++k) {
        char16_t c = s[k];
        if (isAlphaNumeric(c) || inSet(c, kMarks) || inSet(c, keep)) {
            r.text += c;
            continue;
        }
        uint32_t v = c;
        if (c >= 0xDC00 && c <= 0xDFFF)
            return {u"", kInvalidUri};
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (k + 1 >= s.size() || s[k + 1] < 0xDC00 || s[k + 1] > 0xDFFF)
                return {u"", kInvalidUri};
            v = 0x10000 + ((static_cast<uint32_t>(c) - 0xD800) << 10) + (s[k + 1] - 0xDC00u);
            ++k;
        }
        if (v < 0x80) {
            appendOctet(r.text, v);
        } else if (v < 0x800) {
            appendOctet(r.text, 0xC0 | (v >> 6));
            appendOctet(r.text, 0x80 | (v & 0x3F));
        } else if (v < 0x10000) {
            appendOctet(r.text, 0xE0 | (v >> 12));
            appendOctet(r.text, 0x80 | ((v >> 6) & 0x3F));
            appendOctet(r.text, 0x80 | (v & 0x3F));
        } else {
            appendOctet(r.text, 0xF0 | (v >> 18));
            appendOctet(r.text, 0x80 | ((v >> 12) & 0x3F));
            appendOctet(r.text, 0x80 | ((v >> 6) & 0x3F));
            appendOctet(r.text, 0x80 | (v & 0x3F));
        }
    }
    return r;
}

// The octet of "%XX" at s[k], or -1.
int octetAt(std::u16string_view s, size_t k)
{
    if (k + 2 >= s.size() || s[k] != u'%')
        return -1;
    int high = hexValue(s[k + 1]);
    int low = hexValue(s[k + 2]);
    if (high < 0 || low < 0)
        return -1;
    return high * 16 + low;
}

// Decodes UTF-8 octet escapes; an escaped ASCII unit in `keep` stays as written.
CodedText decode(std::u16string_view s, std::u16string_view keep)
{
    CodedText r;
    r.text.reserve(s.size());
    for (size_t k = 0; k < s.size(); ++k) {
        char16_t c = s[k];
        if (c != u'%') {
            r.text += c;
            continue;
        }
        int b = octetAt(s, k);
        if (b < 0)
            return {u"", kInvalidUri};
        size_t start = k;
        k += 2;
        if (b < 0x80) {
            if (inSet(static_cast<char16_t>(b), keep))
                r.text.append(s.substr(start, 3));
            else
                r.text += static_cast<char16_t>(b);
            continue;
        }
        // The count of leading one bits is the sequence's length.
        int n = 0;
        while (n < 8 && (b & (0x80 >> n)))
            ++n;
        if (n == 1 || n > 4)
            return {u"", kInvalidUri};
        uint32_t v = static_cast<uint32_t>(b) & (0xFFu >> (n + 1));
        for (int j = 1; j < n; ++j) {
            int next = octetAt(s, k + 1);
            if (next < 0 || (next & 0xC0) != 0x80)
                return {u"", kInvalidUri};
            v = (v << 6) | (static_cast<uint32_t>(next) & 0x3F);
            k += 3;
        }
        // Only the shortest form of a scalar value is UTF-8.
        static const uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        if (v < kLeast[n] || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF))
            return {u"", kInvalidUri};
        if (v < 0x10000) {
            r.text += static_cast<char16_t>(v);
        } else {
            r.text += static_cast<char16_t>(0xD800 + ((v - 0x10000) >> 10));
            r.text += static_cast<char16_t>(0xDC00 + ((v - 0x10000) & 0x3FF));
        }
    }
    return r;
}

}  // namespace

std::u16string escape(std::u16string_view s)
{
    std::u16string out;
    out.reserve(s.size());
    for (char16_t c : s) {
        if (isAlphaNumeric(c) || inSet(c, u"@-_.*+/")) {
            out += c;
        } else if (c < 256) {
            appendOctet(out, c);
        } else {
            out += u"%u";
            out += kHex[(c >> 12) & 0xF];
            out += kHex[(c >> 8) & 0xF];
            out += kHex[(c >> 4) & 0xF];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

std::u16string unescape(std::u16string_view s)
{
    std::u16string out;
    out.reserve(s.size());
    for (size_t k = 0; k < s.size(); ++k) {
        char16_t c = s[k];
        if (c == u'%') {
            if (k + 5 < s.size() && s[k + 1] == u'u') {
                int h[4] = {hexValue(s[k + 2]), hexValue(s[k + 3]), hexValue(s[k + 4]), hexValue(s[k + 5])};
                if (h[0] >= 0 && h[1] >= 0 && h[2] >= 0 && h[3] >= 0) {
                    out += static_cast<char16_t>((h[0] << 12) | (h[1] << 8) | (h[2] << 4) | h[3]);
                    k += 5;
                    continue;
                }
            }
            if (k + 2 < s.size()) {
                int high = hexValue(s[k + 1]);
                int low = hexValue(s[k + 2]);
                if (high >= 0 && low >= 0) {
                    out += static_cast<char16_t>(high * 16 + low);
                    k += 2;
                    continue;
                }
            }
        }
        out += c;
    }
    return out;
}

CodedText encodeURI(std::u16string_view s)
{
    return encode(s, kUriPunctuation);
}

CodedText encodeURIComponent(std::u16string_view s)
{
    return encode(s, u"");
}

CodedText decodeURI(std::u16string_view s)
{
    return decode(s, kUriPunctuation);
}

CodedText decodeURIComponent(std::u16string_view s)
{
    return decode(s, u"");
}

}  // namespace player::avm2uricoding
