#include "player/render/Filter.h"

#include "player/render/FilterEffects.h"

#include <cmath>

namespace player {

FilterPadding filterPadding(const std::vector<Filter>& filters, double scale)
{
    FilterPadding p;
    for (const Filter& f : filters) {
        FilterPadding g = FilterEffects::padding(f, scale);
        // Each filter works on the result of the ones before it.
        p.left += g.left;
        p.top += g.top;
        p.right += g.right;
        p.bottom += g.bottom;
    }
    return p;
}

}  // namespace player
