#pragma once
// Writes script values as AMF0, the encoding of Flash Remoting calls
// (NetConnection.call). Objects are written as for..in would list them
// (their own properties, then inherited ones), functions are left out,
// properties with getters are written as undefined without running them,
// and an object met a second time is written as a reference to the first.
// An object whose constructor was registered under an alias
// (Object.registerClass) is written as a typed object of that alias.

#include "player/avm1/Avm1Value.h"

#include <cstdint>
#include <string>
#include <unordered_map>

namespace player {

class Avm1Interpreter;
class Avm1Object;

class Avm1Amf0Writer {
public:
    explicit Avm1Amf0Writer(Avm1Interpreter& vm) : vm_(vm) { }

    /// Appends one value to `out`.
    void write(const Avm1Value& v, std::string& out);

    static void writeU16(std::string& out, uint16_t v);
    static void writeU32(std::string& out, uint32_t v);
    static void writeDouble(std::string& out, double v);
    /// A UTF-8 text with its 16-bit length (cut at 65535 bytes).
    static void writeShortString(std::string& out, const std::string& s);

private:
    static constexpr int kMaxDepth = 64;
    void value(const Avm1Value& v, std::string& out, int depth);
    void object(Avm1Object* o, std::string& out, int depth);
    void properties(Avm1Object* o, std::string& out, int depth);
    std::string aliasOf(Avm1Object* o);

    Avm1Interpreter& vm_;
    std::unordered_map<const Avm1Object*, uint16_t> seen_;
    uint32_t complexCount_ = 0;
};

}  // namespace player
