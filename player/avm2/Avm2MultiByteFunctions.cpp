// flash.utils.escapeMultiByte and unescapeMultiByte: text as the %XX escapes
// of its UTF-8 bytes (letters and digits stay, a lone surrogate is U+FFFD,
// the text ends at a zero character) and back; and flash.crypto's
// generateRandomBytes.

#include "player/avm2/Avm2Builtins.h"

#include "player/avm2/Avm2ByteArrayObject.h"
#include "player/avm2/Avm2FunctionObject.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2Vm.h"

#include <random>
#include <string>
#include <vector>

namespace player {

namespace {

/// UTF-8 bytes of text up to its first zero character; lone surrogates as U+FFFD.
void appendUtf8(std::string& out, char16_t c, char16_t next, size_t& i)
{
    uint32_t cp = c;
    if (c >= 0xD800 && c <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF) {
        cp = 0x10000 + ((c - 0xD800) << 10) + (next - 0xDC00);
        ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
        cp = 0xFFFD;
    }
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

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

std::u16string_view textArg(Avm2Vm& vm, const Avm2Value* args, uint32_t argc)
{
    Avm2Value v = vm.coerceString(argAt(args, argc, 0));
    return v.isString() ? v.asString()->view() : std::u16string_view(u"null");
}

Avm2Value escapeMultiByte(Avm2Vm& vm, const Avm2Value&, const Avm2Value* args, uint32_t argc)
{
    std::u16string_view s = textArg(vm, args, argc);
    std::string bytes;
    for (size_t i = 0; i < s.size() && s[i] != 0; ++i)
        appendUtf8(bytes, s[i], i + 1 < s.size() ? s[i + 1] : 0, i);
    static const char16_t hex[] = u"0123456789ABCDEF";
    std::u16string out;
    for (unsigned char b : bytes) {
        bool plain = (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
        if (plain) {
            out.push_back(b);
        } else {
            out.push_back(u'%');
            out.push_back(hex[b >> 4]);
            out.push_back(hex[b & 15]);
        }
    }
    return Avm2Value::string(vm.newString(std::move(out)));
}

Avm2Value unescapeMultiByte(Avm2Vm& vm, const Avm2Value&, const Avm2Value* args, uint32_t argc)
{
    std::u16string_view s = textArg(vm, args, argc);
    std::string bytes;
    for (size_t i = 0; i < s.size() && s[i] != 0; ++i) {
        if (s[i] != u'%') {
            appendUtf8(bytes, s[i], i + 1 < s.size() ? s[i + 1] : 0, i);
            continue;
        }
        // A broken escape goes: "%G" and "%AG" are dropped, what follows stays.
        int hi = i + 1 < s.size() ? hexValue(s[i + 1]) : -1;
        if (hi < 0) {
            ++i;
            continue;
        }
        int lo = i + 2 < s.size() ? hexValue(s[i + 2]) : -1;
        i += 2;
        if (lo >= 0)
            bytes.push_back(static_cast<char>(hi * 16 + lo));
    }
    return Avm2Value::string(vm.newString(Avm2ByteArrayObject::decodeUtf8(
        reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), false)));
}

Avm2Value generateRandomBytes(Avm2Vm& vm, const Avm2Value&, const Avm2Value* args, uint32_t argc)
{
    uint32_t n = vm.toUint32(argAt(args, argc, 0));
    if (n < 1 || n > 1024)
        vm.throwError(Avm2ErrorKind::RangeError, 2006);
    Avm2Value ba = vm.construct(vm.getDefinition(u"flash.utils::ByteArray"), nullptr, 0);
    Avm2ByteArrayObject* b = asByteArray(ba);
    if (!b)
        return ba;
    std::random_device rd;
    std::vector<uint8_t> bytes(n);
    for (uint8_t& x : bytes)
        x = static_cast<uint8_t>(rd());
    b->put(vm, bytes.data(), bytes.size());
    b->position = 0;
    return ba;
}

void defineFunction(Avm2Vm& vm, const char* pkg, const char* name, Avm2NativeFn fn, int length)
{
    Avm2Method* m = vm.nativeMethod(fn, length, vm.name(std::string(pkg) + "::" + name));
    m->required = static_cast<uint32_t>(length);
    vm.defineGlobal(vm.internNs(Avm2NsKind::Public, vm.name(pkg)), vm.name(name),
        Avm2Value::object(vm.newFunction(m, nullptr)));
}

}  // namespace

void installMultiByteFunctions(Avm2Vm& vm)
{
    defineFunction(vm, "flash.utils", "escapeMultiByte", escapeMultiByte, 1);
    defineFunction(vm, "flash.utils", "unescapeMultiByte", unescapeMultiByte, 1);
    defineFunction(vm, "flash.crypto", "generateRandomBytes", generateRandomBytes, 1);
}

}  // namespace player
