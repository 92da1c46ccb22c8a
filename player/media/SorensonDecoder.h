#pragma once
// Decodes Sorenson Spark pictures (SWF video codec 2, FLV codec 2): H.263
// baseline macroblocks under Sorenson's own picture header, without groups of
// blocks. Pictures come out as 8-bit Y, Cb and Cr planes, chroma at half the
// size in both directions. Frames must come in order from a key frame on.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace player {

class SorensonDecoder {
public:
    /// Turns one block of dequantised coefficients (row-major, 64 values)
    /// into sample values or differences, in place.
    using InverseTransform = void (*)(int32_t block[64]);

    SorensonDecoder();

    /// Decodes one frame; true when a new picture came out. A damaged or
    /// cut-short frame is refused and the pictures kept so far stay.
    bool decode(const uint8_t* data, size_t size);

    /// Size of the last picture in pixels (0 before the first).
    int width() const { return shown_ ? shown_->width : 0; }
    int height() const { return shown_ ? shown_->height : 0; }
    /// Planes of the last picture; chroma planes are (width+1)/2 by (height+1)/2.
    const uint8_t* planeY() const { return shown_ ? shown_->y.data() : nullptr; }
    const uint8_t* planeCb() const { return shown_ ? shown_->cb.data() : nullptr; }
    const uint8_t* planeCr() const { return shown_ ? shown_->cr.data() : nullptr; }
    ptrdiff_t strideY() const { return shown_ ? shown_->strideY : 0; }
    ptrdiff_t strideC() const { return shown_ ? shown_->strideC : 0; }

    /// Quantiser and deblocking request of the last frame's picture header.
    int quantiser() const { return quant_; }
    bool deblockingRequested() const { return deblock_; }

    /// The transform the decoder uses; another one may be set to compare them.
    void setInverseTransform(InverseTransform t) { transform_ = t; }
    /// The transform Sorenson pictures are shown with: separable, rows first,
    /// in single precision over a single-precision cosine table, rounded half up.
    static void floatTransform(int32_t block[64]);
    /// The exact transform in double precision, rounded half up.
    static void exactTransform(int32_t block[64]);

    /// Sorenson picture header fields, read without decoding the picture.
    struct Header {
        int version = 0;
        int width = 0;
        int height = 0;
        int type = 0;  // 0 key frame, 1 inter frame, 2 disposable inter frame
        bool deblock = false;
        int quant = 0;
    };
    /// False when the bytes do not start with a valid Sorenson picture header.
    static bool readHeader(const uint8_t* data, size_t size, Header& out);

private:
    struct Picture {
        int width = 0, height = 0;  // shown size
        int mbWidth = 0, mbHeight = 0;
        ptrdiff_t strideY = 0, strideC = 0;
        std::vector<uint8_t> y, cb, cr;
        void allocate(int w, int h);
    };
    struct Vector {
        int x = 0, y = 0;
    };
    class Bits;

    bool decodePicture(Bits& bits, const Header& h);
    bool decodeVectors(Bits& bits, int mbx, int mby, int bw, int count, Vector mv[4]);
    void predictFourVectors(const Picture& ref, int mbx, int mby, const Vector mv[4], uint8_t* pred) const;
    bool decodeBlock(Bits& bits, int32_t block[64], bool intra, bool coded, int quant, int version);
    void predict(const Picture& ref, int plane, int x, int y, Vector mv, int size, uint8_t* dst,
        ptrdiff_t stride) const;

    Picture pictures_[3];  // the reference, the picture shown and the one being decoded
    Picture* reference_ = nullptr;
    Picture* shown_ = nullptr;
    std::vector<Vector> vectors_;  // this frame's vector per 8×8 luma block, for prediction
    std::vector<uint8_t> bytes_;  // the frame with zero padding for the bit reader
    InverseTransform transform_;
    int quant_ = 0;
    bool deblock_ = false;
};

}  // namespace player
