#pragma once
// Builds a native class of the ActionScript 3 machine in C++: its name and
// base, how instances are made, and its methods, accessors, constants and
// prototype functions, each a C++ function (Avm2NativeFn). One class (or a
// small family) per file, as README.md shows:
//
//     Avm2ClassBuilder b(vm, "flash.geom::Point", vm.builtins().objectClass);
//     b.init(pointInit)                   // the constructor's body
//      .slot("x", Avm2Value::fromInt(0), Avm2Coercion::Number)
//      .method("toString", pointToString, 0)
//      .staticMethod("distance", pointDistance, 2);
//     Avm2ClassObject* point = b.done();  // now a global definition

#include "player/avm2/Avm2ClassObject.h"
#include "player/avm2/Avm2Method.h"

#include <string_view>

namespace player {

class Avm2Vm;

class Avm2ClassBuilder {
public:
    /// `qualifiedName` is "package::Name" or "Name" (public package).
    Avm2ClassBuilder(Avm2Vm& vm, std::string_view qualifiedName, Avm2ClassObject* base, bool dynamic = false,
                     bool isFinal = false);
    /// Builds on a class object made already (the bootstrap of Object and Class).
    Avm2ClassBuilder(Avm2Vm& vm, Avm2ClassObject* cls);

    Avm2ClassObject* cls() const { return cls_; }
    /// The C++ object of new instances (inherited by subclasses).
    Avm2ClassBuilder& factory(Avm2InstanceFactory f);
    /// What `new C(args)` does instead of making an instance and running the constructor.
    Avm2ClassBuilder& construct(Avm2ClassNative f);
    /// What `C(args)` does (without it: a coercion to C).
    Avm2ClassBuilder& call(Avm2ClassNative f);
    /// The constructor's body (also run by a subclass's super()).
    Avm2ClassBuilder& init(Avm2NativeFn f);
    /// An instance method in the public namespace (or `ns`).
    Avm2ClassBuilder& method(std::string_view name, Avm2NativeFn fn, int length, const Avm2Namespace* ns = nullptr);
    /// An instance method in the AS3 namespace and the same function on the prototype.
    Avm2ClassBuilder& as3Method(std::string_view name, Avm2NativeFn fn, int length);
    Avm2ClassBuilder& getter(std::string_view name, Avm2NativeFn fn, const Avm2Namespace* ns = nullptr);
    Avm2ClassBuilder& setter(std::string_view name, Avm2NativeFn fn, const Avm2Namespace* ns = nullptr);
    /// An instance variable with its first value; returns the builder (slotIndex() tells where it went).
    Avm2ClassBuilder& slot(std::string_view name, const Avm2Value& initial, Avm2Coercion c = Avm2Coercion::Any,
                           bool isConst = false);
    uint32_t lastSlot() const { return lastSlot_; }
    Avm2ClassBuilder& staticMethod(std::string_view name, Avm2NativeFn fn, int length, const Avm2Namespace* ns = nullptr);
    Avm2ClassBuilder& staticGetter(std::string_view name, Avm2NativeFn fn);
    Avm2ClassBuilder& staticSetter(std::string_view name, Avm2NativeFn fn);
    Avm2ClassBuilder& staticConst(std::string_view name, const Avm2Value& v);
    Avm2ClassBuilder& staticVar(std::string_view name, const Avm2Value& v, Avm2Coercion c = Avm2Coercion::Any);
    /// A function on the prototype (not enumerable).
    Avm2ClassBuilder& protoMethod(std::string_view name, Avm2NativeFn fn, int length);
    /// The method added last needs `n` arguments (fewer is ArgumentError #1063).
    Avm2ClassBuilder& needs(uint32_t n);
    /// Makes the class a global definition and returns it.
    Avm2ClassObject* done();

private:
    Avm2Method* native(std::string_view name, Avm2NativeFn fn, int length, const Avm2Namespace* ns, bool isStatic,
                       const char* prefix);
    void addAccessor(Avm2Traits& t, std::string_view name, Avm2NativeFn fn, const Avm2Namespace* ns, bool isGetter,
                     bool isStatic);

    Avm2Vm& vm_;
    Avm2ClassObject* cls_;
    uint32_t lastSlot_ = 0;
    Avm2Method* last_ = nullptr;
};

}  // namespace player
