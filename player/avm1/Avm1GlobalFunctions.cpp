// Global functions: ASSetPropFlags, number parsing, escape, timers.
#include "player/avm1/Avm1Array.h"
#include "player/avm1/Avm1Builtins.h"
#include "player/avm1/Avm1Interpreter.h"
#include "player/avm1/Avm1TimerQueue.h"

#include <cmath>
#include <limits>

namespace player {

namespace {

Avm1Value asSetPropFlags(Avm1CallArgs& c)
{
    Avm1Object* o = c.arg(0).asObject();
    if (!o)
        return {};
    uint32_t set = static_cast<uint32_t>(c.vm.toInt32(c.arg(2)));
    uint32_t clear = c.size() > 3 ? static_cast<uint32_t>(c.vm.toInt32(c.arg(3))) : 0;
    const Avm1Value& names = c.arg(1);
    bool cs = c.vm.caseSensitive();
    if (names.isNull()) {
        o->changeFlags(nullptr, set, clear, cs);
        return {};
    }
    // An array lists the names; anything else (objects too) is text of names
    // between commas, read after both flag arguments.
    std::vector<std::string> list;
    Avm1Object* arr = names.asObject();
    if (arr && arr->kind() == Avm1Kind::Array) {
        double n = c.vm.toNumber(arr->get(c.vm, "length"));
        for (int32_t i = 0; i < n && i < 100000; ++i)
            list.push_back(c.vm.toString(arr->get(c.vm, std::to_string(i))));
    } else {
        std::string s = c.vm.toString(names);
        size_t pos = 0;
        while (true) {
            size_t comma = s.find(',', pos);
            list.push_back(s.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos));
            if (comma == std::string::npos)
                break;
            pos = comma + 1;
        }
    }
    for (auto& n : list)
        o->changeFlags(&n, set, clear, cs);
    return {};
}

Avm1Value isNaNFn(Avm1CallArgs& c)
{
    // A missing argument counts as NaN in every version.
    return Avm1Value(c.size() == 0 || std::isnan(c.vm.toNumber(c.arg(0))));
}

Avm1Value isFiniteFn(Avm1CallArgs& c)
{
    return Avm1Value(c.size() > 0 && std::isfinite(c.vm.toNumber(c.arg(0))));
}

Avm1Value parseFloatFn(Avm1CallArgs& c)
{
    if (c.size() == 0)
        return {};
    return Avm1Value(avm1::parseFloatPrefix(c.vm.toString(c.arg(0))));
}

int digitValue(char ch)
{
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'z') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'Z') return ch - 'A' + 10;
    return 99;
}

Avm1Value parseIntFn(Avm1CallArgs& c)
{
    if (c.size() == 0)
        return {};
    std::string s = c.vm.toString(c.arg(0));
    int radix = 0;
    if (c.size() > 1) {
        double r = c.vm.toNumber(c.arg(1));
        if (std::isnan(r))
            return Avm1Value(std::nan(""));
        radix = static_cast<int>(r);
        if (radix < 2 || radix > 36)
            return Avm1Value(std::nan(""));
    }
    size_t i = 0;
    bool neg = false;
    auto isX = [&](size_t k) { return k < s.size() && (s[k] == 'x' || s[k] == 'X'); };
    // A sign right before "0x" is dropped together with the zero, and the
    // digits are read from the "x" on.
    if (s.size() >= 3 && (s[0] == '-' || s[0] == '+') && s[1] == '0' && isX(2)) {
        i = 2;
        if (radix == 0)
            radix = 10;
    } else if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X') && (radix == 0 || radix == 16 || radix > 33)) {
        i = 2;
        if (radix == 0)
            radix = 16;
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r'))
            ++i;
        if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
            neg = s[i] == '-';
            ++i;
        }
    } else {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r'))
            ++i;
        bool leadingSpace = i > 0;
        if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
            neg = s[i] == '-';
            ++i;
        }
        if (radix == 0) {
            // Octal when every remaining character is an octal digit.
            bool octal = !leadingSpace && i + 1 < s.size() && s[i] == '0';
            for (size_t k = i; octal && k < s.size(); ++k)
                if (s[k] < '0' || s[k] > '7')
                    octal = false;
            radix = octal ? 8 : 10;
        }
    }
    double v = 0;
    bool any = false;
    for (; i < s.size(); ++i) {
        int d = digitValue(s[i]);
        if (d >= radix)
            break;
        v = v * radix + d;
        any = true;
    }
    if (!any)
        return Avm1Value(std::nan(""));
    return Avm1Value(neg ? -v : v);
}

Avm1Value escapeFn(Avm1CallArgs& c)
{
    if (c.size() == 0)
        return {};
    std::string s = c.vm.toString(c.arg(0));
    std::string out;
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (unsigned char ch : s) {
        if (ch == 0)
            break;
        if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')) {
            out += static_cast<char>(ch);
        } else {
            out += '%';
            out += kHex[ch >> 4];
            out += kHex[ch & 15];
        }
    }
    return Avm1Value(out);
}

Avm1Value unescapeFn(Avm1CallArgs& c)
{
    if (c.size() == 0)
        return {};
    std::string s = c.vm.toString(c.arg(0));
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        char ch = s[i];
        if (ch == '+') {
            out += ' ';
            continue;
        }
        if (ch != '%') {
            out += ch;
            continue;
        }
        // Two hexadecimal digits give one byte; a bad escape swallows what it read.
        int a = i + 1 < s.size() ? digitValue(s[i + 1]) : 99;
        if (a >= 16) {
            i += 1;
            continue;
        }
        int b = i + 2 < s.size() ? digitValue(s[i + 2]) : 99;
        i += 2;
        if (b < 16) {
            char byte = static_cast<char>(a * 16 + b);
            if (byte == 0)
                break;
            out += byte;
        }
    }
    return Avm1Value(out);
}

Avm1Value addTimer(Avm1CallArgs& c, bool repeat)
{
    Avm1TimerQueue::Timer t;
    size_t argStart;
    if (Avm1Object* fn = c.arg(0).asObject(); fn && fn->isCallable()) {
        // An undefined interval starts no timer (null counts as 0).
        if (c.arg(1).isUndefined())
            return {};
        t.target = c.arg(0);
        argStart = 2;
        t.intervalMs = c.vm.toNumber(c.arg(1));
    } else if (fn && c.size() >= 3) {
        if (c.arg(2).isUndefined())
            return {};
        t.target = c.arg(0);
        t.method = c.vm.toString(c.arg(1));
        argStart = 3;
        t.intervalMs = c.vm.toNumber(c.arg(2));
    } else {
        return {};
    }
    if (std::isnan(t.intervalMs) || t.intervalMs < 0)
        t.intervalMs = 0;
    for (size_t i = argStart; i < c.size(); ++i)
        t.args.push_back(c.args[i]);
    t.repeat = repeat;
    t.dueMs = c.vm.nowMs() + t.intervalMs;
    int id = c.vm.timers().add(std::move(t));
    return id ? Avm1Value(static_cast<double>(id)) : Avm1Value();
}

Avm1Value setIntervalFn(Avm1CallArgs& c)
{
    return addTimer(c, true);
}

Avm1Value setTimeoutFn(Avm1CallArgs& c)
{
    return addTimer(c, false);
}

Avm1Value clearIntervalFn(Avm1CallArgs& c)
{
    if (c.size() == 0)
        return {};
    double id = c.vm.toNumber(c.arg(0));
    if (!std::isnan(id))
        c.vm.timers().remove(static_cast<int>(id));
    return {};
}

Avm1Value noop(Avm1CallArgs&)
{
    return {};
}

}  // namespace

void Avm1BuiltinsInstaller::installGlobals(Avm1Interpreter& vm)
{
    Avm1Object* g = vm.global();
    vm.defineMethod(g, "ASSetPropFlags", asSetPropFlags);
    vm.defineMethod(g, "isNaN", isNaNFn);
    vm.defineMethod(g, "isFinite", isFiniteFn);
    vm.defineMethod(g, "parseInt", parseIntFn);
    vm.defineMethod(g, "parseFloat", parseFloatFn);
    vm.defineMethod(g, "escape", escapeFn);
    vm.defineMethod(g, "unescape", unescapeFn);
    vm.defineMethod(g, "setInterval", setIntervalFn);
    vm.defineMethod(g, "clearInterval", clearIntervalFn);
    vm.defineMethod(g, "setTimeout", setTimeoutFn, kAvm1DontEnum | kAvm1Version8);
    vm.defineMethod(g, "clearTimeout", clearIntervalFn, kAvm1DontEnum | kAvm1Version8);
    vm.defineMethod(g, "updateAfterEvent", noop);
    g->defineValue("NaN", Avm1Value(std::nan("")), kAvm1DontEnum);
    g->defineValue("Infinity", Avm1Value(std::numeric_limits<double>::infinity()), kAvm1DontEnum);
}

}  // namespace player
