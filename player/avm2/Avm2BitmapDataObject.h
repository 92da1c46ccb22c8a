#pragma once
// An instance of flash.display.BitmapData: its pixels (premultiplied
// 0xAARRGGBB, shared with what shows them), and the conversions between the
// straight colours scripts use and the stored ones.

#include "player/avm2/Avm2FlashKinds.h"
#include "player/render/BitmapSurface.h"

#include <memory>

namespace player {

class Avm2Vm;

class Avm2BitmapDataObject : public Avm2Object {
public:
    Avm2BitmapDataObject(const Avm2Traits* traits, Avm2Object* proto) : Avm2Object(traits, proto, avm2kind::BitmapData) { }

    std::shared_ptr<BitmapSurface> surface;

    bool disposed() const { return !surface || surface->disposed; }
    bool contains(int x, int y) const { return !disposed() && x >= 0 && y >= 0 && x < surface->w && y < surface->h; }
    /// Makes new pixels filled with a straight colour (the budget counts them).
    void create(Avm2Vm& vm, int w, int h, bool transparent, uint32_t fill);
    void dispose(Avm2Vm& vm);
    /// The stored word of a pixel (no bounds check).
    uint32_t rawPixel(int x, int y) const { return surface->pixels[static_cast<size_t>(y) * surface->w + x]; }
    /// Straight colour of a pixel; 0 outside.
    uint32_t getPixel32(int x, int y) const
    {
        if (!contains(x, y))
            return 0;
        uint32_t p = rawPixel(x, y);
        return surface->transparent ? unpremultiply(p) : (p | 0xFF000000u);
    }
    void setPixel32(int x, int y, uint32_t argb)
    {
        if (contains(x, y))
            surface->pixels[static_cast<size_t>(y) * surface->w + x] = premultiplied(argb);
    }
    /// A straight colour as this bitmap stores it (opaque bitmaps ignore alpha).
    uint32_t premultiplied(uint32_t argb) const
    {
        return premultiply(surface && !surface->transparent ? (argb | 0xFF000000u) : argb);
    }
    /// The pixels changed: what shows them draws again.
    void changed()
    {
        if (surface)
            ++surface->version;
    }

    static uint32_t premultiply(uint32_t argb);
    static uint32_t unpremultiply(uint32_t pm);

    size_t cellBytes() const override { return Avm2Object::cellBytes() + sizeof(*this) - sizeof(Avm2Object) + bytes_; }

private:
    size_t bytes_ = 0;
};

Avm2BitmapDataObject* asBitmapData(const Avm2Value& v);
/// The receiver's pixels; ArgumentError #2015 once disposed.
Avm2BitmapDataObject* liveBitmapData(Avm2Vm& vm, const Avm2Value& self);

/// A rectangle of pixels, in whole pixels.
struct BitmapArea {
    int x = 0, y = 0, w = 0, h = 0;
};
/// A Rectangle's pixels (TypeError #2007 for none).
BitmapArea bitmapAreaOf(Avm2Vm& vm, const Avm2Value& rect);
/// The part of an area inside a bitmap of w x h.
BitmapArea clipArea(const BitmapArea& a, int w, int h);

class Avm2ClassBuilder;
/// BitmapData's methods over its pixels as numbers: noise, getPixels and
/// setPixels, getVector and setVector, hitTest, threshold, histogram, merge,
/// paletteMap, compare.
void addBitmapDataPixelMethods(Avm2ClassBuilder& b);
/// The BitmapData a method runs on; TypeError #1034 when it is none.
Avm2BitmapDataObject* thisBitmapData(Avm2Vm& vm, const Avm2Value& self);
/// flash.display.PNGEncoderOptions, JPEGEncoderOptions, JPEGXREncoderOptions.
void installBitmapEncoderOptionsClasses(Avm2Vm& vm);
/// A BitmapData showing existing pixels.
Avm2Value makeBitmapData(Avm2Vm& vm, std::shared_ptr<BitmapSurface> surface);

}  // namespace player
