#pragma once
// Readers of the shape records of DefineShape 1-4, font glyphs and morph shapes.

#include "player/swf/BitReader.h"
#include "player/render/Shape.h"

#include <memory>

namespace player {

/// Most edges one shape may hold; the rest of a larger shape is dropped.
constexpr size_t kMaxEdgesPerShape = 400000;

class ShapeParser {
public:
    /// Fill style array of a shape of `shapeVersion` (1-4; morph styles are separate).
    static std::vector<FillStyle> fillStyles(BitReader& r, int shapeVersion);
    static std::vector<LineStyle> lineStyles(BitReader& r, int shapeVersion);
    static FillStyle fillStyle(BitReader& r, int shapeVersion);
    static Gradient gradient(BitReader& r, int shapeVersion, bool focal);

    /// A DefineShape tag body after its character id.
    static std::shared_ptr<Shape> defineShape(BitReader& r, int shapeVersion);
    /// A glyph or other SHAPE without style arrays (fill index 1 = the one fill).
    static std::shared_ptr<Shape> glyph(BitReader& r);

    /// Shape records with the given initial styles; new-styles records open new layers.
    /// Glyphs (`withStyles` false) take no new styles.
    static void records(BitReader& r, int shapeVersion, Shape& out, std::vector<FillStyle> fills,
        std::vector<LineStyle> lines, bool withStyles);
};

}  // namespace player
