#pragma once
// Memory the program freed but the allocator still holds.

namespace platform {

/// Gives the pages that the C library's allocator holds free back to the system.
/// Players made and destroyed on several threads leave free holes in several
/// arenas, which count as resident until they are given back; call it when a
/// burst of such work is over (the list came to rest after a scroll).
void ReturnFreeMemory();

}  // namespace platform
