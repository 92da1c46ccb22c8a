#pragma once
// Writes values as AMF3 or AMF0 into a ByteArray (Avm2AmfCoder describes the
// format). One writer per writeObject call: the reference tables last that long.

#include "player/avm2/Avm2Value.h"

#include <cstdint>
#include <string>
#include <unordered_map>

namespace player {

class Avm2ByteArrayObject;
class Avm2Object;
class Avm2String;
class Avm2Vm;

class Avm2AmfWriter {
public:
    Avm2AmfWriter(Avm2Vm& vm, Avm2ByteArrayObject& out) : vm_(vm), out_(out) { }

    void writeAmf3(const Avm2Value& v, int depth = 0);
    void writeAmf0(const Avm2Value& v, int depth = 0);

private:
    void u8(uint8_t b);
    void u16(uint32_t v);
    void u32(uint32_t v);
    void u29(uint32_t v);
    void f64(double d);
    void utf8(const std::string& s);
    void string3(std::u16string_view s);
    /// An object already written: its reference, true.
    bool objectRef(Avm2Object* o);
    void object3(Avm2Object* o, int depth);
    void array3(Avm2Object* o, int depth);
    void string0(std::u16string_view s);
    void object0(Avm2Object* o, int depth);

    Avm2Vm& vm_;
    Avm2ByteArrayObject& out_;
    std::unordered_map<std::u16string, uint32_t> strings_;
    std::unordered_map<const Avm2Object*, uint32_t> objects_;
    std::unordered_map<const void*, uint32_t> traits_;
};

}  // namespace player
