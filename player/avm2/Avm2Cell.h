#pragma once
// The base of everything the ActionScript 3 machine's collector manages:
// strings, objects, scope chains. A cell knows the cells it points at
// (trace) and how many bytes it holds (for the movie's memory budget).

#include <cstddef>
#include <cstdint>

namespace player {

class Avm2Heap;

class Avm2Cell {
public:
    Avm2Cell() = default;
    Avm2Cell(const Avm2Cell&) = delete;
    Avm2Cell& operator=(const Avm2Cell&) = delete;
    virtual ~Avm2Cell() = default;

    /// Marks every cell this one points at (heap.mark / heap.markValue).
    virtual void trace(Avm2Heap& heap) const { (void)heap; }
    /// Bytes held by this cell and its own buffers.
    virtual size_t cellBytes() const = 0;

private:
    friend class Avm2Heap;
    Avm2Cell* gcNext_ = nullptr;
    bool marked_ = false;
};

}  // namespace player
