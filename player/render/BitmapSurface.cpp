#include "player/render/BitmapSurface.h"

namespace player {

namespace {

constexpr uint32_t chan(uint32_t c, int shift) { return (c >> shift) & 0xff; }

}  // namespace

std::shared_ptr<const Bitmap> BitmapSurface::picture() const
{
    if (pixels.empty())
        return nullptr;
    if (picture_ && pictureVersion_ == version)
        return picture_;
    auto bm = std::make_shared<Bitmap>();
    bm->width = w;
    bm->height = h;
    bm->pixels.resize(pixels.size() * 4);
    bool opaque = true;
    for (size_t i = 0; i < pixels.size(); ++i) {
        const uint32_t p = pixels[i];
        bm->pixels[i * 4] = static_cast<uint8_t>(chan(p, 16));
        bm->pixels[i * 4 + 1] = static_cast<uint8_t>(chan(p, 8));
        bm->pixels[i * 4 + 2] = static_cast<uint8_t>(chan(p, 0));
        bm->pixels[i * 4 + 3] = static_cast<uint8_t>(chan(p, 24));
        opaque = opaque && chan(p, 24) == 255;
    }
    bm->opaque = opaque;
    picture_ = bm;
    pictureVersion_ = version;
    return picture_;
}

}  // namespace player
