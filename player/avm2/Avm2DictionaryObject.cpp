#include "player/avm2/Avm2DictionaryObject.h"

#include "player/avm2/Avm2Heap.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2Vm.h"

#include <cstdio>

namespace player {

Avm2String* Avm2DictionaryObject::objectKeyName(Avm2Vm& vm, Avm2Object* key)
{
    // A lone low surrogate starts the name, so that no text a script writes by
    // accident looks like one; the rest is the key's identity.
    char id[32];
    std::snprintf(id, sizeof id, "%llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(key)));
    std::u16string n(1, static_cast<char16_t>(0xDC00));
    n += u"key:";
    for (const char* p = id; *p; ++p)
        n.push_back(static_cast<char16_t>(*p));
    lastName_ = vm.intern(n);
    lastKey_ = key;
    return lastName_;
}

void Avm2DictionaryObject::setDynamic(Avm2Vm& vm, Avm2String* name, const Avm2Value& v)
{
    if (name == lastName_ && lastKey_)
        keys_[name] = lastKey_;
    Avm2Object::setDynamic(vm, name, v);
}

bool Avm2DictionaryObject::deleteDynamic(Avm2Vm& vm, Avm2String* name)
{
    keys_.erase(name);
    return Avm2Object::deleteDynamic(vm, name);
}

Avm2Value Avm2DictionaryObject::enumName(Avm2Vm& vm, uint32_t index)
{
    Avm2Value n = Avm2Object::enumName(vm, index);
    if (!n.isString())
        return n;
    auto it = keys_.find(n.asString());
    if (it != keys_.end())
        return Avm2Value::object(it->second);
    uint32_t i;
    if (Avm2Vm::arrayIndex(n.asString()->view(), i))
        return Avm2Value::fromUint(i);
    return n;
}

bool Avm2DictionaryObject::proxyGet(Avm2Vm& vm, const Avm2Multiname& mn, const Avm2Value&, Avm2Value& out)
{
    if (!isKeyName(mn.name))
        return false;
    if (!getDynamic(vm, mn.name, out))
        out = Avm2Value();
    return true;
}

bool Avm2DictionaryObject::proxySet(Avm2Vm& vm, const Avm2Multiname& mn, const Avm2Value&, const Avm2Value& v)
{
    if (!isKeyName(mn.name))
        return false;
    setDynamic(vm, mn.name, v);
    return true;
}

bool Avm2DictionaryObject::proxyHas(Avm2Vm& vm, const Avm2Multiname& mn, const Avm2Value&)
{
    if (isKeyName(mn.name))
        return hasDynamic(vm, mn.name);
    return vm.hasBinding(Avm2Value::object(this), mn);
}

bool Avm2DictionaryObject::proxyDelete(Avm2Vm& vm, const Avm2Multiname& mn, const Avm2Value&)
{
    if (isKeyName(mn.name))
        return deleteDynamic(vm, mn.name);
    if (!mn.name || (traits() && traits()->find(mn).found()) || !mn.hasPublicNs() || !isDynamic())
        return false;
    return deleteDynamic(vm, mn.name);
}

void Avm2DictionaryObject::trace(Avm2Heap& heap) const
{
    Avm2Object::trace(heap);
    for (const auto& [name, key] : keys_) {
        heap.mark(name);
        heap.mark(key);
    }
    heap.mark(lastName_);
    heap.mark(lastKey_);
}

size_t Avm2DictionaryObject::cellBytes() const
{
    return Avm2Object::cellBytes() + sizeof(*this) - sizeof(Avm2Object) + keys_.size() * 48;
}

}  // namespace player
