#pragma once
// DefineMorphShape 1-2: paired start and end edges and styles; the shape for a
// ratio is interpolated on demand and cached (tweens repeat every loop).

#include "player/display/Character.h"

#include <map>
#include <memory>

namespace player {

class MorphCharacter : public Character {
public:
    MorphCharacter() : Character(Kind::Morph) { }

    std::vector<FillStyle> startFills, endFills;
    std::vector<LineStyle> startLines, endLines;
    Shape start;  // edges with style indices (one layer)
    Shape end;    // edges only
    Rect startBounds, endBounds;

    /// The shape at ratio 0..65535 (cached).
    std::shared_ptr<const Shape> shapeAt(uint16_t ratio) const;

private:
    mutable std::map<uint16_t, std::shared_ptr<const Shape>> cache_;
};

}  // namespace player
