#pragma once
// A flash.utils.Dictionary: a dynamic object whose keys may be objects
// themselves, told apart by identity. Primitive keys are property names as on
// any object ("1" and 1 are one key); an object key stands for a name of its
// own, made from the key's identity, under which the value lives among the
// dynamic properties, and enumeration hands back the object. Keys are held
// strongly (a weak-keys dictionary is accepted and keeps its keys too).

#include "player/avm2/Avm2Object.h"

#include <unordered_map>

namespace player {

class Avm2DictionaryObject : public Avm2Object {
public:
    Avm2DictionaryObject(const Avm2Traits* traits, Avm2Object* proto)
        : Avm2Object(traits, proto, Avm2ObjectKind::Dictionary)
    {
    }

    bool weakKeys = false;

    Avm2String* objectKeyName(Avm2Vm& vm, Avm2Object* key) override;
    void setDynamic(Avm2Vm& vm, Avm2String* name, const Avm2Value& v) override;
    bool deleteDynamic(Avm2Vm& vm, Avm2String* name) override;
    Avm2Value enumName(Avm2Vm& vm, uint32_t index) override;
    /// Every entry stays enumerable, as in the player.
    void setEnumerable(Avm2Vm&, Avm2String*, bool) override { }

    // An object key reaches its entry in any namespace, and in a sealed
    // subclass too; the proxy hooks take those names and leave the rest to
    // the usual rules.
    bool isProxy() const override { return true; }
    bool proxyGet(Avm2Vm& vm, const Avm2Multiname& mn, const Avm2Value& name, Avm2Value& out) override;
    bool proxySet(Avm2Vm& vm, const Avm2Multiname& mn, const Avm2Value& name, const Avm2Value& v) override;
    bool proxyHas(Avm2Vm& vm, const Avm2Multiname& mn, const Avm2Value& name) override;
    bool proxyDelete(Avm2Vm& vm, const Avm2Multiname& mn, const Avm2Value& name) override;

    void trace(Avm2Heap& heap) const override;
    size_t cellBytes() const override;

private:
    /// Whether a name stands for an object key (asked for just now, or with an entry).
    bool isKeyName(const Avm2String* name) const { return name && (name == lastName_ || keys_.count(name)); }

    // The object keys with a value, by the name each stands for.
    std::unordered_map<const Avm2String*, Avm2Object*> keys_;
    // The key named last: a write that follows records it.
    Avm2String* lastName_ = nullptr;
    Avm2Object* lastKey_ = nullptr;
};

}  // namespace player
