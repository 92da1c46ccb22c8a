#include "player/display/LayerRecorder.h"

#include "player/render/LayerParams.h"
#include "player/swf/FilterReader.h"
#include "player/display/Movie.h"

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

void LayerRecorder::renderMasked(RenderContext& rc, DisplayObject& obj, const Matrix& m, const ColorTransform& parentCx)
{
    Movie& movie = obj.movie();
    if (obj.maskOfSerial && movie.liveObject(obj.maskOfSerial))
        return;
    DisplayObject* mask = obj.maskSerial ? movie.liveObject(obj.maskSerial) : nullptr;
    if (!mask) {
        renderPlain(rc, obj, m, parentCx);
        return;
    }
    // The mask's shapes where the mask stands on the stage, wherever it is in the tree;
    // a cached mask over cached content masks by its alpha.
    rc.list->push(DrawItem::MaskBegin);
    auto cached = [](const DisplayObject& o) { return o.cacheAsBitmap || !o.filters.empty(); };
    rc.list->items.back().softMask = cached(obj) && cached(*mask);
    rc.maskMode = true;
    render(rc, *mask, movie.stageToDevice() * mask->worldMatrix(), ColorTransform {});
    rc.maskMode = false;
    rc.list->push(DrawItem::MaskEnd);
    renderPlain(rc, obj, m, parentCx);
    rc.list->push(DrawItem::MaskPop);
}

void LayerRecorder::renderScrolled(RenderContext& rc, DisplayObject& obj, const Matrix& m, const ColorTransform& parentCx)
{
    const Rect s = *obj.scrollRect;
    const Matrix moved = m * Matrix::translate(-s.xmin * 20, -s.ymin * 20);
    // Inside a mask's geometry the content moves but is not cut, as the Flash Player draws it.
    if (rc.maskMode) {
        renderShown(rc, obj, moved, parentCx);
        return;
    }
    std::shared_ptr<const Shape> window = Shape::solidRectangle(obj.shownBounds(), { 255, 255, 255, 255 });
    rc.list->push(DrawItem::MaskBegin);
    rc.list->items.back().window = true;
    rc.list->fill(window.get(), m, {}, rc.stageScale);
    rc.list->items.back().keep = std::move(window);
    rc.list->push(DrawItem::MaskEnd);
    renderShown(rc, obj, moved, parentCx);
    rc.list->push(DrawItem::MaskPop);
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
