#pragma once
// The AVM2 instruction set as the ABC assembler knows it: each instruction's
// byte, the shape of its operands and what it does to the operand and scope
// stacks, so that code can be written by name and max_stack computed.

#include <cstdint>
#include <string_view>

namespace swfwriter {

/// How an instruction's operands are laid out after its byte.
enum class AbcOperands : uint8_t {
    None,
    Index,       // u30: a pool, method, class, exception or slot index, or a line
    Local,       // u30: a local register
    Count,       // u30: an argument count
    Name,        // u30: a multiname index
    NameCount,   // u30 multiname, u30 argument count
    IndexCount,  // u30 method or disp_id, u30 argument count
    LocalLocal,  // u30 object register, u30 index register (hasnext2)
    Byte,        // u8 (pushbyte, getscopeobject)
    Short,       // u30 holding a sign-extended value (pushshort)
    String,      // u30 string index
    Int,         // u30 int pool index
    Uint,        // u30 uint pool index
    Double,      // u30 double pool index
    Branch,      // s24 offset from the end of the instruction
    Switch,      // s24 default, u30 case count - 1, s24 cases; offsets from the instruction's start
    Debug,       // u8 type, u30 string index, u8 register, u30 extra
};

/// What an instruction does beyond its fixed pops and pushes.
namespace abcfx {
enum : uint8_t {
    Args = 0x01,       // also pops its argument count
    Pairs = 0x02,      // also pops twice its argument count (newobject)
    RtName = 0x04,     // also pops the runtime parts of its multiname
    PushScope = 0x08,  // pushes one scope
    PopScope = 0x10,   // pops one scope
    Ends = 0x20,       // control does not fall through to the next instruction
};
}

// X(method, byte, operands, pops, pushes, effects): every instruction of the
// AVM2 set. `method` is the instruction's name, with a trailing underscore
// where the name is a C++ keyword or alternative token.
#define KELVANE_ABC_OPCODES(X)                                 \
    X(bkpt, 0x01, None, 0, 0, 0)                               \
    X(nop, 0x02, None, 0, 0, 0)                                \
    X(throw_, 0x03, None, 1, 0, abcfx::Ends)                   \
    X(getsuper, 0x04, Name, 1, 1, abcfx::RtName)               \
    X(setsuper, 0x05, Name, 2, 0, abcfx::RtName)               \
    X(dxns, 0x06, String, 0, 0, 0)                             \
    X(dxnslate, 0x07, None, 1, 0, 0)                           \
    X(kill, 0x08, Local, 0, 0, 0)                              \
    X(label, 0x09, None, 0, 0, 0)                              \
    X(ifnlt, 0x0C, Branch, 2, 0, 0)                            \
    X(ifnle, 0x0D, Branch, 2, 0, 0)                            \
    X(ifngt, 0x0E, Branch, 2, 0, 0)                            \
    X(ifnge, 0x0F, Branch, 2, 0, 0)                            \
    X(jump, 0x10, Branch, 0, 0, abcfx::Ends)                   \
    X(iftrue, 0x11, Branch, 1, 0, 0)                           \
    X(iffalse, 0x12, Branch, 1, 0, 0)                          \
    X(ifeq, 0x13, Branch, 2, 0, 0)                             \
    X(ifne, 0x14, Branch, 2, 0, 0)                             \
    X(iflt, 0x15, Branch, 2, 0, 0)                             \
    X(ifle, 0x16, Branch, 2, 0, 0)                             \
    X(ifgt, 0x17, Branch, 2, 0, 0)                             \
    X(ifge, 0x18, Branch, 2, 0, 0)                             \
    X(ifstricteq, 0x19, Branch, 2, 0, 0)                       \
    X(ifstrictne, 0x1A, Branch, 2, 0, 0)                       \
    X(lookupswitch, 0x1B, Switch, 1, 0, abcfx::Ends)           \
    X(pushwith, 0x1C, None, 1, 0, abcfx::PushScope)            \
    X(popscope, 0x1D, None, 0, 0, abcfx::PopScope)             \
    X(nextname, 0x1E, None, 2, 1, 0)                           \
    X(hasnext, 0x1F, None, 2, 1, 0)                            \
    X(pushnull, 0x20, None, 0, 1, 0)                           \
    X(pushundefined, 0x21, None, 0, 1, 0)                      \
    X(nextvalue, 0x23, None, 2, 1, 0)                          \
    X(pushbyte, 0x24, Byte, 0, 1, 0)                           \
    X(pushshort, 0x25, Short, 0, 1, 0)                         \
    X(pushtrue, 0x26, None, 0, 1, 0)                           \
    X(pushfalse, 0x27, None, 0, 1, 0)                          \
    X(pushnan, 0x28, None, 0, 1, 0)                            \
    X(pop, 0x29, None, 1, 0, 0)                                \
    X(dup, 0x2A, None, 1, 2, 0)                                \
    X(swap, 0x2B, None, 2, 2, 0)                               \
    X(pushstring, 0x2C, String, 0, 1, 0)                       \
    X(pushint, 0x2D, Int, 0, 1, 0)                             \
    X(pushuint, 0x2E, Uint, 0, 1, 0)                           \
    X(pushdouble, 0x2F, Double, 0, 1, 0)                       \
    X(pushscope, 0x30, None, 1, 0, abcfx::PushScope)           \
    X(pushnamespace, 0x31, Index, 0, 1, 0)                     \
    X(hasnext2, 0x32, LocalLocal, 0, 1, 0)                     \
    X(li8, 0x35, None, 1, 1, 0)                                \
    X(li16, 0x36, None, 1, 1, 0)                               \
    X(li32, 0x37, None, 1, 1, 0)                               \
    X(lf32, 0x38, None, 1, 1, 0)                               \
    X(lf64, 0x39, None, 1, 1, 0)                               \
    X(si8, 0x3A, None, 2, 0, 0)                                \
    X(si16, 0x3B, None, 2, 0, 0)                               \
    X(si32, 0x3C, None, 2, 0, 0)                               \
    X(sf32, 0x3D, None, 2, 0, 0)                               \
    X(sf64, 0x3E, None, 2, 0, 0)                               \
    X(newfunction, 0x40, Index, 0, 1, 0)                       \
    X(call, 0x41, Count, 2, 1, abcfx::Args)                    \
    X(construct, 0x42, Count, 1, 1, abcfx::Args)               \
    X(callmethod, 0x43, IndexCount, 1, 1, abcfx::Args)         \
    X(callstatic, 0x44, IndexCount, 1, 1, abcfx::Args)         \
    X(callsuper, 0x45, NameCount, 1, 1, abcfx::Args | abcfx::RtName)     \
    X(callproperty, 0x46, NameCount, 1, 1, abcfx::Args | abcfx::RtName)  \
    X(returnvoid, 0x47, None, 0, 0, abcfx::Ends)               \
    X(returnvalue, 0x48, None, 1, 0, abcfx::Ends)              \
    X(constructsuper, 0x49, Count, 1, 0, abcfx::Args)          \
    X(constructprop, 0x4A, NameCount, 1, 1, abcfx::Args | abcfx::RtName) \
    X(callproplex, 0x4C, NameCount, 1, 1, abcfx::Args | abcfx::RtName)   \
    X(callsupervoid, 0x4E, NameCount, 1, 0, abcfx::Args | abcfx::RtName) \
    X(callpropvoid, 0x4F, NameCount, 1, 0, abcfx::Args | abcfx::RtName)  \
    X(sxi1, 0x50, None, 1, 1, 0)                               \
    X(sxi8, 0x51, None, 1, 1, 0)                               \
    X(sxi16, 0x52, None, 1, 1, 0)                              \
    X(applytype, 0x53, Count, 1, 1, abcfx::Args)               \
    X(newobject, 0x55, Count, 0, 1, abcfx::Pairs)              \
    X(newarray, 0x56, Count, 0, 1, abcfx::Args)                \
    X(newactivation, 0x57, None, 0, 1, 0)                      \
    X(newclass, 0x58, Index, 1, 1, 0)                          \
    X(getdescendants, 0x59, Name, 1, 1, abcfx::RtName)         \
    X(newcatch, 0x5A, Index, 0, 1, 0)                          \
    X(findpropstrict, 0x5D, Name, 0, 1, abcfx::RtName)         \
    X(findproperty, 0x5E, Name, 0, 1, abcfx::RtName)           \
    X(finddef, 0x5F, Name, 0, 1, 0)                            \
    X(getlex, 0x60, Name, 0, 1, 0)                             \
    X(setproperty, 0x61, Name, 2, 0, abcfx::RtName)            \
    X(getlocal, 0x62, Local, 0, 1, 0)                          \
    X(setlocal, 0x63, Local, 1, 0, 0)                          \
    X(getglobalscope, 0x64, None, 0, 1, 0)                     \
    X(getscopeobject, 0x65, Byte, 0, 1, 0)                     \
    X(getproperty, 0x66, Name, 1, 1, abcfx::RtName)            \
    X(getouterscope, 0x67, Index, 0, 1, 0)                     \
    X(initproperty, 0x68, Name, 2, 0, abcfx::RtName)           \
    X(deleteproperty, 0x6A, Name, 1, 1, abcfx::RtName)         \
    X(getslot, 0x6C, Index, 1, 1, 0)                           \
    X(setslot, 0x6D, Index, 2, 0, 0)                           \
    X(getglobalslot, 0x6E, Index, 0, 1, 0)                     \
    X(setglobalslot, 0x6F, Index, 1, 0, 0)                     \
    X(convert_s, 0x70, None, 1, 1, 0)                          \
    X(esc_xelem, 0x71, None, 1, 1, 0)                          \
    X(esc_xattr, 0x72, None, 1, 1, 0)                          \
    X(convert_i, 0x73, None, 1, 1, 0)                          \
    X(convert_u, 0x74, None, 1, 1, 0)                          \
    X(convert_d, 0x75, None, 1, 1, 0)                          \
    X(convert_b, 0x76, None, 1, 1, 0)                          \
    X(convert_o, 0x77, None, 1, 1, 0)                          \
    X(checkfilter, 0x78, None, 1, 1, 0)                        \
    X(coerce, 0x80, Name, 1, 1, 0)                             \
    X(coerce_b, 0x81, None, 1, 1, 0)                           \
    X(coerce_a, 0x82, None, 1, 1, 0)                           \
    X(coerce_i, 0x83, None, 1, 1, 0)                           \
    X(coerce_d, 0x84, None, 1, 1, 0)                           \
    X(coerce_s, 0x85, None, 1, 1, 0)                           \
    X(astype, 0x86, Name, 1, 1, 0)                             \
    X(astypelate, 0x87, None, 2, 1, 0)                         \
    X(coerce_u, 0x88, None, 1, 1, 0)                           \
    X(coerce_o, 0x89, None, 1, 1, 0)                           \
    X(negate, 0x90, None, 1, 1, 0)                             \
    X(increment, 0x91, None, 1, 1, 0)                          \
    X(inclocal, 0x92, Local, 0, 0, 0)                          \
    X(decrement, 0x93, None, 1, 1, 0)                          \
    X(declocal, 0x94, Local, 0, 0, 0)                          \
    X(typeof_, 0x95, None, 1, 1, 0)                            \
    X(not_, 0x96, None, 1, 1, 0)                               \
    X(bitnot, 0x97, None, 1, 1, 0)                             \
    X(add, 0xA0, None, 2, 1, 0)                                \
    X(subtract, 0xA1, None, 2, 1, 0)                           \
    X(multiply, 0xA2, None, 2, 1, 0)                           \
    X(divide, 0xA3, None, 2, 1, 0)                             \
    X(modulo, 0xA4, None, 2, 1, 0)                             \
    X(lshift, 0xA5, None, 2, 1, 0)                             \
    X(rshift, 0xA6, None, 2, 1, 0)                             \
    X(urshift, 0xA7, None, 2, 1, 0)                            \
    X(bitand_, 0xA8, None, 2, 1, 0)                            \
    X(bitor_, 0xA9, None, 2, 1, 0)                             \
    X(bitxor, 0xAA, None, 2, 1, 0)                             \
    X(equals, 0xAB, None, 2, 1, 0)                             \
    X(strictequals, 0xAC, None, 2, 1, 0)                       \
    X(lessthan, 0xAD, None, 2, 1, 0)                           \
    X(lessequals, 0xAE, None, 2, 1, 0)                         \
    X(greaterthan, 0xAF, None, 2, 1, 0)                        \
    X(greaterequals, 0xB0, None, 2, 1, 0)                      \
    X(instanceof, 0xB1, None, 2, 1, 0)                         \
    X(istype, 0xB2, Name, 1, 1, 0)                             \
    X(istypelate, 0xB3, None, 2, 1, 0)                         \
    X(in, 0xB4, None, 2, 1, 0)                                 \
    X(increment_i, 0xC0, None, 1, 1, 0)                        \
    X(decrement_i, 0xC1, None, 1, 1, 0)                        \
    X(inclocal_i, 0xC2, Local, 0, 0, 0)                        \
    X(declocal_i, 0xC3, Local, 0, 0, 0)                        \
    X(negate_i, 0xC4, None, 1, 1, 0)                           \
    X(add_i, 0xC5, None, 2, 1, 0)                              \
    X(subtract_i, 0xC6, None, 2, 1, 0)                         \
    X(multiply_i, 0xC7, None, 2, 1, 0)                         \
    X(getlocal_0, 0xD0, None, 0, 1, 0)                         \
    X(getlocal_1, 0xD1, None, 0, 1, 0)                         \
    X(getlocal_2, 0xD2, None, 0, 1, 0)                         \
    X(getlocal_3, 0xD3, None, 0, 1, 0)                         \
    X(setlocal_0, 0xD4, None, 1, 0, 0)                         \
    X(setlocal_1, 0xD5, None, 1, 0, 0)                         \
    X(setlocal_2, 0xD6, None, 1, 0, 0)                         \
    X(setlocal_3, 0xD7, None, 1, 0, 0)                         \
    X(debug, 0xEF, Debug, 0, 0, 0)                             \
    X(debugline, 0xF0, Index, 0, 0, 0)                         \
    X(debugfile, 0xF1, String, 0, 0, 0)                        \
    X(bkptline, 0xF2, Index, 0, 0, 0)                          \
    X(timestamp, 0xF3, None, 0, 0, 0)

/// One instruction of the set.
struct AbcOpcode {
    std::string_view name;  // as the instruction set names it ("getlocal_0", "throw")
    uint8_t code = 0;
    AbcOperands operands = AbcOperands::None;
    uint8_t pops = 0, pushes = 0;
    uint8_t effects = 0;  // abcfx bits

    /// The instruction of byte `code`; null for a byte the set does not use.
    static const AbcOpcode* byCode(uint8_t code);
    /// The instruction named `name`; the name may also be written without its
    /// underscores ("getlocal0", "convertS"), in any case. Null when unknown.
    static const AbcOpcode* byName(std::string_view name);
    /// Every instruction, in byte order.
    static const AbcOpcode* all(size_t* count);
};

}  // namespace swfwriter
