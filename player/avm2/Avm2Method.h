#pragma once
// A method of the ActionScript 3 machine: a method of a loaded file (run by
// the interpreter over its decoded, verified code) or a native one (a C++
// function). The code is decoded and verified when the method first runs.

#include "player/avm2/Avm2Traits.h"
#include "player/avm2/Avm2Value.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace player {

class Avm2AbcUnit;
class Avm2Vm;
class Avm2String;
struct Avm2Multiname;

/// A native method: `self` is the receiver, args[0 .. argc) the arguments.
/// It returns its result or throws (Avm2Vm::throwError).
using Avm2NativeFn = Avm2Value (*)(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc);

/// What an instruction remembers of its last property lookup: for objects
/// with these traits, the name is bound so.
struct Avm2PropCache {
    const Avm2Traits* traits = nullptr;
    Avm2Binding binding;
};

/// One decoded instruction. Operands are decoded, branch targets are
/// instruction positions, names and constants point at their pools.
struct Avm2Instr {
    uint16_t op = 0;
    uint16_t extra = 0;
    int32_t a = 0;
    int32_t b = 0;
    uint32_t offset = 0;  // byte offset in the method's code
    const void* p = nullptr;  // multiname, string or double of the operand
    Avm2PropCache* cache = nullptr;
};

/// The decoded code of a method body.
struct Avm2Code {
    struct Handler {
        uint32_t from = 0, to = 0;  // byte offsets [from, to) covered
        int32_t target = 0;         // instruction position
        const Avm2Multiname* type = nullptr;  // nullptr catches everything
        const Avm2Multiname* varName = nullptr;
        std::unique_ptr<Avm2Traits> catchTraits;  // the catch scope object's one slot
    };
    std::vector<Avm2Instr> instrs;
    std::vector<int32_t> switchTargets;
    std::vector<double> doubles;
    std::vector<std::unique_ptr<Avm2PropCache>> caches;
    std::vector<Handler> handlers;
    uint32_t localCount = 0;
    uint32_t maxStack = 0;
    uint32_t maxScope = 0;  // local scope stack entries (max - init scope depth)
    uint32_t frameSize() const { return localCount + maxScope + maxStack; }
};

/// A parameter's declared type.
struct Avm2ParamType {
    Avm2Coercion coercion = Avm2Coercion::Any;
    Avm2ClassObject* type = nullptr;  // Class coercion, resolved on first call
    uint32_t typeName = 0;
};

class Avm2Method {
public:
    /// A method of a loaded file.
    Avm2Method(Avm2AbcUnit* unit, uint32_t index);
    /// A native method with `length` declared parameters.
    Avm2Method(Avm2NativeFn fn, int length, Avm2String* name);
    ~Avm2Method();

    bool isNative() const { return native != nullptr; }
    /// Declared parameters (Function.length).
    int length() const { return paramCount; }

    Avm2AbcUnit* unit = nullptr;
    uint32_t index = 0;
    Avm2NativeFn native = nullptr;
    Avm2String* name = nullptr;  // as stack traces show it ("Test/run", "global$init")
    uint32_t paramCount = 0;
    uint32_t optionalCount = 0;
    uint8_t flags = 0;
    int body = -1;
    std::vector<Avm2ParamType> params;
    Avm2ParamType returnType;
    bool paramsResolved = false;
    /// Decoded code; null until the first run (or when verification failed).
    std::unique_ptr<Avm2Code> code;
    /// The verifier's verdict once it ran: 0 for sound code, else the VerifyError number.
    int verifyError = 0;
    std::string verifyDetail[3];  // the error's %1, %2, %3
    bool verified = false;
    /// The traits of the method's activation object (NEED_ACTIVATION bodies with traits).
    std::unique_ptr<Avm2Traits> activationTraits;
    /// Whether the method is a class's instance initialiser (constructor).
    bool isConstructor = false;
    /// A class or script initialiser: the player runs those in its interpreter,
    /// whose dynamic lookups also find public properties for names without the
    /// public namespace (compiled code answers #1081 there).
    bool interpreted = false;
    /// A function made by newfunction whose parameters are all untyped: called
    /// with fewer or more arguments than it declares, as scripts of the ECMAScript
    /// dialect are.
    bool lenientArgs = false;
    bool isClosure = false;
    /// Arguments a native method needs (fewer is ArgumentError #1063).
    uint32_t required = 0;
    /// The class whose traits hold the method (where `super` starts), or nullptr.
    Avm2ClassObject* declaringClass = nullptr;
};

}  // namespace player
