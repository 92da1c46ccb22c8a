#include "player/avm2/Avm2Verifier.h"

#include "player/avm2/Avm2AbcUnit.h"
#include "player/avm2/Avm2Method.h"
#include "player/avm2/Avm2Opcodes.h"

#include <algorithm>
#include <deque>
#include <map>

namespace player {

namespace {

struct Fault {
    int error;
    std::string a, b, c;
};

/// One decoded instruction before its branch targets become positions.
struct Raw {
    Avm2Instr instr;
    uint32_t size = 0;
    std::vector<uint32_t> targets;  // byte offsets (branches, switch cases)
    bool terminal = false;
};

class BodyVerifier {
public:
    BodyVerifier(const Avm2AbcUnit& unit, const Avm2Method& m)
        : unit_(unit), file_(*unit.file), body_(file_.bodies[static_cast<size_t>(m.body)]), method_(m)
    {
    }
    std::unique_ptr<Avm2Code> run();

private:
    [[noreturn]] void fail(int error, std::string a = {}, std::string b = {}, std::string c = {})
    {
        throw Fault { error, std::move(a), std::move(b), std::move(c) };
    }
    uint32_t u30(uint32_t& p)
    {
        uint32_t v = 0;
        for (int shift = 0; shift < 35; shift += 7) {
            if (p >= len_)
                fail(1012);
            uint8_t b = code_[p++];
            v |= static_cast<uint32_t>(b & 0x7F) << shift;
            if (!(b & 0x80))
                break;
        }
        return v & 0x3FFFFFFF;
    }
    uint8_t u8(uint32_t& p)
    {
        if (p >= len_)
            fail(1012);
        return code_[p++];
    }
    int32_t s24(uint32_t& p)
    {
        if (p + 3 > len_)
            fail(1012);
        uint32_t v = code_[p] | (code_[p + 1] << 8) | (code_[p + 2] << 16);
        p += 3;
        if (v & 0x800000)
            v |= 0xFF000000;
        return static_cast<int32_t>(v);
    }
    uint32_t target(uint32_t after, int32_t rel)
    {
        int64_t t = static_cast<int64_t>(after) + rel;
        if (t < 0 || t >= static_cast<int64_t>(len_))
            fail(1021);
        return static_cast<uint32_t>(t);
    }
    void checkReg(uint32_t r)
    {
        if (r >= body_.localCount)
            fail(1025, std::to_string(r));
    }
    const Avm2Multiname* multiname(uint32_t i)
    {
        if (i == 0 || i >= unit_.multinames.size())
            fail(1032, std::to_string(i), std::to_string(unit_.multinames.size()));
        return &unit_.multinames[i];
    }
    Raw decode(uint32_t at, int& pops, int& pushes, int& scopeDelta);
    void visit(uint32_t at, uint32_t stack, uint32_t scope);

    const Avm2AbcUnit& unit_;
    const Avm2AbcFile& file_;
    const Avm2AbcBody& body_;
    const Avm2Method& method_;
    const uint8_t* code_ = nullptr;
    uint32_t len_ = 0;
    uint32_t maxScope_ = 0;
    std::map<uint32_t, Raw> raws_;
    struct State {
        uint32_t stack, scope;
    };
    std::map<uint32_t, State> states_;  // depths before each instruction reached
    std::vector<int32_t> owner_;        // per byte: offset of the instruction covering it, -1 none
    std::deque<uint32_t> work_;
    std::unique_ptr<Avm2Code> out_;
};

Raw BodyVerifier::decode(uint32_t at, int& pops, int& pushes, int& scopeDelta)
{
    Raw r;
    uint32_t p = at;
    uint8_t opc = u8(p);
    Avm2Instr& in = r.instr;
    in.op = opc;
    in.offset = at;
    pops = pushes = scopeDelta = 0;
    auto mnOperand = [&](bool allowRuntime) -> const Avm2Multiname* {
        uint32_t index = u30(p);
        const Avm2Multiname* mn = multiname(index);
        if (!allowRuntime && mn->stackParts() > 0)
            fail(1078, op::nameOf(opc), "");
        in.p = mn;
        in.b = static_cast<int32_t>(index);
        return mn;
    };
    auto propCache = [&]() {
        out_->caches.push_back(std::make_unique<Avm2PropCache>());
        in.cache = out_->caches.back().get();
    };
    switch (op::operandsOf(opc)) {
    case op::Operands::Invalid:
        fail(1011, "", std::to_string(opc), std::to_string(at));
    default:
        break;
    }
    switch (opc) {
    case op::bkpt: case op::nop: case op::label: case op::timestamp:
        in.op = op::nop;
        break;
    case op::debug:
        u8(p);
        u30(p);
        u8(p);
        u30(p);
        in.op = op::nop;
        break;
    case op::debugline: case op::debugfile: case op::bkptline:
        u30(p);
        in.op = op::nop;
        break;
    case op::throw_:
        pops = 1;
        r.terminal = true;
        break;
    case op::getsuper: {
        const Avm2Multiname* mn = mnOperand(true);
        pops = 1 + mn->stackParts();
        pushes = 1;
        break;
    }
    case op::setsuper: {
        const Avm2Multiname* mn = mnOperand(true);
        pops = 2 + mn->stackParts();
        break;
    }
    case op::dxns: {
        uint32_t s = u30(p);
        if (s >= unit_.strings.size())
            fail(1032, std::to_string(s), std::to_string(unit_.strings.size()));
        if (!(method_.flags & abc::SetDxns))
            fail(1015, "");
        in.p = unit_.strings[s];
        break;
    }
    case op::dxnslate:
        if (!(method_.flags & abc::SetDxns))
            fail(1015, "");
        pops = 1;
        break;
    case op::kill:
        in.a = static_cast<int32_t>(u30(p));
        checkReg(static_cast<uint32_t>(in.a));
        break;
    case op::ifnlt: case op::ifnle: case op::ifngt: case op::ifnge: case op::ifeq: case op::ifne:
    case op::iflt: case op::ifle: case op::ifgt: case op::ifge: case op::ifstricteq: case op::ifstrictne: {
        int32_t rel = s24(p);
        r.targets.push_back(target(p, rel));
        pops = 2;
        break;
    }
    case op::iftrue: case op::iffalse: {
        int32_t rel = s24(p);
        r.targets.push_back(target(p, rel));
        pops = 1;
        break;
    }
    case op::jump: {
        int32_t rel = s24(p);
        r.targets.push_back(target(p, rel));
        r.terminal = true;
        break;
    }
    case op::lookupswitch: {
        // Case offsets count from the switch instruction itself.
        int32_t def = s24(p);
        uint32_t n = u30(p);
        if (n > len_)
            fail(1012);
        r.targets.push_back(target(at, def));
        for (uint32_t i = 0; i <= n; ++i)
            r.targets.push_back(target(at, s24(p)));
        in.b = static_cast<int32_t>(n + 1);
        pops = 1;
        r.terminal = true;
        break;
    }
    case op::pushwith: case op::pushscope:
        pops = 1;
        scopeDelta = 1;
        break;
    case op::popscope:
        scopeDelta = -1;
        break;
    case op::nextname: case op::nextvalue: case op::hasnext:
        pops = 2;
        pushes = 1;
        break;
    case op::pushnull: case op::pushundefined: case op::pushtrue: case op::pushfalse: case op::pushnan:
    case op::newactivation: case op::getglobalscope:
        pushes = 1;
        if (opc == op::newactivation && !(method_.flags & abc::NeedActivation))
            fail(1113);
        break;
    case op::pushbyte:
        in.op = op::pushvalue_int;
        in.a = static_cast<int8_t>(u8(p));
        pushes = 1;
        break;
    case op::pushshort:
        in.op = op::pushvalue_int;
        in.a = static_cast<int16_t>(u30(p));
        pushes = 1;
        break;
    case op::pushstring: {
        uint32_t s = u30(p);
        if (s == 0 || s >= unit_.strings.size())
            fail(1032, std::to_string(s), std::to_string(unit_.strings.size()));
        in.p = unit_.strings[s];
        pushes = 1;
        break;
    }
    case op::pushint: {
        uint32_t i = u30(p);
        if (i == 0 || i >= file_.ints.size())
            fail(1032, std::to_string(i), std::to_string(file_.ints.size()));
        in.op = op::pushvalue_int;
        in.a = file_.ints[i];
        pushes = 1;
        break;
    }
    case op::pushuint: {
        uint32_t i = u30(p);
        if (i == 0 || i >= file_.uints.size())
            fail(1032, std::to_string(i), std::to_string(file_.uints.size()));
        uint32_t v = file_.uints[i];
        if (v <= 0x7FFFFFFFu) {
            in.op = op::pushvalue_int;
            in.a = static_cast<int32_t>(v);
        } else {
            in.op = op::pushvalue_double;
            in.b = static_cast<int32_t>(out_->doubles.size());
            out_->doubles.push_back(static_cast<double>(v));
        }
        pushes = 1;
        break;
    }
    case op::pushdouble: {
        uint32_t i = u30(p);
        if (i == 0 || i >= file_.doubles.size())
            fail(1032, std::to_string(i), std::to_string(file_.doubles.size()));
        in.op = op::pushvalue_double;
        in.b = static_cast<int32_t>(out_->doubles.size());
        out_->doubles.push_back(file_.doubles[i]);
        pushes = 1;
        break;
    }
    case op::pushnamespace: {
        uint32_t i = u30(p);
        if (i == 0 || i >= unit_.namespaces.size())
            fail(1032, std::to_string(i), std::to_string(unit_.namespaces.size()));
        in.p = unit_.namespaces[i];
        pushes = 1;
        break;
    }
    case op::pop:
        pops = 1;
        break;
    case op::dup:
        pops = 1;
        pushes = 2;
        break;
    case op::swap:
        pops = 2;
        pushes = 2;
        break;
    case op::hasnext2:
        in.a = static_cast<int32_t>(u30(p));
        in.b = static_cast<int32_t>(u30(p));
        checkReg(static_cast<uint32_t>(in.a));
        checkReg(static_cast<uint32_t>(in.b));
        if (in.a == in.b)
            fail(1124);
        pushes = 1;
        break;
    case op::li8: case op::li16: case op::li32: case op::lf32: case op::lf64:
        pops = 1;
        pushes = 1;
        break;
    case op::si8: case op::si16: case op::si32: case op::sf32: case op::sf64:
        pops = 2;
        break;
    case op::newfunction: {
        uint32_t m = u30(p);
        if (m >= unit_.methods.size())
            fail(1027, std::to_string(m), std::to_string(unit_.methods.size()));
        in.a = static_cast<int32_t>(m);
        pushes = 1;
        break;
    }
    case op::call:
        in.a = static_cast<int32_t>(u30(p));
        pops = in.a + 2;
        pushes = 1;
        break;
    case op::construct: case op::applytype:
        in.a = static_cast<int32_t>(u30(p));
        pops = in.a + 1;
        pushes = 1;
        break;
    case op::constructsuper:
        in.a = static_cast<int32_t>(u30(p));
        pops = in.a + 1;
        break;
    case op::callmethod: case op::callstatic: {
        in.b = static_cast<int32_t>(u30(p));
        in.a = static_cast<int32_t>(u30(p));
        if (opc == op::callstatic && static_cast<uint32_t>(in.b) >= unit_.methods.size())
            fail(1027, std::to_string(in.b), std::to_string(unit_.methods.size()));
        pops = in.a + 1;
        pushes = 1;
        break;
    }
    case op::callsuper: case op::callsupervoid: case op::callproperty: case op::callproplex:
    case op::callpropvoid: case op::constructprop: {
        const Avm2Multiname* mn = mnOperand(true);
        in.a = static_cast<int32_t>(u30(p));
        pops = in.a + 1 + mn->stackParts();
        pushes = (opc == op::callsupervoid || opc == op::callpropvoid) ? 0 : 1;
        if (opc == op::callproperty || opc == op::callpropvoid || opc == op::callproplex)
            propCache();
        break;
    }
    case op::returnvoid:
        r.terminal = true;
        break;
    case op::returnvalue:
        pops = 1;
        r.terminal = true;
        break;
    case op::sxi1: case op::sxi8: case op::sxi16:
        pops = 1;
        pushes = 1;
        break;
    case op::newobject:
        in.a = static_cast<int32_t>(u30(p));
        pops = in.a * 2;
        pushes = 1;
        break;
    case op::newarray:
        in.a = static_cast<int32_t>(u30(p));
        pops = in.a;
        pushes = 1;
        break;
    case op::newclass: {
        uint32_t c = u30(p);
        if (c >= file_.classes.size())
            fail(1060, std::to_string(c), std::to_string(file_.classes.size()));
        in.a = static_cast<int32_t>(c);
        pops = 1;
        pushes = 1;
        break;
    }
    case op::getdescendants: {
        const Avm2Multiname* mn = mnOperand(true);
        pops = 1 + mn->stackParts();
        pushes = 1;
        break;
    }
    case op::newcatch: {
        uint32_t i = u30(p);
        if (i >= body_.exceptions.size())
            fail(1107);
        in.a = static_cast<int32_t>(i);
        pushes = 1;
        break;
    }
    case op::findpropstrict: case op::findproperty: {
        const Avm2Multiname* mn = mnOperand(true);
        pops = mn->stackParts();
        pushes = 1;
        break;
    }
    case op::finddef: case op::getlex:
        mnOperand(false);
        pushes = 1;
        if (opc == op::getlex)
            propCache();
        break;
    case op::setproperty: case op::initproperty: {
        const Avm2Multiname* mn = mnOperand(true);
        pops = 2 + mn->stackParts();
        propCache();
        break;
    }
    case op::getproperty: {
        const Avm2Multiname* mn = mnOperand(true);
        pops = 1 + mn->stackParts();
        pushes = 1;
        propCache();
        break;
    }
    case op::deleteproperty: {
        const Avm2Multiname* mn = mnOperand(true);
        pops = 1 + mn->stackParts();
        pushes = 1;
        break;
    }
    case op::getlocal:
        in.a = static_cast<int32_t>(u30(p));
        checkReg(static_cast<uint32_t>(in.a));
        pushes = 1;
        break;
    case op::setlocal:
        in.a = static_cast<int32_t>(u30(p));
        checkReg(static_cast<uint32_t>(in.a));
        pops = 1;
        break;
    case op::getlocal0: case op::getlocal1: case op::getlocal2: case op::getlocal3:
        in.a = opc - op::getlocal0;
        in.op = op::getlocal;
        checkReg(static_cast<uint32_t>(in.a));
        pushes = 1;
        break;
    case op::setlocal0: case op::setlocal1: case op::setlocal2: case op::setlocal3:
        in.a = opc - op::setlocal0;
        in.op = op::setlocal;
        checkReg(static_cast<uint32_t>(in.a));
        pops = 1;
        break;
    case op::getscopeobject:
        in.a = u8(p);
        pushes = 1;
        break;
    case op::getouterscope:
        in.a = static_cast<int32_t>(u30(p));
        pushes = 1;
        break;
    case op::getslot:
        in.a = static_cast<int32_t>(u30(p));
        pops = 1;
        pushes = 1;
        break;
    case op::setslot:
        in.a = static_cast<int32_t>(u30(p));
        pops = 2;
        break;
    case op::getglobalslot:
        in.a = static_cast<int32_t>(u30(p));
        pushes = 1;
        break;
    case op::setglobalslot:
        in.a = static_cast<int32_t>(u30(p));
        pops = 1;
        break;
    case op::coerce: case op::astype: case op::istype: {
        mnOperand(false);
        pops = 1;
        pushes = 1;
        break;
    }
    case op::astypelate: case op::istypelate: case op::instanceof: case op::in:
    case op::add: case op::subtract: case op::multiply: case op::divide: case op::modulo: case op::lshift:
    case op::rshift: case op::urshift: case op::bitand_: case op::bitor_: case op::bitxor_: case op::equals:
    case op::strictequals: case op::lessthan: case op::lessequals: case op::greaterthan:
    case op::greaterequals: case op::add_i: case op::subtract_i: case op::multiply_i:
        pops = 2;
        pushes = 1;
        break;
    case op::inclocal: case op::declocal: case op::inclocal_i: case op::declocal_i:
        in.a = static_cast<int32_t>(u30(p));
        checkReg(static_cast<uint32_t>(in.a));
        break;
    default:
        // The one-in one-out conversions and unary operators.
        pops = 1;
        pushes = 1;
        break;
    }
    r.size = p - at;
    return r;
}

void BodyVerifier::visit(uint32_t at, uint32_t stack, uint32_t scope)
{
    auto it = states_.find(at);
    if (it != states_.end()) {
        if (it->second.stack != stack)
            fail(1030, std::to_string(stack), std::to_string(it->second.stack));
        if (it->second.scope != scope)
            fail(1031, std::to_string(scope), std::to_string(it->second.scope));
        return;
    }
    if (owner_[at] >= 0 && static_cast<uint32_t>(owner_[at]) != at)
        fail(1021);
    states_[at] = { stack, scope };
    work_.push_back(at);
}

std::unique_ptr<Avm2Code> BodyVerifier::run()
{
    code_ = body_.code.data();
    len_ = static_cast<uint32_t>(body_.code.size());
    if (len_ == 0)
        fail(1043, "0");
    if (body_.maxScopeDepth < body_.initScopeDepth)
        fail(1017);
    maxScope_ = body_.maxScopeDepth - body_.initScopeDepth;
    uint32_t needed = method_.paramCount + 1 + ((method_.flags & (abc::NeedRest | abc::NeedArguments)) ? 1 : 0);
    if (body_.localCount < needed)
        fail(1025, std::to_string(needed - 1));
    out_ = std::make_unique<Avm2Code>();
    owner_.assign(len_, -1);
    for (const auto& e : body_.exceptions) {
        if (e.from > e.to || e.to > len_ || e.target >= len_)
            fail(1054);
    }
    visit(0, 0, 0);
    std::vector<bool> handlerSeen(body_.exceptions.size(), false);
    while (!work_.empty()) {
        uint32_t at = work_.front();
        work_.pop_front();
        State st = states_[at];
        int pops, pushes, scopeDelta;
        Raw r = decode(at, pops, pushes, scopeDelta);
        for (uint32_t b = at; b < at + r.size; ++b) {
            if (owner_[b] >= 0 && static_cast<uint32_t>(owner_[b]) != at)
                fail(1021);
            if (b != at && states_.count(b))
                fail(1021);
            owner_[b] = static_cast<int32_t>(at);
        }
        // Handlers covering a reached instruction are reached too, with the
        // exception alone on the stack and the scope stack emptied.
        for (size_t h = 0; h < body_.exceptions.size(); ++h) {
            const auto& e = body_.exceptions[h];
            if (!handlerSeen[h] && at >= e.from && at < e.to) {
                handlerSeen[h] = true;
                if (body_.maxStack < 1)
                    fail(1023);
                visit(e.target, 1, 0);
            }
        }
        if (static_cast<uint32_t>(pops) > st.stack)
            fail(1024);
        uint32_t stack = st.stack - static_cast<uint32_t>(pops) + static_cast<uint32_t>(pushes);
        if (stack > body_.maxStack)
            fail(1023);
        if (scopeDelta < 0 && st.scope == 0)
            fail(1018);
        uint32_t scope = st.scope + static_cast<uint32_t>(scopeDelta);
        if (scope > maxScope_)
            fail(1017);
        if (r.instr.op == op::getscopeobject && static_cast<uint32_t>(r.instr.a) >= st.scope)
            fail(1019, std::to_string(r.instr.a));
        r.instr.extra = static_cast<uint16_t>(std::min<uint32_t>(st.stack, 0xFFFF));
        for (uint32_t t : r.targets)
            visit(t, stack, scope);
        if (!r.terminal) {
            uint32_t next = at + r.size;
            if (next >= len_)
                fail(1020);
            visit(next, stack, scope);
        }
        raws_.emplace(at, std::move(r));
    }
    // Positions in offset order; branch targets become positions.
    std::map<uint32_t, int32_t> position;
    int32_t n = 0;
    for (auto& [off, r] : raws_)
        position[off] = n++;
    out_->instrs.reserve(raws_.size() + 1);
    for (auto& [off, r] : raws_) {
        Avm2Instr in = r.instr;
        if (in.op == op::lookupswitch) {
            in.a = static_cast<int32_t>(out_->switchTargets.size());
            for (uint32_t t : r.targets)
                out_->switchTargets.push_back(position[t]);
        } else if (!r.targets.empty()) {
            in.a = position[r.targets[0]];
        }
        out_->instrs.push_back(in);
    }
    for (auto& in : out_->instrs) {
        if (in.op == op::pushvalue_double)
            in.p = &out_->doubles[static_cast<size_t>(in.b)];
    }
    for (size_t h = 0; h < body_.exceptions.size(); ++h) {
        const auto& e = body_.exceptions[h];
        Avm2Code::Handler hd;
        hd.from = e.from;
        hd.to = e.to;
        auto pos = position.find(e.target);
        hd.target = pos == position.end() ? -1 : pos->second;
        if (e.excType)
            hd.type = &unit_.multinames[e.excType];
        if (e.varName)
            hd.varName = &unit_.multinames[e.varName];
        out_->handlers.push_back(std::move(hd));
    }
    out_->localCount = body_.localCount;
    out_->maxStack = body_.maxStack;
    out_->maxScope = maxScope_;
    return std::move(out_);
}

}  // namespace

Avm2Verifier::Result Avm2Verifier::run(const Avm2AbcUnit& unit, const Avm2Method& method)
{
    Result res;
    if (method.body < 0) {
        res.error = 1067;
        return res;
    }
    try {
        BodyVerifier v(unit, method);
        res.code = v.run();
    } catch (const Fault& f) {
        res.error = f.error;
        res.args[0] = f.a;
        res.args[1] = f.b;
        res.args[2] = f.c;
    }
    return res;
}

}  // namespace player
