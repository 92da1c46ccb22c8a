// Actions on objects and classes: members, deleting and enumerating them,
// array and object literals, instanceof, extends, casts and interfaces.
#include "player/avm1/Avm1Action.h"
#include "player/avm1/Avm1Array.h"
#include "player/avm1/Avm1Frame.h"
#include "player/avm1/Avm1Interpreter.h"

namespace player {

Avm1Interpreter::Exit Avm1Interpreter::objectAction(Avm1Action& act)
{
    Avm1Frame& f = act.frame;
    const uint8_t op = act.op;
    switch (op) {
    case 0x3A: {  // Delete
        std::string name = toString(act.pop());
        Avm1Value ov = act.pop();
        Avm1Object* o = ov.asObject();
        act.push(Avm1Value(o ? o->remove(*this, name) : false));
        break;
    }
    case 0x46: case 0x55: {  // Enumerate, Enumerate2
        Avm1Value ov = act.pop();
        Avm1Object* o = nullptr;
        if (op == 0x46)
            o = getVariableIn(f, toString(ov)).asObject();
        else
            o = ov.asObject();
        act.push(Avm1Value());
        if (!o)
            break;
        // Names of each object on the chain (a nearer object's name hides
        // the same name further up); the loop sees the farthest prototype's
        // names first and the object's own last.
        std::vector<std::vector<std::string>> levels;
        std::vector<std::string> seen;
        int guard = 0;
        for (Avm1Object* p = o; p && guard < 256; p = p->proto(), ++guard) {
            std::vector<std::string> own;
            p->enumerableNames(*this, own);
            levels.emplace_back();
            for (auto& n : own) {
                bool dup = false;
                for (auto& s : seen)
                    if (s == n) { dup = true; break; }
                if (!dup) {
                    seen.push_back(n);
                    levels.back().push_back(n);
                }
            }
        }
        for (const auto& level : levels)
            for (auto it = level.rbegin(); it != level.rend(); ++it)
                act.push(Avm1Value(*it));
        break;
    }
    case 0x4E: {  // GetMember
        Avm1Value name = act.pop();
        Avm1Value obj = act.pop();
        act.push(getMember(obj, toString(name)));
        break;
    }
    case 0x4F: {  // SetMember
        Avm1Value v = act.pop();
        Avm1Value name = act.pop();
        Avm1Value obj = act.pop();
        setMember(obj, toString(name), v);
        break;
    }
    case 0x42: {  // InitArray
        double n = toNumber(act.pop());
        size_t avail = stack_.size() > f.stackBase ? stack_.size() - f.stackBase : 0;
        // A count the stack cannot supply leaves the stack alone and gives undefined.
        if (!(n <= static_cast<double>(avail))) {
            act.push(Avm1Value());
            break;
        }
        size_t count = n > 0 ? static_cast<size_t>(n) : 0;
        Avm1Array* a = newArray();
        for (size_t i = 0; i < count && stack_.size() > f.stackBase; ++i)
            a->put(*this, static_cast<int32_t>(i), act.pop());
        if (count > 0 && a->length() < static_cast<int32_t>(count))
            a->setLength(*this, static_cast<int32_t>(std::min<size_t>(count, 1 << 20)));
        act.push(Avm1Value(a));
        break;
    }
    case 0x43: {  // InitObject
        double n = toNumber(act.pop());
        size_t avail = stack_.size() > f.stackBase ? stack_.size() - f.stackBase : 0;
        if (!(n * 2 <= static_cast<double>(avail))) {
            act.push(Avm1Value());
            break;
        }
        size_t count = n > 0 ? static_cast<size_t>(n) : 0;
        Avm1Object* o = newObject();
        for (size_t i = 0; i < count && stack_.size() > f.stackBase; ++i) {
            Avm1Value v = act.pop();
            std::string name = toString(act.pop());
            o->set(*this, name, v);
        }
        act.push(Avm1Value(o));
        break;
    }
    case 0x54: {  // InstanceOf
        Avm1Value ctor = act.pop();
        Avm1Value v = act.pop();
        act.push(Avm1Value(instanceOfAction(v, ctor)));
        break;
    }
    case 0x69: {  // Extends
        Avm1Value superClass = act.pop();
        Avm1Value subClass = act.pop();
        Avm1Object* sub = subClass.asObject();
        Avm1Object* sup = superClass.asObject();
        if (!sub || !sup)
            break;
        Avm1Object* proto = make<Avm1Object>(sup->get(*this, "prototype").asObject());
        proto->defineValue("__constructor__", superClass, kAvm1DontEnum);
        sub->set(*this, "prototype", Avm1Value(proto));
        break;
    }
    case 0x2B: {  // CastOp
        Avm1Value v = act.pop();
        Avm1Value ctor = act.pop();
        // A primitive is made an object (for nothing: the cast gives null).
        if (!v.isObject()) {
            toObject(v);
            act.push(Avm1Value::null());
            break;
        }
        act.push(instanceOfAction(v, ctor) ? v : Avm1Value::null());
        break;
    }
    case 0x2C: {  // ImplementsOp
        Avm1Value ctor = act.pop();
        std::vector<Avm1Value> ifaces;
        popArgs(act, ifaces);
        // Prototypes are read as stored, never through getters; a class
        // declares its interfaces once (naming none declares nothing), and
        // keeps the prototypes they had then.
        auto storedPrototype = [this](Avm1Object* o) -> Avm1Object* {
            Avm1Property* p = o ? o->findOwn("prototype", caseSensitive()) : nullptr;
            return p ? p->value.asObject() : nullptr;
        };
        Avm1Object* proto = storedPrototype(ctor.asObject());
        if (!proto || ifaces.empty() || proto->declaresInterfaces())
            break;
        std::vector<Avm1Object*> objs;
        for (auto& i : ifaces)
            if (Avm1Object* ip = storedPrototype(i.asObject()))
                objs.push_back(ip);
        proto->setInterfaces(std::move(objs));
        break;
    }
    default:
        break;
    }
    return Exit::Next;
}

}  // namespace player
