#pragma once
// The FILTERLIST record of PlaceObject3 (and of button records) read into the
// renderer's filter descriptions.

#include "player/render/Filter.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace player {

/// Reads a FILTERLIST (count byte, then records); stops at the first damaged or
/// unknown record and keeps those before it. Values are brought into the ranges
/// the Flash Player accepts.
std::vector<Filter> parseFilterList(const uint8_t* data, size_t size);

}  // namespace player
