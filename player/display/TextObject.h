#pragma once
// A placed static text (DefineText 1-2): runs of glyphs from embedded fonts.

#include "player/display/DisplayObject.h"
#include "player/display/FontCharacter.h"

namespace player {

class TextObject : public DisplayObject {
public:
    TextObject(Movie& movie, std::shared_ptr<const TextCharacter> def)
        : DisplayObject(Type::Text, movie), def_(std::move(def))
    {
    }
    void render(RenderContext& rc, const Matrix& m, const ColorTransform& cx) override;
    Rect localBounds() const override { return def_->bounds; }
    bool hitTest(double x, double y) const override;
    const TextCharacter& definition() const { return *def_; }

private:
    std::shared_ptr<const TextCharacter> def_;
};

/// Records one glyph: `m` maps the glyph's em square (font units) to the device.
void renderGlyph(RenderContext& rc, const Shape& glyph, const Matrix& m, const ColorTransform& cx, Rgba color);

}  // namespace player
