/*
 * Turns instruction calls into ABC byte code while keeping a parallel record of the same
 * instructions for analysis. The calls append bytes to out_ at once and put their constants into
 * the assembler's pools; labels are kept by name, so a branch may come before the place it jumps
 * to. assemble() then fills in the offsets on a copy of the bytes, resolves the exception ranges,
 * and walks the record to find the register, stack and scope limits. Labels in use must be placed
 * before that, and the assembler must outlive this object, which keeps a pointer to it.
 */
#include "tools/AbcCode.h"

#include "tools/AbcAssembler.h"

#include <algorithm>
#include <stdexcept>

namespace swfwriter {

// Definitions of the instruction calls by operand shape: each writes its byte
// and operands through one of the emitters.
#define KELVANE_ABC_DEFINE_None(m, byte) \
    AbcCode& AbcCode::m() { return emit(byte, {}); }
#define KELVANE_ABC_DEFINE_Index(m, byte) \
    AbcCode& AbcCode::m(uint32_t index) { return emit(byte, { index }); }
#define KELVANE_ABC_DEFINE_Local(m, byte) \
    AbcCode& AbcCode::m(uint32_t reg) { return emit(byte, { reg }); }
#define KELVANE_ABC_DEFINE_Count(m, byte) \
    AbcCode& AbcCode::m(uint32_t argc) { return emit(byte, { argc }); }
// The string form adds the name to the pools at the time of the call, so the entry stays in the
// assembler even if this code never becomes a body.
#define KELVANE_ABC_DEFINE_Name(m, byte)                                                   \
    AbcCode& AbcCode::m(uint32_t multiname) { return emit(byte, { multiname }); }          \
    AbcCode& AbcCode::m(std::string_view qualifiedName)                                    \
    {                                                                                      \
        return emit(byte, { abc_->qname(qualifiedName) });                                 \
    }
#define KELVANE_ABC_DEFINE_NameCount(m, byte)                                              \
    AbcCode& AbcCode::m(uint32_t multiname, uint32_t argc) { return emit(byte, { multiname, argc }); } \
    AbcCode& AbcCode::m(std::string_view qualifiedName, uint32_t argc)                     \
    {                                                                                      \
        return emit(byte, { abc_->qname(qualifiedName), argc });                           \
    }
#define KELVANE_ABC_DEFINE_IndexCount(m, byte) \
    AbcCode& AbcCode::m(uint32_t index, uint32_t argc) { return emit(byte, { index, argc }); }
#define KELVANE_ABC_DEFINE_LocalLocal(m, byte) \
    AbcCode& AbcCode::m(uint32_t objectReg, uint32_t indexReg) { return emit(byte, { objectReg, indexReg }); }
// The operand is a single raw byte, not a u30, which would spend two bytes on values from 128.
// Masking keeps the low 8 bits: -1 is stored as 0xFF and 300 as 44.
#define KELVANE_ABC_DEFINE_Byte(m, byte) \
    AbcCode& AbcCode::m(int value) { return emitByte(byte, static_cast<uint8_t>(value & 0xFF)); }
// pushshort: the value's low 30 bits, so that it reads back the same whether
// the reader sign-extends from 16 or from 30 bits.
#define KELVANE_ABC_DEFINE_Short(m, byte) \
    AbcCode& AbcCode::m(int32_t value) { return emit(byte, { static_cast<uint32_t>(value) & 0x3FFFFFFFu }); }
#define KELVANE_ABC_DEFINE_String(m, byte) \
    AbcCode& AbcCode::m(std::string_view text) { return emit(byte, { abc_->string(text) }); }
#define KELVANE_ABC_DEFINE_Int(m, byte) \
    AbcCode& AbcCode::m(int32_t value) { return emit(byte, { abc_->integer(value) }); }
#define KELVANE_ABC_DEFINE_Uint(m, byte) \
    AbcCode& AbcCode::m(uint32_t value) { return emit(byte, { abc_->uinteger(value) }); }
#define KELVANE_ABC_DEFINE_Double(m, byte) \
    AbcCode& AbcCode::m(double value) { return emit(byte, { abc_->number(value) }); }
#define KELVANE_ABC_DEFINE_Branch(m, byte) \
    AbcCode& AbcCode::m(std::string_view label) { return emitBranch(byte, label); }
// The byte parameter goes unused, as emitSwitch() writes 0x1B itself; emitDebug() does the same
// with 0xEF.
#define KELVANE_ABC_DEFINE_Switch(m, byte)                                                         \
    AbcCode& AbcCode::m(std::string_view defaultLabel, const std::vector<std::string>& cases)     \
    {                                                                                              \
        return emitSwitch(defaultLabel, cases);                                                    \
    }
#define KELVANE_ABC_DEFINE_Debug(m, byte)                                      \
    AbcCode& AbcCode::m(uint8_t type, uint32_t name, uint8_t reg, uint32_t extra) \
    {                                                                          \
        return emitDebug(type, name, reg, extra);                              \
    }

// Pastes the shape onto the macro prefix, so shape Local expands through KELVANE_ABC_DEFINE_Local;
// a new shape in the opcode table needs a macro of that name above.
#define KELVANE_ABC_DEFINE(method, byte, shape, pops, pushes, fx) KELVANE_ABC_DEFINE_##shape(method, byte)
KELVANE_ABC_OPCODES(KELVANE_ABC_DEFINE)
#undef KELVANE_ABC_DEFINE

AbcCode::AbcCode(AbcAssembler& abc)
    : abc_(&abc)
{
}

// The offset is taken before the opcode is written, since assemble() finds branch targets by an
// instruction's first byte. Operands are also stored as numbers, so the later walk reads argument
// counts and registers without parsing out_.
AbcCode& AbcCode::emit(uint8_t code, std::initializer_list<uint32_t> u30Operands)
{
    Instruction ins;
    ins.offset = out_.size();
    ins.code = code;
    ins.operands = u30Operands;
    out_.push_back(code);
    for (uint32_t v : u30Operands)
        AbcAssembler::writeU30(out_, v);
    instructions_.push_back(std::move(ins));
    return *this;
}

AbcCode& AbcCode::emitByte(uint8_t code, uint8_t value)
{
    Instruction ins;
    ins.offset = out_.size();
    ins.code = code;
    ins.operands = { value };
    out_.push_back(code);
    out_.push_back(value);
    instructions_.push_back(std::move(ins));
    return *this;
}

// Writes a zero offset and leaves a fixup. An offset takes three bytes whatever its value, so
// filling it in later moves no other code. A branch at 10 has its offset in bytes 11 to 13 and its
// base at 14: a label at 20 gives 6, one at 4 gives -10.
AbcCode& AbcCode::emitBranch(uint8_t code, std::string_view label)
{
    Instruction ins;
    ins.offset = out_.size();
    ins.code = code;
    ins.targets = { std::string(label) };
    out_.push_back(code);
    // Branch offsets count from the end of the instruction.
    fixups_.push_back({ out_.size(), ins.offset + 4, std::string(label) });
    AbcAssembler::writeS24(out_, 0);
    instructions_.push_back(std::move(ins));
    return *this;
}

AbcCode& AbcCode::emitSwitch(std::string_view defaultLabel, const std::vector<std::string>& cases)
{
    Instruction ins;
    ins.offset = out_.size();
    ins.code = 0x1B;
    ins.targets.push_back(std::string(defaultLabel));
    ins.targets.insert(ins.targets.end(), cases.begin(), cases.end());
    out_.push_back(0x1B);
    // lookupswitch offsets count from the switch's own first byte; the case
    // count is written less one, so a switch always has one case at least.
    fixups_.push_back({ out_.size(), ins.offset, std::string(defaultLabel) });
    AbcAssembler::writeS24(out_, 0);
    AbcAssembler::writeU30(out_, cases.empty() ? 0 : static_cast<uint32_t>(cases.size() - 1));
    // The base is the same for each case, wherever its entry stands in the table: for a switch at
    // 10, a case label at 30 gives 20.
    for (const std::string& c : cases) {
        fixups_.push_back({ out_.size(), ins.offset, c });
        AbcAssembler::writeS24(out_, 0);
    }
    instructions_.push_back(std::move(ins));
    return *this;
}

// type and reg are plain bytes while name and extra are u30, so emit() cannot write this shape.
// assemble() reads the register from position 2 of the operands, so their order matters.
AbcCode& AbcCode::emitDebug(uint8_t type, uint32_t name, uint8_t reg, uint32_t extra)
{
    Instruction ins;
    ins.offset = out_.size();
    ins.code = 0xEF;
    ins.operands = { type, name, reg, extra };
    out_.push_back(0xEF);
    out_.push_back(type);
    AbcAssembler::writeU30(out_, name);
    out_.push_back(reg);
    AbcAssembler::writeU30(out_, extra);
    instructions_.push_back(std::move(ins));
    return *this;
}

// A label names the offset of whatever is written next and emits no byte. Placed after the last
// instruction it equals the code's length, which can serve as the end of an exception range.
AbcCode& AbcCode::mark(std::string_view label)
{
    if (labels_.find(label) != labels_.end())
        throw std::invalid_argument("label placed twice: " + std::string(label));
    labels_.emplace(std::string(label), out_.size());
    return *this;
}

// A branch written this way records no target label, so the depth walk follows no jump from it.
AbcCode& AbcCode::op(uint8_t code, std::initializer_list<uint32_t> u30Operands)
{
    return emit(code, u30Operands);
}

// The bytes count as one instruction of unknown effect: assemble() finds no registers in them,
// leaves the depths unchanged and goes on to what follows. If they use stack, scopes or locals
// beyond the computed limits, give the limits in AbcBodyOptions.
AbcCode& AbcCode::bytes(const std::vector<uint8_t>& raw)
{
    Instruction ins;
    ins.offset = out_.size();
    ins.raw = true;
    out_.insert(out_.end(), raw.begin(), raw.end());
    instructions_.push_back(std::move(ins));
    return *this;
}

// The labels are looked up in assemble(), so a range can be declared before they are placed.
AbcCode& AbcCode::exception(std::string_view from, std::string_view to, std::string_view target, uint32_t type,
    uint32_t varName)
{
    ranges_.push_back({ std::string(from), std::string(to), std::string(target), type, varName });
    return *this;
}

// Leaves the stack as it was: findpropstrict pushes the object that holds trace, pushstring the
// text, and callpropvoid takes both and pushes no result.
AbcCode& AbcCode::trace(std::string_view text)
{
    const uint32_t traceName = abc_->qname("trace");
    return findpropstrict(traceName).pushstring(text).callpropvoid(traceName, 1);
}

// Consumes the value on top of the stack. [v] becomes [v, object], and swap makes it [object, v],
// the order callpropvoid needs, so one more slot is used above the value.
AbcCode& AbcCode::traceTop()
{
    const uint32_t traceName = abc_->qname("trace");
    return findpropstrict(traceName).swap().callpropvoid(traceName, 1);
}

// Fixups and exception ranges both resolve through here, so a misspelt label stops the assembly
// instead of leaving a zero offset in the code.
size_t AbcCode::labelOffset(const std::string& label) const
{
    auto it = labels_.find(label);
    if (it == labels_.end())
        throw std::invalid_argument("label not placed: " + label);
    return it->second;
}

// Patches a copy and leaves out_ alone, so it can be called again after more code is added.
AbcCode::Assembled AbcCode::assemble() const
{
    Assembled result;
    result.code = out_;
    for (const Fixup& f : fixups_) {
        // Subtracted as signed numbers, because a backward branch gives a negative distance.
        const int64_t delta = static_cast<int64_t>(labelOffset(f.label)) - static_cast<int64_t>(f.base);
        Bytes s24;
        AbcAssembler::writeS24(s24, static_cast<int32_t>(delta));
        std::copy(s24.begin(), s24.end(), result.code.begin() + static_cast<std::ptrdiff_t>(f.at));
    }
    for (const Range& r : ranges_) {
        result.exceptions.push_back({ static_cast<uint32_t>(labelOffset(r.from)),
            static_cast<uint32_t>(labelOffset(r.to)), static_cast<uint32_t>(labelOffset(r.target)), r.type,
            r.varName });
    }

    // Registers: every local an instruction names, reachable or not.
    uint32_t registers = 0;
    // Registers count from 0, so naming register 5 means six locals. Parameters the code never
    // names are not counted here.
    auto useRegister = [&](uint32_t r) { registers = std::max(registers, r + 1); };
    for (const Instruction& ins : instructions_) {
        if (ins.raw)
            continue;
        const AbcOpcode* op = AbcOpcode::byCode(ins.code);
        // These one-byte forms carry the register in the opcode and have no operand to read: 0xD6
        // & 3 is 2, which makes three locals.
        if (ins.code >= 0xD0 && ins.code <= 0xD7)
            useRegister(ins.code & 3u);
        else if (op && (op->operands == AbcOperands::Local || op->operands == AbcOperands::LocalLocal)) {
            for (uint32_t r : ins.operands)
                useRegister(r);
        } else if (ins.code == 0xEF && ins.operands.size() == 4)
            useRegister(ins.operands[2]);
    }
    result.registers = registers;

    // Stack and scope depths along every path: each instruction is taken with
    // the depths of the first path that reaches it, as for valid code all
    // paths agree. Handlers start with the thrown value and no scopes.
    std::map<size_t, size_t> at;  // offset -> instruction
    // An empty bytes() shares its offset with the instruction after it; emplace keeps the earlier
    // index, and the walk falls through from there.
    for (size_t i = 0; i < instructions_.size(); ++i)
        at.emplace(instructions_[i].offset, i);
    struct State {
        size_t index;
        int64_t stack, scope;
    };
    // Taken from the back, so handlers are walked before the entry point, and a fall-through
    // before the branch targets of the same instruction.
    std::vector<State> work;
    std::vector<bool> seen(instructions_.size(), false);
    if (!instructions_.empty())
        work.push_back({ 0, 0, 0 });
    for (const Exception& e : result.exceptions) {
        auto it = at.find(e.target);
        if (it != at.end())
            work.push_back({ it->second, 1, 0 });
    }
    int64_t maxStack = 0, maxScope = 0;
    // The walk measures the depth after an instruction, so a handler's starting value must be
    // counted here: a handler consisting of a pop would otherwise show a depth of 0.
    for (const State& s : work)
        maxStack = std::max(maxStack, s.stack);
    while (!work.empty()) {
        State s = work.back();
        work.pop_back();
        // Skipping visited instructions is what ends the walk on loops. Code that no path reaches
        // adds nothing to the depths.
        if (s.index >= instructions_.size() || seen[s.index])
            continue;
        seen[s.index] = true;
        const Instruction& ins = instructions_[s.index];
        const AbcOpcode* op = ins.raw ? nullptr : AbcOpcode::byCode(ins.code);
        int64_t stack = s.stack, scope = s.scope;
        bool ends = false;
        if (op) {
            int64_t pops = op->pops;
            // The count is the last operand and the multiname the first, in the order emit() was
            // given them. With argc 2, Args adds 2 pops and Pairs 4; a MultinameL adds one more
            // for the name held on the stack.
            const uint32_t argc = ins.operands.empty() ? 0 : ins.operands.back();
            if (op->effects & abcfx::Args)
                pops += argc;
            if (op->effects & abcfx::Pairs)
                pops += 2 * static_cast<int64_t>(argc);
            if ((op->effects & abcfx::RtName) && !ins.operands.empty())
                pops += abc_->runtimeParts(ins.operands.front());
            // The floor of 0 keeps an underflow in invalid code from lowering the depths counted
            // after it: at depth 1, 3 pops and 1 push leave 1, not -1.
            stack = std::max<int64_t>(0, stack - pops) + op->pushes;
            if (op->effects & abcfx::PushScope)
                ++scope;
            if (op->effects & abcfx::PopScope)
                scope = std::max<int64_t>(0, scope - 1);
            ends = (op->effects & abcfx::Ends) != 0;
        }
        maxStack = std::max(maxStack, stack);
        maxScope = std::max(maxScope, scope);
        // Targets start with the depths after this instruction's own pops, so a condition that a
        // branch consumed is already gone there. A label at the very end of the code matches no
        // instruction and is passed over.
        for (const std::string& t : ins.targets) {
            auto it = at.find(labelOffset(t));
            if (it != at.end())
                work.push_back({ it->second, stack, scope });
        }
        if (!ends)
            work.push_back({ s.index + 1, stack, scope });
    }
    result.maxStack = static_cast<uint32_t>(maxStack);
    result.scopeDepth = static_cast<uint32_t>(maxScope);
    return result;
}

}  // namespace swfwriter
