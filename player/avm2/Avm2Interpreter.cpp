// The interpreter: runs a method's decoded instructions over its frame on
// the machine's stack (registers, then the scope stack, then operands).
// Arithmetic on ints and Numbers stays in the loop; property access goes
// through the instruction's cache first, the property algorithm second.

#include "player/avm2/Avm2Vm.h"

#include "player/avm2/Avm2ArrayObject.h"
#include "player/avm2/Avm2ClassObject.h"
#include "player/avm2/Avm2ErrorObject.h"
#include "player/avm2/Avm2Frame.h"
#include "player/avm2/Avm2FunctionObject.h"
#include "player/avm2/Avm2Object.h"
#include "player/avm2/Avm2Opcodes.h"
#include "player/avm2/Avm2ScopeChain.h"
#include "player/avm2/Avm2String.h"

#include <cmath>
#include <cstring>

namespace player {

namespace {

/// Leaves the frame's stack space and call stack entry however the method ends.
struct FrameGuard {
    FrameGuard(Avm2Value*& top, Avm2Value* base, std::vector<Avm2CallFrame>& frames)
        : top_(top), base_(base), frames_(frames), count_(frames.size())
    {
    }
    ~FrameGuard()
    {
        top_ = base_;
        frames_.resize(count_ - 1);
    }
    Avm2Value*& top_;
    Avm2Value* base_;
    std::vector<Avm2CallFrame>& frames_;
    size_t count_;
};

inline Avm2Value intResult(int64_t r)
{
    if (r >= INT32_MIN && r <= INT32_MAX)
        return Avm2Value::fromInt(static_cast<int32_t>(r));
    return Avm2Value::number(static_cast<double>(r));
}

}  // namespace

Avm2Value Avm2Vm::interpret(Avm2Method* m, Avm2ScopeChain* outer, const Avm2Value& self, const Avm2Value* args,
                            uint32_t argc, Avm2Object* callee)
{
    Avm2Code& code = *m->code;
    if (frames_.size() >= static_cast<size_t>(limits_.maxCallDepth))
        throwError(Avm2ErrorKind::Error, 1023);
    Avm2Value* base = stackTop_;
    const uint32_t frameSize = code.frameSize();
    if (static_cast<size_t>(stackEnd_ - base) < frameSize + 8)
        throwError(Avm2ErrorKind::Error, 1023);
    std::memset(static_cast<void*>(base), 0, frameSize * sizeof(Avm2Value));
    uint8_t* withs = scopeWith_ + (base - stackBase_) + code.localCount;
    frames_.push_back({ m, outer, callee });
    stackTop_ = base + frameSize;
    FrameGuard guard(stackTop_, base, frames_);
    if (!m->paramsResolved)
        resolveParams(m);

    Avm2Value* const regs = base;
    Avm2Value* const scopes = base + code.localCount;
    Avm2Value* const stack = scopes + code.maxScope;

    // Arguments into registers, converted to the declared types.
    regs[0] = self;
    const uint32_t pc0 = m->paramCount;
    const uint32_t required = pc0 - m->optionalCount;
    if (!m->lenientArgs && (argc < required || (argc > pc0 && !(m->flags & (abc::NeedRest | abc::NeedArguments))))) {
        std::u16string n = m->name ? std::u16string(m->name->view()) : u"Function/<anonymous>";
        throwError(Avm2ErrorKind::ArgumentError, 1063,
            { n + u"()", intToString(static_cast<int32_t>(required))->str(), intToString(static_cast<int32_t>(argc))->str() });
    }
    const Avm2AbcMethod& info = m->unit->file->methods[m->index];
    for (uint32_t i = 0; i < pc0; ++i) {
        Avm2Value v = i < argc ? args[i] : i >= required ? m->unit->constant(info.optional[i - required], *this) : Avm2Value();
        const Avm2ParamType& p = m->params[i];
        regs[i + 1] = p.coercion == Avm2Coercion::Any ? v : coerceTo(v, p.coercion, p.type);
    }
    if (m->flags & abc::NeedRest) {
        Avm2ArrayObject* rest = newArray(argc > pc0 ? argc - pc0 : 0);
        for (uint32_t i = pc0; i < argc; ++i)
            rest->push(*this, args[i]);
        regs[pc0 + 1] = Avm2Value::object(rest);
    } else if (m->flags & abc::NeedArguments) {
        Avm2ArrayObject* a = newArray(argc);
        for (uint32_t i = 0; i < argc; ++i)
            a->push(*this, args[i]);
        if (callee) {
            a->ensureDynamic().set(name("callee"), Avm2Value::object(callee));
            a->dynamicProps()->setDontEnum(name("callee"), true);
        }
        regs[pc0 + 1] = Avm2Value::object(a);
    }

    Avm2AbcUnit* const unit = m->unit;
    const Avm2Instr* const instrs = code.instrs.data();
    const Avm2Instr* pc = instrs;
    Avm2Value* sp = stack;
    uint32_t sd = 0;  // scope depth
    Avm2Frame frame;
    frame.method = m;
    frame.unit = unit;
    frame.code = &code;
    frame.regs = regs;
    frame.scopes = scopes;
    frame.withs = withs;
    frame.stack = stack;
    frame.outer = outer;
    frame.instrs = instrs;
    auto jumpTo = [&](int32_t target) {
        const Avm2Instr* to = instrs + target;
        if (to <= pc) {
            checkLimits();
            maybeCollect();
        }
        pc = to;
    };

    for (;;) {
        try {
            for (;;) {
                const Avm2Instr& in = *pc++;
                switch (in.op) {
                case op::nop:
                    break;
                case op::pushvalue_int:
                    *sp++ = Avm2Value::fromInt(in.a);
                    break;
                case op::pushvalue_double:
                    *sp++ = Avm2Value::number(*static_cast<const double*>(in.p));
                    break;
                case op::pushstring:
                    *sp++ = Avm2Value::string(static_cast<Avm2String*>(const_cast<void*>(in.p)));
                    break;
                case op::pushnull:
                    *sp++ = Avm2Value::null();
                    break;
                case op::pushundefined:
                    *sp++ = Avm2Value();
                    break;
                case op::pushtrue:
                    *sp++ = Avm2Value::boolean(true);
                    break;
                case op::pushfalse:
                    *sp++ = Avm2Value::boolean(false);
                    break;
                case op::pushnan:
                    *sp++ = Avm2Value::number(NAN);
                    break;
                case op::pushnamespace:
                    *sp++ = namespaceValue(static_cast<const Avm2Namespace*>(in.p));
                    break;
                case op::pop:
                    --sp;
                    break;
                case op::dup:
                    sp[0] = sp[-1];
                    ++sp;
                    break;
                case op::swap:
                    std::swap(sp[-1], sp[-2]);
                    break;
                case op::getlocal:
                    *sp++ = regs[in.a];
                    break;
                case op::setlocal:
                    regs[in.a] = *--sp;
                    break;
                case op::kill:
                    regs[in.a] = Avm2Value();
                    break;
                case op::inclocal:
                case op::declocal: {
                    Avm2Value& r = regs[in.a];
                    int d = in.op == op::inclocal ? 1 : -1;
                    r = r.isInt() ? intResult(static_cast<int64_t>(r.asInt()) + d) : Avm2Value::numberOrInt(toNumber(r) + d);
                    break;
                }
                case op::inclocal_i:
                case op::declocal_i: {
                    Avm2Value& r = regs[in.a];
                    uint32_t v = static_cast<uint32_t>(toInt32(r)) + (in.op == op::inclocal_i ? 1u : 0xFFFFFFFFu);
                    r = Avm2Value::fromInt(static_cast<int32_t>(v));
                    break;
                }
                case op::jump:
                    jumpTo(in.a);
                    break;
                case op::iftrue:
                    if (toBoolean(*--sp))
                        jumpTo(in.a);
                    break;
                case op::iffalse:
                    if (!toBoolean(*--sp))
                        jumpTo(in.a);
                    break;
                case op::ifeq:
                case op::ifne: {
                    sp -= 2;
                    bool eq = (sp[0].isInt() && sp[1].isInt()) ? sp[0].asInt() == sp[1].asInt() : equals(sp[0], sp[1]);
                    if (eq == (in.op == op::ifeq))
                        jumpTo(in.a);
                    break;
                }
                case op::ifstricteq:
                case op::ifstrictne: {
                    sp -= 2;
                    bool eq = strictEquals(sp[0], sp[1]);
                    if (eq == (in.op == op::ifstricteq))
                        jumpTo(in.a);
                    break;
                }
                case op::iflt:
                case op::ifnlt:
                case op::ifge:
                case op::ifnge: {
                    sp -= 2;
                    int r = (sp[0].isInt() && sp[1].isInt()) ? (sp[0].asInt() < sp[1].asInt()) : lessThan(sp[0], sp[1]);
                    bool take = in.op == op::iflt ? r == 1 : in.op == op::ifnlt ? r != 1 : in.op == op::ifge ? r == 0 : r != 0;
                    if (take)
                        jumpTo(in.a);
                    break;
                }
                case op::ifgt:
                case op::ifngt:
                case op::ifle:
                case op::ifnle: {
                    sp -= 2;
                    int r = (sp[0].isInt() && sp[1].isInt()) ? (sp[1].asInt() < sp[0].asInt()) : lessThan(sp[1], sp[0]);
                    bool take = in.op == op::ifgt ? r == 1 : in.op == op::ifngt ? r != 1 : in.op == op::ifle ? r == 0 : r != 0;
                    if (take)
                        jumpTo(in.a);
                    break;
                }
                case op::lookupswitch: {
                    Avm2Value v = *--sp;
                    double d = toNumber(v);
                    const int32_t* t = code.switchTargets.data() + in.a;
                    int32_t cases = in.b;
                    int32_t target = t[0];
                    if (d >= 0 && d < cases && d == std::floor(d))
                        target = t[1 + static_cast<int32_t>(d)];
                    jumpTo(target);
                    break;
                }
                // --- arithmetic
                case op::add: {
                    Avm2Value& a = sp[-2];
                    const Avm2Value& b = sp[-1];
                    if (a.isInt() && b.isInt())
                        a = intResult(static_cast<int64_t>(a.asInt()) + b.asInt());
                    else if (a.isNumber() && b.isNumber())
                        a = Avm2Value::number(a.numberValue() + b.numberValue());
                    else
                        a = add(a, b);
                    --sp;
                    break;
                }
                case op::subtract: {
                    Avm2Value& a = sp[-2];
                    const Avm2Value& b = sp[-1];
                    if (a.isInt() && b.isInt())
                        a = intResult(static_cast<int64_t>(a.asInt()) - b.asInt());
                    else if (a.isNumber() && b.isNumber())
                        a = Avm2Value::number(a.numberValue() - b.numberValue());
                    else {
                        double x = toNumber(a);
                        a = Avm2Value::number(x - toNumber(b));
                    }
                    --sp;
                    break;
                }
                case op::multiply: {
                    Avm2Value& a = sp[-2];
                    const Avm2Value& b = sp[-1];
                    if (a.isInt() && b.isInt()) {
                        int64_t r = static_cast<int64_t>(a.asInt()) * b.asInt();
                        a = (r == 0 && (a.asInt() < 0 || b.asInt() < 0)) ? Avm2Value::number(-0.0) : intResult(r);
                    } else if (a.isNumber() && b.isNumber()) {
                        a = Avm2Value::number(a.numberValue() * b.numberValue());
                    } else {
                        double x = toNumber(a);
                        a = Avm2Value::number(x * toNumber(b));
                    }
                    --sp;
                    break;
                }
                case op::divide: {
                    Avm2Value& a = sp[-2];
                    const Avm2Value& b = sp[-1];
                    double x = a.isNumber() ? a.numberValue() : toNumber(a);
                    double y = b.isNumber() ? b.numberValue() : toNumber(b);
                    a = Avm2Value::number(x / y);
                    --sp;
                    break;
                }
                case op::modulo: {
                    Avm2Value& a = sp[-2];
                    const Avm2Value& b = sp[-1];
                    if (a.isInt() && b.isInt() && b.asInt() > 0 && a.asInt() >= 0) {
                        a = Avm2Value::fromInt(a.asInt() % b.asInt());
                    } else {
                        double x = toNumber(a);
                        a = Avm2Value::number(std::fmod(x, toNumber(b)));
                    }
                    --sp;
                    break;
                }
                case op::negate: {
                    Avm2Value& a = sp[-1];
                    if (a.isInt() && a.asInt() != 0 && a.asInt() != INT32_MIN)
                        a = Avm2Value::fromInt(-a.asInt());
                    else
                        a = Avm2Value::number(-toNumber(a));
                    break;
                }
                case op::increment:
                case op::decrement: {
                    Avm2Value& a = sp[-1];
                    int d = in.op == op::increment ? 1 : -1;
                    a = a.isInt() ? intResult(static_cast<int64_t>(a.asInt()) + d) : Avm2Value::numberOrInt(toNumber(a) + d);
                    break;
                }
                case op::increment_i:
                case op::decrement_i: {
                    Avm2Value& a = sp[-1];
                    uint32_t v = static_cast<uint32_t>(toInt32(a)) + (in.op == op::increment_i ? 1u : 0xFFFFFFFFu);
                    a = Avm2Value::fromInt(static_cast<int32_t>(v));
                    break;
                }
                case op::negate_i: {
                    Avm2Value& a = sp[-1];
                    a = Avm2Value::fromInt(static_cast<int32_t>(0u - static_cast<uint32_t>(toInt32(a))));
                    break;
                }
                case op::add_i:
                case op::subtract_i:
                case op::multiply_i: {
                    uint32_t x = static_cast<uint32_t>(toInt32(sp[-2]));
                    uint32_t y = static_cast<uint32_t>(toInt32(sp[-1]));
                    uint32_t r = in.op == op::add_i ? x + y : in.op == op::subtract_i ? x - y : x * y;
                    sp[-2] = Avm2Value::fromInt(static_cast<int32_t>(r));
                    --sp;
                    break;
                }
                case op::lshift:
                case op::rshift:
                case op::urshift:
                case op::bitand_:
                case op::bitor_:
                case op::bitxor_: {
                    int32_t x = toInt32(sp[-2]);
                    int32_t y = toInt32(sp[-1]);
                    Avm2Value r;
                    switch (in.op) {
                    case op::lshift:
                        r = Avm2Value::fromInt(static_cast<int32_t>(static_cast<uint32_t>(x) << (y & 31)));
                        break;
                    case op::rshift:
                        r = Avm2Value::fromInt(x >> (y & 31));
                        break;
                    case op::urshift:
                        r = Avm2Value::fromUint(static_cast<uint32_t>(x) >> (y & 31));
                        break;
                    case op::bitand_:
                        r = Avm2Value::fromInt(x & y);
                        break;
                    case op::bitor_:
                        r = Avm2Value::fromInt(x | y);
                        break;
                    default:
                        r = Avm2Value::fromInt(x ^ y);
                        break;
                    }
                    sp[-2] = r;
                    --sp;
                    break;
                }
                case op::bitnot:
                    sp[-1] = Avm2Value::fromInt(~toInt32(sp[-1]));
                    break;
                case op::not_:
                    sp[-1] = Avm2Value::boolean(!toBoolean(sp[-1]));
                    break;
                case op::equals:
                    sp[-2] = Avm2Value::boolean(equals(sp[-2], sp[-1]));
                    --sp;
                    break;
                case op::strictequals:
                    sp[-2] = Avm2Value::boolean(strictEquals(sp[-2], sp[-1]));
                    --sp;
                    break;
                case op::lessthan:
                    sp[-2] = Avm2Value::boolean(lessThan(sp[-2], sp[-1]) == 1);
                    --sp;
                    break;
                case op::lessequals:
                    sp[-2] = Avm2Value::boolean(lessThan(sp[-1], sp[-2]) == 0);
                    --sp;
                    break;
                case op::greaterthan:
                    sp[-2] = Avm2Value::boolean(lessThan(sp[-1], sp[-2]) == 1);
                    --sp;
                    break;
                case op::greaterequals:
                    sp[-2] = Avm2Value::boolean(lessThan(sp[-2], sp[-1]) == 0);
                    --sp;
                    break;
                case op::sxi1:
                    sp[-1] = Avm2Value::fromInt(-(toInt32(sp[-1]) & 1));
                    break;
                case op::sxi8:
                    sp[-1] = Avm2Value::fromInt(static_cast<int8_t>(toInt32(sp[-1])));
                    break;
                case op::sxi16:
                    sp[-1] = Avm2Value::fromInt(static_cast<int16_t>(toInt32(sp[-1])));
                    break;
                // --- conversions and types
                case op::convert_i:
                case op::coerce_i:
                    if (!sp[-1].isInt())
                        sp[-1] = Avm2Value::fromInt(toInt32(sp[-1]));
                    break;
                case op::convert_u:
                case op::coerce_u:
                    if (!sp[-1].isInt() || sp[-1].asInt() < 0)
                        sp[-1] = Avm2Value::fromUint(toUint32(sp[-1]));
                    break;
                case op::convert_d:
                case op::coerce_d:
                    if (!sp[-1].isNumber())
                        sp[-1] = Avm2Value::number(toNumber(sp[-1]));
                    break;
                case op::convert_b:
                case op::coerce_b:
                    if (!sp[-1].isBool())
                        sp[-1] = Avm2Value::boolean(toBoolean(sp[-1]));
                    break;
                case op::convert_s:
                    if (!sp[-1].isString())
                        sp[-1] = Avm2Value::string(toString(sp[-1]));
                    break;
                case op::coerce_s:
                    if (!sp[-1].isString())
                        sp[-1] = coerceString(sp[-1]);
                    break;
                case op::convert_o:
                    if (sp[-1].isNullish())
                        throwError(Avm2ErrorKind::TypeError, sp[-1].isNull() ? 1009 : 1010);
                    break;
                case op::coerce_o:
                    if (sp[-1].isUndefined())
                        sp[-1] = Avm2Value::null();
                    break;
                case op::coerce_a:
                    break;
                case op::coerce: {
                    Avm2ClassObject* cls = resolveClass(unit, static_cast<uint32_t>(in.b), true);
                    sp[-1] = coerce(sp[-1], cls);
                    break;
                }
                case op::astype: {
                    Avm2ClassObject* cls = resolveClass(unit, static_cast<uint32_t>(in.b), true);
                    if (!isType(sp[-1], cls))
                        sp[-1] = Avm2Value::null();
                    break;
                }
                case op::astypelate:
                case op::istypelate: {
                    Avm2Object* t = sp[-1].objectOrNull();
                    if (!t || t->kind() != Avm2ObjectKind::Class)
                        throwError(Avm2ErrorKind::TypeError, 1041);
                    bool is = isType(sp[-2], static_cast<Avm2ClassObject*>(t));
                    if (in.op == op::istypelate)
                        sp[-2] = Avm2Value::boolean(is);
                    else if (!is)
                        sp[-2] = Avm2Value::null();
                    --sp;
                    break;
                }
                case op::istype: {
                    Avm2ClassObject* cls = resolveClass(unit, static_cast<uint32_t>(in.b), true);
                    sp[-1] = Avm2Value::boolean(isType(sp[-1], cls));
                    break;
                }
                case op::instanceof:
                    sp[-2] = Avm2Value::boolean(instanceOf(sp[-2], sp[-1]));
                    --sp;
                    break;
                case op::typeof_:
                    sp[-1] = Avm2Value::string(typeOf(sp[-1]));
                    break;
                case op::in: {
                    Avm2Object* o = sp[-1].objectOrNull();
                    Avm2String* keyName = o && sp[-2].isObject() ? o->objectKeyName(*this, sp[-2].asObject()) : nullptr;
                    Avm2Multiname mn = publicName(keyName ? keyName : intern(toString(sp[-2])));
                    mn.flags |= Avm2Multiname::HasValue;
                    mn.value = sp[-2];
                    uint32_t index;
                    bool has = (o && o->hasIndexedStorage() && arrayIndex(sp[-2], index) && o->hasIndexed(*this, index))
                        || hasProperty(sp[-1], mn);
                    sp[-2] = Avm2Value::boolean(has);
                    --sp;
                    break;
                }
                case op::checkfilter: {
                    Avm2Object* o = sp[-1].objectOrNull();
                    Avm2ClassObject* c = o ? o->instanceClass() : nullptr;
                    if (!c || c->ns != publicNs_ || (c->name != name("XML") && c->name != name("XMLList")))
                        throwError(Avm2ErrorKind::TypeError, 1123, { typeNameForError(sp[-1]) });
                    break;
                }
                case op::esc_xelem:
                case op::esc_xattr: {
                    std::u16string_view s = toString(sp[-1])->view();
                    std::u16string out;
                    for (char16_t c : s) {
                        if (c == u'<') out += u"&lt;";
                        else if (c == u'>' && in.op == op::esc_xelem) out += u"&gt;";
                        else if (c == u'&') out += u"&amp;";
                        else if (c == u'"' && in.op == op::esc_xattr) out += u"&quot;";
                        else if (c == u'\n' && in.op == op::esc_xattr) out += u"&#xA;";
                        else if (c == u'\r' && in.op == op::esc_xattr) out += u"&#xD;";
                        else if (c == u'\t' && in.op == op::esc_xattr) out += u"&#x9;";
                        else out.push_back(c);
                    }
                    sp[-1] = Avm2Value::string(newString(std::move(out)));
                    break;
                }
                case op::returnvalue: {
                    const Avm2ParamType& rt = m->returnType;
                    Avm2Value r = *--sp;
                    if (rt.coercion != Avm2Coercion::Any)
                        r = coerceTo(r, rt.coercion, rt.type);
                    return r;
                }
                case op::returnvoid:
                    if (m->returnType.coercion != Avm2Coercion::Any && m->returnType.coercion != Avm2Coercion::Void)
                        return coerceTo(Avm2Value(), m->returnType.coercion, m->returnType.type);
                    return Avm2Value();
                case op::pushscope:
                case op::pushwith: {
                    Avm2Value v = *--sp;
                    if (v.isNullish())
                        throwError(Avm2ErrorKind::TypeError, v.isNull() ? 1009 : 1010);
                    scopes[sd] = v;
                    withs[sd] = in.op == op::pushwith;
                    ++sd;
                    break;
                }
                case op::popscope:
                    --sd;
                    scopes[sd] = Avm2Value();
                    withs[sd] = 0;
                    break;
                case op::getscopeobject:
                    *sp++ = scopes[in.a];
                    break;
                default: {
                    frame.sp = sp;
                    frame.pc = pc;
                    frame.scopeDepth = sd;
                    execute(frame, in);
                    sp = frame.sp;
                    sd = frame.scopeDepth;
                    pc = frame.pc;
                    break;
                }
                }
            }
        } catch (Avm2Exception& ex) {
            uint32_t offset = pc[-1].offset;
            int target = -1;
            for (const auto& h : code.handlers) {
                if (offset < h.from || offset >= h.to || h.target < 0)
                    continue;
                if (h.type) {
                    uint32_t index = static_cast<uint32_t>(h.type - unit->multinames.data());
                    Avm2ClassObject* cls = resolveClass(unit, index, false);
                    if (cls && !isType(ex.value, cls))
                        continue;
                }
                target = h.target;
                break;
            }
            if (target < 0)
                throw;
            stackTop_ = base + frameSize;
            frames_.resize(guard.count_);
            for (uint32_t i = 0; i < sd; ++i)
                scopes[i] = Avm2Value();
            sd = 0;
            sp = stack;
            *sp++ = ex.value;
            pc = instrs + target;
        }
    }
}

}  // namespace player
