#include "player/avm1/Avm1Array.h"

#include "player/avm1/Avm1Interpreter.h"

#include <string>

namespace player {

int64_t Avm1Array::indexOf(const std::string& name)
{
    if (name.empty() || name.size() > 10)
        return -1;
    if (name.size() > 1 && name[0] == '0')
        return -1;
    int64_t v = 0;
    for (char c : name) {
        if (c < '0' || c > '9')
            return -1;
        v = v * 10 + (c - '0');
    }
    return v < 0x7fffffff ? v : -1;
}

bool Avm1Array::getSpecial(Avm1Interpreter&, const std::string& name, Avm1Value& out)
{
    // An own "length" property (addProperty) hides the length from scripts;
    // the list methods keep using the real one.
    if (name == "length" && !findOwn(name, true)) {
        out = Avm1Value(static_cast<double>(length_));
        return true;
    }
    return false;
}

namespace {
// A name written as an integer (optional minus, digits) read as a 32-bit
// integer that wraps; this is how an assignment moves an array's length.
bool lengthIndex(const std::string& name, int32_t& out)
{
    size_t i = name.size() > 1 && name[0] == '-' ? 1 : 0;
    if (i >= name.size())
        return false;
    uint32_t v = 0;
    for (; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9')
            return false;
        v = v * 10 + static_cast<uint32_t>(name[i] - '0');
    }
    if (name[0] == '-')
        v = 0u - v;
    out = static_cast<int32_t>(v);
    return true;
}
}  // namespace

bool Avm1Array::setSpecial(Avm1Interpreter& vm, const std::string& name, const Avm1Value& v)
{
    if (name != "length") {
        // Writing at or past the end moves the length first (which may wrap
        // negative and so drop elements), then the element is stored.
        int32_t i = 0;
        if (lengthIndex(name, i) && i >= length_)
            setLength(vm, static_cast<int32_t>(static_cast<uint32_t>(i) + 1u));
        return false;
    }
    setLength(vm, avm1::toInt32(vm.toNumber(v)));
    return true;
}

void Avm1Array::setLength(Avm1Interpreter& vm, int32_t n)
{
    if (n < length_) {
        std::vector<std::string> drop;
        for (auto& p : props_) {
            int64_t i = indexOf(p.name);
            if (i >= 0 && i >= n)
                drop.push_back(p.name);
        }
        for (auto& d : drop)
            remove(vm, d);
    }
    length_ = n;
}

Avm1Value Avm1Array::at(Avm1Interpreter& vm, int32_t i)
{
    return get(vm, std::to_string(i));
}

void Avm1Array::put(Avm1Interpreter& vm, int32_t i, const Avm1Value& v)
{
    std::string name = std::to_string(i);
    if (Avm1Property* p = findOwn(name, true); p && !p->isAccessor()) {
        if (!(p->flags & kAvm1ReadOnly))
            p->value = v;
    } else {
        set(vm, name, v);
    }
    if (i >= length_)
        length_ = i + 1;
}

}  // namespace player
