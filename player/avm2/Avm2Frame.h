#pragma once
// The state of one running method as the interpreter's two halves share it:
// where its registers, scope stack and operands are on the machine's stack,
// the operand and instruction pointers, and the result once it returns.

#include "player/avm2/Avm2Value.h"

#include <cstdint>

namespace player {

class Avm2AbcUnit;
class Avm2Method;
class Avm2ScopeChain;
struct Avm2Code;
struct Avm2Instr;

struct Avm2Frame {
    Avm2Method* method = nullptr;
    Avm2AbcUnit* unit = nullptr;
    Avm2Code* code = nullptr;
    Avm2Value* regs = nullptr;
    Avm2Value* scopes = nullptr;
    uint8_t* withs = nullptr;
    Avm2Value* stack = nullptr;
    Avm2ScopeChain* outer = nullptr;
    uint32_t scopeDepth = 0;
    Avm2Value* sp = nullptr;
    const Avm2Instr* pc = nullptr;  // the instruction after the one running
    const Avm2Instr* instrs = nullptr;
    Avm2Value result;
};

}  // namespace player
