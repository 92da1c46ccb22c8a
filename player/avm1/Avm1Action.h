#pragma once
// One action of running code as the action loop hands it to the family that
// runs it (internal to the interpreter): where its data lies, where the loop
// goes on, and the frame's share of the machine's stack.

#include "player/avm1/Avm1Frame.h"
#include "player/avm1/Avm1Interpreter.h"
#include "player/avm1/Avm1Object.h"
#include "player/avm1/Avm1Value.h"

#include <cstdint>
#include <string>
#include <vector>

namespace player {

namespace avm1 {

/// Little-endian fields of action data.
inline uint16_t u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline int16_t s16(const uint8_t* p) { return static_cast<int16_t>(u16(p)); }
inline uint32_t u32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

/// Whether an object stands for a clip, button or text field (what timeline actions may target).
inline bool isClipKind(Avm1Object* o)
{
    if (!o)
        return false;
    Avm1Kind k = o->kind();
    return k == Avm1Kind::Clip || k == Avm1Kind::Button || k == Avm1Kind::TextField;
}

}  // namespace avm1

/// The action being run and its view of the running frame.
struct Avm1Action {
    Avm1Action(Avm1Frame& f, std::vector<Avm1Value>& s, const std::vector<Avm1Frame*>& running)
        : frame(f), stack(s), frames(running)
    {
    }

    Avm1Frame& frame;
    std::vector<Avm1Value>& stack;
    const std::vector<Avm1Frame*>& frames;  // every frame now running, the top-level block first
    uint8_t op = 0;
    const uint8_t* data = nullptr;  // the action's data (actions from 0x80 up have some)
    const uint8_t* dataEnd = nullptr;
    size_t length = 0;
    /// Where the loop goes on after the action (a jump moves it).
    size_t next = 0;
    /// The range of code the loop runs, and where a jump out of it lands.
    size_t start = 0, end = 0;
    size_t jumpTarget = 0;

    /// Takes the top value; the frame never reaches below its own share of the stack.
    Avm1Value pop()
    {
        if (stack.size() <= frame.stackBase)
            return {};
        Avm1Value v = std::move(stack.back());
        stack.pop_back();
        return v;
    }
    void push(Avm1Value v)
    {
        if (stack.size() > 1'000'000)
            throw Avm1Abort{"stack overflow"};
        stack.push_back(std::move(v));
    }
    /// A register; registers past a function's own count reach the registers of
    /// the top-level block that is running. nullptr when there is none.
    Avm1Value* reg(uint8_t r)
    {
        if (r < frame.regs.size())
            return &frame.regs[r];
        Avm1Frame* top = frames.empty() ? nullptr : frames.front();
        if (top && top != &frame && r < top->regs.size())
            return &top->regs[r];
        return nullptr;
    }
    /// Reads a zero-terminated string of the action's data; advances p past it.
    /// Movies before Flash 6 wrote their texts in the Windows Latin code page, not UTF-8.
    std::string text(const uint8_t*& p) const
    {
        const uint8_t* s = p;
        bool wide = false;
        for (; p < dataEnd && *p; ++p)
            wide = wide || *p >= 0x80;
        std::string out(reinterpret_cast<const char*>(s), static_cast<size_t>(p - s));
        if (p < dataEnd)
            ++p;
        return wide && frame.version <= 5 ? avm1::windows1252ToUtf8(out) : out;
    }
};

}  // namespace player
