#pragma once
// An object of the ActionScript 3 machine: its traits (fixed properties
// shared by its kind), its slots, its dynamic properties and the prototype
// it delegates to. Native classes with storage of their own (Array, and
// later Vector, Dictionary, ByteArray, XML) derive from it and override the
// indexed, dynamic and enumeration hooks; the machine's property algorithm
// (Avm2Vm::getProperty ...) asks the hooks after the traits.

#include "player/avm2/Avm2Cell.h"
#include "player/avm2/Avm2PropertyMap.h"
#include "player/avm2/Avm2Traits.h"
#include "player/avm2/Avm2Value.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace player {

class Avm2ClassObject;
class Avm2Vm;

/// Kinds the machine tells apart quickly; native classes may add their own
/// kind for their own checks (anything from Native on).
enum class Avm2ObjectKind : uint8_t {
    Plain,
    Class,
    Function,
    Array,
    Error,
    Namespace,
    QName,
    Activation,
    Global,
    Catch,
    Boxed,  // a Number, String or Boolean made with `new`
    Date,
    RegExp,
    Vector,
    Dictionary,
    ByteArray,
    Display,  // an EventDispatcher, display object or the Stage
    Event,
    Xml,
    XmlList,
    Native,
};

class Avm2Object : public Avm2Cell {
public:
    /// An object with the slots of `traits` (set to their first values) and a prototype.
    Avm2Object(const Avm2Traits* traits, Avm2Object* proto, Avm2ObjectKind kind = Avm2ObjectKind::Plain);
    ~Avm2Object() override;

    Avm2ObjectKind kind() const { return kind_; }
    const Avm2Traits* traits() const { return traits_; }
    void setTraits(const Avm2Traits* t);
    /// Adds the slots its traits gained since it was made (at their first values).
    void syncSlots();
    /// The class of an instance (nullptr for activations, globals ...).
    Avm2ClassObject* instanceClass() const { return traits_ && !traits_->isStatic ? traits_->owner : nullptr; }
    Avm2Object* proto() const { return proto_; }
    void setProto(Avm2Object* p) { proto_ = p; }

    Avm2Value& slot(uint32_t i) { return slots_[i]; }
    const Avm2Value& slot(uint32_t i) const { return slots_[i]; }
    uint32_t slotCount() const { return static_cast<uint32_t>(slots_.size()); }

    /// Dynamic properties made so far (nullptr when none).
    Avm2PropertyMap* dynamicProps() { return dynamic_.get(); }
    const Avm2PropertyMap* dynamicProps() const { return dynamic_.get(); }
    Avm2PropertyMap& ensureDynamic();
    /// Whether scripts may add properties (the class is dynamic).
    bool isDynamic() const { return !traits_ || traits_->dynamic; }

    // --- hooks for storage of native classes. An index is a canonical array
    // index (0 .. 2^32-2). Returning false from an indexed hook sends the name
    // on as a string to the dynamic hooks.
    virtual bool hasIndexedStorage() const { return false; }
    virtual bool getIndexed(Avm2Vm& vm, uint32_t index, Avm2Value& out);
    virtual bool setIndexed(Avm2Vm& vm, uint32_t index, const Avm2Value& v);
    virtual bool hasIndexed(Avm2Vm& vm, uint32_t index);
    virtual bool deleteIndexed(Avm2Vm& vm, uint32_t index);

    /// Own dynamic property by name; false when absent.
    virtual bool getDynamic(Avm2Vm& vm, Avm2String* name, Avm2Value& out);
    /// Sets an own dynamic property (the caller checked the object is dynamic).
    virtual void setDynamic(Avm2Vm& vm, Avm2String* name, const Avm2Value& v);
    virtual bool hasDynamic(Avm2Vm& vm, Avm2String* name);
    /// Deletes an own dynamic property; true when it is gone (or never was).
    virtual bool deleteDynamic(Avm2Vm& vm, Avm2String* name);
    virtual bool isEnumerable(Avm2Vm& vm, Avm2String* name);
    virtual void setEnumerable(Avm2Vm& vm, Avm2String* name, bool enumerable);

    /// Enumeration of own enumerable dynamic properties: the position after
    /// `index` (0 starts), 0 when done; then the name and value at a position.
    virtual uint32_t nextEnumIndex(Avm2Vm& vm, uint32_t index);
    virtual Avm2Value enumName(Avm2Vm& vm, uint32_t index);
    virtual Avm2Value enumValue(Avm2Vm& vm, uint32_t index);

    /// The name an object stands for as a property name of this object
    /// (d[key] with an object key): nullptr converts the key to text as usual;
    /// a Dictionary answers a name of its own for each key object.
    virtual Avm2String* objectKeyName(Avm2Vm& vm, Avm2Object* key);

    /// Objects that take over every property access (Proxy, XML) say so here
    /// and get every access through the proxy hooks instead of the above.
    virtual bool isProxy() const { return false; }
    /// A proxy whose hooks answer even names its traits bind (XML): only calls find the traits.
    virtual bool proxyFirst() const { return false; }
    virtual bool proxyGet(Avm2Vm& vm, const Avm2Multiname& mn, const Avm2Value& name, Avm2Value& out);
    virtual bool proxySet(Avm2Vm& vm, const Avm2Multiname& mn, const Avm2Value& name, const Avm2Value& v);
    virtual bool proxyHas(Avm2Vm& vm, const Avm2Multiname& mn, const Avm2Value& name);
    virtual bool proxyDelete(Avm2Vm& vm, const Avm2Multiname& mn, const Avm2Value& name);
    virtual bool proxyCall(Avm2Vm& vm, const Avm2Multiname& mn, const Avm2Value& name, const Avm2Value* args,
                           uint32_t argc, Avm2Value& out);

    void trace(Avm2Heap& heap) const override;
    size_t cellBytes() const override;

protected:
    Avm2ObjectKind kind_;

private:
    const Avm2Traits* traits_;
    Avm2Object* proto_;
    std::vector<Avm2Value> slots_;
    std::unique_ptr<Avm2PropertyMap> dynamic_;
};

}  // namespace player
