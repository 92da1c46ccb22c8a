#include "player/avm2/Avm2ArrayObject.h"

#include "player/avm2/Avm2Heap.h"
#include "player/avm2/Avm2Vm.h"

namespace player {

namespace {
// A sparse array whose holes are all filled goes back to dense storage up to this length.
constexpr uint32_t kDenseLimit = 1u << 26;
}  // namespace

void Avm2ArrayObject::toSparse()
{
    if (sparse_)
        return;
    sparse_ = std::make_unique<std::map<uint32_t, Avm2Value>>();
    for (uint32_t i = 0; i < dense_.size(); ++i)
        sparse_->emplace_hint(sparse_->end(), i, dense_[i]);
    dense_.clear();
    dense_.shrink_to_fit();
    enumPos_ = 0;
}

void Avm2ArrayObject::compact()
{
    if (!sparse_ || sparse_->size() != length_)
        return;
    if (!sparse_->empty() && sparse_->rbegin()->first != length_ - 1)
        return;
    dense_.clear();
    dense_.reserve(length_);
    for (auto& [i, v] : *sparse_)
        dense_.push_back(v);
    sparse_.reset();
    enumPos_ = 0;
}

void Avm2ArrayObject::setLength(Avm2Vm& vm, uint32_t n)
{
    if (n == length_)
        return;
    if (!sparse_) {
        if (n < length_) {
            dense_.resize(n);
            length_ = n;
            return;
        }
        // Growing leaves holes: sparse from here on.
        toSparse();
    }
    if (n < length_)
        sparse_->erase(sparse_->lower_bound(n), sparse_->end());
    length_ = n;
    enumPos_ = 0;
    (void)vm;
    compact();
}

Avm2Value Avm2ArrayObject::get(uint32_t i) const
{
    if (!sparse_)
        return i < dense_.size() ? dense_[i] : Avm2Value();
    auto it = sparse_->find(i);
    return it == sparse_->end() ? Avm2Value() : it->second;
}

bool Avm2ArrayObject::has(uint32_t i) const
{
    if (!sparse_)
        return i < dense_.size();
    return sparse_->count(i) != 0;
}

void Avm2ArrayObject::set(Avm2Vm& vm, uint32_t i, const Avm2Value& v)
{
    if (!sparse_) {
        if (i < dense_.size()) {
            dense_[i] = v;
            return;
        }
        if (i == dense_.size()) {
            if (dense_.size() == dense_.capacity())
                vm.heap().noteGrowth(static_cast<ptrdiff_t>(dense_.capacity() * sizeof(Avm2Value)) + 64);
            dense_.push_back(v);
            length_ = static_cast<uint32_t>(dense_.size());
            return;
        }
        toSparse();
    }
    vm.heap().noteGrowth(64);
    (*sparse_)[i] = v;
    enumPos_ = 0;
    if (i >= length_)
        length_ = i + 1;
    if (sparse_->size() == length_ && length_ <= kDenseLimit)
        compact();
}

void Avm2ArrayObject::remove(uint32_t i)
{
    if (!sparse_) {
        if (i >= dense_.size())
            return;
        toSparse();
    }
    sparse_->erase(i);
    enumPos_ = 0;
}

std::vector<uint32_t> Avm2ArrayObject::indices() const
{
    std::vector<uint32_t> out;
    if (!sparse_) {
        out.reserve(dense_.size());
        for (uint32_t i = 0; i < dense_.size(); ++i)
            out.push_back(i);
    } else {
        out.reserve(sparse_->size());
        for (auto& [i, v] : *sparse_)
            out.push_back(i);
    }
    return out;
}

bool Avm2ArrayObject::getIndexed(Avm2Vm&, uint32_t index, Avm2Value& out)
{
    if (!has(index))
        return false;
    out = get(index);
    return true;
}

bool Avm2ArrayObject::setIndexed(Avm2Vm& vm, uint32_t index, const Avm2Value& v)
{
    set(vm, index, v);
    return true;
}

bool Avm2ArrayObject::hasIndexed(Avm2Vm&, uint32_t index)
{
    return has(index);
}

bool Avm2ArrayObject::deleteIndexed(Avm2Vm&, uint32_t index)
{
    remove(index);
    return true;
}

uint32_t Avm2ArrayObject::nextEnumIndex(Avm2Vm& vm, uint32_t index)
{
    uint32_t n = elementSlots();
    if (index < n)
        return index + 1;
    uint32_t named = Avm2Object::nextEnumIndex(vm, index - n);
    return named ? named + n : 0;
}

Avm2Value Avm2ArrayObject::enumName(Avm2Vm& vm, uint32_t index)
{
    uint32_t n = elementSlots();
    if (index == 0)
        return Avm2Value();
    if (index > n)
        return Avm2Object::enumName(vm, index - n);
    if (!sparse_)
        return Avm2Value::fromUint(index - 1);
    if (enumPos_ == 0 || enumPos_ > index) {
        enumIt_ = sparse_->begin();
        enumPos_ = 1;
    }
    while (enumPos_ < index) {
        ++enumIt_;
        ++enumPos_;
    }
    return Avm2Value::fromUint(enumIt_->first);
}

Avm2Value Avm2ArrayObject::enumValue(Avm2Vm& vm, uint32_t index)
{
    uint32_t n = elementSlots();
    if (index == 0)
        return Avm2Value();
    if (index > n)
        return Avm2Object::enumValue(vm, index - n);
    if (!sparse_)
        return index - 1 < dense_.size() ? dense_[index - 1] : Avm2Value();
    Avm2Value name = enumName(vm, index);
    return get(static_cast<uint32_t>(name.numberValue()));
}

void Avm2ArrayObject::trace(Avm2Heap& heap) const
{
    Avm2Object::trace(heap);
    for (const auto& v : dense_)
        heap.markValue(v);
    if (sparse_)
        for (const auto& [i, v] : *sparse_)
            heap.markValue(v);
}

size_t Avm2ArrayObject::cellBytes() const
{
    return Avm2Object::cellBytes() + sizeof(*this) - sizeof(Avm2Object) + dense_.capacity() * sizeof(Avm2Value)
        + (sparse_ ? sparse_->size() * 64 : 0);
}

}  // namespace player
