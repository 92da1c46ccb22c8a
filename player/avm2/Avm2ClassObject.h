#pragma once
// A class of the ActionScript 3 machine, as the object scripts see (`Test`,
// `Array`): its own (static) traits, the traits of its instances, its base
// class and interfaces, its prototype object and its constructor. Native
// classes set hooks: how an instance is made (a C++ object of their own),
// what `new C(...)` and a call `C(...)` do when that is not the usual.

#include "player/avm2/Avm2Method.h"
#include "player/avm2/Avm2Object.h"

#include <memory>
#include <vector>

namespace player {

class Avm2ScopeChain;
class Avm2AbcUnit;

/// Makes the object of a new instance (the traits and prototype are the class's).
using Avm2InstanceFactory = Avm2Object* (*)(Avm2Vm& vm, Avm2ClassObject* cls);
/// `new C(args)` or `C(args)` done natively.
using Avm2ClassNative = Avm2Value (*)(Avm2Vm& vm, Avm2ClassObject* cls, const Avm2Value* args, uint32_t argc);

class Avm2ClassObject : public Avm2Object {
public:
    /// A class object; `classTraits` are its own static traits (owned from now on).
    Avm2ClassObject(const Avm2Traits* classClassTraits, Avm2Object* proto);
    ~Avm2ClassObject() override;

    Avm2String* name = nullptr;  // local name
    const Avm2Namespace* ns = nullptr;  // package or other namespace of the name
    Avm2ClassObject* base = nullptr;
    std::vector<Avm2ClassObject*> interfaces;  // every interface, inherited ones too
    std::unique_ptr<Avm2Traits> staticTraits;
    std::unique_ptr<Avm2Traits> instanceTraits;
    Avm2Object* prototype = nullptr;
    Avm2Method* iinit = nullptr;  // the constructor (nullptr: a native class's)
    Avm2ScopeChain* scope = nullptr;  // the scope its methods run in
    Avm2InstanceFactory factory = nullptr;  // inherited by subclasses
    Avm2ClassNative nativeConstruct = nullptr;  // replaces instance making and iinit
    Avm2ClassNative nativeCall = nullptr;  // C(args); nullptr: a coercion to C
    Avm2NativeFn nativeInit = nullptr;  // a native base class's part of construction (self, args)
    Avm2Coercion coercion = Avm2Coercion::Class;  // int, uint, Number, String, Boolean, Object classes convert
    const Avm2AbcUnit* unit = nullptr;  // the file that defined it (nullptr: native)
    uint32_t classIndex = 0;
    bool isInterface() const { return instanceTraits && instanceTraits->isInterface; }
    bool isFinal() const { return instanceTraits && instanceTraits->isFinal; }
    /// Whether this class is `other` or derives from it (or implements it, for an interface).
    bool isSubclassOf(const Avm2ClassObject* other) const;
    /// The fully qualified name: "flash.display::MovieClip", "Test".
    std::u16string qualifiedName() const;
    /// The name with dots, as TypeErrors print it ("flash.display.MovieClip").
    std::u16string dottedName() const;
    /// A parameterised class (Vector.<int>): the class it applies and its parameter.
    Avm2ClassObject* genericBase = nullptr;
    Avm2ClassObject* typeParam = nullptr;
    /// A generic class's classes made so far, by parameter (nullptr: the "*" parameter).
    std::vector<std::pair<Avm2ClassObject*, Avm2ClassObject*>> applied;

    void trace(Avm2Heap& heap) const override;
    size_t cellBytes() const override;
};

}  // namespace player
