// The ABC reader: a well-formed file with every pool and kind of multiname,
// and damaged files (truncated anywhere, indices outside their pools, counts
// beyond the end) refused cleanly.

#include "player/avm2/Avm2AbcFile.h"
#include "tests/support/Avm2TestAbc.h"

#include <gtest/gtest.h>

using namespace player;
using namespace avm2test;

namespace {

Bytes richFile()
{
    Abc a;
    uint32_t pub = a.pkg("");
    uint32_t priv = a.ns(0x05, "Test");
    uint32_t set = a.nsset({ pub, priv });
    a.multiname("x", set);
    a.multinameL(set);
    uint32_t i = a.intConst(-70000);
    a.intConst(99);  // one byte with bit 6 set: still positive

    a.doubleConst(2.5);
    Body b;
    b.code.op(0xD0).op(0x30).op(0x2D, i).op(0x29).op(0x47);
    b.exceptions.push_back({ 2, 4, 4, 0, 0 });
    uint32_t init = a.method({ a.pub("int") }, 0, std::move(b), { { i, 0x03 } });
    Trait slot;
    slot.name = a.qname(pub, "v");
    slot.kind = 0;
    slot.slotId = 1;
    slot.index = i;
    slot.valueKind = 0x03;
    a.script(init, { slot });
    return a.finish();
}

}  // namespace

TEST(Avm2AbcFile, ReadsPoolsMethodsScriptsAndBodies)
{
    Bytes f = richFile();
    std::string err;
    auto abc = Avm2AbcFile::read(f.data(), f.size(), err);
    ASSERT_TRUE(abc) << err;
    EXPECT_EQ(abc->majorVersion, 46);
    EXPECT_EQ(abc->minorVersion, 16);
    ASSERT_EQ(abc->ints.size(), 3u);
    EXPECT_EQ(abc->ints[1], -70000);
    EXPECT_EQ(abc->ints[2], 99);
    ASSERT_EQ(abc->doubles.size(), 2u);
    EXPECT_EQ(abc->doubles[1], 2.5);
    ASSERT_EQ(abc->methods.size(), 1u);
    EXPECT_EQ(abc->methods[0].paramTypes.size(), 1u);
    ASSERT_EQ(abc->methods[0].optional.size(), 1u);
    EXPECT_EQ(abc->methods[0].body, 0);
    ASSERT_EQ(abc->scripts.size(), 1u);
    ASSERT_EQ(abc->scripts[0].traits.size(), 1u);
    EXPECT_EQ(abc->scripts[0].traits[0].slotId, 1u);
    ASSERT_EQ(abc->bodies.size(), 1u);
    EXPECT_EQ(abc->bodies[0].exceptions.size(), 1u);
    bool sawL = false, sawMulti = false;
    for (const auto& m : abc->multinames) {
        sawL = sawL || m.kind == abc::MultinameL;
        sawMulti = sawMulti || m.kind == abc::Multiname;
    }
    EXPECT_TRUE(sawL);
    EXPECT_TRUE(sawMulti);
}

TEST(Avm2AbcFile, EveryTruncationIsRefusedWithoutReadingPastTheEnd)
{
    Bytes f = richFile();
    for (size_t n = 0; n < f.size(); ++n) {
        // A copy of exactly n bytes: any read past it would show under the sanitizers.
        Bytes part(f.begin(), f.begin() + static_cast<ptrdiff_t>(n));
        std::string err;
        auto abc = Avm2AbcFile::read(part.data(), part.size(), err);
        EXPECT_FALSE(abc) << "truncated at " << n;
        EXPECT_FALSE(err.empty());
    }
}

TEST(Avm2AbcFile, RefusesDamagedFiles)
{
    struct Case {
        const char* what;
        Bytes bytes;
    };
    Bytes header { 0x10, 0x00, 0x2E, 0x00 };
    auto withPools = [&](std::initializer_list<uint8_t> rest) {
        Bytes b = header;
        b.insert(b.end(), rest);
        return b;
    };
    const Case cases[] = {
        { "unknown major version", { 0x10, 0x00, 0x30, 0x00, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0 } },
        // An int pool claiming more entries than there are bytes.
        { "count beyond the end", withPools({ 0xFF, 0xFF, 0x03 }) },
        // One string, then a namespace whose name index is 9.
        { "namespace name outside the strings", withPools({ 1, 1, 1, 2, 1, 'a', 2, 0x16, 9 }) },
        // A namespace of kind 0x42.
        { "unknown namespace kind", withPools({ 1, 1, 1, 1, 2, 0x42, 0 }) },
        // A QName with namespace index 5 of 1.
        { "multiname namespace outside its pool", withPools({ 1, 1, 1, 1, 1, 1, 2, 0x07, 5, 0 }) },
        // A multiname of kind 0x33.
        { "unknown multiname kind", withPools({ 1, 1, 1, 1, 1, 1, 2, 0x33 }) },
        // A method whose return type is multiname 7.
        { "method type outside the multinames", withPools({ 1, 1, 1, 1, 1, 1, 1, 1, 0, 7, 0, 0 }) },
    };
    for (const auto& c : cases) {
        std::string err;
        EXPECT_FALSE(Avm2AbcFile::read(c.bytes.data(), c.bytes.size(), err)) << c.what;
        EXPECT_FALSE(err.empty()) << c.what;
    }
}

TEST(Avm2AbcFile, RefusesASecondBodyForOneMethod)
{
    Abc a;
    Body b1, b2;
    b1.code.op(0x47);
    b2.code.op(0x47);
    uint32_t m = a.method({}, 0, std::move(b1));
    a.script(m, {});
    std::string err;
    Bytes once = a.finish();
    ASSERT_TRUE(Avm2AbcFile::read(once.data(), once.size(), err)) << err;
    a.extraBody(m, std::move(b2));
    Bytes twice = a.finish();
    EXPECT_FALSE(Avm2AbcFile::read(twice.data(), twice.size(), err));
}
