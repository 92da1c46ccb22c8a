#include "player/render/DamageRegion.h"

#include "player/render/Renderer.h"

#include <algorithm>
#include <cmath>

namespace player {

DamageRegion::ItemFacts DamageRegion::itemFacts(const DrawItem& item)
{
    ItemFacts f;
    if (item.kind != DrawItem::Fill || !item.shape)
        return f;  // draws nothing
    const Shape& shape = *item.shape;
    f.serial = shape.serial;
    if (shape.edges.empty())
        return f;
    const Matrix m = Renderer::onTwipGrid(item.matrix);
    if (!std::isfinite(m.a) || !std::isfinite(m.b) || !std::isfinite(m.c) || !std::isfinite(m.d) || !std::isfinite(m.tx)
        || !std::isfinite(m.ty)) {
        f.bounded = false;
        return f;
    }
    Rect b = m.mapRect(shape.edgeBounds());
    // Strokes reach beyond the edges by half their width (further at miters), at
    // whichever scale the style is drawn; every edge may also colour the pixels it
    // passes, and a thin line is a pixel wide at any scale.
    const double sx = std::sqrt(m.a * m.a + m.b * m.b), sy = std::sqrt(m.c * m.c + m.d * m.d);
    const double k = std::max({ sx, sy, item.stageScale / 20.0, std::sqrt(std::fabs(m.determinant())) });
    double pad = 2;
    for (const ShapeLayer& layer : shape.layers) {
        for (const LineStyle& ls : layer.lines) {
            const double reach = ls.join == LineStyle::MiterJoin ? std::max(1.5, ls.miterLimit) : 1.5;
            pad = std::max(pad, ls.width / 2 * k * reach + 2);
        }
    }
    b = { b.xmin - pad, b.ymin - pad, b.xmax + pad, b.ymax + pad };
    if (!std::isfinite(b.xmin) || !std::isfinite(b.ymin) || !std::isfinite(b.xmax) || !std::isfinite(b.ymax)) {
        f.bounded = false;
        return f;
    }
    f.bounds = b;
    return f;
}

void DamageRegion::facts(const DrawList& list, std::vector<ItemFacts>& out)
{
    out.clear();
    out.reserve(list.items.size());
    for (const DrawItem& item : list.items)
        out.push_back(itemFacts(item));
}

bool DamageRegion::changedRows(const DrawList& last, const std::vector<ItemFacts>& lastFacts, const DrawList& next,
    const std::vector<ItemFacts>& nextFacts, int width, int height, std::vector<PixelRect>& bands)
{
    bands.clear();
    const size_t nl = last.items.size(), nn = next.items.size();
    if (lastFacts.size() != nl || nextFacts.size() != nn || width <= 0 || height <= 0)
        return false;
    auto same = [&](size_t i, size_t j) {
        return lastFacts[i].serial == nextFacts[j].serial && last.items[i].drawsAs(next.items[j]);
    };
    std::vector<Rect> changed;
    bool whole = false;
    auto add = [&](const DrawItem& item, const ItemFacts& f) {
        // A bracket that moved changes how everything after it is drawn.
        if (item.kind != DrawItem::Fill || !f.bounded)
            whole = true;
        else if (!f.bounds.empty())
            changed.push_back(f.bounds);
    };
    if (nl == nn) {
        // Same length: items compared in place (an object that moved, recoloured or
        // changed shape).
        for (size_t i = 0; i < nn && !whole; ++i) {
            if (!same(i, i)) {
                add(last.items[i], lastFacts[i]);
                add(next.items[i], nextFacts[i]);
            }
        }
    } else {
        // Items came or went: what both lists begin and end with stays.
        size_t head = 0, tail = 0;
        const size_t shorter = std::min(nl, nn);
        while (head < shorter && same(head, head))
            ++head;
        while (tail < shorter - head && same(nl - 1 - tail, nn - 1 - tail))
            ++tail;
        for (size_t i = head; i < nl - tail && !whole; ++i)
            add(last.items[i], lastFacts[i]);
        for (size_t j = head; j < nn - tail && !whole; ++j)
            add(next.items[j], nextFacts[j]);
    }
    if (whole)
        return false;
    if (changed.empty())
        return true;
    // Layers are drawn offscreen from what shows of them: drawn in bands, they would
    // come out a little differently (and leave the layer cache with pieces).
    auto hasLayer = [](const DrawList& l) {
        return std::any_of(
            l.items.begin(), l.items.end(), [](const DrawItem& d) { return d.kind == DrawItem::LayerBegin; });
    };
    if (hasLayer(last) || hasLayer(next))
        return false;
    for (const Rect& r : changed) {
        const int y0 = static_cast<int>(std::floor(std::clamp(r.ymin, -1.0, double(height)))) - 1;
        const int y1 = static_cast<int>(std::ceil(std::clamp(r.ymax, -1.0, double(height)))) + 2;
        PixelRect band { 0, std::max(y0, 0), width, std::min(y1, height) };
        if (!band.empty() && r.xmax > -1 && r.xmin < width + 1)
            bands.push_back(band);
    }
    std::sort(bands.begin(), bands.end(), [](const PixelRect& a, const PixelRect& b) { return a.y0 < b.y0; });
    // Bands that touch or nearly touch become one; then the closest are joined
    // until few are left.
    std::vector<PixelRect> merged;
    for (const PixelRect& b : bands) {
        if (!merged.empty() && b.y0 <= merged.back().y1 + 4)
            merged.back().y1 = std::max(merged.back().y1, b.y1);
        else
            merged.push_back(b);
    }
    while (merged.size() > static_cast<size_t>(kMaxBands)) {
        size_t best = 0;
        for (size_t i = 1; i + 1 < merged.size(); ++i) {
            if (merged[i + 1].y0 - merged[i].y1 < merged[best + 1].y0 - merged[best].y1)
                best = i;
        }
        merged[best].y1 = merged[best + 1].y1;
        merged.erase(merged.begin() + static_cast<std::ptrdiff_t>(best) + 1);
    }
    int rows = 0;
    for (const PixelRect& b : merged)
        rows += b.y1 - b.y0;
    bands = std::move(merged);
    // Most of the picture changes: one pass over all of it costs less than several.
    if (rows * 4 > height * 3) {
        bands.clear();
        return false;
    }
    return true;
}

}  // namespace player
