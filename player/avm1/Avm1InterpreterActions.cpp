// The action loop of the ActionScript 1/2 machine: reads each action of SWF 3-8
// and hands it to the family that runs it (the Avm1Interpreter*Actions.cpp files).
#include "player/avm1/Avm1Action.h"
#include "player/avm1/Avm1ClipObject.h"
#include "player/avm1/Avm1Frame.h"
#include "player/avm1/Avm1Interpreter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

namespace player {

namespace {

enum class Family : uint8_t { None, Timeline, Stack, Variable, Object, Control };

// The family of each action code; what no family knows is skipped by its length
// (StrictMode, 0x89, too: it has no effect in the player).
constexpr std::array<Family, 256> kFamilies = [] {
    std::array<Family, 256> t{};
    auto put = [&t](Family family, std::initializer_list<uint8_t> ops) {
        for (uint8_t op : ops)
            t[op] = family;
    };
    // Playheads, tellTarget, getURL, frame calls, clips, dragging, trace, time, random.
    put(Family::Timeline, {0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x20, 0x24, 0x25, 0x26, 0x27, 0x28, 0x30, 0x34,
                           0x45, 0x81, 0x83, 0x8A, 0x8B, 0x8C, 0x8D, 0x9A, 0x9E, 0x9F});
    // Push, pop, registers, the constant pool, arithmetic, comparisons, strings, conversions.
    put(Family::Stack, {0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x17, 0x18, 0x21,
                        0x29, 0x31, 0x32, 0x33, 0x35, 0x36, 0x37, 0x3F, 0x44, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C,
                        0x4D, 0x50, 0x51, 0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x87, 0x88, 0x96});
    // Variables, properties by number, local definitions, deleting a name.
    put(Family::Variable, {0x1C, 0x1D, 0x22, 0x23, 0x3B, 0x3C, 0x41});
    // Members, literals, enumeration, instanceof, extends, casts, interfaces.
    put(Family::Object, {0x2B, 0x2C, 0x3A, 0x42, 0x43, 0x46, 0x4E, 0x4F, 0x54, 0x55, 0x69});
    // Jumps, calls, new, functions, return, with, throw, try.
    put(Family::Control, {0x2A, 0x3D, 0x3E, 0x40, 0x52, 0x53, 0x8E, 0x8F, 0x94, 0x99, 0x9B, 0x9D});
    return t;
}();

}  // namespace

Avm1Interpreter::Exit Avm1Interpreter::execute(Avm1Frame& f, size_t start, size_t end, size_t& jumpTarget)
{
    const std::vector<uint8_t>& bytes = f.code->bytes;
    const uint8_t* base = bytes.data();
    size_t pc = start;
    Avm1Action act(f, stack_, frames_);
    act.start = start;
    act.end = end;

    while (pc < end) {
        checkBudget();
        uint8_t op = base[pc];
        size_t len = 0;
        size_t dataPos = pc + 1;
        if (op >= 0x80) {
            if (pc + 3 > end)
                return Exit::End;
            len = avm1::u16(base + pc + 1);
            dataPos = pc + 3;
            if (dataPos + len > bytes.size())
                return Exit::End;
        }
        if (op == 0x00)  // End
            return Exit::End;
        act.op = op;
        act.data = base + dataPos;
        act.dataEnd = act.data + len;
        act.length = len;
        act.next = dataPos + len;

        Exit exit = Exit::Next;
        switch (kFamilies[op]) {
        case Family::Timeline: exit = timelineAction(act); break;
        case Family::Stack: exit = stackAction(act); break;
        case Family::Variable: exit = variableAction(act); break;
        case Family::Object: exit = objectAction(act); break;
        case Family::Control: exit = controlAction(act); break;
        case Family::None: break;
        }
        if (exit != Exit::Next) {
            if (exit == Exit::Jump)
                jumpTarget = act.jumpTarget;
            return exit;
        }
        pc = act.next;
    }
    if (pc > end) {
        jumpTarget = pc;
        return Exit::Jump;
    }
    return Exit::End;
}

void Avm1Interpreter::popArgs(Avm1Action& act, std::vector<Avm1Value>& args)
{
    double n = toNumber(act.pop());
    size_t count = std::isnan(n) || n <= 0 ? 0 : static_cast<size_t>(avm1::toUint32(n));
    count = std::min(count, stack_.size() > act.frame.stackBase ? stack_.size() - act.frame.stackBase : size_t(0));
    args.reserve(count);
    for (size_t i = 0; i < count; ++i)
        args.push_back(act.pop());
}

// Code whose own clip has left the stage stops at its next call or `new`
// of something on an object (a call on undefined is no call at all).
bool Avm1Interpreter::baseClipGone(const Avm1Frame& f)
{
    return f.baseClip && avm1::isClipKind(f.baseClip) && !Avm1ClipObject::isOnStage(f.baseClip);
}

// Timeline actions told to a missing clip act on the root of the movie. Once
// the told clip has left the stage they act on the code's own clip while that
// is there (else on nothing); code whose own clip is gone acts on the root.
Avm1Object* Avm1Interpreter::actionTarget(Avm1Frame& f)
{
    if (f.targetInvalid)
        return resolveTarget(f.baseClip, "_root");
    if (f.target && avm1::isClipKind(f.target) && !Avm1ClipObject::isOnStage(f.target))
        return f.baseClip && avm1::isClipKind(f.baseClip) && Avm1ClipObject::isOnStage(f.baseClip) ? f.baseClip : f.target;
    return liveTimeline(f);
}

// tellTarget of a missing clip: up to SWF 6 everything goes to the root; later
// movies keep their variables on their own timeline, the properties of the
// target read as undefined and timeline actions still reach the root.
void Avm1Interpreter::tellMissingTarget(Avm1Frame& f)
{
    if (f.version >= 7) {
        f.target = nullptr;
        f.targetInvalid = true;
    } else {
        f.target = resolveTarget(f.baseClip, "_root");
        f.targetInvalid = false;
    }
}

}  // namespace player
