#pragma once
// The cells of one ActionScript 3 machine and their collector: a simple
// mark-and-sweep over every cell made. The machine says what its roots are
// and when a collection may run (never while native code holds bare values).
// Every cell counts against the movie's memory budget.

#include "player/avm2/Avm2Cell.h"
#include "player/avm2/Avm2Value.h"

#include <functional>
#include <utility>
#include <vector>

namespace player {

class Avm2Heap {
public:
    Avm2Heap() = default;
    Avm2Heap(const Avm2Heap&) = delete;
    Avm2Heap& operator=(const Avm2Heap&) = delete;
    ~Avm2Heap();

    /// A new cell of type T; the heap owns it until a collection finds it unreachable.
    template <class T, class... A>
    T* make(A&&... args)
    {
        T* c = new T(std::forward<A>(args)...);
        c->gcNext_ = cells_;
        cells_ = c;
        ++count_;
        allocated_ += sizeof(T);
        return c;
    }
    /// A cell grew (or shrank) its own buffers by `delta` bytes.
    void noteGrowth(ptrdiff_t delta) { allocated_ += static_cast<size_t>(delta); }

    /// Marks a cell (and, through the mark stack, what it points at).
    void mark(const Avm2Cell* c)
    {
        if (c && !c->marked_) {
            const_cast<Avm2Cell*>(c)->marked_ = true;
            stack_.push_back(c);
        }
    }
    void markValue(const Avm2Value& v);
    bool isMarked(const Avm2Cell* c) const { return c->marked_; }

    /// Runs a collection: `roots` marks the roots, `weak` may forget
    /// unmarked cells it points at weakly (isMarked) before they are freed.
    void collect(const std::function<void(Avm2Heap&)>& roots, const std::function<void()>& weak);

    /// Bytes made since the last collection plus those that survived it.
    size_t bytesInUse() const { return live_ + allocated_; }
    /// Bytes made since the last collection.
    size_t bytesSinceCollection() const { return allocated_; }
    size_t cellCount() const { return count_; }
    size_t collections() const { return collections_; }

private:
    Avm2Cell* cells_ = nullptr;
    std::vector<const Avm2Cell*> stack_;
    size_t count_ = 0;
    size_t live_ = 0;
    size_t allocated_ = 0;
    size_t collections_ = 0;
};

}  // namespace player
