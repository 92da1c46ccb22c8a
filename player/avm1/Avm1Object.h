#pragma once
// A script object of the ActionScript 1/2 machine: named properties in creation
// order, a __proto__ link, getter/setter properties and ASSetPropFlags attributes.

#include "player/avm1/Avm1Value.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace player {

class Avm1Interpreter;
class Avm1Tracer;

/// Property attribute bits, as ASSetPropFlags numbers them.
enum Avm1PropFlag : uint32_t {
    kAvm1DontEnum = 1,
    kAvm1DontDelete = 2,
    kAvm1ReadOnly = 4,
    // Bits that hide a property from movies older than a SWF version.
    kAvm1Version6 = 0x80,
    kAvm1OnlySwf6Hidden = 0x100,
    kAvm1Version7 = 0x400,
    kAvm1Version8 = 0x1000,
    kAvm1Version9 = 0x2000,
    kAvm1Version10 = 0x4000,
};

/// One own property of an object.
struct Avm1Property {
    std::string name;
    Avm1Value value;
    Avm1Object* getter = nullptr;  // set by addProperty
    Avm1Object* setter = nullptr;
    uint32_t flags = 0;
    int nesting = 0;  // getter/setter calls of this property now running inside each other
    bool isAccessor() const { return getter != nullptr || setter != nullptr; }
};

/// What kind of built-in an object is; decides typeof, instanceof quirks and casts.
enum class Avm1Kind : uint8_t {
    Object, Function, Array, String, Number, Boolean, Date, Error, Clip, Button, TextField,
    Super, XmlNode, Xml, Sound, Color, TextFormat, SharedObject, LoadVars, BitmapData, Other, NetStream, Video
};

/// Marks objects that a garbage-collection pass found alive.
class Avm1Tracer {
public:
    void mark(Avm1Object* o);
    void mark(const Avm1Value& v);
    /// Objects marked but not yet scanned for their references.
    std::vector<Avm1Object*> pending;
};

/// A script object; subclasses add arrays, functions, wrappers and clips.
class Avm1Object {
public:
    explicit Avm1Object(Avm1Object* proto = nullptr) : proto_(proto) { }
    virtual ~Avm1Object() = default;
    Avm1Object(const Avm1Object&) = delete;
    Avm1Object& operator=(const Avm1Object&) = delete;

    virtual Avm1Kind kind() const { return Avm1Kind::Object; }
    /// Whether the object can be called (functions).
    virtual bool isCallable() const { return false; }

    Avm1Object* proto() const { return proto_; }
    void setProto(Avm1Object* p) { proto_ = p; }
    /// The primitive inside a String, Number, Boolean or Date object.
    const Avm1Value& primitive() const { return primitive_; }
    void setPrimitive(Avm1Value v) { primitive_ = std::move(v); }

    /// Full lookup through the __proto__ chain, calling getters; undefined when absent.
    Avm1Value get(Avm1Interpreter& vm, const std::string& name);
    /// Lookup that also tells whether the property exists at all.
    bool tryGet(Avm1Interpreter& vm, const std::string& name, Avm1Value& out);
    /// Assignment: setters on the chain run, read-only properties are kept.
    void set(Avm1Interpreter& vm, const std::string& name, const Avm1Value& value);
    /// Whether the name resolves on this object or its prototypes.
    bool has(Avm1Interpreter& vm, const std::string& name);
    bool hasOwn(Avm1Interpreter& vm, const std::string& name);
    /// delete: false when absent or protected.
    virtual bool remove(Avm1Interpreter& vm, const std::string& name);

    /// Defines (or replaces) an own data property without running setters.
    void defineValue(const std::string& name, const Avm1Value& value, uint32_t flags = 0);
    /// Defines a getter/setter pair (addProperty).
    void defineAccessor(const std::string& name, Avm1Object* getter, Avm1Object* setter, uint32_t flags = 0);
    /// Own property by name, or nullptr.
    Avm1Property* findOwn(const std::string& name, bool caseSensitive);
    /// Own enumerable property names, newest first (the order for..in shows).
    virtual void enumerableNames(Avm1Interpreter& vm, std::vector<std::string>& out);
    /// All own properties in creation order.
    std::vector<Avm1Property>& ownProperties() { return props_; }
    /// Bytes this object holds (its properties, their names and texts), an
    /// estimate close enough to keep a movie's scripts inside their budget.
    virtual size_t footprint() const;
    /// Forgets every own property (and the name indexes pointing into them).
    void clearOwnProperties()
    {
        props_.clear();
        exact_.clear();
        folded_.clear();
        indexed_ = false;
    }

    /// ASSetPropFlags on one named property (or all when name is empty).
    void changeFlags(const std::string* name, uint32_t set, uint32_t clear, bool caseSensitive);

    /// References to mark for garbage collection.
    virtual void trace(Avm1Tracer& t);

    // Hooks for objects with built-in properties (arrays, clips, text fields).
    /// Returns true and fills out when the name is a built-in property.
    virtual bool getSpecial(Avm1Interpreter&, const std::string&, Avm1Value&) { return false; }
    /// Returns true when the assignment was consumed by a built-in property.
    virtual bool setSpecial(Avm1Interpreter&, const std::string&, const Avm1Value&) { return false; }
    /// Consulted when the object itself lacks a name, before its prototypes (clip children).
    virtual bool getAfterOwn(Avm1Interpreter&, const std::string&, Avm1Value&) { return false; }
    /// Called after a plain own property was written (arrays track their length).
    virtual void afterOwnSet(Avm1Interpreter&, const std::string&) { }

    /// watch(): a function called with (name, old, new, data) before a property changes.
    void setWatcher(const std::string& name, Avm1Object* fn, const Avm1Value& data);
    bool removeWatcher(const std::string& name);

    /// Interfaces a class prototype declared with `implements`.
    /// The prototypes of the interfaces, as they were when the class declared them.
    const std::vector<Avm1Object*>& interfaces() const { return interfaces_; }
    /// Whether a class declared interfaces here already (a later declaration is ignored).
    bool declaresInterfaces() const { return interfacesDeclared_; }
    void setInterfaces(std::vector<Avm1Object*> list)
    {
        interfaces_ = std::move(list);
        interfacesDeclared_ = true;
    }
    /// Whether `proto` is among the interfaces declared here, or theirs in turn.
    bool implementsPrototype(const Avm1Object* proto, int depth = 0) const
    {
        for (const Avm1Object* i : interfaces_)
            if (i == proto || (depth < 64 && i->implementsPrototype(proto, depth + 1)))
                return true;
        return false;
    }

    bool gcMarked = false;

protected:
    bool visibleInVersion(const Avm1Property& p, int version) const;
    void rebuildIndex();

    Avm1Object* proto_ = nullptr;
    Avm1Value primitive_;
    std::vector<Avm1Property> props_;
    // Name indexes, built once an object has many properties.
    std::unordered_map<std::string, uint32_t> exact_;
    std::unordered_map<std::string, uint32_t> folded_;
    bool indexed_ = false;
    std::vector<Avm1Object*> interfaces_;
    bool interfacesDeclared_ = false;
    struct Watcher {
        std::string name;
        Avm1Object* fn;
        Avm1Value data;
        bool running = false;
        int nesting = 0;  // calls of this watcher now running inside each other
    };
    std::vector<Watcher> watchers_;
};

}  // namespace player
