#pragma once
// A display object's filters as scripts see them: the filter list it keeps
// (a FILTERLIST record) read into new flash.filters objects, and an array of
// such objects written back into one.

#include "player/avm1/Avm1Value.h"

#include <cstdint>
#include <vector>

namespace player {

class Avm1Interpreter;

/// A new array of filter objects for a FILTERLIST record.
Avm1Value avm1FilterArray(Avm1Interpreter& vm, const std::vector<uint8_t>& filterList);
/// The FILTERLIST record of an array's filter objects (other elements are
/// skipped); false when the value is not an array.
bool avm1FilterListOf(Avm1Interpreter& vm, const Avm1Value& array, std::vector<uint8_t>& filterList);

}  // namespace player
