#include "player/avm1/Avm1Object.h"

#include "player/avm1/Avm1Interpreter.h"

namespace player {

namespace {
// Longest __proto__ chain walked; movies can build cycles.
constexpr int kMaxChain = 256;
// Objects with more own properties than this get name indexes.
constexpr size_t kIndexThreshold = 12;

// Getters and setters nest at most this deep; a deeper read gives undefined
// and a deeper assignment is dropped.
constexpr int kMaxAccessorDepth = 65;

struct AccessorGuard {
    explicit AccessorGuard(Avm1Interpreter& vm) : depth(vm.accessorDepth), entered(depth < kMaxAccessorDepth)
    {
        if (entered)
            ++depth;
    }
    ~AccessorGuard()
    {
        if (entered)
            --depth;
    }
    AccessorGuard(const AccessorGuard&) = delete;
    AccessorGuard& operator=(const AccessorGuard&) = delete;
    int& depth;
    bool entered;
};

// Getters and setters nest as deep as the player allows for each property
// record: one shared by objects through a prototype counts once, and a
// property deleted and made again starts afresh.
struct PropertyCallGuard {
    PropertyCallGuard(Avm1Interpreter& vm, Avm1Object* holder, Avm1Property* p, const std::string& name, bool cs)
        : holder(holder), name(name), cs(cs),
          // Watchers nesting to the limit leave no room for accessors either.
          entered(p->nesting < kMaxAccessorDepth && vm.accessorDepth < kMaxAccessorDepth)
    {
        if (entered)
            ++p->nesting;
    }
    ~PropertyCallGuard()
    {
        // The record may have moved or been replaced while the call ran.
        if (entered)
            if (Avm1Property* p = holder->findOwn(name, cs); p && p->nesting > 0)
                --p->nesting;
    }
    PropertyCallGuard(const PropertyCallGuard&) = delete;
    PropertyCallGuard& operator=(const PropertyCallGuard&) = delete;
    Avm1Object* holder;
    const std::string& name;
    bool cs;
    bool entered;
};

bool isProtoName(const std::string& name, bool caseSensitive)
{
    return caseSensitive ? name == "__proto__" : avm1::equalsIgnoreCase(name, "__proto__");
}
}  // namespace

void Avm1Tracer::mark(Avm1Object* o)
{
    if (o && !o->gcMarked) {
        o->gcMarked = true;
        pending.push_back(o);
    }
}

void Avm1Tracer::mark(const Avm1Value& v)
{
    mark(v.asObject());
}

void Avm1Object::trace(Avm1Tracer& t)
{
    t.mark(proto_);
    t.mark(primitive_);
    for (Avm1Object* i : interfaces_)
        t.mark(i);
    for (auto& w : watchers_) {
        t.mark(w.fn);
        t.mark(w.data);
    }
    for (auto& p : props_) {
        t.mark(p.value);
        t.mark(p.getter);
        t.mark(p.setter);
    }
}

bool Avm1Object::visibleInVersion(const Avm1Property& p, int version) const
{
    uint32_t f = p.flags;
    if (f < 0x80)
        return true;
    if ((f & kAvm1Version6) && version < 6) return false;
    if ((f & kAvm1OnlySwf6Hidden) && version == 6) return false;
    if ((f & kAvm1Version7) && version < 7) return false;
    if ((f & kAvm1Version8) && version < 8) return false;
    if ((f & kAvm1Version9) && version < 9) return false;
    if ((f & kAvm1Version10) && version < 10) return false;
    return true;
}

void Avm1Object::rebuildIndex()
{
    exact_.clear();
    folded_.clear();
    for (uint32_t i = 0; i < props_.size(); ++i) {
        exact_[props_[i].name] = i;
        folded_.emplace(avm1::foldCase(props_[i].name), i);
    }
    indexed_ = true;
}

Avm1Property* Avm1Object::findOwn(const std::string& name, bool caseSensitive)
{
    if (props_.size() <= kIndexThreshold) {
        if (caseSensitive) {
            for (auto& p : props_)
                if (p.name == name)
                    return &p;
        } else {
            for (auto& p : props_)
                if (avm1::equalsIgnoreCase(p.name, name))
                    return &p;
        }
        return nullptr;
    }
    if (!indexed_)
        rebuildIndex();
    if (caseSensitive) {
        auto it = exact_.find(name);
        return it == exact_.end() ? nullptr : &props_[it->second];
    }
    auto it = folded_.find(avm1::foldCase(name));
    return it == folded_.end() ? nullptr : &props_[it->second];
}

bool Avm1Object::tryGet(Avm1Interpreter& vm, const std::string& name, Avm1Value& out)
{
    bool cs = vm.caseSensitive();
    if (isProtoName(name, cs)) {
        if (!proto_) {
            // A primitive stored as __proto__ reads back as it was written.
            Avm1Property* p = findOwn("__proto__", true);
            if (!p)
                return false;
            out = p->value;
            return true;
        }
        out = Avm1Value(proto_);
        return true;
    }
    if (getSpecial(vm, name, out))
        return true;
    Avm1Object* o = this;
    for (int depth = 0; o && depth < kMaxChain; ++depth, o = o->proto_) {
        if (depth > 0 && o->kind() != Avm1Kind::Object && o->kind() != Avm1Kind::Function &&
            o->getSpecial(vm, name, out))
            return true;
        Avm1Property* p = o->findOwn(name, cs);
        if (!p || !visibleInVersion(*p, vm.activeSwfVersion())) {
            if (depth == 0 && getAfterOwn(vm, name, out))
                return true;
            continue;
        }
        if (p->isAccessor()) {
            if (!p->getter) {
                out = Avm1Value();
                return true;
            }
            PropertyCallGuard guard(vm, o, p, name, cs);
            if (!guard.entered) {
                // Too deep to run the getter: the slot reads as a plain value.
                out = p->value;
                return true;
            }
            Avm1Object* getter = p->getter;
            std::vector<Avm1Value> none;
            out = vm.call(Avm1Value(getter), Avm1Value(this), none);
            return true;
        }
        out = p->value;
        return true;
    }
    // A chain that never ends (a.__proto__ = a) stops the scripts of this run,
    // as in the player; read from outside a run, the member is simply missing.
    if (o) {
        if (vm.running())
            throw Avm1Abort{"prototype chain too long"};
        return false;
    }
    return false;
}

size_t Avm1Object::footprint() const
{
    // A name index entry costs about a hash node; texts count by capacity.
    constexpr size_t kIndexEntry = 64;
    size_t n = sizeof(*this) + props_.capacity() * sizeof(Avm1Property);
    for (const Avm1Property& p : props_) {
        n += p.name.capacity() + kIndexEntry;
        if (p.value.isString())
            n += p.value.asString().capacity();
    }
    return n;
}

Avm1Value Avm1Object::get(Avm1Interpreter& vm, const std::string& name)
{
    Avm1Value v;
    tryGet(vm, name, v);
    return v;
}

void Avm1Object::setWatcher(const std::string& name, Avm1Object* fn, const Avm1Value& data)
{
    for (auto& w : watchers_)
        if (w.name == name) {
            w.fn = fn;
            w.data = data;
            return;
        }
    watchers_.push_back(Watcher{name, fn, data});
}

bool Avm1Object::removeWatcher(const std::string& name)
{
    for (size_t i = 0; i < watchers_.size(); ++i)
        if (watchers_[i].name == name) {
            watchers_.erase(watchers_.begin() + static_cast<long>(i));
            return true;
        }
    return false;
}

void Avm1Object::set(Avm1Interpreter& vm, const std::string& name, const Avm1Value& valueIn)
{
    bool cs = vm.caseSensitive();
    // The player ignores assignments to the empty name.
    if (name.empty())
        return;
    Avm1Value value = valueIn;
    if (!watchers_.empty()) {
        for (size_t i = 0; i < watchers_.size(); ++i) {
            Watcher& w = watchers_[i];
            if (!(cs ? w.name == name : avm1::equalsIgnoreCase(w.name, name)))
                continue;
            // Flash 6 never re-enters a running watcher; later versions do, each
            // watcher as deep as getters and setters may nest, then assign directly.
            if (w.running && vm.swfVersion() < 7)
                continue;
            if (w.nesting >= kMaxAccessorDepth)
                break;
            // Running watchers also count against the getters and setters they reach.
            struct WatchDepth {
                Avm1Interpreter& vm;
                std::vector<Watcher>& list;
                size_t i;
                WatchDepth(Avm1Interpreter& v, std::vector<Watcher>& l, size_t k) : vm(v), list(l), i(k)
                {
                    ++vm.accessorDepth;
                    ++list[i].nesting;
                }
                ~WatchDepth()
                {
                    --vm.accessorDepth;
                    if (i < list.size() && list[i].nesting > 0)
                        --list[i].nesting;
                }
                WatchDepth(const WatchDepth&) = delete;
                WatchDepth& operator=(const WatchDepth&) = delete;
            } depth(vm, watchers_, i);
            // The old value is the stored one, found along the chain without
            // running getters (a property turned virtual keeps its last value).
            Avm1Value old;
            for (Avm1Object* o = this; o; o = o->proto_) {
                if (Avm1Property* p = o->findOwn(name, cs)) {
                    old = p->value;
                    break;
                }
            }
            std::vector<Avm1Value> args{Avm1Value(name), old, value, w.data};
            Avm1Object* fn = w.fn;
            w.running = true;
            try {
                value = vm.call(Avm1Value(fn), Avm1Value(this), args);
            } catch (const Avm1Thrown&) {
                // A watcher that throws leaves the property undefined.
                if (i < watchers_.size())
                    watchers_[i].running = false;
                if (Avm1Property* p = findOwn(name, cs)) {
                    if (!p->isAccessor() && !(p->flags & kAvm1ReadOnly))
                        p->value = Avm1Value();
                } else {
                    defineValue(name, Avm1Value());
                }
                throw;
            } catch (...) {
                if (i < watchers_.size())
                    watchers_[i].running = false;
                throw;
            }
            if (i < watchers_.size())
                watchers_[i].running = false;
            break;
        }
    }
    if (isProtoName(name, cs)) {
        proto_ = value.asObject();
        // A primitive is kept so that it reads back, but links no prototype.
        if (value.isObject() || value.isUndefined()) {
            if (Avm1Property* p = findOwn("__proto__", true)) {
                props_.erase(props_.begin() + (p - props_.data()));
                indexed_ = false;
            }
        } else {
            defineValue("__proto__", value, kAvm1DontEnum);
        }
        return;
    }
    if (setSpecial(vm, name, value))
        return;
    if (Avm1Property* p = findOwn(name, cs); p && visibleInVersion(*p, vm.activeSwfVersion())) {
        if (p->isAccessor()) {
            if (p->setter) {
                Avm1Object* setter = p->setter;
                std::vector<Avm1Value> args{value};
                PropertyCallGuard guard(vm, this, p, name, cs);
                if (guard.entered)
                    vm.call(Avm1Value(setter), Avm1Value(this), args);
                // The slot keeps the assigned value; it is what the property
                // reads as when getters nest too deep to run.
                if (Avm1Property* again = findOwn(name, cs); again && again->isAccessor())
                    again->value = value;
            }
            return;
        }
        if (p->flags & kAvm1ReadOnly)
            return;
        p->value = value;
        afterOwnSet(vm, name);
        return;
    }
    // A setter further up the chain takes the assignment.
    Avm1Object* o = proto_;
    for (int depth = 0; o && depth < kMaxChain; ++depth, o = o->proto_) {
        Avm1Property* p = o->findOwn(name, cs);
        if (p && p->isAccessor() && visibleInVersion(*p, vm.activeSwfVersion())) {
            if (p->setter) {
                Avm1Object* setter = p->setter;
                std::vector<Avm1Value> args{value};
                PropertyCallGuard guard(vm, o, p, name, cs);
                if (guard.entered)
                    vm.call(Avm1Value(setter), Avm1Value(this), args);
            }
            return;
        }
    }
    defineValue(name, value);
    afterOwnSet(vm, name);
}

bool Avm1Object::has(Avm1Interpreter& vm, const std::string& name)
{
    bool cs = vm.caseSensitive();
    if (isProtoName(name, cs))
        return proto_ != nullptr;
    Avm1Value dummy;
    if (getSpecial(vm, name, dummy))
        return true;
    Avm1Object* o = this;
    for (int depth = 0; o && depth < kMaxChain; ++depth, o = o->proto_) {
        Avm1Property* p = o->findOwn(name, cs);
        if (p && visibleInVersion(*p, vm.activeSwfVersion()))
            return true;
    }
    return false;
}

bool Avm1Object::hasOwn(Avm1Interpreter& vm, const std::string& name)
{
    bool cs = vm.caseSensitive();
    if (isProtoName(name, cs))
        return proto_ != nullptr;
    // Properties hidden from this version still count as own.
    if (findOwn(name, cs))
        return true;
    Avm1Value dummy;
    return getSpecial(vm, name, dummy);
}

bool Avm1Object::remove(Avm1Interpreter& vm, const std::string& name)
{
    bool cs = vm.caseSensitive();
    if (isProtoName(name, cs)) {
        if (!proto_)
            return false;
        proto_ = nullptr;
        return true;
    }
    Avm1Property* p = findOwn(name, cs);
    // Properties hidden from this version can still be deleted.
    if (!p || (p->flags & kAvm1DontDelete))
        return false;
    props_.erase(props_.begin() + (p - props_.data()));
    indexed_ = false;
    return true;
}

void Avm1Object::defineValue(const std::string& name, const Avm1Value& value, uint32_t flags)
{
    if (Avm1Property* p = findOwn(name, true)) {
        p->value = value;
        p->getter = p->setter = nullptr;
        p->flags = flags;
        return;
    }
    props_.push_back(Avm1Property{name, value, nullptr, nullptr, flags});
    if (indexed_) {
        uint32_t i = static_cast<uint32_t>(props_.size() - 1);
        exact_[name] = i;
        folded_.emplace(avm1::foldCase(name), i);
    }
}

void Avm1Object::defineAccessor(const std::string& name, Avm1Object* getter, Avm1Object* setter, uint32_t flags)
{
    if (Avm1Property* p = findOwn(name, true)) {
        // The stored value stays (watchers still report it as the old value).
        p->getter = getter;
        p->setter = setter;
        p->flags = flags;
        return;
    }
    props_.push_back(Avm1Property{name, Avm1Value(), getter, setter, flags});
    // The index grows with the new name, as for values: the built-in classes define
    // dozens of accessors in a row, and rebuilding it for each would cost every
    // movie's start thousands of allocations.
    if (indexed_) {
        uint32_t i = static_cast<uint32_t>(props_.size() - 1);
        exact_[name] = i;
        folded_.emplace(avm1::foldCase(name), i);
    }
}

void Avm1Object::enumerableNames(Avm1Interpreter&, std::vector<std::string>& out)
{
    for (auto it = props_.rbegin(); it != props_.rend(); ++it)
        if (!(it->flags & kAvm1DontEnum))  // for..in lists version-hidden names too
            out.push_back(it->name);
}

void Avm1Object::changeFlags(const std::string* name, uint32_t set, uint32_t clear, bool caseSensitive)
{
    for (auto& p : props_) {
        if (name && !(caseSensitive ? p.name == *name : avm1::equalsIgnoreCase(p.name, *name)))
            continue;
        p.flags = (p.flags & ~clear) | set;
    }
}

}  // namespace player
