/*
 * Moves a cursor along a fixed row of slots: Push writes behind it and cuts off newer entries,
 * while Back and Forward only step and read.
 */
#include "browse/DirHistory.h"

#include <algorithm>

void DirHistory::Clear()
{
    slots_.fill(0);
    index_ = 0;
}

void DirHistory::Push(Item item)
{
    if (index_ == kSlotCount - 1) {
        // Full: the oldest entry goes, the newest takes the last slot.
        std::move(slots_.begin() + 1, slots_.end(), slots_.begin());
        slots_[kSlotCount - 1] = item;
        return;
    }
    // The cursor moves before the write, so after Clear the first item lands in slot 1.
    ++index_;
    slots_[static_cast<std::size_t>(index_)] = item;
    std::fill(slots_.begin() + index_ + 1, slots_.end(), Item { 0 });
}

DirHistory::Item DirHistory::Back()
{
    if (index_ <= 0)
        return 0;
    --index_;
    return slots_[static_cast<std::size_t>(index_)];
}

DirHistory::Item DirHistory::Forward()
{
    if (index_ >= kSlotCount - 1)
        return 0;
    ++index_;
    return slots_[static_cast<std::size_t>(index_)];
}
