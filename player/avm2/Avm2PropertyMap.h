#pragma once
// The dynamic properties of an object: interned names to values, kept in the
// order they were made (for-in walks them so), each with its enumerable flag.

#include "player/avm2/Avm2Value.h"

#include <cstdint>
#include <vector>

namespace player {

class Avm2Heap;
class Avm2String;

class Avm2PropertyMap {
public:
    struct Entry {
        Avm2String* name = nullptr;  // nullptr: deleted
        Avm2Value value;
        bool dontEnum = false;
    };

    /// The value of a property, or nullptr.
    Avm2Value* find(const Avm2String* name);
    const Avm2Value* find(const Avm2String* name) const { return const_cast<Avm2PropertyMap*>(this)->find(name); }
    /// Sets (or makes) a property; a new one is enumerable.
    void set(Avm2String* name, const Avm2Value& v);
    bool remove(const Avm2String* name);
    /// Position of a property in entries(), or -1.
    int indexOf(const Avm2String* name) const;
    void setDontEnum(const Avm2String* name, bool dontEnum);

    size_t size() const { return live_; }
    /// Every slot, deleted ones with a null name, in order of making.
    const std::vector<Entry>& entries() const { return entries_; }
    void trace(Avm2Heap& heap) const;
    size_t bytes() const { return entries_.capacity() * sizeof(Entry) + index_.capacity() * sizeof(int32_t); }

private:
    void rebuild(size_t buckets);
    size_t slotFor(const Avm2String* name) const;

    std::vector<Entry> entries_;
    std::vector<int32_t> index_;  // open addressing; -1 empty, -2 deleted, else entry position
    size_t live_ = 0;
    size_t used_ = 0;  // index slots not empty
};

}  // namespace player
