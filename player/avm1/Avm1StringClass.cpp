// String.prototype: indexing in UTF-16 code units as the Flash Player does.
#include "player/avm1/Avm1Array.h"
#include "player/avm1/Avm1Builtins.h"
#include "player/avm1/Avm1Interpreter.h"

#include <algorithm>
#include <cmath>

namespace player {

namespace {

std::u16string self(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    if (o && o->primitive().isString())
        return avm1::toUtf16(o->primitive().asString());
    return avm1::toUtf16(c.vm.toString(c.thisValue));
}

int32_t intArg(Avm1CallArgs& c, size_t i, int32_t dflt)
{
    if (i >= c.size() || c.arg(i).isUndefined())
        return dflt;
    // Positions are 32-bit integers: larger numbers wrap around.
    return avm1::toInt32(c.vm.toNumber(c.arg(i)));
}

Avm1Value stringCall(Avm1CallArgs& c)
{
    if (c.size() == 0)
        return Avm1Value("");
    return Avm1Value(c.vm.toString(c.arg(0)));
}

Avm1Value stringCtor(Avm1CallArgs& c)
{
    std::string v = c.size() ? c.vm.toString(c.arg(0)) : std::string();
    if (Avm1Object* o = c.thisObject()) {
        o->setPrimitive(Avm1Value(v));
        o->defineValue("length", Avm1Value(static_cast<double>(avm1::utf16Length(v))), kAvm1DontEnum | kAvm1DontDelete);
    }
    return c.thisValue;
}

Avm1Value stringToString(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    if (o && o->primitive().isString())
        return o->primitive();
    if (c.thisValue.isString())
        return c.thisValue;
    return {};
}

Avm1Value stringCharAt(Avm1CallArgs& c)
{
    auto s = self(c);
    int32_t i = intArg(c, 0, 0);
    if (i < 0 || i >= static_cast<int32_t>(s.size()))
        return Avm1Value("");
    return Avm1Value(avm1::fromUtf16(s.substr(static_cast<size_t>(i), 1)));
}

Avm1Value stringCharCodeAt(Avm1CallArgs& c)
{
    auto s = self(c);
    int32_t i = intArg(c, 0, 0);
    if (i < 0)
        return Avm1Value(std::nan(""));
    if (i >= static_cast<int32_t>(s.size()))  // SWF 5 answers 0 past the end
        return c.vm.swfVersion() < 6 ? Avm1Value(0.0) : Avm1Value(std::nan(""));
    return Avm1Value(static_cast<double>(s[static_cast<size_t>(i)]));
}

Avm1Value stringConcat(Avm1CallArgs& c)
{
    std::string out = avm1::fromUtf16(self(c));
    for (auto& a : c.args) {
        out += c.vm.toString(a);
        c.vm.checkStringLength(out.size());
    }
    return Avm1Value(out);
}

Avm1Value stringIndexOf(Avm1CallArgs& c)
{
    auto s = self(c);
    if (c.size() == 0)
        return {};
    auto needle = avm1::toUtf16(c.vm.toString(c.arg(0)));
    int32_t from = std::max(0, intArg(c, 1, 0));
    if (from > static_cast<int32_t>(s.size()))
        return Avm1Value(-1.0);
    size_t r = s.find(needle, static_cast<size_t>(from));
    return Avm1Value(r == std::u16string::npos ? -1.0 : static_cast<double>(r));
}

Avm1Value stringLastIndexOf(Avm1CallArgs& c)
{
    auto s = self(c);
    if (c.size() == 0)
        return {};
    auto needle = avm1::toUtf16(c.vm.toString(c.arg(0)));
    int32_t from = intArg(c, 1, static_cast<int32_t>(s.size()));
    if (from < 0)
        return Avm1Value(-1.0);
    size_t r = s.rfind(needle, static_cast<size_t>(from));
    return Avm1Value(r == std::u16string::npos ? -1.0 : static_cast<double>(r));
}

Avm1Value stringSlice(Avm1CallArgs& c)
{
    auto s = self(c);
    int32_t len = static_cast<int32_t>(s.size());
    if (c.size() == 0)  // without a start there is no answer
        return {};
    int32_t a = intArg(c, 0, 0);
    int32_t b = intArg(c, 1, len);
    if (a < 0) a = std::max(0, len + a);
    if (b < 0) b = std::max(0, len + b);
    a = std::min(a, len);
    b = std::min(b, len);
    if (b <= a)
        return Avm1Value("");
    return Avm1Value(avm1::fromUtf16(s.substr(static_cast<size_t>(a), static_cast<size_t>(b - a))));
}

Avm1Value stringSubstring(Avm1CallArgs& c)
{
    auto s = self(c);
    int32_t len = static_cast<int32_t>(s.size());
    if (c.size() == 0)  // without a start there is no answer
        return {};
    int32_t a = std::clamp(intArg(c, 0, 0), 0, len);
    int32_t b = std::clamp(intArg(c, 1, len), 0, len);
    if (a > b)
        std::swap(a, b);
    return Avm1Value(avm1::fromUtf16(s.substr(static_cast<size_t>(a), static_cast<size_t>(b - a))));
}

Avm1Value stringSubstr(Avm1CallArgs& c)
{
    auto s = self(c);
    int32_t len = static_cast<int32_t>(s.size());
    if (c.size() == 0)  // without a start there is no answer
        return {};
    int32_t a = intArg(c, 0, 0);
    if (a < 0)
        a = std::max(0, len + a);
    a = std::min(a, len);
    int32_t n = intArg(c, 1, len);
    if (n < 0) {
        // A negative count counts from the end of the whole text, and gives
        // nothing when the piece would reach the end.
        n += len;
        if (n < 0 || a + n >= len)
            return Avm1Value("");
    }
    n = std::min(n, len - a);
    if (n <= 0)
        return Avm1Value("");
    return Avm1Value(avm1::fromUtf16(s.substr(static_cast<size_t>(a), static_cast<size_t>(n))));
}

Avm1Value stringSplit(Avm1CallArgs& c)
{
    Avm1Array* out = c.vm.newArray();
    auto s = self(c);
    if ((c.size() == 0 || c.arg(0).isUndefined()) && c.vm.swfVersion() >= 6) {
        // Without a separator the text stays whole (SWF 6 and later).
        out->push(c.vm, Avm1Value(avm1::fromUtf16(s)));
        return Avm1Value(out);
    }
    // A limit below one gives an empty list; undefined means no limit.
    int64_t limit = INT64_MAX;
    if (c.size() > 1 && !c.arg(1).isUndefined()) {
        double l = c.vm.toNumber(c.arg(1));
        limit = std::isnan(l) ? 0 : static_cast<int64_t>(std::clamp(l, -1.0, 2147483647.0));
        if (limit <= 0)
            return Avm1Value(out);
    }
    std::u16string sep;
    if (c.size() == 0 || c.arg(0).isUndefined()) {
        sep.assign(1, u',');  // SWF 5 splits at commas when no separator is given
    } else {
        sep = avm1::toUtf16(c.vm.toString(c.arg(0)));
    }
    int64_t count = 0;
    if (sep.empty()) {
        if (c.vm.swfVersion() < 6 && !s.empty()) {
            out->push(c.vm, Avm1Value(avm1::fromUtf16(s)));
            return Avm1Value(out);
        }
        for (size_t i = 0; i < s.size() && count < limit; ++i, ++count)
            out->push(c.vm, Avm1Value(avm1::fromUtf16(s.substr(i, 1))));
        return Avm1Value(out);
    }
    size_t pos = 0;
    while (count < limit) {
        size_t f = s.find(sep, pos);
        if (f == std::u16string::npos) {
            out->push(c.vm, Avm1Value(avm1::fromUtf16(s.substr(pos))));
            break;
        }
        out->push(c.vm, Avm1Value(avm1::fromUtf16(s.substr(pos, f - pos))));
        ++count;
        pos = f + sep.size();
        c.vm.checkBudget();
    }
    return Avm1Value(out);
}

char16_t caseMap(char16_t ch, bool upper)
{
    // ASCII and Latin-1 letters; other scripts are left as they are.
    if (upper) {
        if (ch >= 'a' && ch <= 'z') return static_cast<char16_t>(ch - 32);
        if (ch >= 0xe0 && ch <= 0xfe && ch != 0xf7) return static_cast<char16_t>(ch - 32);
        if (ch >= 0x3b1 && ch <= 0x3c9 && ch != 0x3c2) return static_cast<char16_t>(ch - 32);
        if (ch >= 0x430 && ch <= 0x44f) return static_cast<char16_t>(ch - 32);
    } else {
        if (ch >= 'A' && ch <= 'Z') return static_cast<char16_t>(ch + 32);
        if (ch >= 0xc0 && ch <= 0xde && ch != 0xd7) return static_cast<char16_t>(ch + 32);
        if (ch >= 0x391 && ch <= 0x3a9) return static_cast<char16_t>(ch + 32);
        if (ch >= 0x410 && ch <= 0x42f) return static_cast<char16_t>(ch + 32);
    }
    return ch;
}

Avm1Value stringToUpper(Avm1CallArgs& c)
{
    auto s = self(c);
    for (auto& ch : s)
        ch = caseMap(ch, true);
    return Avm1Value(avm1::fromUtf16(s));
}

Avm1Value stringToLower(Avm1CallArgs& c)
{
    auto s = self(c);
    for (auto& ch : s)
        ch = caseMap(ch, false);
    return Avm1Value(avm1::fromUtf16(s));
}

Avm1Value stringFromCharCode(Avm1CallArgs& c)
{
    std::u16string out;
    for (auto& a : c.args) {
        uint32_t v = static_cast<uint32_t>(c.vm.toInt32(a)) & 0xffff;
        if (v == 0)
            break;
        out.push_back(static_cast<char16_t>(v));
    }
    return Avm1Value(avm1::fromUtf16(out));
}

}  // namespace

void Avm1BuiltinsInstaller::installString(Avm1Interpreter& vm)
{
    Avm1Object* proto = vm.newObject();
    proto->setPrimitive(Avm1Value(""));
    vm.builtins().stringProto = proto;
    Avm1Function* ctor = vm.defineClass(vm.global(), "String", stringCall, stringCtor, proto);
    vm.builtins().stringClass = ctor;
    vm.defineMethod(proto, "toString", stringToString);
    vm.defineMethod(proto, "valueOf", stringToString);
    vm.defineMethod(proto, "charAt", stringCharAt);
    vm.defineMethod(proto, "charCodeAt", stringCharCodeAt);
    vm.defineMethod(proto, "concat", stringConcat);
    vm.defineMethod(proto, "indexOf", stringIndexOf);
    vm.defineMethod(proto, "lastIndexOf", stringLastIndexOf);
    vm.defineMethod(proto, "slice", stringSlice);
    vm.defineMethod(proto, "substring", stringSubstring);
    vm.defineMethod(proto, "substr", stringSubstr);
    vm.defineMethod(proto, "split", stringSplit);
    vm.defineMethod(proto, "toUpperCase", stringToUpper);
    vm.defineMethod(proto, "toLowerCase", stringToLower);
    vm.defineMethod(ctor, "fromCharCode", stringFromCharCode);
}

}  // namespace player
