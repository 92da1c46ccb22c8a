#pragma once
// Array objects: elements are ordinary properties named by their index, with a
// length that follows the largest index and truncates when shortened.

#include "player/avm1/Avm1Object.h"

namespace player {

/// An ActionScript Array.
class Avm1Array : public Avm1Object {
public:
    explicit Avm1Array(Avm1Object* proto) : Avm1Object(proto) { }
    Avm1Kind kind() const override { return Avm1Kind::Array; }

    /// The length as scripts see it (a 32-bit integer that can wrap negative).
    int32_t length() const { return length_; }
    /// Sets length, dropping elements at and past the new end.
    void setLength(Avm1Interpreter& vm, int32_t n);
    /// Element i (undefined when absent).
    Avm1Value at(Avm1Interpreter& vm, int32_t i);
    /// Writes element i, growing the length as needed.
    void put(Avm1Interpreter& vm, int32_t i, const Avm1Value& v);
    /// Appends at the end.
    void push(Avm1Interpreter& vm, const Avm1Value& v) { put(vm, length_, v); }

    bool getSpecial(Avm1Interpreter& vm, const std::string& name, Avm1Value& out) override;
    bool setSpecial(Avm1Interpreter& vm, const std::string& name, const Avm1Value& v) override;

    /// The index a property name stands for, or -1.
    static int64_t indexOf(const std::string& name);

private:
    int32_t length_ = 0;
};

}  // namespace player
