#include "player/render/KeptPicture.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace player {

void KeptPicture::fillRows(int y0, int y1, Rgba c)
{
    if (y1 <= y0 || width_ <= 0)
        return;
    // One row made, then copied.
    const size_t rowBytes = static_cast<size_t>(width_) * 4;
    uint8_t* first = pixels_.data() + static_cast<size_t>(y0) * rowBytes;
    for (int x = 0; x < width_; ++x) {
        first[4 * x] = c.r;
        first[4 * x + 1] = c.g;
        first[4 * x + 2] = c.b;
        first[4 * x + 3] = 255;
    }
    for (int y = y0 + 1; y < y1; ++y)
        std::memcpy(pixels_.data() + static_cast<size_t>(y) * rowBytes, first, rowBytes);
}

void KeptPicture::clear(int width, int height, Rgba background)
{
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    pixels_.resize(static_cast<size_t>(width_) * height_ * 4);
    fillRows(0, height_, background);
    valid_ = false;
    shown_.clear();
    facts_.clear();
}

bool KeptPicture::update(Renderer& renderer, DrawList& list, int width, int height, Rgba background,
    const RenderSettings& settings)
{
    rowsDrawn_ = passes_ = 0;
    if (width <= 0 || height <= 0)
        return false;
    std::vector<DamageRegion::ItemFacts>& facts = nextFacts_;
    DamageRegion::facts(list, facts);
    const bool same = valid_ && width == width_ && height == height_ && background == background_
        && settings == settings_;
    bool partial = same && DamageRegion::changedRows(shown_, facts_, list, facts, width, height, bands_);
    if (partial && bands_.empty()) {
        // The same picture: the new list (naming the same shapes) is kept.
        std::swap(shown_, list);
        std::swap(facts_, facts);
        return false;
    }
    if (!same) {
        width_ = width;
        height_ = height;
        pixels_.assign(static_cast<size_t>(width) * height * 4, 0);
    }
    RasterTarget target { pixels_.data(), width, height, width * 4, false };
    if (partial) {
        for (const PixelRect& band : bands_) {
            fillRows(band.y0, band.y1, background);
            renderer.execute(list, target, settings, &band);
            rowsDrawn_ += band.y1 - band.y0;
            ++passes_;
        }
    } else {
        fillRows(0, height, background);
        renderer.execute(list, target, settings);
        rowsDrawn_ = height;
        passes_ = 1;
    }
    background_ = background;
    settings_ = settings;
    valid_ = true;
    std::swap(shown_, list);
    std::swap(facts_, facts);
    return true;
}

void KeptPicture::copyTo(uint8_t* target, int width, int height, int stride, bool bgra) const
{
    if (!target || width <= 0 || height <= 0 || stride < width * 4)
        return;
    const int w = std::min(width, width_), h = std::min(height, height_);
    for (int y = 0; y < height; ++y) {
        uint8_t* d = target + static_cast<size_t>(y) * stride;
        int done = 0;
        if (y < h) {
            const uint8_t* s = pixels_.data() + static_cast<size_t>(y) * width_ * 4;
            if (!bgra) {
                std::memcpy(d, s, static_cast<size_t>(w) * 4);
            } else if constexpr (std::endian::native != std::endian::little) {
                for (int x = 0; x < w; ++x) {
                    d[4 * x] = s[4 * x + 2];
                    d[4 * x + 1] = s[4 * x + 1];
                    d[4 * x + 2] = s[4 * x];
                    d[4 * x + 3] = s[4 * x + 3];
                }
            } else {
                // Red and blue change places, four bytes at a time.
                for (int x = 0; x < w; ++x) {
                    uint32_t v;
                    std::memcpy(&v, s + 4 * x, 4);
                    v = (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16);
                    std::memcpy(d + 4 * x, &v, 4);
                }
            }
            done = w;
        }
        std::memset(d + static_cast<size_t>(done) * 4, 0, static_cast<size_t>(width - done) * 4);
    }
}

}  // namespace player
