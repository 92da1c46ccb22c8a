#pragma once
// Reads AMF0 values, the data of FLV script tags (onMetaData, onCuePoint), into
// a plain tree. Bounded in depth and size: a damaged file gives what could be
// read, never a fault.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace player {

class Amf0Reader {
public:
    struct Value {
        enum class Kind : uint8_t { Undefined, Null, Number, Boolean, String, Object, EcmaArray, StrictArray, Date };
        Kind kind = Kind::Undefined;
        double number = 0;  // Number, Date (ms since 1970)
        bool boolean = false;
        std::string text;
        std::vector<std::string> keys;  // Object and EcmaArray, in file order ...
        std::vector<Value> items;       // ... with their values here; the values of a StrictArray
    };

    static constexpr int kMaxDepth = 32;
    static constexpr size_t kMaxValues = 100'000;

    Amf0Reader(const uint8_t* data, size_t size) : p_(data), end_(data + size) { }
    /// Reads the next value; false at the end or on damaged data.
    bool read(Value& out);

private:
    bool value(Value& out, int depth);
    bool members(Value& out, int depth);
    bool u8(uint8_t& v);
    bool u16(uint16_t& v);
    bool u32(uint32_t& v);
    bool f64(double& v);
    bool str(std::string& s, size_t len);
    const uint8_t* p_;
    const uint8_t* end_;
    size_t count_ = 0;
};

}  // namespace player
