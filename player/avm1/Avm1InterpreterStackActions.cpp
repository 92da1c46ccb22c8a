// Actions on values: pushing and popping, registers, the constant pool,
// arithmetic, comparisons, logic, bit operations, conversions and strings.
#include "player/avm1/Avm1Action.h"
#include "player/avm1/Avm1Frame.h"
#include "player/avm1/Avm1Interpreter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace player {

using avm1::u16;
using avm1::u32;

namespace {

// UTF-8 helpers for the multibyte string actions.
std::vector<uint32_t> decodeUtf8(const std::string& s)
{
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        uint8_t c = static_cast<uint8_t>(s[i]);
        uint32_t cp;
        size_t n;
        if (c < 0x80) { cp = c; n = 1; }
        else if ((c >> 5) == 6) { cp = c & 0x1f; n = 2; }
        else if ((c >> 4) == 14) { cp = c & 0x0f; n = 3; }
        else if ((c >> 3) == 30) { cp = c & 0x07; n = 4; }
        else { out.push_back(c); ++i; continue; }
        if (i + n > s.size()) { out.push_back(c); ++i; continue; }
        for (size_t k = 1; k < n; ++k)
            cp = (cp << 6) | (static_cast<uint8_t>(s[i + k]) & 0x3f);
        out.push_back(cp);
        i += n;
    }
    return out;
}

// The results of the SWF 4 comparisons and logic.
Avm1Value swf4Bool(bool b) { return Avm1Value(b); }

}  // namespace

Avm1Interpreter::Exit Avm1Interpreter::stackAction(Avm1Action& act)
{
    Avm1Frame& f = act.frame;
    const uint8_t op = act.op;
    const uint8_t* d = act.data;
    const uint8_t* dEnd = act.dataEnd;
    const size_t len = act.length;
    switch (op) {
    case 0x96: {  // Push
        const uint8_t* p = d;
        while (p < dEnd) {
            uint8_t type = *p++;
            switch (type) {
            case 0: act.push(Avm1Value(act.text(p))); break;
            case 1: {
                if (p + 4 > dEnd) { p = dEnd; break; }
                uint32_t bits = u32(p);
                float fl;
                std::memcpy(&fl, &bits, 4);
                act.push(Avm1Value(static_cast<double>(fl)));
                p += 4;
                break;
            }
            case 2: act.push(Avm1Value::null()); break;
            case 3: act.push(Avm1Value()); break;
            case 4: {
                if (p >= dEnd) break;
                uint8_t r = *p++;
                Avm1Value* slot = act.reg(r);
                act.push(slot ? *slot : Avm1Value());
                break;
            }
            case 5: {
                if (p >= dEnd) break;
                act.push(Avm1Value(*p++ != 0));
                break;
            }
            case 6: {
                if (p + 8 > dEnd) { p = dEnd; break; }
                uint64_t hi = u32(p), lo = u32(p + 4);
                uint64_t bits = (hi << 32) | lo;
                double v;
                std::memcpy(&v, &bits, 8);
                act.push(Avm1Value(v));
                p += 8;
                break;
            }
            case 7: {
                if (p + 4 > dEnd) { p = dEnd; break; }
                act.push(Avm1Value(static_cast<double>(static_cast<int32_t>(u32(p)))));
                p += 4;
                break;
            }
            case 8: {
                if (p >= dEnd) break;
                uint8_t i = *p++;
                act.push(i < f.constants->size() ? Avm1Value((*f.constants)[i]) : Avm1Value());
                break;
            }
            case 9: {
                if (p + 2 > dEnd) { p = dEnd; break; }
                uint16_t i = u16(p);
                p += 2;
                act.push(i < f.constants->size() ? Avm1Value((*f.constants)[i]) : Avm1Value());
                break;
            }
            default:
                p = dEnd;
                break;
            }
        }
        break;
    }
    case 0x17:  // Pop
        act.pop();
        break;
    case 0x0A: case 0x0B: case 0x0C: case 0x0D: {  // Add, Subtract, Multiply, Divide (SWF 4)
        Avm1Value bv = act.pop();
        Avm1Value av = act.pop();
        // Subtract and Divide read their right operand first.
        bool rightFirst = op == 0x0B || op == 0x0D;
        double b = rightFirst ? toNumber(bv) : 0;
        double a = toNumber(av);
        if (!rightFirst)
            b = toNumber(bv);
        double r = 0;
        if (op == 0x0A) r = a + b;
        else if (op == 0x0B) r = a - b;
        else if (op == 0x0C) r = a * b;
        else {
            if (b == 0 && f.version < 5) {
                act.push(Avm1Value("#ERROR#"));
                break;
            }
            r = a / b;
        }
        act.push(Avm1Value(r));
        break;
    }
    case 0x0E: {  // Equals (SWF 4, numeric)
        Avm1Value bv = act.pop();
        Avm1Value av = act.pop();
        double b = toNumber(bv);
        double a = toNumber(av);
        act.push(swf4Bool(a == b));
        break;
    }
    case 0x0F: {  // Less (SWF 4, numeric)
        Avm1Value bv = act.pop();
        Avm1Value av = act.pop();
        double a = toNumber(av);
        double b = toNumber(bv);
        act.push(swf4Bool(a < b));
        break;
    }
    case 0x10: {  // And
        bool b = toBoolean(act.pop());
        bool a = toBoolean(act.pop());
        act.push(swf4Bool(a && b));
        break;
    }
    case 0x11: {  // Or
        bool b = toBoolean(act.pop());
        bool a = toBoolean(act.pop());
        act.push(swf4Bool(a || b));
        break;
    }
    case 0x12:  // Not
        act.push(swf4Bool(!toBoolean(act.pop())));
        break;
    case 0x13: {  // StringEquals
        std::string b = toString(act.pop());
        std::string a = toString(act.pop());
        act.push(swf4Bool(a == b));
        break;
    }
    case 0x14: case 0x31:  // StringLength, MBStringLength
        if (f.version >= 6)  // SWF 6 strings count UTF-16 units for both
            act.push(Avm1Value(static_cast<double>(avm1::utf16Length(toString(act.pop())))));
        else if (op == 0x14)
            act.push(Avm1Value(static_cast<double>(toString(act.pop()).size())));
        else
            act.push(Avm1Value(static_cast<double>(decodeUtf8(toString(act.pop())).size())));
        break;
    case 0x21: {  // StringAdd
        std::string b = toString(act.pop());
        std::string a = toString(act.pop());
        checkStringLength(a.size() + b.size());
        act.push(Avm1Value(a + b));
        break;
    }
    case 0x15: case 0x35: {  // StringExtract, MBStringExtract
        double count = toNumber(act.pop());
        double index = toNumber(act.pop());
        std::string s = toString(act.pop());
        if (f.version >= 6) {
            // 1-based position and count in UTF-16 units, as 32-bit integers.
            std::u16string u = avm1::toUtf16(s);
            int64_t len = static_cast<int64_t>(u.size());
            int64_t i = static_cast<int64_t>(avm1::toInt32(index)) - 1;
            int64_t n = avm1::toInt32(count);
            if (i < 0) i = 0;
            if (n < 0) n = len;
            if (i >= len) { act.push(Avm1Value("")); break; }
            n = std::min(n, len - i);
            act.push(Avm1Value(avm1::fromUtf16(u.substr(static_cast<size_t>(i), static_cast<size_t>(n)))));
        } else if (op == 0x15) {
            int64_t i = std::isnan(index) ? 0 : static_cast<int64_t>(index) - 1;
            int64_t n = std::isnan(count) ? 0 : static_cast<int64_t>(count);
            if (i < 0) i = 0;
            if (n < 0) n = static_cast<int64_t>(s.size());
            if (i >= static_cast<int64_t>(s.size())) { act.push(Avm1Value("")); break; }
            act.push(Avm1Value(s.substr(static_cast<size_t>(i), static_cast<size_t>(n))));
        } else {
            auto cps = decodeUtf8(s);
            int64_t i = std::isnan(index) ? 0 : static_cast<int64_t>(index) - 1;
            int64_t n = std::isnan(count) ? 0 : static_cast<int64_t>(count);
            if (i < 0) i = 0;
            if (n < 0) n = static_cast<int64_t>(cps.size());
            std::string out;
            for (int64_t k = i; k < static_cast<int64_t>(cps.size()) && k < i + n; ++k)
                out += avm1::encodeUtf8(cps[static_cast<size_t>(k)]);
            act.push(Avm1Value(out));
        }
        break;
    }
    case 0x29: {  // StringLess
        std::string b = toString(act.pop());
        std::string a = toString(act.pop());
        act.push(swf4Bool(avm1::compareText(a, b) < 0));
        break;
    }
    case 0x68: {  // StringGreater
        std::string b = toString(act.pop());
        std::string a = toString(act.pop());
        act.push(Avm1Value(avm1::compareText(a, b) > 0));
        break;
    }
    case 0x18: {  // ToInteger
        double v = toNumber(act.pop());
        act.push(Avm1Value(static_cast<double>(avm1::toInt32(v))));
        break;
    }
    case 0x32: case 0x36: {  // CharToAscii, MBCharToAscii
        std::string s = toString(act.pop());
        if (f.version >= 6) {
            // The first UTF-16 unit; half of a surrogate pair reads as U+FFFD.
            std::u16string u = avm1::toUtf16(s);
            if (u.empty()) { act.push(Avm1Value(std::nan(""))); break; }
            char16_t ch = u[0];
            act.push(Avm1Value(static_cast<double>(ch >= 0xd800 && ch < 0xe000 ? 0xfffd : ch)));
            break;
        }
        if (s.empty()) { act.push(Avm1Value(std::nan(""))); break; }
        if (op == 0x32) {
            act.push(Avm1Value(static_cast<double>(static_cast<uint8_t>(s[0]))));
            break;
        }
        auto cps = decodeUtf8(s);
        act.push(Avm1Value(static_cast<double>(cps[0])));
        break;
    }
    case 0x33: case 0x37: {  // AsciiToChar, MBAsciiToChar
        double v = toNumber(act.pop());
        uint32_t cp = static_cast<uint32_t>(avm1::toInt32(v)) & (op == 0x33 && f.version < 6 ? 0xff : 0xffff);
        if (f.version >= 6) {
            // One UTF-16 unit; a lone surrogate becomes U+FFFD.
            if (cp >= 0xd800 && cp < 0xe000)
                cp = 0xfffd;
        } else if (op == 0x37) {
            cp = static_cast<uint32_t>(avm1::toInt32(v)) & 0x1fffff;
        }
        act.push(Avm1Value(cp == 0 ? std::string() : avm1::encodeUtf8(cp)));
        break;
    }
    case 0x88: {  // ConstantPool
        if (len < 2)
            break;
        auto pool = std::make_shared<std::vector<std::string>>();
        const uint8_t* p = d + 2;
        uint16_t count = u16(d);
        for (uint16_t i = 0; i < count && p < dEnd; ++i)
            pool->push_back(act.text(p));
        f.constants = pool;
        break;
    }
    case 0x49: {  // Equals2
        Avm1Value b = act.pop();
        Avm1Value a = act.pop();
        act.push(Avm1Value(looseEquals(a, b)));
        break;
    }
    case 0x66: {  // StrictEquals
        Avm1Value b = act.pop();
        Avm1Value a = act.pop();
        act.push(Avm1Value(strictEquals(a, b)));
        break;
    }
    case 0x48: {  // Less2
        Avm1Value b = act.pop();
        Avm1Value a = act.pop();
        act.push(lessThan(a, b));
        break;
    }
    case 0x67: {  // Greater
        Avm1Value b = act.pop();
        Avm1Value a = act.pop();
        act.push(lessThan(b, a));
        break;
    }
    case 0x47: {  // Add2
        Avm1Value b = act.pop();
        Avm1Value a = act.pop();
        // The right operand is converted first.
        Avm1Value pb = toPrimitive(b);
        Avm1Value pa = toPrimitive(a);
        if (pa.isString() || pb.isString()) {
            std::string sa = toString(pa);
            std::string sb = toString(pb);
            checkStringLength(sa.size() + sb.size());
            act.push(Avm1Value(sa + sb));
        } else {
            act.push(Avm1Value(toNumber(pa) + toNumber(pb)));
        }
        break;
    }
    case 0x3F: {  // Modulo
        Avm1Value bv = act.pop();
        Avm1Value av = act.pop();
        double a = toNumber(av);
        double b = toNumber(bv);
        act.push(Avm1Value(std::fmod(a, b)));
        break;
    }
    case 0x60: case 0x61: case 0x62: case 0x63: case 0x64: case 0x65: {  // bit operations
        Avm1Value bv = act.pop();
        Avm1Value av = act.pop();
        int32_t a = avm1::toInt32(toNumber(av));
        int32_t b = avm1::toInt32(toNumber(bv));
        double r = 0;
        switch (op) {
        case 0x60: r = a & b; break;
        case 0x61: r = a | b; break;
        case 0x62: r = a ^ b; break;
        case 0x63: r = static_cast<int32_t>(static_cast<uint32_t>(a) << (b & 31)); break;
        case 0x64: r = a >> (b & 31); break;
        case 0x65: {
            // Flash 8 and older movies read the unsigned result back as a signed integer.
            uint32_t u = static_cast<uint32_t>(a) >> (b & 31);
            r = f.version <= 8 ? static_cast<double>(static_cast<int32_t>(u)) : static_cast<double>(u);
            break;
        }
        }
        act.push(Avm1Value(r));
        break;
    }
    case 0x50:  // Increment
        act.push(Avm1Value(toNumber(act.pop()) + 1));
        break;
    case 0x51:  // Decrement
        act.push(Avm1Value(toNumber(act.pop()) - 1));
        break;
    case 0x4A:  // ToNumber
        act.push(Avm1Value(toNumber(act.pop())));
        break;
    case 0x4B:  // ToString
        act.push(Avm1Value(toString(act.pop())));
        break;
    case 0x44:  // TypeOf
        act.push(Avm1Value(typeOf(act.pop())));
        break;
    case 0x4C: {  // PushDuplicate
        Avm1Value v = stack_.size() > f.stackBase ? stack_.back() : Avm1Value();
        act.push(v);
        break;
    }
    case 0x4D: {  // StackSwap
        Avm1Value a = act.pop();
        Avm1Value b = act.pop();
        act.push(a);
        act.push(b);
        break;
    }
    case 0x87: {  // StoreRegister
        if (len < 1)
            break;
        uint8_t r = d[0];
        Avm1Value v = stack_.size() > f.stackBase ? stack_.back() : Avm1Value();
        if (Avm1Value* slot = act.reg(r))
            *slot = v;
        break;
    }
    default:
        break;
    }
    return Exit::Next;
}

}  // namespace player
