#pragma once
// Decoders for the picture formats a movie carries: JPEG (with separate tables
// and the stray markers old authoring tools wrote), PNG and GIF inside JPEG
// tags, zlib alpha planes and the lossless bitmap formats. Every decoder checks
// sizes against the caller's pixel limit before it allocates.

#include "player/render/Bitmap.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace player {

/// Largest width or height a decoded picture may have. Long thin pictures are
/// fine; the pixel budget (`maxPixels`) is what bounds the memory.
constexpr int kMaxBitmapSide = 1 << 25;

class ImageDecoder {
public:
    /// Most pixels one picture may have; a caller's budget may lower it.
    size_t maxPixels = 32u << 20;

    /// JPEG, PNG or GIF, recognised by their signatures. `tables` (may be empty) are
    /// JPEG tables to prepend.
    bool decodeImage(const uint8_t* data, size_t size, const std::vector<uint8_t>& tables, Bitmap& out) const;
    bool decodeJpeg(const uint8_t* data, size_t size, const std::vector<uint8_t>& tables, Bitmap& out) const;
    bool decodePng(const uint8_t* data, size_t size, Bitmap& out) const;
    bool decodeGif(const uint8_t* data, size_t size, Bitmap& out) const;
    /// Applies a zlib-compressed alpha plane (one byte per pixel) to an opaque picture.
    bool applyAlpha(const uint8_t* zdata, size_t size, Bitmap& bm) const;
    /// DefineBitsLossless (version 1) or DefineBitsLossless2 (version 2) body after the id.
    bool decodeLossless(const uint8_t* data, size_t size, int version, Bitmap& out) const;

    /// The JPEG stream with tables merged and stray SOI/EOI markers removed.
    static std::vector<uint8_t> cleanJpeg(const uint8_t* data, size_t size, const std::vector<uint8_t>& tables);
    /// Inflates exactly up to `limit` bytes; false when the stream is damaged before any output.
    static bool inflate(const uint8_t* data, size_t size, size_t limit, std::vector<uint8_t>& out);

private:
    bool sizeOk(long w, long h) const;
};

}  // namespace player
