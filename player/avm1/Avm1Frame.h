#pragma once
// One activation of the ActionScript 1/2 machine (internal to the interpreter).

#include "player/avm1/Avm1Function.h"
#include "player/avm1/Avm1Value.h"

#include <memory>
#include <string>
#include <vector>

namespace player {

/// The state of one running action block or function body.
struct Avm1Frame {
    std::shared_ptr<const Avm1Code> code;
    std::shared_ptr<Avm1Scope> scope;
    std::vector<Avm1Value> regs;
    std::shared_ptr<std::vector<std::string>> constants;
    Avm1Value thisValue;
    Avm1Object* baseClip = nullptr;  // timeline the code belongs to
    Avm1Object* target = nullptr;    // SetTarget/tellTarget clip, nullptr = base clip
    bool targetInvalid = false;      // a SetTarget to a missing clip
    Avm1Object* callee = nullptr;
    Avm1Object* home = nullptr;      // where the running method was found (for super)
    Avm1Object* activation = nullptr;
    Avm1Object* arguments = nullptr;
    size_t stackBase = 0;
    int version = 0;
    /// The function was called by `new`.
    bool constructing = false;
    Avm1Value returnValue;
};

}  // namespace player
