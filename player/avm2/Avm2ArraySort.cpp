#include "player/avm2/Avm2ArraySort.h"

#include "player/avm2/Avm2ArrayObject.h"
#include "player/avm2/Avm2Builtins.h"
#include "player/avm2/Avm2CaseMapping.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2Vm.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace player {

namespace {

enum : int32_t { CaseInsensitive = 1, Descending = 2, UniqueSort = 4, ReturnIndexedArray = 8, Numeric = 16 };

/// The player's sort: a permutation of the positions is sorted (compare(j, k)
/// reads the values at index[j] and index[k]) by its quicksort — the middle
/// element as pivot, partitions of under four sorted by hand, the smaller side
/// first — so comparison functions that contradict themselves and equal
/// values come out in the order the player gives them.
struct Sorter {
    std::vector<uint32_t> index;
    std::vector<Avm2Value> keys;  // what is compared (a field's value for sortOn)
    std::function<int(const Avm2Value&, const Avm2Value&)> cmp;
    bool descending = false;

    int compare(uint32_t j, uint32_t k) const
    {
        return descending ? cmp(keys[index[k]], keys[index[j]]) : cmp(keys[index[j]], keys[index[k]]);
    }
    void swap(uint32_t j, uint32_t k) { std::swap(index[j], index[k]); }

    void small(uint32_t lo, uint32_t size)
    {
        if (size == 2) {
            if (compare(lo, lo + 1) > 0)
                swap(lo, lo + 1);
        } else if (size == 3) {
            if (compare(lo, lo + 1) > 0) {
                swap(lo, lo + 1);
                if (compare(lo + 1, lo + 2) > 0) {
                    swap(lo + 1, lo + 2);
                    if (compare(lo, lo + 1) > 0)
                        swap(lo, lo + 1);
                }
            } else if (compare(lo + 1, lo + 2) > 0) {
                swap(lo + 1, lo + 2);
                if (compare(lo, lo + 1) > 0)
                    swap(lo, lo + 1);
            }
        }
    }

    void quicksort(uint32_t lo, uint32_t hi)
    {
        if (lo >= hi)
            return;
        std::vector<std::pair<uint32_t, uint32_t>> pending;
        for (;;) {
            uint32_t size = hi - lo + 1;
            bool descend = false;
            if (size < 4) {
                small(lo, size);
            } else {
                swap(lo + size / 2, lo);
                uint32_t left = lo, right = hi + 1;
                for (;;) {
                    do
                        ++left;
                    while (left <= hi && compare(left, lo) <= 0);
                    do
                        --right;
                    while (right > lo && compare(right, lo) >= 0);
                    if (right < left)
                        break;
                    swap(left, right);
                }
                swap(lo, right);
                // The smaller side is sorted next, the other one waits.
                if (right - 1 - lo >= hi - left) {
                    if (lo + 1 < right)
                        pending.push_back({ lo, right - 1 });
                    if (left < hi) {
                        lo = left;
                        descend = true;
                    }
                } else {
                    if (left < hi)
                        pending.push_back({ left, hi });
                    if (lo + 1 < right) {
                        hi = right - 1;
                        descend = true;
                    }
                }
            }
            if (descend)
                continue;
            if (pending.empty())
                return;
            lo = pending.back().first;
            hi = pending.back().second;
            pending.pop_back();
        }
    }
};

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

/// Whether a value is one the player keeps as a small integer (29 bits on the 32-bit player).
bool smallInteger(const Avm2Value& v, int32_t& out)
{
    double d;
    if (v.isInt())
        d = v.asInt();
    else if (v.isDouble())
        d = v.asDouble();
    else
        return false;
    if (!(d >= -268435456.0 && d <= 268435455.0) || d != std::trunc(d) || (d == 0 && std::signbit(d)))
        return false;
    out = static_cast<int32_t>(d);
    return true;
}

int compareNumbers(Avm2Vm& vm, const Avm2Value& a, const Avm2Value& b)
{
    // Movies before version 11 compare two small integers by subtracting their
    // tagged forms (value << 3), which overflows for values far apart.
    int32_t ia, ib;
    if (vm.swfVersion() < 11 && smallInteger(a, ia) && smallInteger(b, ib)) {
        int32_t r = static_cast<int32_t>((static_cast<uint32_t>(ia) << 3) - (static_cast<uint32_t>(ib) << 3));
        return r < 0 ? -1 : r > 0 ? 1 : 0;
    }
    double x = vm.toNumber(a), y = vm.toNumber(b);
    if (std::isnan(x) && std::isnan(y))
        return 0;
    if (std::isnan(x))
        return 1;
    if (std::isnan(y))
        return -1;
    return x < y ? -1 : x > y ? 1 : 0;
}

int compareByFunction(Avm2Vm& vm, const Avm2Value& fn, const Avm2Value& self, const Avm2Value& a, const Avm2Value& b)
{
    Avm2Value pair[2] = { a, b };
    double r = vm.toNumber(vm.call(fn, self, pair, 2));
    // Movies before version 13 cut the answer to an integer first.
    if (vm.swfVersion() < 13)
        r = std::isnan(r) ? 0 : std::trunc(r);
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

/// The value at each position: undefined ones are put after the defined and
/// missing ones (holes) after those, in the player's order; returns how many
/// are defined and how many are present.
void partition(Avm2Vm& vm, const Avm2Value& self, Sorter& s, std::vector<Avm2Value>& values, uint32_t length,
               const std::function<bool(uint32_t, const Avm2Value&)>& sortable, uint32_t& defined, uint32_t& present)
{
    Avm2ArrayObject* a = asArray(self);
    s.index.resize(length);
    values.resize(length);
    uint32_t j = length, newLength = length;
    for (uint32_t i = length; i-- > 0;) {
        s.index[i] = i;
        values[i] = a && a->has(i) ? a->get(i) : vm.getIndex(self, i);
        if (sortable(i, values[i]))
            continue;
        --j;
        uint32_t temp = s.index[i];
        s.index[i] = s.index[j];
        bool own = a ? a->has(i) : true;
        if (!own) {
            --newLength;
            s.index[j] = s.index[newLength];
            s.index[newLength] = temp;
        } else {
            s.index[j] = temp;
        }
    }
    defined = j;
    present = newLength;
}

uint32_t lengthOf(Avm2Vm& vm, const Avm2Value& self)
{
    Avm2ArrayObject* a = asArray(self);
    return a ? a->length() : vm.toUint32(vm.getPublic(self, "length"));
}

/// Sorts and then answers what the flags ask for: 0 for two equal values under
/// UNIQUESORT, the sorted positions for RETURNINDEXEDARRAY, or the receiver
/// with its values written back in order (holes last).
Avm2Value finish(Avm2Vm& vm, const Avm2Value& self, Sorter& s, const std::vector<Avm2Value>& values,
                 uint32_t length, uint32_t defined, uint32_t present, int32_t flags)
{
    if (defined > 1)
        s.quicksort(0, defined - 1);
    if (flags & UniqueSort)
        for (uint32_t i = 0; i + 1 < length; ++i)
            if (s.compare(i, i + 1) == 0)
                return Avm2Value::fromInt(0);
    if (flags & ReturnIndexedArray) {
        Avm2ArrayObject* out = vm.newArray(length);
        Avm2Value result = Avm2Value::object(out);
        for (uint32_t i = 0; i < length; ++i)
            out->push(vm, Avm2Value::fromUint(s.index[i]));
        return result;
    }
    Avm2ArrayObject* a = asArray(self);
    for (uint32_t i = 0; i < present; ++i) {
        if (a)
            a->set(vm, i, values[s.index[i]]);
        else
            vm.setIndex(self, i, values[s.index[i]]);
    }
    for (uint32_t i = present; i < length; ++i) {
        if (a)
            a->remove(i);
        else if (Avm2Object* o = self.objectOrNull())
            o->deleteDynamic(vm, vm.intern(vm.toString(Avm2Value::fromUint(i))));
    }
    return self;
}

/// The comparison sort(args) asks for (a function and/or flags).
void comparisonOf(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc, Sorter& s, int32_t& flags)
{
    Avm2Value fn;
    flags = 0;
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
    s.descending = flags & Descending;
    if (fn.isObject())
        s.cmp = [&vm, fn, self](const Avm2Value& a, const Avm2Value& b) { return compareByFunction(vm, fn, self, a, b); };
    else if (flags & Numeric)
        s.cmp = [&vm](const Avm2Value& a, const Avm2Value& b) { return compareNumbers(vm, a, b); };
    else if (flags & CaseInsensitive)
        s.cmp = [&vm](const Avm2Value& a, const Avm2Value& b) { return compareStrings(vm, a, b, true); };
    else
        s.cmp = [&vm](const Avm2Value& a, const Avm2Value& b) { return compareStrings(vm, a, b, false); };
}

}  // namespace

Avm2Value Avm2ArraySort::sort(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    if (self.isNullish())
        vm.throwError(Avm2ErrorKind::TypeError, self.isNull() ? 1009 : 1010);
    Sorter s;
    int32_t flags;
    comparisonOf(vm, self, args, argc, s, flags);
    uint32_t length = lengthOf(vm, self);
    if (length >= 0x10000000u)
        return self;
    uint32_t defined, present;
    partition(vm, self, s, s.keys, length, [](uint32_t, const Avm2Value& v) { return !v.isUndefined(); }, defined, present);
    return finish(vm, self, s, s.keys, length, defined, present, flags);
}

bool Avm2ArraySort::sortList(Avm2Vm& vm, std::vector<Avm2Value>& values, const Avm2Value* args, uint32_t argc)
{
    Sorter s;
    int32_t flags;
    comparisonOf(vm, Avm2Value::null(), args, argc, s, flags);
    s.keys = values;
    uint32_t n = static_cast<uint32_t>(values.size());
    s.index.resize(n);
    for (uint32_t i = 0; i < n; ++i)
        s.index[i] = i;
    if (n > 1)
        s.quicksort(0, n - 1);
    if (flags & UniqueSort)
        for (uint32_t i = 0; i + 1 < n; ++i)
            if (s.compare(i, i + 1) == 0)
                return false;
    for (uint32_t i = 0; i < n; ++i)
        values[i] = s.keys[s.index[i]];
    return true;
}

Avm2Value Avm2ArraySort::sortOn(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    if (self.isNullish())
        vm.throwError(Avm2ErrorKind::TypeError, self.isNull() ? 1009 : 1010);
    std::vector<Avm2String*> names;
    std::vector<int32_t> options;
    const Avm2Value& n = argAt(args, argc, 0);
    const Avm2Value& o = argAt(args, argc, 1);
    int32_t flags = 0;
    if (n.isString()) {
        names.push_back(vm.intern(n.asString()));
        flags = vm.toInt32(o);
        options.push_back(flags);
    } else if (Avm2ArrayObject* list = asArray(n)) {
        for (uint32_t i = 0; i < list->length(); ++i)
            names.push_back(vm.intern(vm.toString(list->get(i))));
        options.assign(names.size(), 0);
        if (Avm2ArrayObject* opts = asArray(o)) {
            if (opts->length() == names.size()) {
                for (uint32_t i = 0; i < names.size(); ++i)
                    options[i] = vm.toInt32(opts->get(i));
                flags = options.empty() ? 0 : options[0];
            }
        } else {
            flags = vm.toInt32(o);
            options.assign(names.size(), flags);
        }
    }
    uint32_t length = lengthOf(vm, self);
    if (length >= 0x10000000u || names.empty())
        return self;
    auto field = [&](const Avm2Value& v, Avm2String* name) { return v.isObject() ? vm.getPublic(v, name) : Avm2Value(); };
    Sorter s;
    std::vector<Avm2Value> values;
    uint32_t defined, present;
    if (names.size() == 1) {
        // One field: its values are read first and sorted as plain values;
        // what is no object goes with the undefined ones.
        int32_t opt = options[0];
        s.keys.resize(length);
        partition(vm, self, s, values, length, [&](uint32_t i, const Avm2Value& v) {
            if (!v.isObject())
                return false;
            s.keys[i] = field(v, names[0]);
            return true;
        }, defined, present);
        s.descending = opt & Descending;
        if (opt & Numeric)
            s.cmp = [&vm](const Avm2Value& a, const Avm2Value& b) { return compareNumbers(vm, a, b); };
        else
            s.cmp = [&vm, opt](const Avm2Value& a, const Avm2Value& b) { return compareStrings(vm, a, b, opt & CaseInsensitive); };
        return finish(vm, self, s, values, length, defined, present, flags);
    }
    partition(vm, self, s, values, length, [](uint32_t, const Avm2Value& v) { return !v.isUndefined(); }, defined, present);
    s.keys = values;
    s.cmp = [&](const Avm2Value& a, const Avm2Value& b) {
        // Objects before other values; field by field, undefined after defined.
        if (!a.isObject() || !b.isObject()) {
            int r = b.isObject() ? 1 : a.isObject() ? -1 : 0;
            return (flags & Descending) ? -r : r;
        }
        int r = 0;
        int32_t opt = flags;
        for (size_t k = 0; k < names.size() && r == 0; ++k) {
            opt = options[k];
            Avm2Value x = field(a, names[k]), y = field(b, names[k]);
            bool dx = !x.isUndefined(), dy = !y.isUndefined();
            if (!dx || !dy)
                r = dy ? 1 : dx ? -1 : 0;
            else if (opt & Numeric) {
                double l = vm.toNumber(x), m = vm.toNumber(y);
                r = std::isnan(l) && std::isnan(m) ? 0 : std::isnan(l) ? 1 : std::isnan(m) ? -1 : l < m ? -1 : l > m ? 1 : 0;
            } else
                r = compareStrings(vm, x, y, opt & CaseInsensitive);
        }
        return (opt & Descending) ? -r : r;
    };
    return finish(vm, self, s, values, length, defined, present, flags);
}

}  // namespace player
