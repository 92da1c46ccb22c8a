#include "player/Avm1Array.h"

#include "player/Avm1Interpreter.h"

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
    if (name == "length") {
        out = Avm1Value(static_cast<double>(length_));
        return true;
    }
    return false;
}

bool Avm1Array::setSpecial(Avm1Interpreter& vm, const std::string& name, const Avm1Value& v)
{
    if (name != "length")
        return false;
    double n = vm.toNumber(v);
    setLength(vm, n >= 0 && n < 0x7fffffff ? static_cast<int32_t>(n) : 0);
    return true;
}

void Avm1Array::afterOwnSet(Avm1Interpreter&, const std::string& name)
{
    int64_t i = indexOf(name);
    if (i >= length_)
        length_ = static_cast<int32_t>(i + 1);
}

void Avm1Array::setLength(Avm1Interpreter& vm, int32_t n)
{
    if (n < length_) {
        std::vector<std::string> drop;
        for (auto& p : props_) {
            int64_t i = indexOf(p.name);
            if (i >= n)
                drop.push_back(p.name);
        }
        for (auto& d : drop)
            remove(vm, d);
    }
    length_ = n < 0 ? 0 : n;
}

Avm1Value Avm1Array::at(Avm1Interpreter& vm, int32_t i)
{
    return get(vm, std::to_string(i));
}

void Avm1Array::put(Avm1Interpreter& vm, int32_t i, const Avm1Value& v)
{
    std::string name = std::to_string(i);
    if (Avm1Property* p = findOwn(name, true); p && !p->isAccessor()) {
        p->value = v;
    } else {
        set(vm, name, v);
    }
    if (i >= length_)
        length_ = i + 1;
}

}  // namespace player
