#include "player/render/LayerCompositor.h"

#include "player/render/FilterEffects.h"

#include <cmath>
#include <cstring>
#include <optional>

namespace player {

namespace {

// 64-bit FNV-1a over the bytes of plain values.
class KeyHasher {
public:
    template <typename T>
    void add(const T& v)
    {
        unsigned char b[sizeof(T)];
        std::memcpy(b, &v, sizeof(T));
        for (unsigned char c : b) {
            h_ ^= c;
            h_ *= 0x100000001b3ull;
        }
    }
    void add(double v)
    {
        if (v == 0)
            v = 0;  // -0 and 0 draw the same
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        add<uint64_t>(bits);
    }
    void add(const Rgba& c) { add<uint32_t>(uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16 | uint32_t(c.a) << 24); }
    void add(const ColorTransform& cx)
    {
        const int16_t v[8] = { cx.rm, cx.gm, cx.bm, cx.am, cx.ra, cx.ga, cx.ba, cx.aa };
        for (int16_t x : v)
            add<int16_t>(x);
    }
    void add(const Filter& f)
    {
        add<uint8_t>(f.kind);
        add(f.blurX);
        add(f.blurY);
        add(f.angle);
        add(f.distance);
        add(f.strength);
        add<int32_t>(f.passes);
        add<uint8_t>(uint8_t(f.inner | f.knockout << 1 | f.compositeSource << 2 | f.onTop << 3 | f.clamp << 4
            | f.preserveAlpha << 5));
        add(f.color);
        add(f.highlight);
        for (const Rgba& c : f.gradientColors)
            add(c);
        for (uint8_t r : f.gradientRatios)
            add<uint8_t>(r);
        add<int32_t>(f.matrixX);
        add<int32_t>(f.matrixY);
        add<float>(f.divisor);
        add<float>(f.bias);
        for (float m : f.matrix)
            add<float>(m);
        add(f.defaultColor);
        for (float m : f.colorMatrix)
            add<float>(m);
    }
    void add(const LayerParams& p)
    {
        add<uint8_t>(static_cast<uint8_t>(p.blend));
        add(p.cx);
        add(p.filterScale);
        add<uint64_t>(p.filters.size());
        for (const Filter& f : p.filters)
            add(f);
    }
    uint64_t value() const { return h_; }

private:
    uint64_t h_ = 0xcbf29ce484222325ull;
};

}  // namespace

Rect LayerCompositor::contentBounds(const std::vector<DrawItem>& items, size_t begin, size_t end)
{
    // What a scroll rectangle covers counts only inside its window, and the window
    // itself draws nothing; other masks count with their geometry, as they always did.
    Rect r;
    std::vector<std::optional<Rect>> masks;  // per mask in force: the window content must lie in
    Rect building;
    bool inMask = false, window = false;
    for (size_t i = begin; i < end && i < items.size(); ++i) {
        const DrawItem& it = items[i];
        switch (it.kind) {
        case DrawItem::MaskBegin:
            inMask = true;
            window = it.window;
            building = Rect {};
            continue;
        case DrawItem::MaskEnd:
        {
            inMask = false;
            std::optional<Rect> limit = masks.empty() ? std::nullopt : masks.back();
            if (window)
                limit = limit ? Rect::intersect(*limit, building) : building;
            masks.push_back(limit);
            continue;
        }
        case DrawItem::MaskPop:
            if (!masks.empty())
                masks.pop_back();
            continue;
        default:
            break;
        }
        if (it.kind != DrawItem::Fill || !it.shape)
            continue;
        Rect b = it.matrix.mapRect(it.shape->bounds);
        if (!std::isfinite(b.xmin) || !std::isfinite(b.ymin) || !std::isfinite(b.xmax) || !std::isfinite(b.ymax))
            continue;
        if (inMask && window) {
            building = Rect::unite(building, b);
            continue;
        }
        if (!masks.empty() && masks.back())
            b = Rect::intersect(b, *masks.back());
        if (!b.empty())
            r = Rect::unite(r, b);
    }
    return r;
}

PixelRect LayerCompositor::layerRect(const Rect& content, const FilterPadding& pad)
{
    if (content.empty())
        return {};
    const double lim = 1e8;
    auto fl = [lim](double v) { return static_cast<int>(std::floor(std::clamp(v, -lim, lim))); };
    auto cl = [lim](double v) { return static_cast<int>(std::ceil(std::clamp(v, -lim, lim))); };
    return { fl(content.xmin) - 1 - pad.left, fl(content.ymin) - 1 - pad.top, cl(content.xmax) + 1 + pad.right,
        cl(content.ymax) + 1 + pad.bottom };
}

uint64_t LayerCompositor::contentKey(const std::vector<DrawItem>& items, size_t begin, size_t end, int ox, int oy,
    const LayerParams& params, const PixelRect& drawn, bool antialias, bool smooth)
{
    KeyHasher h;
    h.add(params);
    h.add<int32_t>(drawn.x0);
    h.add<int32_t>(drawn.y0);
    h.add<int32_t>(drawn.x1);
    h.add<int32_t>(drawn.y1);
    h.add<uint8_t>(uint8_t(antialias | smooth << 1));
    for (size_t i = begin; i < end && i < items.size(); ++i) {
        const DrawItem& it = items[i];
        h.add<uint8_t>(it.kind);
        if (it.kind == DrawItem::LayerBegin && it.layer) {
            h.add(*it.layer);
            continue;
        }
        if (it.kind != DrawItem::Fill)
            continue;
        h.add<uintptr_t>(reinterpret_cast<uintptr_t>(it.shape));
        if (it.shape) {
            // Shapes made on the fly may reuse an address: their geometry tells them apart.
            h.add(it.shape->bounds.xmin);
            h.add(it.shape->bounds.ymin);
            h.add(it.shape->bounds.xmax);
            h.add(it.shape->bounds.ymax);
            h.add<uint64_t>(it.shape->edges.size());
            h.add<uint64_t>(it.shape->layers.size());
        }
        const Matrix& m = it.matrix;
        h.add(m.a);
        h.add(m.b);
        h.add(m.c);
        h.add(m.d);
        h.add(m.tx - ox);
        h.add(m.ty - oy);
        h.add(it.cx);
        h.add<uint8_t>(it.hasColor);
        h.add(it.color);
        h.add(it.stageScale);
    }
    return h.value();
}

void LayerCompositor::finish(LayerImage& img, const LayerParams& params)
{
    FilterEffects::applyColorTransform(img, params.cx);
    for (const Filter& f : params.filters)
        FilterEffects::apply(f, img, params.filterScale);
}

void LayerCompositor::composite(const LayerImage& img, int x, int y, const RasterTarget& target, const PixelRect& clip,
    const uint8_t* mask, int maskStride, BlendMode mode)
{
    if (img.empty() || target.alphaOnly || !target.pixels)
        return;
    PixelRect area { x, y, x + img.width, y + img.height };
    area = PixelRect::intersect(area, clip);
    area = PixelRect::intersect(area, { 0, 0, target.width, target.height });
    if (area.empty())
        return;
    const int n = area.x1 - area.x0;
    for (int ty = area.y0; ty < area.y1; ++ty) {
        const uint8_t* src = img.row(ty - y) + static_cast<size_t>(area.x0 - x) * 4;
        uint8_t* dst = target.pixels + static_cast<size_t>(ty) * target.stride + static_cast<size_t>(area.x0) * 4;
        const uint8_t* cov = mask ? mask + static_cast<size_t>(ty) * maskStride + area.x0 : nullptr;
        blendSpan(mode, dst, src, n, cov);
    }
}

}  // namespace player
