#pragma once
// Bounds-checked reader of SWF records: little-endian bytes and MSB-first bit
// fields. Reading past the end yields zeros and sets a sticky overrun flag, so
// parsers of outside bytes never read out of their buffer.

#include "player/render/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace player {

class BitReader {
public:
    BitReader() = default;
    BitReader(const uint8_t* data, size_t size) : data_(data), size_(size) { }

    /// Unsigned bit field of `bits` bits (0..32).
    uint32_t ub(int bits);
    /// Signed (two's complement) bit field.
    int32_t sb(int bits);
    /// Signed 16.16 fixed-point bit field.
    double fb(int bits) { return sb(bits) / 65536.0; }
    /// Skips to the next byte boundary.
    void align()
    {
        if (bitPos_) {
            bitPos_ = 0;
            ++pos_;
        }
    }

    uint8_t u8();
    uint16_t u16();
    uint32_t u32();
    int16_t s16() { return static_cast<int16_t>(u16()); }
    int32_t s32() { return static_cast<int32_t>(u32()); }
    /// 8.8 fixed point.
    double fixed8() { return s16() / 256.0; }
    /// 16.16 fixed point.
    double fixed16() { return s32() / 65536.0; }
    float f32();
    double f64();
    /// EncodedU32 (1-5 bytes, 7 bits each).
    uint32_t encodedU32();
    /// NUL-terminated string (the NUL is consumed; missing NUL ends at the buffer end).
    std::string string();
    /// Skips n bytes (clamped to the end).
    void skip(size_t n);

    Rect rect();
    Matrix matrix();
    ColorTransform cxform(bool withAlpha);
    Rgba rgb();
    Rgba rgba();
    Rgba argb();

    size_t pos() const { return pos_; }
    void seek(size_t p)
    {
        bitPos_ = 0;
        if (p > size_) {
            p = size_;
            overrun_ = true;
        }
        pos_ = p;
    }
    size_t size() const { return size_; }
    size_t remaining() const { return size_ - pos_; }
    bool atEnd() const { return pos_ >= size_; }
    bool overrun() const { return overrun_; }
    const uint8_t* data() const { return data_; }
    const uint8_t* here() const { return data_ + pos_; }

private:
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
    size_t pos_ = 0;
    int bitPos_ = 0;  // bits already used of data_[pos_] (0 = aligned)
    bool overrun_ = false;
};

}  // namespace player
