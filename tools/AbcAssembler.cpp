/*
 * Collects the parts of an ABC block, the bytecode container of ActionScript 3, and serialises
 * them. Constants, namespaces and names go into pools whose indices start at 1, while methods,
 * metadata, classes and scripts are numbered from 0. Callers build from the bottom up, since a
 * name refers to its string and namespace by index and a trait to its name and type, and indices
 * passed in are stored as given. finish() writes the sections in a fixed order without changing
 * the assembler, so more can be added and the block written again.
 */
#include "tools/AbcAssembler.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace swfwriter {

namespace {

// Finds `key` in `index` or appends `value` to `pool` under it; indices start at 1.
template <typename Pool, typename Index, typename Key, typename Value>
uint32_t intern(Pool& pool, Index& index, const Key& key, const Value& value)
{
    // The key is separate from the value because some values are looked up in another form, such
    // as doubles by their bits. The index is taken after the push: the first entry makes the size
    // 1 and gets index 1, and the same key later returns 1 again.
    auto it = index.find(key);
    if (it != index.end())
        return it->second;
    pool.push_back(value);
    const auto i = static_cast<uint32_t>(pool.size());
    index.emplace(key, i);
    return i;
}

// A pool's count: its entries plus the implicit entry 0; an empty pool is written as 0.
uint32_t poolCount(size_t entries)
{
    // Three entries are written as 4, and their indices are 1 to 3.
    return entries == 0 ? 0 : static_cast<uint32_t>(entries + 1);
}

}  // namespace

// `id` and `index` change meaning with the trait's kind: here they are the slot and the type's
// name, in method(), getter() and setter() the dispatch id and the method. writeTraits() can
// therefore write both without looking at the kind.
AbcTrait AbcTrait::slot(uint32_t name, uint32_t type, uint32_t slotId, AbcConstant value)
{
    AbcTrait t;
    t.name = name;
    t.kind = Slot;
    t.id = slotId;
    t.index = type;
    t.value = value;
    return t;
}

AbcTrait AbcTrait::constant(uint32_t name, uint32_t type, uint32_t slotId, AbcConstant value)
{
    AbcTrait t = slot(name, type, slotId, value);
    t.kind = Const;
    return t;
}

AbcTrait AbcTrait::method(uint32_t name, uint32_t method, uint32_t dispId, uint8_t attributes)
{
    AbcTrait t;
    t.name = name;
    t.kind = Method;
    t.id = dispId;
    t.index = method;
    t.attributes = attributes;
    return t;
}

AbcTrait AbcTrait::getter(uint32_t name, uint32_t method, uint32_t dispId, uint8_t attributes)
{
    // The parameter `method` hides the function of that name, so the call needs the class
    // qualifier.
    AbcTrait t = AbcTrait::method(name, method, dispId, attributes);
    t.kind = Getter;
    return t;
}

AbcTrait AbcTrait::setter(uint32_t name, uint32_t method, uint32_t dispId, uint8_t attributes)
{
    AbcTrait t = AbcTrait::method(name, method, dispId, attributes);
    t.kind = Setter;
    return t;
}

AbcTrait AbcTrait::classTrait(uint32_t name, uint32_t classIndex, uint32_t slotId)
{
    AbcTrait t;
    t.name = name;
    t.kind = Class;
    t.id = slotId;
    t.index = classIndex;
    return t;
}

AbcTrait AbcTrait::function(uint32_t name, uint32_t method, uint32_t slotId)
{
    AbcTrait t;
    t.name = name;
    t.kind = Function;
    t.id = slotId;
    t.index = method;
    return t;
}

void AbcAssembler::setVersion(uint16_t major, uint16_t minor)
{
    major_ = major;
    minor_ = minor;
}

uint32_t AbcAssembler::integer(int32_t value)
{
    // Signed and unsigned integers have separate pools, so the same number may have a different
    // index in each.
    return intern(ints_, intIndex_, value, value);
}

uint32_t AbcAssembler::uinteger(uint32_t value)
{
    return intern(uints_, uintIndex_, value, value);
}

uint32_t AbcAssembler::number(double value)
{
    // Keyed by bit pattern, because comparing doubles would merge 0.0 with -0.0 and would never
    // find a NaN again.
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return intern(doubles_, doubleIndex_, bits, value);
}

uint32_t AbcAssembler::string(std::string_view text)
{
    // The lookup uses the view directly; a std::string is built only for text that is new.
    auto it = stringIndex_.find(text);
    if (it != stringIndex_.end())
        return it->second;
    strings_.emplace_back(text);
    const auto i = static_cast<uint32_t>(strings_.size());
    stringIndex_.emplace(std::string(text), i);
    return i;
}

uint32_t AbcAssembler::ns(AbcNs kind, std::string_view uri)
{
    // The string is interned first because the namespace entry stores its index. The kind is part
    // of the key, so one URI used with two kinds gives two entries.
    const uint32_t name = string(uri);
    return intern(namespaces_, nsIndex_, std::make_pair(static_cast<uint8_t>(kind), name), std::make_pair(kind, name));
}

uint32_t AbcAssembler::uniqueNamespace(AbcNs kind, std::string_view uri)
{
    const uint32_t name = string(uri);
    // Deliberately bypasses nsIndex_: two calls with the same arguments give two namespaces, and a
    // later ns() with those arguments does not return either of them. The pool can thus hold
    // entries the index does not know.
    namespaces_.emplace_back(kind, name);
    return static_cast<uint32_t>(namespaces_.size());
}

// The order of the members counts: {1, 2} and {2, 1} become two sets.
uint32_t AbcAssembler::nsSet(const std::vector<uint32_t>& namespaces)
{
    return intern(nsSets_, nsSetIndex_, namespaces, namespaces);
}

uint32_t AbcAssembler::multiname(const AbcMultiname& name)
{
    // Only the fields of the entry's kind are written, so only those tell entries apart.
    AbcMultiname m;
    // Fields left out below keep their defaults. A QName that arrives with a stray nsSet of 3
    // therefore gets the same index as one without it. A field used by a new kind has to be copied
    // here and written in writePools().
    m.kind = name.kind;
    switch (name.kind) {
    case AbcNameKind::QName:
    case AbcNameKind::QNameA:
        m.ns = name.ns;
        m.name = name.name;
        break;
    case AbcNameKind::RTQName:
    case AbcNameKind::RTQNameA:
        m.name = name.name;
        break;
    case AbcNameKind::RTQNameL:
    case AbcNameKind::RTQNameLA:
        break;
    case AbcNameKind::Multiname:
    case AbcNameKind::MultinameA:
        m.name = name.name;
        m.nsSet = name.nsSet;
        break;
    case AbcNameKind::MultinameL:
    case AbcNameKind::MultinameLA:
        m.nsSet = name.nsSet;
        break;
    case AbcNameKind::TypeName:
        m.base = name.base;
        m.params = name.params;
        break;
    }
    const NameKey key { static_cast<uint8_t>(m.kind), m.ns, m.name, m.nsSet, m.base, m.params };
    return intern(names_, nameIndex_, key, m);
}

uint32_t AbcAssembler::qname(uint32_t nsIndex, std::string_view name)
{
    return multiname(AbcMultiname { AbcNameKind::QName, nsIndex, string(name) });
}

uint32_t AbcAssembler::qnameA(uint32_t nsIndex, std::string_view name)
{
    return multiname(AbcMultiname { AbcNameKind::QNameA, nsIndex, string(name) });
}

uint32_t AbcAssembler::qname(std::string_view qualified)
{
    // Splits at the last separator: "a.b::C" gives the package "a.b" and the name "C".
    const size_t sep = qualified.rfind("::");
    if (sep == std::string_view::npos)
        return qname(packageNs(""), qualified);
    return qname(packageNs(qualified.substr(0, sep)), qualified.substr(sep + 2));
}

uint32_t AbcAssembler::rtqname(std::string_view name)
{
    return multiname(AbcMultiname { AbcNameKind::RTQName, 0, string(name) });
}

uint32_t AbcAssembler::rtqnameA(std::string_view name)
{
    return multiname(AbcMultiname { AbcNameKind::RTQNameA, 0, string(name) });
}

uint32_t AbcAssembler::rtqnameL()
{
    return multiname(AbcMultiname { AbcNameKind::RTQNameL });
}

uint32_t AbcAssembler::rtqnameLA()
{
    return multiname(AbcMultiname { AbcNameKind::RTQNameLA });
}

uint32_t AbcAssembler::multiname(std::string_view name, uint32_t set)
{
    return multiname(AbcMultiname { AbcNameKind::Multiname, 0, string(name), set });
}

uint32_t AbcAssembler::multinameA(std::string_view name, uint32_t set)
{
    return multiname(AbcMultiname { AbcNameKind::MultinameA, 0, string(name), set });
}

uint32_t AbcAssembler::multinameL(uint32_t set)
{
    // The initialisers are positional: kind, namespace, name, namespace set, base, parameters. The
    // zeros only fill places this kind does not use.
    return multiname(AbcMultiname { AbcNameKind::MultinameL, 0, 0, set });
}

uint32_t AbcAssembler::multinameLA(uint32_t set)
{
    return multiname(AbcMultiname { AbcNameKind::MultinameLA, 0, 0, set });
}

// For a type such as Vector.<int>, `base` is the name index of Vector and `params` holds that of
// int.
uint32_t AbcAssembler::typeName(uint32_t base, const std::vector<uint32_t>& params)
{
    return multiname(AbcMultiname { AbcNameKind::TypeName, 0, 0, 0, base, params });
}

AbcConstant AbcAssembler::namespaceValue(uint32_t nsIndex) const
{
    // The constant's kind comes from the namespace entry itself. Index 0 or one beyond the pool
    // has no entry to ask, so it gets the general kind and keeps its number.
    if (nsIndex == 0 || nsIndex > namespaces_.size())
        return { abcconst::Namespace, nsIndex };
    return { static_cast<uint8_t>(namespaces_[nsIndex - 1].first), nsIndex };
}

uint32_t AbcAssembler::method(const AbcMethodInfo& info)
{
    // Methods are not merged: two equal infos are two methods, each free to have its own body.
    methods_.push_back(info);
    return static_cast<uint32_t>(methods_.size() - 1);
}

uint32_t AbcAssembler::method(const AbcMethodInfo& info, const AbcCode& code, const AbcBodyOptions& options)
{
    // Registered first, so that body() can find the parameters when it counts the locals.
    const uint32_t index = method(info);
    body(index, code, options);
    return index;
}

void AbcAssembler::body(uint32_t methodIndex, const AbcCode& code, const AbcBodyOptions& options)
{
    AbcCode::Assembled a = code.assemble();
    Body b;
    b.method = methodIndex;
    // This and the other limits below are worked out from the code unless the caller gives a
    // value, which then wins even if it is smaller.
    b.maxStack = options.maxStack.value_or(a.maxStack);
    // Locals: `this`, the parameters and the rest array or arguments object come first.
    uint32_t locals = 1;
    // Without a registered method the count stays at 1, so the method has to be added before its
    // body.
    if (const AbcMethodInfo* m = methodInfo(methodIndex)) {
        locals += static_cast<uint32_t>(m->params.size());
        // One extra local, even when both flags are set.
        if (m->flags & (abcmethod::NeedRest | abcmethod::NeedArguments))
            ++locals;
    }
    // Two parameters and a rest array need 1 + 2 + 1 = 4 locals. If the code uses 6 registers, the
    // count is 6.
    b.localCount = options.localCount.value_or(std::max(locals, a.registers));
    b.initScopeDepth = options.initScopeDepth;
    // The depth measured in the code starts from 0, so the depth at entry is added: entering at 3
    // and pushing 2 gives 5.
    b.maxScopeDepth = options.maxScopeDepth.value_or(options.initScopeDepth + a.scopeDepth);
    b.code = std::move(a.code);
    b.exceptions = std::move(a.exceptions);
    b.traits = options.traits;
    bodies_.push_back(std::move(b));
}

uint32_t AbcAssembler::metadata(std::string_view name, const std::vector<std::pair<std::string, std::string>>& items)
{
    Metadata m;
    m.name = string(name);
    for (const auto& [key, value] : items) {
        // A statement of its own, because the order of two calls within one argument list is
        // unspecified and the string indices would depend on it. An empty key is stored as index 0
        // and adds no string.
        const uint32_t k = key.empty() ? 0 : string(key);  // the key's string first
        m.items.emplace_back(k, string(value));
    }
    metadata_.push_back(std::move(m));
    return static_cast<uint32_t>(metadata_.size() - 1);
}

uint32_t AbcAssembler::defineClass(const AbcInstanceInfo& instance, const AbcClassInfo& info)
{
    // Both halves are kept as a pair because finish() writes them as two lists that share one
    // count and one order.
    classes_.emplace_back(instance, info);
    return static_cast<uint32_t>(classes_.size() - 1);
}

uint32_t AbcAssembler::script(const AbcScriptInfo& info)
{
    scripts_.push_back(info);
    return static_cast<uint32_t>(scripts_.size() - 1);
}

// Tells how many parts of a name come from the stack at run time: 1 when either the namespace or
// the name does, 2 when both do. Index 0 and unknown indices count as 0.
int AbcAssembler::runtimeParts(uint32_t index) const
{
    if (index == 0 || index > names_.size())
        return 0;
    switch (names_[index - 1].kind) {
    case AbcNameKind::RTQName:
    case AbcNameKind::RTQNameA:
    case AbcNameKind::MultinameL:
    case AbcNameKind::MultinameLA:
        return 1;
    case AbcNameKind::RTQNameL:
    case AbcNameKind::RTQNameLA:
        return 2;
    default:
        return 0;
    }
}

const AbcMethodInfo* AbcAssembler::methodInfo(uint32_t index) const
{
    // Null for an unregistered index, a case body() checks for.
    return index < methods_.size() ? &methods_[index] : nullptr;
}

void AbcAssembler::writeU30(Bytes& out, uint32_t value)
{
    // Seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes AC 02.
    // The test at the end makes 0 come out as one byte. Nothing is cut to 30 bits, so a full
    // 32-bit value takes five bytes.
    do {
        uint8_t b = value & 0x7F;
        value >>= 7;
        if (value)
            b |= 0x80;
        out.push_back(b);
    } while (value);
}

void AbcAssembler::writeS32(Bytes& out, int32_t value)
{
    // A negative number goes out as its 32-bit pattern: -1 becomes FF FF FF FF 0F.
    writeU30(out, static_cast<uint32_t>(value));
}

void AbcAssembler::writeS24(Bytes& out, int32_t value)
{
    // Only the low three bytes are kept, so the value must lie between -8388608 and 8388607. For
    // example, -2 becomes FE FF FF.
    const auto v = static_cast<uint32_t>(value);
    for (int i = 0; i < 3; ++i)
        out.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
}

void AbcAssembler::writeU16(Bytes& out, uint16_t value)
{
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void AbcAssembler::writeD64(Bytes& out, double value)
{
    // Shifting the bits out makes the result little-endian on any host: 1.0 becomes six zero
    // bytes, then F0 3F.
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<uint8_t>((bits >> (8 * i)) & 0xFF));
}

// The pools carry no tags, so a reader knows them by their order alone. Strings precede the
// namespaces that use them, then come the sets and finally the names.
void AbcAssembler::writePools(Bytes& out) const
{
    writeU30(out, poolCount(ints_.size()));
    for (int32_t v : ints_)
        writeS32(out, v);
    writeU30(out, poolCount(uints_.size()));
    for (uint32_t v : uints_)
        writeU30(out, v);
    writeU30(out, poolCount(doubles_.size()));
    for (double v : doubles_)
        writeD64(out, v);
    writeU30(out, poolCount(strings_.size()));
    for (const std::string& s : strings_) {
        // The length is in bytes, not characters, and no terminator follows the text.
        writeU30(out, static_cast<uint32_t>(s.size()));
        out.insert(out.end(), s.begin(), s.end());
    }
    writeU30(out, poolCount(namespaces_.size()));
    for (const auto& [kind, name] : namespaces_) {
        out.push_back(static_cast<uint8_t>(kind));
        writeU30(out, name);
    }
    writeU30(out, poolCount(nsSets_.size()));
    for (const std::vector<uint32_t>& set : nsSets_) {
        writeU30(out, static_cast<uint32_t>(set.size()));
        for (uint32_t n : set)
            writeU30(out, n);
    }
    writeU30(out, poolCount(names_.size()));
    for (const AbcMultiname& m : names_) {
        out.push_back(static_cast<uint8_t>(m.kind));
        // Has to match the cases in multiname() field for field. The order within an entry differs
        // by kind: a QName has its namespace before its name, a Multiname its name before its set.
        switch (m.kind) {
        case AbcNameKind::QName:
        case AbcNameKind::QNameA:
            writeU30(out, m.ns);
            writeU30(out, m.name);
            break;
        case AbcNameKind::RTQName:
        case AbcNameKind::RTQNameA:
            writeU30(out, m.name);
            break;
        case AbcNameKind::RTQNameL:
        case AbcNameKind::RTQNameLA:
            break;
        case AbcNameKind::Multiname:
        case AbcNameKind::MultinameA:
            writeU30(out, m.name);
            writeU30(out, m.nsSet);
            break;
        case AbcNameKind::MultinameL:
        case AbcNameKind::MultinameLA:
            writeU30(out, m.nsSet);
            break;
        case AbcNameKind::TypeName:
            writeU30(out, m.base);
            writeU30(out, static_cast<uint32_t>(m.params.size()));
            for (uint32_t p : m.params)
                writeU30(out, p);
            break;
        }
    }
}

void AbcAssembler::writeMethod(Bytes& out, const AbcMethodInfo& m)
{
    // The two list flags are added from the data, so a caller need not set them. Bits already set
    // are kept: HasOptional with an empty list writes a count of 0.
    uint8_t flags = m.flags;
    if (!m.optional.empty())
        flags |= abcmethod::HasOptional;
    if (!m.paramNames.empty())
        flags |= abcmethod::HasParamNames;
    writeU30(out, static_cast<uint32_t>(m.params.size()));
    writeU30(out, m.returnType);
    for (uint32_t p : m.params)
        writeU30(out, p);
    writeU30(out, m.name);
    out.push_back(flags);
    if (flags & abcmethod::HasOptional) {
        writeU30(out, static_cast<uint32_t>(m.optional.size()));
        for (const AbcConstant& c : m.optional) {
            // The index precedes the kind, and unlike in a slot trait the kind is written even
            // when the index is 0.
            writeU30(out, c.index);
            out.push_back(c.kind);
        }
    }
    // No count is written here. A reader takes it from the parameter count, so there must be one
    // name for each parameter.
    if (flags & abcmethod::HasParamNames) {
        for (uint32_t n : m.paramNames)
            writeU30(out, n);
    }
}

void AbcAssembler::writeTraits(Bytes& out, const std::vector<AbcTrait>& traits)
{
    writeU30(out, static_cast<uint32_t>(traits.size()));
    for (const AbcTrait& t : traits) {
        uint8_t attributes = t.attributes;
        if (!t.metadata.empty())
            attributes |= AbcTrait::Metadata;
        writeU30(out, t.name);
        // The kind takes the low four bits and the attributes the high four, so an attribute value
        // of 2 adds 0x20. Attribute bits beyond the fourth would be lost in the cast.
        out.push_back(static_cast<uint8_t>((t.kind & 0x0F) | (attributes << 4)));
        writeU30(out, t.id);
        writeU30(out, t.index);
        if (t.kind == AbcTrait::Slot || t.kind == AbcTrait::Const) {
            // A value index of 0 means no value, and then no kind follows.
            writeU30(out, t.value.index);
            if (t.value.index != 0)
                out.push_back(t.value.kind);
        }
        if (attributes & AbcTrait::Metadata) {
            writeU30(out, static_cast<uint32_t>(t.metadata.size()));
            for (uint32_t m : t.metadata)
                writeU30(out, m);
        }
    }
}

Bytes AbcAssembler::finish() const
{
    Bytes out;
    // The minor number comes before the major one.
    writeU16(out, minor_);
    writeU16(out, major_);
    writePools(out);

    // From here on counts are plain sizes, since these lists have no implicit entry 0.
    writeU30(out, static_cast<uint32_t>(methods_.size()));
    for (const AbcMethodInfo& m : methods_)
        writeMethod(out, m);

    // Metadata items are stored as all their keys, then all their values.
    writeU30(out, static_cast<uint32_t>(metadata_.size()));
    for (const Metadata& m : metadata_) {
        writeU30(out, m.name);
        writeU30(out, static_cast<uint32_t>(m.items.size()));
        for (const auto& item : m.items)
            writeU30(out, item.first);
        for (const auto& item : m.items)
            writeU30(out, item.second);
    }

    writeU30(out, static_cast<uint32_t>(classes_.size()));
    for (const auto& [instance, info] : classes_) {
        uint8_t flags = instance.flags;
        // A nonzero namespace sets the flag, and the flag decides whether the field is written, so
        // the two stay in step.
        if (instance.protectedNs != 0)
            flags |= abcinstance::ProtectedNs;
        writeU30(out, instance.name);
        writeU30(out, instance.superName);
        out.push_back(flags);
        if (flags & abcinstance::ProtectedNs)
            writeU30(out, instance.protectedNs);
        writeU30(out, static_cast<uint32_t>(instance.interfaces.size()));
        for (uint32_t i : instance.interfaces)
            writeU30(out, i);
        writeU30(out, instance.iinit);
        writeTraits(out, instance.traits);
    }
    // No count precedes this second pass; a reader uses the one written before the instances and
    // pairs the entries by position.
    for (const auto& [instance, info] : classes_) {
        writeU30(out, info.cinit);
        writeTraits(out, info.traits);
    }

    writeU30(out, static_cast<uint32_t>(scripts_.size()));
    for (const AbcScriptInfo& s : scripts_) {
        writeU30(out, s.init);
        writeTraits(out, s.traits);
    }

    writeU30(out, static_cast<uint32_t>(bodies_.size()));
    for (const Body& b : bodies_) {
        // Each body names its method, so bodies may come in any order and a method may have none.
        writeU30(out, b.method);
        writeU30(out, b.maxStack);
        writeU30(out, b.localCount);
        writeU30(out, b.initScopeDepth);
        writeU30(out, b.maxScopeDepth);
        writeU30(out, static_cast<uint32_t>(b.code.size()));
        out.insert(out.end(), b.code.begin(), b.code.end());
        writeU30(out, static_cast<uint32_t>(b.exceptions.size()));
        for (const AbcCode::Exception& e : b.exceptions) {
            writeU30(out, e.from);
            writeU30(out, e.to);
            writeU30(out, e.target);
            writeU30(out, e.type);
            writeU30(out, e.varName);
        }
        writeTraits(out, b.traits);
    }
    return out;
}

}  // namespace swfwriter
