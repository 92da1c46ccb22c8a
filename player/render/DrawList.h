#pragma once
// A frame recorded as a flat list of draw commands: shapes with their device
// matrix and colour transform, and mask push/pop brackets. The renderer
// executes the list into any target. Layer brackets render what they enclose
// offscreen and composite it back with a blend mode and filters.

#include "player/render/Bitmap.h"
#include "player/render/Geometry.h"
#include "player/render/Shape.h"

#include <memory>
#include <vector>

namespace player {

struct LayerParams;

struct DrawItem {
    enum Kind : uint8_t {
        Fill,       // draw `shape` (or add it to the mask being built)
        MaskBegin,  // the following Fill items up to MaskEnd form a mask's geometry
        MaskEnd,    // the mask applies to everything after it
        MaskPop,    // the innermost mask stops applying
        LayerBegin,  // the items up to the matching LayerEnd draw into an offscreen layer
        LayerEnd,    // the layer is filtered and composited with `layer`'s settings
    };
    Kind kind = Fill;
    const Shape* shape = nullptr;
    std::shared_ptr<const Shape> keep;  // for shapes made on the fly (morph frames, text boxes)
    Matrix matrix;                       // shape twips → device pixels
    ColorTransform cx;
    bool hasColor = false;  // glyphs: fill 1 takes this colour
    /// MaskBegin of a scroll rectangle: what the mask covers counts as content only inside it.
    bool window = false;
    /// MaskBegin of a mask that masks by its alpha (a cached mask over cached content), not by its shapes.
    bool softMask = false;
    Rgba color;
    /// Shape→device stage scale applied to non-scaling strokes.
    double stageScale = 1;
    /// A picture that bitmap fills of this item show instead of a dictionary bitmap (video frames).
    std::shared_ptr<const Bitmap> bitmap;
    /// LayerBegin: how the layer is filtered and composited.
    std::shared_ptr<const LayerParams> layer;

    /// True when the item draws its shape exactly as `o` draws its own: placed,
    /// coloured and filled the same way. Which shapes they are is not compared
    /// here (an older list may name shapes that are gone; see DamageRegion).
    bool drawsAs(const DrawItem& o) const;
};

class DrawList {
public:
    std::vector<DrawItem> items;
    void clear() { items.clear(); }
    void fill(const Shape* s, const Matrix& m, const ColorTransform& cx, double stageScale)
    {
        DrawItem d;
        d.shape = s;
        d.matrix = m;
        d.cx = cx;
        d.stageScale = stageScale;
        items.push_back(std::move(d));
    }
    void push(DrawItem::Kind k)
    {
        DrawItem d;
        d.kind = k;
        items.push_back(std::move(d));
    }
};

}  // namespace player
