#include "player/avm1/Avm1Function.h"

namespace player {

const Avm1Value& Avm1CallArgs::arg(size_t i) const
{
    static const Avm1Value undefinedValue;
    return i < args.size() ? args[i] : undefinedValue;
}

void Avm1Function::trace(Avm1Tracer& t)
{
    Avm1Object::trace(t);
    t.mark(slot);
    t.mark(baseClip_);
    for (Avm1Scope* s = scope_.get(); s; s = s->parent.get())
        t.mark(s->object);
}

}  // namespace player
