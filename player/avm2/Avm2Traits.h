#pragma once
// The fixed properties of a kind of object: what a name binds to (a slot, a
// constant, a method, a getter and/or setter), the slots every such object
// carries with their types and first values, and the method table. Instances
// of a class share its instance traits, a class object has its own (static)
// traits, a script's global object and a method's activation have theirs.
// A derived class's traits start as a copy of its base's.

#include "player/avm2/Avm2Multiname.h"
#include "player/avm2/Avm2Value.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace player {

class Avm2ClassObject;
class Avm2Heap;
class Avm2Method;
class Avm2ScopeChain;
class Avm2String;
class Avm2AbcUnit;

/// What a name binds to in a traits table.
struct Avm2Binding {
    enum Kind : uint8_t { None, Slot, Const, Method, Accessor };
    Kind kind = None;
    uint32_t index = 0;   // slot index (Slot, Const) or method table index (Method)
    int32_t getter = -1;  // method table indices (Accessor)
    int32_t setter = -1;
    bool found() const { return kind != None; }
};

/// How a typed slot or parameter converts what is stored into it.
enum class Avm2Coercion : uint8_t { Any, Int, Uint, Number, Boolean, String, Object, Class, Void };

/// One slot of the objects of a traits table.
struct Avm2SlotInfo {
    Avm2String* name = nullptr;
    const Avm2Namespace* ns = nullptr;
    Avm2Value initial;  // the value a new object starts with
    Avm2Coercion coercion = Avm2Coercion::Any;
    // Class: the type, found when first needed (it may be defined after the slot).
    mutable Avm2ClassObject* type = nullptr;
    mutable bool typeResolved = false;
    const Avm2AbcUnit* typeUnit = nullptr;
    uint32_t typeName = 0;  // multiname index in typeUnit
    bool isConst = false;
};

/// One entry of the method table: the method and the scope it runs in.
struct Avm2MethodEntry {
    Avm2Method* method = nullptr;
    Avm2ScopeChain* scope = nullptr;
    Avm2String* name = nullptr;
    const Avm2Namespace* ns = nullptr;
    bool isFinal = false;
};

class Avm2Traits {
public:
    Avm2Traits() = default;
    /// A copy of a base's bindings, slots and methods to build a derived table on.
    explicit Avm2Traits(const Avm2Traits* base);

    /// The binding of a name (first match in the order of the name's namespaces).
    Avm2Binding find(const Avm2Multiname& mn) const;
    /// The binding of one name in one namespace.
    Avm2Binding findQName(const Avm2String* name, const Avm2Namespace* ns) const;
    /// The namespace a name of `mn` is bound in (nullptr when none).
    const Avm2Namespace* boundNs(const Avm2Multiname& mn) const;
    /// Binds (or rebinds) a name.
    void bind(Avm2String* name, const Avm2Namespace* ns, const Avm2Binding& b);
    /// Adds a slot; returns its index.
    uint32_t addSlot(const Avm2SlotInfo& slot);
    /// Adds a method table entry; returns its index.
    uint32_t addMethod(const Avm2MethodEntry& entry);
    /// Every binding of a name, in order of binding.
    struct NamedBinding {
        const Avm2Namespace* ns;
        Avm2Binding binding;
    };
    const std::vector<NamedBinding>* bindingsOf(const Avm2String* name) const;
    /// Every bound name (for describeType-like walks), in no particular order.
    const std::unordered_map<const Avm2String*, std::vector<NamedBinding>>& allBindings() const { return bindings_; }

    std::vector<Avm2SlotInfo> slots;
    std::vector<Avm2MethodEntry> methods;
    const Avm2Traits* base = nullptr;
    Avm2ClassObject* owner = nullptr;  // the class (instance and static traits)
    bool isStatic = false;   // a class object's own traits
    bool dynamic = true;     // takes new properties at run time
    bool isFinal = false;
    bool isInterface = false;
    const Avm2Namespace* protectedNs = nullptr;
    /// Names of the bound strings to keep alive (names made by the engine's own code).
    void trace(Avm2Heap& heap) const;
    size_t bytes() const;

private:
    std::unordered_map<const Avm2String*, std::vector<NamedBinding>> bindings_;
    std::vector<Avm2String*> names_;
};

}  // namespace player
