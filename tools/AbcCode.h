#pragma once
// The code of one AVM2 method body, written one instruction at a time by name
// (tools/AbcAssembler.h explains the whole builder). Operands are written in
// their encodings: u30 indices and counts, u8 for pushbyte and getscopeobject,
// s24 branch offsets from labels placed with mark() (label() is the
// instruction of that name), and lookupswitch offsets from the switch's own
// start. Calls that take a value (pushstring("hi"), pushint(7),
// findpropstrict("trace")) add it to the file's pools; calls that take a
// multiname also take its index, and op(0x2C, {index}) writes any instruction
// with pool indices as given.
//
// The text form takes one instruction a line, with its operands separated by
// commas or spaces; "name:" places a label and ";" or "//" starts a comment:
//
//     getlocal0            ; names may drop their underscores
//     pushscope
//     pushbyte -3
//     loop:
//     increment_i
//     dup
//     iflt loop            ; a label
//     pushstring "a \"b\"\n"
//     findpropstrict flash.utils::getTimer   ; a QName in a package namespace
//     callproperty "trace", 1                ; the same, quoted
//     getproperty #4                         ; a pool index as it is
//     lookupswitch dflt, case0, case1
//
// Numbers are decimal or 0x hex; pushdouble also takes NaN, Infinity and
// -Infinity. Text it cannot read throws std::invalid_argument naming the line.

#include "tools/AbcOpcode.h"

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace swfwriter {

class AbcAssembler;

// Declarations of the instruction calls by operand shape.
#define KELVANE_ABC_DECLARE_None(m) AbcCode& m();
#define KELVANE_ABC_DECLARE_Index(m) AbcCode& m(uint32_t index);
#define KELVANE_ABC_DECLARE_Local(m) AbcCode& m(uint32_t reg);
#define KELVANE_ABC_DECLARE_Count(m) AbcCode& m(uint32_t argc);
#define KELVANE_ABC_DECLARE_Name(m) \
    AbcCode& m(uint32_t multiname); \
    AbcCode& m(std::string_view qualifiedName);
#define KELVANE_ABC_DECLARE_NameCount(m)              \
    AbcCode& m(uint32_t multiname, uint32_t argc); \
    AbcCode& m(std::string_view qualifiedName, uint32_t argc);
#define KELVANE_ABC_DECLARE_IndexCount(m) AbcCode& m(uint32_t index, uint32_t argc);
#define KELVANE_ABC_DECLARE_LocalLocal(m) AbcCode& m(uint32_t objectReg, uint32_t indexReg);
#define KELVANE_ABC_DECLARE_Byte(m) AbcCode& m(int value);
#define KELVANE_ABC_DECLARE_Short(m) AbcCode& m(int32_t value);
#define KELVANE_ABC_DECLARE_String(m) AbcCode& m(std::string_view text);
#define KELVANE_ABC_DECLARE_Int(m) AbcCode& m(int32_t value);
#define KELVANE_ABC_DECLARE_Uint(m) AbcCode& m(uint32_t value);
#define KELVANE_ABC_DECLARE_Double(m) AbcCode& m(double value);
#define KELVANE_ABC_DECLARE_Branch(m) AbcCode& m(std::string_view label);
#define KELVANE_ABC_DECLARE_Switch(m) AbcCode& m(std::string_view defaultLabel, const std::vector<std::string>& cases);
#define KELVANE_ABC_DECLARE_Debug(m) AbcCode& m(uint8_t type, uint32_t name, uint8_t reg, uint32_t extra);

/// One method's instructions, labels and exception ranges.
class AbcCode {
public:
    /// Code whose values and names go into the pools of `abc`.
    explicit AbcCode(AbcAssembler& abc);

    AbcAssembler& abc() const { return *abc_; }

    // One call per instruction, named as the instruction set names them.
#define KELVANE_ABC_DECLARE(method, byte, shape, pops, pushes, fx) KELVANE_ABC_DECLARE_##shape(method)
    KELVANE_ABC_OPCODES(KELVANE_ABC_DECLARE)
#undef KELVANE_ABC_DECLARE

    /// Places `label` at the next instruction; branches to it may come before or after.
    AbcCode& mark(std::string_view label);
    /// Any byte followed by u30 operands, as given. A byte of the instruction
    /// set counts in max_stack as that instruction does; others count as nothing.
    AbcCode& op(uint8_t code, std::initializer_list<uint32_t> u30Operands = {});
    /// Bytes as they are; they count as one instruction that does nothing.
    AbcCode& bytes(const std::vector<uint8_t>& raw);
    /// An exception range [from, to) handled at `target`; `type` and `varName`
    /// are multinames (0: any type, no name).
    AbcCode& exception(std::string_view from, std::string_view to, std::string_view target, uint32_t type = 0,
        uint32_t varName = 0);
    /// Appends the instructions of the text form (see the top of this file).
    AbcCode& text(std::string_view source);

    /// trace(text): findpropstrict trace, pushstring, callpropvoid trace 1.
    AbcCode& trace(std::string_view text);
    /// trace() of the value on top of the stack (it is swapped under the receiver).
    AbcCode& traceTop();

    /// Code bytes written so far.
    size_t size() const { return out_.size(); }

    /// One exception_info with its offsets resolved.
    struct Exception {
        uint32_t from = 0, to = 0, target = 0, type = 0, varName = 0;
    };
    /// The finished code and what it needs of its body.
    struct Assembled {
        std::vector<uint8_t> code;
        std::vector<Exception> exceptions;
        uint32_t maxStack = 0;    // deepest operand stack on any path
        uint32_t scopeDepth = 0;  // deepest scope stack above the body's initial depth
        uint32_t registers = 0;   // highest local register used, plus one
    };
    /// Resolves the labels and follows every path from the start and from each
    /// handler. Throws std::invalid_argument for a label that is not placed.
    Assembled assemble() const;

private:
    struct Instruction {
        size_t offset = 0;
        uint8_t code = 0;
        bool raw = false;  // bytes(): no known meaning
        std::vector<uint32_t> operands;
        std::vector<std::string> targets;
    };
    struct Fixup {
        size_t at = 0;    // where the s24 goes
        size_t base = 0;  // the offset it counts from
        std::string label;
    };
    struct Range {
        std::string from, to, target;
        uint32_t type = 0, varName = 0;
    };

    AbcAssembler* abc_;
    std::vector<uint8_t> out_;
    std::vector<Instruction> instructions_;
    std::vector<Fixup> fixups_;
    std::map<std::string, size_t, std::less<>> labels_;
    std::vector<Range> ranges_;

    AbcCode& emit(uint8_t code, std::initializer_list<uint32_t> u30Operands);
    AbcCode& emitByte(uint8_t code, uint8_t value);
    AbcCode& emitBranch(uint8_t code, std::string_view label);
    AbcCode& emitSwitch(std::string_view defaultLabel, const std::vector<std::string>& cases);
    AbcCode& emitDebug(uint8_t type, uint32_t name, uint8_t reg, uint32_t extra);
    size_t labelOffset(const std::string& label) const;
    void textLine(std::string_view line, int lineNumber);
};

#undef KELVANE_ABC_DECLARE_None
#undef KELVANE_ABC_DECLARE_Index
#undef KELVANE_ABC_DECLARE_Local
#undef KELVANE_ABC_DECLARE_Count
#undef KELVANE_ABC_DECLARE_Name
#undef KELVANE_ABC_DECLARE_NameCount
#undef KELVANE_ABC_DECLARE_IndexCount
#undef KELVANE_ABC_DECLARE_LocalLocal
#undef KELVANE_ABC_DECLARE_Byte
#undef KELVANE_ABC_DECLARE_Short
#undef KELVANE_ABC_DECLARE_String
#undef KELVANE_ABC_DECLARE_Int
#undef KELVANE_ABC_DECLARE_Uint
#undef KELVANE_ABC_DECLARE_Double
#undef KELVANE_ABC_DECLARE_Branch
#undef KELVANE_ABC_DECLARE_Switch
#undef KELVANE_ABC_DECLARE_Debug

}  // namespace swfwriter
