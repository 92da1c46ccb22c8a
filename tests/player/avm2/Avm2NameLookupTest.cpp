// Names that several classes of a chain bind in different namespaces: a
// multiname whose set holds more than one of them finds the binding of the
// most derived class, as the player's traits of a subclass come before its base's.

#include "tests/support/As3ScriptRun.h"

#include <gtest/gtest.h>

namespace {

using swfwriter::AbcAssembler;
using swfwriter::AbcCode;
using swfwriter::AbcNs;
using swfwriter::AbcTrait;

struct Level {
    const char* name;
    uint32_t ns;  // the namespace of its member "f"
};

/// Classes extending each other in order, each with a slot "f" holding its
/// class's name; traces new Last()[{every namespace}::f].
std::string lookup(AbcAssembler& a, const std::vector<Level>& levels)
{
    std::vector<uint32_t> sets;
    for (const Level& l : levels)
        sets.push_back(l.ns);
    uint32_t f = a.multiname("f", a.nsSet(sets));
    AbcCode s(a);
    s.getlocal_0().pushscope();
    uint32_t base = a.qname("Object");
    std::vector<AbcTrait> scriptTraits;
    for (const Level& l : levels) {
        uint32_t name = a.qname(a.packageNs(), l.name);
        AbcCode init(a), cinit(a);
        init.getlocal_0().constructsuper(0).returnvoid();
        cinit.returnvoid();
        uint32_t c = a.defineClass({ .name = name, .superName = base, .iinit = a.method({}, init),
                                       .traits = { AbcTrait::slot(a.qname(l.ns, "f"), 0, 0, a.stringValue(l.name)) } },
                                   { .cinit = a.method({}, cinit) });
        s.getscopeobject(0).getlex(base).newclass(c).initproperty(name);
        scriptTraits.push_back(AbcTrait::classTrait(name, c));
        base = name;
    }
    s.findpropstrict("trace").findpropstrict(base).constructprop(base, 0).getproperty(f).callpropvoid("trace", 1);
    s.returnvoid();
    a.script({ .init = a.method({}, s), .traits = scriptTraits });
    const auto bytes = a.finish();
    std::vector<std::string> lines;
    player::Avm2Vm vm(10);
    vm.setTraceSink([&](const std::string& l) { lines.push_back(l); });
    vm.loadAbc(bytes.data(), bytes.size(), false);
    return lines.empty() ? "" : lines.back();
}

}  // namespace

TEST(Avm2NameLookup, TheMostDerivedBindingWins)
{
    {
        AbcAssembler a;  // a private member of the base, a public one of the subclass
        EXPECT_EQ(lookup(a, { { "Base", a.uniqueNamespace(AbcNs::Private, "") }, { "Sub", a.packageNs() } }), "Sub");
    }
    {
        AbcAssembler a;  // a public member of the base, an internal one of the subclass
        EXPECT_EQ(lookup(a, { { "Base", a.packageNs() }, { "Sub", a.ns(AbcNs::PackageInternal, "") } }), "Sub");
    }
    {
        AbcAssembler a;  // public, internal, public again: the last class's member
        EXPECT_EQ(lookup(a, { { "Top", a.packageNs() }, { "Mid", a.ns(AbcNs::PackageInternal, "") },
                              { "Low", a.packageNs() } }),
                  "Low");
    }
}
