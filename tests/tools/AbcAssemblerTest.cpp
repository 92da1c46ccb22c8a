// The ABC assembler's file layout: number encodings, the constant pools with
// their implicit entry 0 and their order, and the method, metadata, class,
// script and body tables, each checked against bytes worked out by hand.

#include "tools/AbcAssembler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

using swfwriter::AbcAssembler;
using swfwriter::AbcCode;
using swfwriter::AbcConstant;
using swfwriter::AbcNameKind;
using swfwriter::AbcNs;
using swfwriter::AbcTrait;
using swfwriter::Bytes;
namespace abcmethod = swfwriter::abcmethod;
namespace abcinstance = swfwriter::abcinstance;

namespace {

const Bytes kVersion { 0x10, 0x00, 0x2E, 0x00 };  // minor 16, major 46

Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The file ends with `tail`.
::testing::AssertionResult endsWith(const Bytes& file, const Bytes& tail)
{
    if (file.size() >= tail.size() && std::equal(tail.begin(), tail.end(), file.end() - tail.size()))
        return ::testing::AssertionSuccess();
    std::string have;
    for (uint8_t b : file) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X ", b);
        have += hex;
    }
    return ::testing::AssertionFailure() << "file: " << have;
}

TEST(AbcAssembler, EmptyFileIsTheVersionThenEmptyPoolsAndTables)
{
    AbcAssembler abc;
    const Bytes expected = cat({ kVersion,
        { 0, 0, 0, 0, 0, 0, 0 },  // int, uint, double, string, namespace, ns set, multiname pools
        { 0, 0, 0, 0, 0 } });     // methods, metadata, classes, scripts, bodies
    EXPECT_EQ(abc.finish(), expected);
}

TEST(AbcAssembler, VersionCanBeSet)
{
    AbcAssembler abc;
    abc.setVersion(47, 12);
    const Bytes file = abc.finish();
    ASSERT_GE(file.size(), 4u);
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 4), (Bytes { 0x0C, 0x00, 0x2F, 0x00 }));
}

struct U30Case {
    uint32_t value;
    Bytes bytes;
};

TEST(AbcAssembler, U30TakesSevenBitsAByteLowFirst)
{
    const U30Case cases[] = {
        { 0, { 0x00 } },
        { 1, { 0x01 } },
        { 127, { 0x7F } },
        { 128, { 0x80, 0x01 } },
        { 300, { 0xAC, 0x02 } },
        { 16383, { 0xFF, 0x7F } },
        { 16384, { 0x80, 0x80, 0x01 } },
        { 0x3FFFFFFF, { 0xFF, 0xFF, 0xFF, 0xFF, 0x03 } },
        { 0xFFFFFFFF, { 0xFF, 0xFF, 0xFF, 0xFF, 0x0F } },
    };
    for (const U30Case& c : cases) {
        Bytes out;
        AbcAssembler::writeU30(out, c.value);
        EXPECT_EQ(out, c.bytes) << c.value;
    }
}

TEST(AbcAssembler, S32AndS24KeepTheBitsOfNegativeValues)
{
    const std::pair<int32_t, Bytes> s32[] = {
        { 5, { 0x05 } },
        { -1, { 0xFF, 0xFF, 0xFF, 0xFF, 0x0F } },
        { -128, { 0x80, 0xFF, 0xFF, 0xFF, 0x0F } },
        { std::numeric_limits<int32_t>::min(), { 0x80, 0x80, 0x80, 0x80, 0x08 } },
    };
    for (const auto& [value, bytes] : s32) {
        Bytes out;
        AbcAssembler::writeS32(out, value);
        EXPECT_EQ(out, bytes) << value;
    }
    const std::pair<int32_t, Bytes> s24[] = {
        { 0, { 0x00, 0x00, 0x00 } },
        { -5, { 0xFB, 0xFF, 0xFF } },
        { 0x7FFFFF, { 0xFF, 0xFF, 0x7F } },
        { -0x800000, { 0x00, 0x00, 0x80 } },
    };
    for (const auto& [value, bytes] : s24) {
        Bytes out;
        AbcAssembler::writeS24(out, value);
        EXPECT_EQ(out, bytes) << value;
    }
}

TEST(AbcAssembler, PoolEntriesStartAtOneAndAreSharedWhenEqual)
{
    AbcAssembler abc;
    EXPECT_EQ(abc.integer(5), 1u);
    EXPECT_EQ(abc.integer(-1), 2u);
    EXPECT_EQ(abc.integer(5), 1u);
    const Bytes expected = cat({ kVersion,
        { 0x03, 0x05, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F },  // count 3: implicit 0, then 5 and -1
        { 0, 0, 0, 0, 0, 0 }, { 0, 0, 0, 0, 0 } });
    EXPECT_EQ(abc.finish(), expected);
}

TEST(AbcAssembler, PoolsAreWrittenInTheirFixedOrder)
{
    AbcAssembler abc;
    // Added from the last pool to the first.
    EXPECT_EQ(abc.qname("a"), 1u);  // string "" 1, package namespace "" 1, string "a" 2
    EXPECT_EQ(abc.nsSet({ 1 }), 1u);
    EXPECT_EQ(abc.number(0.5), 1u);
    EXPECT_EQ(abc.uinteger(7), 1u);
    EXPECT_EQ(abc.integer(-2), 1u);
    const Bytes expected = cat({ kVersion,
        { 0x02, 0xFE, 0xFF, 0xFF, 0xFF, 0x0F },                    // int
        { 0x02, 0x07 },                                            // uint
        { 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE0, 0x3F },  // double 0.5
        { 0x03, 0x00, 0x01, 'a' },                                 // string: "", "a"
        { 0x02, 0x16, 0x01 },                                      // namespace: package ""
        { 0x02, 0x01, 0x01 },                                      // ns set {1}
        { 0x02, 0x07, 0x01, 0x02 },                                // multiname: QName(1, "a")
        { 0, 0, 0, 0, 0 } });
    EXPECT_EQ(abc.finish(), expected);
}

TEST(AbcAssembler, DoublesAreToldApartByTheirBits)
{
    AbcAssembler abc;
    const uint32_t zero = abc.number(0.0);
    EXPECT_NE(abc.number(-0.0), zero);
    EXPECT_EQ(abc.number(0.0), zero);
    const uint32_t nan = abc.number(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(abc.number(std::numeric_limits<double>::quiet_NaN()), nan);
    EXPECT_EQ(abc.number(1.0), 4u);
}

TEST(AbcAssembler, StringsAreLengthThenUtf8)
{
    AbcAssembler abc;
    EXPECT_EQ(abc.string("h\xC3\xA9"), 1u);  // "hé": 3 bytes
    EXPECT_EQ(abc.string("h\xC3\xA9"), 1u);
    const Bytes expected = cat({ kVersion, { 0, 0, 0 }, { 0x02, 0x03, 'h', 0xC3, 0xA9 }, { 0, 0, 0 }, { 0, 0, 0, 0, 0 } });
    EXPECT_EQ(abc.finish(), expected);
}

TEST(AbcAssembler, NamespacesOfEachKind)
{
    const std::pair<AbcNs, uint8_t> kinds[] = {
        { AbcNs::Namespace, 0x08 },
        { AbcNs::Package, 0x16 },
        { AbcNs::PackageInternal, 0x17 },
        { AbcNs::Protected, 0x18 },
        { AbcNs::Explicit, 0x19 },
        { AbcNs::StaticProtected, 0x1A },
        { AbcNs::Private, 0x05 },
    };
    for (const auto& [kind, byte] : kinds) {
        AbcAssembler abc;
        EXPECT_EQ(abc.ns(kind, "u"), 1u);
        EXPECT_EQ(abc.ns(kind, "u"), 1u);
        const Bytes expected
            = cat({ kVersion, { 0, 0, 0 }, { 0x02, 0x01, 'u' }, { 0x02, byte, 0x01 }, { 0, 0 }, { 0, 0, 0, 0, 0 } });
        EXPECT_EQ(abc.finish(), expected) << int(byte);
        // The same namespace value under another kind is another namespace.
        EXPECT_NE(abc.ns(kind == AbcNs::Private ? AbcNs::Package : AbcNs::Private, "u"), 1u);
    }
}

TEST(AbcAssembler, UniqueNamespacesAreNeverShared)
{
    AbcAssembler abc;
    const uint32_t a = abc.uniqueNamespace(AbcNs::Private, "");
    const uint32_t b = abc.uniqueNamespace(AbcNs::Private, "");
    EXPECT_NE(a, b);
    const Bytes expected
        = cat({ kVersion, { 0, 0, 0 }, { 0x02, 0x00 }, { 0x03, 0x05, 0x01, 0x05, 0x01 }, { 0, 0 }, { 0, 0, 0, 0, 0 } });
    EXPECT_EQ(abc.finish(), expected);
}

struct NameCase {
    const char* what;
    AbcNameKind kind;
    Bytes entry;  // the multiname pool's last entry
};

TEST(AbcAssembler, MultinamesOfEveryKind)
{
    // Every case starts from string "n" (1), package namespace "p" (string 2,
    // namespace 1) and the namespace set {1}.
    const NameCase cases[] = {
        { "QName", AbcNameKind::QName, { 0x07, 0x01, 0x01 } },
        { "QNameA", AbcNameKind::QNameA, { 0x0D, 0x01, 0x01 } },
        { "RTQName", AbcNameKind::RTQName, { 0x0F, 0x01 } },
        { "RTQNameA", AbcNameKind::RTQNameA, { 0x10, 0x01 } },
        { "RTQNameL", AbcNameKind::RTQNameL, { 0x11 } },
        { "RTQNameLA", AbcNameKind::RTQNameLA, { 0x12 } },
        { "Multiname", AbcNameKind::Multiname, { 0x09, 0x01, 0x01 } },
        { "MultinameA", AbcNameKind::MultinameA, { 0x0E, 0x01, 0x01 } },
        { "MultinameL", AbcNameKind::MultinameL, { 0x1B, 0x01 } },
        { "MultinameLA", AbcNameKind::MultinameLA, { 0x1C, 0x01 } },
        { "TypeName", AbcNameKind::TypeName, { 0x1D, 0x01, 0x01, 0x01 } },  // base 1, one parameter: 1
    };
    for (const NameCase& c : cases) {
        AbcAssembler abc;
        ASSERT_EQ(abc.string("n"), 1u);
        const uint32_t p = abc.ns(AbcNs::Package, "p");
        const uint32_t set = abc.nsSet({ p });
        uint32_t index = 0;
        Bytes before;  // entries before the one tested
        switch (c.kind) {
        case AbcNameKind::QName: index = abc.qname(p, "n"); break;
        case AbcNameKind::QNameA: index = abc.qnameA(p, "n"); break;
        case AbcNameKind::RTQName: index = abc.rtqname("n"); break;
        case AbcNameKind::RTQNameA: index = abc.rtqnameA("n"); break;
        case AbcNameKind::RTQNameL: index = abc.rtqnameL(); break;
        case AbcNameKind::RTQNameLA: index = abc.rtqnameLA(); break;
        case AbcNameKind::Multiname: index = abc.multiname("n", set); break;
        case AbcNameKind::MultinameA: index = abc.multinameA("n", set); break;
        case AbcNameKind::MultinameL: index = abc.multinameL(set); break;
        case AbcNameKind::MultinameLA: index = abc.multinameLA(set); break;
        case AbcNameKind::TypeName: {
            const uint32_t base = abc.qname(p, "n");
            before = { 0x07, 0x01, 0x01 };
            index = abc.typeName(base, { base });
            break;
        }
        }
        const auto entries = static_cast<uint8_t>(before.empty() ? 2 : 3);
        EXPECT_EQ(index, entries - 1u) << c.what;
        const Bytes expected = cat({ kVersion, { 0, 0, 0 }, { 0x03, 0x01, 'n', 0x01, 'p' }, { 0x02, 0x16, 0x02 },
            { 0x02, 0x01, 0x01 }, { entries }, before, c.entry, { 0, 0, 0, 0, 0 } });
        EXPECT_EQ(abc.finish(), expected) << c.what;
    }
}

TEST(AbcAssembler, EqualMultinamesShareAnEntryAndKindsDoNot)
{
    AbcAssembler abc;
    const uint32_t a = abc.qname("flash.display::Sprite");
    EXPECT_EQ(abc.qname(abc.packageNs("flash.display"), "Sprite"), a);
    EXPECT_NE(abc.qnameA(abc.packageNs("flash.display"), "Sprite"), a);
    EXPECT_NE(abc.qname("Sprite"), a);
    EXPECT_EQ(abc.runtimeParts(abc.rtqname("x")), 1);
    EXPECT_EQ(abc.runtimeParts(abc.rtqnameLA()), 2);
    EXPECT_EQ(abc.runtimeParts(abc.multinameL(abc.nsSet({ 1 }))), 1);
    EXPECT_EQ(abc.runtimeParts(a), 0);
}

TEST(AbcAssembler, MethodInfoWithParametersDefaultsAndNames)
{
    AbcAssembler abc;
    const uint32_t type = abc.qname("int");  // strings "" 1, "int" 2; namespace 1; multiname 1
    const uint32_t name = abc.string("f");   // 3
    const AbcConstant three = abc.intValue(3);
    const uint32_t a = abc.string("a"), b = abc.string("b");  // 4, 5
    EXPECT_EQ(abc.method({ .params = { 0, type },
                  .returnType = type,
                  .name = name,
                  .flags = abcmethod::NeedRest,
                  .optional = { three, AbcConstant::nullValue() },
                  .paramNames = { a, b } }),
        0u);
    const Bytes tail = cat({ { 0x01 },                            // one method
        { 0x02, 0x01, 0x00, 0x01, 0x03 },                         // 2 params, returns 1, params 0 and 1, name 3
        { 0x8C },                                                 // NEED_REST | HAS_OPTIONAL | HAS_PARAM_NAMES
        { 0x02, 0x01, 0x03, 0x0C, 0x0C },                         // two defaults: int 1, null
        { 0x04, 0x05 },                                           // parameter names
        { 0, 0, 0, 0 } });
    EXPECT_TRUE(endsWith(abc.finish(), tail));
}

TEST(AbcAssembler, MethodFlagsAreWrittenAsGiven)
{
    const uint8_t flags[] = { abcmethod::NeedArguments, abcmethod::NeedActivation, abcmethod::NeedRest,
        abcmethod::SetDxns, abcmethod::NeedActivation | abcmethod::SetDxns };
    for (uint8_t f : flags) {
        AbcAssembler abc;
        abc.method({ .flags = f });
        EXPECT_TRUE(endsWith(abc.finish(), { 0x01, 0x00, 0x00, 0x00, f, 0, 0, 0, 0 })) << int(f);
    }
}

TEST(AbcAssembler, MetadataKeepsAllKeysBeforeAllValues)
{
    AbcAssembler abc;
    EXPECT_EQ(abc.metadata("Event", { { "name", "change" }, { "", "x" } }), 0u);
    // strings: Event 1, name 2, change 3, x 4; the keyless item's key is 0.
    const Bytes tail = cat({ { 0x00 },  // no methods
        { 0x01, 0x01, 0x02, 0x02, 0x00, 0x03, 0x04 }, { 0, 0, 0 } });
    EXPECT_TRUE(endsWith(abc.finish(), tail));
}

struct TraitCase {
    const char* what;
    AbcTrait trait;
    Bytes bytes;
};

TEST(AbcAssembler, TraitsOfEveryKind)
{
    AbcAssembler abc;
    const uint32_t n = abc.qname("n");  // strings "" 1, "n" 2; namespace 1; multiname 1
    const uint32_t t = abc.qname("int");
    const AbcConstant seven = abc.intValue(7);
    AbcTrait tagged = AbcTrait::method(n, 0, 3);
    tagged.metadata = { 0, 1 };
    const TraitCase cases[] = {
        { "slot", AbcTrait::slot(n, t, 2, seven), { 0x01, 0x00, 0x02, 0x02, 0x01, 0x03 } },
        { "slot without value", AbcTrait::slot(n, t, 2), { 0x01, 0x00, 0x02, 0x02, 0x00 } },
        { "slot of true", AbcTrait::slot(n, 0, 0, AbcConstant::trueValue()), { 0x01, 0x00, 0x00, 0x00, 0x0B, 0x0B } },
        { "const", AbcTrait::constant(n, t, 1, seven), { 0x01, 0x06, 0x01, 0x02, 0x01, 0x03 } },
        { "final override method", AbcTrait::method(n, 4, 1, AbcTrait::Final | AbcTrait::Override),
            { 0x01, 0x31, 0x01, 0x04 } },
        { "getter", AbcTrait::getter(n, 5), { 0x01, 0x02, 0x00, 0x05 } },
        { "setter", AbcTrait::setter(n, 6, 2), { 0x01, 0x03, 0x02, 0x06 } },
        { "class", AbcTrait::classTrait(n, 0, 1), { 0x01, 0x04, 0x01, 0x00 } },
        { "function", AbcTrait::function(n, 2, 3), { 0x01, 0x05, 0x03, 0x02 } },
        { "with metadata", tagged, { 0x01, 0x41, 0x03, 0x00, 0x02, 0x00, 0x01 } },
    };
    for (const TraitCase& c : cases) {
        AbcAssembler file = abc;
        file.script({ .init = 0, .traits = { c.trait } });
        EXPECT_TRUE(endsWith(file.finish(), cat({ { 0x01, 0x00, 0x01 }, c.bytes, { 0x00 } }))) << c.what;
    }
}

TEST(AbcAssembler, ClassesWriteAllInstancesThenAllClassInfos)
{
    AbcAssembler abc;
    const uint32_t a = abc.qname("A"), b = abc.qname("B"), i = abc.qname("I");  // multinames 1, 2, 3
    const uint32_t prot = abc.ns(AbcNs::Protected, "A");                         // namespace 2
    EXPECT_EQ(abc.defineClass({ .name = a,
                                  .superName = b,
                                  .flags = abcinstance::Sealed | abcinstance::Final,
                                  .protectedNs = prot,
                                  .interfaces = { i },
                                  .iinit = 1,
                                  .traits = { AbcTrait::slot(a) } },
                  { .cinit = 0, .traits = { AbcTrait::getter(b, 2) } }),
        0u);
    EXPECT_EQ(abc.defineClass({ .name = i, .flags = abcinstance::Interface, .iinit = 3 }, { .cinit = 4 }), 1u);
    const Bytes tail = cat({ { 0x00, 0x00 },  // methods, metadata
        { 0x02 },                              // two classes
        { 0x01, 0x02, 0x0B, 0x02, 0x01, 0x03, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00 },
        { 0x03, 0x00, 0x04, 0x00, 0x03, 0x00 },  // interface: no super, no protected namespace
        { 0x00, 0x01, 0x02, 0x02, 0x00, 0x02 },  // class infos: cinit 0 with a getter, cinit 4
        { 0x04, 0x00 },
        { 0x00, 0x00 } });
    EXPECT_TRUE(endsWith(abc.finish(), tail));
}

TEST(AbcAssembler, BodyDepthsAreComputedUnlessGiven)
{
    AbcAssembler abc;
    AbcCode code(abc);
    code.getlocal_0().pushscope().pushbyte(1).pushbyte(2).add().pop().returnvoid();
    const uint32_t m = abc.method({ .params = { 0, 0 }, .flags = abcmethod::NeedRest }, code,
        { .initScopeDepth = 3 });
    abc.body(m, code, { .initScopeDepth = 1, .maxStack = 9, .localCount = 8, .maxScopeDepth = 7 });
    const Bytes codeBytes { 0xD0, 0x30, 0x24, 0x01, 0x24, 0x02, 0xA0, 0x29, 0x47 };
    const Bytes tail = cat({ { 0x02 },
        // method 0, max_stack 2, locals: this, two parameters and the rest array; scopes 3 to 4
        { 0x00, 0x02, 0x04, 0x03, 0x04, 0x09 }, codeBytes, { 0x00, 0x00 },
        { 0x00, 0x09, 0x08, 0x01, 0x07, 0x09 }, codeBytes, { 0x00, 0x00 } });
    EXPECT_TRUE(endsWith(abc.finish(), tail));
}

TEST(AbcAssembler, BodyWritesExceptionsAndActivationTraits)
{
    AbcAssembler abc;
    const uint32_t error = abc.qname("Error"), e = abc.qname("e");  // multinames 1, 2
    AbcCode code(abc);
    code.mark("from").getlocal_0().pop().mark("to").returnvoid().mark("catch").pop().returnvoid();
    code.exception("from", "to", "catch", error, e);
    abc.method({}, code, { .traits = { AbcTrait::slot(e, error, 1) } });
    const Bytes tail = cat({ { 0x01, 0x00, 0x01, 0x01, 0x00, 0x00, 0x05, 0xD0, 0x29, 0x47, 0x29, 0x47 },
        { 0x01, 0x00, 0x02, 0x03, 0x01, 0x02 },      // [0, 2) to 3, type Error, named e
        { 0x01, 0x02, 0x00, 0x01, 0x01, 0x00 } });  // the slot e:Error
    EXPECT_TRUE(endsWith(abc.finish(), tail));
}

TEST(AbcAssembler, NamespaceValuesTakeTheirNamespacesKind)
{
    AbcAssembler abc;
    const uint32_t p = abc.ns(AbcNs::Private, "x");
    const uint32_t q = abc.ns(AbcNs::Explicit, "y");
    EXPECT_EQ(abc.namespaceValue(p).kind, swfwriter::abcconst::PrivateNs);
    EXPECT_EQ(abc.namespaceValue(q).kind, swfwriter::abcconst::ExplicitNamespace);
    EXPECT_EQ(abc.namespaceValue(q).index, q);
    EXPECT_EQ(abc.doubleValue(std::nan("")).kind, swfwriter::abcconst::Double);
    EXPECT_EQ(abc.stringValue("s").index, abc.string("s"));
    EXPECT_EQ(abc.uintValue(3).kind, swfwriter::abcconst::UInt);
}

}  // namespace
