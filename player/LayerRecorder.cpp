#include "player/LayerRecorder.h"

#include "player/LayerParams.h"

#include <memory>

namespace player {

void LayerRecorder::renderLayered(RenderContext& rc, DisplayObject& obj, const Matrix& m, const ColorTransform& parentCx)
{
    auto params = std::make_shared<LayerParams>();
    params->blend = blendModeFromByte(obj.blendMode);
    if (!obj.filters.empty())
        params->filters = parseFilterList(obj.filters.data(), obj.filters.size());
    if (params->blend == BlendMode::Normal && params->filters.empty() && !obj.cacheAsBitmap) {
        obj.render(rc, m, parentCx * obj.cxform);
        return;
    }
    params->cx = parentCx * obj.cxform;
    params->filterScale = rc.stageScale;
    params->owner = reinterpret_cast<uintptr_t>(&obj);
    params->reuse = obj.cacheAsBitmap || !params->filters.empty();
    // Drawing just outside the visible area can still cast shadows and glows into it.
    const FilterPadding pad = filterPadding(params->filters, rc.stageScale);
    const Rect clip = rc.clip;
    rc.clip = { clip.xmin - pad.left, clip.ymin - pad.top, clip.xmax + pad.right, clip.ymax + pad.bottom };
    DrawItem begin;
    begin.kind = DrawItem::LayerBegin;
    begin.layer = std::move(params);
    rc.list->items.push_back(std::move(begin));
    // The colour transform applies to the layer as a whole, not to each part.
    obj.render(rc, m, ColorTransform {});
    rc.list->push(DrawItem::LayerEnd);
    rc.clip = clip;
}

}  // namespace player
