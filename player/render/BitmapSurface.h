#pragma once
// The pixels of a script-made bitmap (BitmapData), shared with what shows
// them on the stage: attached bitmaps and bitmap fills of drawings.

#include "player/render/Bitmap.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace player {

struct BitmapSurface {
    std::vector<uint32_t> pixels;  // premultiplied 0xAARRGGBB, rows tightly packed
    int w = 0, h = 0;
    bool transparent = true;
    bool disposed = false;  // BitmapData.dispose let the pixels go (a bitmap of no size may still be alive)
    uint64_t version = 1;
    /// A read-only premultiplied RGBA picture of the current pixels; nullptr when empty.
    std::shared_ptr<const Bitmap> picture() const;

private:
    mutable std::shared_ptr<const Bitmap> picture_;
    mutable uint64_t pictureVersion_ = 0;
};

}  // namespace player
