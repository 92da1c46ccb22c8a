#include "player/avm2/Avm2Traits.h"

#include "player/avm2/Avm2ClassObject.h"
#include "player/avm2/Avm2Heap.h"
#include "player/avm2/Avm2ScopeChain.h"
#include "player/avm2/Avm2String.h"

namespace player {

Avm2Traits::Avm2Traits(const Avm2Traits* b)
    : slots(b->slots), methods(b->methods), base(b), dynamic(b->dynamic), bindings_(b->bindings_), names_(b->names_)
{
}

Avm2Binding Avm2Traits::findQName(const Avm2String* name, const Avm2Namespace* ns) const
{
    auto it = bindings_.find(name);
    if (it == bindings_.end())
        return {};
    for (const auto& nb : it->second)
        if (nb.ns == ns)
            return nb.binding;
    return {};
}

Avm2Binding Avm2Traits::find(const Avm2Multiname& mn) const
{
    auto it = bindings_.find(mn.name);
    if (it == bindings_.end())
        return {};
    const auto& list = it->second;
    if (mn.isAnyNs())
        return list.empty() ? Avm2Binding {} : list.front().binding;
    if (list.size() == 1 && mn.nsCount() == 1)
        return list.front().ns == mn.nsAt(0) ? list.front().binding : Avm2Binding {};
    const size_t n = mn.nsCount();
    // The binding made last (by the most derived class) wins among those in the
    // set: a subclass's member comes before its base's one of another namespace.
    for (size_t j = list.size(); j-- > 0;)
        for (size_t i = 0; i < n; ++i)
            if (list[j].ns == mn.nsAt(i))
                return list[j].binding;
    return {};
}

const Avm2Namespace* Avm2Traits::boundNs(const Avm2Multiname& mn) const
{
    auto it = bindings_.find(mn.name);
    if (it == bindings_.end())
        return nullptr;
    const auto& list = it->second;
    for (size_t j = list.size(); j-- > 0;)
        for (size_t i = 0, n = mn.nsCount(); i < n; ++i)
            if (list[j].ns == mn.nsAt(i))
                return list[j].ns;
    return nullptr;
}

const std::vector<Avm2Traits::NamedBinding>* Avm2Traits::bindingsOf(const Avm2String* name) const
{
    auto it = bindings_.find(name);
    return it == bindings_.end() ? nullptr : &it->second;
}

void Avm2Traits::bind(Avm2String* name, const Avm2Namespace* ns, const Avm2Binding& b)
{
    auto& list = bindings_[name];
    if (list.empty())
        names_.push_back(name);
    // A binding made again (by a subclass) moves to the end: the latest is found first.
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].ns == ns) {
            list.erase(list.begin() + static_cast<ptrdiff_t>(i));
            break;
        }
    }
    list.push_back({ ns, b });
}

uint32_t Avm2Traits::addSlot(const Avm2SlotInfo& slot)
{
    slots.push_back(slot);
    return static_cast<uint32_t>(slots.size() - 1);
}

uint32_t Avm2Traits::addMethod(const Avm2MethodEntry& entry)
{
    methods.push_back(entry);
    return static_cast<uint32_t>(methods.size() - 1);
}

void Avm2Traits::trace(Avm2Heap& heap) const
{
    for (Avm2String* n : names_)
        heap.mark(n);
    for (const auto& s : slots) {
        heap.mark(s.name);
        heap.markValue(s.initial);
        heap.mark(s.type);
    }
    for (const auto& m : methods)
        heap.mark(m.scope);
}

size_t Avm2Traits::bytes() const
{
    return sizeof(*this) + slots.capacity() * sizeof(Avm2SlotInfo) + methods.capacity() * sizeof(Avm2MethodEntry)
        + bindings_.size() * 64;
}

}  // namespace player
