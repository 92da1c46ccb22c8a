#include "player/avm2/Avm2UriCoding.h"

#include <gtest/gtest.h>

#include <string>

using namespace player::avm2uricoding;

namespace {

// UTF-16 text shown as ASCII with \uXXXX for the rest, for failure messages.
std::string shown(std::u16string_view s)
{
    std::string out;
    static const char hex[] = "0123456789ABCDEF";
    for (char16_t c : s) {
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            out += "\\u";
            for (int shift = 12; shift >= 0; shift -= 4)
                out += hex[(c >> shift) & 0xF];
        }
    }
    return out;
}

struct Case {
    std::u16string_view input;
    std::u16string_view output;  // empty with error set: the function throws
    bool error = false;
};

void expectCoding(CodedText (*fn)(std::u16string_view), const char* name, const Case& c)
{
    CodedText r = fn(c.input);
    if (c.error) {
        EXPECT_EQ(r.errorId, kInvalidUri) << name << "(" << shown(c.input) << ")";
        return;
    }
    EXPECT_EQ(r.errorId, 0) << name << "(" << shown(c.input) << ")";
    EXPECT_EQ(shown(r.text), shown(c.output)) << name << "(" << shown(c.input) << ")";
}

}  // namespace

TEST(Avm2UriCoding, EscapeKeepsLettersDigitsAndTheScriptMarks)
{
    const Case cases[] = {
        {u"test", u"test"}, {u"", u""}, {u"@-_.*+/", u"@-_.*+/"},
        {u"!\"\u00a3$%^&*()[];'#,~|<>?:{}", u"%21%22%A3%24%25%5E%26*%28%29%5B%5D%3B%27%23%2C%7E%7C%3C%3E%3F%3A%7B%7D"},
        {u"\x05\x10 ", u"%05%10%20"}, {u"\u00e9\u00ff", u"%E9%FF"}, {u"\u0100\uabcd", u"%u0100%uABCD"},
        {u"\U0001F62D", u"%uD83D%uDE2D"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shown(escape(c.input)), shown(c.output)) << shown(c.input);
}

TEST(Avm2UriCoding, UnescapeLeavesBrokenEscapesAsWritten)
{
    const Case cases[] = {
        {u"%32%33", u"23"}, {u"aa %32%33", u"aa 23"}, {u"%32 aa %33", u"2 aa 3"}, {u"%41%u0042%u00e9", u"AB\u00e9"},
        {u"%uD83D%uDE0A", u"\U0001F60A"}, {u"%32%3", u"2%3"}, {u"%%3", u"%%3"}, {u"%G3 %25", u"%G3 %"},
        {u"%u", u"%u"}, {u"%u33", u"%u33"}, {u"%U3333", u"%U3333"}, {u"%u333G", u"%u333G"}, {u"%", u"%"},
        {u"100%", u"100%"}, {u"%zz%41", u"%zzA"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shown(unescape(c.input)), shown(c.output)) << shown(c.input);
    // What escape writes, unescape reads back.
    std::u16string all;
    for (char32_t c = 1; c < 0x3000; c += 7)
        all += static_cast<char16_t>(c);
    EXPECT_EQ(shown(unescape(escape(all))), shown(all));
}

TEST(Avm2UriCoding, EncodeUriWritesUtf8Octets)
{
    const Case cases[] = {
        {u"test", u"test"},
        {u"http://www.example.com/a b?x=1&y=$2,+;#frag", u"http://www.example.com/a%20b?x=1&y=$2,+;#frag"},
        {u"-_.!~*'()", u"-_.!~*'()"}, {u"\"%^[]{}|\\<>`", u"%22%25%5E%5B%5D%7B%7D%7C%5C%3C%3E%60"},
        {u"\x05\x7f", u"%05%7F"}, {u"\u00a3", u"%C2%A3"}, {u"\u20ac", u"%E2%82%AC"}, {u"\uffff", u"%EF%BF%BF"},
        {u"\U0001F62D", u"%F0%9F%98%AD"}, {u"\U00010000", u"%F0%90%80%80"}, {u"\U0010FFFF", u"%F4%8F%BF%BF"},
        {u"\U00020B9F", u"%F0%A0%AE%9F"},
    };
    for (const auto& c : cases)
        expectCoding(encodeURI, "encodeURI", c);
    // Lone or reversed surrogates cannot be written as UTF-8.
    const std::u16string broken[] = {
        std::u16string(1, char16_t(0xDC00)), std::u16string {char16_t(0xDC00), char16_t(0xDFFF)},
        std::u16string {char16_t(0xDC00), char16_t(0xABAB)}, std::u16string {char16_t(0xD800), u'a'},
        std::u16string(1, char16_t(0xDBFF)),
    };
    for (const auto& s : broken) {
        EXPECT_EQ(encodeURI(s).errorId, kInvalidUri) << shown(s);
        EXPECT_EQ(encodeURIComponent(s).errorId, kInvalidUri) << shown(s);
    }
}

TEST(Avm2UriCoding, EncodeUriComponentEscapesThePunctuationToo)
{
    const Case cases[] = {
        {u"a;b/c?d:e@f&g=h+i$j,k#l", u"a%3Bb%2Fc%3Fd%3Ae%40f%26g%3Dh%2Bi%24j%2Ck%23l"},
        {u"-_.!~*'()AZaz09", u"-_.!~*'()AZaz09"}, {u"\u00a3 \U0001F62D", u"%C2%A3%20%F0%9F%98%AD"},
    };
    for (const auto& c : cases)
        expectCoding(encodeURIComponent, "encodeURIComponent", c);
}

TEST(Avm2UriCoding, DecodeUriKeepsEscapedPunctuation)
{
    const Case cases[] = {
        {u"test", u"test"}, {u"%3A", u"%3A"}, {u"%3a%2f", u"%3a%2f"}, {u"%41%20b", u"A b"},
        {u"~!%40%23%24%25%5E%26*()_%2B%5B%5D%5C%7B%7D%7C%3B'%2C.%2F%3C%3E%3F",
            u"~!%40%23%24%^%26*()_%2B[]\\{}|%3B'%2C.%2F<>%3F"},
        {u"%C3%A9%e2%82%ac", u"\u00e9\u20ac"}, {u"%F0%A0%AE%9F", u"\U00020B9F"}, {u"\x05", u"\x05"},
        {u"\U0001F62D", u"\U0001F62D"},
        {u"%E0%A4%A", u"", true}, {u"%FFabcd", u"", true}, {u"%", u"", true}, {u"%4", u"", true},
        {u"%G0", u"", true}, {u"%80", u"", true}, {u"%C3", u"", true}, {u"%C3%41", u"", true},
        {u"%C0%80", u"", true}, {u"%E0%80%80", u"", true}, {u"%ED%A0%80", u"", true}, {u"%F4%90%80%80", u"", true},
        {u"%F8%88%80%80%80", u"", true}, {u"%C3A9", u"", true},
    };
    for (const auto& c : cases)
        expectCoding(decodeURI, "decodeURI", c);
}

TEST(Avm2UriCoding, DecodeUriComponentDecodesEverything)
{
    const Case cases[] = {
        {u"%3A", u":"}, {u"~!%40%23%24%25%5E%26*()_%2B%5B%5D%5C%7B%7D%7C%3B'%2C.%2F%3C%3E%3F", u"~!@#$%^&*()_+[]\\{}|;',./<>?"},
        {u"%F0%9F%98%AD", u"\U0001F62D"}, {u"%E0%A4%A", u"", true}, {u"%FFabcd", u"", true},
    };
    for (const auto& c : cases)
        expectCoding(decodeURIComponent, "decodeURIComponent", c);
    // Everything encodeURIComponent writes decodes back.
    std::u16string all;
    for (char32_t c = 1; c < 0xD800; c += 13)
        all += static_cast<char16_t>(c);
    all += u"\U0001F62D\U00010000\U0010FFFF";
    CodedText encoded = encodeURIComponent(all);
    ASSERT_EQ(encoded.errorId, 0);
    CodedText decoded = decodeURIComponent(encoded.text);
    ASSERT_EQ(decoded.errorId, 0);
    EXPECT_EQ(shown(decoded.text), shown(all));
}
