#include "player/render/LayerCache.h"

#include <algorithm>

namespace player {

const LayerImage* LayerCache::find(uintptr_t owner, uint64_t content)
{
    auto it = entries_.find(owner);
    if (it == entries_.end())
        return nullptr;
    it->second.used = true;
    if (it->second.content != content)
        return nullptr;
    return &it->second.image;
}

void LayerCache::store(uintptr_t owner, uint64_t content, LayerImage&& image)
{
    auto it = entries_.find(owner);
    if (it != entries_.end()) {
        bytes_ -= it->second.image.bytes();
        entries_.erase(it);
    }
    if (image.bytes() > budget_ || bytes_ + image.bytes() > budget_)
        return;
    Entry e;
    e.content = content;
    e.image = std::move(image);
    e.used = true;
    bytes_ += e.image.bytes();
    entries_.emplace(owner, std::move(e));
}

size_t LayerCache::budgetFor(int width, int height)
{
    const size_t picture = size_t(std::max(width, 0)) * size_t(std::max(height, 0)) * 4;
    return std::clamp(picture * 6, size_t(1) << 20, kBudget);
}

void LayerCache::setBudget(size_t bytes)
{
    budget_ = std::min(bytes, kBudget);
    if (bytes_ > budget_)
        clear();
}

void LayerCache::endFrame()
{
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (!it->second.used) {
            bytes_ -= it->second.image.bytes();
            it = entries_.erase(it);
        } else {
            it->second.used = false;
            ++it;
        }
    }
}

}  // namespace player
