// The allocator's fixed thresholds and the return of free memory: large blocks
// are mapped on their own however large a block freed before them was, an
// arena's large free top goes back when freed, and holes in the middle of an
// arena stop being resident once the free memory is given back.

#include "platform/FreeMemory.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

// Under the address sanitizer, its own allocator stands in for the C library's.
#if defined(__SANITIZE_ADDRESS__)
#define KELVANE_OWN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KELVANE_OWN_ALLOCATOR 1
#endif
#endif

#if defined(__GLIBC__) && !defined(KELVANE_OWN_ALLOCATOR)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

class FreeMemoryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { platform::FixAllocatorThresholds(); }

    // Allocates, touches and frees a block of `bytes`: freed, a mapped block
    // of this size would raise a self-adjusting threshold to its size.
    static void touchAndFree(size_t bytes)
    {
        auto* block = static_cast<char*>(std::malloc(bytes));
        ASSERT_NE(block, nullptr);
        std::memset(block, 1, bytes);
        std::free(block);
    }

    static size_t mappedBlocks() { return mallinfo2().hblks; }
};

TEST_F(FreeMemoryTest, LargeBlocksAreMappedOnTheirOwnAfterALargerOneWasFreed)
{
    touchAndFree(24u << 20);
    struct Case {
        size_t bytes;
        bool mapped;
    };
    // A thumbnail's picture stays in the arena; a stage's picture (larger than
    // the free room an arena keeps) is mapped on its own.
    const Case cases[] = { { 120u << 10, false }, { 4u << 20, true }, { 16u << 20, true } };
    for (const Case& c : cases) {
        const size_t before = mappedBlocks();
        void* block = std::malloc(c.bytes);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(mappedBlocks(), before + (c.mapped ? 1 : 0)) << c.bytes << " bytes";
        std::free(block);
        EXPECT_EQ(mappedBlocks(), before) << c.bytes << " bytes, freed";
    }
}

TEST_F(FreeMemoryTest, AnArenasLargeFreeTopGoesBackWhenFreed)
{
    // After a 30 MB block was freed, a self-adjusting allocator keeps up to
    // 60 MB free at the top of an arena; fixed, it keeps no more than a megabyte.
    touchAndFree(30u << 20);
    std::vector<char*> blocks;
    blocks.reserve(200); // nothing of the test's own between the blocks
    const size_t before = mallinfo2().arena;
    for (int i = 0; i < 200; ++i) { // 200 x 200 KB = 40 MB, each in the arena
        blocks.push_back(static_cast<char*>(std::malloc(200u << 10)));
        ASSERT_NE(blocks.back(), nullptr);
        std::memset(blocks.back(), 1, 200u << 10);
    }
    EXPECT_GE(mallinfo2().arena, before + (30u << 20));
    for (char* block : blocks)
        std::free(block);
    EXPECT_LE(mallinfo2().arena, before + (2u << 20));
}

TEST_F(FreeMemoryTest, HolesInTheMiddleOfAnArenaAreNotResidentOnceGivenBack)
{
    // Blocks freed between blocks still in use cannot shrink the arena; their
    // pages are resident until the free memory is given back.
    const long page = sysconf(_SC_PAGESIZE);
    constexpr size_t holeBytes = 64u << 10;
    std::vector<char*> holes, kept;
    holes.reserve(16);
    kept.reserve(16);
    for (int i = 0; i < 16; ++i) {
        holes.push_back(static_cast<char*>(std::malloc(holeBytes)));
        kept.push_back(static_cast<char*>(std::malloc(64)));
        ASSERT_NE(holes.back(), nullptr);
        ASSERT_NE(kept.back(), nullptr);
        std::memset(holes.back(), 1, holeBytes);
    }
    // Pages wholly inside each hole, well clear of the allocator's own headers.
    auto residentPages = [&] {
        int resident = 0;
        for (char* hole : holes) {
            const auto start
                = (reinterpret_cast<uintptr_t>(hole) + 2 * uintptr_t(page)) & ~uintptr_t(page - 1);
            const size_t length = 8 * size_t(page);
            unsigned char state[8] = {};
            if (mincore(reinterpret_cast<void*>(start), length, state) != 0) {
                if (errno == ENOMEM)
                    continue; // no longer mapped at all: the arena shrank over it
                return -1;
            }
            for (unsigned char s : state)
                resident += s & 1;
        }
        return resident;
    };
    EXPECT_EQ(residentPages(), 16 * 8);
    for (char* hole : holes)
        std::free(hole);
    EXPECT_EQ(residentPages(), 16 * 8) << "freed, but still the program's";
    platform::ReturnFreeMemory();
    EXPECT_EQ(residentPages(), 0);
    for (char* k : kept)
        std::free(k);
}

} // namespace

#else

TEST(FreeMemoryTest, DoesNothingHarmfulWithAnotherAllocator)
{
    platform::FixAllocatorThresholds();
    platform::ReturnFreeMemory();
}

#endif
