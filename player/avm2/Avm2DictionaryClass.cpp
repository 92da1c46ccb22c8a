// flash.utils.Dictionary: a dynamic object whose keys may be objects, kept
// by identity (other keys are property names as on any object).

#include "player/avm2/Avm2Builtins.h"

#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2Vm.h"

#include <unordered_map>
#include <vector>

namespace player {

namespace {

class DictionaryObject : public Avm2Object {
public:
    DictionaryObject(const Avm2Traits* t, Avm2Object* proto) : Avm2Object(t, proto, Avm2ObjectKind::Native) { }

    struct Entry {
        Avm2Object* key = nullptr;  // nullptr: deleted
        Avm2Value value;
    };
    std::vector<Entry> entries;
    std::unordered_map<Avm2Object*, size_t> index;

    static bool isObjectKey(const Avm2Multiname& mn)
    {
        if (!(mn.flags & Avm2Multiname::HasValue) || !mn.value.isObject())
            return false;
        Avm2ObjectKind k = mn.value.asObject()->kind();
        return k != Avm2ObjectKind::QName;
    }
    size_t objectSlots() const { return entries.size(); }

    bool isProxy() const override { return true; }
    bool proxyGet(Avm2Vm&, const Avm2Multiname& mn, const Avm2Value&, Avm2Value& out) override
    {
        if (!isObjectKey(mn))
            return false;
        auto it = index.find(mn.value.asObject());
        out = it == index.end() ? Avm2Value() : entries[it->second].value;
        return true;
    }
    bool proxySet(Avm2Vm& vm, const Avm2Multiname& mn, const Avm2Value&, const Avm2Value& v) override
    {
        if (!isObjectKey(mn))
            return false;
        Avm2Object* k = mn.value.asObject();
        auto it = index.find(k);
        if (it != index.end()) {
            entries[it->second].value = v;
        } else {
            vm.heap().noteGrowth(64);
            index[k] = entries.size();
            entries.push_back({ k, v });
        }
        return true;
    }
    bool proxyHas(Avm2Vm& vm, const Avm2Multiname& mn, const Avm2Value&) override
    {
        if (!isObjectKey(mn))
            return mn.name && hasDynamic(vm, mn.name);
        return index.count(mn.value.asObject()) != 0;
    }
    bool proxyDelete(Avm2Vm& vm, const Avm2Multiname& mn, const Avm2Value&) override
    {
        if (!isObjectKey(mn))
            return mn.name && isDynamic() ? deleteDynamic(vm, mn.name) : false;
        auto it = index.find(mn.value.asObject());
        if (it != index.end()) {
            entries[it->second] = Entry {};
            index.erase(it);
        }
        return true;
    }
    uint32_t nextEnumIndex(Avm2Vm& vm, uint32_t i) override
    {
        for (size_t k = i; k < entries.size(); ++k)
            if (entries[k].key)
                return static_cast<uint32_t>(k + 1);
        uint32_t n = static_cast<uint32_t>(entries.size());
        uint32_t named = Avm2Object::nextEnumIndex(vm, i > n ? i - n : 0);
        return named ? named + n : 0;
    }
    Avm2Value enumName(Avm2Vm& vm, uint32_t i) override
    {
        uint32_t n = static_cast<uint32_t>(entries.size());
        if (i >= 1 && i <= n)
            return Avm2Value::object(entries[i - 1].key);
        return Avm2Object::enumName(vm, i - n);
    }
    Avm2Value enumValue(Avm2Vm& vm, uint32_t i) override
    {
        uint32_t n = static_cast<uint32_t>(entries.size());
        if (i >= 1 && i <= n)
            return entries[i - 1].value;
        return Avm2Object::enumValue(vm, i - n);
    }
    void trace(Avm2Heap& heap) const override
    {
        Avm2Object::trace(heap);
        for (const auto& e : entries) {
            heap.mark(e.key);
            heap.markValue(e.value);
        }
    }
    size_t cellBytes() const override { return Avm2Object::cellBytes() + entries.capacity() * 48; }
};

Avm2Object* makeDictionary(Avm2Vm& vm, Avm2ClassObject* cls)
{
    return vm.heap().make<DictionaryObject>(cls->instanceTraits.get(), cls->prototype);
}

Avm2Value dictInit(Avm2Vm&, const Avm2Value&, const Avm2Value*, uint32_t)
{
    return Avm2Value();
}

}  // namespace

void installDictionaryClass(Avm2Vm& vm)
{
    Avm2ClassBuilder b(vm, "flash.utils::Dictionary", vm.builtins().objectClass, true);
    b.factory(makeDictionary).init(dictInit);
    b.done();
}

}  // namespace player
