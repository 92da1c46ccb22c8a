#pragma once
// The ids of the movie list's running stop timers, in the order they started.

#include <vector>

class TimerIdList {
public:
    void Add(unsigned id) { ids_.push_back(id); }
    /// Removes the first entry equal to `id`; false when there is none.
    bool Remove(unsigned id);
    void Clear() { ids_.clear(); }
    int Count() const { return static_cast<int>(ids_.size()); }
    unsigned At(int i) const { return ids_.at(static_cast<std::size_t>(i)); }

private:
    std::vector<unsigned> ids_;
};
