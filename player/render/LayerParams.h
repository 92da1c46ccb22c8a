#pragma once
// What a layer bracket of the draw list asks for: the blend mode it composites
// with, the filters run over it, the colour transform applied to it as a whole,
// and whether its result is kept for later frames.

#include "player/render/BlendMode.h"
#include "player/render/Filter.h"
#include "player/render/Geometry.h"

#include <cstdint>
#include <vector>

namespace player {

struct LayerParams {
    BlendMode blend = BlendMode::Normal;
    std::vector<Filter> filters;
    /// Applied to the layer's pixels before its filters (the object's own transform
    /// and those of its parents).
    ColorTransform cx;
    /// Device pixels per stage pixel: filter sizes follow it.
    double filterScale = 1;
    /// Identifies the object across frames for the reuse of its rendered layer (0: none).
    uintptr_t owner = 0;
    /// Keep the finished layer so that an unchanged object is not rendered again.
    bool reuse = false;

    bool operator==(const LayerParams&) const = default;
};

}  // namespace player
