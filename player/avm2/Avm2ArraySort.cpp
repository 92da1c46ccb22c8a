#include "player/avm2/Avm2ArraySort.h"

#include "player/avm2/Avm2ArrayObject.h"
#include "player/avm2/Avm2Builtins.h"
#include "player/avm2/Avm2CaseMapping.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2Vm.h"

#include <cmath>
#include <functional>
#include <vector>

namespace player {

namespace {

enum : int32_t { CaseInsensitive = 1, Descending = 2, UniqueSort = 4, ReturnIndexedArray = 8, Numeric = 16 };

struct Item {
    Avm2Value value;
    uint32_t index;
};

/// Merge sort over items with a three-way comparison; never reads outside the list.
void mergeSort(std::vector<Item>& items, const std::function<int(const Item&, const Item&)>& cmp)
{
    std::vector<Item> buf(items.size());
    for (size_t width = 1; width < items.size(); width *= 2) {
        for (size_t lo = 0; lo < items.size(); lo += 2 * width) {
            size_t mid = std::min(lo + width, items.size());
            size_t hi = std::min(lo + 2 * width, items.size());
            size_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi)
                buf[k++] = cmp(items[j], items[i]) < 0 ? items[j++] : items[i++];
            while (i < mid)
                buf[k++] = items[i++];
            while (j < hi)
                buf[k++] = items[j++];
        }
        items.swap(buf);
    }
}

int compareStrings(Avm2Vm& vm, const Avm2Value& a, const Avm2Value& b, bool caseless)
{
    std::u16string_view x = vm.toString(a)->view();
    std::u16string_view y = vm.toString(b)->view();
    if (caseless) {
        std::u16string lx = Avm2CaseMapping::lower(x), ly = Avm2CaseMapping::lower(y);
        int c = lx.compare(ly);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    int c = x.compare(y);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

int compareNumbers(Avm2Vm& vm, const Avm2Value& a, const Avm2Value& b)
{
    double x = vm.toNumber(a), y = vm.toNumber(b);
    if (std::isnan(x) && std::isnan(y))
        return 0;
    if (std::isnan(x))
        return 1;
    if (std::isnan(y))
        return -1;
    return x < y ? -1 : x > y ? 1 : 0;
}

/// Sorts the elements (undefined last, holes dropped to the end) and writes back, or answers the order.
Avm2Value finish(Avm2Vm& vm, const Avm2Value& self, std::vector<Item>& items, uint32_t length, uint32_t holes,
                 int32_t flags, const std::function<int(const Item&, const Item&)>& cmp)
{
    std::vector<Item> defined, undefinedItems;
    for (auto& it : items)
        (it.value.isUndefined() ? undefinedItems : defined).push_back(it);
    auto ordered = [&](const Item& a, const Item& b) {
        int c = cmp(a, b);
        return (flags & Descending) ? -c : c;
    };
    mergeSort(defined, ordered);
    if (flags & UniqueSort) {
        for (size_t i = 1; i < defined.size(); ++i)
            if (cmp(defined[i - 1], defined[i]) == 0)
                return Avm2Value::fromInt(0);
    }
    for (auto& u : undefinedItems)
        defined.push_back(u);
    if (flags & ReturnIndexedArray) {
        Avm2ArrayObject* out = vm.newArray(static_cast<uint32_t>(defined.size()));
        for (auto& it : defined)
            out->push(vm, Avm2Value::fromUint(it.index));
        return Avm2Value::object(out);
    }
    Avm2ArrayObject* a = asArray(self);
    for (uint32_t i = 0; i < defined.size(); ++i) {
        if (a)
            a->set(vm, i, defined[i].value);
        else
            vm.setIndex(self, i, defined[i].value);
    }
    for (uint32_t i = static_cast<uint32_t>(defined.size()); i < length && holes; ++i) {
        if (a)
            a->remove(i);
    }
    return self;
}

void collect(Avm2Vm& vm, const Avm2Value& self, std::vector<Item>& items, uint32_t& length, uint32_t& holes)
{
    Avm2ArrayObject* a = asArray(self);
    length = a ? a->length() : vm.toUint32(vm.getPublic(self, "length"));
    holes = 0;
    if (a && !a->isDense()) {
        for (uint32_t i : a->indices())
            items.push_back({ a->get(i), i });
        holes = length - static_cast<uint32_t>(items.size());
        return;
    }
    items.reserve(length);
    for (uint32_t i = 0; i < length; ++i)
        items.push_back({ a ? a->get(i) : vm.getIndex(self, i), i });
}

}  // namespace

Avm2Value Avm2ArraySort::sort(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    if (self.isNullish())
        vm.throwError(Avm2ErrorKind::TypeError, self.isNull() ? 1009 : 1010);
    Avm2Value fn;
    int32_t flags = 0;
    if (argc > 0) {
        Avm2Object* f = args[0].objectOrNull();
        if (f && f->kind() == Avm2ObjectKind::Function) {
            fn = args[0];
            if (argc > 1)
                flags = vm.toInt32(args[1]);
        } else {
            flags = vm.toInt32(args[0]);
        }
    }
    std::vector<Item> items;
    uint32_t length, holes;
    collect(vm, self, items, length, holes);
    std::function<int(const Item&, const Item&)> cmp;
    if (fn.isObject()) {
        cmp = [&](const Item& a, const Item& b) {
            Avm2Value pair[2] = { a.value, b.value };
            double r = vm.toNumber(vm.call(fn, Avm2Value::null(), pair, 2));
            return r < 0 ? -1 : r > 0 ? 1 : 0;
        };
    } else if (flags & Numeric) {
        cmp = [&](const Item& a, const Item& b) { return compareNumbers(vm, a.value, b.value); };
    } else {
        bool caseless = flags & CaseInsensitive;
        cmp = [&, caseless](const Item& a, const Item& b) { return compareStrings(vm, a.value, b.value, caseless); };
    }
    return finish(vm, self, items, length, holes, flags, cmp);
}

bool Avm2ArraySort::sortList(Avm2Vm& vm, std::vector<Avm2Value>& values, const Avm2Value* args, uint32_t argc)
{
    Avm2Value fn;
    int32_t flags = 0;
    if (argc > 0) {
        Avm2Object* f = args[0].objectOrNull();
        if (f && f->kind() == Avm2ObjectKind::Function) {
            fn = args[0];
            if (argc > 1)
                flags = vm.toInt32(args[1]);
        } else {
            flags = vm.toInt32(args[0]);
        }
    }
    std::vector<Item> items;
    items.reserve(values.size());
    for (uint32_t i = 0; i < values.size(); ++i)
        items.push_back({ values[i], i });
    std::function<int(const Item&, const Item&)> cmp;
    if (fn.isObject()) {
        cmp = [&](const Item& a, const Item& b) {
            Avm2Value pair[2] = { a.value, b.value };
            double r = vm.toNumber(vm.call(fn, Avm2Value::null(), pair, 2));
            return r < 0 ? -1 : r > 0 ? 1 : 0;
        };
    } else if (flags & Numeric) {
        cmp = [&](const Item& a, const Item& b) { return compareNumbers(vm, a.value, b.value); };
    } else {
        bool caseless = flags & CaseInsensitive;
        cmp = [&, caseless](const Item& a, const Item& b) { return compareStrings(vm, a.value, b.value, caseless); };
    }
    auto ordered = [&](const Item& a, const Item& b) {
        int c = cmp(a, b);
        return (flags & Descending) ? -c : c;
    };
    mergeSort(items, ordered);
    if (flags & UniqueSort)
        for (size_t i = 1; i < items.size(); ++i)
            if (cmp(items[i - 1], items[i]) == 0)
                return false;
    for (size_t i = 0; i < items.size(); ++i)
        values[i] = items[i].value;
    return true;
}

Avm2Value Avm2ArraySort::sortOn(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    if (self.isNullish())
        vm.throwError(Avm2ErrorKind::TypeError, self.isNull() ? 1009 : 1010);
    std::vector<Avm2String*> names;
    std::vector<int32_t> options;
    const Avm2Value& n = argAt(args, argc, 0);
    if (Avm2ArrayObject* list = asArray(n)) {
        for (uint32_t i = 0; i < list->length(); ++i)
            names.push_back(vm.intern(vm.toString(list->get(i))));
    } else {
        names.push_back(vm.intern(vm.toString(n)));
    }
    const Avm2Value& o = argAt(args, argc, 1);
    int32_t flags = 0;
    if (Avm2ArrayObject* list = asArray(o)) {
        for (uint32_t i = 0; i < list->length(); ++i)
            options.push_back(vm.toInt32(list->get(i)));
        if (options.size() != names.size())
            options.assign(names.size(), 0);
        if (!options.empty())
            flags = options[0] & (UniqueSort | ReturnIndexedArray);
    } else {
        flags = vm.toInt32(o);
        options.assign(names.size(), flags);
    }
    std::vector<Item> items;
    uint32_t length, holes;
    collect(vm, self, items, length, holes);
    auto field = [&](const Avm2Value& v, Avm2String* name) {
        return v.isObject() ? vm.getPublic(v, name) : Avm2Value();
    };
    auto cmp = [&](const Item& a, const Item& b) {
        for (size_t k = 0; k < names.size(); ++k) {
            Avm2Value x = field(a.value, names[k]), y = field(b.value, names[k]);
            int32_t opt = options[k];
            int c = (opt & Numeric) ? compareNumbers(vm, x, y) : compareStrings(vm, x, y, opt & CaseInsensitive);
            if (k > 0 && (opt & Descending))
                c = -c;
            if (c != 0)
                return c;
        }
        return 0;
    };
    int32_t first = options.empty() ? 0 : options[0];
    return finish(vm, self, items, length, holes, flags | (first & Descending), cmp);
}

}  // namespace player
