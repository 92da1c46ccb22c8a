#pragma once
// Memory the program freed but the allocator still holds.

namespace platform {

/// Gives the pages that the C library's allocator holds free back to the system.
/// Players made and destroyed on several threads leave free holes in several
/// arenas, which count as resident until they are given back; call it when a
/// burst of such work is over (the list came to rest after a scroll).
void ReturnFreeMemory();

/// Fixes the allocator's two size thresholds (call before the threads that
/// play movies start; later calls change nothing). Left to itself, the C
/// library raises both each time a large block is freed, up to 32 MB for
/// blocks mapped on their own and 64 MB of free space at the top of every
/// arena: a program that makes and drops movies on several threads then keeps
/// tens of megabytes free in each worker's arena, and grows with every scroll
/// through a large folder. With them fixed, large blocks go back to the system
/// when freed and an arena's free top is given back as soon as it is large.
void FixAllocatorThresholds();

} // namespace platform
