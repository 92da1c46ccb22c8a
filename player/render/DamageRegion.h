#pragma once
// Which rows of a picture change from one frame to the next: the draw list of
// the frame about to be drawn is compared, item by item, with the list of the
// picture shown; where items differ, their device bounds (before and after)
// are drawn again. Nothing differs: the picture stays as it is.

#include "player/render/DrawList.h"
#include "player/render/Rasterizer.h"

#include <cstdint>
#include <vector>

namespace player {

class DamageRegion {
public:
    /// What the comparison needs of one item, taken while its shape is alive.
    struct ItemFacts {
        uint64_t serial = 0;  // the shape's serial, 0 without a shape
        Rect bounds;          // device pixels the item may touch (empty: none)
        bool bounded = true;  // false: it may touch any pixel
    };

    /// Most bands one frame is drawn in; more are joined across their gaps.
    static constexpr int kMaxBands = 6;

    /// The facts of every item of `list`, into `out` (its buffer reused).
    static void facts(const DrawList& list, std::vector<ItemFacts>& out);
    /// Device pixels an item may touch: its shape's edges mapped to the device,
    /// grown by its widest line (miters included) and two pixels for edge pixels.
    static ItemFacts itemFacts(const DrawItem& item);

    /// The bands of whole rows of a width x height target that change when `next`
    /// replaces `last` (each with its facts), top to bottom, in `bands`: empty when
    /// both draw the same picture. False when the whole target is to be drawn again
    /// (an item that cannot be bounded changed, a mask or layer bracket moved, a
    /// list with layers changed at all, or most rows change).
    static bool changedRows(const DrawList& last, const std::vector<ItemFacts>& lastFacts, const DrawList& next,
        const std::vector<ItemFacts>& nextFacts, int width, int height, std::vector<PixelRect>& bands);
};

}  // namespace player
