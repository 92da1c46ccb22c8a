#include "player/LayerRecorder.h"

#include "player/LayerParams.h"

#include <memory>

namespace player {

void LayerRecorder::drawBackground(RenderContext& rc, const DisplayObject& obj, const Matrix& m, const ColorTransform& cx)
{
    if (!obj.opaqueBackground)
        return;
    const Rect b = obj.localBounds();
    if (b.empty())
        return;
    Rgba c = *obj.opaqueBackground;
    c.a = 255;
    std::shared_ptr<const Shape> rect = Shape::solidRectangle(b, c);
    rc.list->fill(rect.get(), m, cx, rc.stageScale);
    rc.list->items.back().keep = std::move(rect);
}

void LayerRecorder::renderLayered(RenderContext& rc, DisplayObject& obj, const Matrix& m, const ColorTransform& parentCx)
{
    auto params = std::make_shared<LayerParams>();
    params->blend = blendModeFromByte(obj.blendMode);
    if (!obj.filters.empty())
        params->filters = parseFilterList(obj.filters.data(), obj.filters.size());
    if (params->blend == BlendMode::Normal && params->filters.empty() && !obj.cacheAsBitmap) {
        drawBackground(rc, obj, m, parentCx * obj.cxform);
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
    drawBackground(rc, obj, m, ColorTransform {});
    obj.render(rc, m, ColorTransform {});
    rc.list->push(DrawItem::LayerEnd);
    rc.clip = clip;
}

}  // namespace player
