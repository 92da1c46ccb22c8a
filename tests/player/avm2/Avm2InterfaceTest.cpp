// Interfaces a file defines after the classes that implement them, or after
// the interfaces that extend them: scripts made by compilers create classes in
// the order of the source, and the player still finds every interface.

#include "tests/support/As3ScriptRun.h"

#include <gtest/gtest.h>

namespace {

using swfwriter::AbcAssembler;
using swfwriter::AbcCode;
using swfwriter::AbcTrait;

std::vector<std::string> runOrdered(bool interfacesFirst)
{
    AbcAssembler a;
    uint32_t pub = a.packageNs();
    uint32_t nC = a.qname(pub, "C"), nI1 = a.qname(pub, "I1"), nI2 = a.qname(pub, "I2");
    auto empty = [&](bool construct) {
        AbcCode c(a);
        if (construct)
            c.getlocal_0().constructsuper(0);
        c.returnvoid();
        return a.method({}, c);
    };
    // interface I2 {}  interface I1 extends I2 {}  class C implements I1 {}
    uint32_t i2 = a.defineClass({ .name = nI2, .flags = swfwriter::abcinstance::Interface, .iinit = empty(false) },
                                { .cinit = empty(false) });
    uint32_t i1 = a.defineClass({ .name = nI1, .flags = swfwriter::abcinstance::Interface, .interfaces = { nI2 },
                                    .iinit = empty(false) },
                                { .cinit = empty(false) });
    uint32_t c = a.defineClass({ .name = nC, .superName = a.qname("Object"), .interfaces = { nI1 }, .iinit = empty(true) },
                               { .cinit = empty(false) });
    AbcCode s(a);
    s.getlocal_0().pushscope();
    auto makeClass = [&](uint32_t name, uint32_t index, bool isInterface) {
        s.getscopeobject(0);
        if (isInterface)
            s.pushnull();
        else
            s.getlex("Object");
        s.newclass(index).initproperty(name);
    };
    if (interfacesFirst) {
        makeClass(nI2, i2, true);
        makeClass(nI1, i1, true);
        makeClass(nC, c, false);
    } else {
        makeClass(nC, c, false);
        makeClass(nI1, i1, true);
        makeClass(nI2, i2, true);
    }
    // trace(new C() is I1, new C() is I2, I1)
    for (uint32_t iface : { nI1, nI2 }) {
        s.findpropstrict("trace").findpropstrict(nC).constructprop(nC, 0).getlex(iface).istypelate();
        s.callpropvoid("trace", 1);
    }
    s.findpropstrict("trace").getlex(nI1).callpropvoid("trace", 1);
    s.returnvoid();
    a.script({ .init = a.method({}, s), .traits = { AbcTrait::classTrait(nI2, i2), AbcTrait::classTrait(nI1, i1),
                                                     AbcTrait::classTrait(nC, c) } });
    const auto bytes = a.finish();
    std::vector<std::string> lines;
    player::Avm2Vm vm(10);
    vm.setTraceSink([&](const std::string& l) { lines.push_back(l); });
    vm.loadAbc(bytes.data(), bytes.size(), false);
    return lines;
}

}  // namespace

TEST(Avm2Interface, FoundWhateverTheOrderOfTheirCreation)
{
    const std::vector<std::string> want = { "true", "true", "[class I1]" };
    EXPECT_EQ(runOrdered(true), want);
    EXPECT_EQ(runOrdered(false), want);
}
