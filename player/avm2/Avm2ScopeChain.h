#pragma once
// The scopes a function or class closes over: the values of the scope stack
// where it was made, outermost (the global object) first. Immutable once
// made; a function made inside another gets the outer chain plus that
// function's scope stack.

#include "player/avm2/Avm2Cell.h"
#include "player/avm2/Avm2Heap.h"
#include "player/avm2/Avm2Value.h"

#include <vector>

namespace player {

class Avm2ScopeChain : public Avm2Cell {
public:
    struct Scope {
        Avm2Value value;
        bool isWith = false;
    };
    Avm2ScopeChain() = default;
    explicit Avm2ScopeChain(std::vector<Scope> scopes) : scopes_(std::move(scopes)) { }

    size_t size() const { return scopes_.size(); }
    const Scope& at(size_t i) const { return scopes_[i]; }
    const std::vector<Scope>& scopes() const { return scopes_; }
    /// The global object the chain starts with (undefined when empty).
    Avm2Value global() const { return scopes_.empty() ? Avm2Value() : scopes_.front().value; }

    void trace(Avm2Heap& heap) const override
    {
        for (const auto& s : scopes_)
            heap.markValue(s.value);
    }
    size_t cellBytes() const override { return sizeof(*this) + scopes_.capacity() * sizeof(Scope); }

private:
    std::vector<Scope> scopes_;
};

}  // namespace player
