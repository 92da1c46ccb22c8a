// Error objects scripts throw.
#include "player/avm1/Avm1Builtins.h"
#include "player/avm1/Avm1Interpreter.h"

namespace player {

namespace {

Avm1Value errorCtor(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    if (!c.constructing || !o) {
        std::vector<Avm1Value> args(c.args);
        return c.vm.construct(Avm1Value(c.callee), args);
    }
    if (c.size() > 0 && !c.arg(0).isUndefined())
        o->set(c.vm, "message", c.arg(0));
    return c.thisValue;
}

Avm1Value errorToString(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    if (!o)
        return Avm1Value("Error");
    return Avm1Value(c.vm.toString(o->get(c.vm, "message")));
}

}  // namespace

void Avm1BuiltinsInstaller::installError(Avm1Interpreter& vm)
{
    Avm1Object* proto = vm.newObject();
    vm.builtins().errorProto = proto;
    vm.defineClass(vm.global(), "Error", errorCtor, errorCtor, proto);
    proto->defineValue("name", Avm1Value("Error"), kAvm1DontEnum);
    proto->defineValue("message", Avm1Value("Error"), kAvm1DontEnum);
    vm.defineMethod(proto, "toString", errorToString);
}

}  // namespace player
