#pragma once
// Lookup of the files compiled into the program, by resource type and id.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace resources {

/// The bytes of the embedded file (type, id) with their exact count (no
/// terminator), or nothing when no such file is embedded. A named type is
/// matched without regard to case; a numbered one is written "#23".
std::optional<std::span<const std::uint8_t>> FindEmbeddedFile(std::string_view type, std::uint16_t id);

} // namespace resources
