// Actions that steer the code: jumps and conditions, function definitions,
// calls and new, return, with blocks, throw and try.
#include "player/avm1/Avm1Action.h"
#include "player/avm1/Avm1Frame.h"
#include "player/avm1/Avm1Interpreter.h"
#include "player/avm1/Avm1SuperObject.h"

#include <algorithm>
#include <cmath>

namespace player {

using avm1::u16;
using avm1::s16;

Avm1Interpreter::Exit Avm1Interpreter::controlAction(Avm1Action& act)
{
    Avm1Frame& f = act.frame;
    const uint8_t op = act.op;
    const std::vector<uint8_t>& bytes = act.frame.code->bytes;
    const uint8_t* d = act.data;
    const uint8_t* dEnd = act.dataEnd;
    const size_t len = act.length;
    size_t& next = act.next;
    const size_t start = act.start;
    const size_t end = act.end;
    size_t& jumpTarget = act.jumpTarget;
    switch (op) {
    case 0x99: {  // Jump
        if (len < 2)
            break;
        int64_t t = static_cast<int64_t>(next) + s16(d);
        if (t < 0 || t > static_cast<int64_t>(bytes.size()))
            return Exit::End;
        if (t < static_cast<int64_t>(start) || t > static_cast<int64_t>(end)) {
            jumpTarget = static_cast<size_t>(t);
            return Exit::Jump;
        }
        next = static_cast<size_t>(t);
        break;
    }
    case 0x9D: {  // If
        if (len < 2)
            break;
        if (toBoolean(act.pop())) {
            int64_t t = static_cast<int64_t>(next) + s16(d);
            if (t < static_cast<int64_t>(start) || t > static_cast<int64_t>(end)) {
                if (t < 0 || t > static_cast<int64_t>(bytes.size()))
                    return Exit::End;
                jumpTarget = static_cast<size_t>(t);
                return Exit::Jump;
            }
            next = static_cast<size_t>(t);
        }
        break;
    }
    case 0x9B: case 0x8E: {  // DefineFunction, DefineFunction2
        const uint8_t* p = d;
        auto data = std::make_shared<Avm1ScriptFunctionData>();
        data->code = f.code;
        data->constants = f.constants;
        data->name = act.text(p);
        if (p + 2 > dEnd)
            break;
        uint16_t nParams = u16(p);
        p += 2;
        if (op == 0x8E) {
            data->isFunction2 = true;
            if (p + 3 > dEnd)
                break;
            data->registerCount = *p++;
            data->flags = u16(p);
            p += 2;
            for (uint16_t i = 0; i < nParams && p < dEnd; ++i) {
                Avm1Param prm;
                prm.reg = *p++;
                prm.name = act.text(p);
                data->params.push_back(std::move(prm));
            }
        } else {
            for (uint16_t i = 0; i < nParams && p < dEnd; ++i)
                data->params.push_back(Avm1Param{act.text(p), 0});
        }
        if (p + 2 > dEnd)
            break;
        uint16_t codeSize = u16(p);
        data->start = next;
        data->length = std::min<size_t>(codeSize, bytes.size() - next);
        Avm1Function* fn = make<Avm1Function>(builtins_.functionProto, data, f.scope, f.baseClip);
        Avm1Object* proto = newObject();
        proto->defineValue("constructor", Avm1Value(fn), kAvm1DontEnum);
        fn->defineValue("prototype", Avm1Value(proto), kAvm1DontEnum | kAvm1DontDelete);
        next += data->length;
        if (data->name.empty()) {
            act.push(Avm1Value(fn));
        } else if (f.activation) {
            f.activation->defineValue(data->name, Avm1Value(fn));
        } else {
            setVariableIn(f, data->name, Avm1Value(fn));
        }
        break;
    }
    case 0x3E:  // Return
        f.returnValue = act.pop();
        return Exit::Return;
    case 0x3D: {  // CallFunction
        std::string name = toString(act.pop());
        std::vector<Avm1Value> args;
        popArgs(act, args);
        if (baseClipGone(f)) {
            f.returnValue = Avm1Value();
            return Exit::Return;
        }
        // A function runs on the scope object it was found on: a with
        // block's object, a function's locals, the timeline or _global.
        Avm1Object* t = actionTarget(f);
        Avm1Value fn;
        Avm1Object* holder = nullptr;
        bool plainName = name.find_first_of(":/.") == std::string::npos && !avm1::equalsIgnoreCase(name, "this");
        if (!plainName || !lookupScope(f, name, fn, &holder))
            fn = getVariableIn(f, name);
        if (holder)
            t = holder;
        // A function named by a path is called on the clip the path leads to.
        std::string pathTarget, pathVar;
        if (!plainName && splitPath(name, pathTarget, pathVar) && !pathTarget.empty())
            if (Avm1Object* owner = resolvePathFrom(f, pathTarget))
                t = owner;
        boxCalledPrimitive(fn);
        act.push(call(fn, t ? Avm1Value(t) : Avm1Value(), args));
        if (baseClipGone(f)) {
            f.returnValue = Avm1Value();
            return Exit::Return;
        }
        break;
    }
    case 0x52: {  // CallMethod
        Avm1Value nameV = act.pop();
        Avm1Value obj = act.pop();
        std::vector<Avm1Value> args;
        popArgs(act, args);
        std::string name = nameV.isUndefined() ? std::string() : toString(nameV);
        if (!obj.isNullish()) {
            if (baseClipGone(f)) {
            f.returnValue = Avm1Value();
            return Exit::Return;
        }
        }
        if (name.empty()) {
            // Calling the object itself.
            boxCalledPrimitive(obj);
            act.push(call(obj, Avm1Value(), args));
            if (!obj.isNullish() && baseClipGone(f)) {
            f.returnValue = Avm1Value();
            return Exit::Return;
        }
            break;
        }
        Avm1Object* o = obj.asObject();
        if (o && o->kind() == Avm1Kind::Super) {
            auto* s = static_cast<Avm1SuperObject*>(o);
            Avm1Object* startAt = s->lookupStart();
            Avm1Value fn;
            Avm1Object* home = nullptr;
            for (Avm1Object* p = startAt; p; p = p->proto()) {
                if (p->findOwn(name, caseSensitive())) {
                    home = p;
                    break;
                }
            }
            if (startAt)
                startAt->tryGet(*this, name, fn);
            act.push(call(fn, Avm1Value(s->thisObject()), args, home));
            if (!obj.isNullish() && baseClipGone(f)) {
            f.returnValue = Avm1Value();
            return Exit::Return;
        }
            break;
        }
        Avm1Value fn = getMember(obj, name);
        Avm1Object* home = nullptr;
        if (o) {
            int guard = 0;
            for (Avm1Object* p = o; p && guard < 256; p = p->proto(), ++guard)
                if (p->findOwn(name, caseSensitive())) {
                    home = p;
                    break;
                }
        }
        act.push(call(fn, obj, args, home));
        if (!obj.isNullish() && baseClipGone(f)) {
            f.returnValue = Avm1Value();
            return Exit::Return;
        }
        break;
    }
    case 0x40: {  // NewObject
        std::string name = toString(act.pop());
        std::vector<Avm1Value> args;
        popArgs(act, args);
        if (baseClipGone(f)) {
            f.returnValue = Avm1Value();
            return Exit::Return;
        }
        Avm1Value ctor = getVariableIn(f, name);
        boxCalledPrimitive(ctor);
        act.push(construct(ctor, args));
        if (baseClipGone(f)) {
            f.returnValue = Avm1Value();
            return Exit::Return;
        }
        break;
    }
    case 0x53: {  // NewMethod
        Avm1Value nameV = act.pop();
        Avm1Value obj = act.pop();
        std::vector<Avm1Value> args;
        popArgs(act, args);
        std::string name = nameV.isUndefined() ? std::string() : toString(nameV);
        if (!obj.isNullish()) {
            if (baseClipGone(f)) {
            f.returnValue = Avm1Value();
            return Exit::Return;
        }
        }
        Avm1Value ctor = name.empty() ? obj : getMember(obj, name);
        boxCalledPrimitive(ctor);
        act.push(construct(ctor, args));
        if (!obj.isNullish() && baseClipGone(f)) {
            f.returnValue = Avm1Value();
            return Exit::Return;
        }
        break;
    }
    case 0x94: {  // With
        if (len < 2)
            break;
        uint16_t size = u16(d);
        Avm1Value ov = act.pop();
        Avm1Object* o = toObject(ov);
        size_t blockEnd = std::min(next + size, bytes.size());
        if (!o) {
            next = blockEnd;
            break;
        }
        auto saved = f.scope;
        f.scope = std::make_shared<Avm1Scope>(Avm1Scope{o, saved});
        size_t jt = 0;
        Exit e;
        try {
            e = execute(f, next, blockEnd, jt);
        } catch (...) {
            f.scope = saved;
            throw;
        }
        f.scope = saved;
        if (e == Exit::Return)
            return e;
        if (e == Exit::Jump) {
            if (jt < start || jt > end) {
                jumpTarget = jt;
                return e;
            }
            next = jt;
        } else {
            next = blockEnd;
        }
        break;
    }
    case 0x2A: {  // Throw
        Avm1Value v = act.pop();
        throw Avm1Thrown{v};
    }
    case 0x8F: {  // Try
        if (len < 7)
            break;
        uint8_t flags = d[0];
        uint16_t trySize = u16(d + 1);
        uint16_t catchSize = u16(d + 3);
        uint16_t finallySize = u16(d + 5);
        const uint8_t* p = d + 7;
        bool catchInReg = flags & 4;
        std::string catchName;
        uint8_t catchReg = 0;
        if (catchInReg) {
            if (p < dEnd)
                catchReg = *p;
        } else {
            catchName = act.text(p);
        }
        size_t tryStart = next;
        size_t catchStart = std::min(tryStart + trySize, bytes.size());
        size_t finallyStart = std::min(catchStart + catchSize, bytes.size());
        size_t after = std::min(finallyStart + finallySize, bytes.size());
        bool hasCatch = flags & 1;
        bool hasFinally = flags & 2;

        Exit outcome = Exit::End;
        size_t jt = 0;
        bool pendingThrow = false;
        Avm1Value thrown;
        size_t stackDepth = stack_.size();
        try {
            outcome = execute(f, tryStart, catchStart, jt);
        } catch (Avm1Thrown& t) {
            if (stack_.size() > stackDepth)
                stack_.resize(stackDepth);
            if (hasCatch) {
                if (catchInReg) {
                    if (Avm1Value* slot = act.reg(catchReg))
                        *slot = t.value;
                } else if (f.activation) {
                    f.activation->defineValue(catchName, t.value);
                } else {
                    setVariableIn(f, catchName, t.value);
                }
                try {
                    outcome = execute(f, catchStart, finallyStart, jt);
                } catch (Avm1Thrown& t2) {
                    if (!hasFinally)
                        throw;
                    pendingThrow = true;
                    thrown = t2.value;
                }
            } else {
                pendingThrow = true;
                thrown = t.value;
            }
        }
        if (hasFinally) {
            Avm1Value savedReturn = f.returnValue;
            size_t fjt = 0;
            Exit fe = execute(f, finallyStart, after, fjt);
            if (fe == Exit::Return)
                return fe;
            if (fe == Exit::Jump) {
                if (fjt < start || fjt > end) {
                    jumpTarget = fjt;
                    return fe;
                }
                next = fjt;
                break;
            }
            f.returnValue = savedReturn;
        }
        if (pendingThrow)
            throw Avm1Thrown{thrown};
        if (outcome == Exit::Return)
            return outcome;
        if (outcome == Exit::Jump) {
            if (jt < start || jt > end) {
                jumpTarget = jt;
                return outcome;
            }
            next = jt;
        } else {
            next = after;
        }
        break;
    }
    default:
        break;
    }
    return Exit::Next;
}

}  // namespace player
