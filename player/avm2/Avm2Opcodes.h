#pragma once
// The instruction set of the ActionScript virtual machine 2: opcode numbers
// as the ABC format stores them, how their operands are encoded, and the
// machine's own decoded forms (numbered from 0x100).

#include <cstdint>

namespace player::op {

enum : uint16_t {
    bkpt = 0x01, nop = 0x02, throw_ = 0x03, getsuper = 0x04, setsuper = 0x05, dxns = 0x06, dxnslate = 0x07,
    kill = 0x08, label = 0x09, ifnlt = 0x0C, ifnle = 0x0D, ifngt = 0x0E, ifnge = 0x0F, jump = 0x10,
    iftrue = 0x11, iffalse = 0x12, ifeq = 0x13, ifne = 0x14, iflt = 0x15, ifle = 0x16, ifgt = 0x17, ifge = 0x18,
    ifstricteq = 0x19, ifstrictne = 0x1A, lookupswitch = 0x1B, pushwith = 0x1C, popscope = 0x1D,
    nextname = 0x1E, hasnext = 0x1F, pushnull = 0x20, pushundefined = 0x21, nextvalue = 0x23,
    pushbyte = 0x24, pushshort = 0x25, pushtrue = 0x26, pushfalse = 0x27, pushnan = 0x28, pop = 0x29,
    dup = 0x2A, swap = 0x2B, pushstring = 0x2C, pushint = 0x2D, pushuint = 0x2E, pushdouble = 0x2F,
    pushscope = 0x30, pushnamespace = 0x31, hasnext2 = 0x32,
    li8 = 0x35, li16 = 0x36, li32 = 0x37, lf32 = 0x38, lf64 = 0x39, si8 = 0x3A, si16 = 0x3B, si32 = 0x3C,
    sf32 = 0x3D, sf64 = 0x3E,
    newfunction = 0x40, call = 0x41, construct = 0x42, callmethod = 0x43, callstatic = 0x44, callsuper = 0x45,
    callproperty = 0x46, returnvoid = 0x47, returnvalue = 0x48, constructsuper = 0x49, constructprop = 0x4A,
    callproplex = 0x4C, callsupervoid = 0x4E, callpropvoid = 0x4F, sxi1 = 0x50, sxi8 = 0x51, sxi16 = 0x52,
    applytype = 0x53, newobject = 0x55, newarray = 0x56, newactivation = 0x57, newclass = 0x58,
    getdescendants = 0x59, newcatch = 0x5A, findpropstrict = 0x5D, findproperty = 0x5E, finddef = 0x5F,
    getlex = 0x60, setproperty = 0x61, getlocal = 0x62, setlocal = 0x63, getglobalscope = 0x64,
    getscopeobject = 0x65, getproperty = 0x66, getouterscope = 0x67, initproperty = 0x68,
    deleteproperty = 0x6A, getslot = 0x6C, setslot = 0x6D, getglobalslot = 0x6E, setglobalslot = 0x6F,
    convert_s = 0x70, esc_xelem = 0x71, esc_xattr = 0x72, convert_i = 0x73, convert_u = 0x74,
    convert_d = 0x75, convert_b = 0x76, convert_o = 0x77, checkfilter = 0x78,
    coerce = 0x80, coerce_b = 0x81, coerce_a = 0x82, coerce_i = 0x83, coerce_d = 0x84, coerce_s = 0x85,
    astype = 0x86, astypelate = 0x87, coerce_u = 0x88, coerce_o = 0x89,
    negate = 0x90, increment = 0x91, inclocal = 0x92, decrement = 0x93, declocal = 0x94, typeof_ = 0x95,
    not_ = 0x96, bitnot = 0x97, add = 0xA0, subtract = 0xA1, multiply = 0xA2, divide = 0xA3, modulo = 0xA4,
    lshift = 0xA5, rshift = 0xA6, urshift = 0xA7, bitand_ = 0xA8, bitor_ = 0xA9, bitxor_ = 0xAA,
    equals = 0xAB, strictequals = 0xAC, lessthan = 0xAD, lessequals = 0xAE, greaterthan = 0xAF,
    greaterequals = 0xB0, instanceof = 0xB1, istype = 0xB2, istypelate = 0xB3, in = 0xB4,
    increment_i = 0xC0, decrement_i = 0xC1, inclocal_i = 0xC2, declocal_i = 0xC3, negate_i = 0xC4,
    add_i = 0xC5, subtract_i = 0xC6, multiply_i = 0xC7,
    getlocal0 = 0xD0, getlocal1 = 0xD1, getlocal2 = 0xD2, getlocal3 = 0xD3,
    setlocal0 = 0xD4, setlocal1 = 0xD5, setlocal2 = 0xD6, setlocal3 = 0xD7,
    debug = 0xEF, debugline = 0xF0, debugfile = 0xF1, bkptline = 0xF2, timestamp = 0xF3,

    // Decoded forms the machine adds.
    pushvalue_int = 0x100,  // a: the int
    pushvalue_double,       // p: the double
    badcode,                // never reached (unverified bytes)
    Count
};

/// How an opcode's operands are encoded in the ABC bytes.
enum class Operands : uint8_t {
    None,      // no operands
    U30,       // one u30
    U30U30,    // two u30
    U8,        // one byte
    S24,       // a branch offset
    Switch,    // lookupswitch
    Debug,     // u8, u30, u8, u30
    Invalid,   // not an instruction
};

/// The operand encoding of an ABC opcode.
Operands operandsOf(uint8_t opcode);
/// The opcode's name (for messages and dumps).
const char* nameOf(uint16_t opcode);

}  // namespace player::op
