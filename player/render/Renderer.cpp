#include "player/render/Renderer.h"

#include "player/render/Bitmap.h"
#include "player/render/DamageRegion.h"
#include "player/render/LayerCompositor.h"
#include "player/render/Stroker.h"

#include <cmath>
#include <cstring>

namespace player {

std::shared_ptr<GradientTable> Renderer::gradientTable(const Gradient& g, const ColorTransform& cx)
{
    GradKey k { &g, cx };
    auto it = gradients_.find(k);
    if (it != gradients_.end())
        return it->second;
    // A frame shows a few dozen gradients under their colour transforms at most; a
    // tween that recolours one makes a new table every frame, so the tables are let
    // go once there are kMaxGradients of them (about a megabyte).
    if (gradients_.size() >= kMaxGradients)
        gradients_.clear();
    auto t = makeGradientTable(g, cx);
    gradients_.emplace(k, t);
    return t;
}

Paint Renderer::makePaint(const FillStyle& f, const Matrix& m, const ColorTransform& cx, const RenderSettings& s)
{
    switch (f.kind) {
    case FillStyle::Solid:
        return Paint::solid(cx.apply(f.color));
    case FillStyle::Linear:
    case FillStyle::Radial:
    case FillStyle::Focal: {
        Paint p;
        p.kind = f.kind == FillStyle::Linear ? Paint::Linear : f.kind == FillStyle::Radial ? Paint::Radial : Paint::Focal;
        p.table = gradientTable(f.gradient, cx);
        p.spread = f.gradient.spread;
        p.focal = static_cast<float>(f.gradient.focal);
        p.inverse = (m * f.matrix).inverted();
        p.opaque = p.table->opaque;
        p.wholeEntries = !s.antialias;
        if (p.kind == Paint::Focal && p.focal == 0)
            p.kind = Paint::Radial;
        return p;
    }
    case FillStyle::Bitmap: {
        const Bitmap* bm = itemBitmap_ ? itemBitmap_ : bitmaps ? bitmaps(f.bitmapId) : nullptr;
        if (!bm || !bm->valid())
            return Paint::solid({ 0, 0, 0, 0 });
        Paint p;
        p.kind = Paint::Bitmap;
        p.bitmap = bm;
        p.inverse = (m * f.matrix).inverted();
        if (s.alwaysSmooth) {
            // "Best" shrinks through halved copies so strong reductions do not alias.
            const Matrix& iv = p.inverse;
            double step = std::max(std::hypot(iv.a, iv.b), std::hypot(iv.c, iv.d));
            int level = 0;
            while (step >= 2.0 && level < 12) {
                step /= 2;
                ++level;
            }
            if (level > 0) {
                const Bitmap& r = bm->reduced(level);
                double kx = double(r.width) / bm->width, ky = double(r.height) / bm->height;
                p.inverse = Matrix::scale(kx, ky) * iv;
                p.bitmap = &r;
            }
        }
        p.repeat = f.repeat;
        p.smooth = s.alwaysSmooth || (s.smoothBitmaps && f.smoothed);
        p.cx = cx;
        p.opaque = bm->opaque && cx.alphaOnly() && cx.am >= 256;
        return p;
    }
    }
    return Paint::solid({ 0, 0, 0, 0 });
}

namespace {

// How much finer than other shapes glyph curves are flattened without anti-aliasing.
constexpr double kGlyphDetail = 10;

}  // namespace

// The Flash Player keeps an object's place in whole twips: where a parent's scale puts a
// child between two twips, the child moves to the nearer one. Without this, an edge a
// fraction of a twip above a pixel centre takes that row into the wrong neighbour.
Matrix Renderer::onTwipGrid(Matrix m)
{
    auto snap = [](double v) {
        const double t = v * 20.0;
        return std::fabs(t) < 1e15 ? std::round(t) / 20.0 : v;
    };
    m.tx = snap(m.tx);
    m.ty = snap(m.ty);
    return m;
}

void Renderer::beginPass(bool antialias)
{
    if (layerDepth_ == 0)
        ras_.begin(clip_, antialias, rowFrom_, rowTo_);
    else
        ras_.begin(clip_, antialias);
}

void Renderer::drawShape(const DrawItem& item, const RasterTarget& target, const RenderSettings& s, bool toMask)
{
    const Shape& shape = *item.shape;
    const Matrix m = onTwipGrid(item.matrix);
    itemBitmap_ = item.bitmap.get();
    // Offscreen layers start at their own device position: points are moved after
    // mapping, so that they land exactly where they would on the full target.
    const double ox = originX_ - shiftX_, oy = originY_ - shiftY_;
    Matrix pm = m;
    pm.tx -= ox;
    pm.ty -= oy;
    if (!std::isfinite(m.a) || !std::isfinite(m.b) || !std::isfinite(m.c) || !std::isfinite(m.d) || !std::isfinite(m.tx)
        || !std::isfinite(m.ty))
        return;
    double scale = m.maxScale();
    if (!(scale > 0))
        return;
    // Without anti-aliasing a pixel is in or out by where its centre lies, so a chord
    // that cuts a curve by a tenth of a pixel shows on every small letter: glyph
    // curves are followed ten times closer there, as the Flash Player draws text.
    // Desktop-font glyphs are followed to a fixed share of their em instead, as the
    // Flash Player flattens them once in the font's own space (never coarser than
    // the tenth of a pixel other shapes get).
    double flatScale = scale;
    if (shape.isGlyph && !s.antialias)
        flatScale = shape.glyphTolerance > 0 ? std::max(scale, Shape::kFlatTolerance / shape.glyphTolerance) : scale * kGlyphDetail;
    const FlatShape& fs = shape.flattened(flatScale);
    const uint8_t* mask = currentMask();
    const int maskStride = width_;
    RasterTarget tgt = target;
    for (size_t li = 0; li < fs.layers.size() && li < shape.layers.size(); ++li) {
        const FlatLayer& fl = fs.layers[li];
        const ShapeLayer& sl = shape.layers[li];
        if (!fl.fills.empty()) {
            paints_.clear();
            for (const FillStyle& f : sl.fills) {
                if (toMask && !softMask_)
                    paints_.push_back(Paint::solid({ 255, 255, 255, 255 }));
                else if (item.hasColor)
                    paints_.push_back(Paint::solid(item.cx.apply(item.color)));
                else
                    paints_.push_back(makePaint(f, pm, item.cx, s));
            }
            beginPass(s.antialias);
            for (const FlatLine& e : fl.fills) {
                ras_.addLine(m.mapX(e.x0, e.y0) - ox, m.mapY(e.x0, e.y0) - oy, m.mapX(e.x1, e.y1) - ox,
                    m.mapY(e.x1, e.y1) - oy,
                    static_cast<int>(e.left) - 1, static_cast<int>(e.right) - 1);
            }
            if (!ras_.emptyPass())
                ras_.fill(tgt, paints_, !shape.nonZero, mask, maskStride);
        }
        if (toMask || fl.strokes.empty())
            continue;
        // One pass per line style, in the order the styles first appear.
        std::vector<uint16_t> order;
        for (const FlatStroke& st : fl.strokes) {
            if (st.line == 0 || st.line > sl.lines.size())
                continue;
            if (std::find(order.begin(), order.end(), st.line) == order.end())
                order.push_back(st.line);
        }
        const double sx = std::sqrt(m.a * m.a + m.b * m.b), sy = std::sqrt(m.c * m.c + m.d * m.d);
        for (uint16_t li2 : order) {
            const LineStyle& ls = sl.lines[li2 - 1];
            double k;
            if (ls.noHScale && ls.noVScale)
                k = item.stageScale / 20.0;
            else if (ls.noHScale)
                k = sy;
            else if (ls.noVScale)
                k = sx;
            else
                k = std::sqrt(std::fabs(m.determinant()));
            double hw = ls.width / 2 * k;
            // Lines of a pixel or less (and hairlines, width 0) are drawn one pixel thick.
            const bool thin = hw <= 0.5;
            paints_.clear();
            if (ls.hasFill)
                paints_.push_back(makePaint(ls.fill, pm, item.cx, s));
            else
                paints_.push_back(Paint::solid(item.cx.apply(ls.color)));
            beginPass(s.antialias);
            // A line of a stretched or skewed shape is stretched with it: its outline is
            // made in the shape's own space and mapped to the device.
            const bool stretched = !thin && !ls.noHScale && !ls.noVScale
                && (std::fabs(sx - sy) > 1e-6 * std::max(sx, sy) || std::fabs(m.a * m.c + m.b * m.d) > 1e-9 * sx * sy);
            for (const FlatStroke& st : fl.strokes) {
                if (st.line != li2)
                    continue;
                size_t n = st.pts.size() / 2;
                if (stretched) {
                    Stroker::stroke(ras_, st.pts.data(), n, st.closed && !ls.noClose, ls.width / 2.0, ls, 0, &pm);
                    continue;
                }
                devPts_.resize(n * 2);
                for (size_t i = 0; i < n; ++i) {
                    double x = st.pts[2 * i], y = st.pts[2 * i + 1];
                    devPts_[2 * i] = static_cast<float>(m.mapX(x, y) - ox);
                    devPts_[2 * i + 1] = static_cast<float>(m.mapY(x, y) - oy);
                }
                // Without anti-aliasing a thin line is a one-pixel-wide outline with the
                // style's joins and caps: corners are filled like those of wider lines.
                if (thin && !s.antialias)
                    Stroker::stroke(ras_, devPts_.data(), n, st.closed && !ls.noClose, 0.5, ls, 0);
                else if (thin)
                    Stroker::pixelLine(ras_, devPts_.data(), n, st.closed && !ls.noClose, 0);
                else
                    Stroker::stroke(ras_, devPts_.data(), n, st.closed && !ls.noClose, hw, ls, 0);
            }
            if (!ras_.emptyPass())
                ras_.fill(tgt, paints_, false, mask, maskStride);
        }
    }
}

void Renderer::execute(const DrawList& list, const RasterTarget& target, const RenderSettings& settings,
    const PixelRect* rows)
{
    // Match the layer brackets once; an unclosed layer runs to the end of the list.
    layerEnd_.assign(list.items.size(), list.items.size());
    std::vector<size_t> open;
    bool anyLayer = false;
    for (size_t i = 0; i < list.items.size(); ++i) {
        if (list.items[i].kind == DrawItem::LayerBegin) {
            open.push_back(i);
            anyLayer = true;
        } else if (list.items[i].kind == DrawItem::LayerEnd && !open.empty()) {
            layerEnd_[open.back()] = i;
            open.pop_back();
        }
    }
    originX_ = originY_ = 0;
    shiftX_ = shiftY_ = 0;
    layerDepth_ = 0;
    layers_.setBudget(LayerCache::budgetFor(target.width, target.height));
    width_ = target.width;
    clip_ = { 0, 0, target.width, target.height };
    // A band keeps the whole target as the clip of every pass, so that its rows are
    // worked out from the same geometry as when the whole target is drawn.
    culling_ = rows != nullptr;
    rowFrom_ = rows ? std::max(rows->y0, 0) : 0;
    rowTo_ = rows ? std::min(rows->y1, target.height) : target.height;
    if (rowTo_ > rowFrom_)
        run(list, 0, list.items.size(), target, settings);
    culling_ = false;
    for (MaskLayer& m : masks_)
        spare_.push_back(std::move(m.coverage));
    masks_.clear();
    if (spare_.size() > 4)
        spare_.resize(4);
    if (anyLayer || layers_.size())
        layers_.endFrame();
}

void Renderer::run(const DrawList& list, size_t begin, size_t end, const RasterTarget& target,
    const RenderSettings& settings)
{
    const size_t outerMasks = masks_.size();
    std::vector<PixelRect> clipStack;
    MaskLayer building;
    bool isBuilding = false;
    auto acquire = [&]() {
        std::vector<uint8_t> buf;
        if (!spare_.empty()) {
            buf = std::move(spare_.back());
            spare_.pop_back();
        }
        buf.assign(static_cast<size_t>(target.width) * target.height, 0);
        return buf;
    };
    for (size_t i = begin; i < end; ++i) {
        const DrawItem& item = list.items[i];
        switch (item.kind) {
        case DrawItem::Fill: {
            if (!item.shape || clip_.empty())
                break;
            if (culling_ && layerDepth_ == 0) {
                // Drawing a band: shapes wholly above or below it change none of its pixels.
                const DamageRegion::ItemFacts f = DamageRegion::itemFacts(item);
                if (f.bounded && (f.bounds.empty() || f.bounds.ymax < rowFrom_ || f.bounds.ymin > rowTo_))
                    break;
            }
            if (isBuilding) {
                RasterTarget mt { building.coverage.data(), target.width, target.height, target.width, true };
                Rect b = item.matrix.mapRect(item.shape->bounds);
                const double ox = originX_ - shiftX_, oy = originY_ - shiftY_;
                b = { b.xmin - ox, b.ymin - oy, b.xmax - ox, b.ymax - oy };
                PixelRect pb { static_cast<int>(std::floor(std::max(b.xmin, -1e9))),
                    static_cast<int>(std::floor(std::max(b.ymin, -1e9))),
                    static_cast<int>(std::ceil(std::min(b.xmax, 1e9))) + 1,
                    static_cast<int>(std::ceil(std::min(b.ymax, 1e9))) + 1 };
                pb = PixelRect::intersect(pb, clip_);
                if (pb.empty())
                    break;
                building.bounds = building.bounds.empty()
                    ? pb
                    : PixelRect { std::min(building.bounds.x0, pb.x0), std::min(building.bounds.y0, pb.y0),
                          std::max(building.bounds.x1, pb.x1), std::max(building.bounds.y1, pb.y1) };
                drawShape(item, mt, settings, true);
            } else {
                drawShape(item, target, settings, false);
            }
            break;
        }
        case DrawItem::MaskBegin:
            if (isBuilding)
                break;
            building.coverage = acquire();
            building.bounds = {};
            isBuilding = true;
            softMask_ = item.softMask;
            break;
        case DrawItem::MaskEnd:
            if (!isBuilding)
                break;
            isBuilding = false;
            softMask_ = false;
            clipStack.push_back(clip_);
            clip_ = PixelRect::intersect(clip_, building.bounds);
            if (clip_.empty())
                clip_ = {};
            masks_.push_back(std::move(building));
            building = {};
            break;
        case DrawItem::MaskPop:
            if (masks_.size() <= outerMasks || clipStack.empty())
                break;
            spare_.push_back(std::move(masks_.back().coverage));
            masks_.pop_back();
            clip_ = clipStack.back();
            clipStack.pop_back();
            break;
        case DrawItem::LayerBegin:
            if (isBuilding) {
                // Layers inside a mask's geometry: only the shapes count.
                break;
            }
            i = layer(list, i, target, settings);
            break;
        case DrawItem::LayerEnd:
            break;
        }
    }
    while (masks_.size() > outerMasks) {
        spare_.push_back(std::move(masks_.back().coverage));
        masks_.pop_back();
    }
    if (isBuilding)
        spare_.push_back(std::move(building.coverage));
}

size_t Renderer::layer(const DrawList& list, size_t begin, const RasterTarget& target, const RenderSettings& s)
{
    const size_t end = std::min(layerEnd_[begin], list.items.size());
    const DrawItem& item = list.items[begin];
    if (!item.layer || clip_.empty())
        return end;
    const LayerParams& params = *item.layer;
    // Erasing or cutting out what lies below only means something inside a layer.
    if (blendNeedsParentLayer(params.blend) && layerDepth_ == 0)
        return end;
    const FilterPadding pad = filterPadding(params.filters, params.filterScale);
    Rect content = LayerCompositor::contentBounds(list.items, begin + 1, end);
    // An object kept as a bitmap (filtered or cached) is drawn offscreen with its
    // top-left corner moved to the nearest whole pixel: the bitmap sits on the
    // device's pixel grid, as the Flash Player places cached bitmaps.
    double shiftX = shiftX_, shiftY = shiftY_;
    if (!content.empty() && (params.reuse || !params.filters.empty())) {
        const double cx = content.xmin + shiftX_, cy = content.ymin + shiftY_;
        if (std::isfinite(cx) && std::isfinite(cy) && std::fabs(cx) < 1e8 && std::fabs(cy) < 1e8) {
            shiftX += std::round(cx) - cx;
            shiftY += std::round(cy) - cy;
        }
    }
    if (!content.empty())
        content = { content.xmin + shiftX, content.ymin + shiftY, content.xmax + shiftX, content.ymax + shiftY };
    const PixelRect full = LayerCompositor::layerRect(content, pad);
    // What can show: the current clip (in device pixels), grown by the reach of the filters.
    const PixelRect visible { clip_.x0 + originX_ - pad.left, clip_.y0 + originY_ - pad.top,
        clip_.x1 + originX_ + pad.right, clip_.y1 + originY_ + pad.bottom };
    PixelRect drawn = PixelRect::intersect(full, visible);
    if (drawn.empty())
        return end;
    if (!LayerImage::fits(drawn.x1 - drawn.x0, drawn.y1 - drawn.y0)) {
        // Far-reaching filters on a large object: draw only what lies near the visible
        // area (edges further out may differ a little) rather than nothing.
        const int m = kMaxFilterReach;
        drawn = PixelRect::intersect(drawn, { clip_.x0 + originX_ - m, clip_.y0 + originY_ - m,
                                               clip_.x1 + originX_ + m, clip_.y1 + originY_ + m });
    }
    const PixelRect rel { drawn.x0 - full.x0, drawn.y0 - full.y0, drawn.x1 - full.x0, drawn.y1 - full.y0 };
    uint64_t key = 0;
    if (params.reuse && params.owner) {
        key = LayerCompositor::contentKey(
            list.items, begin + 1, end, full.x0, full.y0, params, rel, s.antialias, s.smoothBitmaps || s.alwaysSmooth);
        if (const LayerImage* kept = layers_.find(params.owner, key)) {
            LayerCompositor::composite(*kept, full.x0 + kept->x - originX_, full.y0 + kept->y - originY_, target,
                clip_, currentMask(), width_, params.blend);
            return end;
        }
    }
    LayerImage img;
    if (!img.reset(drawn.x0, drawn.y0, drawn.x1 - drawn.x0, drawn.y1 - drawn.y0)) {
        // Too large for an offscreen layer: draw the content without its effects.
        run(list, begin + 1, end, target, s);
        return end;
    }
    // Render the content offscreen with its own clip and masks.
    const PixelRect savedClip = clip_;
    const int savedWidth = width_, savedX = originX_, savedY = originY_;
    originX_ = drawn.x0;
    originY_ = drawn.y0;
    const double savedShiftX = shiftX_, savedShiftY = shiftY_;
    shiftX_ = shiftX;
    shiftY_ = shiftY;
    ++layerDepth_;
    width_ = img.width;
    clip_ = { 0, 0, img.width, img.height };
    RasterTarget offscreen { img.px.data(), img.width, img.height, img.width * 4, false };
    std::vector<MaskLayer> outer;
    outer.swap(masks_);
    run(list, begin + 1, end, offscreen, s);
    masks_.swap(outer);
    --layerDepth_;
    originX_ = savedX;
    originY_ = savedY;
    shiftX_ = savedShiftX;
    shiftY_ = savedShiftY;
    width_ = savedWidth;
    clip_ = savedClip;
    LayerCompositor::finish(img, params);
    LayerCompositor::composite(img, img.x - originX_, img.y - originY_, target, clip_, currentMask(), width_, params.blend);
    if (key) {
        img.x -= full.x0;
        img.y -= full.y0;
        layers_.store(params.owner, key, std::move(img));
    }
    return end;
}

}  // namespace player
