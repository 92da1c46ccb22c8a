#include "player/avm2/Avm2PropertyMap.h"

#include "player/avm2/Avm2Heap.h"
#include "player/avm2/Avm2String.h"

namespace player {

namespace {
constexpr int32_t kEmpty = -1;
constexpr int32_t kDeleted = -2;

inline size_t ptrHash(const Avm2String* s)
{
    auto v = reinterpret_cast<uintptr_t>(s);
    v ^= v >> 17;
    v *= 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(v ^ (v >> 29));
}
}  // namespace

size_t Avm2PropertyMap::slotFor(const Avm2String* name) const
{
    size_t mask = index_.size() - 1;
    size_t i = ptrHash(name) & mask;
    while (true) {
        int32_t e = index_[i];
        if (e == kEmpty || (e >= 0 && entries_[static_cast<size_t>(e)].name == name))
            return i;
        i = (i + 1) & mask;
    }
}

Avm2Value* Avm2PropertyMap::find(const Avm2String* name)
{
    if (live_ == 0)
        return nullptr;
    if (index_.empty()) {
        for (auto& e : entries_)
            if (e.name == name)
                return &e.value;
        return nullptr;
    }
    int32_t e = index_[slotFor(name)];
    return e >= 0 ? &entries_[static_cast<size_t>(e)].value : nullptr;
}

int Avm2PropertyMap::indexOf(const Avm2String* name) const
{
    if (live_ == 0)
        return -1;
    if (index_.empty()) {
        for (size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].name == name)
                return static_cast<int>(i);
        return -1;
    }
    return index_[slotFor(name)];
}

void Avm2PropertyMap::rebuild(size_t buckets)
{
    // Deleted entries go when the table is rebuilt.
    std::vector<Entry> kept;
    kept.reserve(live_ + 1);
    for (auto& e : entries_)
        if (e.name)
            kept.push_back(e);
    entries_ = std::move(kept);
    index_.assign(buckets, kEmpty);
    used_ = 0;
    for (size_t i = 0; i < entries_.size(); ++i) {
        index_[slotFor(entries_[i].name)] = static_cast<int32_t>(i);
        ++used_;
    }
}

void Avm2PropertyMap::set(Avm2String* name, const Avm2Value& v)
{
    if (index_.empty()) {
        for (auto& e : entries_) {
            if (e.name == name) {
                e.value = v;
                return;
            }
        }
        if (entries_.size() < 8) {
            entries_.push_back({ name, v, false });
            ++live_;
            return;
        }
        rebuild(32);
        if (live_ < 8) {
            entries_.push_back({ name, v, false });
            ++live_;
            index_.clear();
            return;
        }
    }
    size_t slot = slotFor(name);
    int32_t e = index_[slot];
    if (e >= 0) {
        entries_[static_cast<size_t>(e)].value = v;
        return;
    }
    entries_.push_back({ name, v, false });
    ++live_;
    index_[slot] = static_cast<int32_t>(entries_.size() - 1);
    ++used_;
    if (used_ * 4 >= index_.size() * 3 || entries_.size() > 2 * live_ + 16) {
        size_t buckets = index_.size();
        while (live_ * 2 >= buckets)
            buckets *= 2;
        rebuild(buckets);
    }
}

bool Avm2PropertyMap::remove(const Avm2String* name)
{
    if (live_ == 0)
        return false;
    if (index_.empty()) {
        for (size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].name == name) {
                entries_[i] = Entry {};
                --live_;
                return true;
            }
        }
        return false;
    }
    size_t slot = slotFor(name);
    int32_t e = index_[slot];
    if (e < 0)
        return false;
    entries_[static_cast<size_t>(e)] = Entry {};
    index_[slot] = kDeleted;
    --live_;
    return true;
}

void Avm2PropertyMap::setDontEnum(const Avm2String* name, bool dontEnum)
{
    int i = indexOf(name);
    if (i >= 0)
        entries_[static_cast<size_t>(i)].dontEnum = dontEnum;
}

void Avm2PropertyMap::trace(Avm2Heap& heap) const
{
    for (const auto& e : entries_) {
        if (e.name) {
            heap.mark(e.name);
            heap.markValue(e.value);
        }
    }
}

}  // namespace player

