#include "platform/FreeMemory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

void ReturnFreeMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void ShareAllocatorArenas()
{
#if defined(__GLIBC__)
    // Two: the user-interface thread and the workers seldom wait for each other at one.
    mallopt(M_ARENA_MAX, 2);
#endif
}

}  // namespace platform
