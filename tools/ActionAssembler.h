#pragma once
// Builds ActionScript 1/2 action bytes (the body of DoAction tags) for tests:
// pushes, plain actions, labelled jumps, functions, try blocks.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace swfwriter {

/// One operand of a Push action.
struct PushValue {
    enum class Kind { String, Number, Int, Bool, Null, Undefined, Register, Constant };
    Kind kind = Kind::Undefined;
    std::string text;
    double number = 0;
    int32_t integer = 0;
    bool flag = false;
    uint16_t index = 0;

    static PushValue str(std::string s) { PushValue v; v.kind = Kind::String; v.text = std::move(s); return v; }
    static PushValue num(double d) { PushValue v; v.kind = Kind::Number; v.number = d; return v; }
    static PushValue integerValue(int32_t i) { PushValue v; v.kind = Kind::Int; v.integer = i; return v; }
    static PushValue boolean(bool b) { PushValue v; v.kind = Kind::Bool; v.flag = b; return v; }
    static PushValue null() { PushValue v; v.kind = Kind::Null; return v; }
    static PushValue undefined() { return PushValue{}; }
    static PushValue reg(uint8_t r) { PushValue v; v.kind = Kind::Register; v.index = r; return v; }
    static PushValue constant(uint16_t i) { PushValue v; v.kind = Kind::Constant; v.index = i; return v; }
};

/// Assembles a sequence of actions; labels resolve forward and backward jumps.
class ActionAssembler {
public:
    using Body = std::function<void(ActionAssembler&)>;

    /// An action without operands (Add2, GetVariable, Trace, ...), by its code.
    ActionAssembler& op(uint8_t code);
    /// An action with raw operand bytes.
    ActionAssembler& op(uint8_t code, const std::vector<uint8_t>& data);
    ActionAssembler& push(std::initializer_list<PushValue> values);
    ActionAssembler& push(const std::string& s) { return push({PushValue::str(s)}); }
    ActionAssembler& push(double d) { return push({PushValue::num(d)}); }
    ActionAssembler& pushInt(int32_t i) { return push({PushValue::integerValue(i)}); }
    ActionAssembler& constantPool(const std::vector<std::string>& pool);
    ActionAssembler& storeRegister(uint8_t r);
    ActionAssembler& gotoFrame(uint16_t frame);
    ActionAssembler& setTarget(const std::string& target);
    ActionAssembler& gotoLabel(const std::string& label);
    /// Places a label here; jumps to it may come before or after.
    ActionAssembler& label(const std::string& name);
    ActionAssembler& jump(const std::string& label);
    ActionAssembler& branchIfTrue(const std::string& label);
    /// DefineFunction (SWF 5); an empty name leaves the function on the stack.
    ActionAssembler& defineFunction(const std::string& name, const std::vector<std::string>& params, const Body& body);
    /// DefineFunction2 with `registers` registers; params are (register, name), register 0 = by name.
    ActionAssembler& defineFunction2(const std::string& name, uint8_t registers, uint16_t flags,
                                     const std::vector<std::pair<uint8_t, std::string>>& params, const Body& body);
    /// With block.
    ActionAssembler& with(const Body& body);
    /// Try block; catchName empty with catchRegister >= 0 stores into a register.
    ActionAssembler& tryBlock(const Body& tryBody, const std::string& catchName, const Body* catchBody,
                              const Body* finallyBody, int catchRegister = -1);
    /// Pushes `name`, then GetVariable/Trace helpers used often in tests.
    ActionAssembler& trace(const std::string& text);
    ActionAssembler& traceVariable(const std::string& name);
    /// Adds the End action and returns the bytes.
    std::vector<uint8_t> finish();
    /// Bytes so far, without End.
    std::vector<uint8_t> bytes();

private:
    std::vector<uint8_t> out_;
    std::map<std::string, size_t> labels_;
    std::vector<std::pair<size_t, std::string>> fixups_;  // offset of the s16 operand, label
    void resolve();
};

}  // namespace swfwriter
