#pragma once
// A bitmap definition (DefineBits*, DefineBitsLossless*). The encoded bytes are
// kept and decoded on first use, once, within the movie's decode budget.

#include "player/render/Bitmap.h"
#include "player/display/Character.h"

#include <memory>
#include <vector>

namespace player {

struct DecodeBudget;

class BitmapCharacter : public Character {
public:
    BitmapCharacter() : Character(Kind::Bitmap) { }

    uint16_t tagCode = 0;
    std::vector<uint8_t> data;         // the tag body after the character id
    std::shared_ptr<const std::vector<uint8_t>> jpegTables;  // DefineBits only
    DecodeBudget* budget = nullptr;

    /// The decoded picture; nullptr when it cannot be decoded (or exceeds the limits).
    const Bitmap* bitmap() const;
    /// Pixel size without decoding the whole picture where the format allows it.
    int width() const;
    int height() const;

private:
    mutable std::unique_ptr<Bitmap> decoded_;
    mutable bool tried_ = false;
};

}  // namespace player
