#pragma once
// Reads AMF3 or AMF0 values from a ByteArray at its position (Avm2AmfCoder
// describes the format). One reader per readObject call: the reference tables
// last that long. Truncated data is EOFError #2030, data that is no AMF is
// RangeError #2006; nesting past Avm2AmfCoder::kMaxDepth is Error #1023.

#include "player/avm2/Avm2Value.h"

#include <cstdint>
#include <string>
#include <vector>

namespace player {

class Avm2ByteArrayObject;
class Avm2Object;
class Avm2String;
class Avm2Vm;

class Avm2AmfReader {
public:
    Avm2AmfReader(Avm2Vm& vm, Avm2ByteArrayObject& in) : vm_(vm), in_(in) { }

    Avm2Value readAmf3(int depth = 0);
    Avm2Value readAmf0(int depth = 0);

private:
    struct Traits {
        Avm2String* className = nullptr;
        bool dynamic = false;
        bool externalizable = false;
        std::vector<Avm2String*> sealed;
    };

    uint8_t u8();
    uint32_t u16();
    uint32_t u32();
    uint32_t u29();
    double f64();
    std::u16string utf8(uint32_t n);
    [[noreturn]] void bad();
    /// A count read from the data, no larger than the bytes left could hold.
    uint32_t count(uint32_t n);
    Avm2String* string3();
    Avm2Value object3(int depth);
    Avm2Value array3(int depth);
    Avm2Value vector3(uint8_t marker, int depth);
    Avm2Value dictionary3(int depth);
    /// A new object of an aliased class (its constructor run), or a plain Object.
    Avm2Object* instanceOf(Avm2String* alias);
    Avm2String* string0(bool longString);
    void members0(Avm2Object* o, int depth);

    Avm2Vm& vm_;
    Avm2ByteArrayObject& in_;
    std::vector<Avm2String*> strings_;
    std::vector<Avm2Value> objects_;
    std::vector<Traits> traits_;
};

}  // namespace player
