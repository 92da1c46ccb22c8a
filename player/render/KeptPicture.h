#pragma once
// The picture of the frame drawn last, kept between frames together with the
// draw list it was drawn from. The next frame's list is compared with it: an
// identical list leaves the picture alone, one that differs in places has only
// the rows that change drawn again (exactly as a whole new picture would have
// them), and anything else is drawn in full.

#include "player/render/DamageRegion.h"
#include "player/render/DrawList.h"
#include "player/render/Renderer.h"

#include <cstdint>
#include <vector>

namespace player {

class KeptPicture {
public:
    /// Brings the picture up to `list` at width x height over `background` (the
    /// list is taken over; what was kept comes back in it). True when any pixel
    /// may have changed.
    bool update(Renderer& renderer, DrawList& list, int width, int height, Rgba background,
        const RenderSettings& settings);
    /// The whole picture in `background` alone, drawn again in full next time.
    void clear(int width, int height, Rgba background);
    /// The frame was known to be unchanged without a list: nothing drawn.
    void keep() { rowsDrawn_ = passes_ = 0; }
    /// The next update draws everything.
    void forget() { valid_ = false; }
    /// The picture shows the list last given to update().
    bool valid() const { return valid_; }

    int width() const { return width_; }
    int height() const { return height_; }
    /// Premultiplied RGBA, width * 4 bytes a row.
    uint8_t* pixels() { return pixels_.data(); }
    const uint8_t* pixels() const { return pixels_.data(); }
    /// Copies the picture into a width x height target; BGRA byte order when `bgra`
    /// (the order of 32-bit 0xAARRGGBB pixels on little-endian machines). What the
    /// picture does not cover is left transparent.
    void copyTo(uint8_t* target, int width, int height, int stride, bool bgra) const;

    /// Rows drawn by the last update and the passes over the list they took (0, 0
    /// when nothing changed).
    int rowsDrawn() const { return rowsDrawn_; }
    int passes() const { return passes_; }
    /// Bytes held (the pixels and the kept list's facts).
    size_t bytes() const
    {
        return pixels_.capacity() + (facts_.capacity() + nextFacts_.capacity()) * sizeof(DamageRegion::ItemFacts);
    }

private:
    void fillRows(int y0, int y1, Rgba c);

    std::vector<uint8_t> pixels_;
    int width_ = 0, height_ = 0;
    bool valid_ = false;
    Rgba background_;
    RenderSettings settings_;
    DrawList shown_;
    std::vector<DamageRegion::ItemFacts> facts_, nextFacts_;  // the list shown, the list coming
    std::vector<PixelRect> bands_;
    int rowsDrawn_ = 0, passes_ = 0;
};

}  // namespace player
