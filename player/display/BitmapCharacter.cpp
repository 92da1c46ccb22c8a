#include "player/display/BitmapCharacter.h"

#include "player/swf/BitReader.h"
#include "player/media/ImageDecoder.h"
#include "player/display/MovieDef.h"
#include "player/swf/SwfFile.h"

namespace player {

const Bitmap* BitmapCharacter::bitmap() const
{
    if (tried_)
        return decoded_.get();
    tried_ = true;
    ImageDecoder dec;
    if (budget) {
        size_t left = budget->limit - budget->used;
        dec.maxPixels = std::min(dec.maxPixels, left / 4);
    }
    auto bm = std::make_unique<Bitmap>();
    bool ok = false;
    static const std::vector<uint8_t> noTables;
    const uint8_t* d = data.data();
    size_t n = data.size();
    switch (tagCode) {
    case tag::DefineBits:
        ok = dec.decodeJpeg(d, n, jpegTables ? *jpegTables : noTables, *bm);
        break;
    case tag::DefineBitsJPEG2:
        ok = dec.decodeImage(d, n, noTables, *bm);
        break;
    case tag::DefineBitsJPEG3:
    case tag::DefineBitsJPEG4: {
        BitReader r(d, n);
        size_t alphaOffset = r.u32();
        size_t header = tagCode == tag::DefineBitsJPEG4 ? 6 : 4;
        if (n < header || alphaOffset > n - header)
            break;
        const uint8_t* img = d + header;
        ok = dec.decodeImage(img, alphaOffset, noTables, *bm);
        bool isJpeg = alphaOffset >= 2 && img[0] == 0xFF;
        if (ok && isJpeg && header + alphaOffset < n)
            dec.applyAlpha(img + alphaOffset, n - header - alphaOffset, *bm);
        break;
    }
    case tag::DefineBitsLossless:
        ok = dec.decodeLossless(d, n, 1, *bm);
        break;
    case tag::DefineBitsLossless2:
        ok = dec.decodeLossless(d, n, 2, *bm);
        break;
    default:
        break;
    }
    if (!ok || !bm->valid())
        return nullptr;
    if (budget && !budget->take(bm->pixels.size()))
        return nullptr;
    decoded_ = std::move(bm);
    return decoded_.get();
}

int BitmapCharacter::width() const
{
    const Bitmap* b = bitmap();
    return b ? b->width : 0;
}

int BitmapCharacter::height() const
{
    const Bitmap* b = bitmap();
    return b ? b->height : 0;
}

}  // namespace player
