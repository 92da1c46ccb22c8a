#include "player/avm2/Avm2AbcFile.h"

#include "player/avm2/Avm2Utf.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace player {

bool Avm2AbcMultiname::isAttribute() const
{
    return kind == abc::QNameA || kind == abc::RTQNameA || kind == abc::RTQNameLA || kind == abc::MultinameA
        || kind == abc::MultinameLA;
}

namespace {

/// Bounds-checked reader of the ABC encodings; any fault is sticky.
class AbcReader {
public:
    AbcReader(const uint8_t* d, size_t n) : d_(d), n_(n) { }

    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    void fail(const std::string& why)
    {
        if (error_.empty())
            error_ = why;
    }
    size_t remaining() const { return n_ - p_; }

    uint8_t u8()
    {
        if (p_ >= n_) {
            fail("truncated");
            return 0;
        }
        return d_[p_++];
    }
    uint16_t u16()
    {
        uint16_t lo = u8();
        return static_cast<uint16_t>(lo | (u8() << 8));
    }
    uint32_t u32()
    {
        uint32_t v = 0;
        for (int shift = 0; shift < 35; shift += 7) {
            uint8_t b = u8();
            v |= static_cast<uint32_t>(b & 0x7F) << shift;
            if (!(b & 0x80))
                break;
        }
        return v;
    }
    uint32_t u30() { return u32() & 0x3FFFFFFF; }
    /// A signed integer is the 32 bits of the same encoding (negative numbers take five bytes).
    int32_t s32() { return static_cast<int32_t>(u32()); }
    double d64()
    {
        if (remaining() < 8) {
            fail("truncated");
            p_ = n_;
            return 0;
        }
        uint64_t bits = 0;
        for (int i = 0; i < 8; ++i)
            bits |= static_cast<uint64_t>(d_[p_ + i]) << (8 * i);
        p_ += 8;
        double v;
        std::memcpy(&v, &bits, 8);
        return v;
    }
    /// A count of entries that take at least one byte each: never more than the bytes left.
    uint32_t count()
    {
        uint32_t c = u30();
        if (c > remaining()) {
            fail("count beyond the end of the file");
            return 0;
        }
        return c;
    }
    const uint8_t* bytes(size_t len)
    {
        if (len > remaining()) {
            fail("truncated");
            p_ = n_;
            return nullptr;
        }
        const uint8_t* at = d_ + p_;
        p_ += len;
        return at;
    }

private:
    const uint8_t* d_;
    size_t n_;
    size_t p_ = 0;
    std::string error_;
};

class FileReader {
public:
    FileReader(const uint8_t* d, size_t n, Avm2AbcFile& f) : r_(d, n), f_(f) { }

    bool run();
    std::string error() const { return r_.error(); }

private:
    bool check(bool ok, const char* why)
    {
        if (!ok)
            r_.fail(why);
        return ok;
    }
    uint32_t stringIndex()
    {
        uint32_t i = r_.u30();
        check(i < f_.strings.size(), "string index out of range");
        return i;
    }
    uint32_t multinameIndex()
    {
        uint32_t i = r_.u30();
        check(i < f_.multinames.size(), "multiname index out of range");
        return i;
    }
    uint32_t methodIndex()
    {
        uint32_t i = r_.u30();
        check(i < f_.methods.size(), "method index out of range");
        return i;
    }
    bool constantOk(const Avm2AbcConstant& c);
    void pools();
    void readMethods();
    void readMetadata();
    void traits(std::vector<Avm2AbcTrait>& out);
    void readClasses();
    void readScripts();
    void readBodies();

    AbcReader r_;
    Avm2AbcFile& f_;
    uint32_t classCount_ = 0;
};

bool FileReader::constantOk(const Avm2AbcConstant& c)
{
    switch (c.kind) {
    case abc::Int:
        return check(c.index < f_.ints.size() && c.index != 0, "int constant out of range");
    case abc::UInt:
        return check(c.index < f_.uints.size() && c.index != 0, "uint constant out of range");
    case abc::Double:
        return check(c.index < f_.doubles.size() && c.index != 0, "double constant out of range");
    case abc::Utf8:
        return check(c.index < f_.strings.size(), "string constant out of range");
    case abc::True:
    case abc::False:
    case abc::Null:
    case abc::Undefined:
        return true;
    case abc::Namespace:
    case abc::PackageNamespace:
    case abc::PackageInternalNs:
    case abc::ProtectedNamespace:
    case abc::ExplicitNamespace:
    case abc::StaticProtectedNs:
    case abc::PrivateNs:
        return check(c.index < f_.namespaces.size() && c.index != 0, "namespace constant out of range");
    default:
        return check(false, "unknown constant kind");
    }
}

void FileReader::pools()
{
    uint32_t n = r_.count();
    f_.ints.assign(1, 0);
    for (uint32_t i = 1; i < n && !r_.failed(); ++i)
        f_.ints.push_back(r_.s32());
    n = r_.count();
    f_.uints.assign(1, 0);
    for (uint32_t i = 1; i < n && !r_.failed(); ++i)
        f_.uints.push_back(r_.u32());
    n = r_.count();
    f_.doubles.assign(1, std::numeric_limits<double>::quiet_NaN());
    for (uint32_t i = 1; i < n && !r_.failed(); ++i)
        f_.doubles.push_back(r_.d64());
    n = r_.count();
    f_.strings.assign(1, std::u16string());
    for (uint32_t i = 1; i < n && !r_.failed(); ++i) {
        uint32_t len = r_.u30();
        const uint8_t* s = r_.bytes(len);
        if (!s)
            break;
        f_.strings.push_back(avm2utf::fromUtf8(s, len));
    }
    n = r_.count();
    f_.namespaces.assign(1, Avm2AbcNamespace {});
    for (uint32_t i = 1; i < n && !r_.failed(); ++i) {
        Avm2AbcNamespace ns;
        ns.kind = r_.u8();
        ns.name = stringIndex();
        switch (ns.kind) {
        case abc::Namespace:
        case abc::PackageNamespace:
        case abc::PackageInternalNs:
        case abc::ProtectedNamespace:
        case abc::ExplicitNamespace:
        case abc::StaticProtectedNs:
        case abc::PrivateNs:
            break;
        default:
            check(false, "unknown namespace kind");
        }
        f_.namespaces.push_back(ns);
    }
    n = r_.count();
    f_.nsSets.assign(1, {});
    for (uint32_t i = 1; i < n && !r_.failed(); ++i) {
        uint32_t c = r_.count();
        std::vector<uint32_t> set;
        set.reserve(c);
        for (uint32_t j = 0; j < c && !r_.failed(); ++j) {
            uint32_t ns = r_.u30();
            check(ns != 0 && ns < f_.namespaces.size(), "namespace set entry out of range");
            set.push_back(ns);
        }
        f_.nsSets.push_back(std::move(set));
    }
    n = r_.count();
    f_.multinames.assign(1, Avm2AbcMultiname {});
    for (uint32_t i = 1; i < n && !r_.failed(); ++i) {
        Avm2AbcMultiname m;
        m.kind = r_.u8();
        switch (m.kind) {
        case abc::QName:
        case abc::QNameA:
            m.ns = r_.u30();
            check(m.ns < f_.namespaces.size(), "namespace index out of range");
            m.name = stringIndex();
            break;
        case abc::RTQName:
        case abc::RTQNameA:
            m.name = stringIndex();
            break;
        case abc::RTQNameL:
        case abc::RTQNameLA:
            break;
        case abc::Multiname:
        case abc::MultinameA:
            m.name = stringIndex();
            m.nsSet = r_.u30();
            check(m.nsSet != 0 && m.nsSet < f_.nsSets.size(), "namespace set index out of range");
            break;
        case abc::MultinameL:
        case abc::MultinameLA:
            m.nsSet = r_.u30();
            check(m.nsSet != 0 && m.nsSet < f_.nsSets.size(), "namespace set index out of range");
            break;
        case abc::TypeName: {
            m.typeBase = r_.u30();
            uint32_t c = r_.count();
            for (uint32_t j = 0; j < c && !r_.failed(); ++j)
                m.typeParams.push_back(r_.u30());
            break;
        }
        default:
            check(false, "unknown multiname kind");
        }
        f_.multinames.push_back(std::move(m));
    }
    // Type names may point forward in the pool: checked once it is complete.
    // The generic type is never itself a type name; parameters may be
    // (Vector.<Vector.<int>>), and whoever follows them bounds the depth.
    for (const auto& m : f_.multinames) {
        if (m.kind != abc::TypeName)
            continue;
        check(m.typeBase != 0 && m.typeBase < f_.multinames.size()
                && f_.multinames[m.typeBase].kind != abc::TypeName,
            "type name base out of range");
        for (uint32_t p : m.typeParams)
            check(p < f_.multinames.size(), "type parameter out of range");
    }
}

void FileReader::readMethods()
{
    uint32_t n = r_.count();
    f_.methods.resize(n);
    for (uint32_t i = 0; i < n && !r_.failed(); ++i) {
        Avm2AbcMethod& m = f_.methods[i];
        uint32_t params = r_.count();
        m.returnType = multinameIndex();
        m.paramTypes.reserve(params);
        for (uint32_t p = 0; p < params && !r_.failed(); ++p)
            m.paramTypes.push_back(multinameIndex());
        m.name = stringIndex();
        m.flags = r_.u8();
        if (m.flags & abc::HasOptional) {
            uint32_t c = r_.count();
            check(c <= params, "more optional parameters than parameters");
            for (uint32_t o = 0; o < c && !r_.failed(); ++o) {
                Avm2AbcConstant k;
                k.index = r_.u30();
                k.kind = r_.u8();
                // An index of 0 means "no value" for every kind but strings: undefined.
                if (k.index == 0 && k.kind != abc::Utf8)
                    k.kind = abc::Undefined;
                constantOk(k);
                m.optional.push_back(k);
            }
        }
        if (m.flags & abc::HasParamNames) {
            for (uint32_t p = 0; p < params && !r_.failed(); ++p)
                m.paramNames.push_back(stringIndex());
        }
    }
}

void FileReader::readMetadata()
{
    uint32_t n = r_.count();
    f_.metadata.resize(n);
    for (uint32_t i = 0; i < n && !r_.failed(); ++i) {
        Avm2AbcMetadata& md = f_.metadata[i];
        md.name = stringIndex();
        uint32_t c = r_.count();
        md.items.resize(c);
        for (uint32_t j = 0; j < c && !r_.failed(); ++j)
            md.items[j].first = stringIndex();
        for (uint32_t j = 0; j < c && !r_.failed(); ++j)
            md.items[j].second = stringIndex();
    }
}

void FileReader::traits(std::vector<Avm2AbcTrait>& out)
{
    uint32_t n = r_.count();
    out.resize(n);
    for (uint32_t i = 0; i < n && !r_.failed(); ++i) {
        Avm2AbcTrait& t = out[i];
        t.name = multinameIndex();
        if (!r_.failed())
            check(f_.multinames[t.name].kind == abc::QName, "trait name is not a qualified name");
        uint8_t kindByte = r_.u8();
        t.kind = kindByte & 0x0F;
        t.attrs = kindByte >> 4;
        switch (t.kind) {
        case abc::TraitSlot:
        case abc::TraitConst:
            t.slotId = r_.u30();
            t.typeName = multinameIndex();
            t.value.index = r_.u30();
            if (t.value.index != 0) {
                t.value.kind = r_.u8();
                constantOk(t.value);
            }
            break;
        case abc::TraitClass:
            t.slotId = r_.u30();
            t.index = r_.u30();
            check(t.index < classCount_, "class index out of range");
            break;
        case abc::TraitFunction:
            t.slotId = r_.u30();
            t.index = methodIndex();
            break;
        case abc::TraitMethod:
        case abc::TraitGetter:
        case abc::TraitSetter:
            t.dispId = r_.u30();
            t.index = methodIndex();
            break;
        default:
            check(false, "unknown trait kind");
        }
        if (t.attrs & abc::AttrMetadata) {
            uint32_t c = r_.count();
            for (uint32_t j = 0; j < c && !r_.failed(); ++j) {
                uint32_t md = r_.u30();
                check(md < f_.metadata.size(), "metadata index out of range");
                t.metadata.push_back(md);
            }
        }
    }
}

void FileReader::readClasses()
{
    classCount_ = r_.count();
    f_.instances.resize(classCount_);
    for (uint32_t i = 0; i < classCount_ && !r_.failed(); ++i) {
        Avm2AbcInstance& in = f_.instances[i];
        in.name = multinameIndex();
        if (!r_.failed())
            check(f_.multinames[in.name].kind == abc::QName, "class name is not a qualified name");
        in.superName = multinameIndex();
        in.flags = r_.u8();
        if (in.flags & abc::ClassProtectedNs) {
            in.protectedNs = r_.u30();
            check(in.protectedNs < f_.namespaces.size(), "namespace index out of range");
        }
        uint32_t c = r_.count();
        for (uint32_t j = 0; j < c && !r_.failed(); ++j) {
            uint32_t m = multinameIndex();
            check(m != 0, "interface name missing");
            in.interfaces.push_back(m);
        }
        in.iinit = methodIndex();
        traits(in.traits);
    }
    f_.classes.resize(classCount_);
    for (uint32_t i = 0; i < classCount_ && !r_.failed(); ++i) {
        f_.classes[i].cinit = methodIndex();
        traits(f_.classes[i].traits);
    }
}

void FileReader::readScripts()
{
    uint32_t n = r_.count();
    f_.scripts.resize(n);
    for (uint32_t i = 0; i < n && !r_.failed(); ++i) {
        f_.scripts[i].init = methodIndex();
        traits(f_.scripts[i].traits);
    }
}

void FileReader::readBodies()
{
    uint32_t n = r_.count();
    f_.bodies.resize(n);
    for (uint32_t i = 0; i < n && !r_.failed(); ++i) {
        Avm2AbcBody& b = f_.bodies[i];
        b.method = methodIndex();
        b.maxStack = r_.u30();
        b.localCount = r_.u30();
        b.initScopeDepth = r_.u30();
        b.maxScopeDepth = r_.u30();
        uint32_t len = r_.u30();
        const uint8_t* code = r_.bytes(len);
        if (!code)
            break;
        b.code.assign(code, code + len);
        uint32_t c = r_.count();
        b.exceptions.resize(c);
        for (uint32_t j = 0; j < c && !r_.failed(); ++j) {
            Avm2AbcException& e = b.exceptions[j];
            e.from = r_.u30();
            e.to = r_.u30();
            e.target = r_.u30();
            e.excType = multinameIndex();
            e.varName = multinameIndex();
        }
        traits(b.traits);
        if (r_.failed())
            break;
        if (!check(f_.methods[b.method].body < 0, "two bodies for one method"))
            break;
        f_.methods[b.method].body = static_cast<int>(i);
    }
}

bool FileReader::run()
{
    f_.minorVersion = r_.u16();
    f_.majorVersion = r_.u16();
    if (!check(f_.majorVersion == 46 || f_.majorVersion == 47, "unsupported version"))
        return false;
    pools();
    if (!r_.failed())
        readMethods();
    if (!r_.failed())
        readMetadata();
    if (!r_.failed())
        readClasses();
    if (!r_.failed())
        readScripts();
    if (!r_.failed())
        readBodies();
    return !r_.failed();
}

}  // namespace

std::unique_ptr<Avm2AbcFile> Avm2AbcFile::read(const uint8_t* data, size_t size, std::string& error)
{
    auto f = std::make_unique<Avm2AbcFile>();
    FileReader reader(data, size, *f);
    if (!reader.run()) {
        error = reader.error();
        return nullptr;
    }
    return f;
}

}  // namespace player
