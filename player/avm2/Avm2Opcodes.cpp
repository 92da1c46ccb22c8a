#include "player/avm2/Avm2Opcodes.h"

namespace player::op {

Operands operandsOf(uint8_t o)
{
    switch (o) {
    case bkpt: case nop: case throw_: case dxnslate: case label: case pushwith: case popscope:
    case nextname: case hasnext: case pushnull: case pushundefined: case nextvalue: case pushtrue:
    case pushfalse: case pushnan: case pop: case dup: case swap: case pushscope:
    case li8: case li16: case li32: case lf32: case lf64: case si8: case si16: case si32: case sf32: case sf64:
    case returnvoid: case returnvalue: case sxi1: case sxi8: case sxi16: case newactivation:
    case getglobalscope: case convert_s: case esc_xelem: case esc_xattr: case convert_i: case convert_u:
    case convert_d: case convert_b: case convert_o: case checkfilter: case coerce_b: case coerce_a:
    case coerce_i: case coerce_d: case coerce_s: case astypelate: case coerce_u: case coerce_o:
    case negate: case increment: case decrement: case typeof_: case not_: case bitnot: case add:
    case subtract: case multiply: case divide: case modulo: case lshift: case rshift: case urshift:
    case bitand_: case bitor_: case bitxor_: case equals: case strictequals: case lessthan:
    case lessequals: case greaterthan: case greaterequals: case instanceof: case istypelate: case in:
    case increment_i: case decrement_i: case negate_i: case add_i: case subtract_i: case multiply_i:
    case getlocal0: case getlocal1: case getlocal2: case getlocal3: case setlocal0: case setlocal1:
    case setlocal2: case setlocal3: case timestamp:
        return Operands::None;
    case getsuper: case setsuper: case dxns: case kill: case pushshort: case pushstring: case pushint:
    case pushuint: case pushdouble: case pushnamespace: case newfunction: case call: case construct:
    case constructsuper: case applytype: case newobject: case newarray: case newclass: case getdescendants:
    case newcatch: case findpropstrict: case findproperty: case finddef: case getlex: case setproperty:
    case getlocal: case setlocal: case getproperty: case getouterscope: case initproperty:
    case deleteproperty: case getslot: case setslot: case getglobalslot: case setglobalslot: case coerce:
    case astype: case inclocal: case declocal: case istype: case inclocal_i: case declocal_i:
    case debugline: case debugfile: case bkptline:
        return Operands::U30;
    case callmethod: case callstatic: case callsuper: case callproperty: case constructprop:
    case callproplex: case callsupervoid: case callpropvoid: case hasnext2:
        return Operands::U30U30;
    case pushbyte: case getscopeobject:
        return Operands::U8;
    case ifnlt: case ifnle: case ifngt: case ifnge: case jump: case iftrue: case iffalse: case ifeq:
    case ifne: case iflt: case ifle: case ifgt: case ifge: case ifstricteq: case ifstrictne:
        return Operands::S24;
    case lookupswitch:
        return Operands::Switch;
    case debug:
        return Operands::Debug;
    default:
        return Operands::Invalid;
    }
}

const char* nameOf(uint16_t o)
{
    switch (o) {
#define N(x) case x: return #x;
    N(bkpt) N(nop) N(getsuper) N(setsuper) N(dxns) N(dxnslate) N(kill) N(label) N(ifnlt) N(ifnle)
    N(ifngt) N(ifnge) N(jump) N(iftrue) N(iffalse) N(ifeq) N(ifne) N(iflt) N(ifle) N(ifgt) N(ifge)
    N(ifstricteq) N(ifstrictne) N(lookupswitch) N(pushwith) N(popscope) N(nextname) N(hasnext) N(pushnull)
    N(pushundefined) N(nextvalue) N(pushbyte) N(pushshort) N(pushtrue) N(pushfalse) N(pushnan) N(pop) N(dup)
    N(swap) N(pushstring) N(pushint) N(pushuint) N(pushdouble) N(pushscope) N(pushnamespace) N(hasnext2)
    N(li8) N(li16) N(li32) N(lf32) N(lf64) N(si8) N(si16) N(si32) N(sf32) N(sf64) N(newfunction) N(call)
    N(construct) N(callmethod) N(callstatic) N(callsuper) N(callproperty) N(returnvoid) N(returnvalue)
    N(constructsuper) N(constructprop) N(callproplex) N(callsupervoid) N(callpropvoid) N(sxi1) N(sxi8)
    N(sxi16) N(applytype) N(newobject) N(newarray) N(newactivation) N(newclass) N(getdescendants) N(newcatch)
    N(findpropstrict) N(findproperty) N(finddef) N(getlex) N(setproperty) N(getlocal) N(setlocal)
    N(getglobalscope) N(getscopeobject) N(getproperty) N(getouterscope) N(initproperty) N(deleteproperty)
    N(getslot) N(setslot) N(getglobalslot) N(setglobalslot) N(convert_s) N(esc_xelem) N(esc_xattr)
    N(convert_i) N(convert_u) N(convert_d) N(convert_b) N(convert_o) N(checkfilter) N(coerce) N(coerce_b)
    N(coerce_a) N(coerce_i) N(coerce_d) N(coerce_s) N(astype) N(astypelate) N(coerce_u) N(coerce_o)
    N(negate) N(increment) N(inclocal) N(decrement) N(declocal) N(bitnot) N(add) N(subtract) N(multiply)
    N(divide) N(modulo) N(lshift) N(rshift) N(urshift) N(equals) N(strictequals) N(lessthan) N(lessequals)
    N(greaterthan) N(greaterequals) N(instanceof) N(istype) N(istypelate) N(in) N(increment_i)
    N(decrement_i) N(inclocal_i) N(declocal_i) N(negate_i) N(add_i) N(subtract_i) N(multiply_i)
    N(getlocal0) N(getlocal1) N(getlocal2) N(getlocal3) N(setlocal0) N(setlocal1) N(setlocal2) N(setlocal3)
    N(debug) N(debugline) N(debugfile) N(bkptline) N(timestamp) N(pushvalue_int) N(pushvalue_double)
    N(badcode)
#undef N
    case throw_: return "throw";
    case typeof_: return "typeof";
    case not_: return "not";
    case bitand_: return "bitand";
    case bitor_: return "bitor";
    case bitxor_: return "bitxor";
    default: return "?";
    }
}

}  // namespace player::op
