// The numbered native function tables of the Flash Player: ASnative(table, index)
// hands out a built-in by number, ASSetNative and ASSetNativeAccessor put runs of
// numbered built-ins on an object, and ASnew tells a constructor call from a plain one.
#include "player/avm1/Avm1Builtins.h"
#include "player/avm1/Avm1Interpreter.h"

#include <cmath>
#include <string>
#include <vector>

namespace player {

namespace {

/// Name of a table slot in the registry object.
std::string slotName(int32_t table, int32_t index)
{
    return std::to_string(table) + ":" + std::to_string(index);
}

/// The registry an ASnative-family function was built with.
Avm1Object* registryOf(Avm1CallArgs& c)
{
    auto* self = static_cast<Avm1Function*>(c.callee);
    return self ? self->slot.asObject() : nullptr;
}

Avm1Value traceNative(Avm1CallArgs& c)
{
    const Avm1Value& v = c.arg(0);
    c.vm.emitTrace(v.isUndefined() ? std::string("undefined") : c.vm.toString(v));
    return {};
}

Avm1Value doNothing(Avm1CallArgs&)
{
    return {};
}

/// A slot past the end of the Math table still reads its two operands as numbers.
Avm1Value mathTableGap(Avm1CallArgs& c)
{
    for (size_t i = 0; i < 2 && i < c.size(); ++i)
        c.vm.toNumber(c.arg(i));
    return Avm1Value(std::nan(""));
}

Avm1Value asNew(Avm1CallArgs& c)
{
    return Avm1Value(c.vm.innermostCallConstructs());
}

constexpr int32_t kMathTable = 200;

/// A fresh function object for a table slot; undefined when the table is unknown.
Avm1Value nativeAt(Avm1Interpreter& vm, Avm1Object* registry, int32_t table, int32_t index)
{
    if (!registry)
        return {};
    Avm1Property* p = registry->findOwn(slotName(table, index), true);
    Avm1Object* found = p ? p->value.asObject() : nullptr;
    if (!found || found->kind() != Avm1Kind::Function) {
        if (!registry->findOwn(std::to_string(table), true))
            return {};
        return Avm1Value(vm.newNative(table == kMathTable ? mathTableGap : doNothing));
    }
    auto* original = static_cast<Avm1Function*>(found);
    Avm1Function* copy = vm.newNative(original->native(), original->nativeConstructor());
    copy->slot = original->slot;
    return Avm1Value(copy);
}

Avm1Value asNative(Avm1CallArgs& c)
{
    // Exactly a table and an index; anything else gives nothing.
    if (c.size() != 2)
        return {};
    int32_t table = c.vm.toInt32(c.arg(0));
    int32_t index = c.vm.toInt32(c.arg(1));
    return nativeAt(c.vm, registryOf(c), table, index);
}

/// One entry of a comma-separated name list: a leading version digit limits
/// the property to movies of that Flash version or later.
struct NativeName {
    std::string name;
    uint32_t versionFlag = 0;
};

NativeName parseNativeName(const std::string& item)
{
    NativeName out{item, 0};
    if (item.size() >= 2 && item[0] == '1' && item[1] == '0') {
        out.name = item.substr(2);
        out.versionFlag = kAvm1Version10;
    } else if (!item.empty() && (item[0] == '1' || (item[0] >= '6' && item[0] <= '9'))) {
        static constexpr uint32_t kFlags[] = {0, 0, 0, 0, 0, 0, kAvm1Version6, kAvm1Version7, kAvm1Version8,
                                              kAvm1Version9};
        out.versionFlag = kFlags[item[0] - '0'];
        out.name = item.substr(1);
    }
    return out;
}

std::vector<std::string> splitNames(const std::string& s)
{
    std::vector<std::string> out;
    size_t pos = 0;
    while (true) {
        size_t comma = s.find(',', pos);
        out.push_back(s.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos));
        if (comma == std::string::npos)
            break;
        pos = comma + 1;
    }
    return out;
}

/// Shared argument reading of ASSetNative and ASSetNativeAccessor; false when
/// the call lacks an object or a name list.
bool readSetNativeArgs(Avm1CallArgs& c, Avm1Object*& target, int32_t& table, std::vector<std::string>& names,
                       int32_t& first)
{
    target = c.arg(0).asObject();
    if (!target || c.size() < 3)
        return false;
    table = c.vm.toInt32(c.arg(1));
    names = splitNames(c.vm.toString(c.arg(2)));
    first = c.size() > 3 ? c.vm.toInt32(c.arg(3)) : 0;
    return true;
}

Avm1Value asSetNative(Avm1CallArgs& c)
{
    Avm1Object* target = nullptr;
    int32_t table = 0;
    int32_t index = 0;
    std::vector<std::string> names;
    if (!readSetNativeArgs(c, target, table, names, index))
        return {};
    Avm1Object* registry = registryOf(c);
    for (const std::string& item : names) {
        int32_t slot = index++;
        NativeName n = parseNativeName(item);
        if (n.name.empty())
            continue;
        Avm1Value fn = nativeAt(c.vm, registry, table, slot);
        if (fn.isUndefined())
            continue;
        // A property the object already has keeps its attributes.
        if (Avm1Property* p = target->findOwn(n.name, true); p && !p->isAccessor())
            p->value = fn;
        else
            target->defineValue(n.name, fn, n.versionFlag);
    }
    return {};
}

Avm1Value asSetNativeAccessor(Avm1CallArgs& c)
{
    Avm1Object* target = nullptr;
    int32_t table = 0;
    int32_t index = 0;
    std::vector<std::string> names;
    if (!readSetNativeArgs(c, target, table, names, index))
        return {};
    Avm1Object* registry = registryOf(c);
    for (const std::string& item : names) {
        // Each name takes two slots: the getter, then the setter.
        int32_t slot = index;
        index += 2;
        NativeName n = parseNativeName(item);
        if (n.name.empty())
            continue;
        Avm1Object* getter = nativeAt(c.vm, registry, table, slot).asObject();
        Avm1Object* setter = nativeAt(c.vm, registry, table, slot + 1).asObject();
        if (!getter && !setter)
            continue;
        target->defineAccessor(n.name, getter, setter, n.versionFlag);
    }
    return {};
}

/// Where a numbered built-in lives once the library is installed.
struct TableRun {
    int32_t table;
    int32_t first;
    const char* holder;  // dotted path from _global; "Date.prototype" and the like
    std::vector<const char*> names;
};

Avm1Object* walkPath(Avm1Interpreter& vm, const std::string& path)
{
    Avm1Object* o = vm.global();
    size_t pos = 0;
    while (o && pos <= path.size()) {
        size_t dot = path.find('.', pos);
        std::string part = path.substr(pos, dot == std::string::npos ? std::string::npos : dot - pos);
        Avm1Property* p = o->findOwn(part, true);
        o = p ? p->value.asObject() : nullptr;
        if (dot == std::string::npos)
            break;
        pos = dot + 1;
    }
    return o;
}

}  // namespace

void Avm1BuiltinsInstaller::installNativeTables(Avm1Interpreter& vm)
{
    // The registry is reachable only through the three functions below, so
    // scripts that replace a built-in do not change what its number gives.
    Avm1Object* registry = vm.make<Avm1Object>(nullptr);
    auto put = [&](int32_t table, int32_t index, Avm1Object* fn) {
        if (!fn || fn->kind() != Avm1Kind::Function)
            return;
        registry->defineValue(std::to_string(table), Avm1Value(true));
        registry->defineValue(slotName(table, index), Avm1Value(fn));
    };
    const TableRun runs[] = {
        {100, 0, "", {"escape", "unescape", "parseInt", "parseFloat"}},
        {100, 5, "", {"updateAfterEvent"}},
        {103, 0, "Date.prototype",
         {"getFullYear", "getYear", "getMonth", "getDate", "getDay", "getHours", "getMinutes", "getSeconds",
          "getMilliseconds", "setFullYear", "setMonth", "setDate", "setHours", "setMinutes", "setSeconds",
          "setMilliseconds", "getTime", "setTime", "getTimezoneOffset", "toString", "setYear"}},
        {103, 257, "Date", {"UTC"}},
        {kMathTable, 0, "Math",
         {"abs", "min", "max", "sin", "cos", "atan2", "tan", "exp", "log", "sqrt", "round", "random", "floor",
          "ceil", "atan", "asin", "acos", "pow"}},
    };
    for (const TableRun& run : runs) {
        Avm1Object* holder = run.holder[0] ? walkPath(vm, run.holder) : vm.global();
        if (!holder)
            continue;
        int32_t index = run.first;
        for (const char* name : run.names) {
            Avm1Property* p = holder->findOwn(name, true);
            put(run.table, index++, p ? p->value.asObject() : nullptr);
        }
    }
    put(100, 4, vm.newNative(traceNative));
    put(2, 0, vm.newNative(asNew));
    if (Avm1Property* date = vm.global()->findOwn("Date", true))
        put(103, 256, date->value.asObject());

    Avm1Object* g = vm.global();
    // The player builds its library with these tables through a global scratch
    // variable `o`, which it leaves behind as null.
    g->defineValue("o", Avm1Value::null());
    struct Entry {
        const char* name;
        Avm1NativeFn fn;
    };
    const Entry entries[] = {
        {"ASnative", asNative}, {"ASSetNative", asSetNative}, {"ASSetNativeAccessor", asSetNativeAccessor}};
    for (const Entry& e : entries) {
        Avm1Function* f = vm.defineMethod(g, e.name, e.fn);
        f->slot = Avm1Value(registry);
    }
}

}  // namespace player
