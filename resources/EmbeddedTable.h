#pragma once
// The table of embedded files, generated at build time (EmbeddedData.cpp).

#include <cstddef>
#include <cstdint>

namespace resources {

struct EmbeddedEntry {
    const char* type;
    std::uint16_t id;
    const unsigned char* begin;
    const unsigned char* end;
};

extern const EmbeddedEntry kEmbeddedEntries[];
extern const std::size_t kEmbeddedEntryCount;

} // namespace resources
