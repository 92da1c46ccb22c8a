// Array.prototype: the list methods and sort with its option flags.
#include "player/avm1/Avm1Array.h"
#include "player/avm1/Avm1Builtins.h"
#include "player/avm1/Avm1Interpreter.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace player {

namespace {

constexpr int kCaseInsensitive = 1;
constexpr int kDescending = 2;
constexpr int kUniqueSort = 4;
constexpr int kReturnIndexedArray = 8;
constexpr int kNumeric = 16;

int32_t lengthOf(Avm1Interpreter& vm, Avm1Object* o)
{
    if (o->kind() == Avm1Kind::Array)
        return std::max(0, static_cast<Avm1Array*>(o)->length());
    double n = vm.toNumber(o->get(vm, "length"));
    return n > 0 && n < 0x7fffffff ? static_cast<int32_t>(n) : 0;
}

Avm1Value at(Avm1Interpreter& vm, Avm1Object* o, int32_t i)
{
    return o->get(vm, std::to_string(i));
}

void put(Avm1Interpreter& vm, Avm1Object* o, int32_t i, const Avm1Value& v)
{
    if (o->kind() == Avm1Kind::Array)
        static_cast<Avm1Array*>(o)->put(vm, i, v);
    else
        o->set(vm, std::to_string(i), v);
}

void setLength(Avm1Interpreter& vm, Avm1Object* o, int32_t n)
{
    if (o->kind() == Avm1Kind::Array)
        static_cast<Avm1Array*>(o)->setLength(vm, n);
    else
        o->set(vm, "length", Avm1Value(static_cast<double>(n)));
}

std::vector<Avm1Value> elements(Avm1Interpreter& vm, Avm1Object* o)
{
    std::vector<Avm1Value> out;
    int32_t n = lengthOf(vm, o);
    out.reserve(static_cast<size_t>(std::min(n, 1 << 20)));
    for (int32_t i = 0; i < n; ++i) {
        if ((i & 1023) == 1023)
            vm.checkBudget();
        out.push_back(at(vm, o, i));
    }
    return out;
}

void assign(Avm1Interpreter& vm, Avm1Object* o, const std::vector<Avm1Value>& items)
{
    int32_t old = lengthOf(vm, o);
    for (size_t i = 0; i < items.size(); ++i)
        put(vm, o, static_cast<int32_t>(i), items[i]);
    if (old > static_cast<int32_t>(items.size()) || o->kind() != Avm1Kind::Array)
        setLength(vm, o, static_cast<int32_t>(items.size()));
}

Avm1Value arrayConstruct(Avm1CallArgs& c)
{
    Avm1Array* a = c.vm.newArray();
    if (c.constructing)
        if (Avm1Object* self = c.thisObject())
            if (Avm1Object* p = self->proto())
                a->setProto(p);
    if (c.size() == 1 && c.arg(0).isNumber()) {
        a->setLength(c.vm, avm1::toInt32(c.arg(0).asNumber()));
    } else {
        for (size_t i = 0; i < c.size(); ++i)
            a->put(c.vm, static_cast<int32_t>(i), c.args[i]);
    }
    // super(...) from a class built on Array fills the instance itself.
    if (Avm1Object* self = c.thisObject();
        c.constructing && self && self->kind() != Avm1Kind::Array && self->proto() != c.vm.builtins().arrayProto) {
        int32_t n = a->length();
        for (int32_t i = 0; i < n && i < static_cast<int32_t>(c.size()); ++i)
            self->set(c.vm, std::to_string(i), a->at(c.vm, i));
        self->set(c.vm, "length", Avm1Value(static_cast<double>(n)));
    }
    return Avm1Value(a);
}

Avm1Value arrayPush(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    if (!o)
        return {};
    int32_t n = lengthOf(c.vm, o);
    for (auto& v : c.args)
        put(c.vm, o, n++, v);
    if (o->kind() != Avm1Kind::Array)
        setLength(c.vm, o, n);
    return Avm1Value(static_cast<double>(n));
}

Avm1Value arrayPop(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    if (!o)
        return {};
    int32_t n = lengthOf(c.vm, o);
    if (n == 0)
        return {};
    // An element turned into a getter/setter still gives back the value it held.
    std::string last = std::to_string(n - 1);
    Avm1Property* own = o->findOwn(last, true);
    Avm1Value v = own && own->isAccessor() ? own->value : at(c.vm, o, n - 1);
    o->remove(c.vm, last);
    setLength(c.vm, o, n - 1);
    return v;
}

// Drops elements 0 .. len-1 the way the player rewrites an array: properties
// that cannot be deleted keep their place, the others are created again later
// (which moves them in for..in order and clears their attributes).
void dropElements(Avm1Interpreter& vm, Avm1Object* o, int32_t len)
{
    for (int32_t i = 0; i < len; ++i) {
        if ((i & 1023) == 1023)
            vm.checkBudget();
        o->remove(vm, std::to_string(i));
    }
}

Avm1Value arrayShift(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    if (!o)
        return {};
    auto items = elements(c.vm, o);
    if (items.empty())
        return {};
    int32_t len = static_cast<int32_t>(items.size());
    dropElements(c.vm, o, len);
    for (int32_t i = 1; i < len; ++i)
        put(c.vm, o, i - 1, items[static_cast<size_t>(i)]);
    setLength(c.vm, o, len - 1);
    return items.front();
}

Avm1Value arrayUnshift(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    if (!o)
        return {};
    auto items = elements(c.vm, o);
    int32_t len = static_cast<int32_t>(items.size());
    int32_t n = static_cast<int32_t>(c.size());
    dropElements(c.vm, o, len);
    // The old elements move up from the last one down, then the new ones go in front.
    for (int32_t i = len - 1; i >= 0; --i)
        put(c.vm, o, i + n, items[static_cast<size_t>(i)]);
    for (int32_t i = 0; i < n; ++i)
        put(c.vm, o, i, c.args[static_cast<size_t>(i)]);
    setLength(c.vm, o, len + n);
    return Avm1Value(static_cast<double>(len + n));
}

int32_t relIndex(Avm1Interpreter& vm, const Avm1Value& v, int32_t len, int32_t dflt)
{
    if (v.isUndefined())
        return dflt;
    double d = vm.toNumber(v);
    if (std::isnan(d))
        d = 0;
    int64_t i = static_cast<int64_t>(d);
    if (i < 0)
        i += len;
    return static_cast<int32_t>(std::clamp<int64_t>(i, 0, len));
}

Avm1Value arraySlice(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    Avm1Array* out = c.vm.newArray();
    if (!o)
        return Avm1Value(out);
    int32_t len = lengthOf(c.vm, o);
    int32_t s = relIndex(c.vm, c.arg(0), len, 0);
    int32_t e = relIndex(c.vm, c.arg(1), len, len);
    for (int32_t i = s; i < e; ++i)
        out->push(c.vm, at(c.vm, o, i));
    return Avm1Value(out);
}

Avm1Value arraySplice(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    // An undefined start or count makes splice do nothing at all.
    if (!o || c.size() == 0 || c.arg(0).isUndefined() || (c.size() > 1 && c.arg(1).isUndefined()))
        return {};
    auto items = elements(c.vm, o);
    int32_t len = static_cast<int32_t>(items.size());
    int32_t s = relIndex(c.vm, c.arg(0), len, 0);
    int32_t count = len - s;
    if (c.size() > 1) {
        double d = c.vm.toNumber(c.arg(1));
        if (d < 0)  // a negative count also leaves the array alone
            return {};
        if (std::isnan(d))
            d = 0;
        count = static_cast<int32_t>(std::min<double>(d, len - s));
    }
    Avm1Array* removed = c.vm.newArray();
    for (int32_t i = 0; i < count; ++i)
        removed->push(c.vm, items[static_cast<size_t>(s + i)]);
    items.erase(items.begin() + s, items.begin() + s + count);
    for (size_t i = 2; i < c.size(); ++i)
        items.insert(items.begin() + s + static_cast<long>(i - 2), c.args[i]);
    for (int32_t i = static_cast<int32_t>(items.size()); i < len; ++i)
        o->remove(c.vm, std::to_string(i));
    assign(c.vm, o, items);
    return Avm1Value(removed);
}

Avm1Value arrayConcat(Avm1CallArgs& c)
{
    Avm1Array* out = c.vm.newArray();
    if (Avm1Object* o = c.thisObject())
        for (auto& v : elements(c.vm, o))
            out->push(c.vm, v);
    for (auto& a : c.args) {
        Avm1Object* ao = a.asObject();
        if (ao && ao->kind() == Avm1Kind::Array) {
            for (auto& v : elements(c.vm, ao))
                out->push(c.vm, v);
        } else {
            out->push(c.vm, a);
        }
    }
    return Avm1Value(out);
}

std::string joinWith(Avm1Interpreter& vm, Avm1Object* o, const std::string& sep)
{
    std::string out;
    int32_t n = lengthOf(vm, o);
    // Only real arrays hold elements; other objects join as undefined slots.
    bool isArray = o->kind() == Avm1Kind::Array;
    for (int32_t i = 0; i < n; ++i) {
        if (i)
            out += sep;
        if ((i & 1023) == 1023)
            vm.checkBudget();
        Avm1Value v = isArray ? at(vm, o, i) : Avm1Value();
        out += v.isUndefined() ? "undefined" : vm.toString(v);
        vm.checkStringLength(out.size());
    }
    return out;
}

Avm1Value arrayJoin(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    if (!o)
        return {};
    std::string sep = c.arg(0).isUndefined() ? std::string(",") : c.vm.toString(c.arg(0));
    return Avm1Value(joinWith(c.vm, o, sep));
}

Avm1Value arrayToString(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    if (!o)
        return {};
    return Avm1Value(joinWith(c.vm, o, ","));
}

Avm1Value arrayReverse(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    if (!o)
        return {};
    auto items = elements(c.vm, o);
    int32_t len = static_cast<int32_t>(items.size());
    // Pairs from the outside in: both ends are deleted, then written swapped.
    for (int32_t lo = 0, hi = len - 1; lo < hi; ++lo, --hi) {
        o->remove(c.vm, std::to_string(lo));
        o->remove(c.vm, std::to_string(hi));
        put(c.vm, o, lo, items[static_cast<size_t>(hi)]);
        put(c.vm, o, hi, items[static_cast<size_t>(lo)]);
    }
    return c.thisValue;
}

// The Flash Player's quicksort: the first element of a range is its pivot and
// is always the first argument of a comparison; from the left, elements the pivot
// comes after are passed, from the right, those it does not come after; the two
// found are swapped until the scans meet, then the pivot goes where the right
// scan stopped and the left part is sorted before the right one. Comparison
// functions see the same calls in the same order as there, and equal elements
// end up in the same order. `cmp` answers <0, 0 or >0; ranges wait on a list
// of their own, so no input runs deep.
template <class Compare>
void flashQuickSort(std::vector<size_t>& idx, Compare cmp)
{
    std::vector<std::pair<size_t, size_t>> ranges;
    if (idx.size() > 1)
        ranges.emplace_back(0, idx.size() - 1);
    while (!ranges.empty()) {
        const auto [lo, hi] = ranges.back();
        ranges.pop_back();
        if (lo >= hi)
            continue;
        const size_t pivot = idx[lo];
        size_t i = lo + 1, j = hi;
        while (true) {
            while (i < j && cmp(pivot, idx[i]) > 0)
                ++i;
            while (j > lo && cmp(pivot, idx[j]) <= 0)
                --j;
            if (i >= j)
                break;
            std::swap(idx[i], idx[j]);
        }
        std::swap(idx[lo], idx[j]);
        if (j + 1 < hi)
            ranges.emplace_back(j + 1, hi);
        if (j > lo + 1)
            ranges.emplace_back(lo, j - 1);
    }
}

// Three-way comparison of two values by the sort flags.
/// Text folded to lower case for case-insensitive sorting: ASCII, Latin-1,
/// Latin Extended-A, Greek and Cyrillic capitals, compared by UTF-16 unit.
std::u16string foldForSort(const std::string& s)
{
    std::u16string u = avm1::toUtf16(s);
    for (char16_t& ch : u) {
        if ((ch >= u'A' && ch <= u'Z') || (ch >= 0xC0 && ch <= 0xDE && ch != 0xD7) || (ch >= 0x391 && ch <= 0x3AB && ch != 0x3A2) ||
            (ch >= 0x410 && ch <= 0x42F))
            ch = static_cast<char16_t>(ch + 0x20);
        else if (ch >= 0x400 && ch <= 0x40F)
            ch = static_cast<char16_t>(ch + 0x50);
        else if (ch >= 0x100 && ch <= 0x17F && ch != 0x130 && ch != 0x131 && ch != 0x138 && ch != 0x149 && ch != 0x17F) {
            // Latin Extended-A pairs a capital with the small letter after it;
            // the run from U+0139 to U+0148 and from U+0179 pairs on odd capitals.
            bool oddCapitals = (ch >= 0x139 && ch <= 0x148) || ch >= 0x179;
            if ((ch & 1) == (oddCapitals ? 1 : 0))
                ch = static_cast<char16_t>(ch + 1);
        }
    }
    return u;
}

int compareByFlags(Avm1Interpreter& vm, const Avm1Value& a, const Avm1Value& b, int flags)
{
    // Numeric order holds between two numbers only; any other pair compares as text.
    if ((flags & kNumeric) && a.isNumber() && b.isNumber()) {
        const double x = a.asNumber(), y = b.asNumber();
        if (std::isnan(x) && std::isnan(y)) return 0;
        if (std::isnan(x)) return 1;
        if (std::isnan(y)) return -1;
        return x < y ? -1 : x > y ? 1 : 0;
    }
    std::string x = a.isUndefined() ? "undefined" : vm.toString(a);
    std::string y = b.isUndefined() ? "undefined" : vm.toString(b);
    if (flags & kCaseInsensitive) {
        std::u16string fx = foldForSort(x);
        std::u16string fy = foldForSort(y);
        return fx < fy ? -1 : fx > fy ? 1 : 0;
    }
    return x < y ? -1 : x > y ? 1 : 0;
}

Avm1Value sortCore(Avm1Interpreter& vm, Avm1Object* o, const std::vector<Avm1Value>& keys,
                   const std::vector<Avm1Value>& items, const std::function<int(size_t, size_t)>& cmp, int flags)
{
    (void)keys;
    std::vector<size_t> idx(items.size());
    for (size_t i = 0; i < idx.size(); ++i)
        idx[i] = i;
    bool descending = flags & kDescending;
    bool duplicate = false;
    flashQuickSort(idx, [&](size_t a, size_t b) {
        vm.checkBudget();
        int r = cmp(a, b);
        if (r == 0)
            duplicate = true;
        return descending ? -r : r;
    });
    if ((flags & kUniqueSort) && duplicate)
        return Avm1Value(0.0);
    if (flags & kReturnIndexedArray) {
        Avm1Array* out = vm.newArray();
        for (size_t i : idx)
            out->push(vm, Avm1Value(static_cast<double>(i)));
        return Avm1Value(out);
    }
    std::vector<Avm1Value> sorted;
    for (size_t i : idx)
        sorted.push_back(items[i]);
    assign(vm, o, sorted);
    return Avm1Value(o);
}

Avm1Value arraySort(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    if (!o)
        return {};
    // sort(compare, flags): a first argument that is a number (or an object that
    // is no function) stands for the flags unless a second one, not undefined, gives them.
    Avm1Value fn;
    int flags = 0;
    const bool hasCompare = c.size() > 0 && c.arg(0).asObject() && c.arg(0).asObject()->isCallable();
    if (hasCompare)
        fn = c.arg(0);
    else if (c.size() > 0 && !c.arg(0).isNumber() && !c.arg(0).isObject())
        return {};  // undefined, null, booleans and text sort nothing
    if (c.size() > 1 && !c.arg(1).isUndefined())
        flags = c.vm.toInt32(c.arg(1));
    else if (c.size() > 0 && !hasCompare)
        flags = c.vm.toInt32(c.arg(0));
    auto items = elements(c.vm, o);
    std::function<int(size_t, size_t)> cmp;
    if (fn.isObject()) {
        cmp = [&](size_t a, size_t b) {
            std::vector<Avm1Value> args{items[a], items[b]};
            double r = c.vm.toNumber(c.vm.call(fn, Avm1Value(), args));
            return r < 0 ? -1 : r > 0 ? 1 : 0;
        };
    } else {
        cmp = [&](size_t a, size_t b) { return compareByFlags(c.vm, items[a], items[b], flags); };
    }
    return sortCore(c.vm, o, items, items, cmp, flags);
}

Avm1Value arraySortOn(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    if (!o || c.size() == 0)
        return {};
    std::vector<std::string> fields;
    if (Avm1Object* list = c.arg(0).asObject(); list && list->kind() == Avm1Kind::Array) {
        for (auto& v : elements(c.vm, list))
            fields.push_back(c.vm.toString(v));
    } else {
        fields.push_back(c.vm.toString(c.arg(0)));
    }
    if (fields.empty())
        return Avm1Value(o);
    // One number of flags serves every field; a list of them must name one per
    // field or is not used at all. Unique and indexed results follow the first.
    std::vector<int> fieldFlags(fields.size(), 0);
    if (Avm1Object* flagList = c.arg(1).asObject(); flagList && flagList->kind() == Avm1Kind::Array) {
        auto fv = elements(c.vm, flagList);
        if (fv.size() == fields.size())
            for (size_t i = 0; i < fv.size(); ++i)
                fieldFlags[i] = c.vm.toInt32(fv[i]);
    } else if (c.size() > 1) {
        std::fill(fieldFlags.begin(), fieldFlags.end(), c.vm.toInt32(c.arg(1)));
    }
    const bool cs = c.vm.caseSensitive();
    // A field is read from the element itself: an own value, not one inherited or
    // behind a getter; an element that is no object sorts by its own value.
    auto fieldOf = [&](const Avm1Value& item, const std::string& name) -> Avm1Value {
        Avm1Object* e = item.asObject();
        if (!e)
            return item;
        const Avm1Kind k = e->kind();
        if (k == Avm1Kind::Clip || k == Avm1Kind::Button || k == Avm1Kind::TextField)
            return c.vm.getMember(item, name);
        Avm1Property* p = e->findOwn(name, cs);
        return p && !p->isAccessor() ? p->value : Avm1Value();
    };
    auto items = elements(c.vm, o);
    std::vector<std::vector<Avm1Value>> keys(items.size());
    for (size_t i = 0; i < items.size(); ++i)
        for (const std::string& f : fields)
            keys[i].push_back(fieldOf(items[i], f));
    auto cmp = [&](size_t a, size_t b) {
        for (size_t k = 0; k < fields.size(); ++k) {
            int r = compareByFlags(c.vm, keys[a][k], keys[b][k], fieldFlags[k]);
            if (fieldFlags[k] & kDescending)
                r = -r;
            if (r != 0)
                return r;
        }
        return 0;
    };
    return sortCore(c.vm, o, items, items, cmp, fieldFlags.front() & ~kDescending);
}

}  // namespace

void Avm1BuiltinsInstaller::installArray(Avm1Interpreter& vm)
{
    Avm1Object* proto = vm.make<Avm1Array>(vm.builtins().objectProto);
    vm.builtins().arrayProto = proto;
    Avm1Function* ctor = vm.defineClass(vm.global(), "Array", arrayConstruct, arrayConstruct, proto);
    vm.builtins().array = ctor;
    vm.defineMethod(proto, "push", arrayPush);
    vm.defineMethod(proto, "pop", arrayPop);
    vm.defineMethod(proto, "shift", arrayShift);
    vm.defineMethod(proto, "unshift", arrayUnshift);
    vm.defineMethod(proto, "slice", arraySlice);
    vm.defineMethod(proto, "splice", arraySplice);
    vm.defineMethod(proto, "concat", arrayConcat);
    vm.defineMethod(proto, "join", arrayJoin);
    vm.defineMethod(proto, "toString", arrayToString);
    vm.defineMethod(proto, "reverse", arrayReverse);
    vm.defineMethod(proto, "sort", arraySort);
    vm.defineMethod(proto, "sortOn", arraySortOn);
    uint32_t k = kAvm1DontEnum | kAvm1DontDelete | kAvm1ReadOnly;
    ctor->defineValue("CASEINSENSITIVE", Avm1Value(1.0), k);
    ctor->defineValue("DESCENDING", Avm1Value(2.0), k);
    ctor->defineValue("UNIQUESORT", Avm1Value(4.0), k);
    ctor->defineValue("RETURNINDEXEDARRAY", Avm1Value(8.0), k);
    ctor->defineValue("NUMERIC", Avm1Value(16.0), k);
}

}  // namespace player
