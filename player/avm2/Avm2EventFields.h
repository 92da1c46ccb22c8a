#pragma once
// What the constructors and text forms of the native event classes share:
// the Event part of the arguments (type, bubbles, cancelable), the further
// arguments into numbered fields with their defaults, and toString through
// formatToString's form.

#include "player/avm2/Avm2Builtins.h"
#include "player/avm2/Avm2Events.h"
#include "player/avm2/Avm2Vm.h"

#include <initializer_list>

namespace player {

/// Sets type, bubbles (default `bubbles`) and cancelable from args 0-2; nullptr when self is no event.
inline Avm2EventObject* initEventBase(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc,
                                      bool bubbles)
{
    Avm2EventObject* e = asEvent(self);
    if (!e)
        return nullptr;
    e->type = vm.coerceString(argAt(args, argc, 0));
    e->bubbles = argc > 1 ? vm.toBoolean(args[1]) : bubbles;
    e->cancelable = vm.toBoolean(argAt(args, argc, 2));
    return e;
}

/// Constructor arguments into fields: field(i) = converted args[n], or the default when absent.
struct EventArgs {
    Avm2Vm& vm;
    Avm2EventObject* e;
    const Avm2Value* args;
    uint32_t argc;

    void number(uint32_t field, uint32_t n, double def)
    {
        e->fields[field] = Avm2Value::number(n < argc ? vm.toNumber(args[n]) : def);
    }
    void integer(uint32_t field, uint32_t n, int32_t def)
    {
        e->fields[field] = Avm2Value::fromInt(n < argc ? vm.toInt32(args[n]) : def);
    }
    void unsignedInt(uint32_t field, uint32_t n)
    {
        e->fields[field] = Avm2Value::fromUint(n < argc ? vm.toUint32(args[n]) : 0);
    }
    void boolean(uint32_t field, uint32_t n) { e->fields[field] = Avm2Value::boolean(n < argc && vm.toBoolean(args[n])); }
    void string(uint32_t field, uint32_t n, std::string_view def)
    {
        e->fields[field] = n < argc ? vm.coerceString(args[n]) : vm.str(def);
    }
    void any(uint32_t field, uint32_t n) { e->fields[field] = n < argc && !args[n].isUndefined() ? args[n] : Avm2Value::null(); }
};

/// toString of an event class: "[Name type="..." ...]" over the listed properties.
inline Avm2Value formatEvent(Avm2Vm& vm, const Avm2Value& self, std::string_view className,
                             std::initializer_list<const char*> names)
{
    Avm2Value n[24];
    uint32_t count = 0;
    for (const char* s : names)
        if (count < 24)
            n[count++] = vm.str(s);
    return Avm2Events::format(vm, self, vm.str(className), n, count);
}

}  // namespace player
