/*
 * Remove searches from the front and keeps the order of the remaining ids.
 */
#include "browse/TimerIdList.h"

#include <algorithm>

bool TimerIdList::Remove(unsigned id)
{
    const auto it = std::find(ids_.begin(), ids_.end(), id);
    if (it == ids_.end())
        return false;
    ids_.erase(it);
    return true;
}
