#pragma once
// A bitmap that scripts create and paint (flash.display.BitmapData): 32-bit
// pixels kept premultiplied by alpha, as the Flash Player keeps them, so a
// colour read back after a write shows the same rounding. The pixel
// operations here know nothing about script values; the class binding
// converts arguments and reports the player's status numbers.

#include "player/avm1/Avm1Object.h"
#include "player/render/Bitmap.h"
#include "player/render/BitmapSurface.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace player {

/// A rectangle of whole pixels (may be empty or reach outside a bitmap).
struct BitmapArea {
    int x = 0, y = 0, w = 0, h = 0;
};

/// Byte budget all bitmaps of one movie share; a bitmap that would pass it is not made.
struct BitmapBudget {
    size_t used = 0;
    size_t limit = size_t(256) << 20;
};

class BitmapDataObject : public Avm1Object {
public:
    BitmapDataObject(Avm1Object* proto, BitmapBudget& budget) : Avm1Object(proto), budget_(budget) { }
    ~BitmapDataObject() override;

    Avm1Kind kind() const override { return Avm1Kind::BitmapData; }
    size_t footprint() const override
    {
        return Avm1Object::footprint() + (surf_ ? surf_->pixels.capacity() * sizeof(uint32_t) : 0);
    }

    /// Largest side and pixel count a movie of this SWF version may ask for.
    static bool sizeAllowed(double w, double h, int swfVersion);
    /// Allocates the pixels filled with `argb`; false when the budget is spent.
    bool create(int w, int h, bool transparent, uint32_t argb);
    /// Frees the pixels; the object stays, unusable.
    void dispose();
    bool disposed() const { return surf_->pixels.empty(); }

    int width() const { return surf_->w; }
    int height() const { return surf_->h; }
    bool transparent() const { return surf_->transparent; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < surf_->w && y < surf_->h; }
    /// Clips a rectangle to the bitmap.
    BitmapArea clip(BitmapArea r) const;

    // Colours in and out are straight (not premultiplied) 0xAARRGGBB.
    static uint32_t premultiply(uint32_t argb);
    static uint32_t unpremultiply(uint32_t pm);

    /// Straight colour of a pixel; 0 outside the bitmap.
    uint32_t getPixel32(int x, int y) const;
    void setPixel32(int x, int y, uint32_t argb);
    /// Sets the colour channels and keeps the pixel's alpha.
    void setPixel(int x, int y, uint32_t rgb);
    /// Premultiplied storage word of a pixel (no bounds check).
    uint32_t raw(int x, int y) const { return surf_->pixels[static_cast<size_t>(y) * surf_->w + x]; }
    void setRaw(int x, int y, uint32_t pm)
    {
        surf_->pixels[static_cast<size_t>(y) * surf_->w + x] = pm;
        ++surf_->version;
    }
    /// A colour as this bitmap stores it (alpha forced opaque when it has none).
    uint32_t storable(uint32_t argb) const;

    void fillRect(BitmapArea r, uint32_t argb);
    /// Four-way fill of the area of equal colour around (x, y); false when outside.
    bool floodFill(int x, int y, uint32_t argb);
    /// Moves the picture by (dx, dy); uncovered pixels keep their colours.
    void scroll(int dx, int dy);
    /// Copies `src` pixels of `from` to `dest`; optional alpha source multiplies alpha.
    void copyPixels(const BitmapDataObject& from, BitmapArea src, int dx, int dy, const BitmapDataObject* alpha,
                    int ax, int ay, bool mergeAlpha);
    /// Channel bits: 1 red, 2 green, 4 blue, 8 alpha.
    void copyChannel(const BitmapDataObject& from, BitmapArea src, int dx, int dy, int srcChannel, int destChannel);
    /// Per-channel blend of `from` over this bitmap with multipliers 0..256.
    void merge(const BitmapDataObject& from, BitmapArea src, int dx, int dy, const int mult[4]);
    /// Colour transform (multipliers, offsets in A,R,G,B order... as r,g,b,a) on an area.
    void colorTransform(BitmapArea r, const double mult[4], const double add[4]);
    /// Smallest rectangle of pixels whose colour & mask equals (or differs from) colour.
    BitmapArea colorBounds(uint32_t mask, uint32_t color, bool findColor) const;
    /// Replaces channels through lookup tables (nullptr keeps the channel).
    void paletteMap(const BitmapDataObject& from, BitmapArea src, int dx, int dy, const uint32_t* const tables[4]);
    /// Pixels passing the test take `color`; returns how many did.
    int threshold(const BitmapDataObject& from, BitmapArea src, int dx, int dy, int op, uint32_t thresholdValue,
                  uint32_t color, uint32_t mask, bool copySource);
    /// Random pixels with channels in [low, high]; the seed makes it repeatable.
    void noise(int32_t seed, int low, int high, int channels, bool gray);
    /// Fractal noise pictures (Ken Perlin's improved noise summed over octaves).
    void perlinNoise(double baseX, double baseY, int octaves, int32_t seed, bool stitch, bool fractal, int channels,
                     bool gray, const std::vector<std::pair<double, double>>& offsets);
    /// Moves `count` pixels chosen by a seed from `from` (or fills them); returns the next seed.
    int pixelDissolve(const BitmapDataObject& from, BitmapArea src, int dx, int dy, int seed, int count,
                      uint32_t fillColor);

    /// A read-only picture of the current pixels (premultiplied RGBA) for drawing on the stage.
    std::shared_ptr<const Bitmap> picture() const { return surf_->picture(); }
    /// Grows on every change, so holders of a picture can tell when it is stale.
    uint64_t version() const { return surf_->version; }
    /// Replaces all pixels from a premultiplied RGBA picture of the same size.
    void assign(const Bitmap& from);
    void touch() { ++surf_->version; }

    /// The pixel store, which an on-stage bitmap shares (it outlives this object).
    const std::shared_ptr<BitmapSurface>& surface() const { return surf_; }

private:
    BitmapBudget& budget_;
    std::shared_ptr<BitmapSurface> surf_ = std::make_shared<BitmapSurface>();
};

}  // namespace player
