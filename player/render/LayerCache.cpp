#include "player/render/LayerCache.h"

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
    if (image.bytes() > kBudget || bytes_ + image.bytes() > kBudget)
        return;
    Entry e;
    e.content = content;
    e.image = std::move(image);
    e.used = true;
    bytes_ += e.image.bytes();
    entries_.emplace(owner, std::move(e));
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
