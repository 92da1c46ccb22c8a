#pragma once
// One ActionScript byte code file (the body of a DoABC tag) as read from the
// movie: constant pools, method signatures, metadata, classes, scripts and
// method bodies, every index checked against its pool. Read once, then only
// looked at by the virtual machine.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace player {

/// Constant kinds of the ABC format (namespaces, multinames and default values).
namespace abc {
enum : uint8_t {
    // namespace kinds
    Namespace = 0x08,
    PackageNamespace = 0x16,
    PackageInternalNs = 0x17,
    ProtectedNamespace = 0x18,
    ExplicitNamespace = 0x19,
    StaticProtectedNs = 0x1A,
    PrivateNs = 0x05,
    // multiname kinds
    QName = 0x07,
    QNameA = 0x0D,
    RTQName = 0x0F,
    RTQNameA = 0x10,
    RTQNameL = 0x11,
    RTQNameLA = 0x12,
    Multiname = 0x09,
    MultinameA = 0x0E,
    MultinameL = 0x1B,
    MultinameLA = 0x1C,
    TypeName = 0x1D,
    // other constant kinds of default values
    Int = 0x03,
    UInt = 0x04,
    Double = 0x06,
    Utf8 = 0x01,
    True = 0x0B,
    False = 0x0A,
    Null = 0x0C,
    Undefined = 0x00,
};
/// Method flags.
enum : uint8_t {
    NeedArguments = 0x01,
    NeedActivation = 0x02,
    NeedRest = 0x04,
    HasOptional = 0x08,
    IgnoreRest = 0x10,
    Native = 0x20,
    SetDxns = 0x40,
    HasParamNames = 0x80,
};
/// Instance flags.
enum : uint8_t { ClassSealed = 0x01, ClassFinal = 0x02, ClassInterface = 0x04, ClassProtectedNs = 0x08 };
/// Trait kinds (low four bits) and attributes (high four bits).
enum : uint8_t {
    TraitSlot = 0,
    TraitMethod = 1,
    TraitGetter = 2,
    TraitSetter = 3,
    TraitClass = 4,
    TraitFunction = 5,
    TraitConst = 6,
    AttrFinal = 0x1,
    AttrOverride = 0x2,
    AttrMetadata = 0x4,
};
}  // namespace abc

/// A namespace constant: its kind and the string index of its name (URI).
struct Avm2AbcNamespace {
    uint8_t kind = 0;
    uint32_t name = 0;
};

/// A multiname constant. Fields that a kind has no use for stay 0.
struct Avm2AbcMultiname {
    uint8_t kind = 0;
    uint32_t ns = 0;      // QName(A)
    uint32_t name = 0;    // QName(A), RTQName(A), Multiname(A)
    uint32_t nsSet = 0;   // Multiname(A), MultinameL(A)
    uint32_t typeBase = 0;             // TypeName: the generic type's multiname
    std::vector<uint32_t> typeParams;  // TypeName: parameter multinames
    bool isAttribute() const;
    /// The name comes from the operand stack.
    bool runtimeName() const { return kind == abc::RTQNameL || kind == abc::RTQNameLA || kind == abc::MultinameL || kind == abc::MultinameLA; }
    /// The namespace comes from the operand stack.
    bool runtimeNs() const
    {
        return kind == abc::RTQName || kind == abc::RTQNameA || kind == abc::RTQNameL || kind == abc::RTQNameLA;
    }
};

/// A constant value reference (default parameter values, slot values).
struct Avm2AbcConstant {
    uint32_t index = 0;
    uint8_t kind = 0;
};

struct Avm2AbcMethod {
    std::vector<uint32_t> paramTypes;  // multiname indices, 0 = any
    uint32_t returnType = 0;
    uint32_t name = 0;  // string index
    uint8_t flags = 0;
    std::vector<Avm2AbcConstant> optional;  // defaults of the last params
    std::vector<uint32_t> paramNames;
    int body = -1;  // index into bodies, -1 when none
};

struct Avm2AbcMetadata {
    uint32_t name = 0;
    std::vector<std::pair<uint32_t, uint32_t>> items;  // key, value string indices
};

struct Avm2AbcTrait {
    uint32_t name = 0;  // multiname index (a QName)
    uint8_t kind = 0;   // abc::TraitSlot ...
    uint8_t attrs = 0;
    uint32_t slotId = 0;   // slot, const, class, function
    uint32_t typeName = 0; // slot, const
    Avm2AbcConstant value; // slot, const
    uint32_t index = 0;    // class index (class), method index (method, getter, setter, function)
    uint32_t dispId = 0;   // method, getter, setter
    std::vector<uint32_t> metadata;
};

struct Avm2AbcInstance {
    uint32_t name = 0;
    uint32_t superName = 0;
    uint8_t flags = 0;
    uint32_t protectedNs = 0;
    std::vector<uint32_t> interfaces;
    uint32_t iinit = 0;
    std::vector<Avm2AbcTrait> traits;
};

struct Avm2AbcClass {
    uint32_t cinit = 0;
    std::vector<Avm2AbcTrait> traits;
};

struct Avm2AbcScript {
    uint32_t init = 0;
    std::vector<Avm2AbcTrait> traits;
};

struct Avm2AbcException {
    uint32_t from = 0, to = 0, target = 0;  // byte offsets in the code
    uint32_t excType = 0;  // multiname, 0 = any
    uint32_t varName = 0;  // multiname
};

struct Avm2AbcBody {
    uint32_t method = 0;
    uint32_t maxStack = 0;
    uint32_t localCount = 0;
    uint32_t initScopeDepth = 0;
    uint32_t maxScopeDepth = 0;
    std::vector<uint8_t> code;
    std::vector<Avm2AbcException> exceptions;
    std::vector<Avm2AbcTrait> traits;
};

/// A parsed ABC file.
class Avm2AbcFile {
public:
    /// Reads an ABC file; nullptr with `error` set when the bytes are damaged
    /// (truncated, an index outside its pool, counts beyond the file).
    static std::unique_ptr<Avm2AbcFile> read(const uint8_t* data, size_t size, std::string& error);

    uint16_t minorVersion = 0, majorVersion = 0;
    std::vector<int32_t> ints;          // entry 0 is 0
    std::vector<uint32_t> uints;        // entry 0 is 0
    std::vector<double> doubles;        // entry 0 is NaN
    std::vector<std::u16string> strings;  // entry 0 is empty (the "any" name)
    std::vector<Avm2AbcNamespace> namespaces;   // entry 0 is the "any" namespace
    std::vector<std::vector<uint32_t>> nsSets;  // namespace indices; entry 0 empty
    std::vector<Avm2AbcMultiname> multinames;   // entry 0 is the "any" name
    std::vector<Avm2AbcMethod> methods;
    std::vector<Avm2AbcMetadata> metadata;
    std::vector<Avm2AbcInstance> instances;
    std::vector<Avm2AbcClass> classes;  // parallel to instances
    std::vector<Avm2AbcScript> scripts;
    std::vector<Avm2AbcBody> bodies;
};

}  // namespace player
