#include "player/avm2/Avm2Object.h"

#include "player/avm2/Avm2ClassObject.h"
#include "player/avm2/Avm2Heap.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2Vm.h"

namespace player {

Avm2Object::Avm2Object(const Avm2Traits* traits, Avm2Object* proto, Avm2ObjectKind kind)
    : kind_(kind), traits_(traits), proto_(proto)
{
    if (traits) {
        slots_.reserve(traits->slots.size());
        for (const auto& s : traits->slots)
            slots_.push_back(s.initial);
    }
}

Avm2Object::~Avm2Object() = default;

void Avm2Object::setTraits(const Avm2Traits* t)
{
    traits_ = t;
    slots_.clear();
    if (t) {
        for (const auto& s : t->slots)
            slots_.push_back(s.initial);
    }
}

void Avm2Object::syncSlots()
{
    for (size_t i = slots_.size(); traits_ && i < traits_->slots.size(); ++i)
        slots_.push_back(traits_->slots[i].initial);
}

Avm2PropertyMap& Avm2Object::ensureDynamic()
{
    if (!dynamic_)
        dynamic_ = std::make_unique<Avm2PropertyMap>();
    return *dynamic_;
}

Avm2String* Avm2Object::objectKeyName(Avm2Vm&, Avm2Object*) { return nullptr; }

bool Avm2Object::getIndexed(Avm2Vm&, uint32_t, Avm2Value&) { return false; }
bool Avm2Object::setIndexed(Avm2Vm&, uint32_t, const Avm2Value&) { return false; }
bool Avm2Object::hasIndexed(Avm2Vm&, uint32_t) { return false; }
bool Avm2Object::deleteIndexed(Avm2Vm&, uint32_t) { return false; }

bool Avm2Object::getDynamic(Avm2Vm&, Avm2String* name, Avm2Value& out)
{
    if (!dynamic_)
        return false;
    if (const Avm2Value* v = dynamic_->find(name)) {
        out = *v;
        return true;
    }
    return false;
}

void Avm2Object::setDynamic(Avm2Vm&, Avm2String* name, const Avm2Value& v)
{
    ensureDynamic().set(name, v);
}

bool Avm2Object::hasDynamic(Avm2Vm&, Avm2String* name)
{
    return dynamic_ && dynamic_->find(name);
}

bool Avm2Object::deleteDynamic(Avm2Vm&, Avm2String* name)
{
    if (dynamic_)
        dynamic_->remove(name);
    return true;
}

bool Avm2Object::isEnumerable(Avm2Vm&, Avm2String* name)
{
    if (!dynamic_)
        return false;
    int i = dynamic_->indexOf(name);
    return i >= 0 && !dynamic_->entries()[static_cast<size_t>(i)].dontEnum;
}

void Avm2Object::setEnumerable(Avm2Vm&, Avm2String* name, bool enumerable)
{
    if (dynamic_)
        dynamic_->setDontEnum(name, !enumerable);
}

uint32_t Avm2Object::nextEnumIndex(Avm2Vm&, uint32_t index)
{
    if (!dynamic_)
        return 0;
    const auto& e = dynamic_->entries();
    for (size_t i = index; i < e.size(); ++i)
        if (e[i].name && !e[i].dontEnum)
            return static_cast<uint32_t>(i + 1);
    return 0;
}

Avm2Value Avm2Object::enumName(Avm2Vm&, uint32_t index)
{
    if (!dynamic_ || index == 0 || index > dynamic_->entries().size())
        return Avm2Value();
    const auto& e = dynamic_->entries()[index - 1];
    if (!e.name)
        return Avm2Value();
    // A name that is an index enumerates as a number, as in the player.
    uint32_t i;
    if (Avm2Vm::arrayIndex(e.name->view(), i))
        return Avm2Value::fromUint(i);
    return Avm2Value::string(e.name);
}

Avm2Value Avm2Object::enumValue(Avm2Vm&, uint32_t index)
{
    if (!dynamic_ || index == 0 || index > dynamic_->entries().size())
        return Avm2Value();
    return dynamic_->entries()[index - 1].value;
}

bool Avm2Object::proxyGet(Avm2Vm&, const Avm2Multiname&, const Avm2Value&, Avm2Value&) { return false; }
bool Avm2Object::proxySet(Avm2Vm&, const Avm2Multiname&, const Avm2Value&, const Avm2Value&) { return false; }
bool Avm2Object::proxyHas(Avm2Vm&, const Avm2Multiname&, const Avm2Value&) { return false; }
bool Avm2Object::proxyDelete(Avm2Vm&, const Avm2Multiname&, const Avm2Value&) { return false; }
bool Avm2Object::proxyCall(Avm2Vm&, const Avm2Multiname&, const Avm2Value&, const Avm2Value*, uint32_t, Avm2Value&)
{
    return false;
}

void Avm2Object::trace(Avm2Heap& heap) const
{
    if (traits_)
        heap.mark(traits_->owner);
    heap.mark(proto_);
    for (const auto& v : slots_)
        heap.markValue(v);
    if (dynamic_)
        dynamic_->trace(heap);
}

size_t Avm2Object::cellBytes() const
{
    return sizeof(*this) + slots_.capacity() * sizeof(Avm2Value) + (dynamic_ ? dynamic_->bytes() : 0);
}

}  // namespace player
