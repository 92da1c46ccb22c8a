#pragma once
// Array.sort and Array.sortOn: comparison by string, number or a script's
// function, with the AS3 option flags (CASEINSENSITIVE, DESCENDING,
// UNIQUESORT, RETURNINDEXEDARRAY, NUMERIC), in the player's quicksort order
// (it is no stable sort; comparison functions that contradict themselves are safe).

#include "player/avm2/Avm2Value.h"

#include <cstdint>
#include <vector>

namespace player {

class Avm2Vm;

class Avm2ArraySort {
public:
    static Avm2Value sort(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc);
    static Avm2Value sortOn(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc);
    /// Sorts a list of values in place as sort(args) orders them (a comparison
    /// function and/or option flags); false (list unchanged) when UNIQUESORT
    /// found two equal values.
    static bool sortList(Avm2Vm& vm, std::vector<Avm2Value>& values, const Avm2Value* args, uint32_t argc);
};

}  // namespace player
