// Actions on names: variables through the scope chain, clip properties by
// number, local definitions and deleting a name.
#include "player/avm1/Avm1Action.h"
#include "player/avm1/Avm1ClipObject.h"
#include "player/avm1/Avm1Frame.h"
#include "player/avm1/Avm1Interpreter.h"

#include <cmath>

namespace player {

using avm1::isClipKind;

Avm1Interpreter::Exit Avm1Interpreter::variableAction(Avm1Action& act)
{
    Avm1Frame& f = act.frame;
    switch (act.op) {
    case 0x1C: {  // GetVariable
        std::string name = toString(act.pop());
        Avm1Value v = getVariableIn(f, name);
        // Flash 4 scripts hold no references to clips: a name or path that
        // leads to a clip is no variable there.
        if (f.version < 5 && v.asObject() && isClipKind(v.asObject()))
            v = Avm1Value();
        act.push(v);
        break;
    }
    case 0x1D: {  // SetVariable
        Avm1Value v = act.pop();
        std::string name = toString(act.pop());
        setVariableIn(f, name, v);
        break;
    }
    case 0x22: {  // GetProperty
        double idx = toNumber(act.pop());
        Avm1Value tv = act.pop();
        Avm1Object* t = tv.asObject();
        if (!t || !isClipKind(t)) {
            // Anything but a clip names its target by its text.
            std::string path = toString(tv);
            // A property path is a clip path from the target (no variables);
            // once the target is gone or missing, from the timeline the code belongs to.
            bool live = f.target && !f.targetInvalid && (!isClipKind(f.target) || Avm1ClipObject::isOnStage(f.target));
            if (path.empty())
                t = f.targetInvalid ? nullptr : liveTimeline(f);
            else
                t = resolveTarget(live ? f.target : f.baseClip, path);
        }
        int i = std::isnan(idx) ? -1 : static_cast<int>(idx);
        if (!t || i < 0 || i >= static_cast<int>(Avm1ClipProp::Count)) {
            act.push(Avm1Value());
            break;
        }
        act.push(getMember(Avm1Value(t), Avm1ClipObject::propertyName(i)));
        break;
    }
    case 0x23: {  // SetProperty
        Avm1Value v = act.pop();
        double idx = toNumber(act.pop());
        Avm1Value tv = act.pop();
        Avm1Object* t = tv.asObject();
        if (!t || !isClipKind(t)) {
            std::string path = toString(tv);
            // A property path is a clip path from the target (no variables);
            // once the target is gone or missing, from the timeline the code belongs to.
            bool live = f.target && !f.targetInvalid && (!isClipKind(f.target) || Avm1ClipObject::isOnStage(f.target));
            if (path.empty())
                t = f.targetInvalid ? nullptr : liveTimeline(f);
            else
                t = resolveTarget(live ? f.target : f.baseClip, path);
        }
        int i = std::isnan(idx) ? -1 : static_cast<int>(idx);
        // The value is converted for the property's type even when no clip is found:
        // _name takes text, _target, _droptarget and _url take nothing, the rest numbers.
        if (!t && v.isObject() && !isClipKind(v.asObject())) {
            if (i == 13)
                v = Avm1Value(toString(v));
            else if (i != 11 && i != 14 && i != 15 && i >= 0 && i < static_cast<int>(Avm1ClipProp::Count))
                v = Avm1Value(toNumber(v));
        }
        if (t && i >= 0 && i < static_cast<int>(Avm1ClipProp::Count))
            setMember(Avm1Value(t), Avm1ClipObject::propertyName(i), v);
        break;
    }
    case 0x3C: {  // DefineLocal
        Avm1Value v = act.pop();
        std::string name = toString(act.pop());
        if (f.activation) {
            f.activation->set(*this, name, v);
        } else if (name.find_first_of(":/.") != std::string::npos) {
            setVariableIn(f, name, v);
        } else {
            // Outside functions the name lands on the first scope object that
            // owns it (prototypes do not count), else on the timeline.
            Avm1Object* owner = nullptr;
            for (Avm1Scope* s = f.scope.get(); s && !owner; s = s->parent.get()) {
                Avm1Object* o = s->object;
                if (o == f.baseClip)
                    o = liveTimeline(f);
                if (o && o != global_ && o->hasOwn(*this, name))
                    owner = o;
            }
            if (owner)
                owner->set(*this, name, v);
            else
                setVariableIn(f, name, v);
        }
        break;
    }
    case 0x41: {  // DefineLocal2
        std::string name = toString(act.pop());
        if (f.activation) {
            if (!f.activation->hasOwn(*this, name))
                f.activation->defineValue(name, Avm1Value());
        } else if (name.find_first_of(":/.") != std::string::npos) {
            // Outside functions a path names the object the variable goes on.
            std::string path, var;
            Avm1Object* t = nullptr;
            if (splitPath(name, path, var))
                t = path.empty() ? liveTimeline(f) : resolvePathFrom(f, path);
            if (t && !var.empty() && !t->has(*this, var))
                t->set(*this, var, Avm1Value());
        } else if (Avm1Object* t = actionTarget(f)) {
            if (!t->has(*this, name))
                t->set(*this, name, Avm1Value());
        }
        break;
    }
    case 0x3B: {  // Delete2
        std::string name = toString(act.pop());
        bool done = false;
        std::string targetPath, var;
        size_t cut = name.find_last_of(".:");
        if (cut != std::string::npos && cut > 0 && cut + 1 < name.size() && name[cut - 1] != '.') {
            targetPath = name.substr(0, cut);
            var = name.substr(cut + 1);
        }
        if (!targetPath.empty()) {
            // "o.a" or "o:a": delete from the object the path names.
            Avm1Value t = getVariableIn(f, targetPath);
            if (Avm1Object* o = t.asObject())
                done = o->remove(*this, var);
            else if (!t.isNullish())
                emitTrace("Parameters of primitive types are no longer coerced into the required type - Object.");
            act.push(Avm1Value(done));
            break;
        }
        for (Avm1Scope* s = f.scope.get(); s; s = s->parent.get()) {
            Avm1Object* o = s->object;
            if (o == f.baseClip)
                o = liveTimeline(f);
            if (o && o->hasOwn(*this, name)) {
                done = o->remove(*this, name);
                break;
            }
        }
        act.push(Avm1Value(done));
        break;
    }
    default:
        break;
    }
    return Exit::Next;
}

}  // namespace player
