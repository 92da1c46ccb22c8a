#pragma once
// Builds ABC files (ActionScript 3 byte code, abcFile version 46.16) for the
// project's own test movies. Like the SWF writer it writes what it is told and
// checks little: bad indices and invalid code are written as given, so tests
// can also make the files a virtual machine must refuse.
//
// Three parts:
//  - AbcAssembler (this file): the constant pools, each entry added once and
//    shared after (indices start at 1: entry 0 is the pool's implicit zero, "*"
//    or any namespace), method infos, metadata, classes, scripts, method bodies
//    and traits, and finish() for the bytes of the file.
//  - AbcCode (tools/AbcCode.h): a method's code, one call per instruction by
//    its name (getlocal_0(), callpropvoid(name, argc), throw_() where the name
//    is a C++ word), labels for branches either way, exception ranges, and a
//    short text form. max_stack, local_count and max_scope_depth of a body are
//    computed from the code unless given.
//  - tools/AbcMovie.h: FileAttributes, DoABC, DoABC2 and SymbolClass tags,
//    and movies whose script initialiser or document class runs given code.
//
// A test movie that traces "hello" from its script initialiser:
//
//     #include "tools/AbcMovie.h"
//
//     swfwriter::AbcAssembler abc;
//     swfwriter::AbcCode init(abc);
//     init.getlocal_0()
//         .pushscope()
//         .findpropstrict("trace")  // QName(PackageNamespace(""), "trace")
//         .pushstring("hello")
//         .callpropvoid("trace", 1)
//         .returnvoid();
//     // The same code as text: init.text("getlocal0\npushscope\nfindpropstrict trace\n"
//     //                                  "pushstring \"hello\"\ncallpropvoid trace, 1\nreturnvoid");
//     uint32_t main = abc.method({}, init);  // the method info and its body
//     abc.script({.init = main});
//
//     swfwriter::SwfWriter swf(10, {0, 11000, 0, 8000}, 24);  // SWF 10, 550 x 400, 24 fps
//     swfwriter::fileAttributes(swf, swfwriter::fileattr::ActionScript3);
//     swf.setBackground({255, 255, 255, 255});
//     swfwriter::doAbc2(swf, 0, "frame1", abc.finish());  // flags 0: the script runs at once
//     swf.showFrame();
//     swfwriter::Bytes movie = swf.finish();
//
// swfwriter::traceMovie({"hello"}) makes the same movie in one call, and
// scriptMovie() runs any code there or in a document class's constructor.

#include "tools/AbcCode.h"
#include "tools/SwfWriter.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace swfwriter {

/// Namespace kinds, as the file stores them.
enum class AbcNs : uint8_t {
    Namespace = 0x08,
    Package = 0x16,
    PackageInternal = 0x17,
    Protected = 0x18,
    Explicit = 0x19,
    StaticProtected = 0x1A,
    Private = 0x05,
};

/// Multiname kinds, as the file stores them.
enum class AbcNameKind : uint8_t {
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
};

/// One multiname entry by its parts; the fields a kind does not use are ignored.
struct AbcMultiname {
    AbcNameKind kind = AbcNameKind::QName;
    uint32_t ns = 0;     // QName(A)
    uint32_t name = 0;   // string index: QName(A), RTQName(A), Multiname(A)
    uint32_t nsSet = 0;  // Multiname(A), MultinameL(A)
    uint32_t base = 0;   // TypeName: the generic type's multiname
    std::vector<uint32_t> params {};  // TypeName: the parameter types' multinames
};

/// Method info flags.
namespace abcmethod {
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
}

/// Instance info flags.
namespace abcinstance {
enum : uint8_t { Sealed = 0x01, Final = 0x02, Interface = 0x04, ProtectedNs = 0x08 };
}

/// The kinds of a constant value (slot and const traits, optional parameters).
namespace abcconst {
enum : uint8_t {
    Undefined = 0x00,
    Utf8 = 0x01,
    Int = 0x03,
    UInt = 0x04,
    PrivateNs = 0x05,
    Double = 0x06,
    Namespace = 0x08,
    False = 0x0A,
    True = 0x0B,
    Null = 0x0C,
    PackageNamespace = 0x16,
    PackageInternalNs = 0x17,
    ProtectedNamespace = 0x18,
    ExplicitNamespace = 0x19,
    StaticProtectedNs = 0x1A,
};
}

/// A constant value: its kind and its index in the pool of that kind. True,
/// false and null have no pool; their index is their kind, as compilers write
/// it, so that a slot's value index is not 0 (which means "no value").
struct AbcConstant {
    uint8_t kind = abcconst::Undefined;
    uint32_t index = 0;

    static AbcConstant trueValue() { return { abcconst::True, abcconst::True }; }
    static AbcConstant falseValue() { return { abcconst::False, abcconst::False }; }
    static AbcConstant nullValue() { return { abcconst::Null, abcconst::Null }; }
    static AbcConstant undefinedValue() { return {}; }
};

/// One trait: a named slot, constant, method, accessor, class or function.
struct AbcTrait {
    enum Kind : uint8_t { Slot = 0, Method = 1, Getter = 2, Setter = 3, Class = 4, Function = 5, Const = 6 };
    enum Attribute : uint8_t { Final = 0x1, Override = 0x2, Metadata = 0x4 };

    uint32_t name = 0;  // multiname index (a QName)
    Kind kind = Slot;
    uint8_t attributes = 0;  // Attribute bits; Metadata is added when `metadata` is not empty
    uint32_t id = 0;         // slot_id or disp_id; 0 lets the virtual machine choose
    uint32_t index = 0;      // the type multiname (slot, const), class index or method index
    AbcConstant value {};       // slot, const
    std::vector<uint32_t> metadata {};  // metadata indices

    static AbcTrait slot(uint32_t name, uint32_t type = 0, uint32_t slotId = 0, AbcConstant value = {});
    static AbcTrait constant(uint32_t name, uint32_t type = 0, uint32_t slotId = 0, AbcConstant value = {});
    static AbcTrait method(uint32_t name, uint32_t method, uint32_t dispId = 0, uint8_t attributes = 0);
    static AbcTrait getter(uint32_t name, uint32_t method, uint32_t dispId = 0, uint8_t attributes = 0);
    static AbcTrait setter(uint32_t name, uint32_t method, uint32_t dispId = 0, uint8_t attributes = 0);
    static AbcTrait classTrait(uint32_t name, uint32_t classIndex, uint32_t slotId = 0);
    static AbcTrait function(uint32_t name, uint32_t method, uint32_t slotId = 0);
};

/// One method signature.
struct AbcMethodInfo {
    std::vector<uint32_t> params {};  // parameter type multinames; 0 is any type
    uint32_t returnType = 0;       // multiname; 0 is any type
    uint32_t name = 0;             // string index
    /// abcmethod bits; HasOptional and HasParamNames are added when those lists are not empty.
    uint8_t flags = 0;
    std::vector<AbcConstant> optional {};  // defaults of the last parameters
    std::vector<uint32_t> paramNames {};   // string indices, one per parameter
};

/// The instance half of a class.
struct AbcInstanceInfo {
    uint32_t name = 0;       // multiname (a QName)
    uint32_t superName = 0;  // multiname; 0 for none
    uint8_t flags = 0;       // abcinstance bits; ProtectedNs is added when protectedNs is not 0
    uint32_t protectedNs = 0;
    std::vector<uint32_t> interfaces {};  // multinames
    uint32_t iinit = 0;                // method index of the constructor
    std::vector<AbcTrait> traits {};
};

/// The static half of a class.
struct AbcClassInfo {
    uint32_t cinit = 0;  // method index of the class initialiser
    std::vector<AbcTrait> traits {};
};

/// A script: its initialiser and the traits of its global object.
struct AbcScriptInfo {
    uint32_t init = 0;
    std::vector<AbcTrait> traits {};
};

/// What a method body states besides its code; absent values are computed.
struct AbcBodyOptions {
    uint32_t initScopeDepth = 0;
    std::optional<uint32_t> maxStack {};
    std::optional<uint32_t> localCount {};
    std::optional<uint32_t> maxScopeDepth {};
    std::vector<AbcTrait> traits {};  // the activation's traits
};

/// An ABC file being built.
class AbcAssembler {
public:
    /// The version written first (default 46.16, the Flash Player 9 format).
    void setVersion(uint16_t major, uint16_t minor);

    // Constant pools: each adder returns the entry's index and adds an entry
    // only the first time a value is seen.
    uint32_t integer(int32_t value);
    uint32_t uinteger(uint32_t value);
    /// Doubles are told apart by their bits: 0 and -0, and NaNs, get entries of their own.
    uint32_t number(double value);
    uint32_t string(std::string_view text);
    uint32_t ns(AbcNs kind, std::string_view uri);
    /// The package namespace `uri` ("" is the public one).
    uint32_t packageNs(std::string_view uri = "") { return ns(AbcNs::Package, uri); }
    /// A namespace entry of its own even when an equal one exists (each class's
    /// private namespace is a different namespace).
    uint32_t uniqueNamespace(AbcNs kind, std::string_view uri);
    uint32_t nsSet(const std::vector<uint32_t>& namespaces);
    uint32_t multiname(const AbcMultiname& name);
    uint32_t qname(uint32_t ns, std::string_view name);
    uint32_t qnameA(uint32_t ns, std::string_view name);
    /// QName in a package namespace: "flash.display::Sprite", or "trace" for the public package.
    uint32_t qname(std::string_view qualified);
    uint32_t rtqname(std::string_view name);
    uint32_t rtqnameA(std::string_view name);
    uint32_t rtqnameL();
    uint32_t rtqnameLA();
    uint32_t multiname(std::string_view name, uint32_t nsSet);
    uint32_t multinameA(std::string_view name, uint32_t nsSet);
    uint32_t multinameL(uint32_t nsSet);
    uint32_t multinameLA(uint32_t nsSet);
    uint32_t typeName(uint32_t base, const std::vector<uint32_t>& params);

    // Constant values, added to their pools.
    AbcConstant intValue(int32_t v) { return { abcconst::Int, integer(v) }; }
    AbcConstant uintValue(uint32_t v) { return { abcconst::UInt, uinteger(v) }; }
    AbcConstant doubleValue(double v) { return { abcconst::Double, number(v) }; }
    AbcConstant stringValue(std::string_view s) { return { abcconst::Utf8, string(s) }; }
    /// A namespace entry as a value; its kind is the namespace's kind.
    AbcConstant namespaceValue(uint32_t ns) const;

    /// Adds a method info; returns its index.
    uint32_t method(const AbcMethodInfo& info);
    /// Adds a method info and its body; returns the method's index.
    uint32_t method(const AbcMethodInfo& info, const AbcCode& code, const AbcBodyOptions& options = {});
    /// Adds the body of `method`. Throws std::invalid_argument when the code
    /// branches to a label it does not place.
    void body(uint32_t method, const AbcCode& code, const AbcBodyOptions& options = {});
    /// Adds a metadata entry; an item with an empty key is written keyless. Returns its index.
    uint32_t metadata(std::string_view name, const std::vector<std::pair<std::string, std::string>>& items);
    /// Adds a class (its instance and class infos); returns its index.
    uint32_t defineClass(const AbcInstanceInfo& instance, const AbcClassInfo& info);
    /// Adds a script; returns its index. The last script is the entry point.
    uint32_t script(const AbcScriptInfo& info);

    /// The stack values the multiname takes at run time: 1 for RTQName(A) and
    /// MultinameL(A), 2 for RTQNameL(A), 0 otherwise (and for unknown indices).
    int runtimeParts(uint32_t multiname) const;
    /// The method info at `index`, or null.
    const AbcMethodInfo* methodInfo(uint32_t index) const;

    /// The file.
    Bytes finish() const;

    // The file's number encodings, for tests and hand-made code.
    static void writeU30(Bytes& out, uint32_t value);  // also u32: 7 bits a byte, low first, up to 5 bytes
    static void writeS32(Bytes& out, int32_t value);   // the u32 form of the bits: a negative takes 5 bytes
    static void writeS24(Bytes& out, int32_t value);   // 3 bytes, low first
    static void writeU16(Bytes& out, uint16_t value);
    static void writeD64(Bytes& out, double value);    // IEEE 754, low byte first

private:
    struct Body {
        uint32_t method = 0;
        uint32_t maxStack = 0, localCount = 0, initScopeDepth = 0, maxScopeDepth = 0;
        Bytes code;
        std::vector<AbcCode::Exception> exceptions {};
        std::vector<AbcTrait> traits {};
    };
    struct Metadata {
        uint32_t name = 0;
        std::vector<std::pair<uint32_t, uint32_t>> items {};
    };
    using NameKey = std::tuple<uint8_t, uint32_t, uint32_t, uint32_t, uint32_t, std::vector<uint32_t>>;

    uint16_t major_ = 46, minor_ = 16;
    std::vector<int32_t> ints_;
    std::map<int32_t, uint32_t> intIndex_;
    std::vector<uint32_t> uints_;
    std::map<uint32_t, uint32_t> uintIndex_;
    std::vector<double> doubles_;
    std::map<uint64_t, uint32_t> doubleIndex_;
    std::vector<std::string> strings_;
    std::map<std::string, uint32_t, std::less<>> stringIndex_;
    std::vector<std::pair<AbcNs, uint32_t>> namespaces_;
    std::map<std::pair<uint8_t, uint32_t>, uint32_t> nsIndex_;
    std::vector<std::vector<uint32_t>> nsSets_;
    std::map<std::vector<uint32_t>, uint32_t> nsSetIndex_;
    std::vector<AbcMultiname> names_;
    std::map<NameKey, uint32_t> nameIndex_;
    std::vector<AbcMethodInfo> methods_;
    std::vector<Metadata> metadata_;
    std::vector<std::pair<AbcInstanceInfo, AbcClassInfo>> classes_;
    std::vector<AbcScriptInfo> scripts_;
    std::vector<Body> bodies_;

    void writePools(Bytes& out) const;
    static void writeMethod(Bytes& out, const AbcMethodInfo& m);
    static void writeTraits(Bytes& out, const std::vector<AbcTrait>& traits);
};

}  // namespace swfwriter
