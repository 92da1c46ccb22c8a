#pragma once
// The steps of an offscreen layer around the rasteriser: where the layer lies
// (its content's device bounds grown by its filters, within what can show), a
// key of what it draws (for reuse across frames), its colour transform and
// filters, and compositing it onto the target below with its blend mode.

#include "player/render/DrawList.h"
#include "player/render/LayerImage.h"
#include "player/render/LayerParams.h"
#include "player/render/Rasterizer.h"

#include <cstdint>
#include <vector>

namespace player {

class LayerCompositor {
public:
    /// Device bounds of the shapes drawn by items [begin, end); empty when none.
    static Rect contentBounds(const std::vector<DrawItem>& items, size_t begin, size_t end);
    /// The layer's unclipped device rectangle: content bounds with a pixel of margin
    /// for anti-aliasing and hairlines, grown by the filters.
    static PixelRect layerRect(const Rect& content, const FilterPadding& pad);
    /// A key of everything that decides a layer's pixels: items [begin, end) with
    /// their transforms relative to the layer's origin (ox, oy), the parameters, the
    /// part of the layer that is drawn (relative to the origin) and the quality.
    static uint64_t contentKey(const std::vector<DrawItem>& items, size_t begin, size_t end, int ox, int oy,
        const LayerParams& params, const PixelRect& drawn, bool antialias, bool smooth);
    /// The colour transform, then the filters, in place.
    static void finish(LayerImage& img, const LayerParams& params);
    /// Composites `img` whose top-left pixel lands on (x, y) of the target, within
    /// `clip`, faded by the optional coverage mask (one byte per target pixel,
    /// `maskStride` per row).
    static void composite(const LayerImage& img, int x, int y, const RasterTarget& target, const PixelRect& clip,
        const uint8_t* mask, int maskStride, BlendMode mode);
};

}  // namespace player
