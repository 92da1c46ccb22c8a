#include "browse/DirHistory.h"

#include <gtest/gtest.h>

namespace {

constexpr DirHistory::Item A = 101, B = 102, C = 103, D = 104;

TEST(DirHistory, PushesFillSlotsFromOneAfterClear)
{
    DirHistory h;
    h.Clear();
    h.Push(A);
    h.Push(B);
    h.Push(C);
    EXPECT_EQ(h.index(), 3);
    EXPECT_EQ(h.slot(0), 0u);
    EXPECT_EQ(h.slot(1), A);
    EXPECT_EQ(h.slot(2), B);
    EXPECT_EQ(h.slot(3), C);
    EXPECT_EQ(h.slot(4), 0u);
}

TEST(DirHistory, BackWalksToTheEmptyFirstSlotAndStops)
{
    DirHistory h;
    h.Clear();
    for (auto item : { A, B, C })
        h.Push(item);
    EXPECT_EQ(h.Back(), B);
    EXPECT_EQ(h.Back(), A);
    EXPECT_EQ(h.Back(), 0u); // slot 0 is empty after a Clear
    EXPECT_EQ(h.index(), 0);
    EXPECT_EQ(h.Back(), 0u);
    EXPECT_EQ(h.index(), 0);
}

TEST(DirHistory, PushAfterBackForgetsNewerEntries)
{
    DirHistory h;
    h.Clear();
    for (auto item : { A, B, C })
        h.Push(item);
    h.Back();
    h.Back();
    h.Push(D);
    EXPECT_EQ(h.index(), 2);
    EXPECT_EQ(h.slot(1), A);
    EXPECT_EQ(h.slot(2), D);
    EXPECT_EQ(h.slot(3), 0u);
    EXPECT_EQ(h.Forward(), 0u);
}

TEST(DirHistory, ForwardAtNewestLeavesIndexOnePastIt)
{
    DirHistory h;
    h.Clear();
    h.Push(A);
    h.Push(B);
    EXPECT_EQ(h.Back(), A);
    EXPECT_EQ(h.Forward(), B);
    EXPECT_EQ(h.Forward(), 0u);
    EXPECT_EQ(h.index(), 3);
    // Back from the empty slot finds the newest entry again.
    EXPECT_EQ(h.Back(), B);
}

TEST(DirHistory, TwentiethPushShiftsOldestIntoSlotZero)
{
    DirHistory h;
    h.Clear();
    for (DirHistory::Item i = 1; i <= 19; ++i)
        h.Push(i);
    EXPECT_EQ(h.index(), 19);
    EXPECT_EQ(h.slot(0), 0u);
    h.Push(20);
    EXPECT_EQ(h.index(), 19);
    EXPECT_EQ(h.slot(0), 1u);
    EXPECT_EQ(h.slot(18), 19u);
    EXPECT_EQ(h.slot(19), 20u);
    h.Push(21); // the oldest entry drops out
    EXPECT_EQ(h.slot(0), 2u);
    EXPECT_EQ(h.slot(19), 21u);
    EXPECT_EQ(h.Forward(), 0u); // nothing after the last slot
    EXPECT_EQ(h.index(), 19);
}

TEST(DirHistory, FullHistoryWalksBackToTheOldestEntry)
{
    DirHistory h;
    h.Clear();
    for (DirHistory::Item i = 1; i <= 25; ++i)
        h.Push(i);
    DirHistory::Item last = 0;
    int steps = 0;
    while (DirHistory::Item item = h.Back()) {
        last = item;
        ++steps;
    }
    EXPECT_EQ(steps, 19);
    EXPECT_EQ(last, 6u);
    EXPECT_EQ(h.index(), 0);
}

TEST(DirHistory, ClearEmptiesEverySlot)
{
    DirHistory h;
    for (DirHistory::Item i = 1; i <= 30; ++i)
        h.Push(i);
    h.Clear();
    EXPECT_EQ(h.index(), 0);
    for (int i = 0; i < DirHistory::kSlotCount; ++i)
        EXPECT_EQ(h.slot(i), 0u) << i;
}

} // namespace
