#include "tools/AbcOpcode.h"

#include <array>
#include <string>

namespace swfwriter {

namespace {

// The instruction's name: the method name less the underscore that keeps it
// clear of C++ keywords.
constexpr std::string_view specName(std::string_view method)
{
    return method.back() == '_' ? method.substr(0, method.size() - 1) : method;
}

#define KELVANE_ABC_ENTRY(method, byte, shape, pops, pushes, fx) \
    AbcOpcode { specName(#method), byte, AbcOperands::shape, pops, pushes, fx },
constexpr AbcOpcode kOpcodes[] = { KELVANE_ABC_OPCODES(KELVANE_ABC_ENTRY) };
#undef KELVANE_ABC_ENTRY

constexpr size_t kOpcodeCount = sizeof(kOpcodes) / sizeof(kOpcodes[0]);

// Lower case without underscores: the form names are compared in.
std::string folded(std::string_view name)
{
    std::string out;
    for (char c : name) {
        if (c == '_')
            continue;
        out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
    return out;
}

const std::array<const AbcOpcode*, 256>& codeTable()
{
    static const std::array<const AbcOpcode*, 256> table = [] {
        std::array<const AbcOpcode*, 256> t {};
        for (const AbcOpcode& op : kOpcodes)
            t[op.code] = &op;
        return t;
    }();
    return table;
}

}  // namespace

const AbcOpcode* AbcOpcode::byCode(uint8_t code)
{
    return codeTable()[code];
}

const AbcOpcode* AbcOpcode::byName(std::string_view name)
{
    for (const AbcOpcode& op : kOpcodes) {
        if (op.name == name)
            return &op;
    }
    const std::string key = folded(name);
    for (const AbcOpcode& op : kOpcodes) {
        if (folded(op.name) == key)
            return &op;
    }
    return nullptr;
}

const AbcOpcode* AbcOpcode::all(size_t* count)
{
    if (count)
        *count = kOpcodeCount;
    return kOpcodes;
}

}  // namespace swfwriter
