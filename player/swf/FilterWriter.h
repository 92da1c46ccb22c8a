#pragma once
// Filter descriptions written back as a FILTERLIST record, the form a display
// object keeps its filters in (what parseFilterList reads).

#include "player/render/Filter.h"

#include <cstdint>
#include <vector>

namespace player {

/// Writes a FILTERLIST (count byte, then records) of at most 255 filters.
std::vector<uint8_t> writeFilterList(const std::vector<Filter>& filters);

}  // namespace player
