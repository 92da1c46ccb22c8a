#include "tools/ActionAssembler.h"

#include <cstring>
#include <stdexcept>

namespace swfwriter {

namespace {
void put16(std::vector<uint8_t>& v, uint16_t x)
{
    v.push_back(static_cast<uint8_t>(x & 0xff));
    v.push_back(static_cast<uint8_t>(x >> 8));
}
void put32(std::vector<uint8_t>& v, uint32_t x)
{
    for (int i = 0; i < 4; ++i)
        v.push_back(static_cast<uint8_t>((x >> (8 * i)) & 0xff));
}
void putText(std::vector<uint8_t>& v, const std::string& s)
{
    v.insert(v.end(), s.begin(), s.end());
    v.push_back(0);
}
std::vector<uint8_t> assemble(const ActionAssembler::Body& body)
{
    ActionAssembler inner;
    body(inner);
    return inner.bytes();
}
}  // namespace

ActionAssembler& ActionAssembler::op(uint8_t code)
{
    out_.push_back(code);
    return *this;
}

ActionAssembler& ActionAssembler::op(uint8_t code, const std::vector<uint8_t>& data)
{
    out_.push_back(code);
    put16(out_, static_cast<uint16_t>(data.size()));
    out_.insert(out_.end(), data.begin(), data.end());
    return *this;
}

ActionAssembler& ActionAssembler::push(std::initializer_list<PushValue> values)
{
    std::vector<uint8_t> d;
    for (const PushValue& v : values) {
        switch (v.kind) {
        case PushValue::Kind::String: d.push_back(0); putText(d, v.text); break;
        case PushValue::Kind::Number: {
            d.push_back(6);
            uint64_t bits;
            std::memcpy(&bits, &v.number, 8);
            put32(d, static_cast<uint32_t>(bits >> 32));
            put32(d, static_cast<uint32_t>(bits));
            break;
        }
        case PushValue::Kind::Int: d.push_back(7); put32(d, static_cast<uint32_t>(v.integer)); break;
        case PushValue::Kind::Bool: d.push_back(5); d.push_back(v.flag ? 1 : 0); break;
        case PushValue::Kind::Null: d.push_back(2); break;
        case PushValue::Kind::Undefined: d.push_back(3); break;
        case PushValue::Kind::Register: d.push_back(4); d.push_back(static_cast<uint8_t>(v.index)); break;
        case PushValue::Kind::Constant:
            if (v.index < 256) {
                d.push_back(8);
                d.push_back(static_cast<uint8_t>(v.index));
            } else {
                d.push_back(9);
                put16(d, v.index);
            }
            break;
        }
    }
    return op(0x96, d);
}

ActionAssembler& ActionAssembler::constantPool(const std::vector<std::string>& pool)
{
    std::vector<uint8_t> d;
    put16(d, static_cast<uint16_t>(pool.size()));
    for (auto& s : pool)
        putText(d, s);
    return op(0x88, d);
}

ActionAssembler& ActionAssembler::storeRegister(uint8_t r)
{
    return op(0x87, {r});
}

ActionAssembler& ActionAssembler::gotoFrame(uint16_t frame)
{
    std::vector<uint8_t> d;
    put16(d, frame);
    return op(0x81, d);
}

ActionAssembler& ActionAssembler::setTarget(const std::string& target)
{
    std::vector<uint8_t> d;
    putText(d, target);
    return op(0x8B, d);
}

ActionAssembler& ActionAssembler::gotoLabel(const std::string& label)
{
    std::vector<uint8_t> d;
    putText(d, label);
    return op(0x8C, d);
}

ActionAssembler& ActionAssembler::label(const std::string& name)
{
    labels_[name] = out_.size();
    return *this;
}

ActionAssembler& ActionAssembler::jump(const std::string& label)
{
    op(0x99, {0, 0});
    fixups_.emplace_back(out_.size() - 2, label);
    return *this;
}

ActionAssembler& ActionAssembler::branchIfTrue(const std::string& label)
{
    op(0x9D, {0, 0});
    fixups_.emplace_back(out_.size() - 2, label);
    return *this;
}

ActionAssembler& ActionAssembler::defineFunction(const std::string& name, const std::vector<std::string>& params,
                                                 const Body& body)
{
    std::vector<uint8_t> code = assemble(body);
    std::vector<uint8_t> d;
    putText(d, name);
    put16(d, static_cast<uint16_t>(params.size()));
    for (auto& p : params)
        putText(d, p);
    put16(d, static_cast<uint16_t>(code.size()));
    op(0x9B, d);
    out_.insert(out_.end(), code.begin(), code.end());
    return *this;
}

ActionAssembler& ActionAssembler::defineFunction2(const std::string& name, uint8_t registers, uint16_t flags,
                                                  const std::vector<std::pair<uint8_t, std::string>>& params,
                                                  const Body& body)
{
    std::vector<uint8_t> code = assemble(body);
    std::vector<uint8_t> d;
    putText(d, name);
    put16(d, static_cast<uint16_t>(params.size()));
    d.push_back(registers);
    put16(d, flags);
    for (auto& [reg, pname] : params) {
        d.push_back(reg);
        putText(d, pname);
    }
    put16(d, static_cast<uint16_t>(code.size()));
    op(0x8E, d);
    out_.insert(out_.end(), code.begin(), code.end());
    return *this;
}

ActionAssembler& ActionAssembler::with(const Body& body)
{
    std::vector<uint8_t> code = assemble(body);
    std::vector<uint8_t> d;
    put16(d, static_cast<uint16_t>(code.size()));
    op(0x94, d);
    out_.insert(out_.end(), code.begin(), code.end());
    return *this;
}

ActionAssembler& ActionAssembler::tryBlock(const Body& tryBody, const std::string& catchName, const Body* catchBody,
                                           const Body* finallyBody, int catchRegister)
{
    std::vector<uint8_t> t = assemble(tryBody);
    std::vector<uint8_t> c = catchBody ? assemble(*catchBody) : std::vector<uint8_t>{};
    std::vector<uint8_t> f = finallyBody ? assemble(*finallyBody) : std::vector<uint8_t>{};
    std::vector<uint8_t> d;
    uint8_t flags = (catchBody ? 1 : 0) | (finallyBody ? 2 : 0) | (catchRegister >= 0 ? 4 : 0);
    d.push_back(flags);
    put16(d, static_cast<uint16_t>(t.size()));
    put16(d, static_cast<uint16_t>(c.size()));
    put16(d, static_cast<uint16_t>(f.size()));
    if (catchRegister >= 0)
        d.push_back(static_cast<uint8_t>(catchRegister));
    else
        putText(d, catchName);
    op(0x8F, d);
    out_.insert(out_.end(), t.begin(), t.end());
    out_.insert(out_.end(), c.begin(), c.end());
    out_.insert(out_.end(), f.begin(), f.end());
    return *this;
}

ActionAssembler& ActionAssembler::trace(const std::string& text)
{
    push(text);
    return op(0x26);
}

ActionAssembler& ActionAssembler::traceVariable(const std::string& name)
{
    push(name);
    op(0x1C);
    return op(0x26);
}

void ActionAssembler::resolve()
{
    for (auto& [at, name] : fixups_) {
        auto it = labels_.find(name);
        if (it == labels_.end())
            throw std::logic_error("unknown label " + name);
        int32_t rel = static_cast<int32_t>(it->second) - static_cast<int32_t>(at + 2);
        out_[at] = static_cast<uint8_t>(rel & 0xff);
        out_[at + 1] = static_cast<uint8_t>((rel >> 8) & 0xff);
    }
}

std::vector<uint8_t> ActionAssembler::bytes()
{
    resolve();
    return out_;
}

std::vector<uint8_t> ActionAssembler::finish()
{
    resolve();
    std::vector<uint8_t> r = out_;
    r.push_back(0);
    return r;
}

}  // namespace swfwriter
