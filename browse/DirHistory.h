#pragma once
// The explorer's back/forward history: a fixed row of 20 tree items with a
// cursor. Slot values are tree-item handles; 0 marks an empty slot.

#include <array>
#include <cstdint>

class DirHistory {
public:
    using Item = std::uint64_t;
    static constexpr int kSlotCount = 20;

    /// Empties every slot and puts the cursor on slot 0.
    void Clear();
    /// Records a newly selected item after the cursor and forgets everything
    /// newer; when the cursor is on the last slot the oldest entry drops out.
    void Push(Item item);
    /// Steps the cursor back and returns the item there (0 when the slot is
    /// empty or the cursor is already on slot 0).
    Item Back();
    /// Steps the cursor forward and returns the item there (0 when the slot is
    /// empty or the cursor is already on the last slot).
    Item Forward();

    int index() const { return index_; }
    Item slot(int i) const { return slots_.at(static_cast<std::size_t>(i)); }

private:
    std::array<Item, kSlotCount> slots_ {};
    int index_ = 0;
};
