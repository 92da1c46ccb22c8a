#pragma once
// A script-made bitmap on the stage (MovieClip.attachBitmap): shows the
// current pixels of a BitmapData, one bitmap pixel per stage pixel.

#include "player/render/BitmapSurface.h"
#include "player/display/DisplayObject.h"

namespace player {

class BitmapDisplayObject : public DisplayObject {
public:
    BitmapDisplayObject(Movie& movie, std::shared_ptr<BitmapSurface> surface, bool smoothing);

    void render(RenderContext& rc, const Matrix& m, const ColorTransform& cx) override;
    Rect localBounds() const override;
    bool hitTest(double x, double y) const override;
    /// Asks for a redraw when a script changed the pixels since the last one.
    void tick() override;
    /// The pixels shown (shared with the BitmapData they belong to); nullptr for none.
    const std::shared_ptr<BitmapSurface>& surface() const { return surface_; }
    void setSurface(std::shared_ptr<BitmapSurface> surface);
    bool smoothing() const { return smoothing_; }
    void setSmoothing(bool on);

private:
    std::shared_ptr<BitmapSurface> surface_;
    bool smoothing_;
    uint64_t shownVersion_ = 0;
    std::shared_ptr<Shape> shape_;
    int shapeW_ = 0, shapeH_ = 0;
};

}  // namespace player
