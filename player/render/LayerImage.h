#pragma once
// An offscreen picture of premultiplied RGBA pixels placed on the device grid:
// what a layer renders into, what filters work on and what a blend mode
// composites. Rows are packed (stride = width × 4).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace player {

/// Largest side of an offscreen layer in pixels; larger layers are clipped.
constexpr int kMaxLayerSide = 8192;
/// Largest number of pixels of one offscreen layer (64 MB of pixels).
constexpr size_t kMaxLayerPixels = size_t(16) << 20;
/// How far beyond the visible area a layer too large to draw whole still reaches.
constexpr int kMaxFilterReach = 256;

struct LayerImage {
    int x = 0, y = 0;  // device position of the top-left pixel
    int width = 0, height = 0;
    std::vector<uint8_t> px;

    bool empty() const { return width <= 0 || height <= 0; }
    size_t bytes() const { return px.size(); }
    uint8_t* row(int r) { return px.data() + static_cast<size_t>(r) * width * 4; }
    const uint8_t* row(int r) const { return px.data() + static_cast<size_t>(r) * width * 4; }
    /// True when a layer of w × h pixels is within the bounds.
    static bool fits(int w, int h)
    {
        return w > 0 && h > 0 && w <= kMaxLayerSide && h <= kMaxLayerSide
            && static_cast<size_t>(w) * static_cast<size_t>(h) <= kMaxLayerPixels;
    }
    /// Sizes the picture and clears it to transparent; false (and empty) when the
    /// size is out of bounds.
    bool reset(int left, int top, int w, int h)
    {
        if (!fits(w, h)) {
            width = height = 0;
            px.clear();
            return false;
        }
        x = left;
        y = top;
        width = w;
        height = h;
        px.assign(static_cast<size_t>(w) * h * 4, 0);
        return true;
    }
};

}  // namespace player
