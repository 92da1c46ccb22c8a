#pragma once
// Executes a draw list into a target: builds paints for each shape's styles
// (colour transform baked in), feeds its flattened outline through the
// rasteriser one pass per layer (fills, then strokes), and keeps the mask
// stack. Layer brackets render offscreen and composite back. Holds the caches
// that outlive one frame (gradient tables, finished layers).

#include "player/render/DrawList.h"
#include "player/render/LayerCache.h"
#include "player/render/Rasterizer.h"

#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace player {

class Bitmap;

/// Rendering settings of one frame.
struct RenderSettings {
    bool antialias = true;
    bool smoothBitmaps = false;  // bilinear where the fill allows it ("High")
    bool alwaysSmooth = false;   // bilinear for every bitmap ("Best")

    bool operator==(const RenderSettings&) const = default;
};

class Renderer {
public:
    /// Looks up decoded bitmaps by character id.
    std::function<const Bitmap*(uint16_t)> bitmaps;

    /// Draws the list into the target (which already holds the background). With
    /// `rows`, only the target's rows from rows->y0 to rows->y1 are drawn (across
    /// the whole width), exactly as drawing everything would leave them.
    void execute(const DrawList& list, const RasterTarget& target, const RenderSettings& settings,
        const PixelRect* rows = nullptr);
    /// The device matrix of a shape with its translation moved to the nearest whole
    /// twip (1/20 pixel), where the Flash Player keeps an object's position.
    static Matrix onTwipGrid(Matrix m);
    /// Most gradient tables kept (each about 4 KB).
    static constexpr size_t kMaxGradients = 256;
    /// Gradient tables and kept layers held now.
    size_t gradientCount() const { return gradients_.size(); }
    const LayerCache& keptLayers() const { return layers_; }
    /// Drops cached gradient tables and kept layers.
    void clearCaches()
    {
        gradients_.clear();
        layers_.clear();
    }

private:
    struct MaskLayer {
        std::vector<uint8_t> coverage;  // one byte per target pixel
        PixelRect bounds;               // where coverage may be non-zero
    };
    void drawShape(const DrawItem& item, const RasterTarget& target, const RenderSettings& s, bool toMask);
    /// Executes items [begin, end) into the target (whose top-left is device (originX_, originY_)).
    void run(const DrawList& list, size_t begin, size_t end, const RasterTarget& target, const RenderSettings& s);
    /// Renders the layer opened at `begin` and composites it; returns its LayerEnd index.
    size_t layer(const DrawList& list, size_t begin, const RasterTarget& target, const RenderSettings& s);
    Paint makePaint(const FillStyle& f, const Matrix& m, const ColorTransform& cx, const RenderSettings& s);
    std::shared_ptr<GradientTable> gradientTable(const Gradient& g, const ColorTransform& cx);
    const uint8_t* currentMask() const { return masks_.empty() ? nullptr : masks_.back().coverage.data(); }

    const Bitmap* itemBitmap_ = nullptr;  // the drawn item's own picture, if any
    Rasterizer ras_;
    std::vector<Paint> paints_;
    std::vector<float> devPts_;
    std::vector<MaskLayer> masks_;
    std::vector<std::vector<uint8_t>> spare_;  // reused mask buffers
    PixelRect clip_;
    int width_ = 0;
    int originX_ = 0, originY_ = 0;  // device position of the current target's first pixel
    double shiftX_ = 0, shiftY_ = 0;  // sub-pixel move of what the current layer draws
    int layerDepth_ = 0;             // layers open around the current target
    bool softMask_ = false;          // the mask being built masks by its alpha
    bool culling_ = false;           // items that miss the band are skipped
    int rowFrom_ = 0, rowTo_ = 0;    // the target's rows drawn
    /// Starts a rasteriser pass over the current clip (and band).
    void beginPass(bool antialias);
    std::vector<size_t> layerEnd_;   // LayerBegin index → matching LayerEnd index
    LayerCache layers_;
    struct GradKey {
        const Gradient* g;
        ColorTransform cx;
        bool operator<(const GradKey& o) const
        {
            if (g != o.g)
                return g < o.g;
            return std::tie(cx.rm, cx.gm, cx.bm, cx.am, cx.ra, cx.ga, cx.ba, cx.aa)
                < std::tie(o.cx.rm, o.cx.gm, o.cx.bm, o.cx.am, o.cx.ra, o.cx.ga, o.cx.ba, o.cx.aa);
        }
    };
    std::map<GradKey, std::shared_ptr<GradientTable>> gradients_;
};

}  // namespace player
