#include "platform/FreeMemory.h"

#include <cstdlib> // defines __GLIBC__ with the GNU C library
#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

namespace {
#if defined(__GLIBC__)
// Blocks from 256 KB up for which an arena has no free room are mapped on their
// own and unmapped when freed: the picture of a thumbnail (at most about
// 200 x 150 pixels, 120 KB) stays in the arenas, where it is reused frame after
// frame; a stage's picture or a decoded bitmap (megabytes, made once per movie)
// does not leave a hole behind.
constexpr int kMappedBlockBytes = 256 * 1024;
// An arena gives back the free space at its top once it exceeds 1 MB: enough
// that a frame's short-lived allocations do not make it shrink and grow every
// frame, small enough that four workers keep at most a few megabytes idle.
constexpr int kKeptTopBytes = 1024 * 1024;
#endif
}

void ReturnFreeMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void FixAllocatorThresholds()
{
#if defined(__GLIBC__)
    static std::once_flag once;
    std::call_once(once, [] {
        mallopt(M_MMAP_THRESHOLD, kMappedBlockBytes);
        mallopt(M_TRIM_THRESHOLD, kKeptTopBytes);
    });
#endif
}

} // namespace platform
