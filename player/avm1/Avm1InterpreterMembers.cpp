// Members of any value: reading and writing them on objects and clips, on
// primitives through their prototypes, and __resolve for what is missing.
#include "player/avm1/Avm1Interpreter.h"

#include "player/avm1/Avm1Array.h"
#include "player/avm1/Avm1Builtins.h"
#include "player/avm1/Avm1ClipObject.h"
#include "player/avm1/Avm1Frame.h"
#include "player/avm1/Avm1SuperObject.h"

namespace player {

// --- members

Avm1Value Avm1Interpreter::getMember(const Avm1Value& obj, const std::string& name)
{
    switch (obj.type()) {
    case Avm1Type::Undefined:
    case Avm1Type::Null:
        return {};
    case Avm1Type::String:
    case Avm1Type::Boolean:
    case Avm1Type::Number: {
        // A primitive is read through the object its class makes of it; with
        // the built-in classes in place that object need not be made.
        Avm1Value ctor;
        const Boxing boxing = boxingOf(obj, ctor);
        if (boxing == Boxing::None)
            return {};
        if (boxing == Boxing::Script) {
            std::vector<Avm1Value> args { obj };
            Avm1Value boxed = construct(ctor, args);
            return boxed.isObject() ? getMember(boxed, name) : Avm1Value();
        }
        if (obj.isString() && (name == "length" || (!caseSensitive() && avm1::equalsIgnoreCase(name, "length"))))
            return Avm1Value(static_cast<double>(avm1::utf16Length(obj.asString())));
        Avm1Object* proto = obj.isString() ? builtins_.stringProto
                            : obj.isNumber() ? builtins_.numberProto
                                             : builtins_.booleanProto;
        if (!proto)
            return {};
        // Look the name up on the prototype but run getters with the primitive as this.
        Avm1Value out;
        for (Avm1Object* p = proto; p; p = p->proto()) {
            Avm1Property* prop = p->findOwn(name, caseSensitive());
            if (!prop)
                continue;
            if (prop->isAccessor()) {
                std::vector<Avm1Value> none;
                return prop->getter ? call(Avm1Value(prop->getter), obj, none) : Avm1Value();
            }
            return prop->value;
        }
        if ((caseSensitive() ? name == "__proto__" : avm1::equalsIgnoreCase(name, "__proto__")))
            return Avm1Value(proto);
        return {};
    }
    case Avm1Type::Object:
        break;
    }
    Avm1Object* o = obj.asObject();
    if (o->kind() == Avm1Kind::Super) {
        auto* s = static_cast<Avm1SuperObject*>(o);
        Avm1Object* start = s->lookupStart();
        if (!start)
            return {};
        Avm1Value out;
        start->tryGet(*this, name, out);
        return out;
    }
    if (o->kind() == Avm1Kind::Clip || o->kind() == Avm1Kind::Button || o->kind() == Avm1Kind::TextField) {
        // A reference to a removed clip finds its replacement by path; with none
        // there it reaches nothing.
        auto* c = static_cast<Avm1ClipObject*>(o);
        if (!Avm1ClipObject::isOnStage(c) && !c->lastPath.empty()) {
            Avm1Object* again = resolveTarget(nullptr, c->lastPath);
            if (!again || again == c || !Avm1ClipObject::isOnStage(again))
                return {};
            o = again;
        }
    }
    Avm1Value out;
    if (o->tryGet(*this, name, out))
        return out;
    return resolveMissing(o, name);
}

Avm1Value Avm1Interpreter::resolveMissing(Avm1Object* o, const std::string& name)
{
    // A missing member asks the first __resolve object along the chain (values
    // that are not plain objects or functions are passed over).
    bool cs = caseSensitive();
    int guard = 0;
    for (Avm1Object* p = o; p && guard < 256; p = p->proto(), ++guard) {
        Avm1Property* r = p->findOwn("__resolve", cs);
        if (!r)
            continue;
        if (r->isAccessor())
            return {};
        Avm1Object* fn = r->value.asObject();
        if (!fn)
            continue;
        Avm1Kind k = fn->kind();
        if (k == Avm1Kind::Clip || k == Avm1Kind::Button || k == Avm1Kind::TextField)
            continue;
        if (!fn->isCallable())
            return {};
        std::vector<Avm1Value> args{Avm1Value(name)};
        return call(Avm1Value(fn), Avm1Value(o), args);
    }
    return {};
}

void Avm1Interpreter::setMember(const Avm1Value& obj, const std::string& name, const Avm1Value& v)
{
    Avm1Object* o = obj.asObject();
    if (!o)
        return;
    if (o->kind() == Avm1Kind::Super)
        o = static_cast<Avm1SuperObject*>(o)->thisObject();
    if (!o)
        return;
    if (o->kind() == Avm1Kind::Clip || o->kind() == Avm1Kind::Button || o->kind() == Avm1Kind::TextField) {
        auto* c = static_cast<Avm1ClipObject*>(o);
        if (!Avm1ClipObject::isOnStage(c) && !c->lastPath.empty()) {
            if (Avm1Object* again = resolveTarget(nullptr, c->lastPath); again && again != c)
                o = again;
        }
    }
    o->set(*this, name, v);
}

}  // namespace player
