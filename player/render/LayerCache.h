#pragma once
// Finished layers kept between frames: an object with filters or a cached
// bitmap whose drawing did not change (same shapes, same transforms relative to
// its layer, same filters) is composited from its kept pixels instead of being
// rendered and filtered again. Moving by whole pixels keeps the entry.

#include "player/render/LayerImage.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace player {

class LayerCache {
public:
    /// Most bytes of pixels kept at once, for the largest pictures.
    static constexpr size_t kBudget = size_t(96) << 20;
    /// The budget for a width x height picture. A kept layer is clipped to what
    /// shows of it plus its filters' reach, so six pictures' worth holds every
    /// layer of a frame but the most crowded; a thumbnail keeps a megabyte at most,
    /// not the 96 MB a stage-sized picture may, so that a list of them stays small.
    static size_t budgetFor(int width, int height);
    /// Sets the budget (at most kBudget); layers beyond a smaller one are dropped.
    void setBudget(size_t bytes);
    size_t budget() const { return budget_; }

    /// The kept layer of `owner` when it was made from the same `content`; its x, y
    /// are relative to the layer's unclipped origin. nullptr otherwise.
    const LayerImage* find(uintptr_t owner, uint64_t content);
    /// Keeps a finished layer (x, y relative to its unclipped origin); layers that do
    /// not fit the budget are not kept.
    void store(uintptr_t owner, uint64_t content, LayerImage&& image);
    /// Called after each frame: forgets the layers of objects that were not drawn.
    void endFrame();
    void clear()
    {
        entries_.clear();
        bytes_ = 0;
    }
    size_t bytes() const { return bytes_; }
    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        uint64_t content = 0;
        LayerImage image;
        bool used = false;
    };
    std::unordered_map<uintptr_t, Entry> entries_;
    size_t bytes_ = 0;
    size_t budget_ = kBudget;
};

}  // namespace player
