#include "player/media/SorensonDecoder.h"

#include "player/media/VideoDecoder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <initializer_list>

namespace player {

namespace {

// One variable-length code of an ITU-T H.263 table, written as its bits.
struct Code {
    const char* bits;
    int value;
};

// Decodes one code table by looking up the next `maxBits` bits at once.
class Vlc {
public:
    struct Entry {
        int16_t value = 0;
        uint8_t length = 0;  // 0: no code starts with these bits
    };
    Vlc(std::initializer_list<Code> codes, int maxBits)
        : maxBits_(maxBits)
        , table_(size_t(1) << maxBits)
    {
        for (const Code& c : codes) {
            uint32_t code = 0;
            int len = 0;
            for (const char* p = c.bits; *p; ++p) {
                if (*p == ' ')
                    continue;
                code = (code << 1) | uint32_t(*p == '1');
                ++len;
            }
            const uint32_t first = code << (maxBits - len), count = 1u << (maxBits - len);
            for (uint32_t i = 0; i < count; ++i)
                table_[first + i] = Entry { int16_t(c.value), uint8_t(len) };
        }
    }
    int maxBits() const { return maxBits_; }
    const Entry& operator[](uint32_t peeked) const { return table_[peeked]; }

private:
    int maxBits_;
    std::vector<Entry> table_;
};

// Macroblock type and chroma pattern of intra pictures (value: type × 4 + CBPC;
// -1 is stuffing).
const Vlc& intraMcbpc()
{
    static const Vlc v({ { "1", 12 }, { "001", 13 }, { "010", 14 }, { "011", 15 }, { "0001", 16 },
                           { "0000 01", 17 }, { "0000 10", 18 }, { "0000 11", 19 }, { "0000 0000 1", -1 } },
        9);
    return v;
}

// Macroblock type and chroma pattern of inter pictures: types 0 inter,
// 1 inter with a new quantiser, 2 four vectors, 3 intra, 4 intra with a new
// quantiser.
const Vlc& interMcbpc()
{
    static const Vlc v(
        { { "1", 0 }, { "0011", 1 }, { "0010", 2 }, { "0001 01", 3 }, { "011", 4 }, { "0000 111", 5 },
            { "0000 110", 6 }, { "0000 0010 1", 7 }, { "010", 8 }, { "0000 101", 9 }, { "0000 100", 10 },
            { "0000 0101", 11 }, { "0001 1", 12 }, { "0000 0100", 13 }, { "0000 0011", 14 },
            { "0000 011", 15 }, { "0001 00", 16 }, { "0000 0010 0", 17 }, { "0000 0001 1", 18 },
            { "0000 0001 0", 19 }, { "0000 0000 1", -1 } },
        9);
    return v;
}

// Luma coded block pattern as intra macroblocks read it (inter ones invert it).
const Vlc& cbpy()
{
    static const Vlc v(
        { { "0011", 0 }, { "0010 1", 1 }, { "0010 0", 2 }, { "1001", 3 }, { "0001 1", 4 }, { "0111", 5 },
            { "0000 10", 6 }, { "1011", 7 }, { "0001 0", 8 }, { "0000 11", 9 }, { "0101", 10 },
            { "1010", 11 }, { "0100", 12 }, { "1000", 13 }, { "0110", 14 }, { "11", 15 } },
        6);
    return v;
}

// Motion vector differences in half pixels (-32..31; a difference d and d ± 64
// share a code, the one that keeps the vector in range applies).
const Vlc& mvd()
{
    static const Vlc v(
        { { "0000 0000 0010 1", -32 }, { "0000 0000 0011 1", -31 }, { "0000 0000 0101", -30 },
            { "0000 0000 0111", -29 }, { "0000 0000 1001", -28 }, { "0000 0000 1011", -27 },
            { "0000 0000 1101", -26 }, { "0000 0000 1111", -25 }, { "0000 0001 001", -24 },
            { "0000 0001 011", -23 }, { "0000 0001 101", -22 }, { "0000 0001 111", -21 },
            { "0000 0010 001", -20 }, { "0000 0010 011", -19 }, { "0000 0010 101", -18 },
            { "0000 0010 111", -17 }, { "0000 0011 001", -16 }, { "0000 0011 011", -15 },
            { "0000 0011 101", -14 }, { "0000 0011 111", -13 }, { "0000 0100 001", -12 },
            { "0000 0100 011", -11 }, { "0000 0100 11", -10 }, { "0000 0101 01", -9 }, { "0000 0101 11", -8 },
            { "0000 0111", -7 }, { "0000 1001", -6 }, { "0000 1011", -5 }, { "0000 111", -4 },
            { "0001 1", -3 }, { "0011", -2 }, { "011", -1 }, { "1", 0 }, { "010", 1 }, { "0010", 2 },
            { "0001 0", 3 }, { "0000 110", 4 }, { "0000 1010", 5 }, { "0000 1000", 6 }, { "0000 0110", 7 },
            { "0000 0101 10", 8 }, { "0000 0101 00", 9 }, { "0000 0100 10", 10 }, { "0000 0100 010", 11 },
            { "0000 0100 000", 12 }, { "0000 0011 110", 13 }, { "0000 0011 100", 14 },
            { "0000 0011 010", 15 }, { "0000 0011 000", 16 }, { "0000 0010 110", 17 },
            { "0000 0010 100", 18 }, { "0000 0010 010", 19 }, { "0000 0010 000", 20 },
            { "0000 0001 110", 21 }, { "0000 0001 100", 22 }, { "0000 0001 010", 23 },
            { "0000 0001 000", 24 }, { "0000 0000 1110", 25 }, { "0000 0000 1100", 26 },
            { "0000 0000 1010", 27 }, { "0000 0000 1000", 28 }, { "0000 0000 0110", 29 },
            { "0000 0000 0100", 30 }, { "0000 0000 0011 0", 31 } },
        13);
    return v;
}

// Transform coefficient events (last, run, level), the sign bit following
// each code; value: last × 4096 + run × 64 + level, -1 the escape.
constexpr int ev(int last, int run, int level)
{
    return last * 4096 + run * 64 + level;
}

const Vlc& tcoef()
{
    static const Vlc v(
        { { "10", ev(0, 0, 1) }, { "1111", ev(0, 0, 2) }, { "0101 01", ev(0, 0, 3) },
            { "0010 111", ev(0, 0, 4) }, { "0001 1111", ev(0, 0, 5) }, { "0001 0010 1", ev(0, 0, 6) },
            { "0001 0010 0", ev(0, 0, 7) }, { "0000 1000 01", ev(0, 0, 8) }, { "0000 1000 00", ev(0, 0, 9) },
            { "0000 0000 111", ev(0, 0, 10) }, { "0000 0000 110", ev(0, 0, 11) },
            { "0000 0100 000", ev(0, 0, 12) }, { "110", ev(0, 1, 1) }, { "0101 00", ev(0, 1, 2) },
            { "0001 1110", ev(0, 1, 3) }, { "0000 0011 11", ev(0, 1, 4) }, { "0000 0100 001", ev(0, 1, 5) },
            { "0000 0101 0000", ev(0, 1, 6) }, { "1110", ev(0, 2, 1) }, { "0001 1101", ev(0, 2, 2) },
            { "0000 0011 10", ev(0, 2, 3) }, { "0000 0101 0001", ev(0, 2, 4) }, { "0110 1", ev(0, 3, 1) },
            { "0001 0001 1", ev(0, 3, 2) }, { "0000 0011 01", ev(0, 3, 3) }, { "0110 0", ev(0, 4, 1) },
            { "0001 0001 0", ev(0, 4, 2) }, { "0000 0101 0010", ev(0, 4, 3) }, { "0101 1", ev(0, 5, 1) },
            { "0000 0011 00", ev(0, 5, 2) }, { "0000 0101 0011", ev(0, 5, 3) }, { "0100 11", ev(0, 6, 1) },
            { "0000 0010 11", ev(0, 6, 2) }, { "0000 0101 0100", ev(0, 6, 3) }, { "0100 10", ev(0, 7, 1) },
            { "0000 0010 10", ev(0, 7, 2) }, { "0100 01", ev(0, 8, 1) }, { "0000 0010 01", ev(0, 8, 2) },
            { "0100 00", ev(0, 9, 1) }, { "0000 0010 00", ev(0, 9, 2) }, { "0010 110", ev(0, 10, 1) },
            { "0000 0101 0101", ev(0, 10, 2) }, { "0010 101", ev(0, 11, 1) }, { "0010 100", ev(0, 12, 1) },
            { "0001 1100", ev(0, 13, 1) }, { "0001 1011", ev(0, 14, 1) }, { "0001 0000 1", ev(0, 15, 1) },
            { "0001 0000 0", ev(0, 16, 1) }, { "0000 1111 1", ev(0, 17, 1) }, { "0000 1111 0", ev(0, 18, 1) },
            { "0000 1110 1", ev(0, 19, 1) }, { "0000 1110 0", ev(0, 20, 1) }, { "0000 1101 1", ev(0, 21, 1) },
            { "0000 1101 0", ev(0, 22, 1) }, { "0000 0100 010", ev(0, 23, 1) },
            { "0000 0100 011", ev(0, 24, 1) }, { "0000 0101 0110", ev(0, 25, 1) },
            { "0000 0101 0111", ev(0, 26, 1) }, { "0111", ev(1, 0, 1) }, { "0000 1100 1", ev(1, 0, 2) },
            { "0000 0000 101", ev(1, 0, 3) }, { "0011 11", ev(1, 1, 1) }, { "0000 0000 100", ev(1, 1, 2) },
            { "0011 10", ev(1, 2, 1) }, { "0011 01", ev(1, 3, 1) }, { "0011 00", ev(1, 4, 1) },
            { "0010 011", ev(1, 5, 1) }, { "0010 010", ev(1, 6, 1) }, { "0010 001", ev(1, 7, 1) },
            { "0010 000", ev(1, 8, 1) }, { "0001 1010", ev(1, 9, 1) }, { "0001 1001", ev(1, 10, 1) },
            { "0001 1000", ev(1, 11, 1) }, { "0001 0111", ev(1, 12, 1) }, { "0001 0110", ev(1, 13, 1) },
            { "0001 0101", ev(1, 14, 1) }, { "0001 0100", ev(1, 15, 1) }, { "0001 0011", ev(1, 16, 1) },
            { "0000 1100 0", ev(1, 17, 1) }, { "0000 1011 1", ev(1, 18, 1) }, { "0000 1011 0", ev(1, 19, 1) },
            { "0000 1010 1", ev(1, 20, 1) }, { "0000 1010 0", ev(1, 21, 1) }, { "0000 1001 1", ev(1, 22, 1) },
            { "0000 1001 0", ev(1, 23, 1) }, { "0000 1000 1", ev(1, 24, 1) },
            { "0000 0001 11", ev(1, 25, 1) }, { "0000 0001 10", ev(1, 26, 1) },
            { "0000 0001 01", ev(1, 27, 1) }, { "0000 0001 00", ev(1, 28, 1) },
            { "0000 0100 100", ev(1, 29, 1) }, { "0000 0100 101", ev(1, 30, 1) },
            { "0000 0100 110", ev(1, 31, 1) }, { "0000 0100 111", ev(1, 32, 1) },
            { "0000 0101 1000", ev(1, 33, 1) }, { "0000 0101 1001", ev(1, 34, 1) },
            { "0000 0101 1010", ev(1, 35, 1) }, { "0000 0101 1011", ev(1, 36, 1) },
            { "0000 0101 1100", ev(1, 37, 1) }, { "0000 0101 1101", ev(1, 38, 1) },
            { "0000 0101 1110", ev(1, 39, 1) }, { "0000 0101 1111", ev(1, 40, 1) }, { "0000 011", -1 } },
        12);
    return v;
}

// Coefficient order of the zigzag scan.
constexpr uint8_t kZigzag[64] = { 0, 1, 8, 16, 9, 2, 3, 10, 17, 24, 32, 25, 18, 11, 4, 5, 12, 19, 26, 33, 40,
    48, 41, 34, 27, 20, 13, 6, 7, 14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
    58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63 };

inline uint8_t clampByte(int v)
{
    return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

}  // namespace

// Most significant bit first over the frame's bytes, which carry eight zero
// bytes behind them so reads past the end see zeros; `overrun()` says so.
class SorensonDecoder::Bits {
public:
    Bits(const uint8_t* data, size_t size)
        : data_(data)
        , bitSize_(size * 8)
    {
    }
    uint32_t peek(int n) const  // n <= 25
    {
        const uint8_t* p = data_ + std::min(pos_, bitSize_ + 8) / 8;
        const uint32_t v = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
        return (v << (pos_ % 8)) >> (32 - n);
    }
    void skip(int n) { pos_ += size_t(n); }
    uint32_t read(int n)
    {
        const uint32_t v = peek(n);
        skip(n);
        return v;
    }
    int readSigned(int n)
    {
        const int v = int(read(n));
        return v >= (1 << (n - 1)) ? v - (1 << n) : v;
    }
    // The value of the next code of `t`, or -2 for bits no code begins with.
    int vlc(const Vlc& t)
    {
        const Vlc::Entry& e = t[peek(t.maxBits())];
        if (e.length == 0)
            return -2;
        skip(e.length);
        return e.value;
    }
    bool overrun() const { return pos_ > bitSize_; }

private:
    const uint8_t* data_;
    size_t bitSize_;
    size_t pos_ = 0;
};

void SorensonDecoder::Picture::allocate(int w, int h)
{
    width = w;
    height = h;
    mbWidth = (w + 15) / 16;
    mbHeight = (h + 15) / 16;
    strideY = ptrdiff_t(mbWidth) * 16;
    strideC = ptrdiff_t(mbWidth) * 8;
    y.resize(size_t(strideY) * mbHeight * 16);
    cb.resize(size_t(strideC) * mbHeight * 8);
    cr.resize(size_t(strideC) * mbHeight * 8);
}

SorensonDecoder::SorensonDecoder()
    : transform_(&floatTransform)
{
    // Build the code tables now rather than inside the first frame.
    intraMcbpc();
    interMcbpc();
    cbpy();
    mvd();
    tcoef();
}

namespace {

// Reads the picture header's fixed fields, up to the quantiser.
template <class BitsT> bool parseHeader(BitsT& bits, SorensonDecoder::Header& h)
{
    if (bits.read(17) != 1)
        return false;
    h.version = int(bits.read(5));
    if (h.version > 1)
        return false;
    bits.skip(8);  // temporal reference
    static constexpr int kSizes[8][2] = { { 0, 0 }, { 0, 0 }, { 352, 288 }, { 176, 144 }, { 128, 96 },
        { 320, 240 }, { 160, 120 }, { 0, 0 } };
    const int sizeCode = int(bits.read(3));
    if (sizeCode == 0 || sizeCode == 1) {
        const int n = sizeCode == 0 ? 8 : 16;
        h.width = int(bits.read(n));
        h.height = int(bits.read(n));
    } else {
        h.width = kSizes[sizeCode][0];
        h.height = kSizes[sizeCode][1];
    }
    h.type = int(bits.read(2));
    h.deblock = bits.read(1) == 1;
    h.quant = int(bits.read(5));
    return !bits.overrun() && h.width > 0 && h.height > 0 && h.type <= 2 && h.quant > 0;
}

}  // namespace

bool SorensonDecoder::readHeader(const uint8_t* data, size_t size, Header& out)
{
    if (!data || size == 0)
        return false;
    // The header's fixed fields take at most 73 bits.
    uint8_t padded[24] = {};
    const size_t n = std::min<size_t>(size, 12);
    std::memcpy(padded, data, n);
    Bits bits(padded, n);
    Header h;
    if (!parseHeader(bits, h))
        return false;
    out = h;
    return true;
}

bool SorensonDecoder::decode(const uint8_t* data, size_t size)
{
    if (!data || size == 0 || size > (64u << 20))
        return false;
    bytes_.assign(data, data + size);
    bytes_.resize(size + 8, 0);
    Bits bits(bytes_.data(), size);
    Header h;
    if (!parseHeader(bits, h))
        return false;
    if (size_t(h.width) * size_t(h.height) > kMaxVideoPixels)
        return false;
    if (h.type != 0 && (!reference_ || reference_->width != h.width || reference_->height != h.height))
        return false;  // an inter frame needs the key frame it follows
    // Every macroblock takes at least one bit (a key frame's 51: type, pattern
    // and six DC levels), so a picture larger than its frame can hold is
    // refused before any memory is taken for it.
    const size_t macroblocks = size_t((h.width + 15) / 16) * size_t((h.height + 15) / 16);
    if (macroblocks * (h.type == 0 ? 51 : 1) > size * 8)
        return false;
    // Extra information: a flag bit before each byte.
    for (int n = 0; bits.read(1) == 1; ++n) {
        if (bits.overrun() || n > 1024)
            return false;
        bits.skip(8);
    }
    if (!decodePicture(bits, h))
        return false;
    quant_ = h.quant;
    deblock_ = h.deblock;
    return true;
}

bool SorensonDecoder::decodePicture(Bits& bits, const Header& h)
{
    // Decode into the picture that is neither the reference nor on show, so a
    // damaged frame leaves both as they were.
    Picture* cur = nullptr;
    for (Picture& p : pictures_)
        if (&p != reference_ && &p != shown_) {
            cur = &p;
            break;
        }
    cur->allocate(h.width, h.height);
    const bool inter = h.type != 0;
    const int mbw = cur->mbWidth, mbh = cur->mbHeight;
    // One vector per 8×8 luma block: macroblocks with four vectors predict
    // from their neighbours' blocks.
    const int bw = 2 * mbw;
    vectors_.assign(size_t(bw) * 2 * mbh, Vector {});
    int quant = h.quant;
    alignas(16) int32_t block[64];
    alignas(16) uint8_t pred[16 * 16];
    for (int mby = 0; mby < mbh; ++mby) {
        for (int mbx = 0; mbx < mbw; ++mbx) {
            uint8_t* dstY = cur->y.data() + ptrdiff_t(mby) * 16 * cur->strideY + mbx * 16;
            uint8_t* dstCb = cur->cb.data() + ptrdiff_t(mby) * 8 * cur->strideC + mbx * 8;
            uint8_t* dstCr = cur->cr.data() + ptrdiff_t(mby) * 8 * cur->strideC + mbx * 8;
            if (inter && bits.read(1) == 1) {
                // Not coded: the reference's macroblock as it stands.
                predict(*reference_, 0, mbx * 16, mby * 16, Vector {}, 16, dstY, cur->strideY);
                predict(*reference_, 1, mbx * 8, mby * 8, Vector {}, 8, dstCb, cur->strideC);
                predict(*reference_, 2, mbx * 8, mby * 8, Vector {}, 8, dstCr, cur->strideC);
                continue;
            }
            int mcbpc;
            do
                mcbpc = bits.vlc(inter ? interMcbpc() : intraMcbpc());
            while (mcbpc == -1 && !bits.overrun());
            if (mcbpc < 0 || bits.overrun())
                return false;
            const int type = mcbpc >> 2;
            const bool intra = type >= 3;
            int pattern = bits.vlc(cbpy());
            if (pattern < 0)
                return false;
            if (!intra)
                pattern = 15 - pattern;
            pattern = pattern << 2 | (mcbpc & 3);
            if (type == 1 || type == 4) {
                static constexpr int kDquant[4] = { -1, -2, 1, 2 };
                quant = std::clamp(quant + kDquant[bits.read(2)], 1, 31);
            }
            Vector mv[4];  // per luma block
            Vector chromaMv;
            if (!intra && !decodeVectors(bits, mbx, mby, bw, type == 2 ? 4 : 1, mv))
                return false;
            if (!intra) {
                if (type == 2) {
                    predictFourVectors(*reference_, mbx, mby, mv, pred);
                    // Chroma moves by the four vectors' sum over eight, in
                    // sixteenths of a chroma pixel rounded to the nearest half
                    // (3..13 sixteenths to the half between).
                    auto chroma = [](int sum) {
                        static constexpr int kHalf[16] = { 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2 };
                        const int m = std::abs(sum);
                        const int v = (m / 16) * 2 + kHalf[m % 16];
                        return sum < 0 ? -v : v;
                    };
                    chromaMv = { chroma(mv[0].x + mv[1].x + mv[2].x + mv[3].x),
                        chroma(mv[0].y + mv[1].y + mv[2].y + mv[3].y) };
                } else {
                    predict(*reference_, 0, mbx * 16, mby * 16, mv[0], 16, pred, 16);
                    // Chroma moves by half the luma vector, quarter
                    // positions rounded to the half between them.
                    chromaMv = { (mv[0].x >> 1) | (mv[0].x & 1), (mv[0].y >> 1) | (mv[0].y & 1) };
                }
            }
            for (int b = 0; b < 6; ++b) {
                const bool coded = (pattern >> (5 - b)) & 1;
                uint8_t* dst;
                ptrdiff_t stride;
                if (b < 4) {
                    dst = dstY + (b >> 1) * 8 * cur->strideY + (b & 1) * 8;
                    stride = cur->strideY;
                } else {
                    dst = b == 4 ? dstCb : dstCr;
                    stride = cur->strideC;
                }
                if (intra) {
                    if (!decodeBlock(bits, block, true, coded, quant, h.version))
                        return false;
                    transform_(block);
                    for (int r = 0; r < 8; ++r)
                        for (int c = 0; c < 8; ++c)
                            dst[r * stride + c] = clampByte(block[r * 8 + c]);
                    continue;
                }
                if (b < 4) {
                    const uint8_t* p = pred + (b >> 1) * 8 * 16 + (b & 1) * 8;
                    if (coded) {
                        if (!decodeBlock(bits, block, false, true, quant, h.version))
                            return false;
                        transform_(block);
                        for (int r = 0; r < 8; ++r)
                            for (int c = 0; c < 8; ++c)
                                dst[r * stride + c] = clampByte(p[r * 16 + c] + block[r * 8 + c]);
                    } else {
                        for (int r = 0; r < 8; ++r)
                            std::memcpy(dst + r * stride, p + r * 16, 8);
                    }
                } else {
                    const Vector cmv = chromaMv;
                    if (coded) {
                        predict(*reference_, b - 3, mbx * 8, mby * 8, cmv, 8, pred, 8);
                        if (!decodeBlock(bits, block, false, true, quant, h.version))
                            return false;
                        transform_(block);
                        for (int r = 0; r < 8; ++r)
                            for (int c = 0; c < 8; ++c)
                                dst[r * stride + c] = clampByte(pred[r * 8 + c] + block[r * 8 + c]);
                    } else {
                        predict(*reference_, b - 3, mbx * 8, mby * 8, cmv, 8, dst, stride);
                    }
                }
            }
            if (bits.overrun())
                return false;
        }
    }
    if (bits.overrun())
        return false;
    if (h.type != 2)
        reference_ = cur;
    shown_ = cur;
    return true;
}

bool SorensonDecoder::decodeVectors(Bits& bits, int mbx, int mby, int bw, int count, Vector mv[4])
{
    auto median = [](int a, int b, int c) { return std::max(std::min(a, b), std::min(std::max(a, b), c)); };
    // Of the two differences one code stands for, the one that keeps the
    // vector within -16..15.5 pixels applies.
    auto wrap = [](int v) { return v < -32 ? v + 64 : v > 31 ? v - 64 : v; };
    for (int k = 0; k < count; ++k) {
        const int bx = 2 * mbx + (k & 1), by = 2 * mby + (k >> 1);
        auto at = [&](int x, int y) { return vectors_[size_t(y) * bw + x]; };
        // The median of the vectors of the blocks left, above and above right
        // (above left for the last block, whose above right is not decoded
        // yet). Outside the picture the left one counts as zero, the row above
        // as the left one, the one above right as zero.
        const Vector none;
        const Vector left = bx > 0 ? at(bx - 1, by) : none;
        Vector above = left, third = left;
        if (by > 0) {
            above = at(bx, by - 1);
            const int tx = k == 0 ? bx + 2 : k == 3 ? bx - 1 : bx + 1;
            third = tx < bw ? at(tx, by - 1) : none;
        }
        const int px = median(left.x, above.x, third.x);
        const int py = median(left.y, above.y, third.y);
        const int dx = bits.vlc(mvd());
        if (dx < -32)
            return false;
        const int dy = bits.vlc(mvd());
        if (dy < -32)
            return false;
        mv[k] = { wrap(px + dx), wrap(py + dy) };
        vectors_[size_t(by) * bw + bx] = mv[k];
    }
    if (count == 1) {
        mv[1] = mv[2] = mv[3] = mv[0];
        for (int k = 1; k < 4; ++k)
            vectors_[size_t(2 * mby + (k >> 1)) * bw + 2 * mbx + (k & 1)] = mv[0];
    }
    return !bits.overrun();
}

void SorensonDecoder::predictFourVectors(
    const Picture& ref, int mbx, int mby, const Vector mv[4], uint8_t* pred) const
{
    for (int k = 0; k < 4; ++k)
        predict(ref, 0, mbx * 16 + (k & 1) * 8, mby * 16 + (k >> 1) * 8, mv[k], 8,
            pred + (k >> 1) * 8 * 16 + (k & 1) * 8, 16);
}

bool SorensonDecoder::decodeBlock(
    Bits& bits, int32_t block[64], bool intra, bool coded, int quant, int version)
{
    std::fill_n(block, 64, 0);
    int i = 0;
    if (intra) {
        const int dc = int(bits.read(8));
        // 255 stands for 128: the DC level 1024.
        block[0] = (dc == 255 ? 128 : dc) * 8;
        i = 1;
    }
    if (!coded)
        return true;
    const Vlc& table = tcoef();
    for (;;) {
        const int e = bits.vlc(table);
        int last, run, level;
        if (e == -2) {
            return false;
        } else if (e == -1) {
            if (version == 0) {
                last = int(bits.read(1));
                run = int(bits.read(6));
                level = bits.readSigned(8);
                if (level == 0 || level == -128)
                    return false;
            } else {
                // Sorenson's escape: a flag picks a 7- or 11-bit level.
                const bool wide = bits.read(1) == 1;
                last = int(bits.read(1));
                run = int(bits.read(6));
                level = bits.readSigned(wide ? 11 : 7);
                if (level == 0)
                    return false;
            }
        } else {
            last = e >> 12;
            run = (e >> 6) & 63;
            level = e & 63;
            if (bits.read(1) == 1)
                level = -level;
        }
        i += run;
        if (i > 63 || bits.overrun())
            return false;
        // Reconstruction: QUANT × (2|LEVEL| + 1), one less for even quantisers.
        const int mag = quant * (2 * std::abs(level) + 1) - (quant % 2 == 0 ? 1 : 0);
        block[kZigzag[i]] = std::clamp(level < 0 ? -mag : mag, -2048, 2047);
        ++i;
        if (last)
            return true;
    }
}

void SorensonDecoder::predict(
    const Picture& ref, int plane, int x, int y, Vector mv, int size, uint8_t* dst, ptrdiff_t stride) const
{
    const uint8_t* src = plane == 0 ? ref.y.data() : plane == 1 ? ref.cb.data() : ref.cr.data();
    const ptrdiff_t srcStride = plane == 0 ? ref.strideY : ref.strideC;
    // Outside the picture the nearest edge sample repeats.
    const int w = plane == 0 ? ref.width : (ref.width + 1) / 2;
    const int h = plane == 0 ? ref.height : (ref.height + 1) / 2;
    const int sx = x + (mv.x >> 1), sy = y + (mv.y >> 1);
    const int fx = mv.x & 1, fy = mv.y & 1;
    auto at = [&](int px, int py) -> int {
        px = std::clamp(px, 0, w - 1);
        py = std::clamp(py, 0, h - 1);
        return src[py * srcStride + px];
    };
    const bool inside = sx >= 0 && sy >= 0 && sx + size + fx <= w && sy + size + fy <= h;
    for (int r = 0; r < size; ++r) {
        uint8_t* o = dst + r * stride;
        if (inside) {
            const uint8_t* a = src + (sy + r) * srcStride + sx;
            const uint8_t* b = a + fy * srcStride;
            if (!fx && !fy)
                std::memcpy(o, a, size_t(size));
            else if (!fy)
                for (int c = 0; c < size; ++c)
                    o[c] = uint8_t((a[c] + a[c + 1] + 1) >> 1);
            else if (!fx)
                for (int c = 0; c < size; ++c)
                    o[c] = uint8_t((a[c] + b[c] + 1) >> 1);
            else
                for (int c = 0; c < size; ++c)
                    o[c] = uint8_t((a[c] + a[c + 1] + b[c] + b[c + 1] + 2) >> 2);
            continue;
        }
        for (int c = 0; c < size; ++c) {
            const int px = sx + c, py = sy + r;
            const int s = at(px, py) + at(px + fx, py) + at(px, py + fy) + at(px + fx, py + fy);
            o[c] = uint8_t((s + 2) >> 2);
        }
    }
}

void SorensonDecoder::exactTransform(int32_t block[64])
{
    static const std::array<double, 64> kBasis = [] {
        std::array<double, 64> t {};
        for (int x = 0; x < 8; ++x)
            for (int u = 0; u < 8; ++u)
                t[x * 8 + u] = (u == 0 ? std::sqrt(0.125) : 0.5) * std::cos((2 * x + 1) * u * M_PI / 16);
        return t;
    }();
    double tmp[64];
    for (int r = 0; r < 8; ++r)
        for (int x = 0; x < 8; ++x) {
            double s = 0;
            for (int u = 0; u < 8; ++u)
                s += kBasis[x * 8 + u] * block[r * 8 + u];
            tmp[r * 8 + x] = s;
        }
    for (int c = 0; c < 8; ++c)
        for (int y = 0; y < 8; ++y) {
            double s = 0;
            for (int v = 0; v < 8; ++v)
                s += kBasis[y * 8 + v] * tmp[v * 8 + c];
            block[y * 8 + c] = int32_t(std::floor(s + 0.5));
        }
}

// The transform's basis, c(u)/2 · cos((2x + 1)uπ/16) at [x][u], as a
// single-precision library computes it: the angle formed in single precision
// from π rounded to a float, so entries drift a unit or two in the last place
// from their mirror images. The Flash Player's pictures carry that drift: of
// two blocks that mirror each other, a sample halfway between two levels can
// round up in one and down in the other. Written out so no library's cosine
// can change it.
namespace {

constexpr float kFloatBasis[64] = {
    0x1.6a09e6p-2,
    0x1.f6297cp-2,
    0x1.d906bcp-2,
    0x1.a9b662p-2,
    0x1.6a09e6p-2,
    0x1.1c73b2p-2,
    0x1.87de2ap-3,
    0x1.8f8b78p-4,
    0x1.6a09e6p-2,
    0x1.a9b662p-2,
    0x1.87de2ap-3,
    -0x1.8f8b84p-4,
    -0x1.6a09e6p-2,
    -0x1.f6297ep-2,
    -0x1.d906bcp-2,
    -0x1.1c73acp-2,
    0x1.6a09e6p-2,
    0x1.1c73b2p-2,
    -0x1.87de3p-3,
    -0x1.f6297ep-2,
    -0x1.6a09e2p-2,
    0x1.8f8b9p-4,
    0x1.d906bep-2,
    0x1.a9b65ap-2,
    0x1.6a09e6p-2,
    0x1.8f8b78p-4,
    -0x1.d906cp-2,
    -0x1.1c73acp-2,
    0x1.6a09eep-2,
    0x1.a9b65ap-2,
    -0x1.87de4ap-3,
    -0x1.f6297ap-2,
    0x1.6a09e6p-2,
    -0x1.8f8b84p-4,
    -0x1.d906bcp-2,
    0x1.1c73bap-2,
    0x1.6a09e6p-2,
    -0x1.a9b668p-2,
    -0x1.87de0cp-3,
    0x1.f62982p-2,
    0x1.6a09e6p-2,
    -0x1.1c73b8p-2,
    -0x1.87de16p-3,
    0x1.f6297cp-2,
    -0x1.6a09f6p-2,
    -0x1.8f8b76p-4,
    0x1.d906b6p-2,
    -0x1.a9b662p-2,
    0x1.6a09e6p-2,
    -0x1.a9b664p-2,
    0x1.87de36p-3,
    0x1.8f8b62p-4,
    -0x1.6a09dep-2,
    0x1.f6297ep-2,
    -0x1.d906c4p-2,
    0x1.1c73d2p-2,
    0x1.6a09e6p-2,
    -0x1.f6297ep-2,
    0x1.d906bep-2,
    -0x1.a9b668p-2,
    0x1.6a09e8p-2,
    -0x1.1c73c8p-2,
    0x1.87de4ap-3,
    -0x1.8f8c28p-4,
};

}  // namespace

void SorensonDecoder::floatTransform(int32_t block[64])
{
    // Rows first, then columns, summed in single precision in coefficient
    // order (products and sums kept apart: the build's ISO mode does not fuse
    // them). Zero coefficients add nothing and are skipped.
    if (std::all_of(block + 1, block + 64, [](int32_t c) { return c == 0; })) {
        // A flat block: the first basis column is one value throughout, so
        // every sample comes out of the same two products.
        const float s = kFloatBasis[0] * (kFloatBasis[0] * float(block[0])) + 0.5f;
        const int32_t t = int32_t(s);
        std::fill_n(block, 64, t - (float(t) > s ? 1 : 0));
        return;
    }
    float rows[64];
    for (int r = 0; r < 8; ++r) {
        const int32_t* in = block + r * 8;
        float* out = rows + r * 8;
        std::fill_n(out, 8, 0.0f);
        for (int u = 0; u < 8; ++u) {
            if (in[u] == 0)
                continue;
            const float c = float(in[u]);
            for (int x = 0; x < 8; ++x)
                out[x] += kFloatBasis[x * 8 + u] * c;
        }
    }
    float cols[64] = {};
    for (int v = 0; v < 8; ++v) {
        const float* in = rows + v * 8;
        if (std::all_of(in, in + 8, [](float f) { return f == 0.0f; }))
            continue;
        for (int y = 0; y < 8; ++y) {
            const float t = kFloatBasis[y * 8 + v];
            for (int c = 0; c < 8; ++c)
                cols[y * 8 + c] += t * in[c];
        }
    }
    // Rounded half up: the floor of s + 0.5, taken by truncating and
    // stepping down below zero (the values stay far inside an int).
    for (int i = 0; i < 64; ++i) {
        const float s = cols[i] + 0.5f;
        const int32_t t = int32_t(s);
        block[i] = t - (float(t) > s ? 1 : 0);
    }
}

}  // namespace player
