#pragma once
// A placed morph shape; its ratio picks the interpolated shape.

#include "player/display/DisplayObject.h"
#include "player/display/MorphCharacter.h"

#include <optional>

namespace player {

class MorphObject : public DisplayObject {
public:
    MorphObject(Movie& movie, std::shared_ptr<const MorphCharacter> def)
        : DisplayObject(Type::Morph, movie), def_(std::move(def))
    {
    }
    void render(RenderContext& rc, const Matrix& m, const ColorTransform& cx) override;
    Rect localBounds() const override;
    bool hitTest(double x, double y) const override;
    void setRatio(uint16_t r) override;

private:
    const Shape& current() const;
    std::shared_ptr<const MorphCharacter> def_;
    mutable std::shared_ptr<const Shape> shape_;
    mutable std::optional<uint16_t> boundsRatio_;  // the ratio the bounds are measured at
};

}  // namespace player
