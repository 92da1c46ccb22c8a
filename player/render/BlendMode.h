#pragma once
// The blend modes of SWF 8 (PlaceObject3's BlendMode byte) and the compositing
// of premultiplied RGBA pixels with them.

#include <cstdint>

namespace player {

enum class BlendMode : uint8_t {
    Normal = 1,
    Layer = 2,
    Multiply = 3,
    Screen = 4,
    Lighten = 5,
    Darken = 6,
    Difference = 7,
    Add = 8,
    Subtract = 9,
    Invert = 10,
    Alpha = 11,
    Erase = 12,
    Overlay = 13,
    Hardlight = 14,
};

/// The mode of a BlendMode byte; 0 and unknown values are normal.
BlendMode blendModeFromByte(uint8_t b);

/// True for the modes that only draw through a layer of their parent (alpha, erase):
/// they change what lies below them inside that layer.
inline bool blendNeedsParentLayer(BlendMode m) { return m == BlendMode::Alpha || m == BlendMode::Erase; }

/// Composites `n` premultiplied source pixels onto `dst` with the mode. `coverage`
/// (optional, one byte per pixel) fades the result towards the untouched destination.
void blendSpan(BlendMode mode, uint8_t* dst, const uint8_t* src, int n, const uint8_t* coverage = nullptr);

}  // namespace player
