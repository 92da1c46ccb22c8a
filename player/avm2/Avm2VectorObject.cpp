#include "player/avm2/Avm2VectorObject.h"

#include "player/avm2/Avm2ClassObject.h"
#include "player/avm2/Avm2Heap.h"
#include "player/avm2/Avm2NumberText.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2Vm.h"

#include <cmath>

namespace player {

Avm2Value Avm2VectorObject::defaultElement() const
{
    switch (elem_) {
    case Elem::Int:
    case Elem::Uint:
        return Avm2Value::fromInt(0);
    case Elem::Number:
        return Avm2Value::number(0);
    case Elem::Any:
    case Elem::Typed:
        break;
    }
    return Avm2Value::null();
}

Avm2Value Avm2VectorObject::coerceElement(Avm2Vm& vm, const Avm2Value& v) const
{
    switch (elem_) {
    case Elem::Int:
        return v.isInt() ? v : Avm2Value::fromInt(vm.toInt32(v));
    case Elem::Uint:
        return (v.isInt() && v.asInt() >= 0) ? v : Avm2Value::fromUint(vm.toUint32(v));
    case Elem::Number:
        return v.isNumber() ? v : Avm2Value::number(vm.toNumber(v));
    case Elem::Any:
        return v.isUndefined() ? Avm2Value::null() : v;  // as Object does
    case Elem::Typed:
        break;
    }
    return type_ ? vm.coerce(v, type_) : v;
}

void Avm2VectorObject::reserveMore(Avm2Vm& vm, size_t extra)
{
    size_t bytes = extra * sizeof(Avm2Value);
    if (extra > vm.limits().maxHeapBytes / sizeof(Avm2Value)
        || vm.heap().bytesInUse() + bytes > vm.limits().maxHeapBytes)
        vm.throwError(Avm2ErrorKind::Error, 1000);
    if (items_.capacity() < items_.size() + extra) {
        size_t before = items_.capacity();
        items_.reserve(std::max(items_.size() + extra, items_.capacity() * 2));
        vm.heap().noteGrowth(static_cast<ptrdiff_t>((items_.capacity() - before) * sizeof(Avm2Value)));
    }
}

void Avm2VectorObject::resize(Avm2Vm& vm, uint32_t n)
{
    if (n > items_.size())
        reserveMore(vm, n - items_.size());
    items_.resize(n, defaultElement());
}

void Avm2VectorObject::checkNotFixed(Avm2Vm& vm) const
{
    if (fixed)
        vm.throwError(Avm2ErrorKind::RangeError, 1126);
}

void Avm2VectorObject::throwRange(Avm2Vm& vm, double index) const
{
    vm.throwError(Avm2ErrorKind::RangeError, 1125,
        { std::u16string(vm.numberToString(index)->view()), std::u16string(vm.intToString(static_cast<int32_t>(length()))->view()) });
}

bool Avm2VectorObject::getIndexed(Avm2Vm& vm, uint32_t index, Avm2Value& out)
{
    if (index >= items_.size())
        throwRange(vm, index);
    out = items_[index];
    return true;
}

bool Avm2VectorObject::setIndexed(Avm2Vm& vm, uint32_t index, const Avm2Value& v)
{
    if (index < items_.size()) {
        items_[index] = coerceElement(vm, v);
        return true;
    }
    if (index > items_.size() || fixed)
        throwRange(vm, index);
    Avm2Value stored = coerceElement(vm, v);
    reserveMore(vm, 1);
    items_.push_back(stored);
    return true;
}

bool Avm2VectorObject::hasIndexed(Avm2Vm&, uint32_t index)
{
    return index < items_.size();
}

bool Avm2VectorObject::deleteIndexed(Avm2Vm&, uint32_t)
{
    return true;  // nothing goes, and the player answers true
}

bool Avm2VectorObject::getDynamic(Avm2Vm&, Avm2String*, Avm2Value&)
{
    return false;
}

bool Avm2VectorObject::hasDynamic(Avm2Vm&, Avm2String*)
{
    return false;
}

uint32_t Avm2VectorObject::nextEnumIndex(Avm2Vm&, uint32_t index)
{
    return index < items_.size() ? index + 1 : 0;
}

Avm2Value Avm2VectorObject::enumName(Avm2Vm&, uint32_t index)
{
    return Avm2Value::fromUint(index - 1);
}

Avm2Value Avm2VectorObject::enumValue(Avm2Vm&, uint32_t index)
{
    return index >= 1 && index <= items_.size() ? items_[index - 1] : Avm2Value();
}

bool Avm2VectorObject::numericName(const Avm2Multiname& mn, double& number)
{
    if (!mn.name || !mn.hasPublicNs() || mn.isAttribute())
        return false;
    std::u16string_view s = mn.name->view();
    if (s.empty())
        return false;
    char16_t c = s[0];
    if (!((c >= u'0' && c <= u'9') || c == u'-' || c == u'+' || c == u'.'))
        return false;
    number = avm2numbertext::toNumber(s);
    return !std::isnan(number);
}

bool Avm2VectorObject::proxyGet(Avm2Vm& vm, const Avm2Multiname& mn, const Avm2Value&, Avm2Value& out)
{
    double d;
    if (!numericName(mn, d))
        return false;
    uint32_t index;
    if (Avm2Vm::arrayIndex(mn.name->view(), index) && index < items_.size()) {
        out = items_[index];
        return true;
    }
    throwRange(vm, d);
}

bool Avm2VectorObject::proxySet(Avm2Vm& vm, const Avm2Multiname& mn, const Avm2Value&, const Avm2Value& v)
{
    double d;
    if (!numericName(mn, d))
        return false;
    uint32_t index;
    if (Avm2Vm::arrayIndex(mn.name->view(), index))
        return setIndexed(vm, index, v);
    throwRange(vm, d);
}

bool Avm2VectorObject::proxyHas(Avm2Vm& vm, const Avm2Multiname& mn, const Avm2Value&)
{
    double d;
    if (numericName(mn, d)) {
        uint32_t index;
        return Avm2Vm::arrayIndex(mn.name->view(), index) && index < items_.size();
    }
    return vm.hasBinding(Avm2Value::object(this), mn);
}

bool Avm2VectorObject::proxyDelete(Avm2Vm&, const Avm2Multiname& mn, const Avm2Value&)
{
    double d;
    return numericName(mn, d);
}

bool Avm2VectorObject::proxyCall(Avm2Vm& vm, const Avm2Multiname& mn, const Avm2Value& name, const Avm2Value* args,
                                 uint32_t argc, Avm2Value& out)
{
    double d;
    if (!numericName(mn, d))
        return false;
    Avm2Value fn;
    proxyGet(vm, mn, name, fn);
    if (!fn.isObject())
        vm.throwError(Avm2ErrorKind::TypeError, 1006, { std::u16string(mn.name->view()) });
    out = vm.call(fn, Avm2Value::object(this), args, argc);
    return true;
}

void Avm2VectorObject::trace(Avm2Heap& heap) const
{
    Avm2Object::trace(heap);
    heap.mark(type_);
    if (elem_ == Elem::Any || elem_ == Elem::Typed) {
        for (const Avm2Value& v : items_)
            heap.markValue(v);
    }
}

size_t Avm2VectorObject::cellBytes() const
{
    return Avm2Object::cellBytes() + sizeof(*this) - sizeof(Avm2Object) + items_.capacity() * sizeof(Avm2Value);
}

}  // namespace player
