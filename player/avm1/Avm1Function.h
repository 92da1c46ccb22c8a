#pragma once
// Function objects of the ActionScript 1/2 machine: native built-ins and
// functions a movie defines with DefineFunction or DefineFunction2.

#include "player/avm1/Avm1Object.h"

#include <memory>
#include <string>
#include <vector>

namespace player {

class Avm1Interpreter;
struct Avm1Scope;

/// The arguments of one call to a native function.
struct Avm1CallArgs {
    Avm1Interpreter& vm;
    Avm1Value thisValue;
    std::vector<Avm1Value>& args;
    Avm1Object* callee;
    /// True when called by `new`: thisValue holds the object being built.
    bool constructing;
    /// Set by a native constructor that refuses its arguments: `new` then gives undefined.
    bool refused = false;

    size_t size() const { return args.size(); }
    /// Argument i, undefined when absent.
    const Avm1Value& arg(size_t i) const;
    Avm1Object* thisObject() const { return thisValue.asObject(); }
};

/// A built-in implemented in C++.
using Avm1NativeFn = Avm1Value (*)(Avm1CallArgs& call);

/// Bytes of one action block, shared by every function defined in it.
struct Avm1Code {
    std::vector<uint8_t> bytes;
    int swfVersion = 0;
};

/// One parameter of a DefineFunction2 function (register 0 = by name).
struct Avm1Param {
    std::string name;
    uint8_t reg = 0;
};

/// Everything a defined function keeps from its definition.
struct Avm1ScriptFunctionData {
    std::shared_ptr<const Avm1Code> code;
    size_t start = 0;
    size_t length = 0;
    std::string name;
    std::vector<Avm1Param> params;
    bool isFunction2 = false;
    uint8_t registerCount = 0;
    uint16_t flags = 0;  // DefineFunction2 preload and suppress bits
    std::shared_ptr<std::vector<std::string>> constants;
};

/// A callable object.
class Avm1Function : public Avm1Object {
public:
    /// A native function; `ctor`, when given, runs for `new` instead of `fn`.
    Avm1Function(Avm1Object* proto, Avm1NativeFn fn, Avm1NativeFn ctor = nullptr)
        : Avm1Object(proto), native_(fn), nativeCtor_(ctor) { }
    /// A function the movie defined, closing over `scope`.
    Avm1Function(Avm1Object* proto, std::shared_ptr<Avm1ScriptFunctionData> data,
                 std::shared_ptr<Avm1Scope> scope, Avm1Object* baseClip)
        : Avm1Object(proto), script_(std::move(data)), scope_(std::move(scope)), baseClip_(baseClip) { }

    Avm1Kind kind() const override { return Avm1Kind::Function; }
    bool isCallable() const override { return true; }

    Avm1NativeFn native() const { return native_; }
    Avm1NativeFn nativeConstructor() const { return nativeCtor_; }
    const std::shared_ptr<Avm1ScriptFunctionData>& script() const { return script_; }
    const std::shared_ptr<Avm1Scope>& scope() const { return scope_; }
    /// The clip whose timeline defined the function.
    Avm1Object* baseClip() const { return baseClip_; }
    /// Extra value a native keeps (e.g. the object a bound helper acts on).
    Avm1Value slot;

    void trace(Avm1Tracer& t) override;

private:
    Avm1NativeFn native_ = nullptr;
    Avm1NativeFn nativeCtor_ = nullptr;
    std::shared_ptr<Avm1ScriptFunctionData> script_;
    std::shared_ptr<Avm1Scope> scope_;
    Avm1Object* baseClip_ = nullptr;
};

/// One link of a scope chain: an object searched for names, then its parent.
struct Avm1Scope {
    Avm1Object* object = nullptr;
    std::shared_ptr<Avm1Scope> parent;
};

}  // namespace player
