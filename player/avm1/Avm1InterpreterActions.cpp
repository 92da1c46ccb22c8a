// The action loop of the ActionScript 1/2 machine: every action code of SWF 3-8.
#include "player/avm1/Avm1Array.h"
#include "player/avm1/Avm1ClipObject.h"
#include "player/avm1/Avm1Frame.h"
#include "player/avm1/Avm1Interpreter.h"
#include "player/avm1/Avm1SuperObject.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <random>

namespace player {

namespace {

uint16_t u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
int16_t s16(const uint8_t* p) { return static_cast<int16_t>(u16(p)); }
uint32_t u32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// Reads a zero-terminated string inside [p, end); advances p past it. Movies
// before Flash 6 wrote their texts in the Windows Latin code page, not UTF-8.
std::string cstr(const uint8_t*& p, const uint8_t* end, int version)
{
    const uint8_t* s = p;
    bool wide = false;
    for (; p < end && *p; ++p)
        wide = wide || *p >= 0x80;
    std::string out(reinterpret_cast<const char*>(s), static_cast<size_t>(p - s));
    if (p < end)
        ++p;
    return wide && version <= 5 ? avm1::windows1252ToUtf8(out) : out;
}

bool isClipKind(Avm1Object* o)
{
    if (!o)
        return false;
    Avm1Kind k = o->kind();
    return k == Avm1Kind::Clip || k == Avm1Kind::Button || k == Avm1Kind::TextField;
}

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

}  // namespace

Avm1Interpreter::Exit Avm1Interpreter::execute(Avm1Frame& f, size_t start, size_t end, size_t& jumpTarget)
{
    const std::vector<uint8_t>& bytes = f.code->bytes;
    const uint8_t* base = bytes.data();
    size_t pc = start;
    auto pop = [&]() -> Avm1Value {
        if (stack_.size() <= f.stackBase)
            return {};
        Avm1Value v = std::move(stack_.back());
        stack_.pop_back();
        return v;
    };
    auto push = [&](Avm1Value v) {
        if (stack_.size() > 1'000'000)
            throw Avm1Abort{"stack overflow"};
        stack_.push_back(std::move(v));
    };
    auto swf4Bool = [&](bool b) { return Avm1Value(b); };
    auto popArgs = [&](std::vector<Avm1Value>& args) {
        double n = toNumber(pop());
        size_t count = std::isnan(n) || n <= 0 ? 0 : static_cast<size_t>(avm1::toUint32(n));
        count = std::min(count, stack_.size() > f.stackBase ? stack_.size() - f.stackBase : size_t(0));
        args.reserve(count);
        for (size_t i = 0; i < count; ++i)
            args.push_back(pop());
    };
    // Code whose own clip has left the stage stops at its next call or `new`
    // of something on an object (a call on undefined is no call at all).
    auto baseGone = [&]() { return f.baseClip && isClipKind(f.baseClip) && !host_->isAlive(f.baseClip); };
    // Timeline actions told to a missing clip act on the root of the movie. Once
    // the told clip has left the stage they act on the code's own clip while that
    // is there (else on nothing); code whose own clip is gone acts on the root.
    auto target = [&]() -> Avm1Object* {
        if (f.targetInvalid)
            return resolveTarget(f.baseClip, "_root");
        if (f.target && isClipKind(f.target) && !host_->isAlive(f.target))
            return f.baseClip && isClipKind(f.baseClip) && host_->isAlive(f.baseClip) ? f.baseClip : f.target;
        return liveTimeline(f);
    };
    // tellTarget of a missing clip: up to SWF 6 everything goes to the root; later
    // movies keep their variables on their own timeline, the properties of the
    // target read as undefined and timeline actions still reach the root.
    auto missingTarget = [&]() {
        if (f.version >= 7) {
            f.target = nullptr;
            f.targetInvalid = true;
        } else {
            f.target = resolveTarget(f.baseClip, "_root");
            f.targetInvalid = false;
        }
    };
    // Registers past a function's own count reach the registers of the
    // top-level block that is running.
    auto reg = [&](uint8_t r) -> Avm1Value* {
        if (r < f.regs.size())
            return &f.regs[r];
        Avm1Frame* top = frames_.empty() ? nullptr : frames_.front();
        if (top && top != &f && r < top->regs.size())
            return &top->regs[r];
        return nullptr;
    };

    while (pc < end) {
        checkBudget();
        uint8_t op = base[pc];
        size_t len = 0;
        size_t dataPos = pc + 1;
        if (op >= 0x80) {
            if (pc + 3 > end)
                return Exit::End;
            len = u16(base + pc + 1);
            dataPos = pc + 3;
            if (dataPos + len > bytes.size())
                return Exit::End;
        }
        const uint8_t* d = base + dataPos;
        const uint8_t* dEnd = d + len;
        size_t next = dataPos + len;

        switch (op) {
        case 0x00:  // End
            return Exit::End;

        // --- SWF 3: timeline control
        case 0x04:  // NextFrame
            if (Avm1Object* t = target())
                host_->gotoFrame(t, host_->currentFrame(t) + 1, false);
            break;
        case 0x05:  // PreviousFrame
            if (Avm1Object* t = target())
                host_->gotoFrame(t, std::max(0, host_->currentFrame(t) - 1), false);
            break;
        case 0x06:  // Play
            if (Avm1Object* t = target())
                host_->play(t);
            break;
        case 0x07:  // Stop
            if (Avm1Object* t = target())
                host_->stop(t);
            break;
        case 0x08:  // ToggleQuality
            host_->toggleQuality();
            break;
        case 0x09:  // StopSounds
            host_->stopSounds();
            break;
        case 0x81:  // GotoFrame
            // Unlike the stack form, a frame past the end only stops the clip.
            if (len >= 2)
                if (Avm1Object* t = target()) {
                    if (u16(d) < host_->totalFrames(t))
                        host_->gotoFrame(t, u16(d), false);
                    else
                        host_->stop(t);
                }
            break;
        case 0x83: {  // GetURL
            const uint8_t* p = d;
            std::string url = cstr(p, dEnd, f.version);
            std::string win = cstr(p, dEnd, f.version);
            host_->getUrl(target(), url, win, 0);
            break;
        }
        case 0x8A: {  // WaitForFrame
            if (len < 3)
                break;
            Avm1Object* t = target();
            int frame = u16(d);
            int skip = d[2];
            bool loaded = frameLoaded(t, frame);
            if (!loaded) {
                for (int i = 0; i < skip && next < end; ++i) {
                    uint8_t o2 = base[next];
                    next += o2 >= 0x80 && next + 3 <= end ? 3 + u16(base + next + 1) : 1;
                }
            }
            break;
        }
        case 0x8B: {  // SetTarget
            const uint8_t* p = d;
            std::string path = cstr(p, dEnd, f.version);
            if (path.empty()) {
                f.target = nullptr;
                f.targetInvalid = false;
            } else {
                Avm1Object* t = resolveTarget(f.baseClip, path);
                f.target = t && isClipKind(t) ? t : nullptr;
                f.targetInvalid = false;
                if (!f.target)
                    missingTarget();
            }
            break;
        }
        case 0x8C: {  // GoToLabel
            const uint8_t* p = d;
            std::string label = cstr(p, dEnd, f.version);
            if (Avm1Object* t = target())
                host_->gotoLabel(t, label, false);
            break;
        }

        // --- SWF 4: stack, arithmetic, strings
        case 0x96: {  // Push
            const uint8_t* p = d;
            while (p < dEnd) {
                uint8_t type = *p++;
                switch (type) {
                case 0: push(Avm1Value(cstr(p, dEnd, f.version))); break;
                case 1: {
                    if (p + 4 > dEnd) { p = dEnd; break; }
                    uint32_t bits = u32(p);
                    float fl;
                    std::memcpy(&fl, &bits, 4);
                    push(Avm1Value(static_cast<double>(fl)));
                    p += 4;
                    break;
                }
                case 2: push(Avm1Value::null()); break;
                case 3: push(Avm1Value()); break;
                case 4: {
                    if (p >= dEnd) break;
                    uint8_t r = *p++;
                    Avm1Value* slot = reg(r);
                    push(slot ? *slot : Avm1Value());
                    break;
                }
                case 5: {
                    if (p >= dEnd) break;
                    push(Avm1Value(*p++ != 0));
                    break;
                }
                case 6: {
                    if (p + 8 > dEnd) { p = dEnd; break; }
                    uint64_t hi = u32(p), lo = u32(p + 4);
                    uint64_t bits = (hi << 32) | lo;
                    double v;
                    std::memcpy(&v, &bits, 8);
                    push(Avm1Value(v));
                    p += 8;
                    break;
                }
                case 7: {
                    if (p + 4 > dEnd) { p = dEnd; break; }
                    push(Avm1Value(static_cast<double>(static_cast<int32_t>(u32(p)))));
                    p += 4;
                    break;
                }
                case 8: {
                    if (p >= dEnd) break;
                    uint8_t i = *p++;
                    push(i < f.constants->size() ? Avm1Value((*f.constants)[i]) : Avm1Value());
                    break;
                }
                case 9: {
                    if (p + 2 > dEnd) { p = dEnd; break; }
                    uint16_t i = u16(p);
                    p += 2;
                    push(i < f.constants->size() ? Avm1Value((*f.constants)[i]) : Avm1Value());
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
            pop();
            break;
        case 0x0A: case 0x0B: case 0x0C: case 0x0D: {  // Add, Subtract, Multiply, Divide (SWF 4)
            Avm1Value bv = pop();
            Avm1Value av = pop();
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
                    push(Avm1Value("#ERROR#"));
                    break;
                }
                r = a / b;
            }
            push(Avm1Value(r));
            break;
        }
        case 0x0E: {  // Equals (SWF 4, numeric)
            Avm1Value bv = pop();
            Avm1Value av = pop();
            double b = toNumber(bv);
            double a = toNumber(av);
            push(swf4Bool(a == b));
            break;
        }
        case 0x0F: {  // Less (SWF 4, numeric)
            Avm1Value bv = pop();
            Avm1Value av = pop();
            double a = toNumber(av);
            double b = toNumber(bv);
            push(swf4Bool(a < b));
            break;
        }
        case 0x10: {  // And
            bool b = toBoolean(pop());
            bool a = toBoolean(pop());
            push(swf4Bool(a && b));
            break;
        }
        case 0x11: {  // Or
            bool b = toBoolean(pop());
            bool a = toBoolean(pop());
            push(swf4Bool(a || b));
            break;
        }
        case 0x12:  // Not
            push(swf4Bool(!toBoolean(pop())));
            break;
        case 0x13: {  // StringEquals
            std::string b = toString(pop());
            std::string a = toString(pop());
            push(swf4Bool(a == b));
            break;
        }
        case 0x14: case 0x31:  // StringLength, MBStringLength
            if (f.version >= 6)  // SWF 6 strings count UTF-16 units for both
                push(Avm1Value(static_cast<double>(avm1::utf16Length(toString(pop())))));
            else if (op == 0x14)
                push(Avm1Value(static_cast<double>(toString(pop()).size())));
            else
                push(Avm1Value(static_cast<double>(decodeUtf8(toString(pop())).size())));
            break;
        case 0x21: {  // StringAdd
            std::string b = toString(pop());
            std::string a = toString(pop());
            checkStringLength(a.size() + b.size());
            push(Avm1Value(a + b));
            break;
        }
        case 0x15: case 0x35: {  // StringExtract, MBStringExtract
            double count = toNumber(pop());
            double index = toNumber(pop());
            std::string s = toString(pop());
            if (f.version >= 6) {
                // 1-based position and count in UTF-16 units, as 32-bit integers.
                std::u16string u = avm1::toUtf16(s);
                int64_t len = static_cast<int64_t>(u.size());
                int64_t i = static_cast<int64_t>(avm1::toInt32(index)) - 1;
                int64_t n = avm1::toInt32(count);
                if (i < 0) i = 0;
                if (n < 0) n = len;
                if (i >= len) { push(Avm1Value("")); break; }
                n = std::min(n, len - i);
                push(Avm1Value(avm1::fromUtf16(u.substr(static_cast<size_t>(i), static_cast<size_t>(n)))));
            } else if (op == 0x15) {
                int64_t i = std::isnan(index) ? 0 : static_cast<int64_t>(index) - 1;
                int64_t n = std::isnan(count) ? 0 : static_cast<int64_t>(count);
                if (i < 0) i = 0;
                if (n < 0) n = static_cast<int64_t>(s.size());
                if (i >= static_cast<int64_t>(s.size())) { push(Avm1Value("")); break; }
                push(Avm1Value(s.substr(static_cast<size_t>(i), static_cast<size_t>(n))));
            } else {
                auto cps = decodeUtf8(s);
                int64_t i = std::isnan(index) ? 0 : static_cast<int64_t>(index) - 1;
                int64_t n = std::isnan(count) ? 0 : static_cast<int64_t>(count);
                if (i < 0) i = 0;
                if (n < 0) n = static_cast<int64_t>(cps.size());
                std::string out;
                for (int64_t k = i; k < static_cast<int64_t>(cps.size()) && k < i + n; ++k)
                    out += avm1::encodeUtf8(cps[static_cast<size_t>(k)]);
                push(Avm1Value(out));
            }
            break;
        }
        case 0x29: {  // StringLess
            std::string b = toString(pop());
            std::string a = toString(pop());
            push(swf4Bool(avm1::compareText(a, b) < 0));
            break;
        }
        case 0x68: {  // StringGreater
            std::string b = toString(pop());
            std::string a = toString(pop());
            push(Avm1Value(avm1::compareText(a, b) > 0));
            break;
        }
        case 0x18: {  // ToInteger
            double v = toNumber(pop());
            push(Avm1Value(static_cast<double>(avm1::toInt32(v))));
            break;
        }
        case 0x32: case 0x36: {  // CharToAscii, MBCharToAscii
            std::string s = toString(pop());
            if (f.version >= 6) {
                // The first UTF-16 unit; half of a surrogate pair reads as U+FFFD.
                std::u16string u = avm1::toUtf16(s);
                if (u.empty()) { push(Avm1Value(std::nan(""))); break; }
                char16_t ch = u[0];
                push(Avm1Value(static_cast<double>(ch >= 0xd800 && ch < 0xe000 ? 0xfffd : ch)));
                break;
            }
            if (s.empty()) { push(Avm1Value(std::nan(""))); break; }
            if (op == 0x32) {
                push(Avm1Value(static_cast<double>(static_cast<uint8_t>(s[0]))));
                break;
            }
            auto cps = decodeUtf8(s);
            push(Avm1Value(static_cast<double>(cps[0])));
            break;
        }
        case 0x33: case 0x37: {  // AsciiToChar, MBAsciiToChar
            double v = toNumber(pop());
            uint32_t cp = static_cast<uint32_t>(avm1::toInt32(v)) & (op == 0x33 && f.version < 6 ? 0xff : 0xffff);
            if (f.version >= 6) {
                // One UTF-16 unit; a lone surrogate becomes U+FFFD.
                if (cp >= 0xd800 && cp < 0xe000)
                    cp = 0xfffd;
            } else if (op == 0x37) {
                cp = static_cast<uint32_t>(avm1::toInt32(v)) & 0x1fffff;
            }
            push(Avm1Value(cp == 0 ? std::string() : avm1::encodeUtf8(cp)));
            break;
        }
        case 0x99: {  // Jump
            if (len < 2)
                break;
            int64_t t = static_cast<int64_t>(next) + s16(d);
            if (t < 0 || t > static_cast<int64_t>(bytes.size()))
                return Exit::End;
            if (t < static_cast<int64_t>(start) || t > static_cast<int64_t>(end)) {
                jumpTarget = static_cast<size_t>(t);
                return Exit::Jump;
            }
            next = static_cast<size_t>(t);
            break;
        }
        case 0x9D: {  // If
            if (len < 2)
                break;
            if (toBoolean(pop())) {
                int64_t t = static_cast<int64_t>(next) + s16(d);
                if (t < static_cast<int64_t>(start) || t > static_cast<int64_t>(end)) {
                    if (t < 0 || t > static_cast<int64_t>(bytes.size()))
                        return Exit::End;
                    jumpTarget = static_cast<size_t>(t);
                    return Exit::Jump;
                }
                next = static_cast<size_t>(t);
            }
            break;
        }
        case 0x9E: {  // Call (runs a frame's actions)
            Avm1Value frame = pop();
            Avm1Object* t = target();
            std::string s = toString(frame);
            std::string tgt, var;
            if (splitPath(s, tgt, var)) {
                t = resolvePathFrom(f, tgt);
                s = var;
            }
            if (t) {
                int fr = -1;
                double n = avm1::stringToNumber(s, 5);
                if (!std::isnan(n))
                    fr = static_cast<int>(n) - 1;
                else
                    fr = host_->frameOfLabel(t, s);
                if (fr >= 0)
                    host_->callFrame(t, fr);
            }
            // Code whose clip has left the stage ends at a frame call too.
            if (baseGone()) {
                f.returnValue = Avm1Value();
                return Exit::Return;
            }
            break;
        }
        case 0x1C: {  // GetVariable
            std::string name = toString(pop());
            push(getVariableIn(f, name));
            break;
        }
        case 0x1D: {  // SetVariable
            Avm1Value v = pop();
            std::string name = toString(pop());
            setVariableIn(f, name, v);
            break;
        }
        case 0x9A: {  // GetURL2
            uint8_t flags = len ? d[0] : 0;
            std::string win = toString(pop());
            std::string url = toString(pop());
            int method = flags & 3;
            if (flags & 0x40) {
                // Load into a target clip (loadMovie / loadVariables).
                host_->getUrl(resolvePathFrom(f, win), url, win, method | ((flags & 0x80) ? 0x100 : 0x200));
            } else {
                host_->getUrl(target(), url, win, method | ((flags & 0x80) ? 0x100 : 0));
            }
            break;
        }
        case 0x9F: {  // GotoFrame2
            uint8_t flags = len ? d[0] : 0;
            int bias = (flags & 2) && len >= 3 ? u16(d + 1) : 0;
            bool playAfter = flags & 1;
            Avm1Value fv = pop();
            Avm1Object* t = target();
            // A whole number is a frame number (wrapping as a 32-bit integer; 0 and
            // below go nowhere); anything else is read as text: "path:frame", a
            // frame number written out, or a label.
            if (fv.isNumber() && t) {
                double n = fv.asNumber();
                if (!std::isnan(n) && n == std::trunc(n)) {
                    int32_t fr = static_cast<int32_t>(avm1::toUint32(n));
                    if (fr > 0)
                        host_->gotoFrame(t, fr - 1 + bias, playAfter);
                    break;
                }
            }
            std::string frameText = toString(fv);
            std::string tgt, var;
            if (splitPath(frameText, tgt, var)) {
                t = resolvePathFrom(f, tgt);
                frameText = var;
            }
            if (!t)
                break;
            double n = avm1::stringToNumber(frameText, 5);
            if (!std::isnan(n) && n == std::trunc(n)) {
                int32_t fr = static_cast<int32_t>(avm1::toUint32(n));
                if (fr > 0)
                    host_->gotoFrame(t, fr - 1 + bias, playAfter);
            } else {
                int fr = host_->frameOfLabel(t, frameText);
                if (fr >= 0)
                    host_->gotoFrame(t, fr + bias, playAfter);
            }
            break;
        }
        case 0x20: {  // SetTarget2
            Avm1Value v = pop();
            Avm1Object* t = nullptr;
            if (Avm1Object* o = v.asObject(); o && isClipKind(o)) {
                // A clip is told by its path: of two clips with one name the first wins.
                t = o->kind() == Avm1Kind::Clip ? resolveTarget(f.baseClip, targetPath(o, false)) : nullptr;
                if (!t)
                    t = o;
            } else {
                std::string path = toString(v);
                if (path.empty()) {
                    f.target = nullptr;
                    f.targetInvalid = false;
                    break;
                }
                t = resolveTarget(f.baseClip, path);
            }
            f.target = t && isClipKind(t) ? t : nullptr;
            f.targetInvalid = false;
            if (!f.target)
                missingTarget();
            break;
        }
        case 0x22: {  // GetProperty
            double idx = toNumber(pop());
            Avm1Value tv = pop();
            Avm1Object* t = tv.asObject();
            if (!t || !isClipKind(t)) {
                // Anything but a clip names its target by its text.
                std::string path = toString(tv);
                // A property path is a clip path from the target (no variables);
                // once the target is gone or missing, from the timeline the code belongs to.
                bool live = f.target && !f.targetInvalid && (!isClipKind(f.target) || host_->isAlive(f.target));
                if (path.empty())
                    t = f.targetInvalid ? nullptr : liveTimeline(f);
                else
                    t = resolveTarget(live ? f.target : f.baseClip, path);
            }
            int i = std::isnan(idx) ? -1 : static_cast<int>(idx);
            if (!t || i < 0 || i >= static_cast<int>(Avm1ClipProp::Count)) {
                push(Avm1Value());
                break;
            }
            push(getMember(Avm1Value(t), Avm1ClipObject::propertyName(i)));
            break;
        }
        case 0x23: {  // SetProperty
            Avm1Value v = pop();
            double idx = toNumber(pop());
            Avm1Value tv = pop();
            Avm1Object* t = tv.asObject();
            if (!t || !isClipKind(t)) {
                std::string path = toString(tv);
                // A property path is a clip path from the target (no variables);
                // once the target is gone or missing, from the timeline the code belongs to.
                bool live = f.target && !f.targetInvalid && (!isClipKind(f.target) || host_->isAlive(f.target));
                if (path.empty())
                    t = f.targetInvalid ? nullptr : liveTimeline(f);
                else
                    t = resolveTarget(live ? f.target : f.baseClip, path);
            }
            int i = std::isnan(idx) ? -1 : static_cast<int>(idx);
            // The value is converted for the property's type even when no clip is found:
            // _name takes text, _target, _droptarget and _url take nothing, the rest numbers.
            if (!t && v.isObject() && !isClipKind(v.asObject())) {
                if (i == 13)
                    v = Avm1Value(toString(v));
                else if (i != 11 && i != 14 && i != 15 && i >= 0 && i < static_cast<int>(Avm1ClipProp::Count))
                    v = Avm1Value(toNumber(v));
            }
            if (t && i >= 0 && i < static_cast<int>(Avm1ClipProp::Count))
                setMember(Avm1Value(t), Avm1ClipObject::propertyName(i), v);
            break;
        }
        case 0x24: {  // CloneSprite
            double depth = toNumber(pop());
            std::string name = toString(pop());
            Avm1Value src = pop();
            Avm1Object* s = src.asObject();
            if (!s || !isClipKind(s))
                s = resolvePathFrom(f, toString(src));
            // The action's depth counts from the bottom of the script depths
            // (duplicateMovieClip() adds 16384 to the depth it is given).
            if (s && isClipKind(s) && depth >= -2147483648.0 && depth <= 2147483647.0)
                host_->duplicateClip(s, name, static_cast<int>(depth - 16384));
            break;
        }
        case 0x25: {  // RemoveSprite
            Avm1Value src = pop();
            Avm1Object* s = src.asObject();
            if (!s || !isClipKind(s))
                s = resolvePathFrom(f, toString(src));
            if (s && isClipKind(s))
                host_->removeClip(s);
            break;
        }
        case 0x27: {  // StartDrag
            Avm1Value tv = pop();
            // The target is named first; the flags of objects are read as numbers.
            Avm1Object* t = tv.asObject();
            if (!t || !isClipKind(t))
                t = resolvePathFrom(f, toString(tv));
            auto flag = [&](const Avm1Value& v) {
                if (!v.isObject())
                    return toBoolean(v);
                double n = toNumber(v);
                return n != 0 && !std::isnan(n);
            };
            bool lock = flag(pop());
            bool constrain = flag(pop());
            Avm1Rect r;
            if (constrain) {
                r.yMax = toNumber(pop());
                r.xMax = toNumber(pop());
                r.yMin = toNumber(pop());
                r.xMin = toNumber(pop());
            }
            if (t && isClipKind(t))
                host_->startDrag(t, lock, constrain ? &r : nullptr);
            break;
        }
        case 0x28:  // EndDrag
            host_->stopDrag();
            break;
        case 0x8D: {  // WaitForFrame2
            int skip = len ? d[0] : 0;
            Avm1Value fv = pop();
            Avm1Object* t = target();
            // As for GotoFrame2: a whole number is a frame (wrapping as a 32-bit
            // integer, the step to 0-based too), anything else is text naming a frame number or a label.
            int64_t frame = -1;
            double whole = fv.isNumber() ? fv.asNumber() : std::nan("");
            if (!std::isnan(whole) && whole == std::trunc(whole)) {
                frame = static_cast<int32_t>(avm1::toUint32(whole) - 1u);
            } else {
                std::string text = toString(fv);
                double n = avm1::stringToNumber(text, 5);
                if (!std::isnan(n) && n == std::trunc(n))
                    frame = static_cast<int32_t>(avm1::toUint32(n) - 1u);
                else
                    frame = t ? host_->frameOfLabel(t, text) : -1;
            }
            bool loaded = frameLoaded(t, frame);
            if (!loaded) {
                for (int i = 0; i < skip && next < end; ++i) {
                    uint8_t o2 = base[next];
                    next += o2 >= 0x80 && next + 3 <= end ? 3 + u16(base + next + 1) : 1;
                }
            }
            break;
        }
        case 0x26: {  // Trace
            Avm1Value v = pop();
            std::string text;
            try {
                text = v.isUndefined() ? std::string("undefined") : toString(v);
            } catch (const Avm1Thrown&) {
                // The line is still written (with the type name) before the error goes on.
                emitTrace(v.isObject() && v.asObject()->isCallable() ? "[type Function]" : "[type Object]");
                throw;
            }
            emitTrace(text);
            break;
        }
        case 0x34: {  // GetTime
            push(Avm1Value(std::floor(nowMs_)));
            break;
        }
        case 0x30: {  // RandomNumber
            double maxV = toNumber(pop());
            int32_t m = avm1::toInt32(maxV);
            if (m <= 0) {
                push(Avm1Value(0.0));
                break;
            }
            randomState_ = randomState_ * 6364136223846793005ULL + 1442695040888963407ULL;
            push(Avm1Value(static_cast<double>((randomState_ >> 33) % static_cast<uint64_t>(m))));
            break;
        }

        // --- SWF 5: objects and functions
        case 0x88: {  // ConstantPool
            if (len < 2)
                break;
            auto pool = std::make_shared<std::vector<std::string>>();
            const uint8_t* p = d + 2;
            uint16_t count = u16(d);
            for (uint16_t i = 0; i < count && p < dEnd; ++i)
                pool->push_back(cstr(p, dEnd, f.version));
            f.constants = pool;
            break;
        }
        case 0x9B: case 0x8E: {  // DefineFunction, DefineFunction2
            const uint8_t* p = d;
            auto data = std::make_shared<Avm1ScriptFunctionData>();
            data->code = f.code;
            data->constants = f.constants;
            data->name = cstr(p, dEnd, f.version);
            if (p + 2 > dEnd)
                break;
            uint16_t nParams = u16(p);
            p += 2;
            if (op == 0x8E) {
                data->isFunction2 = true;
                if (p + 3 > dEnd)
                    break;
                data->registerCount = *p++;
                data->flags = u16(p);
                p += 2;
                for (uint16_t i = 0; i < nParams && p < dEnd; ++i) {
                    Avm1Param prm;
                    prm.reg = *p++;
                    prm.name = cstr(p, dEnd, f.version);
                    data->params.push_back(std::move(prm));
                }
            } else {
                for (uint16_t i = 0; i < nParams && p < dEnd; ++i)
                    data->params.push_back(Avm1Param{cstr(p, dEnd, f.version), 0});
            }
            if (p + 2 > dEnd)
                break;
            uint16_t codeSize = u16(p);
            data->start = next;
            data->length = std::min<size_t>(codeSize, bytes.size() - next);
            Avm1Function* fn = make<Avm1Function>(builtins_.functionProto, data, f.scope, f.baseClip);
            Avm1Object* proto = newObject();
            proto->defineValue("constructor", Avm1Value(fn), kAvm1DontEnum);
            fn->defineValue("prototype", Avm1Value(proto), kAvm1DontEnum | kAvm1DontDelete);
            next += data->length;
            if (data->name.empty()) {
                push(Avm1Value(fn));
            } else if (f.activation) {
                f.activation->defineValue(data->name, Avm1Value(fn));
            } else {
                setVariableIn(f, data->name, Avm1Value(fn));
            }
            break;
        }
        case 0x3C: {  // DefineLocal
            Avm1Value v = pop();
            std::string name = toString(pop());
            if (f.activation) {
                f.activation->set(*this, name, v);
            } else if (name.find_first_of(":/.") != std::string::npos) {
                setVariableIn(f, name, v);
            } else {
                // Outside functions the name lands on the first scope object that
                // owns it (prototypes do not count), else on the timeline.
                Avm1Object* owner = nullptr;
                for (Avm1Scope* s = f.scope.get(); s && !owner; s = s->parent.get()) {
                    Avm1Object* o = s->object;
                    if (o == f.baseClip)
                        o = liveTimeline(f);
                    if (o && o != global_ && o->hasOwn(*this, name))
                        owner = o;
                }
                if (owner)
                    owner->set(*this, name, v);
                else
                    setVariableIn(f, name, v);
            }
            break;
        }
        case 0x41: {  // DefineLocal2
            std::string name = toString(pop());
            if (f.activation) {
                if (!f.activation->hasOwn(*this, name))
                    f.activation->defineValue(name, Avm1Value());
            } else if (name.find_first_of(":/.") != std::string::npos) {
                // Outside functions a path names the object the variable goes on.
                std::string path, var;
                Avm1Object* t = nullptr;
                if (splitPath(name, path, var))
                    t = path.empty() ? liveTimeline(f) : resolvePathFrom(f, path);
                if (t && !var.empty() && !t->has(*this, var))
                    t->set(*this, var, Avm1Value());
            } else if (Avm1Object* t = target()) {
                if (!t->has(*this, name))
                    t->set(*this, name, Avm1Value());
            }
            break;
        }
        case 0x3A: {  // Delete
            std::string name = toString(pop());
            Avm1Value ov = pop();
            Avm1Object* o = ov.asObject();
            push(Avm1Value(o ? o->remove(*this, name) : false));
            break;
        }
        case 0x3B: {  // Delete2
            std::string name = toString(pop());
            bool done = false;
            std::string targetPath, var;
            size_t cut = name.find_last_of(".:");
            if (cut != std::string::npos && cut > 0 && cut + 1 < name.size() && name[cut - 1] != '.') {
                targetPath = name.substr(0, cut);
                var = name.substr(cut + 1);
            }
            if (!targetPath.empty()) {
                // "o.a" or "o:a": delete from the object the path names.
                Avm1Value t = getVariableIn(f, targetPath);
                if (Avm1Object* o = t.asObject())
                    done = o->remove(*this, var);
                else if (!t.isNullish())
                    emitTrace("Parameters of primitive types are no longer coerced into the required type - Object.");
                push(Avm1Value(done));
                break;
            }
            for (Avm1Scope* s = f.scope.get(); s; s = s->parent.get()) {
                Avm1Object* o = s->object;
                if (o == f.baseClip)
                    o = liveTimeline(f);
                if (o && o->hasOwn(*this, name)) {
                    done = o->remove(*this, name);
                    break;
                }
            }
            push(Avm1Value(done));
            break;
        }
        case 0x46: case 0x55: {  // Enumerate, Enumerate2
            Avm1Value ov = pop();
            Avm1Object* o = nullptr;
            if (op == 0x46)
                o = getVariableIn(f, toString(ov)).asObject();
            else
                o = ov.asObject();
            push(Avm1Value());
            if (!o)
                break;
            // Names of each object on the chain (a nearer object's name hides
            // the same name further up); the loop sees the farthest prototype's
            // names first and the object's own last.
            std::vector<std::vector<std::string>> levels;
            std::vector<std::string> seen;
            int guard = 0;
            for (Avm1Object* p = o; p && guard < 256; p = p->proto(), ++guard) {
                std::vector<std::string> own;
                p->enumerableNames(*this, own);
                levels.emplace_back();
                for (auto& n : own) {
                    bool dup = false;
                    for (auto& s : seen)
                        if (s == n) { dup = true; break; }
                    if (!dup) {
                        seen.push_back(n);
                        levels.back().push_back(n);
                    }
                }
            }
            for (const auto& level : levels)
                for (auto it = level.rbegin(); it != level.rend(); ++it)
                    push(Avm1Value(*it));
            break;
        }
        case 0x49: {  // Equals2
            Avm1Value b = pop();
            Avm1Value a = pop();
            push(Avm1Value(looseEquals(a, b)));
            break;
        }
        case 0x66: {  // StrictEquals
            Avm1Value b = pop();
            Avm1Value a = pop();
            push(Avm1Value(strictEquals(a, b)));
            break;
        }
        case 0x48: {  // Less2
            Avm1Value b = pop();
            Avm1Value a = pop();
            push(lessThan(a, b));
            break;
        }
        case 0x67: {  // Greater
            Avm1Value b = pop();
            Avm1Value a = pop();
            push(lessThan(b, a));
            break;
        }
        case 0x47: {  // Add2
            Avm1Value b = pop();
            Avm1Value a = pop();
            // The right operand is converted first.
            Avm1Value pb = toPrimitive(b);
            Avm1Value pa = toPrimitive(a);
            if (pa.isString() || pb.isString()) {
                std::string sa = toString(pa);
                std::string sb = toString(pb);
                checkStringLength(sa.size() + sb.size());
                push(Avm1Value(sa + sb));
            } else {
                push(Avm1Value(toNumber(pa) + toNumber(pb)));
            }
            break;
        }
        case 0x3F: {  // Modulo
            Avm1Value bv = pop();
            Avm1Value av = pop();
            double a = toNumber(av);
            double b = toNumber(bv);
            push(Avm1Value(std::fmod(a, b)));
            break;
        }
        case 0x60: case 0x61: case 0x62: case 0x63: case 0x64: case 0x65: {  // bit operations
            Avm1Value bv = pop();
            Avm1Value av = pop();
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
            push(Avm1Value(r));
            break;
        }
        case 0x50:  // Increment
            push(Avm1Value(toNumber(pop()) + 1));
            break;
        case 0x51:  // Decrement
            push(Avm1Value(toNumber(pop()) - 1));
            break;
        case 0x4A:  // ToNumber
            push(Avm1Value(toNumber(pop())));
            break;
        case 0x4B:  // ToString
            push(Avm1Value(toString(pop())));
            break;
        case 0x44:  // TypeOf
            push(Avm1Value(typeOf(pop())));
            break;
        case 0x4C: {  // PushDuplicate
            Avm1Value v = stack_.size() > f.stackBase ? stack_.back() : Avm1Value();
            push(v);
            break;
        }
        case 0x4D: {  // StackSwap
            Avm1Value a = pop();
            Avm1Value b = pop();
            push(a);
            push(b);
            break;
        }
        case 0x87: {  // StoreRegister
            if (len < 1)
                break;
            uint8_t r = d[0];
            Avm1Value v = stack_.size() > f.stackBase ? stack_.back() : Avm1Value();
            if (Avm1Value* slot = reg(r))
                *slot = v;
            break;
        }
        case 0x3E:  // Return
            f.returnValue = pop();
            return Exit::Return;
        case 0x4E: {  // GetMember
            Avm1Value name = pop();
            Avm1Value obj = pop();
            push(getMember(obj, toString(name)));
            break;
        }
        case 0x4F: {  // SetMember
            Avm1Value v = pop();
            Avm1Value name = pop();
            Avm1Value obj = pop();
            setMember(obj, toString(name), v);
            break;
        }
        case 0x42: {  // InitArray
            double n = toNumber(pop());
            size_t avail = stack_.size() > f.stackBase ? stack_.size() - f.stackBase : 0;
            // A count the stack cannot supply leaves the stack alone and gives undefined.
            if (!(n <= static_cast<double>(avail))) {
                push(Avm1Value());
                break;
            }
            size_t count = n > 0 ? static_cast<size_t>(n) : 0;
            Avm1Array* a = newArray();
            for (size_t i = 0; i < count && stack_.size() > f.stackBase; ++i)
                a->put(*this, static_cast<int32_t>(i), pop());
            if (count > 0 && a->length() < static_cast<int32_t>(count))
                a->setLength(*this, static_cast<int32_t>(std::min<size_t>(count, 1 << 20)));
            push(Avm1Value(a));
            break;
        }
        case 0x43: {  // InitObject
            double n = toNumber(pop());
            size_t avail = stack_.size() > f.stackBase ? stack_.size() - f.stackBase : 0;
            if (!(n * 2 <= static_cast<double>(avail))) {
                push(Avm1Value());
                break;
            }
            size_t count = n > 0 ? static_cast<size_t>(n) : 0;
            Avm1Object* o = newObject();
            for (size_t i = 0; i < count && stack_.size() > f.stackBase; ++i) {
                Avm1Value v = pop();
                std::string name = toString(pop());
                o->set(*this, name, v);
            }
            push(Avm1Value(o));
            break;
        }
        case 0x3D: {  // CallFunction
            std::string name = toString(pop());
            std::vector<Avm1Value> args;
            popArgs(args);
            if (baseGone()) {
                f.returnValue = Avm1Value();
                return Exit::Return;
            }
            // A function runs on the scope object it was found on: a with
            // block's object, a function's locals, the timeline or _global.
            Avm1Object* t = target();
            Avm1Value fn;
            Avm1Object* holder = nullptr;
            bool plainName = name.find_first_of(":/.") == std::string::npos && !avm1::equalsIgnoreCase(name, "this");
            if (!plainName || !lookupScope(f, name, fn, &holder))
                fn = getVariableIn(f, name);
            if (holder)
                t = holder;
            // A function named by a path is called on the clip the path leads to.
            std::string pathTarget, pathVar;
            if (!plainName && splitPath(name, pathTarget, pathVar) && !pathTarget.empty())
                if (Avm1Object* owner = resolvePathFrom(f, pathTarget))
                    t = owner;
            push(call(fn, t ? Avm1Value(t) : Avm1Value(), args));
            if (baseGone()) {
                f.returnValue = Avm1Value();
                return Exit::Return;
            }
            break;
        }
        case 0x52: {  // CallMethod
            Avm1Value nameV = pop();
            Avm1Value obj = pop();
            std::vector<Avm1Value> args;
            popArgs(args);
            std::string name = nameV.isUndefined() ? std::string() : toString(nameV);
            if (!obj.isNullish()) {
                if (baseGone()) {
                f.returnValue = Avm1Value();
                return Exit::Return;
            }
            }
            if (name.empty()) {
                // Calling the object itself.
                push(call(obj, Avm1Value(), args));
                if (!obj.isNullish() && baseGone()) {
                f.returnValue = Avm1Value();
                return Exit::Return;
            }
                break;
            }
            Avm1Object* o = obj.asObject();
            if (o && o->kind() == Avm1Kind::Super) {
                auto* s = static_cast<Avm1SuperObject*>(o);
                Avm1Object* startAt = s->base() ? s->base()->proto() : nullptr;
                Avm1Value fn;
                Avm1Object* home = nullptr;
                for (Avm1Object* p = startAt; p; p = p->proto()) {
                    if (p->findOwn(name, caseSensitive())) {
                        home = p;
                        break;
                    }
                }
                if (startAt)
                    startAt->tryGet(*this, name, fn);
                push(call(fn, Avm1Value(s->thisObject()), args, home));
                if (!obj.isNullish() && baseGone()) {
                f.returnValue = Avm1Value();
                return Exit::Return;
            }
                break;
            }
            Avm1Value fn = getMember(obj, name);
            Avm1Object* home = nullptr;
            if (o) {
                int guard = 0;
                for (Avm1Object* p = o; p && guard < 256; p = p->proto(), ++guard)
                    if (p->findOwn(name, caseSensitive())) {
                        home = p;
                        break;
                    }
            }
            push(call(fn, obj, args, home));
            if (!obj.isNullish() && baseGone()) {
                f.returnValue = Avm1Value();
                return Exit::Return;
            }
            break;
        }
        case 0x40: {  // NewObject
            std::string name = toString(pop());
            std::vector<Avm1Value> args;
            popArgs(args);
            if (baseGone()) {
                f.returnValue = Avm1Value();
                return Exit::Return;
            }
            Avm1Value ctor = getVariableIn(f, name);
            push(construct(ctor, args));
            if (baseGone()) {
                f.returnValue = Avm1Value();
                return Exit::Return;
            }
            break;
        }
        case 0x53: {  // NewMethod
            Avm1Value nameV = pop();
            Avm1Value obj = pop();
            std::vector<Avm1Value> args;
            popArgs(args);
            std::string name = nameV.isUndefined() ? std::string() : toString(nameV);
            if (!obj.isNullish()) {
                if (baseGone()) {
                f.returnValue = Avm1Value();
                return Exit::Return;
            }
            }
            Avm1Value ctor = name.empty() ? obj : getMember(obj, name);
            push(construct(ctor, args));
            if (!obj.isNullish() && baseGone()) {
                f.returnValue = Avm1Value();
                return Exit::Return;
            }
            break;
        }
        case 0x45: {  // TargetPath
            Avm1Value v = pop();
            Avm1Object* o = v.asObject();
            if (o && isClipKind(o))
                push(Avm1Value(targetPath(o)));
            else
                push(Avm1Value());
            break;
        }
        case 0x94: {  // With
            if (len < 2)
                break;
            uint16_t size = u16(d);
            Avm1Value ov = pop();
            Avm1Object* o = toObject(ov);
            size_t blockEnd = std::min(next + size, bytes.size());
            if (!o) {
                next = blockEnd;
                break;
            }
            auto saved = f.scope;
            f.scope = std::make_shared<Avm1Scope>(Avm1Scope{o, saved});
            size_t jt = 0;
            Exit e;
            try {
                e = execute(f, next, blockEnd, jt);
            } catch (...) {
                f.scope = saved;
                throw;
            }
            f.scope = saved;
            if (e == Exit::Return)
                return e;
            if (e == Exit::Jump) {
                if (jt < start || jt > end) {
                    jumpTarget = jt;
                    return e;
                }
                next = jt;
            } else {
                next = blockEnd;
            }
            break;
        }

        // --- SWF 6 and 7
        case 0x54: {  // InstanceOf
            Avm1Value ctor = pop();
            Avm1Value v = pop();
            push(Avm1Value(instanceOf(v, ctor.asObject())));
            break;
        }
        case 0x69: {  // Extends
            Avm1Value superClass = pop();
            Avm1Value subClass = pop();
            Avm1Object* sub = subClass.asObject();
            Avm1Object* sup = superClass.asObject();
            if (!sub || !sup)
                break;
            Avm1Object* proto = make<Avm1Object>(sup->get(*this, "prototype").asObject());
            proto->defineValue("__constructor__", superClass, kAvm1DontEnum);
            sub->set(*this, "prototype", Avm1Value(proto));
            break;
        }
        case 0x2B: {  // CastOp
            Avm1Value v = pop();
            Avm1Value ctor = pop();
            push(instanceOf(v, ctor.asObject()) ? v : Avm1Value::null());
            break;
        }
        case 0x2C: {  // ImplementsOp
            Avm1Value ctor = pop();
            std::vector<Avm1Value> ifaces;
            popArgs(ifaces);
            Avm1Object* c = ctor.asObject();
            if (!c)
                break;
            Avm1Object* proto = c->get(*this, "prototype").asObject();
            if (!proto)
                break;
            std::vector<Avm1Object*> objs;
            for (auto& i : ifaces)
                if (Avm1Object* io = i.asObject())
                    objs.push_back(io);
            proto->setInterfaces(std::move(objs));
            break;
        }
        case 0x2A: {  // Throw
            Avm1Value v = pop();
            throw Avm1Thrown{v};
        }
        case 0x8F: {  // Try
            if (len < 7)
                break;
            uint8_t flags = d[0];
            uint16_t trySize = u16(d + 1);
            uint16_t catchSize = u16(d + 3);
            uint16_t finallySize = u16(d + 5);
            const uint8_t* p = d + 7;
            bool catchInReg = flags & 4;
            std::string catchName;
            uint8_t catchReg = 0;
            if (catchInReg) {
                if (p < dEnd)
                    catchReg = *p;
            } else {
                catchName = cstr(p, dEnd, f.version);
            }
            size_t tryStart = next;
            size_t catchStart = std::min(tryStart + trySize, bytes.size());
            size_t finallyStart = std::min(catchStart + catchSize, bytes.size());
            size_t after = std::min(finallyStart + finallySize, bytes.size());
            bool hasCatch = flags & 1;
            bool hasFinally = flags & 2;

            Exit outcome = Exit::End;
            size_t jt = 0;
            bool pendingThrow = false;
            Avm1Value thrown;
            size_t stackDepth = stack_.size();
            try {
                outcome = execute(f, tryStart, catchStart, jt);
            } catch (Avm1Thrown& t) {
                if (stack_.size() > stackDepth)
                    stack_.resize(stackDepth);
                if (hasCatch) {
                    if (catchInReg) {
                        if (Avm1Value* slot = reg(catchReg))
                            *slot = t.value;
                    } else if (f.activation) {
                        f.activation->defineValue(catchName, t.value);
                    } else {
                        setVariableIn(f, catchName, t.value);
                    }
                    try {
                        outcome = execute(f, catchStart, finallyStart, jt);
                    } catch (Avm1Thrown& t2) {
                        if (!hasFinally)
                            throw;
                        pendingThrow = true;
                        thrown = t2.value;
                    }
                } else {
                    pendingThrow = true;
                    thrown = t.value;
                }
            }
            if (hasFinally) {
                Avm1Value savedReturn = f.returnValue;
                size_t fjt = 0;
                Exit fe = execute(f, finallyStart, after, fjt);
                if (fe == Exit::Return)
                    return fe;
                if (fe == Exit::Jump) {
                    if (fjt < start || fjt > end) {
                        jumpTarget = fjt;
                        return fe;
                    }
                    next = fjt;
                    break;
                }
                f.returnValue = savedReturn;
            }
            if (pendingThrow)
                throw Avm1Thrown{thrown};
            if (outcome == Exit::Return)
                return outcome;
            if (outcome == Exit::Jump) {
                if (jt < start || jt > end) {
                    jumpTarget = jt;
                    return outcome;
                }
                next = jt;
            } else {
                next = after;
            }
            break;
        }
        case 0x89:  // StrictMode: no effect in the player
            break;
        default:
            // Unknown actions are skipped by their length.
            break;
        }
        pc = next;
    }
    if (pc > end) {
        jumpTarget = pc;
        return Exit::Jump;
    }
    return Exit::End;
}

}  // namespace player
