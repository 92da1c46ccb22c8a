#include "player/swf/BitReader.h"

#include <cstring>

namespace player {

uint32_t BitReader::ub(int bits)
{
    uint32_t v = 0;
    for (int i = 0; i < bits; ++i) {
        if (pos_ >= size_) {
            overrun_ = true;
            v <<= 1;
            continue;
        }
        uint32_t bit = (data_[pos_] >> (7 - bitPos_)) & 1u;
        v = (v << 1) | bit;
        if (++bitPos_ == 8) {
            bitPos_ = 0;
            ++pos_;
        }
    }
    return v;
}

int32_t BitReader::sb(int bits)
{
    if (bits <= 0)
        return 0;
    uint32_t v = ub(bits);
    if (bits < 32 && (v & (1u << (bits - 1))))
        v |= ~0u << bits;
    return static_cast<int32_t>(v);
}

uint8_t BitReader::u8()
{
    align();
    if (pos_ >= size_) {
        overrun_ = true;
        return 0;
    }
    return data_[pos_++];
}

uint16_t BitReader::u16()
{
    uint16_t lo = u8();
    uint16_t hi = u8();
    return static_cast<uint16_t>(lo | (hi << 8));
}

uint32_t BitReader::u32()
{
    uint32_t lo = u16();
    uint32_t hi = u16();
    return lo | (hi << 16);
}

float BitReader::f32()
{
    uint32_t v = u32();
    float f;
    std::memcpy(&f, &v, 4);
    return f;
}

double BitReader::f64()
{
    // SWF doubles store the high word first, each word little-endian.
    uint64_t hi = u32();
    uint64_t lo = u32();
    uint64_t v = (hi << 32) | lo;
    double d;
    std::memcpy(&d, &v, 8);
    return d;
}

uint32_t BitReader::encodedU32()
{
    uint32_t v = 0;
    for (int i = 0; i < 5; ++i) {
        uint8_t b = u8();
        v |= static_cast<uint32_t>(b & 0x7F) << (7 * i);
        if (!(b & 0x80))
            break;
    }
    return v;
}

std::string BitReader::string()
{
    align();
    size_t start = pos_;
    while (pos_ < size_ && data_[pos_] != 0)
        ++pos_;
    std::string s(reinterpret_cast<const char*>(data_ + start), pos_ - start);
    if (pos_ < size_)
        ++pos_;
    else
        overrun_ = true;
    return s;
}

void BitReader::skip(size_t n)
{
    align();
    if (n > size_ - pos_) {
        pos_ = size_;
        overrun_ = true;
    } else {
        pos_ += n;
    }
}

Rect BitReader::rect()
{
    align();
    int n = static_cast<int>(ub(5));
    Rect r;
    r.xmin = sb(n);
    r.xmax = sb(n);
    r.ymin = sb(n);
    r.ymax = sb(n);
    align();
    return r;
}

Matrix BitReader::matrix()
{
    align();
    Matrix m;
    if (ub(1)) {
        int n = static_cast<int>(ub(5));
        m.a = fb(n);
        m.d = fb(n);
    }
    if (ub(1)) {
        int n = static_cast<int>(ub(5));
        m.b = fb(n);
        m.c = fb(n);
    }
    int n = static_cast<int>(ub(5));
    m.tx = sb(n);
    m.ty = sb(n);
    align();
    return m;
}

ColorTransform BitReader::cxform(bool withAlpha)
{
    align();
    ColorTransform c;
    bool hasAdd = ub(1);
    bool hasMult = ub(1);
    int n = static_cast<int>(ub(4));
    if (hasMult) {
        c.rm = static_cast<int16_t>(sb(n));
        c.gm = static_cast<int16_t>(sb(n));
        c.bm = static_cast<int16_t>(sb(n));
        if (withAlpha)
            c.am = static_cast<int16_t>(sb(n));
    }
    if (hasAdd) {
        c.ra = static_cast<int16_t>(sb(n));
        c.ga = static_cast<int16_t>(sb(n));
        c.ba = static_cast<int16_t>(sb(n));
        if (withAlpha)
            c.aa = static_cast<int16_t>(sb(n));
    }
    align();
    return c;
}

Rgba BitReader::rgb()
{
    Rgba c;
    c.r = u8();
    c.g = u8();
    c.b = u8();
    c.a = 255;
    return c;
}

Rgba BitReader::rgba()
{
    Rgba c = rgb();
    c.a = u8();
    return c;
}

Rgba BitReader::argb()
{
    Rgba c;
    c.a = u8();
    c.r = u8();
    c.g = u8();
    c.b = u8();
    return c;
}

}  // namespace player
