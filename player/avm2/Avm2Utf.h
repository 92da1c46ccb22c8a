#pragma once
// Text encodings at the edges of the ActionScript 3 engine: its strings are
// UTF-16 code units, the movie file and the trace output are UTF-8.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace player::avm2utf {

/// UTF-8 bytes as UTF-16; a byte that starts no valid sequence stands for itself (Latin-1).
std::u16string fromUtf8(const uint8_t* s, size_t n);
inline std::u16string fromUtf8(std::string_view s)
{
    return fromUtf8(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}
/// UTF-16 as UTF-8; an unpaired surrogate is written as its own three bytes
/// (or as U+FFFD with `replaceUnpaired`, as trace output shows it).
std::string toUtf8(std::u16string_view s, bool replaceUnpaired = false);
/// ASCII text as UTF-16 (for names written in the engine's own code).
std::u16string ascii(std::string_view s);

}  // namespace player::avm2utf
