#pragma once
// Memory the program freed but the allocator still holds.

namespace platform {

/// Gives the pages that the C library's allocator holds free back to the system.
/// Players made and destroyed on several threads leave free holes in several
/// arenas, which count as resident until they are given back; call it when a
/// burst of such work is over (the list came to rest after a scroll).
void ReturnFreeMemory();

/// Keeps the C library's allocator to a few arenas for all threads from now on.
/// Movies are loaded on one thread and played on workers; with an arena per
/// thread, the holes that departed movies leave are spread over many arenas and
/// each stays resident, so scrolling through a large folder keeps growing the
/// program. Threads that share arenas reuse each other's holes.
void ShareAllocatorArenas();

}  // namespace platform
