#pragma once
// A small builder of ABC files for the ActionScript 3 engine's tests: pools
// with de-duplication, methods with bodies written instruction by
// instruction (labels resolved at the end), classes, scripts; and movies
// wrapping the file (FileAttributes with the AS3 flag, DoABC, SymbolClass).

#include "tools/SwfWriter.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace avm2test {

using Bytes = std::vector<uint8_t>;

inline void u30(Bytes& b, uint32_t v)
{
    do {
        uint8_t byte = v & 0x7F;
        v >>= 7;
        if (v)
            byte |= 0x80;
        b.push_back(byte);
    } while (v);
}

inline void s32(Bytes& b, int32_t v)
{
    // The 32 bits in 7-bit groups, as the ABC format stores signed integers
    // (a negative number takes five bytes).
    uint32_t u = static_cast<uint32_t>(v);
    do {
        uint8_t byte = u & 0x7F;
        u >>= 7;
        if (u)
            byte |= 0x80;
        b.push_back(byte);
    } while (u);
}

/// Instruction bytes of one method body.
class Code {
public:
    Code& op(uint8_t o)
    {
        bytes.push_back(o);
        return *this;
    }
    Code& op(uint8_t o, uint32_t a)
    {
        bytes.push_back(o);
        u30(bytes, a);
        return *this;
    }
    Code& op(uint8_t o, uint32_t a, uint32_t b)
    {
        bytes.push_back(o);
        u30(bytes, a);
        u30(bytes, b);
        return *this;
    }
    Code& raw(std::initializer_list<uint8_t> b)
    {
        bytes.insert(bytes.end(), b);
        return *this;
    }
    Code& pushbyte(int8_t v)
    {
        bytes.push_back(0x24);
        bytes.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    /// A branch (jump, iftrue, iflt ...) to a label placed before or after.
    Code& branch(uint8_t o, const std::string& label)
    {
        bytes.push_back(o);
        fixups.push_back({ bytes.size(), label });
        bytes.insert(bytes.end(), { 0, 0, 0 });
        return *this;
    }
    Code& label(const std::string& name)
    {
        labels[name] = bytes.size();
        return *this;
    }
    /// The bytes with branch offsets filled in.
    Bytes finish() const
    {
        Bytes out = bytes;
        for (const auto& [at, name] : fixups) {
            int32_t rel = static_cast<int32_t>(labels.at(name)) - static_cast<int32_t>(at + 3);
            out[at] = rel & 0xFF;
            out[at + 1] = (rel >> 8) & 0xFF;
            out[at + 2] = (rel >> 16) & 0xFF;
        }
        return out;
    }
    size_t size() const { return bytes.size(); }

    Bytes bytes;
    std::vector<std::pair<size_t, std::string>> fixups;
    std::map<std::string, size_t> labels;
};

/// A trait of a script, class or instance.
struct Trait {
    uint32_t name = 0;  // multiname (a QName)
    uint8_t kind = 0;   // 0 slot, 1 method, 2 getter, 3 setter, 4 class, 5 function, 6 const
    uint32_t slotId = 0;
    uint32_t type = 0;
    uint32_t index = 0;  // method or class index; for slots a constant index
    uint8_t valueKind = 0;
    uint8_t attrs = 0;
};

struct Exception {
    uint32_t from, to, target, type, var;
};

struct Body {
    uint32_t maxStack = 16, locals = 8, initScope = 0, maxScope = 8;
    Code code;
    std::vector<Exception> exceptions;
    std::vector<Trait> traits;
};

class Abc {
public:
    Abc()
    {
        strings_.push_back("");
        nsBytes_.emplace_back();
        nssetBytes_.emplace_back();
        mnBytes_.emplace_back();
        ints_.push_back(0);
        doubles_.push_back(0);
    }

    uint32_t str(const std::string& s)
    {
        for (size_t i = 1; i < strings_.size(); ++i)
            if (strings_[i] == s)
                return static_cast<uint32_t>(i);
        strings_.push_back(s);
        return static_cast<uint32_t>(strings_.size() - 1);
    }
    uint32_t ns(uint8_t kind, const std::string& uri) { return pooled(nsBytes_, { kind }, str(uri)); }
    uint32_t pkg(const std::string& uri = "") { return ns(0x16, uri); }
    uint32_t nsset(const std::vector<uint32_t>& set)
    {
        Bytes b;
        u30(b, static_cast<uint32_t>(set.size()));
        for (uint32_t n : set)
            u30(b, n);
        return pooled(nssetBytes_, b);
    }
    uint32_t qname(uint32_t ns, const std::string& name)
    {
        Bytes b { 0x07 };
        u30(b, ns);
        u30(b, str(name));
        return pooled(mnBytes_, b);
    }
    /// A public name (package namespace "").
    uint32_t pub(const std::string& name) { return qname(pkg(""), name); }
    uint32_t multiname(const std::string& name, uint32_t set)
    {
        Bytes b { 0x09 };
        u30(b, str(name));
        u30(b, set);
        return pooled(mnBytes_, b);
    }
    /// A name taken from the stack, looked up in a namespace set (a[i]).
    uint32_t multinameL(uint32_t set)
    {
        Bytes b { 0x1B };
        u30(b, set);
        return pooled(mnBytes_, b);
    }
    uint32_t intConst(int32_t v)
    {
        for (size_t i = 1; i < ints_.size(); ++i)
            if (ints_[i] == v)
                return static_cast<uint32_t>(i);
        ints_.push_back(v);
        return static_cast<uint32_t>(ints_.size() - 1);
    }
    uint32_t doubleConst(double v)
    {
        for (size_t i = 1; i < doubles_.size(); ++i)
            if (std::memcmp(&doubles_[i], &v, 8) == 0)
                return static_cast<uint32_t>(i);
        doubles_.push_back(v);
        return static_cast<uint32_t>(doubles_.size() - 1);
    }

    /// A method; returns its index. `optional` are (constant index, kind) defaults of the last parameters.
    uint32_t method(const std::vector<uint32_t>& paramTypes, uint8_t flags, Body body,
                    std::vector<std::pair<uint32_t, uint8_t>> optional = {}, const std::string& name = "")
    {
        Bytes b;
        u30(b, static_cast<uint32_t>(paramTypes.size()));
        u30(b, 0);
        for (uint32_t t : paramTypes)
            u30(b, t);
        u30(b, name.empty() ? 0 : str(name));
        if (!optional.empty())
            flags |= 0x08;
        b.push_back(flags);
        if (!optional.empty()) {
            u30(b, static_cast<uint32_t>(optional.size()));
            for (auto& [i, k] : optional) {
                u30(b, i);
                b.push_back(k);
            }
        }
        methods_.push_back(b);
        uint32_t index = static_cast<uint32_t>(methods_.size() - 1);
        bodies_.push_back({ index, std::move(body) });
        return index;
    }
    /// One more body for a method that has one (a damaged file).
    void extraBody(uint32_t method, Body body) { bodies_.push_back({ method, std::move(body) }); }
    /// A method without a body (an interface's declaration).
    uint32_t declaration(uint32_t params)
    {
        Bytes b;
        u30(b, params);
        u30(b, 0);
        for (uint32_t i = 0; i < params; ++i)
            u30(b, 0);
        u30(b, 0);
        b.push_back(0);
        methods_.push_back(b);
        return static_cast<uint32_t>(methods_.size() - 1);
    }
    /// A class; returns its index. flags: 1 sealed, 2 final, 4 interface, 8 protected namespace.
    uint32_t klass(uint32_t name, uint32_t super, uint8_t flags, uint32_t iinit, std::vector<Trait> itraits,
                   uint32_t cinit, std::vector<Trait> ctraits, std::vector<uint32_t> interfaces = {},
                   uint32_t protectedNs = 0)
    {
        Bytes in;
        u30(in, name);
        u30(in, super);
        if (protectedNs)
            flags |= 0x08;
        in.push_back(flags);
        if (protectedNs)
            u30(in, protectedNs);
        u30(in, static_cast<uint32_t>(interfaces.size()));
        for (uint32_t i : interfaces)
            u30(in, i);
        u30(in, iinit);
        writeTraits(in, itraits);
        instances_.push_back(in);
        Bytes cl;
        u30(cl, cinit);
        writeTraits(cl, ctraits);
        classes_.push_back(cl);
        return static_cast<uint32_t>(instances_.size() - 1);
    }
    void script(uint32_t init, std::vector<Trait> traits)
    {
        Bytes b;
        u30(b, init);
        writeTraits(b, traits);
        scripts_.push_back(b);
    }

    Bytes finish() const
    {
        Bytes out { 0x10, 0x00, 0x2E, 0x00 };
        u30(out, static_cast<uint32_t>(ints_.size()));
        for (size_t i = 1; i < ints_.size(); ++i)
            s32(out, ints_[i]);
        u30(out, 0);
        u30(out, static_cast<uint32_t>(doubles_.size()));
        for (size_t i = 1; i < doubles_.size(); ++i) {
            uint8_t d[8];
            std::memcpy(d, &doubles_[i], 8);
            out.insert(out.end(), d, d + 8);
        }
        u30(out, static_cast<uint32_t>(strings_.size()));
        for (size_t i = 1; i < strings_.size(); ++i) {
            u30(out, static_cast<uint32_t>(strings_[i].size()));
            out.insert(out.end(), strings_[i].begin(), strings_[i].end());
        }
        for (const auto* pool : { &nsBytes_, &nssetBytes_, &mnBytes_ }) {
            u30(out, static_cast<uint32_t>(pool->size()));
            for (size_t i = 1; i < pool->size(); ++i)
                out.insert(out.end(), (*pool)[i].begin(), (*pool)[i].end());
        }
        u30(out, static_cast<uint32_t>(methods_.size()));
        for (const auto& m : methods_)
            out.insert(out.end(), m.begin(), m.end());
        u30(out, 0);  // metadata
        u30(out, static_cast<uint32_t>(instances_.size()));
        for (const auto& i : instances_)
            out.insert(out.end(), i.begin(), i.end());
        for (const auto& c : classes_)
            out.insert(out.end(), c.begin(), c.end());
        u30(out, static_cast<uint32_t>(scripts_.size()));
        for (const auto& s : scripts_)
            out.insert(out.end(), s.begin(), s.end());
        u30(out, static_cast<uint32_t>(bodies_.size()));
        for (const auto& [m, b] : bodies_) {
            u30(out, m);
            u30(out, b.maxStack);
            u30(out, b.locals);
            u30(out, b.initScope);
            u30(out, b.maxScope);
            Bytes code = b.code.finish();
            u30(out, static_cast<uint32_t>(code.size()));
            out.insert(out.end(), code.begin(), code.end());
            u30(out, static_cast<uint32_t>(b.exceptions.size()));
            for (const auto& e : b.exceptions) {
                u30(out, e.from);
                u30(out, e.to);
                u30(out, e.target);
                u30(out, e.type);
                u30(out, e.var);
            }
            writeTraits(out, b.traits);
        }
        return out;
    }

private:
    static uint32_t pooled(std::vector<Bytes>& pool, Bytes b, uint32_t extra)
    {
        u30(b, extra);
        return pooled(pool, b);
    }
    static uint32_t pooled(std::vector<Bytes>& pool, const Bytes& b)
    {
        for (size_t i = 1; i < pool.size(); ++i)
            if (pool[i] == b)
                return static_cast<uint32_t>(i);
        pool.push_back(b);
        return static_cast<uint32_t>(pool.size() - 1);
    }
    static void writeTraits(Bytes& out, const std::vector<Trait>& traits)
    {
        u30(out, static_cast<uint32_t>(traits.size()));
        for (const auto& t : traits) {
            u30(out, t.name);
            out.push_back(static_cast<uint8_t>(t.kind | (t.attrs << 4)));
            switch (t.kind) {
            case 0:
            case 6:
                u30(out, t.slotId);
                u30(out, t.type);
                u30(out, t.index);
                if (t.index)
                    out.push_back(t.valueKind);
                break;
            case 4:
            case 5:
                u30(out, t.slotId);
                u30(out, t.index);
                break;
            default:
                u30(out, 0);
                u30(out, t.index);
                break;
            }
        }
    }

    std::vector<std::string> strings_;
    std::vector<Bytes> nsBytes_, nssetBytes_, mnBytes_;
    std::vector<int32_t> ints_;
    std::vector<double> doubles_;
    std::vector<Bytes> methods_, instances_, classes_, scripts_;
    std::vector<std::pair<uint32_t, Body>> bodies_;
};

/// A movie marked as ActionScript 3 with one DoABC per frame and, when
/// `documentClass` is given, a SymbolClass naming the root's class.
inline Bytes movie(const std::vector<Bytes>& frames, const std::string& documentClass = {}, int version = 10)
{
    swfwriter::SwfWriter w(static_cast<uint8_t>(version), { 0, 2000, 0, 2000 }, 12);
    w.tag(69, Bytes { 0x08, 0, 0, 0 });
    for (size_t i = 0; i < frames.size(); ++i) {
        if (!frames[i].empty()) {
            // Lazy initialisation (as the authoring tools write it) when a document class starts the scripts.
            Bytes body { static_cast<uint8_t>(documentClass.empty() ? 0 : 1), 0, 0, 0 };
            body.insert(body.end(), { 'f', 'r', 'a', 'm', 'e', 0 });
            body.insert(body.end(), frames[i].begin(), frames[i].end());
            w.tag(82, body);
        }
        if (i == 0 && !documentClass.empty()) {
            Bytes sym { 1, 0, 0, 0 };
            sym.insert(sym.end(), documentClass.begin(), documentClass.end());
            sym.push_back(0);
            w.tag(76, sym);
        }
        w.showFrame();
    }
    w.end();
    return w.finish();
}

/// A file whose one script runs `body` as its initialiser (after pushing
/// the global object as scope); the script is the entry point.
inline Bytes scriptFile(const std::function<void(Abc&, Code&)>& body, uint32_t locals = 8)
{
    Abc a;
    Body b;
    b.locals = locals;
    b.code.op(0xD0).op(0x30);  // getlocal0, pushscope
    body(a, b.code);
    b.code.op(0x47);  // returnvoid
    uint32_t init = a.method({}, 0, std::move(b));
    a.script(init, {});
    return a.finish();
}

/// Code that traces the value on top of the stack: findpropstrict trace, swap, callpropvoid trace 1.
inline void traceTop(Abc& a, Code& c)
{
    uint32_t trace = a.pub("trace");
    c.op(0x5D, trace).op(0x2B).op(0x4F, trace, 1);
}

/// Code that traces a string.
inline void traceString(Abc& a, Code& c, const std::string& s)
{
    uint32_t trace = a.pub("trace");
    c.op(0x5D, trace).op(0x2C, a.str(s)).op(0x4F, trace, 1);
}

}  // namespace avm2test
